#!/usr/bin/env bash
# The WebAssembly build under Node against the native program, in the same run: the five-level
# playthrough (tests/scenarios/vehicles/playthrough.scn) at --fps 600 played by build/release's
# sitework and by build/wasm's sitework.js (node --no-experimental-fetch), each from launch to
# exit on a fresh data folder (tmpfs where there is one), each minus a one-frame run of the same
# program (its start-up); the runs of the two alternate. Prints each run, the medians of the WebAssembly
# build's speed as a share of the native one's (by CPU time and by wall time), its game seconds
# per wall second at 60 frames a second, and the runner's download, gzip-compressed.
# Usage: bench/wasm_bench.sh [RUNS] [WASM_BUILD]   (default 5 and build/wasm; the release and
# wasm presets built)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
native=build/release/app/sitework
js=${2:-build/wasm}/app/sitework.js
wasm=${2:-build/wasm}/app/sitework.wasm
[[ -x $native ]] || { echo "wasm_bench: build the release preset first" >&2; exit 1; }
[[ -f $js && -f $wasm ]] || { echo "wasm_bench: build the wasm preset first" >&2; exit 1; }
scenario=$PWD/tests/scenarios/vehicles/playthrough.scn
# On tmpfs where there is one: the figure is the programs' speed, not the disk's (the native
# store's syncs wait on it; Emscripten's file system does not sync).
data=$(mktemp -d -p "$( [[ -d /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$data"' EXIT
printf 'frames 1\n' >"$data/one.scn"

# Wall seconds and CPU seconds (user and system, the program's threads together) of one run:
# program (native|node), scenario, frame rate. On a loaded machine the CPU time is the steadier.
timed() {
  rm -rf "$data/run"
  local TIMEFORMAT='%R %U %S' status=0
  if [[ $1 == node ]]; then
    { time (cd tests/scenarios/vehicles && node --no-experimental-fetch "$OLDPWD/$js" --scenario "$2" \
      --fps "$3" --data-dir "$data/run" >"$data/out.txt"); } 2>"$data/time.txt" || status=$?
  else
    { time (cd tests/scenarios/vehicles && "$OLDPWD/$native" --scenario "$2" --fps "$3" \
      --data-dir "$data/run" >"$data/out.txt"); } 2>"$data/time.txt" || status=$?
  fi
  if ((status != 0)); then
    echo "wasm_bench: $1 on $(basename "$2") exited with $status:" >&2
    head -5 "$data/time.txt" >&2
    exit 1
  fi
  tail -1 "$data/time.txt" | awk '{ printf "%.3f %.3f", $1, $2 + $3 }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

wall_ratios=() cpu_ratios=() native_cpu=() wasm_cpu=()
for ((i = 1; i <= runs; i++)); do
  t=$(timed native "$scenario" 600) && read -r n nc <<<"$t"
  t=$(timed native "$data/one.scn" 600) && read -r n1 nc1 <<<"$t"
  t=$(timed node "$scenario" 600) && read -r w wc <<<"$t"
  game=$(tail -1 "$data/out.txt" | cut -d' ' -f1)
  t=$(timed node "$data/one.scn" 600) && read -r w1 wc1 <<<"$t"
  line=$(echo "$n $n1 $w $w1 $nc $nc1 $wc $wc1" | awk '{
    np = $1 - $2; wp = $3 - $4; nc = $5 - $6; wc = $7 - $8
    printf "%.3f %.3f %.3f %.3f %.3f %.3f", np, wp, np / wp, nc, wc, nc / wc }')
  read -r np wp wr ncp wcp cr <<<"$line"
  wall_ratios+=("$wr") cpu_ratios+=("$cr") native_cpu+=("$ncp") wasm_cpu+=("$wcp")
  echo "run $i ($game game seconds): wall native $np s, WebAssembly $wp s: ${wr}x;" \
    "CPU native $ncp s, WebAssembly $wcp s: ${cr}x (one-frame runs taken off)"
done
echo "playthrough at --fps 600, start-up taken off, WebAssembly as a share of native speed:" \
  "by CPU time median $(median "${cpu_ratios[@]}")x (native $(median "${native_cpu[@]}") s, WebAssembly" \
  "$(median "${wasm_cpu[@]}") s), by wall time median $(median "${wall_ratios[@]}")x over $runs runs; goal >= 0.8x"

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
