#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows with mingw-w64 and writes
# build/windows/brevant-windows.zip: a folder Brevant with brevant.exe beside its assets
# folder, a read-me of the controls and the licences.
# GLFW and GLEW are built once, as static libraries, from Debian's source packages and kept
# in build/windows/deps; later runs rebuild only the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh windows

root=$PWD
out=$root/build/windows
deps=$out/deps
toolchain=$root/cmake/mingw-w64.cmake
jobs=$(nproc)

# apt with a private sources list, lists and cache under build/windows, so that the
# machine's own apt configuration and state are left as they are. The deb-src lines name
# the same archives and suites as the machine's binary sources.
private_apt() {
  apt-get -qq -o Dir::Etc::SourceList="$out/apt/sources.list" -o Dir::Etc::SourceParts="$out/apt/none" \
    -o Dir::State::Lists="$out/apt/lists" -o Dir::Cache="$out/apt/cache" \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

fetch_sources() {
  rm -rf "$out/apt" "$out/src"
  mkdir -p "$out/apt/lists/partial" "$out/apt/cache/archives/partial" "$out/apt/none" "$out/src"
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
    sort -u | sed 's/^/deb-src /' >"$out/apt/sources.list"
  if [ ! -s "$out/apt/sources.list" ]; then
    echo "No Debian archive is configured for apt: GLFW's and GLEW's sources cannot be fetched." >&2
    exit 1
  fi
  private_apt update
  (cd "$out/src" && private_apt source glfw3 glew >/dev/null)
}

# cross_build NAME SOURCE-DIR TARGET [CMAKE-ARG...]: configures one library's sources for
# Windows, builds its static library target and installs it into build/windows/deps.
cross_build() {
  local name=$1 source=$2 target=$3
  shift 3
  cmake -S "$source" -B "$out/build-$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$out/build-$name" --parallel "$jobs" --target "$target" >/dev/null
  cmake --install "$out/build-$name" >/dev/null
}

build_libraries() {
  echo "Fetching Debian's source packages glfw3 and glew into $out/src, and building them for Windows"
  fetch_sources
  rm -rf "$deps" "$out"/build-glfw "$out"/build-glew
  local glfw glew
  glfw=$(echo "$out"/src/glfw3-*/)
  glew=$(echo "$out"/src/glew-*/)
  cross_build glfw "$glfw" glfw -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
  cross_build glew "$glew/build/cmake" glew_s -DBUILD_UTILS=OFF

  # GLM and stb_image are headers only: the machine's own copies serve the cross build.
  ln -sfn /usr/include/glm "$deps/include/glm"
  ln -sfn /usr/include/stb/stb_image.h "$deps/include/stb_image.h"

  # The licences of what the executable holds besides the game's own code.
  mkdir -p "$deps/licences"
  cp "$glfw/LICENSE.md" "$deps/licences/GLFW.txt"
  cp "$glew/LICENSE.txt" "$deps/licences/GLEW.txt"
  cp /usr/share/doc/libglm-dev/copyright "$deps/licences/GLM.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$deps/licences/mingw-w64.txt"
  echo "$stamp" >"$deps/stamp"
}

# The libraries are built again when the toolchain file changes.
stamp="$(sha256sum "$toolchain" | cut -d' ' -f1)"
if [ "$(cat "$deps/stamp" 2>/dev/null)" != "$stamp" ]; then
  build_libraries
fi

cmake -S . -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$deps" >/dev/null
cmake --build "$out/game" --parallel "$jobs" --target brevant

# The zip holds one folder, Brevant, so that unpacking it "here" makes just that: in it the
# executable, its assets folder, the read-me and the licences, nothing else.
stage=$out/zip
rm -rf "$stage" "$out/brevant-windows.zip"
cmake --install "$out/game" --prefix "$stage/Brevant" --strip >/dev/null
cp "$deps"/licences/*.txt "$stage/Brevant/licences/"
(cd "$stage" && zip -q -X -r "$out/brevant-windows.zip" Brevant)
echo "Wrote ${out#"$root"/}/brevant-windows.zip"
