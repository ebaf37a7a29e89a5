#!/usr/bin/env bash
# The main job: the shell (Classes/, `derud`) runs the application headless over the data folder
# the build made (build/Data, bundle build/ with Info.plist and the launch image): it launches,
# activates, presents 120 frames on the OpenGL ES device (EGL surfaceless) and ends through
# terminate. What a person would see goes under build/run/. (Tools/Player stays the batch
# runner for tools and tests.)
set -euo pipefail
build=${1:-build}
# Shows the lines of standard input that match PATTERN, each after PREFIX, or one line saying none
# did: grep answers "no match" with status 1, which under pipefail would end the job silently.
show_matching() {
    local pattern=$1 prefix=$2 lines
    lines=$(grep -E "$pattern" || true)
    if [ -n "$lines" ]; then
        printf '%s\n' "$lines" | sed "s/^/$prefix/"
    else
        echo "${prefix}no line matched $pattern"
    fi
}
mkdir -p "$build/run"
# The player's persistent folder (documents) for this run, fresh each time. Each run below takes
# its persistent folder for its preferences too (XDG_CONFIG_HOME): saved choices such as the
# language never reach the user's own configuration, nor the next run.
persistent="$(cd "$build/run" && pwd)/persistent"
rm -rf "$persistent"
mkdir -p "$persistent"
# The app's catalogue reads its override file before any download: the runs stay offline.
place_catalog_override() {
    mkdir -p "$1/zoriv3o/Catalog"
    cp "$(dirname "$0")/../Content/Catalog/override.json" "$1/zoriv3o/Catalog/override.json"
}
place_catalog_override "$persistent"
# The taps of Content/TouchScripts/panel.txt land on level0's touch panel: its TouchColliderLog
# names the collider under each one. Frame 60 of the lit level0 (directional, point and spot
# lights, flat ambient, linear fog, six-sided sky) goes under build/run/lighting/; frame 80 is
# kept mid-press of level0's canvas button.
lighting="$build/run/lighting"
rm -rf "$lighting"
mkdir -p "$lighting"
XDG_DATA_HOME="$persistent" XDG_CONFIG_HOME="$persistent" "$build/Classes/derud" -headless -bundle "$build" -output-folder "$build/run" -frames 120 \
    -touch-script "$(dirname "$0")/../Content/TouchScripts/panel.txt" -frame-png-at 60 "$lighting/frame-60.png" \
    -frame-png-at 80 "$build/run/controls-pressed.png" 2>&1 | tee "$build/run/derud.log"
# Game time runs on the refreshes headless, so level0's falling cube lands and sleeps within the
# run on any machine.
if ! grep -q "^RestProbe: FallingCube at rest" "$build/run/derud.log"; then
    echo "run: level0's falling cube did not come to rest within the run" >&2
    exit 1
fi
# The touch script presses level0's GUI panel button twice and types "Derud" into its text field
# through the on-screen keyboard (the last frame shows both), then a key and a character reach
# the GUI with no keyboard shown.
if ! grep -q '^GUIPanel: button pressed 2 times' "$build/run/derud.log" ||
    ! grep -q '^GUIPanel: the text field reads "Derud"' "$build/run/derud.log" ||
    ! grep -q '^GUIPanel: key down, key Tab' "$build/run/derud.log" ||
    ! grep -q "^GUIPanel: key down, character 'x'" "$build/run/derud.log"; then
    echo "run: level0's GUI panel did not take the touch script's presses and typing" >&2
    exit 1
fi
# The same script works level0's canvas controls through the event system's standalone module:
# one click of the button, the toggle switched on, the slider set near three quarters, the scroll
# view's content moved up and "Hello" typed into the text field through the on-screen keyboard
# (the last frame shows the toggle, the scroll view and the field so).
if ! grep -q '^CanvasControlsLog: button clicked 1 time(s)' "$build/run/derud.log" ||
    grep -q '^CanvasControlsLog: button clicked 2 time(s)' "$build/run/derud.log" ||
    ! grep -q '^CanvasControlsLog: toggle switched on' "$build/run/derud.log" ||
    ! grep -qE '^CanvasControlsLog: slider at 0\.(7[0-9]|80)' "$build/run/derud.log" ||
    ! grep -qE '^CanvasControlsLog: scroll view at 0\.[0-9]+, content moved [1-9][0-9.]* units' "$build/run/derud.log" ||
    ! grep -q '^CanvasControlsLog: text field reads "Hello"' "$build/run/derud.log"; then
    echo "run: level0's canvas controls did not take the touch script's presses, drag and typing" >&2
    exit 1
fi
show_matching "^CanvasControlsLog:" "run: canvas controls: " < "$build/run/derud.log"
echo "run: the splash is $build/run/splash.png, the last presented frame $build/run/last-frame.png"
# level0's WWWProbe loads the data folder's raw PNG (on a screen quad in the last frame), its
# tone WAV and the materials bundle by file URL and saves what it found through JsonUtility.
probeSave="$persistent/zoriv3o/probe-save.json"
if ! python3 -m json.tool "$probeSave" > /dev/null; then
    echo "run: level0's WWW probe wrote no JSON save file $probeSave" >&2
    exit 1
fi
echo "run: level0's WWW probe saved $probeSave: $(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print("texture %dx%d, clip %d samples, %d bundle assets, %d errors" % (d["textureWidth"], d["textureHeight"], d["clipSamples"], len(d.get("bundleAssets") or []), len(d.get("errors") or [])))' "$probeSave")"
goldens="$(dirname "$0")/../Tools/ContentBuilder/Tests/Goldens"
python3 "$(dirname "$0")/compare-png.py" 2 "$lighting/frame-60.png" "$goldens/lighting_frame_60.png" | sed 's/^/run: lighting: /'
# The engine's demo on its own (build.json's scene 4 in level0's place, which the app's first
# scene keeps for itself): the shell plays the touch script into it and keeps its frames 60 and
# 120 under build/run/engine-demo/, each compared with its reference.
demo="$build/run/engine-demo"
rm -rf "$demo"
mkdir -p "$demo/persistent"
demoPersistent="$(cd "$demo/persistent" && pwd)"
XDG_DATA_HOME="$demoPersistent" XDG_CONFIG_HOME="$demoPersistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 4 -output-folder "$demo" -frames 120 \
    -touch-script "$(dirname "$0")/../Content/TouchScripts/demo.txt" -frame-png-at 60 "$demo/frame-60.png" > "$demo/derud.log" 2>&1 \
    || { cat "$demo/derud.log"; exit 1; }
show_matching "^(run|derud):" "run: engine demo: " < "$demo/derud.log"
# Its PlatformServicesProbe signs in and asks for a banner: with no game service and no ad
# network here, sign-in answers false and the banner fails to load exactly once.
for expected in "run: platform services: Social.localUser.Authenticate answered false" \
    "run: platform services: the banner failed to load 1 time(s), loaded false"; do
    if ! grep -qxF "$expected" "$demo/derud.log"; then
        echo "run: the engine demo's log lacks \"$expected\"" >&2
        exit 1
    fi
done
python3 "$(dirname "$0")/compare-png.py" 2 "$demo/frame-60.png" "$goldens/engine_demo_frame_60.png" \
    "$demo/last-frame.png" "$goldens/engine_demo_last_frame.png" | sed 's/^/run: engine demo: /'
# Its FrameCaptureProbe asks for frame 60 through Application.CaptureScreenshot, which writes
# into the persistent folder.
captured="$demoPersistent/zoriv3o/frame.png"
if [ ! -s "$captured" ]; then
    echo "run: Application.CaptureScreenshot wrote no $captured" >&2
    exit 1
