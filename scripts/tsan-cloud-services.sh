#!/bin/bash
# Runs the cloud service handler's tests under the thread sanitizer: the handler, its event
# handler, dispatcher and REST client built instrumented, with the job queue and the lock-free
# containers its worker hands jobs through (uninstrumented, their ordering would be invisible and
# every job's reads would look racy); the rest of the engine comes from the build's engine
# library. Closing a service while its worker runs queued restores and archiving is checked. Usage: scripts/tsan-cloud-services.sh [build folder] [repeat count]
set -euo pipefail
source "$(dirname "$0")/tsan-common.sh"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan-suppressions.txt"

sources=()
for folder in Session WebRequest/WWW Dispatcher Container; do
    for f in "$root"/Runtime/DirirIzoVovavora/$folder/*.cpp; do
        case "$(basename "$f")" in
            # Static class and module registrations: the engine library's copies serve.
            DirirIzoVovavoraManager.cpp|DirirIzoVovavoraModule.cpp) ;;
            *) sources+=("$f") ;;
        esac
    done
done
sources+=("$root/Runtime/Jobs/JobQueue.cpp" "$root/Runtime/Threads/AtomicContainers.cpp")
g++ "${flags[@]}" "${sources[@]}" \
    "$root/Runtime/DirirIzoVovavora/Container/Tests/CloudServiceHandlerTests.cpp" \
    "$root/Runtime/DirirIzoVovavora/Container/Tests/CloseServiceTests.cpp" \
    -L"$build/lib" -lderud-engine -Wl,-rpath,"$build/lib" -lgtest -lgtest_main -pthread -o "$out/cloud-services"
"$out/cloud-services" --gtest_repeat="$repeat" --gtest_brief=1
