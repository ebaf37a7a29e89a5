#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build folder for a set time and prints, per harness, the
# executions and the findings. Usage: run-fuzz.sh [build-fuzz] [seconds per harness] [parallel]
#
# Each harness starts from its corpus in the repository (read only) plus a working corpus under
# <build>/fuzz/<harness>/corpus that grows between runs; findings (crash-, leak-, timeout-,
# oom- files) land in <build>/fuzz/<harness>/. A finding is mended, then its file is added to
# the harness's corpus folder, where `make test` replays it. Harnesses run under nice, at most
# `parallel` at once, so the machine stays usable. Exit status 1 when anything was found, or
# when a harness could not run (named on its own line).
set -uo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
parallel=${3:-3}
listing=$build/derud-fuzzers.txt
if [ ! -f "$listing" ]; then
  echo "run-fuzz: $listing is missing (configure with -DDERUD_FUZZ=ON and build the fuzzers target)" >&2
  exit 2
fi

# The leak check reads the suppressions the address build's tests get: third-party libraries'
# process-long caches only. The address check reads the address build's too: the harness that
# runs the player starts the script runtime, whose stack copies cross our frames' guard zones.
root=$(cd "$(dirname "$0")/.." && pwd)
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The runtime's tracking of loaded libraries' thread-local blocks stays off, as in every process
# of the address build (the top-level CMakeLists.txt says why).
export ASAN_OPTIONS="suppressions=$root/scripts/asan-suppressions.txt:print_suppressions=0:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# A harness that cannot run is a failure of the run, named, never a row of unknown figures:
# a missing corpus folder (libFuzzer would stop at once) or a harness that never reached its
# final figures (it did not start, or died outside an input).
run_one() {
  local name=$1 exe=$2 corpus=$3
  local work=$build/fuzz/$name
  mkdir -p "$work/corpus"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work/failed.txt"
  if [ ! -d "$corpus" ]; then
    echo "$name: its corpus folder $corpus is missing from the repository" >"$work/failed.txt"
    printf '%-28s %12s executions %4d findings\n' "$name" "-" 0 >"$work/summary.txt"
    return
  fi
  if [ ! -x "$exe" ]; then
    echo "$name: its harness $exe was not built" >"$work/failed.txt"
    printf '%-28s %12s executions %4d findings\n' "$name" "-" 0 >"$work/summary.txt"
    return
  fi
  # ASan's leak check runs at exit; -rss_limit_mb keeps a runaway allocation a finding, not a
  # machine-wide problem. The engine's error lines for the damaged inputs add up to gigabytes in
  # ten minutes: the log keeps its last 4 MB, where libFuzzer's finding and its final figures are.
  nice -n 10 "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$corpus" 2>&1 | tail -c 4000000 >"$work/log.txt"
  local runs findings
  runs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | tail -1 | grep -o '[0-9]*$')
  findings=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  if [ -z "$runs" ] && [ "$findings" -eq 0 ]; then
    echo "$name: the harness did not run (log: $work/log.txt): $(grep -a -m1 -i 'error\|no such\|cannot' "$work/log.txt")" >"$work/failed.txt"
  fi
  printf '%-28s %12s executions %4d findings\n' "$name" "${runs:--}" "$findings" >"$work/summary.txt"
}

pids=()
names=()
while read -r name exe corpus; do
  [ -n "$name" ] || continue
  run_one "$name" "$exe" "$corpus" &
  pids+=($!)
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n
  done
done <"$listing"
wait

total=0
failed=()
echo "fuzzing: $seconds s per harness"
for name in "${names[@]}"; do
  cat "$build/fuzz/$name/summary.txt"
  if [ -f "$build/fuzz/$name/failed.txt" ]; then
    echo "  FAILED: $(cat "$build/fuzz/$name/failed.txt")"
    failed+=("$name")
  fi
  found=$(awk '{print $4}' "$build/fuzz/$name/summary.txt")
  total=$((total + found))
  if [ "$found" -gt 0 ]; then
    for f in "$build/fuzz/$name"/crash-* "$build/fuzz/$name"/leak-* "$build/fuzz/$name"/timeout-* "$build/fuzz/$name"/oom-*; do
      [ -f "$f" ] && echo "  finding: $f (log: $build/fuzz/$name/log.txt)"
    done
  fi
done
echo "$total findings"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "${#failed[@]} harnesses could not run: ${failed[*]}"
  exit 1
fi
[ "$total" -eq 0 ]
