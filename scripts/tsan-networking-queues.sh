#!/bin/bash
# Builds the transport's queue and pool stress tests alone with the thread sanitizer and runs
# them repeatedly. Usage: scripts/tsan-networking-queues.sh [repeat count]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O1 -g -fsanitize=thread -I"$root" \
    "$root/Runtime/Networking/Tests/QueueStressTests.cpp" -lgtest -lgtest_main -pthread -o "$out/queue-stress"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$out/queue-stress" --gtest_repeat="${1:-5}" --gtest_brief=1
