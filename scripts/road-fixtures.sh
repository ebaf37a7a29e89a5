#!/usr/bin/env bash
# The app road's inputs, written into FOLDER: photo.jpg, a 640 x 480 test picture stored turned a
# quarter with EXIF orientation 6 (upright only when the reader turns it), and microphone.wav, a
# 660 Hz tone the shell's microphone plays. Used by the main job and the road's benchmark.
# The microphone plays its file from the run's start and hears only what plays while a recording
# is open: the road's recording opens a minute in (engine frame 1800 or so at 30 a second), so the
# tone lasts two minutes; a shorter one had ended by then, and the recording kept silence.
set -euo pipefail
folder=${1:?usage: road-fixtures.sh FOLDER}
mkdir -p "$folder"
ffmpeg -v error -y -f lavfi -i testsrc2=size=640x480 -vf transpose=2 -frames:v 1 -q:v 3 "$folder/photo.jpg"
exiftool -q -overwrite_original -n -Orientation=6 "$folder/photo.jpg"
python3 "$(dirname "$0")/audio-levels.py" tone "$folder/microphone.wav" 660 120.0 44100
