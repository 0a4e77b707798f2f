#!/usr/bin/env bash
# Installs the Debian packages the game needs ("play"), its browser build needs ("web"), its
# Windows build needs ("windows"), the game and its tests need ("test", the browser and
# Windows builds, Chromium, Firefox, WebKit and wine included), the game and what building
# and checking its Debian package needs ("package"), or the ones named ("packages NAME..."),
# asking apt only for what is missing.
set -euo pipefail

play_packages=(cmake g++ make pkg-config libglfw3-dev libglew-dev libglm-dev libstb-dev libgl1-mesa-dri)
test_packages=(xvfb xauth xdotool x11-utils libgtest-dev libbenchmark-dev valgrind clang libclang-rt-14-dev
  fonts-dejavu-core libfreetype-dev python3 chromium)
# The Wayland test: a headless compositor drawing with EGL on Mesa, and what Debian's Wayland
# build of GLFW needs at run time; that library itself is only unpacked, never installed.
test_packages+=(weston libegl1 libegl-mesa0 libwayland-client0 libwayland-cursor0 libwayland-egl1 libxkbcommon0)
package_packages=(dpkg-dev lintian appstream desktop-file-utils)
# The browser build shrinks its script with terser and its font atlas with zopflipng.
web_packages=(cmake make emscripten libglm-dev libstb-dev python3 node-terser zopfli)
# The browser tests' other two engines: Firefox (driven through Marionette) and WebKitGTK's
# MiniBrowser with its WebDriver. Without recommended packages webkit2gtk-driver is about
# 40 MB; with them it pulls in a hundred packages more and upgrades Mesa.
test_packages+=(firefox-esr webkit2gtk-driver)
# The Windows test: wine plays the cross-built game.
test_packages+=(wine64)
# Every shader is checked by the reference compiler; the GL tests run on zink too, which
# draws through lavapipe, Mesa's Vulkan in software.
test_packages+=(glslang-tools mesa-vulkan-drivers)
# The release test traces what cpack writes.
test_packages+=(strace)
# Full screen under two window managers, and on Xorg's dummy driver, whose screen offers
# several modes (Xvfb has one), read back with xrandr.
test_packages+=(twm openbox xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils)
# The Windows build: mingw-w64, dpkg-source to unpack GLFW's and GLEW's Debian sources.
windows_packages=(cmake make libglm-dev libstb-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-common dpkg-dev zip)

case "${1:-play}" in
  play) wanted=("${play_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  test) wanted=("${play_packages[@]}" "${package_packages[@]}" "${web_packages[@]}" "${windows_packages[@]}"
    "${test_packages[@]}") ;;
  package) wanted=("${play_packages[@]}" "${package_packages[@]}") ;;
  packages) shift; wanted=("$@") ;;
  *) echo "usage: deps.sh [play | web | windows | test | package | packages NAME...]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
how="as root"
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); how="with sudo"; fi
echo "Installing these Debian packages ($how), and what they depend on: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
download=$(apt-get install -qq --print-uris --no-install-recommends "${missing[@]}" |
  awk '{ bytes += $3; count++ } END { if (count) printf "%d packages, %.0f MB,", count, bytes / 1e6; else printf "nothing" }')
echo "Downloading $download from the Debian archive"
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
