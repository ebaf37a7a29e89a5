#pragma once

// What the scene runs share: one run of the shell headless on one of the build's scenes, in a
// folder of the test's own (its documents, preferences and cache there too), with the frames it
// keeps named after their references, and the checks made of its log, its mix and its frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Host/UI/ImageFile.h"
#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace sceneruns
{
// A frame to keep: the refresh it is presented at, and the reference it must match (its file
// name under the goldens, which also names the kept copy).
struct KeptFrame
{
    int at;
    std::string golden;
};

// Whether a line of `log` matches `pattern` (ECMAScript, anchored to the line).
inline bool HasLine(const std::string& log, const std::string& pattern)
{
    const std::regex expression(pattern);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, expression))
            return true;
    return false;
}

// The first group of `pattern` on the first line of `log` it matches, or "" when none does.
inline std::string FirstMatch(const std::string& log, const std::string& pattern)
{
    const std::regex expression(pattern);
    std::istringstream lines(log);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, expression))
            return match.size() > 1 ? match[1].str() : match[0].str();
    return "";
}

// The number after the first `label` in `log`, or -1 when the log has no such text.
inline double NumberAfter(const std::string& log, const std::string& label)
{
    const size_t at = log.find(label);
    return at == std::string::npos ? -1 : std::atof(log.c_str() + at + label.size());
}

class SceneRun : public approad::RoadFolder
{
public:
    // The shell on `scene` over the documents folder `home` (its cache folder beside the
    // documents), with `options`, keeping `frames`, the device's language `language` whatever
    // the machine's, and the `variables` ("NAME=value") besides; its output goes to
    // <folder>/<name>.log. The run must end with status 0; each kept frame must then match its
    // reference.
    approad::ProgramRun Run(const std::string& name, int scene, const std::string& home, std::vector<std::string> options,
                            const std::vector<KeptFrame>& frames = {}, const std::string& language = "en_US",
                            const std::vector<std::string>& variables = {})
    {
        for (const KeptFrame& frame : frames)
        {
            options.push_back("-frame-png-at");
            options.push_back(std::to_string(frame.at));
            options.push_back(Kept(frame));
        }
        std::vector<std::string> environment = HomeEnvironment(home, language);
        environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
        environment.insert(environment.end(), variables.begin(), variables.end());
        const approad::ProgramRun run = approad::RunToEnd(ShellArguments(scene, options), environment, m_Folder + "/" + name + ".log");
        EXPECT_EQ(0, run.status) << name << ":\n" << run.output;
        for (const KeptFrame& frame : frames)
            EXPECT_EQ("", approad::MatchGolden(Kept(frame), frame.golden)) << name << ", frame " << frame.at;
        return run;
    }

    // Where a run keeps `frame`.
    std::string Kept(const KeptFrame& frame) const { return m_Folder + "/frame-" + std::to_string(frame.at) + "-" + frame.golden; }

    // A touch script of the build's content.
    static std::string TouchScript(const std::string& name) { return approad::SourceFile("Content/TouchScripts/" + name); }

    // The main job's tone as a microphone file: a sine of `hertz` at half of full scale.
    std::string Tone(const std::string& name, double hertz, double seconds) const
    {
        const std::string path = m_Folder + "/" + name;
        std::string output;
        EXPECT_TRUE(approad::RunCommand("python3 '" + approad::SourceFile("scripts/audio-levels.py") + "' tone '" + path + "' " +
                                            std::to_string(hertz) + " " + std::to_string(seconds) + " 44100",
                                        &output))
            << output;
        return path;
    }
};

// Empty when the level of `hertz` in the first channel of the WAV file at `path` is at least
// `least` over the `seconds` from `from` s; else what was measured.
inline std::string LevelAtLeast(const std::string& path, double hertz, double least, double from, double seconds)
{
    std::string output;
    std::ostringstream command;
    command << "python3 '" << approad::SourceFile("scripts/audio-levels.py") << "' check '" << path << "' " << hertz << " " << least << " " << from
            << " " << seconds;
    return approad::RunCommand(command.str(), &output) ? std::string() : output;
}

// The pixel size and colour components of a JPEG as `file` reads them ("1280x720, components
// 3"), or what `file` said when it is not one.
inline std::string JpegSize(const std::string& path)
{
    std::string output;
    approad::RunCommand("file -b '" + path + "'", &output);
    std::smatch match;
    static const std::regex size("([0-9]+x[0-9]+), components ([0-9]+)");
    if (std::regex_search(output, match, size))
        return match[1].str() + ", components " + match[2].str();
    return output;
}

