#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, the fuzz preset) and runs each on its seed corpus for a
# bounded time: FUZZ_SECONDS per target, 30 unless set.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz -DSITEWORK_FUZZ_SECONDS="${FUZZ_SECONDS:-30}" >/dev/null
targets=()
for source in tests/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]}"
ctest --test-dir build/fuzz -L fuzz --output-on-failure
