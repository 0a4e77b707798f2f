#!/usr/bin/env bash
# Makes the README's pictures, docs/running.png and docs/game-over.png, from the real game:
# builds it (build/release, as scripts/play.sh does) and the window grabber, runs the game
# on a virtual X display of its own, steers it with synthetic key presses and saves its
# window at two moments.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"

# Second stage, on the virtual display: play and grab.
#
# The food is placed with the C library's unseeded rand, so with glibc a new game's first
# food always lies at (27, 15), twelve cells right of the head and six down. The snake is
# sent right and turned down when its head reaches column 27: it eats (score 100, one cell
# longer), and runs on into the grid's near edge. The turn's timing depends on the frame rate, so each try
# turns a little earlier or later until the grab shows a running game with a score.
if [ "${1:-}" = --capture ]; then
  tools="$2"
  scratch="$3"
  for delay in 0.66 0.70 0.62 0.74 0.78 0.58 0.82 0.86 0.54 0.90 0.94 0.98; do
    build/release/brevant >/dev/null &
    game=$!
    trap 'kill "$game" 2>/dev/null || true' EXIT
    window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" --name '^Brevant$' | head -n 1)"
    sleep 1
    xdotool key --window "$window" Right sleep "$delay" key --window "$window" Down sleep 0.45
    "$tools/grab_window" "$window" "$scratch/running.png"
    sleep 1.2
    "$tools/grab_window" "$window" "$scratch/game-over.png"
    xdotool key --window "$window" Escape
    wait "$game"
    trap - EXIT
    if python3 tools/screenshot_check.py "$scratch/running.png" "$scratch/game-over.png"; then
      cp "$scratch/running.png" "$scratch/game-over.png" docs/
      exit 0
    fi
    echo "turn after ${delay} s missed the food; trying again"
  done
  echo "screenshots: the snake never reached the food" >&2
  exit 1
fi

bash scripts/deps.sh test
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --parallel "$(nproc)" --target brevant

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046  # pkg-config output is meant to be word-split
g++ -std=c++17 -O2 -o "$tmp/grab_window" tests/support/grab_window.cpp $(pkg-config --cflags --libs stb x11)

mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" --capture "$tmp" "$tmp"
echo "Wrote docs/running.png and docs/game-over.png"
