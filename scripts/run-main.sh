#!/usr/bin/env bash
# The main job: the shell (Classes/, `derud`) runs the application headless over the data folder
# the build made (build/Data, bundle build/ with Info.plist and the launch image): it launches,
# activates, presents 120 frames on the OpenGL ES device (EGL surfaceless) and ends through
# terminate. What a person would see goes under build/run/. (Tools/Player stays the batch
# runner for tools and tests.)
set -euo pipefail
build=${1:-build}
mkdir -p "$build/run"
# The player's persistent folder (documents) for this run, fresh each time: the framework's log
# file goes there.
persistent="$(cd "$build/run" && pwd)/persistent"
rm -rf "$persistent"
mkdir -p "$persistent"
XDG_DATA_HOME="$persistent" "$build/Classes/derud" -headless -bundle "$build" -output-folder "$build/run" -frames 120 \
    -touch-script "$(dirname "$0")/../Content/TouchScripts/demo.txt"
echo "run: the splash is $build/run/splash.png, the last presented frame $build/run/last-frame.png"
echo "run: the framework's log is $persistent/zoriv3o/Logs/framework.log ($(wc -l < "$persistent/zoriv3o/Logs/framework.log") lines)"
# The sound: the shell has no audio output yet, so the batch runner plays the same data once more,
# three seconds of it on its frame clock, with its mix written to a WAV file (headless there is no
# sound device) and a generated tone (1 s, 880 Hz, mono 16-bit) as its microphone: the scene's
# recorder records it, rebuilds it as a clip and plays it 0.5 s later beside the music.
python3 "$(dirname "$0")/audio-levels.py" tone "$build/run/microphone-input.wav" 880 1.0 44100
# Its own persistent folder, so the shell's log file above is left as that run wrote it.
mkdir -p "$build/run/audio-persistent"
XDG_DATA_HOME="$(cd "$build/run/audio-persistent" && pwd)" "$build/Tools/Player/player" --data "$build/Data" --graphics headless --frames 180 \
    --audio-output "nrt:$build/run-audio.wav" --microphone-wav "$build/run/microphone-input.wav"
echo "run: the sound mix is in $build/run-audio.wav (the microphone input was $build/run/microphone-input.wav)"
python3 "$(dirname "$0")/audio-levels.py" levels "$build/run-audio.wav" 440 880 | sed 's/^/run: audio /'
if command -v sox > /dev/null; then
    sox "$build/run-audio.wav" -n stat 2>&1 | grep -E "Length|RMS +amplitude|Maximum amplitude" | sed 's/^/run: audio /'
fi
