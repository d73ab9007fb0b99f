#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the product's sources, or over the files
# named, against the release build's compile commands; exits non-zero on any finding.
#
#   scripts/tidy.sh                     every source of platform/, game/, ui/, ads/, services/, app/
#   scripts/tidy.sh FILE...             only those (files the release build does not compile are skipped)
#
# JOBS sets the parallel runs (default: every core); TIDY_BUILD another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TIDY_BUILD:-build/release}
jobs=${JOBS:-$(nproc)}
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is missing (apt-get install clang-tidy)" >&2; exit 2; }
[[ -f $build/compile_commands.json ]] || cmake --preset release >/dev/null

if [[ $# -gt 0 ]]; then
  candidates=("$@")
else
  mapfile -t candidates < <(git ls-files 'platform/**.cpp' 'game/**.cpp' 'ui/**.cpp' 'ads/**.cpp' 'services/**.cpp' 'app/**.cpp')
fi
files=()
for f in "${candidates[@]}"; do
  if grep -qF "\"file\": \"$PWD/${f#./}\"" "$build/compile_commands.json"; then files+=("$f"); fi
done
[[ ${#files[@]} -gt 0 ]] || { echo "tidy: no file to check" >&2; exit 2; }
echo "tidy: ${#files[@]} files"
printf '%s\n' "${files[@]}" | xargs -P"$jobs" -n2 clang-tidy -p "$build" --quiet 2> >(grep -v "warnings generated" >&2)
echo "tidy: no findings"
