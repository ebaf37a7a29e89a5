#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Host/UI/ImageFile.h"
#include "Tools/AppRoad/ShellProcess.h"

namespace
{
// True when some pixel within `radius` of (x, y) is within `tolerance` of the colour in every
// channel: the ribbon is a few pixels wide and its edges are blended, so no exact spot is safe.
bool ColourNear(const host::Image& image, int x, int y, int radius, const uint8_t (&rgb)[3], int tolerance)
{
    for (int py = y - radius; py <= y + radius; ++py)
        for (int px = x - radius; px <= x + radius; ++px)
        {
            if (px < 0 || py < 0 || px >= image.width || py >= image.height)
                continue;
            const uint8_t* p = &image.rgba[((size_t)py * image.width + px) * 4];
            if (std::abs(p[0] - rgb[0]) <= tolerance && std::abs(p[1] - rgb[1]) <= tolerance &&
                std::abs(p[2] - rgb[2]) <= tolerance)
                return true;
        }
    return false;
}

// Lines where the player complains about a material, shader or renderer (the device's list of GL
// extensions names "no_error" and shader extensions without complaining of anything).
std::string MaterialOrRendererErrors(const std::string& log)
{
    std::istringstream lines(log);
    std::string line, found;
    while (std::getline(lines, line))
    {
        if (line.find("GL_") != std::string::npos)
            continue;
        const bool aboutDrawing = line.find("aterial") != std::string::npos || line.find("enderer") != std::string::npos ||
                                  line.find("hader") != std::string::npos;
        const bool complaint = line.find("rror") != std::string::npos || line.find("not found") != std::string::npos ||
                               line.find("missing") != std::string::npos || line.find("could not") != std::string::npos;
        if (aboutDrawing && complaint)
            found += line + "\n";
    }
    return found;
}
}

// The windowed backend end to end: derud under a virtual X display opens its SDL window, makes
// EGL contexts on it and presents into it, and the engine demo's scene (build.json's scene 4,
// started in level0's place) reaches the window: its guide line is drawn as a ribbon from white
// to orange. Skipped (with the reason) where xvfb-run
// is missing.
TEST(WindowedRun, PresentsTheEngineDemoWithItsRibbonUnderAVirtualDisplay)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (the xvfb package): no X display to open a window on";
    char pattern[] = "/tmp/derud-windowed-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string output = pattern;
    // The player's persistent folder goes under the run's own folder, not the user's home. The
    // runner's hang guard ends the display and the shell with it (one process group).
    const std::string command = "XDG_DATA_HOME=" + output + " xvfb-run -a -s '-screen 0 1334x750x24' " +
                                DERUD_SHELL_BINARY + " -windowed -bundle " + DERUD_SHELL_BUNDLE + " -first-scene 4 -frames 5 -output-folder " +
                                output;
    const approad::ProgramRun run = approad::RunShellCommand(command, 10 * 60);
    const std::string& log = run.output;
    EXPECT_EQ(0, run.status) << log;
    EXPECT_NE(std::string::npos, log.find("derud: contexts: EGL on an X11 window")) << log;
    EXPECT_NE(std::string::npos, log.find("run: 5 frames presented")) << log;
    EXPECT_NE(std::string::npos, log.find("last presented frame written to")) << log;
    EXPECT_EQ("", MaterialOrRendererErrors(log));

    host::Image frame;
    std::string error;
    ASSERT_TRUE(host::LoadImagePNG(output + "/last-frame.png", frame, error)) << error;
    ASSERT_EQ(1334, frame.width);
    ASSERT_EQ(750, frame.height);
    // The line's five points, seen by the main camera (0, 1, -10) with a 60 degree field of view,
    // fall at these pixels; its colour runs from white at the first to orange at the last.
    const uint8_t white[3] = {255, 255, 255}, orange[3] = {255, 115, 26}, sky[3] = {89, 140, 204};
    EXPECT_TRUE(ColourNear(frame, 453, 488, 4, white, 24)) << "no white ribbon start at the line's first point";
    EXPECT_TRUE(ColourNear(frame, 880, 488, 4, orange, 12)) << "no orange ribbon end at the line's last point";
    EXPECT_TRUE(ColourNear(frame, 300, 600, 0, sky, 12)) << "the camera's background is not around the scene";
    std::system(("rm -rf " + output).c_str());
}
