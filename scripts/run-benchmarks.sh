#!/usr/bin/env bash
# Runs every benchmark executable of a build folder. Results are printed, never judged.
set -euo pipefail
build=${1:-build}
while read -r bench; do
  [ -n "$bench" ] || continue
  exe=$(find "$build" -name "$bench" -type f -executable | head -n 1)
  echo "== $bench"
  "$exe" --benchmark_min_time=0.2
done < "$build/derud-benchmarks.txt"
# C# benchmarks: an engine host's bench mode, one line per assembly: the host, the assembly,
# then its --assembly list.
if [ -f "$build/derud-csharp-benchmarks.txt" ]; then
  while read -r host line; do
    [ -n "$host" ] || continue
    echo "== ${line%% *}"
    hostexe=$(find "$build/Tools/ScriptTestHost" -name "$host" -type f -executable | head -n 1)
    # shellcheck disable=SC2086
    "$hostexe" --bench $line
  done < "$build/derud-csharp-benchmarks.txt"
fi
# The app's whole road split by stage, beside its anchors, in one run.
echo "== app road stages"
python3 "$(dirname "$0")/road-benchmark.py" "$build"
