#!/bin/bash
# Runs the UDP transport's single-thread suites (wire, fragments, loopback transport with the
# fuzzed datagrams, relay, manager) with the transport's sources built under the address and
# undefined-behaviour sanitizers; the rest of the engine comes from the build's engine library.
# Usage: scripts/asan-networking.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
tests=(TransportTests RelayTests ManagerTests WireTests FragmentTests)
g++ -std=c++20 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -fPIC \
    -I"$root" "$root"/Runtime/Networking/*.cpp $(printf "$root/Runtime/Networking/Tests/%s.cpp " "${tests[@]}") \
    -L"$build/lib" -lderud-engine -Wl,-rpath,"$build/lib" -lgtest -lgtest_main -pthread -o "$out/transport"
ASAN_OPTIONS="detect_leaks=1" "$out/transport" --gtest_brief=1
