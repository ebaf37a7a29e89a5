#pragma once

// What the app road's tests share: a documents folder of the test's own, the shell's runs over
// the built bundle with the command lines of `make run` (scripts/run-main.sh), and the checks of
// a documents folder after a run ended, however it ended.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host/UI/ImageFile.h"
#include "Tools/AppRoad/ShellProcess.h"

namespace approad
{
namespace fs = std::filesystem;

// The app's folder inside the documents (XDG data) folder.
constexpr const char* kAppFolder = "zoriv3o";
// The restart check's scene: reads back every movie, frame and sound (Content/Scripts/RestartCheck).
constexpr int kRestartCheckScene = 18;
// The app's first scene: the managers, the banks and the main menu.
constexpr int kAppScene = 16;

inline std::string SourceFile(const std::string& relative)
{
    return std::string(DERUD_SOURCE_DIR) + "/" + relative;
}

// A reference frame of the runs (the main job's and the tests'), by file name.
inline std::string Golden(const std::string& name)
{
    return SourceFile("Tools/ContentBuilder/Tests/Goldens/" + name);
}

// A rectangle of pixels, left and top in it, right and bottom past it.
struct PixelBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// How two images of one size differ outside `skip`, over their first `channels` channels (4
// counts alpha): the largest difference of a channel, how many pixels differ by more than the
// tolerance and the first of them in reading order.
struct FrameDifference
{
    bool sameSize = false;
    int largest = 0;
    long long differing = 0;
    int firstX = -1, firstY = -1;
};
inline FrameDifference CompareFrames(const host::Image& a, const host::Image& b, int tolerance, int channels = 4, const PixelBox& skip = {})
{
    FrameDifference difference;
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size())
        return difference;
    difference.sameSize = true;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
    {
        const int x = (int)(i / 4 % (size_t)a.width), y = (int)(i / 4 / (size_t)a.width);
        if (skip.Holds(x, y))
            continue;
        int pixel = 0;
        for (int c = 0; c < channels; ++c)
            pixel = std::max(pixel, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        difference.largest = std::max(difference.largest, pixel);
        if (pixel > tolerance && difference.differing++ == 0)
        {
            difference.firstX = x;
            difference.firstY = y;
        }
    }
    return difference;
}

// Empty when the frame kept at `frame` matches the reference `golden` within `tolerance` on
// every channel of every pixel (as the main job compares its frames); else what differs.
inline std::string MatchGolden(const std::string& frame, const std::string& golden, int tolerance = 2)
{
    host::Image actual, expected;
    std::string error;
    if (!host::LoadImagePNG(frame, actual, error))
        return frame + ": " + error;
    if (!host::LoadImagePNG(Golden(golden), expected, error))
        return Golden(golden) + ": " + error;
    const FrameDifference difference = CompareFrames(actual, expected, tolerance);
    if (!difference.sameSize)
        return frame + ": " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", the reference " + golden + " is " +
               std::to_string(expected.width) + " x " + std::to_string(expected.height);
    if (difference.differing > 0)
        return frame + ": " + std::to_string(difference.differing) + " pixels differ from " + golden + " by more than " + std::to_string(tolerance) +
               " (the first at (" + std::to_string(difference.firstX) + ", " + std::to_string(difference.firstY) + "), the largest by " +
               std::to_string(difference.largest) + ")";
    return "";
}

inline void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xff));
}

// A tone as the microphone's WAV file: mono 16-bit at 44100 Hz.
inline void WriteToneWav(const std::string& path, double hertz, double seconds)
{
    const uint32_t frames = (uint32_t)(seconds * 44100), dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 44100, 4);
    PutLittleEndian(out, 44100 * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i)
        PutLittleEndian(out, (uint32_t)(int16_t)(12000 * std::sin(2 * M_PI * hertz * i / 44100.0)), 2);
}

