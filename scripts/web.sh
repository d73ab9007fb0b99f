#!/usr/bin/env bash
# The game as a web page: installs what the build needs (Debian's Emscripten and the rest, the
# WebAssembly builds of Bullet, SQLite and FreeType), builds the page into build/web/ (hashed
# names, precompressed, icons; web/pack.mjs) and serves it on http://127.0.0.1:8080/ with
# Debian's caddy, configured by web/Caddyfile.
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

# The page: its HTML, loader, style, manifest, service worker and icons, the program and its
# data package (scenes and font), each named by its content and compressed for the wire.
out=build/web
node web/pack.mjs --from build/wasm/app --icon packaging/sitework.svg --out "$out"

if [ "$serve" = 1 ]; then
  echo "Sitework: http://127.0.0.1:$port/  (Ctrl-C stops the server)"
  SITEWORK_PAGE="$PWD/$out" PORT="$port" exec caddy run --adapter caddyfile --config web/Caddyfile
fi
