#!/usr/bin/env bash
# The main job: the player in batch mode on the data folder the build made (build/Data).
set -euo pipefail
build=${1:-build}
exec "$build/Tools/Player/player" --data "$build/Data"
