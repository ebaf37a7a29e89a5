// The scenes that show one kit on its own (the gesture kit, the widget toolkit, the UI kit), the
// app's collection and the app's cheat console, each played a touch script of its own: what the
// scene logged of the touches and its frames against their references.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
using sceneruns::KeptFrame;

struct TouchedScene
{
    const char* name;
    int scene;
    int frames;
    const char* touchScript;
    std::vector<KeptFrame> kept;
    // Patterns a line of the log must match, each naming what the touches did.
    std::vector<const char*> lines;
};

const TouchedScene kScenes[] = {
    // The gesture kit (build.json's scene 6): a pinch scales the picture, a twist turns it, then
    // swipes, a tap and a finger drawing a circle; the finger debug display marks the fingers.
    // Frames after the pinch, after the twist, while the circle is drawn, and the last.
    {"Gestures",
     6,
     160,
     "gestures.txt",
     {{30, "gestures_frame_30.png"}, {60, "gestures_frame_60.png"}, {110, "gestures_frame_110.png"}, {160, "gestures_last_frame.png"}},
     {"^GesturePicture: pinch Started", "^GesturePicture: pinch Ended", "^GesturePicture: twist Ended delta [-0-9.]+ total [1-9]",
      "^GesturePicture: swipe Right", "^GesturePicture: tap at", "^GesturePicture: drawn Circle", "^QuickSetupLog: tap at"}},
    // The gesture kit again: a finger put on the left box and slid across to the right one.
    // The quick setup's hover detector picks the box under the finger through the scene's
    // perspective camera: onto and off each box in turn.
    {"GesturesHover",
     6,
     30,
     "gestures_hover.txt",
     {},
     {"^QuickSetupLog: hover Enter on Left Box$", "^QuickSetupLog: hover Exit on Left Box$", "^QuickSetupLog: hover Enter on Right Box$",
      "^QuickSetupLog: hover Exit on Right Box$"}},
    // The widget toolkit (scene 7) at the definition chosen for the 750-pixel screen: a press
    // tints the sliced button and its release switches the label's language, a drag slides the
    // clipped panel, the list is pulled past its top and flicked, the slider dragged, the toggle
    // checked, an item dropped into the container and the text field typed into. Frames before
    // the touches, with the button pressed, after the tap, the list running on, and the last.
    {"Widgets",
     7,
     215,
     "widgets.txt",
     {{30, "widgets_frame_30.png"}, {36, "widgets_pressed.png"}, {45, "widgets_frame_45.png"}, {120, "widgets_frame_120.png"},
      {215, "widgets_last_frame.png"}},
     {"^WidgetsDemo: resolution definition SD ", "^WidgetsDemo: Button onClick, language now French", "^WidgetsDemo: Texture OnDragEnd after",
      "^WidgetsDemo: List onStopped", "^WidgetsDemo: Toggle onChange True", "^WidgetsDemo: Drop Item 0 dropped on Container",
      "^WidgetsDemo: Field onChange \"Hi kids\""}},
    // The UI kit (scene 10): the back key closes the disk-full and the save-failed popups the
    // demo raises, the pooled list is flung, and the back key cancels the swipe gate raised last;
    // then the build version overlay shows the bundle's version (Content/App/Info.plist) over the menu.
    {"UiKit",
     10,
     215,
     "uikit.txt",
     {{40, "ui_disk_full.png"}, {80, "ui_save_failed.png"}, {98, "ui_list.png"}, {175, "ui_list_flung.png"}, {190, "ui_gate.png"},
      {212, "ui_build_version.png"}},
     {"^UiKitDemo: no popup shown \\(frame 4[6-9]\\)", "^UiKitDemo: gate cancelled", "^UiKitDemo: the build version overlay shows \"1\""}},
    // The UI kit again, its swipe gate answered by two fingers: swiped the way the gate asks,
    // the gate tints green before it lets the user through a second later; swiped the other way,
    // it tints red and shakes before its cancel runs. Frames just after the swipe was judged.
    {"UiKitGatePassed",
     10,
     265,
     "uikit_gate_pass.txt",
     {{199, "ui_gate_passed.png"}},
     {"^UiKitDemo: gate passed \\(frame 2[0-9][0-9]\\)"}},
    {"UiKitGateFailed",
     10,
     265,
     "uikit_gate_fail.txt",
     {{199, "ui_gate_failed.png"}},
     {"^UiKitDemo: gate cancelled \\(frame 2[0-9][0-9]\\)"}},
    // The collection (scene 15) on the catalogue's offline override: the first figure's count
    // raised to 2 and back to 1, a wish for it and the owned filter, which leaves that figure
    // alone behind the promotional row.
    {"Collection",
     15,
     160,
     "collection.txt",
     {{80, "collection_figures.png"}, {120, "collection_owned.png"}},
     {"^CollectionDemo: at frame 150: Knight 1 wished, Archer 0, Wizard 0, Astronaut 0, Robot 0; filters 1$"}},
    // The app (scene 16) and its cheat console, opened by its key chord and driven by the keys
    // alone: the second section with the selection frame on the next-section button, the number
    // keyboard typing an argument, the cheat run with it, and the menu again once escape closed
    // the console.
    {"CheatConsole",
     16,
     200,
     "cheats.txt",
     {{100, "cheat_console_section.png"}, {124, "cheat_console_keyboard.png"}, {170, "cheat_console_ran.png"}, {195, "cheat_console_closed.png"}},
     {"^DebugTools: cheat Short ran with 5$"}},
};

// Test names and failures name the scene.
void PrintTo(const TouchedScene& scene, std::ostream* out)
{
    *out << scene.name;
}

class TouchedScenes : public sceneruns::SceneRun, public ::testing::WithParamInterface<TouchedScene>
{
};
}

TEST_P(TouchedScenes, TheTouchesReachTheSceneAndItsFramesMatchTheirReferences)
{
    const TouchedScene& scene = GetParam();
    const std::string home = MakeDocuments("documents");
    const approad::ProgramRun run = Run(scene.name, scene.scene, home,
                                        {"-frames", std::to_string(scene.frames), "-touch-script", TouchScript(scene.touchScript)}, scene.kept);
    for (const char* line : scene.lines)
        EXPECT_TRUE(sceneruns::HasLine(run.output, line)) << line << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(Scenes, TouchedScenes, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<TouchedScene>& info) { return std::string(info.param.name); });
