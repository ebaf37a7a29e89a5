#!/usr/bin/env bash
# The main job: the player on the data folder the build made (build/Data), with the OpenGL ES
# device on a headless context; what a person would see goes under build/run/.
set -euo pipefail
build=${1:-build}
mkdir -p "$build/run"
"$build/Tools/Player/player" --data "$build/Data" --graphics headless --frame-png "$build/run/last-frame.png"
echo "run: presented frames end in $build/run/last-frame.png"
