#!/usr/bin/env bash
# The main job: runs the foundation demo until the player exists.
set -euo pipefail
build=${1:-build}
exec "$build/Tools/FoundationDemo/foundation-demo"