fi
echo "run: frame 60 captured by Application.CaptureScreenshot is $captured"
# Its WebCamSnapshotProbe draws the file camera's tenth frame on a quad into a render texture,
# reads it back and saves it as a JPEG, with that JPEG decoded again as a PNG beside it: the PNG
# must match its reference.
snapshot="$demoPersistent/zoriv3o/webcam.jpg"
if [ ! -s "$snapshot" ]; then
    echo "run: the camera snapshot wrote no $snapshot" >&2
    exit 1
fi
if ! python3 "$(dirname "$0")/compare-png.py" 2 "$demoPersistent/zoriv3o/webcam-decoded.png" \
    "$goldens/webcam_snapshot.png" | sed 's/^/run: camera snapshot: /'; then
    exit 1
fi
echo "run: the file camera on a quad, read back, is $snapshot"
echo "run: the framework's log is $demoPersistent/zoriv3o/Logs/framework.log ($(wc -l < "$demoPersistent/zoriv3o/Logs/framework.log") lines)"
# The sound: the shell has no audio output yet, so the batch runner plays the engine demo once
# more, three seconds of it on its frame clock, with its mix written to a WAV file (headless there is no
# sound device) and a generated tone (1 s, 880 Hz, mono 16-bit) as its microphone: the scene's
# recorder records it, rebuilds it as a clip and plays it 0.5 s later beside the music.
python3 "$(dirname "$0")/audio-levels.py" tone "$build/run/microphone-input.wav" 880 1.0 44100
# Its own persistent folder, so the shell's log file above is left as that run wrote it.
rm -rf "$build/run/audio-persistent"
mkdir -p "$build/run/audio-persistent"
XDG_DATA_HOME="$(cd "$build/run/audio-persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$build/run/audio-persistent" && pwd)" "$build/Tools/Player/player" --data "$build/Data" --graphics headless --first-scene 4 --frames 180 \
    --audio-output "nrt:$build/run-audio.wav" --microphone-wav "$build/run/microphone-input.wav"
echo "run: the sound mix is in $build/run-audio.wav (the microphone input was $build/run/microphone-input.wav)"
python3 "$(dirname "$0")/audio-levels.py" levels "$build/run-audio.wav" 440 880 | sed 's/^/run: audio /'
if command -v sox > /dev/null; then
    sox "$build/run-audio.wav" -n stat 2>&1 | show_matching "Length|RMS +amplitude|Maximum amplitude" "run: audio "
fi
# The debug tools (build.json's scene 20): three errors logged through the framework show in the
# error banner (held, frame 30), then the on-screen console with its options window (60), the
# canvas cheat console (90) and the immediate-mode one (120), each under build/run/debug/ against
# its reference.
debug="$build/run/debug"
rm -rf "$debug"
mkdir -p "$debug/persistent"
XDG_DATA_HOME="$(cd "$debug/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$debug/persistent" && pwd)" "$build/Classes/derud" -headless -bundle "$build" -first-scene 20 \
    -output-folder "$debug" -frames 130 -frame-png-at 30 "$debug/alert.png" -frame-png-at 60 "$debug/console.png" \
    -frame-png-at 90 "$debug/canvas-cheats.png" -frame-png-at 120 "$debug/immediate-cheats.png" > "$debug/derud.log" 2>&1 || { cat "$debug/derud.log"; exit 1; }
show_matching "^DebugTools:" "run: debug tools: " < "$debug/derud.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$debug/alert.png" "$goldens/debug_alert.png" "$debug/console.png" "$goldens/debug_console.png" \
    "$debug/canvas-cheats.png" "$goldens/debug_canvas_cheats.png" "$debug/immediate-cheats.png" "$goldens/debug_immediate_cheats.png" \
    | sed 's/^/run: debug tools: /'
# The gesture kit on its own (build.json's scene 6): the shell plays the touch script into the
# gesture scene, whose picture a pinch scales and a twist turns; each recognised gesture is a
# "GesturePicture:" line, and each of the quick setup's a "QuickSetupLog:" line. The finger debug
# display marks the fingers and lists them top left. Frames 30 (after the pinch), 60 (after the
# twist), 110 (a finger drawing the circle) and the last go under build/run/gestures/, each
# compared with its reference.
gestures="$build/run/gestures"
rm -rf "$gestures"
mkdir -p "$gestures/persistent"
XDG_DATA_HOME="$(cd "$gestures/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$gestures/persistent" && pwd)" "$build/Classes/derud" -headless -bundle "$build" -first-scene 6 -output-folder "$gestures" \
    -frames 160 -touch-script "$(dirname "$0")/../Content/TouchScripts/gestures.txt" -frame-png-at 30 "$gestures/frame-30.png" \
    -frame-png-at 60 "$gestures/frame-60.png" -frame-png-at 110 "$gestures/frame-110.png" > "$gestures/derud.log" 2>&1 || { cat "$gestures/derud.log"; exit 1; }
show_matching "^GesturePicture: (pinch|twist) (Started|Ended)|^GesturePicture: (swipe|tap|drawn)|^QuickSetupLog:" "run: gestures: " < "$gestures/derud.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$gestures/frame-30.png" "$goldens/gestures_frame_30.png" \
    "$gestures/frame-60.png" "$goldens/gestures_frame_60.png" "$gestures/frame-110.png" "$goldens/gestures_frame_110.png" \
    "$gestures/last-frame.png" "$goldens/gestures_last_frame.png" \
    | sed 's/^/run: gestures: /'
# The widget toolkit's images (build.json's scene 7): the resolution-definition manager chooses
# the definition for the shell's 750-pixel screen ("SD"), and a sliced button, a radial fill
# stepping by eighths, a texture drawn in code in a soft-clipped panel and a walking figure
# animated from its atlas load that definition's atlases, and a bitmap label (outlined, coloured,
# bold, underlined, with a symbol) its font, beside a dynamic label with a gradient. The shell
# plays the touch script: a press tints the button and its release switches its label's language, a drag
# slides the clipped panel, the list is pulled past its top (it springs back) and flicked (it
# runs on), the slider is dragged, the toggle checked, an item dropped into the container and
# the text field typed into; each callback is a "WidgetsDemo:" line. Frames 30 (before the
# touches), 36 (the button pressed), 45 (after the tap), 120 (the list running on) and 215 (the end) go under
# build/run/widgets/, each compared with its reference.
widgets="$build/run/widgets"
rm -rf "$widgets"
mkdir -p "$widgets/persistent"
XDG_DATA_HOME="$(cd "$widgets/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$widgets/persistent" && pwd)" "$build/Classes/derud" -headless -bundle "$build" -first-scene 7 -output-folder "$widgets" \
    -frames 215 -touch-script "$(dirname "$0")/../Content/TouchScripts/widgets.txt" -frame-png-at 30 "$widgets/frame-30.png" \
    -frame-png-at 36 "$widgets/pressed.png" -frame-png-at 45 "$widgets/frame-45.png" -frame-png-at 120 "$widgets/frame-120.png" > "$widgets/derud.log" 2>&1 || { cat "$widgets/derud.log"; exit 1; }
show_matching "^WidgetsDemo:" "run: widgets: " < "$widgets/derud.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$widgets/frame-30.png" "$goldens/widgets_frame_30.png" \
    "$widgets/pressed.png" "$goldens/widgets_pressed.png" \
    "$widgets/frame-45.png" "$goldens/widgets_frame_45.png" "$widgets/frame-120.png" "$goldens/widgets_frame_120.png" \
    "$widgets/last-frame.png" "$goldens/widgets_last_frame.png" \
    | sed 's/^/run: widgets: /'