// Empty when `path` holds a frame of the shell's 1334 x 750 landscape, read into `image`; else
// what is wrong with it.
inline std::string LoadShellFrame(const std::string& path, host::Image& image)
{
    std::string error;
    if (!host::LoadImagePNG(path, image, error))
        return path + ": " + error;
    if (image.width != 1334 || image.height != 750)
        return path + ": " + std::to_string(image.width) + " x " + std::to_string(image.height);
    return "";
}

// How many pixels of the rectangle are within `tolerance` of the colour in each component.
inline int PixelsNear(const host::Image& image, int left, int top, int width, int height, int r, int g, int b, int tolerance = 40)
{
    int count = 0;
    for (int y = top; y < top + height && y < image.height; ++y)
        for (int x = left; x < left + width && x < image.width; ++x)
        {
            const uint8_t* p = &image.rgba[((size_t)y * image.width + x) * 4];
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
                ++count;
        }
    return count;
}

// An X window dump (xwd) of a true-colour window, 32 bits a pixel, as RGBA rows top-down; false
// (with the reason) for anything else.
inline bool ReadWindowDump(const std::string& bytes, host::Image& image, std::string& why)
{
    const auto field = [&](int index) -> uint32_t {
        const size_t at = (size_t)index * 4;
        return at + 4 <= bytes.size() ? (uint32_t)(uint8_t)bytes[at] << 24 | (uint32_t)(uint8_t)bytes[at + 1] << 16 |
                                            (uint32_t)(uint8_t)bytes[at + 2] << 8 | (uint32_t)(uint8_t)bytes[at + 3]
                                      : 0;
    };
    // Header fields, big-endian: size, version, format, depth, width, height, x offset, byte
    // order, bitmap unit, bit order, pad, bits a pixel, bytes a line, visual class, the three
    // masks, bits a colour, colour map entries, colours.
    const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7), bitsPerPixel = field(11),
                   bytesPerLine = field(12), masks[3] = {field(14), field(15), field(16)}, colours = field(19);
    if (bytes.size() < 100 || field(1) != 7 || field(2) != 2 || bitsPerPixel != 32 || width == 0 || height == 0)
    {
        why = "not a 32-bit ZPixmap window dump";
        return false;
    }
    const size_t pixels = (size_t)headerSize + (size_t)colours * 12;
    if (bytes.size() < pixels + (size_t)bytesPerLine * height || bytesPerLine < width * 4)
    {
        why = "the dump is cut short";
        return false;
    }
    image.width = (int)width;
    image.height = (int)height;
    image.rgba.assign((size_t)width * height * 4, 255);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&bytes[pixels + (size_t)y * bytesPerLine + (size_t)x * 4]);
            const uint32_t value = byteOrder == 0 ? (uint32_t)p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24
                                                  : (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | (uint32_t)p[3];
            for (int c = 0; c < 3; ++c)
            {
                const uint32_t mask = masks[c];
                const int shift = mask ? __builtin_ctz(mask) : 0;
                image.rgba[((size_t)y * width + x) * 4 + c] = (uint8_t)((value & mask) >> shift);
            }
        }
    return true;
}

// A touch script's lines of a swipe by `points` view points centred on (`x`, `y`), the finger
// going the way (`dx`, `dy`) (each -1, 0 or 1; y grows downwards). A touch becomes a drag once it
// has gone 40 pixels, and a list lets that first step go (a smooth start): it follows the finger
// from there on. The finger rests before it lets go, so a list keeps no momentum and has moved as
// far as the finger did after its start.
inline void SwipeLines(std::ostream& script, int frame, int x, int y, int points, int dx, int dy)
{
    constexpr int kStart = 24;
    const int half = (kStart + points) / 2;
    const int fromX = x - dx * half, fromY = y - dy * half;
    script << frame << " 0 began " << fromX << " " << fromY << "\n";
    for (int i = 1; i <= 5; ++i)
    {
        const int gone = kStart + ((i - 1) * points + 2) / 4;
        script << frame + i << " 0 moved " << fromX + dx * gone << " " << fromY + dy * gone << "\n";
    }
    script << frame + 30 << " 0 ended " << fromX + dx * (kStart + points) << " " << fromY + dy * (kStart + points) << "\n";
}

inline void TapLines(std::ostream& script, int frame, int x, int y)
{
    script << frame << " 0 began " << x << " " << y << "\n" << frame + 1 << " 0 ended " << x << " " << y << "\n";
}
}
