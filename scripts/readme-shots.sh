#!/usr/bin/env bash
# Takes the README's pictures: plays scripts/readme_shots.scn in the window under Xvfb at
# 1280x720 and copies its screenshots to docs/screenshot-*.png.
# Usage: scripts/readme-shots.sh [path/to/sitework]   (default: build/release/app/sitework)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
sitework=$(realpath "${1:-build/release/app/sitework}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$sitework" --window --scenario "$root/scripts/readme_shots.scn" --data-dir "$work/data" >/dev/null)
for shot in menu driving excavator dropzone complete; do
  cp "$work/$shot.png" "docs/screenshot-$shot.png"
done
echo "docs/screenshot-{menu,driving,excavator,dropzone,complete}.png taken"
