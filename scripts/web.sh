#!/usr/bin/env bash
# The game as a web page: installs what the build needs (Debian's Emscripten and the rest, the
# WebAssembly builds of Bullet, SQLite and FreeType), builds the page into build/web/ and serves
# it on http://127.0.0.1:8080/ with Python's own web server.
#   scripts/web.sh               set up, build, serve
#   scripts/web.sh --build-only  set up and build, then exit (for tests and CI)
# PORT=N picks another port.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
case "${1:-}" in
  --build-only) serve=0 ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build-only]" >&2; exit 2 ;;
esac
port=${PORT:-8080}

scripts/install-deps.sh --wasm
export NODE_PATH=/usr/share/nodejs
cmake --preset wasm >/dev/null
cmake --build --preset wasm --target sitework-web -j"$(nproc)"

# The page: its HTML, script and style, the program, its data package (scenes and font), the icon.
out=build/web
built=build/wasm/app
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cp web/index.html web/page.css "$out.tmp/"
cp packaging/sitework.svg "$out.tmp/icon.svg"
cp "$built/sitework-web.js" "$built/sitework-web.wasm" "$built/sitework-web.data" "$out.tmp/"
rm -rf "$out"
mv "$out.tmp" "$out"
echo "the page is in $out/ ($(du -sh "$out" | cut -f1); compressed for the wire: $(cat "$out"/* | gzip -9 | wc -c) bytes)"

if [ "$serve" = 1 ]; then
  echo "Sitework: http://127.0.0.1:$port/  (Ctrl-C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
