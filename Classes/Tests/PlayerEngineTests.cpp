#include <unistd.h>

#include "Classes/Derud/PlayerEngine.h"
#include "Classes/Tests/ShellTestSupport.h"

namespace
{
TEST(ShellPlayerEngine, StartUpFailuresPrintOneLineAndExitWithStatusOne)
{
    // The lines go to standard output; the child sends it to standard error for the matcher.
    auto start = [] {
        dup2(2, 1);
        char arg0[] = "derud";
        char* argv[] = {arg0, nullptr};
        GetPlayerDerudEngine().DerudParseCommandLine(1, argv);
        GetPlayerDerudEngine().DerudInitApplicationNoGraphics("/nonexistent-bundle");
    };
    // Forked alone, a child can inherit a lock another thread held at the fork and hang.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(1), "   engine intialization failed\n");

    // No graphics API selected: no device can be made.
    auto noDevice = [] {
        dup2(2, 1);
        char arg0[] = "derud";
        char* argv[] = {arg0, nullptr};
        GetPlayerDerudEngine().DerudParseCommandLine(1, argv);
        GetPlayerDerudEngine().DerudInitApplicationGraphics();
    };
    EXPECT_EXIT(noDevice(), ::testing::ExitedWithCode(1), "   gfx device intialization failed\n");
}

TEST(ShellPlayerEngine, ResolutionRequestsArePrinted)
{
    testing::internal::CaptureStdout();
    GetPlayerDerudEngine().DerudRequestRenderingResolution(640, 480);
    GetPlayerDerudEngine().DerudRequestRenderingResolution(0, 480);
    EXPECT_EQ("Requesting Resolution: 640x480\nRequesting Native Resolution\n", testing::internal::GetCapturedStdout());
}

TEST_F(ShellTest, SettingsQueriesAreClamped)
{
    struct Case
    {
        int target, fps;
    };
    for (const Case c : {Case{0, 30}, Case{-1, 30}, Case{1, 1}, Case{60, 60}, Case{61, 60}, Case{240, 60}})
    {
        engine.targetFrameRate = c.target;
        EXPECT_EQ(c.fps, DerudGetTargetFPS()) << c.target;
    }
    for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{2, 2}, Case{4, 4}, Case{8, 4}})
    {
        engine.antiAliasing = c.target;
        EXPECT_EQ(c.fps, DerudGetDesiredMSAASampleCount(0)) << c.target;
    }
    EXPECT_EQ(0, DerudIsOrientationEnabled(0));
    EXPECT_EQ(1, DerudIsOrientationEnabled(3));
}

TEST_F(ShellTest, InputWaitsWhileThePlayerIsPaused)
{
    DerudPause(1);
    DerudInputProcess();
    DerudPause(0);
    DerudInputProcess();
    EXPECT_EQ((std::vector<std::string>{"DerudPause(1)", "DerudPause(0)", "DerudInputProcess"}), engine.Take());
}
}
