#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build/test and runs every test through CTest, one test per core at a time, under a virtual
# X display when none is set (the tests that start a game or an X server use displays of
# their own). -noreset: the shared server must not drop a test's half-made connection
# whenever the last client before it leaves.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DBREVANT_TESTS=ON -DBREVANT_SANITIZE=ON >/dev/null
cmake --build build/test --parallel "$(nproc)"

ctest_command=(ctest --test-dir build/test --output-on-failure --timeout 600 --parallel "$(nproc)" "$@")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" "${ctest_command[@]}"
fi
exec "${ctest_command[@]}"
