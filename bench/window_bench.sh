#!/usr/bin/env bash
# The desktop window's frame time in a level under Xvfb's software renderer at 1280x720: the last
# 600 frames of bench/window_level.scn, printed as percentiles with the peak memory and the
# machine's core count (the software renderer draws on every core).
# Usage: bench/window_bench.sh [path/to/sitework]   (default: build/release/app/sitework)
set -euo pipefail
cd "$(dirname "$0")/.."
sitework=${1:-build/release/app/sitework}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$sitework" --window --scenario bench/window_level.scn --data-dir "$data" --bench-frames 600 \
  2>&1 >/dev/null | grep '^bench:' | sed "s/\$/; $(nproc) cores/"
