#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, the fuzz preset) and runs each on its seed corpus for a
# bounded time: FUZZ_SECONDS per target, 30 unless set. Warnings are errors, as in the other
# builds CI makes; JOBS sets the parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz -DSITEWORK_FUZZ_SECONDS="${FUZZ_SECONDS:-30}" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
targets=()
for source in tests/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build --preset fuzz -j"${JOBS:-$(nproc)}" --target "${targets[@]}"
ctest --test-dir build/fuzz -L fuzz --output-on-failure
