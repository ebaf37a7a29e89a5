#pragma once
// Ogg Vorbis files made at test time with the layer's encoder (libvorbisenc), and read back with
// libvorbisfile's own ov_read as the reference the layer's decoding is compared against.

#include "External/SoundSystem/OggVorbisEncoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace SoundSystemTests {

inline std::vector<uint8_t> EncodeOgg(const std::vector<float>& frames, int channels, int rate)
{
    return SoundSystem::EncodeOggVorbis(frames, channels, rate);
}

struct MemFile {
    const std::vector<uint8_t>* data;
    size_t pos;
};

// What ov_read gives for the file: 16-bit signed little-endian samples.
inline std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& file)
{
    MemFile mf{&file, 0};
    ov_callbacks cb{
        [](void* p, size_t s, size_t n, void* ds) -> size_t {
            auto* m = static_cast<MemFile*>(ds);
            size_t bytes = std::min(s * n, m->data->size() - m->pos);
            std::memcpy(p, m->data->data() + m->pos, bytes);
            m->pos += bytes;
            return s ? bytes / s : 0;
        },
        [](void* ds, ogg_int64_t off, int whence) -> int {
            auto* m = static_cast<MemFile*>(ds);
            int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos) : int64_t(m->data->size());
            m->pos = size_t(base + off);
            return 0;
        },
        nullptr, [](void* ds) -> long { return long(static_cast<MemFile*>(ds)->pos); }};
    OggVorbis_File vf;
    std::vector<int16_t> pcm;
    if (ov_open_callbacks(&mf, &vf, nullptr, 0, cb) < 0)
        return pcm;
    char buf[4096];
    int section = 0;
    long n;
    while ((n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
        size_t at = pcm.size();
        pcm.resize(at + size_t(n) / 2);
        std::memcpy(pcm.data() + at, buf, size_t(n));
    }
    ov_clear(&vf);
    return pcm;
}

}  // namespace SoundSystemTests
