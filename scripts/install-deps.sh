#!/usr/bin/env bash
# Installs the Debian packages Sitework needs to build, test and run; only the missing ones.
# Usage: scripts/install-deps.sh [--tests] [--wasm] [--web]
#   with no option, what building and playing the game needs (scripts/play.sh);
#   --tests adds what the test suite needs (its libraries and tools, Xvfb, clang for fuzzing,
#   clang-format, clang-tidy, the WebAssembly build's tools, the browser); --wasm what the
#   WebAssembly build needs (Emscripten, Node, and what builds its dependencies); --web the browser
#   the page's tests drive (Debian's chromium) and npm, which installs their driver from the lock
#   file. Every program a test runs comes from here: a fresh Debian 12 has none of them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libglm-dev libbullet-dev
  libsdl2-dev libepoxy-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core zlib1g-dev
  librsvg2-bin libpng-dev  # the sprite atlas: rsvg-convert draws the SVG art, our packer reads PNG
)
# The tests' libraries, the tools they run (sqlite3 reads the store back, dpkg-dev and file make
# the .deb, desktop-file-utils checks the menu entry, Xvfb and xauth hold the window's display),
# the benchmarks' library, the fuzz build's clang and the format and lint checkers.
test_packages=(
  libgtest-dev libgmock-dev libpng-dev libbenchmark-dev
  sqlite3 dpkg-dev file desktop-file-utils xvfb xauth python3
  clang libclang-rt-14-dev clang-format clang-tidy
)
wasm_packages=(emscripten node-acorn nodejs dpkg-dev tcl gzip librsvg2-bin caddy python3-fonttools)
web_packages=(chromium)
# npm comes with some builds of Node; Debian's own Node has it as a package of its own.
command -v npm >/dev/null 2>&1 || web_packages+=(npm)
for option in "$@"; do
  case "$option" in
    --tests) packages+=("${test_packages[@]}" "${wasm_packages[@]}" "${web_packages[@]}") ;;
    --wasm) packages+=("${wasm_packages[@]}") ;;
    --web) packages+=("${wasm_packages[@]}" "${web_packages[@]}") ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "install-deps: these Debian packages are missing and installing them needs root: ${missing[*]}" >&2
    echo "install-deps: run this script as root, or install them with: apt-get install ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
