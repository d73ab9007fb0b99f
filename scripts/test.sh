#!/usr/bin/env bash
# Sets up, builds and runs every test, in stages; CI runs it whole (.ci/run).
#
#   scripts/test.sh                  every stage, in order
#   scripts/test.sh STAGE...         only those, in the order given
#
# The native builds treat warnings as errors (third-party headers are system headers, so theirs
# do not count). Each stage prints its wall time and the CPU time it used, so the cost of CI on a
# smaller machine can be read off a run: JOBS sets the parallel jobs (default: every core).
#
# A stage is a shell function named stage_NAME (dashes in NAME become underscores); to add one,
# write the function and put its name in `stages`.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
stages=(deps format release-build release-tests wasm-deps wasm-build wasm-tests web debug-build asan-build asan-tests fuzz)

# Configures and builds a preset with warnings as errors.
build_preset() {
  cmake --preset "$1" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build --preset "$1" -j"$jobs"
}

stage_deps() { scripts/install-deps.sh --tests; }
# Every tracked C++ file as .clang-format has it (Debian 12's clang-format, 14: other versions
# format some lines differently). `clang-format -i FILE` mends one.
stage_format() {
  clang-format --version
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
}
stage_release_build() { build_preset release; }
stage_release_tests() { ctest --preset release -j"$jobs"; }
stage_debug_build() { build_preset debug; }  # built for its warnings; its tests are the release ones
# Bullet, SQLite and FreeType for the WebAssembly build, built once into the cache outside the
# clone (a stage of its own for its time: configuring the wasm preset would build them too).
stage_wasm_deps() { scripts/wasm-deps.sh >/dev/null; }
# The WebAssembly build (its warnings are not errors: clang 14 has its own); its tests compare
# each scenario's records with the release build's.
stage_wasm_build() {
  cmake --preset wasm >/dev/null
  cmake --build --preset wasm -j"$jobs"
}
stage_wasm_tests() { ctest --preset wasm -LE web -j"$jobs"; }
# The page in Debian's chromium (label web): the tests' driver from the lock file (it downloads
# no browser), the page built into build/web, then the browser tests, one browser at a time.
stage_web() {
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund
  scripts/web.sh --build-only
  ctest --preset wasm -L web
}
stage_asan_build() { build_preset asan; }
stage_asan_tests() { ctest --preset asan -j"$jobs"; }
stage_fuzz() { scripts/fuzz.sh; }

run_stage() {
  local fn="stage_${1//-/_}"
  if ! declare -F "$fn" >/dev/null; then
    echo "test.sh: no stage '$1'; the stages are: ${stages[*]}" >&2
    exit 2
  fi
  echo "test.sh: --- $1"
  local TIMEFORMAT="test.sh: $1: %0R s wall, %0U s user + %0S s system CPU"
  time "$fn"
}

[[ $# -gt 0 ]] && selected=("$@") || selected=("${stages[@]}")
for stage in "${selected[@]}"; do
  run_stage "$stage"
done
