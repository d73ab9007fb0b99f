#!/usr/bin/env bash
# The WebAssembly build under Node against the native program, in the same run: the five-level
# playthrough (tests/scenarios/vehicles/playthrough.scn) at --fps 600 played by build/release's
# sitework and by build/wasm's sitework.js (node --no-experimental-fetch), on a fresh data folder
# (tmpfs where there is one), the programs' runs alternating. Three figures of the WebAssembly
# build's speed as a share of the native one's, medians over the runs:
#   - by wall time, each program from launch to exit minus a one-frame run of the same program
#     (its start-up): the figure the goal is set in;
#   - the same by CPU time (the program's threads together): this one also counts V8 compiling
#     the module's hot functions again, optimised, on background threads while the game runs;
#   - steady: the playthrough played again in a Node process that has already played it once
#     (bench/wasm_warm.js), minus a one-frame play in the same way, so the code is compiled and
#     optimised before the timing starts: the game's own speed.
# Then the game seconds per wall second at 60 frames a second, and the runner's download,
# gzip-compressed. With BASELINE_BUILD (another wasm build, say of the commit before a change),
# its runs alternate with the others and its figures follow.
# Usage: bench/wasm_bench.sh [RUNS] [WASM_BUILD] [BASELINE_BUILD]   (default 5 and build/wasm;
# the release and wasm presets built)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
native=build/release/app/sitework
builds=("${2:-build/wasm}")
[[ -n ${3:-} ]] && builds+=("$3")
[[ -x $native ]] || { echo "wasm_bench: build the release preset first" >&2; exit 1; }
for build in "${builds[@]}"; do
  [[ -f $build/app/sitework.js && -f $build/app/sitework.wasm ]] || { echo "wasm_bench: no wasm build in $build" >&2; exit 1; }
done
scenario=$PWD/tests/scenarios/vehicles/playthrough.scn
warm_driver=$PWD/bench/wasm_warm.js
# On tmpfs where there is one: the figure is the programs' speed, not the disk's (the native
# store's syncs wait on it; Emscripten's file system does not sync).
data=$(mktemp -d -p "$( [[ -d /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$data"' EXIT
printf 'frames 1\n' >"$data/one.scn"

failed() {
  echo "wasm_bench: $1 exited with $2:" >&2
  head -5 "$3" >&2
  exit 1
}

# Wall seconds and CPU seconds (user and system, the program's threads together) of one run:
# program (native or a sitework.js), scenario. On a loaded machine the CPU time is the steadier.
timed() {
  rm -rf "$data/run"
  local TIMEFORMAT='%R %U %S' status=0
  if [[ $1 == native ]]; then
    { time (cd tests/scenarios/vehicles && "$OLDPWD/$native" --scenario "$2" --fps 600 \
      --data-dir "$data/run" >"$data/out.txt"); } 2>"$data/time.txt" || status=$?
  else
    { time (cd tests/scenarios/vehicles && node --no-experimental-fetch "$OLDPWD/$1" --scenario "$2" \
      --fps 600 --data-dir "$data/run" >"$data/out.txt"); } 2>"$data/time.txt" || status=$?
  fi
  ((status == 0)) || failed "$1 on $(basename "$2")" "$status" "$data/time.txt"
  tail -1 "$data/time.txt" | awk '{ printf "%.3f %.3f", $1, $2 + $3 }'
}

# Wall seconds of the last of three plays of a scenario in one Node process.
warm() {
  local status=0
  (cd tests/scenarios/vehicles && node --no-experimental-fetch "$warm_driver" "$OLDPWD/$1" 3 --scenario "$2" \
    --fps 600 --data-dir "$data/run" >"$data/out.txt" 2>"$data/warm.txt") || status=$?
  ((status == 0)) || failed "$1 played again on $(basename "$2")" "$status" "$data/warm.txt"
  tail -1 "$data/warm.txt" | awk '{ printf "%.3f", $1 / 1000 }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { echo "$1 $2" | awk '{ printf "%.3f", $1 / $2 }'; }

declare -A wall cpu steady wall_s cpu_s steady_s
native_wall=() native_cpu=()
for ((i = 1; i <= runs; i++)); do
  t=$(timed native "$scenario") && read -r n nc <<<"$t"
  game=$(tail -1 "$data/out.txt" | cut -d' ' -f1)
  t=$(timed native "$data/one.scn") && read -r n1 nc1 <<<"$t"
  np=$(echo "$n $n1" | awk '{ printf "%.3f", $1 - $2 }') ncp=$(echo "$nc $nc1" | awk '{ printf "%.3f", $1 - $2 }')
  native_wall+=("$np") native_cpu+=("$ncp")
  echo "run $i ($game game seconds): native $np s wall, $ncp s CPU (one-frame runs taken off)"
  for build in "${builds[@]}"; do
    js=$build/app/sitework.js
    t=$(timed "$js" "$scenario") && read -r w wc <<<"$t"
    t=$(timed "$js" "$data/one.scn") && read -r w1 wc1 <<<"$t"
    s=$(warm "$js" "$scenario")
    s1=$(warm "$js" "$data/one.scn")
    read -r wp wcp sp <<<"$(echo "$w $w1 $wc $wc1 $s $s1" | awk '{ printf "%.3f %.3f %.3f", $1 - $2, $3 - $4, $5 - $6 }')"
    wall[$build]+="$(ratio "$np" "$wp") " cpu[$build]+="$(ratio "$ncp" "$wcp") " steady[$build]+="$(ratio "$np" "$sp") "
    wall_s[$build]+="$wp " cpu_s[$build]+="$wcp " steady_s[$build]+="$sp "
    echo "  $build: $wp s wall: $(ratio "$np" "$wp")x; $wcp s CPU: $(ratio "$ncp" "$wcp")x; steady $sp s wall: $(ratio "$np" "$sp")x"
  done
done
echo "playthrough at --fps 600, start-up taken off, WebAssembly as a share of native speed, medians of $runs runs" \
  "(native $(median "${native_wall[@]}") s wall, $(median "${native_cpu[@]}") s CPU); goal >= 0.8x by wall time:"
for build in "${builds[@]}"; do
  # shellcheck disable=SC2086 # the lists are words
  echo "  $build: by wall time $(median ${wall[$build]})x ($(median ${wall_s[$build]}) s)," \
    "by CPU time $(median ${cpu[$build]})x ($(median ${cpu_s[$build]}) s)," \
    "steady $(median ${steady[$build]})x ($(median ${steady_s[$build]}) s)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# The game seconds per wall second of the old figure: 60 frames a second, launch to exit.
js=${builds[0]}/app/sitework.js
wasm=${builds[0]}/app/sitework.wasm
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
