#!/usr/bin/env bash
# The main job: the shell (Classes/, `derud`) runs headless over the data folder the build made
# (build/Data, bundle build/ with Info.plist and the launch image), presenting its frames on the
# OpenGL ES device (EGL surfaceless). First the engine's own scenes, which the app does not show
# (level0 with its lights, physics, particles, GUI panel, canvas controls and downloads, the
# immediate-mode GUI's gallery, the splash, the animation scenes, the 2D joints and effectors),
# then the app itself on one touch script, the whole road of a movie made, sounded and exported,
# ending with a summary of what it made. What a person would see goes under build/run/. The scenes
# that show one piece of the engine or of the app on its own run in the tests (Tools/SceneRuns,
# Tools/AppRoad).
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
# Runs the command with HOME_FOLDER as its per-user data (the persistent folder), configuration
# and cache: saved choices such as the language, and the picker's temporary picture, never reach
# the user's own folders, nor the next run. A hang guard ends a run still going after
# RUN_DEADLINE seconds (far above the longest, the app's road): SIGTERM to its process group,
# SIGKILL ten seconds later, and a line naming the command, so a hung run fails the job in
# minutes instead of holding it until the CI's own limit. The runs read nothing: their input is
# empty (the guard's process group is not the terminal's, where a read would stop it).
RUN_DEADLINE=${RUN_DEADLINE:-1200}
in_home() {
    local home status=0
    home="$(cd "$1" && pwd)"
    shift
    # The app's texts follow the device's language: English, as the references are, whatever the machine's.
    LANGUAGE=en_US XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$home" XDG_CACHE_HOME="$home/cache" \
        timeout --kill-after=10 "$RUN_DEADLINE" "$@" </dev/null || status=$?
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        echo "run: hang guard: still running after $RUN_DEADLINE s (or killed), ended: $*" >&2
    fi
    return "$status"
}
# Runs build.json's scene SCENE headless for FRAMES frames into build/run/NAME/ (its own persistent
# folder, the log in derud.log), keeping frame-N.png for each further argument N and the last
# frame; a run that fails shows its log and ends the job.
run_scene() {
    local dir="$build/run/$1" scene=$2 frames=$3 pngs=() n
    shift 3
    rm -rf "$dir"
    mkdir -p "$dir/persistent"
    for n in "$@"; do pngs+=(-frame-png-at "$n" "$dir/frame-$n.png"); done
    in_home "$dir/persistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene "$scene" -output-folder "$dir" \
        -frames "$frames" "${pngs[@]}" > "$dir/derud.log" 2>&1 || { cat "$dir/derud.log"; exit 1; }
}
# Compares the frames run_scene kept under build/run/NAME/ with the references NAME_frame_N.png
# (the last frame as frame FRAMES), each result line after "run: LABEL: ".
compare_scene_frames() {
    local name=$1 label=$2 frames=$3 dir="$build/run/$1" pairs=() n
    shift 3
    for n in "$@"; do pairs+=("$dir/frame-$n.png" "$goldens/${name}_frame_$n.png"); done
    pairs+=("$dir/last-frame.png" "$goldens/${name}_frame_$frames.png")
    python3 "$(dirname "$0")/compare-png.py" 2 "${pairs[@]}" | sed "s/^/run: $label: /"
}
mkdir -p "$build/run"
# level0's persistent folder (documents), fresh each time; each run below has its own.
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
# lights, the sun's soft shadows on the floor, flat ambient, linear fog, six-sided sky) goes
# under build/run/lighting/; frame 80 is
# kept mid-press of level0's canvas button.
lighting="$build/run/lighting"
rm -rf "$lighting"
mkdir -p "$lighting"
in_home "$persistent" "$build/Classes/derud" -headless -bundle "$build" -output-folder "$build/run" -frames 120 \
    -touch-script "$(dirname "$0")/../Content/TouchScripts/panel.txt" -frame-png-at 60 "$lighting/frame-60.png" \
    -frame-png-at 80 "$build/run/controls-pressed.png" > "$build/run/derud.log" 2>&1 || { cat "$build/run/derud.log"; exit 1; }
