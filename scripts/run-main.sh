#!/usr/bin/env bash
# The main job: the player on the data folder the build made (build/Data), with the OpenGL ES
# device on a headless context; what a person would see goes under build/run/.
set -euo pipefail
build=${1:-build}
mkdir -p "$build/run"
# Headless there is no sound device: the audio engine writes its mix to a WAV file instead.
"$build/Tools/Player/player" --data "$build/Data" --graphics headless --frame-png "$build/run/last-frame.png" \
    --audio-output "wav:$build/run-audio.wav"
echo "run: presented frames end in $build/run/last-frame.png"
echo "run: the sound mix is in $build/run-audio.wav"
if command -v sox > /dev/null; then
    sox "$build/run-audio.wav" -n stat 2>&1 | grep -E "Length|RMS +amplitude|Maximum amplitude" | sed 's/^/run: audio /'
fi
