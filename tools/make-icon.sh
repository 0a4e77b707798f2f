#!/usr/bin/env bash
# Regenerates the game's icons from tools/icongen.cpp: the desktop icons
# desktop/icons/brevant-256.png and desktop/icons/brevant-48.png, and the macOS bundle's
# icon macos/brevant.icns. Builds the generator ($CXX, g++ unless set) into a temporary
# directory, runs it once per size, and cleans up. The output is the same bytes on every run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sizes=(256 48)
# The sizes an .icns holds that png2icns can write: 16, 32, 128, 256 and 512 pixels.
icns_sizes=(16 32 128 256 512)

# The generator needs only a compiler and stb's image writer; png2icns packs the .icns.
bash "$repo/scripts/deps.sh" packages g++ libstb-dev icnsutils

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

source "$repo/tools/compiler.sh"
"$cxx" "${cxx_flags[@]}" -o "$tmp/icongen" "$repo/tools/icongen.cpp"

mkdir -p "$repo/desktop/icons"
for size in "${sizes[@]}"; do
  "$tmp/icongen" "$size" "$repo/desktop/icons/brevant-$size.png"
done

icns_parts=()
for size in "${icns_sizes[@]}"; do
  "$tmp/icongen" "$size" "$tmp/icns-$size.png"
  icns_parts+=("$tmp/icns-$size.png")
done
mkdir -p "$repo/macos"
png2icns "$repo/macos/brevant.icns" "${icns_parts[@]}" >/dev/null