# A probe may log a line more than once: each is shown once.
awk '!seen[$0]++' "$build/run/derud.log" | show_matching "^(RestProbe|GUIPanel|WalkingCapsule):|^run: [0-9]+ frames presented" "run: level0: "
# Game time runs on the refreshes headless, so level0's falling cube lands and sleeps within the
# run on any machine.
if ! grep -q "^RestProbe: FallingCube at rest" "$build/run/derud.log"; then
    echo "run: level0's falling cube did not come to rest within the run" >&2
    exit 1
fi
# The cloud services come with the global managers and stay idle: no script starts a service,
# so no service folder is made under the persistent data.
grep -a -q DirirIzoVovavoraManager "$build/Data/globalgamemanagers" \
    || { echo "run: level0: the global managers carry no cloud services manager"; exit 1; }
[ ! -e "$persistent/zoriv3o/Derud" ] || { echo "run: level0: a cloud service made $persistent/zoriv3o/Derud"; exit 1; }
echo "run: level0: the global managers carry the cloud services manager, and it stayed idle (no service folder made)"
# level0's walking capsule climbs the ramp with SimpleMove, grounded (BelowFlag) above the floor.
if ! awk '/^WalkingCapsule:/ && /collisionFlags BelowFlag/ { split($0, a, "[(,)]"); if (a[3] + 0 > 1.3) found = 1 } END { exit !found }' \
    "$build/run/derud.log"; then
    echo "run: level0's walking capsule did not climb the ramp grounded" >&2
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
awk '!seen[$0]++' "$build/run/derud.log" | show_matching "^CanvasControlsLog:" "run: canvas controls: "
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
# The last frame: the GUI panel after the touch script pressed and typed, with the canvas controls
# worked; and the frame kept mid-press of the canvas button.
python3 "$(dirname "$0")/compare-png.py" 2 "$build/run/last-frame.png" "$goldens/level0_gui_panel.png" | sed 's/^/run: gui: /'
python3 "$(dirname "$0")/compare-png.py" 2 "$build/run/controls-pressed.png" "$goldens/level0_controls_pressed.png" | sed 's/^/run: canvas controls: /'
# The debug tools (build.json's scene 20): three errors logged through the framework show in the
# error banner (held, frame 30), then the on-screen console with its options window (60), the
# canvas cheat console with its selection frame (90) and the immediate-mode one (120), each under
# build/run/debug/ against its reference.
debug="$build/run/debug"
rm -rf "$debug"
mkdir -p "$debug/persistent"
in_home "$debug/persistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 20 \
    -output-folder "$debug" -frames 130 -frame-png-at 30 "$debug/alert.png" -frame-png-at 60 "$debug/console.png" \
    -frame-png-at 90 "$debug/canvas-cheats.png" -frame-png-at 120 "$debug/immediate-cheats.png" > "$debug/derud.log" 2>&1 || { cat "$debug/derud.log"; exit 1; }
show_matching "^DebugTools:" "run: debug tools: " < "$debug/derud.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$debug/alert.png" "$goldens/debug_alert.png" "$debug/console.png" "$goldens/debug_console.png" \
    "$debug/canvas-cheats.png" "$goldens/debug_canvas_cheats.png" "$debug/immediate-cheats.png" "$goldens/debug_immediate_cheats.png" \
    | sed 's/^/run: debug tools: /'
# The immediate-mode GUI's gallery (build.json's scene 8): every kind of control in the built-in
# skin (a label, a button's three looks, toggles, a text field with a selection and the cursor, a
# slider, a scroll view with both bars, a window between two behaviours, a rotated button),
# compared with its reference.
gallery="$build/run/gui-gallery"
rm -rf "$gallery"
mkdir -p "$gallery/persistent"
in_home "$gallery/persistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 8 -output-folder "$gallery" \
    -frames 10 > "$gallery/derud.log" 2>&1 || { cat "$gallery/derud.log"; exit 1; }
