#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/DataBuilder/DataDescription.h"

// The encoded sound of a clip description and its facts, as the clip stores them.
struct BuiltSound
{
    std::vector<uint8_t> bytes;   // the file that goes into the scene's resource file
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    uint64_t frames = 0;
    int compressionFormat = 0;   // 0 PCM (WAV), 1 Ogg Vorbis
};

// Generates the clip's sound (a tone or white noise, as a 16-bit WAV or an Ogg Vorbis file) or
// reads its "file" from the content folder, then opens it with the audio engine's own decoders
// to take channels, rate, bits and length from it, so a clip that builds is one the player can
// play. False with a message naming the clip or file when the sound cannot be made or decoded.
bool BuildClipSound(const AudioClipDescription& clip, const std::string& contentFolder, BuiltSound& out, std::string& error);

// The same for interleaved samples made elsewhere (a builder script's synthesis), quantised to a
// 16-bit WAV. False, naming the clip, for no samples, a channel count other than 1 or 2, a rate
// outside 8000 to 96000 Hz or a sample count that is not whole frames.
bool BuildSamplesSound(const std::string& name, const std::vector<float>& samples, int channels, int rate, BuiltSound& out, std::string& error);
