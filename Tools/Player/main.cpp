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
// (with one dash).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tools/Player/PlayerRunner.h"

int main(int argc, char** argv)
{
    PlayerRunOptions options;
    options.dataFolder = DERUD_DEFAULT_DATA_FOLDER;
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        std::string error;
        const BatchOptionParse batch = ParseBatchRunOption(argc, argv, i, "--", options, error);
        if (batch == BatchOptionParse::kRefused)
        {
            std::fprintf(stderr, "player: %s\n", error.c_str());
            return 2;
        }
        if (batch == BatchOptionParse::kTaken)
            continue;
        if (std::strcmp(argv[i], "--data") == 0 && hasValue)
            options.dataFolder = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0 && hasValue)
            options.frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--capture-framerate") == 0 && hasValue)
            options.captureFramerate = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--graphics") == 0 && hasValue && std::strcmp(argv[i + 1], "headless") == 0)
        {
            options.headlessGraphics = true;
            ++i;
        }
        else if (std::strcmp(argv[i], "--frame-png") == 0 && hasValue)
            options.framePath = argv[++i];
        else if (std::strcmp(argv[i], "--audio-output") == 0 && hasValue)
            setenv("DERUD_AUDIO_OUTPUT", argv[++i], 1);   // the audio engine's one output override
        else
        {
            std::fprintf(stderr, "usage: player [--data <folder>] [--frames N] [--capture-framerate N] [--graphics headless] [--frame-png PATH] [--frame-png-at N PATH]... [--first-scene N] [--audio-output OUTPUT] [--microphone-wav PATH]\n");
            return 2;
        }
    }
    if (options.frames < 0 || options.captureFramerate <= 0)
    {
        std::fprintf(stderr, "player: --frames must be 0 or more and --capture-framerate above 0\n");
        return 2;
    }
    PlayerRunReport report;
    const int result = RunPlayer(options, &report);
    if (result == 0)
        std::printf("player: first frame %.1f ms after start\n", report.startupMilliseconds);
    return result;
}