python3 "$(dirname "$0")/compare-png.py" 2 "$gallery/last-frame.png" "$goldens/gui_gallery.png" | sed 's/^/run: gui: /'
# The screen manager on its own: the player starts on the screens' scene (build.json's scene 1),
# whose demo shows the main screen, the popup over it (its camera one depth above), then closes
# the popup and changes to the second screen, then to the list screen scrolled half way down its
# 200 entries, its atlas button beside the list drawn from the framework atlas (the manager is the canvas one: the demo logs the main screen's raycasters off under
# the popup). The frame after each step goes under build/run/screens/ and is compared with its
# reference (the content builder tests' goldens), with frame 11, halfway through the main
# screen's intro, its animator sliding the badge in.
screens="$build/run/screens"
rm -rf "$screens"
mkdir -p "$screens/persistent"
in_home "$screens/persistent" "$build/Tools/Player/player" --data "$build/Data" --graphics headless \
    --first-scene 1 --frames 130 --frame-png-at 11 "$screens/main-intro.png" --frame-png-at 25 "$screens/main.png" --frame-png-at 50 "$screens/popup.png" \
    --frame-png-at 90 "$screens/second.png" --frame-png-at 130 "$screens/list.png" > "$screens/player.log" 2>&1
show_matching "^(ScreensDemo|player: frame)" "run: screens: " < "$screens/player.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$screens/main-intro.png" "$goldens/screens_main_intro.png" \
    "$screens/main.png" "$goldens/screens_main.png" "$screens/popup.png" "$goldens/screens_popup.png" \
    "$screens/second.png" "$goldens/screens_second.png" "$screens/list.png" "$goldens/screens_list.png" | sed 's/^/run: screens: /'
# The engine's splash screen, off in the main data (the unpaced frames of these runs would all
# fall inside its 4.5 seconds): the content built once more with the player settings' splash on,
# and the player's first frame of it compared with its reference.
splash="$build/run/splash"
rm -rf "$splash"
mkdir -p "$splash/Data" "$splash/persistent"
cp -r "$build/Data/Managed" "$splash/Data/"
"$build/Tools/DataBuilder/data-builder" "$(dirname "$0")/../Content" "$splash/Data" --show-splash-screen > "$splash/data-builder.log" 2>&1 \
    || { cat "$splash/data-builder.log"; exit 1; }
in_home "$splash/persistent" "$build/Tools/Player/player" --data "$splash/Data" --graphics headless --frames 1 \
    --frame-png-at 1 "$splash/first-frame.png" > "$splash/player.log" 2>&1 || { cat "$splash/player.log"; exit 1; }
show_matching "^player: (frame|first frame)" "run: splash: " < "$splash/player.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$splash/first-frame.png" "$goldens/splash_first_frame.png" | sed 's/^/run: splash: /'
# Animation (build.json's scene 12): a puppet whose body bobs and whose head turns, each on a
# legacy Animation of its own, and a button whose Animator cross-fades from Normal into Pressed
# when a content script sets the trigger at frame 30 and back at the Pressed clip's end, and a
# humanoid figure walking on the spot, its upper body on a masked layer that waves. Frames
# 1, 30, 40 (the cross-fade) and 60 go under build/run/animation/, each compared with its reference.
animation="$build/run/animation"
rm -rf "$animation"
mkdir -p "$animation/persistent"
in_home "$animation/persistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 12 -output-folder "$animation" -frames 60 \
    -frame-png-at 1 "$animation/frame-1.png" \
    -frame-png-at 30 "$animation/frame-30.png" -frame-png-at 40 "$animation/frame-40.png" \
    > "$animation/derud.log" 2>&1 || { cat "$animation/derud.log"; exit 1; }