# The immediate-mode GUI's gallery (build.json's scene 8): every kind of control in the built-in
# skin (a label, a button's three looks, toggles, a text field with a selection and the cursor, a
# slider, a scroll view with both bars, a window between two behaviours, a rotated button), and
# level0's panel after the touch script pressed and typed (with its canvas controls worked), and
# level0's frame kept mid-press of its canvas button, each compared with its reference.
gallery="$build/run/gui-gallery"
rm -rf "$gallery"
mkdir -p "$gallery/persistent"
XDG_DATA_HOME="$(cd "$gallery/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$gallery/persistent" && pwd)" "$build/Classes/derud" -headless -bundle "$build" -first-scene 8 -output-folder "$gallery" \
    -frames 10 > "$gallery/derud.log" 2>&1 || { cat "$gallery/derud.log"; exit 1; }
python3 "$(dirname "$0")/compare-png.py" 2 "$gallery/last-frame.png" "$goldens/gui_gallery.png" \
    "$build/run/last-frame.png" "$goldens/level0_gui_panel.png" | sed 's/^/run: gui: /'
python3 "$(dirname "$0")/compare-png.py" 2 "$build/run/controls-pressed.png" "$goldens/level0_controls_pressed.png" | sed 's/^/run: canvas controls: /'
# The screen manager on its own: the player starts on the screens' scene (build.json's scene 1),
# whose demo shows the main screen, the popup over it (its camera one depth above), then closes
# the popup and changes to the second screen. The frame after each step goes under
# build/run/screens/ and is compared with its reference (the content builder tests' goldens),
# with frame 11, halfway through the main screen's intro, its animator sliding the badge in.
screens="$build/run/screens"
rm -rf "$screens"
mkdir -p "$screens/persistent"
XDG_DATA_HOME="$(cd "$screens/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$screens/persistent" && pwd)" "$build/Tools/Player/player" --data "$build/Data" --graphics headless \
    --first-scene 1 --frames 90 --frame-png-at 11 "$screens/main-intro.png" --frame-png-at 25 "$screens/main.png" --frame-png-at 50 "$screens/popup.png" \
    --frame-png-at 90 "$screens/second.png" > "$screens/player.log" 2>&1
show_matching "^(ScreensDemo|player: frame)" "run: screens: " < "$screens/player.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$screens/main-intro.png" "$goldens/screens_main_intro.png" \
    "$screens/main.png" "$goldens/screens_main.png" "$screens/popup.png" "$goldens/screens_popup.png" \
    "$screens/second.png" "$goldens/screens_second.png" | sed 's/^/run: screens: /'
# The engine's splash screen, off in the main data (the unpaced frames of these runs would all
# fall inside its 4.5 seconds): the content built once more with the player settings' splash on,
# and the player's first frame of it compared with its reference.
splash="$build/run/splash"
rm -rf "$splash"
mkdir -p "$splash/Data" "$splash/persistent"
cp -r "$build/Data/Managed" "$splash/Data/"
"$build/Tools/DataBuilder/data-builder" "$(dirname "$0")/../Content" "$splash/Data" --show-splash-screen > "$splash/data-builder.log" 2>&1 \
    || { cat "$splash/data-builder.log"; exit 1; }
XDG_DATA_HOME="$(cd "$splash/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$splash/persistent" && pwd)" "$build/Tools/Player/player" --data "$splash/Data" --graphics headless --frames 1 \
    --frame-png-at 1 "$splash/first-frame.png" > "$splash/player.log" 2>&1 || { cat "$splash/player.log"; exit 1; }
show_matching "^player: (frame|first frame)" "run: splash: " < "$splash/player.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$splash/first-frame.png" "$goldens/splash_first_frame.png" | sed 's/^/run: splash: /'
# The handheld demo (build.json's scene 5): the device generation the gesture kit reads, then a
# second's movie (the data folder's Raw/HandheldDemo.mov) played full screen through
# Handheld.PlayFullScreenMovie at frame 10; the shell pauses the engine while it plays and
# resumes it after (headless the movie's clock is the refresh count, so the run ends).
handheld="$build/run/handheld-demo"
rm -rf "$handheld"
mkdir -p "$handheld/persistent"
XDG_DATA_HOME="$(cd "$handheld/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$handheld/persistent" && pwd)" "$build/Classes/derud" -headless -bundle "$build" -first-scene 5 -output-folder "$handheld" \
    -frames 30 > "$handheld/derud.log" 2>&1 || { cat "$handheld/derud.log"; exit 1; }
show_matching "^HandheldDemo: Device.generation" "run: handheld demo: " < "$handheld/derud.log"
show_matching "^HandheldDemo: frame [0-9]+: (playing|PlayFullScreenMovie returned)" "run: handheld demo: " < "$handheld/derud.log"
show_matching "^run: [0-9]+ frames presented: the engine paused while a full-screen movie plays" "run: handheld demo: " < "$handheld/derud.log"
show_matching "^run: [0-9]+ frames presented: the engine resumed after the movie" "run: handheld demo: " < "$handheld/derud.log"
show_matching "^HandheldDemo: frame [0-9]+: running again" "run: handheld demo: " < "$handheld/derud.log"
show_matching "^run: [0-9]+ frames presented$" "run: handheld demo: " < "$handheld/derud.log"
# The movie demo (build.json's scene 9): the project's managers launch, a movie of two built-in
# frames and two drawn pictures is made and saved while the saving animation turns (frames 30
# and 45 against their references); a second run over the same folder reads the movie back and
# must leave every file of the project as it was.
movie="$build/run/movie"
rm -rf "$movie"
mkdir -p "$movie/persistent"
moviePersistent="$(cd "$movie/persistent" && pwd)"
run_movie_demo() {
    XDG_DATA_HOME="$moviePersistent" XDG_CONFIG_HOME="$moviePersistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 9 \
        -output-folder "$movie" -frames 100 "${@:2}" > "$movie/$1.log" 2>&1 || { cat "$movie/$1.log"; exit 1; }
    show_matching "^MovieDemo:" "run: movie demo ($1): " < "$movie/$1.log"
}
run_movie_demo first -frame-png-at 30 "$movie/saving-30.png" -frame-png-at 45 "$movie/saving-45.png"
python3 "$(dirname "$0")/compare-png.py" 2 "$movie/saving-30.png" "$goldens/movie_demo_saving_30.png" \
    "$movie/saving-45.png" "$goldens/movie_demo_saving_45.png" | sed 's/^/run: movie demo: /'
