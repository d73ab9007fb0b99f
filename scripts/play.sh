#!/usr/bin/env bash
# Sets up, builds and runs Sitework: in a window where a display exists, else the headless demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target sitework
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/release/app/sitework "$@"
else
  echo "play: no display here; playing the headless demo instead" >&2
  exec build/release/app/sitework --headless "$@"
fi
