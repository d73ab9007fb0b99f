#!/usr/bin/env bash
# The WebAssembly build under Node against the native program, in the same run: the five-level
# playthrough (tests/scenarios/vehicles/playthrough.scn) at --fps 600 played by build/release's
# sitework and by build/wasm's sitework.js (node --no-experimental-fetch), each from launch to
# exit on a fresh data folder on disk, each minus a one-frame run of the same program (its
# start-up); the runs of the two alternate. Prints each run, the medians, the WebAssembly
# build's speed as a share of the native one's, and its game seconds per wall second at 60
# frames a second (as the page plays), and the runner's download, gzip-compressed.
# Usage: bench/wasm_bench.sh [RUNS]   (default 5; the release and wasm presets built)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
native=build/release/app/sitework
js=build/wasm/app/sitework.js
wasm=build/wasm/app/sitework.wasm
[[ -x $native ]] || { echo "wasm_bench: build the release preset first" >&2; exit 1; }
[[ -f $js && -f $wasm ]] || { echo "wasm_bench: build the wasm preset first" >&2; exit 1; }
scenario=$PWD/tests/scenarios/vehicles/playthrough.scn
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf 'frames 1\n' >"$data/one.scn"

# Seconds of wall time of one run: program (native|node), scenario, frame rate.
timed() {
  rm -rf "$data/run"
  local start end
  start=$(date +%s.%N)
  if [[ $1 == node ]]; then
    (cd tests/scenarios/vehicles && node --no-experimental-fetch "$OLDPWD/$js" --scenario "$2" --fps "$3" \
      --data-dir "$data/run" >"$data/out.txt")
  else
    (cd tests/scenarios/vehicles && "$OLDPWD/$native" --scenario "$2" --fps "$3" --data-dir "$data/run" >"$data/out.txt")
  fi
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

native_play=() wasm_play=() ratios=() rates=()
for ((i = 1; i <= runs; i++)); do
  n=$(timed native "$scenario" 600)
  n1=$(timed native "$data/one.scn" 600)
  w=$(timed node "$scenario" 600)
  game=$(tail -1 "$data/out.txt" | cut -d' ' -f1)
  w1=$(timed node "$data/one.scn" 600)
  np=$(echo "$n $n1" | awk '{ printf "%.3f", $1 - $2 }')
  wp=$(echo "$w $w1" | awk '{ printf "%.3f", $1 - $2 }')
  native_play+=("$np") wasm_play+=("$wp")
  ratios+=("$(echo "$np $wp" | awk '{ printf "%.3f", $1 / $2 }')")
  echo "run $i: native $n s - $n1 s = $np s, WebAssembly $w s - $w1 s = $wp s ($game game seconds): ${ratios[-1]}x native"
done
echo "playthrough at --fps 600, start-up taken off: native median $(median "${native_play[@]}") s," \
  "WebAssembly median $(median "${wasm_play[@]}") s; WebAssembly at $(median "${ratios[@]}")x native speed" \
  "(median of the runs' ratios; runs: ${ratios[*]}; goal >= 0.8x)"

# The game seconds per wall second of the old figure: 60 frames a second, launch to exit.
rm -rf "$data/run"
start=$(date +%s.%N)
(cd tests/scenarios/vehicles && node --no-experimental-fetch "$OLDPWD/$js" --scenario "$scenario" --data-dir "$data/run" >"$data/out.txt")
end=$(date +%s.%N)
game=$(tail -1 "$data/out.txt" | cut -d' ' -f1)
echo "playthrough at 60 frames a second: $game game seconds in $(echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }') s:" \
  "$(echo "$game $start $end" | awk '{ printf "%.0f", $1 / ($3 - $2) }')x"
wasm_gz=$(gzip -9 -c "$wasm" | wc -c)
js_gz=$(gzip -9 -c "$js" | wc -c)
echo "download: sitework.wasm $(stat -c %s "$wasm") bytes ($wasm_gz gzip-compressed), sitework.js $(stat -c %s "$js") bytes ($js_gz), together $(((wasm_gz + js_gz) / 1024)) KiB compressed"