project="$moviePersistent/zoriv3o"
(cd "$project" && find Project.quick.sav Movie0 -type f | sort) | sed 's/^/run: movie demo: saved /'
for picture in "$project"/Movie0/Frame*/*.jpg; do
    echo "run: movie demo: $(file -b "$picture" | grep -oE '[0-9]+x[0-9]+, components 3$' | sed 's/, components 3//') ${picture#$project/}"
    file -b "$picture" | grep -qE '(1280x720|356x200), components 3$' || { echo "run: movie demo: $picture is not a 1280 x 720 or 356 x 200 JPEG"; exit 1; }
done
before=$(cd "$project" && find Project.quick.sav Movie0 -type f | sort | xargs sha256sum)
run_movie_demo second
grep -q '^MovieDemo: read back movie 0 "Garden Race" by Zoe' "$movie/second.log" || { echo "run: movie demo: the second run did not read the movie back"; exit 1; }
after=$(cd "$project" && find Project.quick.sav Movie0 -type f | sort | xargs sha256sum)
[ "$before" = "$after" ] || { echo "run: movie demo: reading the movie back changed its files"; diff <(echo "$before") <(echo "$after"); exit 1; }
echo "run: movie demo: the second run left the project's $(echo "$after" | wc -l) files as they were (sha256sum)"
# The UI kit demo (build.json's scene 10): the test menu with its pooled list; the demo raises the
# disk-full and save-failed popups, the touch script closes each with the back key and flings
# the list, and the back key cancels the swipe gate raised last. Frames under build/run/ui/:
# each popup and the gate over the menu, the menu before the fling and the list after it,
# against their references.
ui="$build/run/ui"
rm -rf "$ui"
mkdir -p "$ui/persistent"
XDG_DATA_HOME="$(cd "$ui/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$ui/persistent" && pwd)" "$build/Classes/derud" -headless -bundle "$build" -first-scene 10 \
    -output-folder "$ui" -frames 210 -touch-script "$(dirname "$0")/../Content/TouchScripts/uikit.txt" -frame-png-at 40 "$ui/disk-full.png" \
    -frame-png-at 80 "$ui/save-failed.png" -frame-png-at 98 "$ui/list.png" -frame-png-at 175 "$ui/list-flung.png" -frame-png-at 190 "$ui/gate.png" > "$ui/derud.log" 2>&1 \
    || { cat "$ui/derud.log"; exit 1; }
show_matching "^UiKitDemo:" "run: ui kit: " < "$ui/derud.log"
grep -q '^UiKitDemo: no popup shown (frame 4[6-9])' "$ui/derud.log" || { echo "run: ui kit: the back key did not close the disk-full popup"; exit 1; }
grep -q '^UiKitDemo: gate cancelled' "$ui/derud.log" || { echo "run: ui kit: the back key did not cancel the gate"; exit 1; }
python3 "$(dirname "$0")/compare-png.py" 2 "$ui/disk-full.png" "$goldens/ui_disk_full.png" "$ui/save-failed.png" "$goldens/ui_save_failed.png" \
    "$ui/list.png" "$goldens/ui_list.png" "$ui/list-flung.png" "$goldens/ui_list_flung.png" "$ui/gate.png" "$goldens/ui_gate.png" | sed 's/^/run: ui kit: /'
# The PDF export (build.json's scene 11): a movie of five flat-colour frames laid out TWO_BY_TWO by
# the PDF creator, copied by the native interaction library into the documents folder as
# MovieExport.pdf, which qpdf checks, pdfinfo reads and whose first page (pdftoppm, 36 dpi) is
# compared with its reference; then an H.264 movie made here stands for the movie's export and is
# saved to the album, the Videos folder of this run's user-dirs.dirs (build/run/album/), where
# ffprobe reads it.
pdf="$build/run/pdf-export"
album="$(cd "$build/run" && pwd)/album"
rm -rf "$pdf" "$album"
mkdir -p "$pdf/persistent/zoriv3o" "$pdf/config" "$album"
printf 'XDG_VIDEOS_DIR="%s"\n' "$album" > "$pdf/config/user-dirs.dirs"
ffmpeg -v error -f lavfi -i testsrc=size=320x180:rate=12 -t 1 -c:v libx264 -pix_fmt yuv420p "$pdf/persistent/zoriv3o/AlbumInput.mov"
XDG_DATA_HOME="$(cd "$pdf/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$pdf/config" && pwd)" "$build/Classes/derud" -headless -bundle "$build" \
    -first-scene 11 -output-folder "$pdf" -frames 150 > "$pdf/derud.log" 2>&1 || { cat "$pdf/derud.log"; exit 1; }
show_matching "^PdfExportDemo:" "run: pdf: " < "$pdf/derud.log"
exported="$pdf/persistent/zoriv3o/MovieExport.pdf"
qpdf --check "$exported" | sed 's/^/run: pdf: qpdf: /'
pdfinfo "$exported" | grep -E "^(Title|Author|Pages|Page size):" | sed 's/^/run: pdf: /'
pdftoppm -r 36 -f 1 -l 1 -png "$exported" "$pdf/page"
python3 "$(dirname "$0")/compare-png.py" 12 "$pdf/page-1.png" "$goldens/pdf_export_page_1.png" | sed 's/^/run: pdf: /'
saved=$(find "$album" -type f | head -1)
[ -n "$saved" ] || { echo "run: pdf: no movie in the album"; exit 1; }
echo "run: pdf: album: ${saved#$album/}: $(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$saved")"
# Animation (build.json's scene 12): a puppet whose body bobs and whose head turns, each on a
# legacy Animation of its own, and a button whose Animator cross-fades from Normal into Pressed
# when a content script sets the trigger at frame 30 and back at the Pressed clip's end. Frames
# 1, 30, 40 (the cross-fade) and 60 go under build/run/animation/, each compared with its reference.
animation="$build/run/animation"
rm -rf "$animation"
mkdir -p "$animation/persistent"
XDG_DATA_HOME="$(cd "$animation/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$animation/persistent" && pwd)" "$build/Classes/derud" -headless \
    -bundle "$build" -first-scene 12 -output-folder "$animation" -frames 60 -frame-png-at 1 "$animation/frame-1.png" \
    -frame-png-at 30 "$animation/frame-30.png" -frame-png-at 40 "$animation/frame-40.png" \
    > "$animation/derud.log" 2>&1 || { cat "$animation/derud.log"; exit 1; }
show_matching "^AnimatorButtonPress:" "run: animation: " < "$animation/derud.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$animation/frame-1.png" "$goldens/animation_frame_1.png" \
    "$animation/frame-30.png" "$goldens/animation_frame_30.png" "$animation/frame-40.png" "$goldens/animation_frame_40.png" \
    "$animation/last-frame.png" "$goldens/animation_frame_60.png" | sed 's/^/run: animation: /'
# The movie export (build.json's scene 13): the probe makes the fixture project (17 frames of the
# built-in pictures, a credits frame, a text field, a filter, a frame sound and looping music)
# in the run's persistent folder and exports it through the video encoding plug-in; the movie
# is copied to build/run/export/movie.mov and ffprobe's summary printed. A container other than
# QuickTime, a video codec other than h264, another number of video frames than the probe's
# movie lasts or a missing sound track fails the run.
movie_run="$build/run/export"
rm -rf "$movie_run"
mkdir -p "$movie_run/persistent" "$movie_run/config"
XDG_DATA_HOME="$(cd "$movie_run/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$movie_run/config" && pwd)" "$build/Classes/derud" -headless \
    -bundle "$build" -first-scene 13 -output-folder "$movie_run" -frames 20000 > "$movie_run/derud.log" 2>&1 \
    || { cat "$movie_run/derud.log"; exit 1; }
show_matching "^ExportProbe: [a-z]" "run: export: " < "$movie_run/derud.log"
exported=$(sed -n 's/^ExportProbe: the movie file is //p' "$movie_run/derud.log")
expected=$(sed -n 's/^ExportProbe: the fixture movie has [0-9]* frames, \([0-9]*\) video frames.*/\1/p' "$movie_run/derud.log")
[ -n "$exported" ] && [ -f "$exported" ] && [ -n "$expected" ] || { echo "run: export: no movie file"; exit 1; }
cp "$exported" "$movie_run/movie.mov"
summary=$(ffprobe -v error -count_frames -show_entries format=format_name,duration:format_tags=major_brand \
    -show_entries stream=codec_type,codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames,sample_rate,channels \
    -of default=noprint_wrappers=1 "$movie_run/movie.mov")
