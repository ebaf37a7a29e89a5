#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The windowed backend end to end: derud under a virtual X display opens its SDL window, makes
// EGL contexts on it and presents into it. Skipped (with the reason) where xvfb-run is missing.
TEST(WindowedRun, PresentsUnderAVirtualDisplay)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (the xvfb package): no X display to open a window on";
    char pattern[] = "/tmp/derud-windowed-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string output = pattern;
    const std::string command = std::string("xvfb-run -a -s '-screen 0 1334x750x24' ") + DERUD_SHELL_BINARY +
                                " -windowed -bundle " + DERUD_SHELL_BUNDLE + " -frames 5 -output-folder " + output +
                                " > " + output + "/log.txt 2>&1";
    const int status = std::system(command.c_str());
    std::string log;
    if (FILE* f = std::fopen((output + "/log.txt").c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            log.append(buffer, n);
        std::fclose(f);
    }
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(0, WEXITSTATUS(status)) << log;
    EXPECT_NE(std::string::npos, log.find("derud: contexts: EGL on an X11 window")) << log;
    EXPECT_NE(std::string::npos, log.find("run: 5 frames presented")) << log;
    EXPECT_NE(std::string::npos, log.find("last presented frame written to")) << log;
    std::system(("rm -rf " + output).c_str());
}
