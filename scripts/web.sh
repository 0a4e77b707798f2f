#!/usr/bin/env bash
# Builds the game for the browser (Emscripten, WebGL 2) into build/web/site, zips the site
# into build/web/brevant-web.zip (index.html at its root, for a game host) and serves the
# site on 127.0.0.1. --build-only builds and stops; --port N serves on port N (default 8000).
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=true ;;
    --port) port="$2"; shift ;;
    *) echo "usage: web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/deps.sh web
# Debian's Emscripten runs its JavaScript tools with the first node on the PATH; a node
# installed from elsewhere does not look in Debian's module directory, where acorn is.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f build/web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/web --parallel "$(nproc)"

site=build/web/site
for file in $(find "$site" -type f | sort) build/web/brevant-web.zip; do
  printf '%8d bytes  %s\n' "$(stat -c %s "$file")" "$file"
done
$build_only && exit 0

echo "Brevant is at http://127.0.0.1:$port/ ; Ctrl+C stops the server."
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