printf '%s\n' "$summary" | sed 's/^/run: export: /'
video_streams=$(ffprobe -v error -select_streams v -show_entries stream=codec_name,nb_read_frames -count_frames -of csv=p=0 "$movie_run/movie.mov")
audio_streams=$(ffprobe -v error -select_streams a -show_entries stream=codec_name -of csv=p=0 "$movie_run/movie.mov")
printf '%s\n' "$summary" | grep -q '^format_name=.*mov' || { echo "run: export: not a QuickTime movie"; exit 1; }
[ "$video_streams" = "h264,$expected" ] || { echo "run: export: expected one h264 track of $expected frames, found '$video_streams'"; exit 1; }
[ -n "$audio_streams" ] || { echo "run: export: the movie has no sound track"; exit 1; }
echo "run: export: $movie_run/movie.mov: mov, h264, $expected frames, sound $audio_streams"
# The capture scene (build.json's scene 14): over a new movie, with the interface sounds loaded,
# the capture screen shoots a frame, one on the three-second timer and a third, shows the onion
# skin at one half, draws a guide line and focuses at a tapped point, all on the file camera
# (Content/TouchScripts/capture.txt). Its frames (the live view, the shutter's blades closing over
# it and its flash after the first shot, the countdown at 2, the onion skin, the dashes) against
# their references; each frame folder's picture and thumbnail must be JPEGs of 1280 x 720 and
# 356 x 200 that djpeg decodes without a warning.
capture="$build/run/capture"
rm -rf "$capture"
mkdir -p "$capture/persistent"
capturePersistent="$(cd "$capture/persistent" && pwd)"
XDG_DATA_HOME="$capturePersistent" XDG_CONFIG_HOME="$capturePersistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 14 \
    -output-folder "$capture" -frames 335 -touch-script "$(dirname "$0")/../Content/TouchScripts/capture.txt" \
    -frame-png-at 30 "$capture/live.png" -frame-png-at 43 "$capture/shutter-closing.png" -frame-png-at 47 "$capture/shutter-flash.png" \
    -frame-png-at 120 "$capture/countdown.png" -frame-png-at 235 "$capture/onion.png" \
    -frame-png-at 305 "$capture/dashes.png" > "$capture/derud.log" 2>&1 || { cat "$capture/derud.log"; exit 1; }
show_matching "^CaptureDemo:" "run: capture: " < "$capture/derud.log"
# The screen's sounds play through the interface bank the demo loaded, at the scene's listener:
# the kit names any sound it lacks, and warns when it has no listener to play at.
if ! grep -q "^CaptureDemo: interface sounds loaded, none of the screen's missing" "$capture/derud.log" ||
    grep -qE "AudioKit: (no item has the audio ID|no AudioListener)" "$capture/derud.log"; then
    echo "run: capture: a sound the screen plays is missing from the interface bank or has no listener" >&2
    exit 1
fi
python3 "$(dirname "$0")/compare-png.py" 2 "$capture/live.png" "$goldens/capture_live.png" "$capture/shutter-closing.png" "$goldens/capture_shutter_closing.png" \
    "$capture/shutter-flash.png" "$goldens/capture_shutter_flash.png" "$capture/countdown.png" "$goldens/capture_countdown.png" \
    "$capture/onion.png" "$goldens/capture_onion_skin.png" "$capture/dashes.png" "$goldens/capture_dashes.png" | sed 's/^/run: capture: /'
# The live view with the device held in the other landscape (the engine's LandscapeRight): the
# camera reports its picture turned 180 degrees and the view turns with it, over the file
# camera's scene that does not turn.
otherLandscape="$build/run/capture-other-landscape"
rm -rf "$otherLandscape"
mkdir -p "$otherLandscape/persistent"
otherPersistent="$(cd "$otherLandscape/persistent" && pwd)"
XDG_DATA_HOME="$otherPersistent" XDG_CONFIG_HOME="$otherPersistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 14 \
    -orientation LandscapeRight -frames 30 -frame-png-at 30 "$otherLandscape/live.png" > "$otherLandscape/derud.log" 2>&1 ||
    { cat "$otherLandscape/derud.log"; exit 1; }
python3 "$(dirname "$0")/compare-png.py" 2 "$otherLandscape/live.png" "$goldens/capture_other_landscape.png" | sed 's/^/run: capture: other landscape: /'
captureMovie="$capturePersistent/zoriv3o/Movie0"
folders=$(find "$captureMovie" -mindepth 1 -maxdepth 1 -type d -name 'Frame*' | sort)
[ "$(echo "$folders" | grep -c .)" -eq 3 ] || { echo "run: capture: expected three frame folders in $captureMovie, found: $folders"; exit 1; }
for folder in $folders; do
    for picture in "$folder/Frame.jpg" "$folder/Thumbnail.jpg"; do
        size=$(file -b "$picture" | grep -oE '[0-9]+x[0-9]+, components 3$' | sed 's/, components 3//')
        case "$picture" in *Thumbnail.jpg) expected=356x200 ;; *) expected=1280x720 ;; esac
        [ "$size" = "$expected" ] || { echo "run: capture: $picture is not a $expected JPEG ($(file -b "$picture"))"; exit 1; }
        warnings=$(djpeg -outfile /dev/null "$picture" 2>&1) || { echo "run: capture: djpeg refused $picture: $warnings"; exit 1; }
        [ -z "$warnings" ] || { echo "run: capture: djpeg warned on $picture: $warnings"; exit 1; }
        echo "run: capture: $size ${picture#$capturePersistent/zoriv3o/}, decoded by djpeg without warnings"
    done
done
# The editors' demo (build.json's scene 19) over a copy of the documents folder the capture run
# left: the demo gives the movie's last frame a recorded 1200 Hz tone and every frame a second,
# then Content/TouchScripts/edit.txt sets the sepia filter, types a text card on the first frame
# and raises its brightness, drags the third frame ahead of the second, adds a frame from the photo library (the -pick-image answer, a test
# picture stored turned with EXIF orientation 6 in this run's Pictures folder) and previews the
# movie with its mix written to a WAV file. Its frames (the editor, the filter panel, the frame
# editor with the card, the upright photo, the preview) against their references; a second run
# over the same folder reads the movie back with the new frame, the filter and the card; the mix
# is not silent and holds the tone in the half second where the preview shows its frame.
edit="$build/run/edit"
rm -rf "$edit"
mkdir -p "$edit/pictures"
cp -r "$capturePersistent" "$edit/persistent"
editPersistent="$(cd "$edit/persistent" && pwd)"
editPictures="$(cd "$edit/pictures" && pwd)"
printf 'XDG_PICTURES_DIR="%s"\n' "$editPictures" > "$editPersistent/user-dirs.dirs"
ffmpeg -v error -f lavfi -i testsrc=size=1280x720:rate=1 -frames:v 1 -vf transpose=2 -q:v 3 "$editPictures/turned.jpg"
exiftool -q -overwrite_original -Orientation#=6 "$editPictures/turned.jpg"
echo "run: edit: the photo to import is $(exiftool -s3 -ImageSize "$editPictures/turned.jpg"), orientation $(exiftool -s3 -n -Orientation "$editPictures/turned.jpg")"
run_edit_demo() {
    XDG_DATA_HOME="$editPersistent" XDG_CONFIG_HOME="$editPersistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 19 \
        -output-folder "$edit" "${@:2}" > "$edit/$1.log" 2>&1 || { cat "$edit/$1.log"; exit 1; }
    show_matching "^EditDemo:" "run: edit ($1): " < "$edit/$1.log"
}
run_edit_demo first -frames 1600 -touch-script "$(dirname "$0")/../Content/TouchScripts/edit.txt" -pick-image "$editPictures/turned.jpg" \
    -audio-output "nrt:$edit/mix.wav" -frame-png-at 200 "$edit/editor.png" -frame-png-at 290 "$edit/filter.png" -frame-png-at 750 "$edit/card.png" \
    -frame-png-at 1090 "$edit/photo.png" -frame-png-at 1250 "$edit/preview.png"
