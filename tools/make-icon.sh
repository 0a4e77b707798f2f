#!/usr/bin/env bash
# Regenerates the game's icons from tools/icongen.cpp: the desktop icons
# desktop/icons/brevant-256.png and desktop/icons/brevant-48.png, the web page's larger icons
# web/icons/brevant-192.png and web/icons/brevant-512.png (a home screen's and a splash
# screen's) with web/icons/brevant-maskable-512.png (for launchers that cut icons to a shape), the macOS bundle's icon macos/brevant.icns and the Windows executable's icon
# windows/brevant.ico. Builds the
# generator ($CXX, g++ unless set) into a temporary directory, runs it once per size, and
# cleans up. The output is the same bytes on every run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sizes=(256 48)
web_sizes=(192 512)
# The sizes an .icns holds that png2icns can write: 16, 32, 128, 256 and 512 pixels.
icns_sizes=(16 32 128 256 512)
# The sizes Windows shows (window and taskbar, Explorer's views); the largest is kept as PNG.
ico_sizes=(16 32 48)
ico_png_size=256

# The generator needs only a compiler and stb's image writer; png2icns packs the .icns,
# icotool the .ico.
bash "$repo/scripts/deps.sh" packages g++ libstb-dev icnsutils icoutils

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

source "$repo/tools/compiler.sh"
"$cxx" "${cxx_flags[@]}" -o "$tmp/icongen" "$repo/tools/icongen.cpp"

mkdir -p "$repo/desktop/icons"
for size in "${sizes[@]}"; do
  "$tmp/icongen" "$size" "$repo/desktop/icons/brevant-$size.png"
done

mkdir -p "$repo/web/icons"
for size in "${web_sizes[@]}"; do
  "$tmp/icongen" "$size" "$repo/web/icons/brevant-$size.png"
done
"$tmp/icongen" 512 "$repo/web/icons/brevant-maskable-512.png" maskable

icns_parts=()
for size in "${icns_sizes[@]}"; do
  "$tmp/icongen" "$size" "$tmp/icns-$size.png"
  icns_parts+=("$tmp/icns-$size.png")
done
mkdir -p "$repo/macos"
png2icns "$repo/macos/brevant.icns" "${icns_parts[@]}" >/dev/null

ico_parts=()
for size in "${ico_sizes[@]}"; do
  "$tmp/icongen" "$size" "$tmp/ico-$size.png"
  ico_parts+=("$tmp/ico-$size.png")
done
"$tmp/icongen" "$ico_png_size" "$tmp/ico-$ico_png_size.png"
mkdir -p "$repo/windows"
icotool --create --output="$repo/windows/brevant.ico" "${ico_parts[@]}" --raw="$tmp/ico-$ico_png_size.png"
