// The skeleton drivers' scene (build.json's scene 28): the army of random clips around the camera
// it sits on, a puppet the sequence controller steps through its animations, one whose custom
// controller looks up cells in a second library, and the frame-rate meter's overlay text. The
// army's placement and the meter's value change from run to run, so the frame is read for what
// must be there, not compared with a reference.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
class SkeletonDrivers : public sceneruns::SceneRun
{
};
}

TEST_F(SkeletonDrivers, TheDriversPlayTheirClipsAndTheMeterShowsTheFrameRate)
{
    const std::string home = MakeDocuments("documents");
    const std::string frame = m_Folder + "/frame-80.png";
    const approad::ProgramRun run = Run("drivers", 28, home, {"-frames", "90", "-frame-png-at", "80", frame});
    const char* lines[] = {
        "^SkeletonDrivers: the army plays 1000 clips of 2 skins and 6 animations$",
        "^SequenceController: animation started$",
        "^SkeletonDrivers: the sequence clip plays \"(idle|walk|run|jump|fall|land)\", cells 0 1 2 3, bone 2$",
        "^SkeletonDrivers: the custom controller holds bones 2 1, cells 4 0 5 1 of Puppets atlas and PuppetsB atlas$",
        "^SkeletonDrivers: the frame-rate meter shows \"[0-9]+([.,][0-9]+)? fps\"$",
    };
    for (const char* line : lines)
        EXPECT_TRUE(sceneruns::HasLine(run.output, line)) << line << "\n" << run.output;

    host::Image image;
    ASSERT_EQ("", sceneruns::LoadShellFrame(frame, image));
    // The meter's white text in the top left corner, over the camera's backdrop.
    EXPECT_GT(sceneruns::PixelsNear(image, 0, 0, 80, 20, 255, 255, 255), 20);
    // The puppets' blue bodies (0.3, 0.5, 0.9): the two driven ones in front of the camera and
    // the army's behind them.
    EXPECT_GT(sceneruns::PixelsNear(image, 0, 0, image.width, image.height, 77, 128, 230), 5000);
}
