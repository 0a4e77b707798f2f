#!/usr/bin/env bash
# Builds the game and its benchmarks for release in build/perf and runs the frame benchmark
# and the rules benchmarks, under a virtual X display of their own when none is set.
# An argument sets the frame benchmark's number of rounds (15 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ]; then
  bash scripts/deps.sh test
  # Large enough for the benchmark's full-screen part, a 1920 by 1080 window.
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$@"
fi

bash scripts/deps.sh test
cmake -S . -B build/perf -DCMAKE_BUILD_TYPE=Release -DBREVANT_BENCH=ON >/dev/null
cmake --build build/perf --parallel "$(nproc)"

echo "== frames and start-up"
build/perf/frame_bench "$@"
echo
echo "== rules"
build/perf/rules_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true | grep -vE "_(mean|cv) "
