/*
 * Writes a Motion JPEG movie in a MOV container through FFmpeg, each frame one flat grey whose
 * level follows from its number. Frames go to the encoder one at a time, and Drain passes finished
 * packets on to the muxer. One `ok` flag carries any failure past the remaining steps to the
 * common clean-up.
 */
#include "Tools/MovieWriter/GreyLevelMovie.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

int GreyLevel(int frame)
{
    // Levels run from 20 to 239: frame 31 gives 237, frame 32 wraps to 24. As 7 and 220 share no
    // factor, a level returns only after 220 frames.
    return 20 + (frame * 7) % 220;
}

namespace
{
// The encoder's packets of the frames sent so far, into the file.
bool Drain(AVCodecContext* encoder, AVPacket* packet, AVFormatContext* out, AVStream* video)
{
    for (;;)
    {
        const int got = avcodec_receive_packet(encoder, packet);
        // Neither is an error: the encoder wants another frame, or it has been flushed and is
        // empty.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        // Without a duration the last frame would fall outside the edit list the muxer writes.
        packet->duration = 1;
        // Writing the header may change the stream's time base, so times are converted for each
        // packet, duration included.
        av_packet_rescale_ts(packet, encoder->time_base, video->time_base);
        packet->stream_index = video->index;
        if (av_interleaved_write_frame(out, packet) < 0)
            return false;
    }
}
}

bool WriteGreyLevelMovie(const std::string& path, int frames, int fps, int width, int height)
{
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mov", path.c_str()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* encoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    AVStream* video = avformat_new_stream(out, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = encoder != nullptr && video != nullptr && frame != nullptr && packet != nullptr;
    if (ok)
    {
        encoder->width = width;
        encoder->height = height;
        encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
        // One tick per frame, so the frame number serves as pts.
        encoder->time_base = AVRational{1, fps};
        encoder->framerate = AVRational{fps, 1};
        encoder->gop_size = 5;
        encoder->max_b_frames = 0;
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * 1;
        // Has to be set before the encoder is opened.
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(encoder, codec, nullptr) >= 0 && avcodec_parameters_from_context(video->codecpar, encoder) >= 0;
        video->time_base = encoder->time_base;
    }
    bool opened = false;
    if (ok && !(out->oformat->flags & AVFMT_NOFILE))
        ok = opened = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    if (ok)
    {
        frame->format = encoder->pix_fmt;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int i = 0; ok && i < frames; ++i)
    {
        // The encoder may still hold the previous frame's buffer; this gives the frame its own
        // copy then.
        ok = av_frame_make_writable(frame) >= 0;
        // Row by row, because linesize may be larger than the width.
        for (int y = 0; ok && y < height; ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], GreyLevel(i), size_t(width));
        // 128 is neutral chroma, and 4:2:0 planes have half the width and height.
        for (int plane = 1; ok && plane < 3; ++plane)
            for (int y = 0; y < height / 2; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128, size_t(width / 2));
        frame->pts = i;
        ok = ok && avcodec_send_frame(encoder, frame) >= 0 && Drain(encoder, packet, out, video);
    }
    // A null frame flushes the encoder; its last packets must be written before the trailer.
    if (ok)
        ok = avcodec_send_frame(encoder, nullptr) >= 0 && Drain(encoder, packet, out, video) && av_write_trailer(out) >= 0;
    // These calls accept null pointers, so a partly finished set-up is released the same way.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    if (opened)
        avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}
