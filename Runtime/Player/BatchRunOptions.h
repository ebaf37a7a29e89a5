#pragma once

#include <string>
#include <vector>

// The options of a run on this machine that a phone never gets: the build's scene to start on,
// the presented frames to keep as PNG files, and a WAV file as the one microphone. The batch
// player spells them with two dashes ("--first-scene"), the shell with one ("-first-scene");
// both read them here, so the two programs cannot come to mean different things by them.
struct BatchRunOptions
{
    // The build's scene of this index starts instead of level0 (-1: level0, as on the phone).
    int firstScene = -1;
    // After frame `frame` (1-based) is presented, it is written to `path`.
    struct FrameCapture
    {
        int frame = 0;
        std::string path;
    };
    std::vector<FrameCapture> frameCaptures;
    // A WAV file the run records from as its only microphone; empty: none.
    std::string microphoneWav;
};

enum class BatchOptionParse
{
    kNotBatchOption,  // argv[index] is none of these options; nothing was read
    kTaken,           // the option and its values were read; index is on its last value
    kRefused,         // the option's values are missing or wrong; `error` says which
};

// Reads the option at argv[index] when it is "<dashes>first-scene N" (N 0 or more),
// "<dashes>frame-png-at N PATH" (N above 0; as often as given) or "<dashes>microphone-wav PATH".
BatchOptionParse ParseBatchRunOption(int argc, const char* const* argv, int& index, const char* dashes, BatchRunOptions& options,
                                     std::string& error);
