#!/usr/bin/env bash
# Regenerates the game's bitmap font, assets/font.png and assets/font.csv,
# from DejaVu Sans Bold. Builds tools/fontgen.cpp ($CXX, g++ unless set) into a temporary
# directory, runs it, and cleans up. The output is byte-for-byte the same on
# every run with the same FreeType and font packages.
#
# The font's licence is kept next to it in assets/font-LICENSE.txt.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# Install the build inputs from Debian packages if any are missing.
bash "$repo/scripts/deps.sh" packages g++ pkg-config libfreetype-dev libstb-dev fonts-dejavu-core

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

source "$repo/tools/compiler.sh"
# shellcheck disable=SC2046  # pkg-config output is meant to be word-split
"$cxx" "${cxx_flags[@]}" -o "$tmp/fontgen" "$repo/tools/fontgen.cpp" \
  $(pkg-config --cflags --libs freetype2)

mkdir -p "$repo/assets"
"$tmp/fontgen" "$font" "$repo/assets/font.png" "$repo/assets/font.csv"
