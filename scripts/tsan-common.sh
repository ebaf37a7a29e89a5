# Sourced by the tsan-*.sh scripts, with their arguments: the repository root, the build folder
# whose engine library the instrumented tests link ($1, default build), the repeat count ($2,
# default 5), a scratch folder removed on exit and the compiler flags of an instrumented build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
repeat="${2:-5}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags=(-std=c++20 -O1 -g -fsanitize=thread -fPIC -I"$root")
