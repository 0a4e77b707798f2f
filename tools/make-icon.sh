#!/usr/bin/env bash
# Regenerates the game's desktop icons, desktop/icons/brevant-256.png and
# desktop/icons/brevant-48.png, from tools/icongen.cpp. Builds the generator with g++
# into a temporary directory, runs it once per size, and cleans up. The output is the
# same bytes on every run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sizes=(256 48)

# The generator needs only a compiler and stb's image writer.
bash "$repo/scripts/deps.sh" packages g++ libstb-dev

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror \
  -o "$tmp/icongen" "$repo/tools/icongen.cpp"

mkdir -p "$repo/desktop/icons"
for size in "${sizes[@]}"; do
  "$tmp/icongen" "$size" "$repo/desktop/icons/brevant-$size.png"
done
