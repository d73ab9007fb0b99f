#!/usr/bin/env bash
# The WebAssembly build under Node: the five-level playthrough (tests/scenarios/vehicles/
# playthrough.scn) played by sitework.js from launch to exit, each run on a fresh data folder on
# disk, as game seconds per wall second (the game time is the last record's); and the runner's
# download, sitework.wasm plus sitework.js, gzip-compressed.
# Usage: bench/wasm_bench.sh [RUNS]   (default 5; build/wasm from the wasm preset)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
js=build/wasm/app/sitework.js
wasm=build/wasm/app/sitework.wasm
[[ -f $js && -f $wasm ]] || { echo "wasm_bench: build the wasm preset first" >&2; exit 1; }
scenario=$PWD/tests/scenarios/vehicles/playthrough.scn
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

rates=()
for ((i = 1; i <= runs; i++)); do
  rm -rf "$data/run"
  start=$(date +%s.%N)
  (cd tests/scenarios/vehicles && node "$OLDPWD/$js" --scenario "$scenario" --data-dir "$data/run" >"$data/out.txt")
  end=$(date +%s.%N)
  game=$(tail -1 "$data/out.txt" | cut -d' ' -f1)
  rates+=("$(echo "$game $start $end" | awk '{ printf "%.0f", $1 / ($3 - $2) }')")
  wall=$(echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }')
  echo "run $i: $game game seconds in $wall s: ${rates[-1]}x"
done
sorted=$(printf '%s\n' "${rates[@]}" | sort -n)
echo "playthrough: median $(echo "$sorted" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')x, best $(echo "$sorted" | tail -1)x game seconds per wall second"
wasm_gz=$(gzip -9 -c "$wasm" | wc -c)
js_gz=$(gzip -9 -c "$js" | wc -c)
echo "download: sitework.wasm $(stat -c %s "$wasm") bytes ($wasm_gz gzip-compressed), sitework.js $(stat -c %s "$js") bytes ($js_gz), together $(((wasm_gz + js_gz) / 1024)) KiB compressed"
