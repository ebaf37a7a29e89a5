/*
 * Runs movie requests against a recording table and compares the calls it logs, including their
 * order and the converted colour. SetUp clears the log and installs the table; TearDown puts the
 * do-nothing table back so that no later test reaches this one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Video/FullScreenMovie.h"

namespace
{
struct ShellLog
{
    std::vector<std::string> calls;
    int playing = 0;
};
// A static behind a function, since the table's lambdas can't capture a fixture member.
ShellLog& Log()
{
    static ShellLog log;
    return log;
}

// The unary plus turns each lambda into a plain function pointer.
const FullScreenMovieServices kRecordingShell = {
    +[](const char* path, const float* rgba, unsigned control, unsigned scaling) {
        char line[256];
        std::snprintf(line, sizeof(line), "play %s %.4f %.4f %.4f %.4f %u %u", path, rgba[0], rgba[1], rgba[2], rgba[3], control,
                      scaling);
        Log().calls.push_back(line);
    },
    +[] { return Log().playing; },
    +[] { Log().calls.push_back("hide keyboard"); }};

class FullScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log() = ShellLog();
        SetFullScreenMovieServices(&kRecordingShell);
    }
    void TearDown() override { SetFullScreenMovieServices(nullptr); }
};

TEST_F(FullScreenMovieTest, PlaysWithTheColourInFloatsAfterHidingTheKeyboard)
{
    EXPECT_TRUE(PlayFullScreenMovie("intro.mp4", ColorRGBA32(255, 0, 51, 255), 2, 1));
    // 51 / 255 gives 0.2000.
    EXPECT_EQ((std::vector<std::string>{"hide keyboard", "play intro.mp4 1.0000 0.0000 0.2000 1.0000 2 1"}), Log().calls);
}

TEST_F(FullScreenMovieTest, EmptyPathsAndRequestsWhilePlayingDoNothing)
{
    EXPECT_TRUE(PlayFullScreenMovie("", ColorRGBA32(0, 0, 0, 255), 0, 0));
    Log().playing = 1;
    // The result is still true for a dropped request; only the empty log shows that nothing was
    // forwarded.
    EXPECT_TRUE(PlayFullScreenMovie("second.mp4", ColorRGBA32(0, 0, 0, 255), 0, 0));
    EXPECT_TRUE(Log().calls.empty());
}

TEST_F(FullScreenMovieTest, WithoutAShellNothingPlays)
{
    // Replaces the recording table that SetUp installed.
    SetFullScreenMovieServices(nullptr);
    EXPECT_EQ(0, GetFullScreenMovieServices().isFullScreenPlaying());
    EXPECT_TRUE(PlayFullScreenMovie("intro.mp4", ColorRGBA32(0, 0, 0, 255), 0, 0));
}
}