for screen in EditMovieMenu EditFrameMenu EditTextMenu NewFrameMenu SelectImageMenu QuickPreviewMenu CreditsMenu; do
    grep -q "ScreenManager: instantiated $screen\$" "$edit/first.log" || { echo "run: edit: $screen was not shown"; exit 1; }
done
python3 "$(dirname "$0")/compare-png.py" 2 "$edit/editor.png" "$goldens/edit_editor.png" "$edit/filter.png" "$goldens/edit_filter.png" \
    "$edit/card.png" "$goldens/edit_card.png" "$edit/photo.png" "$goldens/edit_photo.png" "$edit/preview.png" "$goldens/edit_preview.png" | sed 's/^/run: edit: /'
run_edit_demo second -frames 40
grep -qE '^EditDemo: read back movie 0 "Capture" at 15 fps, filter 1, frames 0 \(.*cards "Go!".*\); 2 \([^;]*sound [0-9]+\); [0-9]+ \([^;]*imported\); 1 \([^;]*\)$' "$edit/second.log" \
    || { echo "run: edit: the second run did not read the movie back with frame 3 dragged ahead of frame 2, the filter, the card, the imported frame and the frame sound"; exit 1; }
sox "$edit/mix.wav" -n stat 2>&1 | show_matching "Length|RMS +amplitude|Maximum amplitude" "run: edit: mix "
python3 "$(dirname "$0")/audio-levels.py" levels "$edit/mix.wav" 1200 > "$edit/levels.txt"
soundStart=$(sed -n 's/^EditDemo: the preview shows frame [0-9]* (id [0-9]*, sound [0-9]*) from \([0-9.]*\) s into the mix$/\1/p' "$edit/first.log" | head -1)
[ -n "$soundStart" ] || { echo "run: edit: the preview never showed the frame with the sound"; exit 1; }
python3 - "$edit/levels.txt" "$soundStart" <<'PY' | sed 's/^/run: edit: /'
import sys
start = float(sys.argv[2])
for line in open(sys.argv[1]):
    if " s: " not in line:
        continue
    span, level = line.split(" s: ")
    low, high = (float(v) for v in span.split("-"))
    if low <= start < high:
        amplitude = float(level.split()[-1])
        print("the tone's level in %s s, where the frame with the sound begins (%.3f s): %.3f" % (span, start, amplitude))
        sys.exit(0 if amplitude > 0.05 else "the frame's tone is not in the mix where its frame begins")
sys.exit("no half second of the mix holds %.3f s" % start)
PY
# The collection demo (build.json's scene 15): the catalogue starts offline from the override
# file, the collection screen opens, and the touch script raises the first figure's count to 2
# and back to 1, wishes for it and selects the owned filter, which leaves that figure alone
# behind the promotional row. Frames under build/run/collection/ against their references.
collection="$build/run/collection"
rm -rf "$collection"
mkdir -p "$collection/persistent"
place_catalog_override "$collection/persistent"
XDG_DATA_HOME="$(cd "$collection/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$collection/persistent" && pwd)" "$build/Classes/derud" -headless \
    -bundle "$build" -first-scene 15 -output-folder "$collection" -frames 160 -touch-script "$(dirname "$0")/../Content/TouchScripts/collection.txt" \
    -frame-png-at 80 "$collection/figures.png" -frame-png-at 120 "$collection/owned.png" > "$collection/derud.log" 2>&1 \
    || { cat "$collection/derud.log"; exit 1; }
show_matching "^CollectionDemo:" "run: collection: " < "$collection/derud.log"
grep -q '^CollectionDemo: at frame 150: Knight 1 wished, Archer 0, Wizard 0, Astronaut 0, Robot 0; filters 1$' "$collection/derud.log" \
    || { echo "run: collection: the taps did not reach the first figure and the owned filter"; exit 1; }
python3 "$(dirname "$0")/compare-png.py" 2 "$collection/figures.png" "$goldens/collection_figures.png" \
    "$collection/owned.png" "$goldens/collection_owned.png" | sed 's/^/run: collection: /'
# The app's first scene (build.json's scene 16): the launcher creates the managers, the starter
# loads the music and the interface banks one after the other and opens the main menu, which
# offers the demo project on a fresh install; its popup unpacks the demo movie and sounds into the
# persistent folder and registers them. A second run finds the demo extracted and offers nothing.
# The menu's frame under build/run/app/.
app="$build/run/app"
rm -rf "$app"
mkdir -p "$app/persistent"
# The interface sounds need the scene's listener: the kit says so, and plays nothing, without one.
no_silent_sounds() {
    ! grep -q "AudioKit: no AudioListener" "$1" || { echo "run: $2: a sound found no AudioListener and stayed silent"; exit 1; }
}
run_app() {
    XDG_DATA_HOME="$(cd "$app/persistent" && pwd)" XDG_CONFIG_HOME="$(cd "$app/persistent" && pwd)" "$build/Classes/derud" -headless -bundle "$build" -first-scene 16 \
        -output-folder "$app" -frames 80 "${@:2}" > "$app/$1.log" 2>&1 || { cat "$app/$1.log"; exit 1; }
    show_matching "ScreenManager: instantiated (MainMenu|DemoExtractionScreen)|Demo: " "run: app ($1): " < "$app/$1.log"
    grep -q 'ScreenManager: instantiated MainMenu' "$app/$1.log" || { echo "run: app: the main menu was not shown"; exit 1; }
    ! grep -q 'cannot take banks' "$app/$1.log" || { echo "run: app: a sound bank was refused"; exit 1; }
    no_silent_sounds "$app/$1.log" "app ($1)"
}
run_app first -frame-png-at 70 "$app/main-menu.png"
grep -q 'ScreenManager: instantiated DemoExtractionScreen' "$app/first.log" || { echo "run: app: the demo was not offered"; exit 1; }
! grep -q 'Demo: the demo project was not extracted' "$app/first.log" || { echo "run: app: the demo was not extracted"; exit 1; }
(cd "$app/persistent/zoriv3o" && find Movie0 CustomSounds -type f | sort) | sed 's/^/run: app: demo file /'
run_app second
! grep -q 'ScreenManager: instantiated DemoExtractionScreen' "$app/second.log" || { echo "run: app: the demo was offered again after its extraction"; exit 1; }
echo "run: app: the second run found the demo extracted"
# The whole road (Content/TouchScripts/app.txt) on the File Camera over a documents folder of its
# own, the catalogue offline from its override and the album the Videos folder of its own
# user-dirs.dirs: a new movie from the main menu (its poster, its title and author typed), twelve frames shot
# on the capture screen (one on the self-timer, the onion skin raised, a guide line drawn), the edit
# movie screen: a photo imported through the picker (-pick-image: a test picture stored turned a
# quarter, with EXIF orientation 6, which the frame must show upright), the first shot frame
# dragged ahead of it, the frame editor on that frame (its duration set to five video frames, a
# text card "Hi!" typed, three seconds recorded from the microphone (-microphone-wav: a 660 Hz
# tone), kept as "Roar" and given to the frame), the movie's music "Sunny Parade" (its 330 Hz drone)
# and the "Sepia" filter, the preview; then the credits and the render of that movie with its
# completion screen; the gallery, its batch render of both movies and the completion screen, the
# save to the album, the new movie's PDF in the 2 x 2 layout, the options with the volume and the
# about screen, the collection (plus twice, minus, wish) and the tutorial paged by its arrow and by
# two swipes. Every screen of the road must have been shown; its frames against their references;
# each rendered movie through ffprobe (QuickTime, h264 of as many frames as its frames' durations
# add up to, a sound track), the new movie's frames as the export logged them (order, duration,
# filter, text, sound) and its sound track (not silent where the recording starts), the album's
# copy, the PDF through qpdf --check and pdfinfo; at the end, a summary of what the road made.
road="$app/road"
fixtures="$app/fixtures"
mkdir -p "$road/zoriv3o" "$app/album" "$fixtures"
place_catalog_override "$road"
printf 'XDG_VIDEOS_DIR="%s"\n' "$(cd "$app/album" && pwd)" > "$road/user-dirs.dirs"
bash "$(dirname "$0")/road-fixtures.sh" "$fixtures"
roadFrames=(100 main-menu 290 poster-titled 440 new-frame 820 capture-guide-line 1135 edit-movie
            1340 photo-imported 1530 frame-moved 1605 duration 1790 text-card 2100 recording 2239 my-sounds
            2455 music 2605 filters 2700 preview
            3020 credits 3570 new-movie-complete 3740 gallery 4900 complete 5030 save-question 5500 pdf-layouts 6120 options 6180 about
            6470 collection 6640 tutorial-first 6690 tutorial-next 6740 tutorial-swiped)
