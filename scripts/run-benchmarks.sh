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
