// player [--data <folder>] [--frames N] [--capture-framerate N] [--graphics headless] [--frame-png PATH]
//        [--frame-png-at N PATH]... [--first-scene N] [--audio-output device|silent|nrt|nrt:PATH|wav:PATH]
//        [--microphone-wav PATH]
//
// Starts the player in batch mode on a built data folder (default: the Data folder beside the
// executable's build tree), runs the frames and cleans up. --audio-output chooses the audio
// engine's output (wav:PATH writes the mix to a WAV file in real time, for runs without a sound
// device; nrt:PATH writes the mix of each frame's time step, so the file repeats exactly).
// --microphone-wav makes a WAV file the one microphone, read at the frames' pace.
// --frame-png-at writes frame N (1-based, once presented) to PATH, as many times as given;
// --first-scene starts on the build's scene N instead of level0. These three the shell takes too
// (with one dash). The engine's and the sound system's own options are taken with one dash
// (Runtime/Player/CommandLineOptions.h); any other argument, or a missing value, ends the run with
// status 2 and the usage text; -help shows it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Player/CommandLineOptions.h"
#include "Runtime/Utilities/Argv.h"
#include "Tools/Player/PlayerRunner.h"

namespace
{
const char kPlayerSummary[] =
    "Runs the player in batch mode on a built data folder for N frames at a fixed capture rate, then cleans up.";

// A whole number of at least `least`, as `strtol` reads it whole.
std::function<bool(const std::vector<std::string>&)> TakeNumber(int& target, int least)
{
    return [&target, least](const std::vector<std::string>& values) {
        char* end = nullptr;
        const long value = std::strtol(values[0].c_str(), &end, 10);
        if (values[0].empty() || *end != '\0' || value < least || value > 1000000000L)
            return false;
        target = (int)value;
        return true;
    };
}

std::vector<CommandLineOption> PlayerCommandLine(PlayerRunOptions& o)
{
    std::vector<CommandLineOption> table = {
        MakeCommandLineOption("--data", {"FOLDER"}, "a folder", "the built data folder (default: the build's Data)", [&o](const std::vector<std::string>& v) {
            o.dataFolder = v[0];
            return !v[0].empty();
        }),
        MakeCommandLineOption("--frames", {"N"}, "a whole number of 0 or more", "runs N frames (default 120)", TakeNumber(o.frames, 0)),
        MakeCommandLineOption("--capture-framerate", {"N"}, "a whole number above 0", "frames advance time by 1/N s (default 60)",
                     TakeNumber(o.captureFramerate, 1)),
        MakeCommandLineOption("--graphics", {"headless"}, "headless", "draws on the OpenGL ES device into a 640 x 480 frame buffer",
                     [&o](const std::vector<std::string>& v) {
                         o.headlessGraphics = v[0] == "headless";
                         return o.headlessGraphics;
                     }),
        MakeCommandLineOption("--frame-png", {"PATH"}, "a path", "writes the last frame to PATH", [&o](const std::vector<std::string>& v) {
            o.framePath = v[0];
            return !v[0].empty();
        }),
        // The audio engine's one output override, read when it starts.
        MakeCommandLineOption("--audio-output", {"OUTPUT"}, "device, silent, wav, wav:PATH, nrt or nrt:PATH",
                     "the sound's output (as -audio-output)", [](const std::vector<std::string>& v) {
                         if (!IsAudioOutputValue(v[0]))
                             return false;
                         setenv("DERUD_AUDIO_OUTPUT", v[0].c_str(), 1);
                         return true;
                     }),
    };
    for (const std::vector<CommandLineOption>& more : {BatchRunCommandLineOptions("--", o), PassThroughOptions()})
        table.insert(table.end(), more.begin(), more.end());
    return table;
}
}

int main(int argc, char** argv)
{
    PlayerRunOptions options;
    options.dataFolder = DERUD_DEFAULT_DATA_FOLDER;
    const int answered = AnswerCommandLine(argc, argv, "player", kPlayerSummary, PlayerCommandLine(options));
    if (answered >= 0)
        return answered;
    const std::string why = UnreadablePathReason(options.dataFolder, true);
    if (!why.empty())
    {
        std::fprintf(stderr, "player: the data folder %s %s\n", options.dataFolder.c_str(), why.c_str());
        return 1;
    }
    // The engine's own options (batch mode, stack traces, the device switches) are read from here.
    SetupArgv(argc, argv);
    PlayerRunReport report;
    const int result = RunPlayer(options, &report);
    if (result == 0)
        std::printf("player: first frame %.1f ms after start\n", report.startupMilliseconds);
    return result;
}
