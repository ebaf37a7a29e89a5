/*
 * Turns interleaved float frames into a complete Ogg Vorbis byte stream in memory. The encoder is
 * set up first, then the three header packets are written, then a loop feeds frames in chunks and
 * moves finished packets into Ogg pages. libvorbis holds the signal state and libogg the page
 * state, and both are cleared in the reverse order of their setup.
 */
#include "External/SoundSystem/OggVorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace SoundSystem
{
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& frames, int channels, int rate, float quality, int serial)
{
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 8 || rate < 1)
        return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    // pageout gives a page only once enough data has gathered, while flush forces out what is
    // queued. The page points into the stream's own buffers, so its bytes are copied at once.
    auto emit = [&](bool flush) {
        while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og))
        {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };
    // The headers on pages of their own, as decoders expect.
    emit(true);
    // Integer division drops a trailing partial frame: 7 floats in stereo give 3 frames.
    const size_t total = frames.size() / size_t(channels);
    size_t pos = 0;
    while (true)
    {
        // For 2500 frames the writes are 1024, 1024, 452 and then 0, which ends the loop.
        const size_t n = std::min<size_t>(1024, total - pos);
        if (n > 0)
        {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = frames[(pos + f) * size_t(channels) + size_t(c)];
        }
        // A write of 0 frames marks the end of the stream.
        vorbis_analysis_wrote(&vd, int(n));
        pos += n;
        // One write may complete no block or several, so blocks are drained until the encoder
        // wants more input.
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op))
            {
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
}  // namespace SoundSystem
