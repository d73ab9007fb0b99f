#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests, scenarios and window tests through CTest,
# then each fuzz target on its seed corpus for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"
if [[ -x scripts/fuzz.sh ]]; then
  scripts/fuzz.sh
fi
