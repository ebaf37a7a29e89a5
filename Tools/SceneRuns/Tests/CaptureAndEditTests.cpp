// The capture scene on the file camera, and the editors' scene over the movie it shot: what each
// screen showed against its reference, the pictures the shots wrote, the movie as the editors
// left it when read back, and the mix of its preview.

#include <filesystem>
#include <fstream>

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace fs = std::filesystem;

namespace
{
class CaptureAndEdit : public sceneruns::SceneRun
{
};

// The capture scene's run: a frame shot, one on the three-second timer and a third, the onion
// skin at one half, a guide line drawn and a focus at a tapped point (capture.txt). Its frames:
// the live view, the shutter's blades closing over it and its flash after the first shot, the
// countdown at 2, the onion skin, the dashes, the focus mark closing in on the tapped point as it
// lights up, and the view once the mark has faded away.
const std::vector<sceneruns::KeptFrame> kCaptureFrames = {
    {30, "capture_live.png"},  {43, "capture_shutter_closing.png"}, {47, "capture_shutter_flash.png"},
    {120, "capture_countdown.png"}, {235, "capture_onion_skin.png"}, {305, "capture_dashes.png"},
    {325, "capture_focus_closing.png"}, {395, "capture_focus_faded.png"},
};

// The editors' run: the sepia filter set, a text card typed on the first frame and its
// brightness raised, the third frame held and dragged ahead of the second, a frame added from the photo
// library and the movie previewed (edit.txt). Its frames: the editor, the filter panel, the frame
// editor with the card, the upright photo, the preview.
const std::vector<sceneruns::KeptFrame> kEditFrames = {
    {200, "edit_editor.png"}, {290, "edit_filter.png"}, {750, "edit_card.png"}, {1130, "edit_photo.png"}, {1290, "edit_preview.png"},
};
}

TEST_F(CaptureAndEdit, TheShotsAreWholePicturesAndTheEditorsChangesAreReadBack)
{
    const std::string captured = MakeDocuments("captured");
    const approad::ProgramRun capture =
        Run("capture", 14, captured, {"-frames", "400", "-touch-script", TouchScript("capture.txt")}, kCaptureFrames);
    // The screen's sounds play through the interface bank the scene loaded, at its listener: the
    // kit names any sound it lacks, and warns when it has no listener to play at.
    EXPECT_NE(std::string::npos, capture.output.find("CaptureDemo: interface sounds loaded, none of the screen's missing")) << capture.output;
    EXPECT_FALSE(sceneruns::HasLine(capture.output, "AudioKit: (no item has the audio ID|no AudioListener)")) << capture.output;
    // No microphone here: the screen's peak detector listens to nothing, its event still heard by the screen.
    EXPECT_TRUE(sceneruns::HasLine(capture.output, "CaptureDemo: peak detector without a microphone, heard by TakePictureMenu\\.OnAudioPeakDetected$"))
        << capture.output;
    // Three frames, each a picture and a thumbnail that djpeg decodes without a warning.
    const std::string movie = captured + "/" + approad::kAppFolder + "/Movie0";
    int frames = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(movie))
    {
        if (!entry.is_directory() || entry.path().filename().string().rfind("Frame", 0) != 0)
            continue;
        ++frames;
        for (const auto& [name, size] : {std::pair<const char*, const char*>{"Frame.jpg", "1280x720"}, {"Thumbnail.jpg", "356x200"}})
        {
            const std::string picture = entry.path().string() + "/" + name;
            EXPECT_EQ(std::string(size) + ", components 3", sceneruns::JpegSize(picture)) << picture;
            std::string warnings;
            EXPECT_TRUE(approad::RunCommand("djpeg -outfile /dev/null '" + picture + "'", &warnings)) << picture << ": " << warnings;
            EXPECT_EQ("", warnings) << picture;
        }
    }
    EXPECT_EQ(3, frames) << capture.output;

    // On a French device the screen's texts are French; its controls' icons are the same.
    const approad::ProgramRun french = Run("capture-french", 14, MakeDocuments("french"), {"-frames", "30"}, {{30, "capture_live_french.png"}}, "fr_FR");
    EXPECT_TRUE(sceneruns::HasLine(french.output, "Localization: the language is French\\.")) << french.output;

    // The device held in the other landscape: the camera reports its picture turned half a turn
    // and the live view turns with it, over the file camera's scene, which does not.
    Run("capture-other-landscape", 14, MakeDocuments("other-landscape"), {"-orientation", "LandscapeRight", "-frames", "30"},
        {{30, "capture_other_landscape.png"}});

    // The editors over a copy of what the capture left. The demo gives the movie's last frame a
    // recorded 1200 Hz tone and every frame a second; the photo to import is a test picture stored
    // turned, with EXIF orientation 6, in the run's Pictures folder.
    const std::string edited = m_Folder + "/edited";
    fs::copy(captured, edited, fs::copy_options::recursive);
    const std::string pictures = m_Folder + "/pictures";
    fs::create_directories(pictures);
    std::ofstream(edited + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures << "\"\n";
    const std::string photo = pictures + "/turned.jpg";
    std::string output;
    ASSERT_TRUE(approad::RunCommand("ffmpeg -v error -f lavfi -i testsrc=size=1280x720:rate=1 -frames:v 1 -vf transpose=2 -q:v 3 '" + photo +
                                        "' && exiftool -q -overwrite_original -Orientation#=6 '" + photo + "'",
                                    &output))
        << output;
    const std::string mix = m_Folder + "/edit-mix.wav";
    const approad::ProgramRun edit = Run("edit", 19, edited,
                                         {"-frames", "1640", "-touch-script", TouchScript("edit.txt"), "-pick-image", photo, "-audio-output", "nrt:" + mix},
                                         kEditFrames);
    // Every sound the editors start or stop is one their banks hold.
    EXPECT_FALSE(sceneruns::HasLine(edit.output, "AudioKit: no item has the audio ID")) << edit.output;
    for (const char* screen :
         {"EditMovieMenu", "EditFrameMenu", "EditTextMenu", "NewFrameMenu", "SelectImageMenu", "QuickPreviewMenu", "CreditsMenu"})
        EXPECT_TRUE(sceneruns::HasLine(edit.output, std::string("ScreenManager: instantiated ") + screen + "$")) << screen << " was not shown";
    // The mix holds the tone in the half second where the preview shows the frame with the sound.
    const std::string soundStart =
        sceneruns::FirstMatch(edit.output, "^EditDemo: the preview shows frame [0-9]+ \\(id [0-9]+, sound [0-9]+\\) from ([0-9.]+) s into the mix$");
    ASSERT_NE("", soundStart) << "the preview never showed the frame with the sound:\n" << edit.output;
    const double halfSecond = std::floor(std::atof(soundStart.c_str()) * 2) / 2;
    EXPECT_EQ("", sceneruns::LevelAtLeast(mix, 1200, 0.05, halfSecond, 0.5)) << "the frame's tone, from " << soundStart << " s";

    // Read back: the third frame ahead of the second, the filter, the card with its brightness,
    // the imported frame and the frame's sound.
    const approad::ProgramRun readBack = Run("edit-read-back", 19, edited, {"-frames", "40"});
    EXPECT_TRUE(sceneruns::HasLine(readBack.output, "^EditDemo: read back movie 0 \"Capture\" at 15 fps, filter 1, frames 0 \\(.*cards \"Go!\".*\\); "
                                                    "2 \\([^;]*sound [0-9]+\\); [0-9]+ \\([^;]*imported\\); 1 \\([^;]*\\)$"))
        << readBack.output;
}
