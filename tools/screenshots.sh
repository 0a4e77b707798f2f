#!/usr/bin/env bash
# Makes the README's pictures, docs/running.png and docs/game-over.png, from the real game:
# builds it (build/release, as scripts/play.sh does) and the window grabber, runs the game
# on a virtual X display of its own, steers it with synthetic key presses and saves its
# window at two moments.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"

# Second stage, on the virtual display: play and grab.
if [ "${1:-}" = --capture ]; then
  tools="$2"
  build/release/brevant >/dev/null &
  game=$!
  trap 'kill "$game" 2>/dev/null || true' EXIT
  window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" --name '^Brevant$' | head -n 1)"
  press() { xdotool key --window "$window" "$@"; }
  sleep 1
  # Left, then up: the snake is seen running with a bend in it.
  press Left
  sleep 0.3
  press Up
  sleep 0.08
  "$tools/grab_window" "$window" docs/running.png
  # Still going up, it runs into the grid's far edge.
  sleep 1.5
  "$tools/grab_window" "$window" docs/game-over.png
  press Escape
  wait "$game"
  trap - EXIT
  exit 0
fi

bash scripts/deps.sh test
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --parallel "$(nproc)" --target brevant

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046  # pkg-config output is meant to be word-split
g++ -std=c++17 -O2 -o "$tmp/grab_window" tests/support/grab_window.cpp $(pkg-config --cflags --libs stb x11)

mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" --capture "$tmp"
echo "Wrote docs/running.png and docs/game-over.png"
