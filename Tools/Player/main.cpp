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
// --first-scene starts on the build's scene N instead of level0.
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
        else if (std::strcmp(argv[i], "--frame-png-at") == 0 && i + 2 < argc)
        {
            PlayerRunOptions::FrameCapture capture;
            capture.frame = std::atoi(argv[i + 1]);
            capture.path = argv[i + 2];
            i += 2;
            if (capture.frame <= 0)
            {
                std::fprintf(stderr, "player: --frame-png-at needs a frame number above 0\n");
                return 2;
            }
            options.frameCaptures.push_back(capture);
        }
        else if (std::strcmp(argv[i], "--first-scene") == 0 && hasValue)
            options.firstScene = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--audio-output") == 0 && hasValue)
            setenv("DERUD_AUDIO_OUTPUT", argv[++i], 1);   // the audio engine's one output override
        else if (std::strcmp(argv[i], "--microphone-wav") == 0 && hasValue)
            options.microphoneWav = argv[++i];
        else
        {
            std::fprintf(stderr, "usage: player [--data <folder>] [--frames N] [--capture-framerate N] [--graphics headless] [--frame-png PATH] [--frame-png-at N PATH]... [--first-scene N] [--audio-output OUTPUT] [--microphone-wav PATH]\n");
            return 2;
        }
    }
    if (options.frames < 0 || options.captureFramerate <= 0 || options.firstScene < -1)
    {
        std::fprintf(stderr, "player: --frames must be 0 or more, --capture-framerate above 0 and --first-scene 0 or more\n");
        return 2;
    }
    PlayerRunReport report;
    const int result = RunPlayer(options, &report);
    if (result == 0)
        std::printf("player: first frame %.1f ms after start\n", report.startupMilliseconds);
    return result;
}