show_matching "^AnimatorButtonPress:" "run: animation: " < "$animation/derud.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$animation/frame-1.png" "$goldens/animation_frame_1.png" \
    "$animation/frame-30.png" "$goldens/animation_frame_30.png" "$animation/frame-40.png" "$goldens/animation_frame_40.png" \
    "$animation/last-frame.png" "$goldens/animation_frame_60.png" | sed 's/^/run: animation: /'
# 2D animation (build.json's scene 21): the "hero" skeleton of Content/MovieClip/Heroes.json on
# the skeletal animation system's workers, walking with its nested pet and a colour-tweened head
# in the additive blend mode, until a key frame's action switches it to "wave" (the pet follows by
# name), placed by a MovieClip that hands over once its library is loaded; beside it the
# multi-sprite bear walks. Frames 0, 30 and 59 (the 1st, 31st and 60th presented) go under
# build/run/anim2d/, each compared with its reference; the hand-over, the walk's "step" frame
# event and the bear's shader are logged.
anim2d="$build/run/anim2d"
rm -rf "$anim2d"
mkdir -p "$anim2d/persistent"
in_home "$anim2d/persistent" "$build/Classes/derud" -headless -bundle "$build" -first-scene 21 -output-folder "$anim2d" -frames 60 \
    -frame-png-at 1 "$anim2d/frame-0.png" -frame-png-at 31 "$anim2d/frame-30.png" -frame-png-at 60 "$anim2d/frame-59.png" \
    > "$anim2d/derud.log" 2>&1 || { cat "$anim2d/derud.log"; exit 1; }
show_matching "^(MovieClipDemo|MultiSpriteDemo):" "run: anim2d: " < "$anim2d/derud.log"
python3 "$(dirname "$0")/compare-png.py" 2 "$anim2d/frame-0.png" "$goldens/anim2d_frame_0.png" \
    "$anim2d/frame-30.png" "$goldens/anim2d_frame_30.png" "$anim2d/frame-59.png" "$goldens/anim2d_frame_59.png" \
    | sed 's/^/run: anim2d: /'
# 2D joints and effectors (build.json's scene 22): a chain of hinged links let go level swings
# down from its hook, a car on two wheel joints rolls into a valley and up its other side, a box
# lifted by an area effector passes up through a one-way platform and falls back onto it, boxes
# dropped into a buoyancy effector's pool come to float. Frames 1, 22 (the box inside the
# platform), 45, 90 and the last (180) go under build/run/joints2d/, each compared with its
# reference; the scene's demo logs what happened.
joints2d="$build/run/joints2d"
run_scene joints2d 22 180 1 22 45 90
show_matching "^Joints2DDemo:" "run: joints 2D: " < "$joints2d/derud.log"
for happened in "the lifted box passed up through the one-way platform" "the lifted box landed on the platform" "boxes floating"; do
    grep -q "^Joints2DDemo: .*$happened" "$joints2d/derud.log" || { echo "run: joints 2D: the log does not say $happened"; exit 1; }
done
compare_scene_frames joints2d "joints 2D" 180 1 22 45 90
# The hinged door (build.json's scene 23): its hinge, set up by the content builder, turns it open
# on its motor to the 90-degree stop; frames 1, 8, 16 and the last (60) go under build/run/door/,
# each compared with its reference, and the log must show the door at its stop, unbroken.
door="$build/run/door"
run_scene door 23 60 1 8 16
show_matching "^DoorMotor:" "run: door: " < "$door/derud.log"
if grep -q "^DoorMotor: \(no hinge\|the hinge broke\)" "$door/derud.log" ||
    ! awk '/^DoorMotor: frame 60 / { if ($5 + 0 > 85) found = 1 } END { exit !found }' "$door/derud.log"; then
    echo "run: the door did not swing open to its stop on its hinge's motor" >&2
    exit 1
