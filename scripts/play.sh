#!/usr/bin/env bash
# Builds the game in build/release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh play
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Brevant needs a display: none is set (DISPLAY is empty). Run it from a desktop session, or under a virtual one with: xvfb-run -a -s '-screen 0 800x600x24' bash scripts/play.sh" >&2
  exit 1
fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --parallel "$(nproc)" --target brevant
exec build/release/brevant