roadPngs=()
roadCompare=()
for ((i = 0; i < ${#roadFrames[@]}; i += 2)); do
    roadPngs+=(-frame-png-at "${roadFrames[i]}" "$app/road-${roadFrames[i + 1]}.png")
    roadCompare+=("$app/road-${roadFrames[i + 1]}.png" "$goldens/app_road_${roadFrames[i + 1]//-/_}.png")
done
XDG_DATA_HOME="$(cd "$road" && pwd)" XDG_CONFIG_HOME="$(cd "$road" && pwd)" "$build/Classes/derud" -headless -bundle "$build" -first-scene 16 \
    -output-folder "$app" -frames 6900 -touch-script "$(dirname "$0")/../Content/TouchScripts/app.txt" -pick-image "$fixtures/photo.jpg" \
    -microphone-wav "$fixtures/microphone.wav" "${roadPngs[@]}" > "$app/road.log" 2>&1 \
    || { cat "$app/road.log"; exit 1; }
no_silent_sounds "$app/road.log" "app road"
# The demo's frames show the built-in pictures their records name (the gallery cell, its render).
! grep -q "The picture .*/Movie0/.* could not be read" "$app/road.log" || { echo "run: app road: the demo movie's pictures did not load"; exit 1; }
for screen in MoviePosterMenu NewFrameMenu TakePictureMenu EditMovieMenu SelectImageMenu EditFrameMenu EditTextMenu AddSoundMenu RecordSoundMenu \
    MySoundsMenu SelectMusicMenu QuickPreviewMenu CreditsMenu MovieGalleryMenu RenderMovieMenu CompleteRenderMenu RenderPDFMenu OptionsMenu AboutMenu \
    CollectionMenu TutorialMenu; do
    grep -q "ScreenManager: instantiated $screen\$" "$app/road.log" || { echo "run: app road: $screen was not shown"; exit 1; }
done
show_matching "RenderMovieMenu: rendered|RenderPDFMenu: rendered|Export: (the video pass|movie [0-9]+:)|Metrics: (movie|collection)" "run: app road: " < "$app/road.log"
# The new movie holds the poster, the twelve frames shot and the photo, each a picture of its own.
newMovie="$road/zoriv3o/Movie1"
newShots=$(find "$newMovie" -path "$newMovie/Frame*/Frame.jpg" | wc -l)
[ "$newShots" -eq 13 ] || { echo "run: app road: the new movie holds $newShots frame pictures, not 13 (twelve shot, one imported)"; exit 1; }
# The new movie's last render, frame by frame as the export logged it: the poster, the moved shot
# frame (five video frames, "Sepia", one text, the recorded sound, which is custom sound 2 after the
# demo's two), the photo (shown without the filter), the eleven other shot frames.
roadFramesLog=$(grep -o 'Export: movie 1 frame .*' "$app/road.log" | awk '/ frame 0 /{n=0} {line[n++]=$0} END{for(i=0;i<n;i++) print line[i]}')
printf '%s\n' "$roadFramesLog" | sed 's/^/run: app road: /'
expect_frame() {
    printf '%s\n' "$roadFramesLog" | grep -qE "^Export: movie 1 frame $1 \(id [0-9]+\) at video frame [0-9]+: $2\.$" \
        || { echo "run: app road: the new movie's frame $1 was not exported as '$2'"; exit 1; }
}
expect_frame 1 '5 video frames, filter 1, 1 texts, sound 0 "2"'
expect_frame 2 '[0-9]+ video frames, filter 0, 0 texts, sound -1 ""'
expect_frame 3 '[0-9]+ video frames, filter 1, 0 texts, sound -1 ""'
# A rendered movie: QuickTime, one h264 track of as many frames as the last render of that movie
# said its frames last, and a sound track.
check_road_movie() {
    local id=$1 movie="$road/zoriv3o/Movie$1/Output/Movie_$1.mp4" expected format video audio
    [ -f "$movie" ] || { echo "run: app road: no rendered movie $movie"; exit 1; }
    expected=$(sed -n "s/.*Export: movie $id: [0-9]* frames lasting \([0-9]*\) video frames\..*/\1/p" "$app/road.log" | tail -1)
    # The credits screen's render and the gallery's batch render the same frames, credits included.
    [ "$(sed -n "s/.*Export: movie $id: \([0-9]* frames lasting [0-9]* video frames\)\..*/\1/p" "$app/road.log" | sort -u | wc -l)" -eq 1 ] \
        || { echo "run: app road: the renders of movie $id differ: $(grep "Export: movie $id:" "$app/road.log" | sed 's/.*Export: //')"; exit 1; }
    format=$(ffprobe -v error -show_entries format=format_name -of csv=p=0 "$movie")
    video=$(ffprobe -v error -select_streams v -show_entries stream=codec_name,nb_read_frames -count_frames -of csv=p=0 "$movie")
    audio=$(ffprobe -v error -select_streams a -show_entries stream=codec_name -of csv=p=0 "$movie")
    case "$format" in *mov*) ;; *) echo "run: app road: $movie is not a QuickTime movie ($format)"; exit 1 ;; esac
    [ -n "$expected" ] && [ "$video" = "h264,$expected" ] || { echo "run: app road: expected one h264 track of $expected frames in $movie, found '$video'"; exit 1; }
    [ -n "$audio" ] || { echo "run: app road: $movie has no sound track"; exit 1; }
    echo "run: app road: ${movie#$road/}: mov, h264, $expected frames, sound $audio"
}
check_road_movie 1
check_road_movie 0
# The new movie's sound track must not be silent where the moved frame and its recording start;
# its levels per half second at the recording's 660 Hz and the music's 330 Hz are shown.
roadMovie="$newMovie/Output/Movie_1.mp4"
ffmpeg -v error -y -i "$roadMovie" -vn -ac 1 -ar 44100 -c:a pcm_s16le "$app/road-movie-sound.wav"
rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$roadMovie")
recordingStart=$(printf '%s\n' "$roadFramesLog" | sed -n 's/^Export: movie 1 frame 1 (id [0-9]*) at video frame \([0-9]*\):.*/\1/p')
recordingAt=$(python3 -c "import sys; n, d = sys.argv[2].split('/'); print('%.3f' % (int(sys.argv[1]) * int(d) / int(n)))" "$recordingStart" "$rate")
recordingRms=$(sox "$app/road-movie-sound.wav" -n trim "$recordingAt" 0.5 stat 2>&1 | sed -n 's/^RMS *amplitude: *//p')
echo "run: app road: sound: RMS $recordingRms over the half second from $recordingAt s, where the recording starts"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.01 else 1)" "$recordingRms" \
    || { echo "run: app road: the new movie is silent where its recording starts"; exit 1; }