fi
compare_scene_frames door door 60 1 8 16
# The flag (build.json's scene 24): a skinned cloth banner hanging by its top edge from a bar,
# blown by FlagWind's gusts; frames 1, 30, 60 and the last (90) go under build/run/flag/, each
# compared with its reference, and the log must show its free corner blown out of its plane.
flag="$build/run/flag"
run_scene flag 24 90 1 30 60
show_matching "^FlagWind:" "run: flag: " < "$flag/derud.log"
if grep -q "^FlagWind: \(no cloth\|the cloth has no vertices\)" "$flag/derud.log" ||
    ! awk '/^FlagWind: frame / { z = $7 + 0; if (z > 0.1 || z < -0.1) found = 1 } END { exit !found }' "$flag/derud.log"; then
    echo "run: the flag did not wave: its free corner stayed in its plane" >&2
    exit 1
fi
compare_scene_frames flag flag 90 1 30 60
# The box room (build.json's scene 25): red left and green right walls, white floor, ceiling and
# back around a realtime point light, its static walls precomputed into a realtime GI system by
# the data builder (the scene's GI folder beside its path in the data) and its light probes into
# a probe set. Its last frame (60) goes under build/run/lighting/ against its reference; the GI
# store's messages, had a file of the folder failed to load, and BoxRoomProbe's lines (the
# renderers in the realtime lightmap, the light beside each wall) are shown.
run_scene box-room 25 60 1
cp "$build/run/box-room/last-frame.png" "$lighting/box-room-frame-60.png"
awk '!seen[$0]++' "$build/run/box-room/derud.log" | show_matching "^BoxRoomProbe:|Enlighten|GI (file|output)|system data|Error adding" "run: box room: "
if grep -qE "Failed (opening GI file|reading from|loading system data)|Error adding (system|probe set)" "$build/run/box-room/derud.log"; then
    echo "run: box room: its GI data did not load" >&2
    exit 1
fi
if ! grep -q "^BoxRoomProbe: frame 2: 5 renderers in realtime lightmap 0, 18 light probes" "$build/run/box-room/derud.log"; then
    echo "run: box room: its walls are not in the realtime lightmap, or its light probes are missing" >&2
    exit 1
fi
python3 "$(dirname "$0")/compare-png.py" 2 "$lighting/box-room-frame-60.png" "$goldens/box_room_frame_60.png" | sed 's/^/run: box room: /'
# The terrain (build.json's scene 26): the generated terrain data with its two texture layers,
# grass near the camera and firs drawn as meshes near it and as billboards beyond 30 m, under a
# wind zone; frame 20 (low over the grass) and the last (60, from above the corner, where the
# probe moved the camera after frame 30) go under build/run/terrain/, each compared with its
# reference. Rays cast down onto the terrain collider must land at the heights the terrain
# samples.
terrain="$build/run/terrain"
run_scene terrain 26 60 20
show_matching "^TerrainSceneProbe:" "run: terrain: " < "$terrain/derud.log"
if ! grep -q "^TerrainSceneProbe: 4 of 4 rays hit the terrain collider at the sampled height" "$terrain/derud.log"; then
    echo "run: terrain: rays cast down did not all hit the terrain collider at the heights the terrain samples" >&2
    exit 1
fi
compare_scene_frames terrain terrain 60 20
# The app (build.json's scene 16): the launcher creates the managers, the starter loads the music
# and the interface banks one after the other and opens the main menu, which offers the demo
# project on a fresh install; its popup unpacks the demo movie and sounds into the documents
# folder and registers them. Its frames, logs and exports go under build/run/app/.
app="$build/run/app"
rm -rf "$app"
mkdir -p "$app"
# The interface sounds need the scene's listener: the kit says so, and plays nothing, without one.
no_silent_sounds() {
    ! grep -q "AudioKit: no AudioListener" "$1" || { echo "run: $2: a sound found no AudioListener and stayed silent"; exit 1; }
}
# A start of the app: the main menu shown, every sound bank taken, no sound left silent.
check_app_start() {
    grep -q 'ScreenManager: instantiated MainMenu' "$1" || { echo "run: $2: the main menu was not shown"; exit 1; }
    ! grep -q 'cannot take banks' "$1" || { echo "run: $2: a sound bank was refused"; exit 1; }
    no_silent_sounds "$1" "$2"
}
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
# save to the album behind the swipe gate (-random-seed fixes what the gate asks, which the script's
# swipe performs), the new movie's PDF in the 2 x 2 layout, the options with the volume and the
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
in_home "$road" "$build/Classes/derud" -headless -bundle "$build" -first-scene 16 \
    -output-folder "$app" -frames 6900 -random-seed 1 -touch-script "$(dirname "$0")/../Content/TouchScripts/app.txt" -pick-image "$fixtures/photo.jpg" \
    -microphone-wav "$fixtures/microphone.wav" "${roadPngs[@]}" > "$app/road.log" 2>&1 \
    || { cat "$app/road.log"; exit 1; }
