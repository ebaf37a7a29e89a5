#!/usr/bin/env bash
# Runs every test suite of a build folder and ends with one line "N passed, N failed, N skipped"
# that sums all suites (skipped: disabled or skipped GoogleTest cases, NUnit cases not run). A
# suite that wrote no result file (it crashed or hung) counts as one failure.
set -uo pipefail
build=${1:-build}
results=$build/test-results
rm -rf "$results"
mkdir -p "$results"

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
ctest_status=$?

passed=0
failed=0
skipped=0
while read -r suite; do
  [ -n "$suite" ] || continue
  xml=$results/$suite.xml
  if [ ! -f "$xml" ]; then
    echo "suite $suite wrote no results: counted as failed"
    failed=$((failed + 1))
    continue
  fi
  head=$(grep -m1 '<testsuites' "$xml")
  tests=$(sed -E 's/.* tests="([0-9]+)".*/\1/' <<<"$head")
  failures=$(sed -E 's/.* failures="([0-9]+)".*/\1/' <<<"$head")
  errors=$(sed -E 's/.* errors="([0-9]+)".*/\1/' <<<"$head")
  disabled=$(sed -E 's/.* disabled="([0-9]+)".*/\1/' <<<"$head")
  suite_skipped=$(grep -c '<skipped' "$xml" || true)
  passed=$((passed + tests - failures - errors - disabled - suite_skipped))
  failed=$((failed + failures + errors))
  skipped=$((skipped + disabled + suite_skipped))
done < "$build/derud-test-suites.txt"

# The NUnit suites run inside the engine host and write "passed N" / "failed N" / "skipped N"
# summaries.
nunit_list=$build/derud-nunit-suites.txt
if [ -f "$nunit_list" ]; then
  while read -r suite; do
    [ -n "$suite" ] || continue
    summary=$results/$suite.nunit.txt
    if [ ! -f "$summary" ]; then
      echo "suite $suite wrote no results: counted as failed"
      failed=$((failed + 1))
      continue
    fi
    suite_passed=$(sed -n -E 's/^passed ([0-9]+)$/\1/p' "$summary")
    suite_failed=$(sed -n -E 's/^failed ([0-9]+)$/\1/p' "$summary")
    suite_skipped=$(sed -n -E 's/^skipped ([0-9]+)$/\1/p' "$summary")
    if [ -z "$suite_passed" ] || [ -z "$suite_failed" ]; then
      echo "suite $suite wrote an unreadable summary: counted as failed"
      failed=$((failed + 1))
      continue
    fi
    passed=$((passed + suite_passed))
    failed=$((failed + suite_failed))
    skipped=$((skipped + ${suite_skipped:-0}))
  done < "$nunit_list"
fi

# ctest can fail without a failed case (a crash after the results were written).
if [ "$ctest_status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  failed=1
fi
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