// Xvfb on a free display of its own, of the default screen's size (1334 x 750), started in
// `display` with its output in `logPath`: the display's name (":N") once Xvfb named the display
// it took (it does so when ready), or "" when it could not start (its output says why).
inline std::string StartVirtualDisplay(ShellProcess& display, const std::string& logPath)
{
    const auto isNumber = [](const std::string& line) {
        return !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!display.Start({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1334x750x24", "-nolisten", "tcp"}, {}, logPath) ||
        !display.WaitForLine(isNumber))
        return "";
    std::string number;
    for (size_t at = 0; at < display.Output().size();)
    {
        const size_t end = display.Output().find('\n', at);
        const std::string line = display.Output().substr(at, end - at);
        if (isNumber(line))
            number = line;
        at = end == std::string::npos ? display.Output().size() : end + 1;
    }
    return ":" + number;
}

// A test's own folder under the suite's temporary folder, removed after the test.
class RoadFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/derud-road-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(nullptr, ::mkdtemp(buffer.data()));
        m_Folder = buffer.data();
        WriteToneWav(m_Folder + "/microphone.wav", 880, 10.0);
    }
    void TearDown() override
    {
        if (!HasFailure())
        {
            std::error_code ignored;
            fs::remove_all(m_Folder, ignored);
        }
        else
            std::printf("the failed test's folder is kept: %s\n", m_Folder.c_str());
    }

public:
    // A documents folder under the test's folder, with the app's folder and the catalogue's
    // offline override in it (the runs stay off the network).
    std::string MakeDocuments(const std::string& name)
    {
        const std::string home = m_Folder + "/" + name;
        fs::create_directories(home + "/" + kAppFolder + "/Catalog");
        fs::copy_file(SourceFile("Content/Catalog/override.json"), home + "/" + kAppFolder + "/Catalog/override.json",
                      fs::copy_options::overwrite_existing);
        return home;
    }

    // The shell headless over the built bundle on `scene`, its documents and preferences in
    // `home`, with `more` options (as run-main.sh gives them).
    std::vector<std::string> ShellArguments(int scene, const std::vector<std::string>& more) const
    {
        std::vector<std::string> argv{DERUD_SHELL_BINARY, "-headless", "-bundle", DERUD_SHELL_BUNDLE, "-first-scene", std::to_string(scene)};
        argv.insert(argv.end(), more.begin(), more.end());
        return argv;
    }
    // The documents and preferences under `home`, and the device's language `language` whatever
    // the machine's: the app's texts follow it, so the references do not move with the machine.
    static std::vector<std::string> HomeEnvironment(const std::string& home, const std::string& language = "en_US")
    {
        return {"XDG_DATA_HOME=" + home, "XDG_CONFIG_HOME=" + home, "LANGUAGE=" + language};
    }

    // The road's scenes with the command lines of `make run`.
    std::vector<std::string> CaptureRun() const
    {
        return ShellArguments(14, {"-frames", "335", "-touch-script", SourceFile("Content/TouchScripts/capture.txt")});
    }
    // The mix is made frame by frame ("nrt"), as in `make run`: with a real-time output the
    // recording's length in frames, and so whether the touch script keeps it, follows the
    // machine's speed.
    std::vector<std::string> SoundsRun() const
    {
        return ShellArguments(17, {"-frames", "560", "-touch-script", SourceFile("Content/TouchScripts/sounds.txt"), "-microphone-wav",
                                   m_Folder + "/microphone.wav", "-audio-output", "nrt"});
    }
    std::vector<std::string> ExportRun() const { return ShellArguments(13, {"-frames", "20000"}); }
    std::vector<std::string> PdfRun() const { return ShellArguments(11, {"-frames", "150"}); }

    // The restart check over `home`: its output, after the check said it was done.
    std::string RestartCheck(const std::string& home, const std::string& name)
    {
        const ProgramRun run = RunToEnd(ShellArguments(kRestartCheckScene, {"-frames", "100000"}), HomeEnvironment(home),
                                        m_Folder + "/" + name + ".log");
        EXPECT_EQ(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("RestartCheck: done")) << run.output;
        return run.output;
    }

    // The app itself over `home`: it starts and shows its main menu.
    std::string AppStart(const std::string& home, const std::string& name)
    {
        const ProgramRun run = RunToEnd(ShellArguments(kAppScene, {"-frames", "80"}), HomeEnvironment(home), m_Folder + "/" + name + ".log");
        EXPECT_EQ(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("ScreenManager: instantiated MainMenu")) << run.output;
        return run.output;
    }

    std::string m_Folder;
};

// Every file under `folder`, in name order.
inline std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file())
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

inline bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline std::string NameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

// What must hold in a documents folder however the run before ended: each frame picture and
// thumbnail that stands under its name decodes without a warning, and a movie or PDF under its
// final name is whole (ffprobe reads the movie, qpdf checks the PDF); partial files only ever
// carry their temporary names. Failures are reported as test failures naming the file.
inline void ExpectOnlyWholeFiles(const std::string& home)
{
    for (const std::string& path : FilesUnder(home + "/" + kAppFolder))
    {
        const std::string name = NameOf(path);
        std::string output;
        if (name == "Frame.jpg" || name == "Thumbnail.jpg")
        {
            EXPECT_TRUE(RunCommand("djpeg -outfile /dev/null '" + path + "'", &output)) << path << ": " << output;
            EXPECT_EQ("", output) << path;
        }
        else if ((EndsWith(name, ".mp4") || EndsWith(name, ".mov")) && name.find("_temp") == std::string::npos)
        {
            EXPECT_TRUE(RunCommand("ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames -of csv=p=0 '" + path + "'", &output))
                << path << ": " << output;
            EXPECT_NE(std::string::npos, output.find("h264")) << path << ": " << output;
            EXPECT_EQ(std::string::npos, output.find("rror")) << path << ": " << output;
        }
        else if (EndsWith(name, ".pdf"))
        {
            EXPECT_TRUE(RunCommand("qpdf --check '" + path + "'", &output)) << path << ": " << output;
        }
    }
}

// The restart check's line for movie `id`: "movie <id> "<title>": N frames, R records read, P
// pictures decoded"; its three numbers, or false when it has no such line.
inline bool MovieLine(const std::string& output, int id, int& frames, int& records, int& pictures)
{
    const std::string start = "RestartCheck: movie " + std::to_string(id) + " \"";
    const size_t at = output.find(start);
    if (at == std::string::npos)
        return false;
    const size_t colon = output.find("\": ", at + start.size());
    if (colon == std::string::npos)
        return false;
    return std::sscanf(output.c_str() + colon + 3, "%d frames, %d records read, %d pictures decoded", &frames, &records, &pictures) == 3;
}
}