python3 "$(dirname "$0")/audio-levels.py" levels "$app/road-movie-sound.wav" 660 330 | sed 's/^/run: app road: sound: /'
# The recording, the microphone's 660 Hz tone at half of full scale, plays from its frame's start
# (the movie fades out only from its second-to-last frame on, after this half second).
recordingLevel=$(python3 "$(dirname "$0")/audio-levels.py" check "$app/road-movie-sound.wav" 660 0.25 "$recordingAt" 0.5) \
    || { echo "run: app road: the recording's 660 Hz tone is missing where its frame plays"; grep "^player: the microphone file" "$app/road.log" || true; exit 1; }
echo "run: app road: sound: recording: $recordingLevel"
# The music, a 330 Hz drone, plays at its own pitch under the frame that has the recording.
musicLevel=$(python3 "$(dirname "$0")/audio-levels.py" check "$app/road-movie-sound.wav" 330 0.1 "$recordingAt" 0.5) \
    || { echo "run: app road: the music is not at 330 Hz where the recording's frame plays"; exit 1; }
echo "run: app road: sound: music: $musicLevel"
roadPdf="$newMovie/Output/Movie_1.pdf"
[ -f "$roadPdf" ] || { echo "run: app road: no PDF $roadPdf"; exit 1; }
roadSaved=$(find "$app/album" -type f)
[ "$(printf '%s\n' "$roadSaved" | grep -c .)" -eq 1 ] || { echo "run: app road: expected one movie in the album, found: $roadSaved"; exit 1; }
echo "run: app road: album: ${roadSaved#$app/album/}: $(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$roadSaved")"
qpdf --check "$roadPdf" | sed 's/^/run: app road: qpdf: /'
pdfinfo "$roadPdf" | grep -E "^(Title|Author|Pages|Page size):" | sed 's/^/run: app road: /'
# The title typed on the poster is the movie's.
pdfinfo "$roadPdf" | grep -q '^Title: *Zoo$' || { echo "run: app road: the PDF's title is not the one typed on the poster, Zoo"; exit 1; }
pdfinfo "$roadPdf" | grep -q '^Author: *Ada$' || { echo "run: app road: the PDF's author is not the one typed on the poster, Ada"; exit 1; }
# The 2 x 2 layout puts four of the movie's frames (credits included) on a page.
roadPdfFrames=$(sed -n 's/.*Export: movie 1: \([0-9]*\) frames lasting.*/\1/p' "$app/road.log" | tail -1)
roadPdfPages=$(pdfinfo "$roadPdf" | sed -n 's/^Pages: *//p')
[ -n "$roadPdfFrames" ] && [ "$roadPdfPages" -eq $(((roadPdfFrames + 3) / 4)) ] \
    || { echo "run: app road: the PDF has $roadPdfPages pages, not the $(((roadPdfFrames + 3) / 4)) the 2 x 2 layout gives $roadPdfFrames frames"; exit 1; }
python3 "$(dirname "$0")/compare-png.py" 2 "${roadCompare[@]}" | sed 's/^/run: app road: /'
# The sounds demo (build.json's scene 17): an 880 Hz tone as the shell's microphone and the mix
# written to a WAV file. The touch script records three seconds on the recording screen, listens
# to them, types the title "Tweet" and keeps the sound; then, through the selection screens, the
# recording is previewed and becomes frame 2's, a franchise sound is previewed and a franchise
# loop picked as the movie's music (its 330 Hz drone shows it in the mix). Frames of the screens
# against their references; a second run over the same folder reads the kept 3 s back.
sounds="$build/run/sounds"
rm -rf "$sounds"
mkdir -p "$sounds/persistent"
soundsPersistent="$(cd "$sounds/persistent" && pwd)"
python3 "$(dirname "$0")/audio-levels.py" tone "$sounds/microphone-input.wav" 880 10.0 44100
run_sounds_demo() {
    XDG_DATA_HOME="$soundsPersistent" XDG_CONFIG_HOME="$soundsPersistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 17 \
        -output-folder "$sounds" -microphone-wav "$sounds/microphone-input.wav" -audio-output "nrt:$sounds/$1.wav" "${@:2}" > "$sounds/$1.log" 2>&1 \
        || { cat "$sounds/$1.log"; exit 1; }
    show_matching "^SoundsDemo:" "run: sounds ($1): " < "$sounds/$1.log"
}
run_sounds_demo first -frames 560 -touch-script "$(dirname "$0")/../Content/TouchScripts/sounds.txt" \
    -frame-png-at 100 "$sounds/recording.png" -frame-png-at 185 "$sounds/listening.png" -frame-png-at 262 "$sounds/titled.png" \
    -frame-png-at 345 "$sounds/mysounds.png" -frame-png-at 430 "$sounds/franchise.png" -frame-png-at 510 "$sounds/music.png"
grep -q '^SoundsDemo: kept sound 0 "Tweet".*: 3.0[0-3] s$' "$sounds/first.log" || { echo "run: sounds: the 3 s recording was not kept whole under its title"; exit 1; }
grep -q '^SoundsDemo: my sounds list "Tweet"' "$sounds/first.log" || { echo "run: sounds: the recordings screen did not list the kept sound"; exit 1; }
grep -q '^SoundsDemo: frame 2 (id 1) plays custom sound 0 (type 0)' "$sounds/first.log" || { echo "run: sounds: the recordings screen did not give the sound to frame 2"; exit 1; }
grep -q '^SoundsDemo: previewing "Car Horn": playing' "$sounds/first.log" || { echo "run: sounds: the franchise sound was not previewed"; exit 1; }
grep -q '^SoundsDemo: music "Sunny Parade" (type 2) picked, playing' "$sounds/first.log" || { echo "run: sounds: the music was not picked and played"; exit 1; }
python3 "$(dirname "$0")/compare-png.py" 2 "$sounds/recording.png" "$goldens/sounds_recording.png" "$sounds/listening.png" "$goldens/sounds_listening.png" \
    "$sounds/titled.png" "$goldens/sounds_titled.png" "$sounds/mysounds.png" "$goldens/sounds_mysounds.png" \
    "$sounds/franchise.png" "$goldens/sounds_franchise.png" "$sounds/music.png" "$goldens/sounds_music.png" | sed 's/^/run: sounds: /'
sox "$sounds/first.wav" -n stat 2>&1 | show_matching "Length|RMS +amplitude|Maximum amplitude" "run: sounds: mix "
python3 "$(dirname "$0")/audio-levels.py" levels "$sounds/first.wav" 880 330 | sed 's/^/run: sounds: /'
(cd "$soundsPersistent/zoriv3o" && find CustomSounds -type f | sort) | sed 's/^/run: sounds: saved /'
run_sounds_demo second -frames 60
grep -q '^SoundsDemo: frame 2 (id 1) custom sound 0 read back: 3.0 s' "$sounds/second.log" || { echo "run: sounds: the second run did not read the kept 3 s back"; exit 1; }
# What the app's road made, as a person reads it: each movie's frames as its last export logged
# them, its movie file as ffprobe reads it, its PDF's pages, the album's copy and the frames kept.
echo
python3 "$(dirname "$0")/road-summary.py" "$road/zoriv3o" "$app/road.log" "$app" "$app/album"
