#pragma once
// Ogg Vorbis files made at test time with libvorbisenc, and read back with libvorbisfile's own
// ov_read as the reference the layer's decoding is compared against.

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace SoundSystemTests {

inline std::vector<uint8_t> EncodeOgg(const std::vector<float>& frames, int channels, int rate)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    auto emit = [&](bool flush) {
        while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };
    emit(true);
    size_t total = frames.size() / size_t(channels), pos = 0;
    while (true) {
        size_t n = std::min<size_t>(1024, total - pos);
        if (n) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buf[c][f] = frames[(pos + f) * size_t(channels) + size_t(c)];
        }
        vorbis_analysis_wrote(&vd, int(n));
        pos += n;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                emit(false);
            }
        }
        if (n == 0)
            break;
    }
    emit(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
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
