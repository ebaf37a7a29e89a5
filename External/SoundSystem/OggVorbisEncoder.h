#pragma once

#include <cstdint>
#include <vector>

namespace SoundSystem
{
// Encodes interleaved float frames (`channels` per frame, -1 to 1) as an Ogg Vorbis file with
// libvorbisenc at the given VBR quality (-0.1 to 1). For the tools and tests that write sound
// files; the layer itself only decodes. The same input, quality and serial give the same bytes.
// Empty on bad arguments (no channels, more than 8, a rate the encoder refuses).
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& frames, int channels, int rate, float quality = 0.4f, int serial = 12345);
}
