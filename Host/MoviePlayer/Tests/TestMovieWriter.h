#pragma once

#include <cmath>
#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

// Writes the movies the tests play: `frames` frames of `width` x `height` at `fps` in a
// QuickTime file, each frame one grey level (TestMovieGrey(i), full range) in Motion JPEG at the
// finest quantiser, so a decoded frame tells its number (every frame stands alone); with `audioTracks`, that many 16-bit
// PCM tracks at 44.1 kHz of `audioChannels` channels, silent, or with `toneHz` a sine
// (TestMovieTone). True when the file was written.
inline int TestMovieGrey(int frame) { return 20 + (frame * 7) % 220; }

// Sample `n` of channel `channel` of a tone track: half of full scale on the first channel, a
// half of that on the second, and so on.
inline int16_t TestMovieTone(int toneHz, int64_t n, int channel)
{
    const double phase = 2.0 * 3.14159265358979323846 * (double)toneHz * (double)(n % 44100) / 44100.0;
    return (int16_t)std::lround(16384.0 / (channel + 1) * std::sin(phase));
}

//
// With `codec` H.264 (libx264, its fastest preset) the frames carry a moving diagonal pattern over
// the grey, so the decoder has real work (the benchmarks' movies).
inline bool WriteTestMovie(const std::string& path, int frames, int fps, int width = 64, int height = 48, int audioTracks = 0,
                           AVCodecID codecID = AV_CODEC_ID_MJPEG, int audioChannels = 1, int toneHz = 0)
{
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mov", path.c_str()) < 0)
        return false;
    bool ok = true;
    const bool h264 = codecID == AV_CODEC_ID_H264;
    const AVCodec* codec = avcodec_find_encoder(codecID);
    AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVStream* video = avformat_new_stream(out, nullptr);
    ok = enc && video;
    if (ok)
    {
        enc->width = width;
        enc->height = height;
        enc->pix_fmt = h264 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUVJ420P;
        enc->time_base = AVRational{1, fps};
        enc->framerate = AVRational{fps, 1};
        enc->gop_size = 5;
        enc->max_b_frames = 0;
        if (h264)
            av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
        else
        {
            enc->flags |= AV_CODEC_FLAG_QSCALE;
            enc->global_quality = FF_QP2LAMBDA * 1;
        }
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(video->codecpar, enc) >= 0;
        video->time_base = enc->time_base;
    }
    const int samplesPerFrame = 44100 / fps;
    for (int t = 0; ok && t < audioTracks; ++t)
    {
        AVStream* audio = avformat_new_stream(out, nullptr);
        ok = audio != nullptr;
        if (!ok)
            break;
        audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        audio->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
        audio->codecpar->sample_rate = 44100;
        av_channel_layout_default(&audio->codecpar->ch_layout, audioChannels);
        audio->codecpar->bits_per_coded_sample = 16;
        audio->codecpar->block_align = 2 * audioChannels;
        audio->time_base = AVRational{1, 44100};
    }
    if (ok && !(out->oformat->flags & AVFMT_NOFILE))
        ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(out, nullptr) >= 0;

    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ok = ok && frame && packet;
    if (ok)
    {
        frame->format = enc->pix_fmt;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    auto drain = [&] {
        while (ok && avcodec_receive_packet(enc, packet) >= 0)
        {
            // Without a duration the last frame would fall outside the edit list the muxer writes.
            packet->duration = 1;
            av_packet_rescale_ts(packet, enc->time_base, video->time_base);
            packet->stream_index = video->index;
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
    };
    for (int i = 0; ok && i < frames; ++i)
    {
        ok = av_frame_make_writable(frame) >= 0;
        for (int y = 0; ok && y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x] =
                    (uint8_t)(h264 ? (TestMovieGrey(i) + ((x + y + i * 4) & 31)) & 255 : TestMovieGrey(i));
        for (int p = 1; ok && p < 3; ++p)
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x)
                    frame->data[p][y * frame->linesize[p] + x] = 128;
        frame->pts = i;
        ok = ok && avcodec_send_frame(enc, frame) >= 0;
        drain();
        for (int t = 0; ok && t < audioTracks; ++t)
        {
            AVPacket* sound = av_packet_alloc();
            ok = sound && av_new_packet(sound, samplesPerFrame * 2 * audioChannels) >= 0;
            if (ok)
            {
                int16_t* samples = reinterpret_cast<int16_t*>(sound->data);
                for (int k = 0; k < samplesPerFrame; ++k)
                    for (int c = 0; c < audioChannels; ++c)
                        samples[k * audioChannels + c] =
                            toneHz > 0 ? TestMovieTone(toneHz, (int64_t)i * samplesPerFrame + k, c) : (int16_t)0;
                sound->stream_index = 1 + t;
                sound->pts = sound->dts = (int64_t)i * samplesPerFrame;
                sound->duration = samplesPerFrame;
                ok = av_interleaved_write_frame(out, sound) >= 0;
            }
            av_packet_free(&sound);
        }
    }
    if (ok)
    {
        avcodec_send_frame(enc, nullptr);
        drain();
        ok = av_write_trailer(out) >= 0;
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (out && !(out->oformat->flags & AVFMT_NOFILE))
        avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}
