#!/bin/bash
# Runs the transport's cross-thread tests under the thread sanitizer: the queue and pool stress
# tests (headers only), and the reactor-thread loopback test with the transport's sources built
# instrumented (the rest of the engine comes from the build's engine library).
# Usage: scripts/tsan-networking.sh [build folder] [repeat count]
set -euo pipefail
source "$(dirname "$0")/tsan-common.sh"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"

g++ "${flags[@]}" "$root/Runtime/Networking/Tests/QueueStressTests.cpp" -lgtest -lgtest_main -pthread -o "$out/queue-stress"
"$out/queue-stress" --gtest_repeat="$repeat" --gtest_brief=1

sources=()
for f in "$root"/Runtime/Networking/*.cpp; do
    case "$(basename "$f")" in
        ZUVEManager.cpp|ZUVEDiscovery.cpp) ;; # not used by the reactor test
        *) sources+=("$f") ;;
    esac
done
g++ "${flags[@]}" "${sources[@]}" "$root/Runtime/Networking/Tests/ReactorThreadTests.cpp" \
    -L"$build/lib" -lderud-engine -Wl,-rpath,"$build/lib" -lgtest -lgtest_main -pthread -o "$out/reactor"
"$out/reactor" --gtest_repeat="$repeat" --gtest_brief=1
