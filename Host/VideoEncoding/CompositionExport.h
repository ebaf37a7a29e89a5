#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Host/VideoEncoding/Composition.h"

namespace host
{
// The samples of a frame sound (or any file libavformat reads) that holds 16-bit little-endian
// stereo PCM at 44,100 Hz: 4 bytes per sample frame, appended to `pcm`. Another format or a
// damaged file is an error with libav's text.
bool ReadStereoPcm(const std::string& path, std::vector<uint8_t>* pcm, std::string* error);

// Exports the composition to `destPath` without re-encoding: the base movie's video packets are
// copied, and one 16-bit stereo 44,100 Hz track holds the base movie's sound followed by each
// frame sound at its position (gaps silent). The movie is written as `<destPath>.part` and renamed
// over `destPath` when whole; on failure the part is removed and `destPath` is left as it was.
//
// Blocks; any thread (one export per destination at a time).
bool ExportComposition(const Composition& composition, const std::string& destPath, std::string* error);
}
