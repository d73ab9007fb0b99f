#!/usr/bin/env bash
# Sets up, builds and runs Sitework: in a window where a display exists, else the headless demo.
# Only what playing needs: the play preset (build/play) builds the game without the tests, whose
# libraries and tools scripts/test.sh installs. JOBS sets the parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset play >/dev/null
cmake --build --preset play -j"${JOBS:-$(nproc)}" --target sitework
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/play/app/sitework "$@"
else
  echo "play: no display here; playing the headless demo instead" >&2
  exec build/play/app/sitework --headless "$@"
fi
