#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Core Audio Format files of 16-bit stereo linear PCM, little-endian samples (desc flags 2), as
// the movie export writes one per frame sound.
namespace host
{
// The whole file for `sampleFrames` frames of `pcm` (4 bytes each) at `sampleRate`.
std::vector<uint8_t> MakeStereoPcmCaf(int sampleRate, const uint8_t* pcm, int64_t sampleFrames);

// Writes the file at `path`, replacing an earlier one: the bytes go to a temporary file beside it,
// renamed over the path when whole, so a failed write leaves no partial file under the name.
bool WriteStereoPcmCaf(const std::string& path, int sampleRate, const uint8_t* pcm, int64_t sampleFrames, std::string* error);
}