check_app_start "$app/road.log" "app road"
# Banks loaded together share no audio ID, and every widget is made on its panel's layer.
! grep -q "AudioKit: the audio ID .* is taken already" "$app/road.log" || { echo "run: app road: two sound banks loaded together share an audio ID: $(grep -o 'the audio ID .* is taken already' "$app/road.log" | sort -u | tr '\n' ';')"; exit 1; }
! grep -q "A widget must be on the layer of its panel" "$app/road.log" || { echo "run: app road: a widget was made off its panel's layer"; exit 1; }
grep -q 'ScreenManager: instantiated DemoExtractionScreen' "$app/road.log" || { echo "run: app road: the demo was not offered on a fresh install"; exit 1; }
! grep -q 'Demo: the demo project was not extracted' "$app/road.log" || { echo "run: app road: the demo was not extracted"; exit 1; }
# The movie played from its completion screen: the engine pauses while it plays full screen.
show_matching "ScreenManager: instantiated DemoExtractionScreen|the engine (paused|resumed)" "run: app road: " < "$app/road.log"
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
# grep reads all of its input (no -q): a grep that quits at the first match can end printf with
# SIGPIPE, which under pipefail fails the check although the line was there.
expect_frame() {
    printf '%s\n' "$roadFramesLog" | grep -E "^Export: movie 1 frame $1 \(id [0-9]+\) at video frame [0-9]+: $2\.$" > /dev/null \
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
# The gallery's cell of the new movie (its place in the gallery's frame) shows the movie's poster,
# the first picture of its movie file.
ffmpeg -v error -y -i "$roadMovie" -frames:v 1 "$app/road-movie-poster.png"
galleryCell=$(python3 "$(dirname "$0")/export-pictures.py" picture "$app/road-gallery.png" "$app/road-movie-poster.png" 300:168:752:106) \
    || { printf '%s\n' "$galleryCell" | sed 's/^/run: app road: gallery: /'; echo "run: app road: the gallery's cell does not show the new movie's poster"; exit 1; }
echo "run: app road: the gallery's cell shows the new movie's poster"
# The app started again over the road's documents: the demo, extracted once, is offered no more.
in_home "$road" "$build/Classes/derud" -headless -bundle "$build" -first-scene 16 -output-folder "$app/restart" -frames 80 \
    > "$app/restart.log" 2>&1 || { cat "$app/restart.log"; exit 1; }
check_app_start "$app/restart.log" "app restarted"
! grep -q 'ScreenManager: instantiated DemoExtractionScreen' "$app/restart.log" || { echo "run: app restarted: the demo was offered again after its extraction"; exit 1; }
echo "run: app restarted: the main menu, with the demo extracted before"
# What the app's road made, as a person reads it: each movie's frames as its last export logged
# them, its movie file as ffprobe reads it, its PDF's pages, the album's copy and the frames kept;
# how many frames of each movie and pictures of each PDF show their frames' pictures, the job
# failing when one does not.
echo
python3 "$(dirname "$0")/road-summary.py" "$road/zoriv3o" "$app/road.log" "$app" "$app/album"
