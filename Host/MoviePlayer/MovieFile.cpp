#include "Host/MoviePlayer/MovieFile.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "Host/MoviePlayer/MovieLibraries.h"

namespace host
{
namespace
{
constexpr int64_t kMaxVideoPixels = 64 * 1024 * 1024;
// Frames kept for reuse once let go: as many as circulate between the decoding thread and the
// one showing them (shown, read ahead, being written, just let go).
constexpr size_t kMaxSpareFrames = 4;
}

// Frames nobody holds any more, written again instead of allocating (and clearing) a new one per
// frame. A frame comes back when its last holder lets it go, on any thread: the lock orders that
// holder's reads of the pixels before the decoder's next writes.
struct MovieFile::FramePool
{
    std::mutex lock;
    std::vector<std::unique_ptr<CameraFrame>> spares;

    static std::shared_ptr<CameraFrame> Take(const std::shared_ptr<FramePool>& pool, int w, int h)
    {
        std::unique_ptr<CameraFrame> frame;
        {
            std::lock_guard<std::mutex> hold(pool->lock);
            for (auto it = pool->spares.begin(); it != pool->spares.end(); ++it)
                if ((*it)->width == w && (*it)->height == h)
                {
                    frame = std::move(*it);
                    pool->spares.erase(it);
                    break;
                }
        }
        if (!frame)
        {
            frame = std::make_unique<CameraFrame>();
            frame->width = w;
            frame->height = h;
            frame->bytesPerRow = (size_t)w * 4;
        }
        // A holder may have kept the pixels of the frame it let go (a player's picture is made
        // of them).
        frame->bgra.resize(frame->bytesPerRow * (size_t)h);
        std::weak_ptr<FramePool> owner = pool;
        return std::shared_ptr<CameraFrame>(frame.release(), [owner](CameraFrame* f) {
            std::unique_ptr<CameraFrame> back(f);
            if (std::shared_ptr<FramePool> p = owner.lock())
            {
                std::lock_guard<std::mutex> hold(p->lock);
                if (p->spares.size() < kMaxSpareFrames)
                    p->spares.push_back(std::move(back));
            }
        });
    }
};

std::string MovieErrorText(int error)
{
    const MovieLibraries* av = OpenMovieLibraries(nullptr);
    if (av == nullptr)
        return "error " + std::to_string(error);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av->av_strerror(error, text, sizeof(text));
    return text;
}

MovieFile::~MovieFile()
{
    // Without the libraries nothing was opened.
    if (m_Av == nullptr)
        return;
    m_Av->sws_freeContext(m_Scaler);
    m_Av->av_packet_free(&m_Packet);
    m_Av->av_frame_free(&m_Frame);
    m_Av->avcodec_free_context(&m_Decoder);
    m_Av->avformat_close_input(&m_Format);
}

bool MovieFile::Open(const std::string& location, std::string* error)
{
    std::string reason;
    m_Av = OpenMovieLibraries(&reason);
    if (m_Av == nullptr)
    {
        *error = "cannot open " + location + ": " + reason;
        return false;
    }
    int result = m_Av->avformat_open_input(&m_Format, location.c_str(), nullptr, nullptr);
    if (result < 0)
    {
        *error = "cannot open " + location + ": " + MovieErrorText(result);
        return false;
    }
    result = m_Av->avformat_find_stream_info(m_Format, nullptr);
    if (result < 0)
    {
        *error = "cannot read the tracks of " + location + ": " + MovieErrorText(result);
        return false;
    }
    for (unsigned i = 0; i < m_Format->nb_streams; ++i)
    {
        const AVCodecParameters* par = m_Format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && m_VideoStream < 0 && par->width > 0 && par->height > 0)
        {
            m_VideoStream = (int)i;
            m_Width = par->width;
            m_Height = par->height;
            m_TimeBase = av_q2d(m_Format->streams[i]->time_base);
        }
        else if (par->codec_type == AVMEDIA_TYPE_AUDIO)
            m_AudioTracks.push_back((int)i + 1);
    }
    if (m_Format->duration != AV_NOPTS_VALUE && m_Format->duration > 0)
        m_Duration = (double)m_Format->duration / AV_TIME_BASE;
    else if (m_VideoStream >= 0 && m_Format->streams[m_VideoStream]->duration > 0)
        m_Duration = (double)m_Format->streams[m_VideoStream]->duration * m_TimeBase;
    return true;
}

bool MovieFile::StartDecoding(std::string* error)
{
    if (m_VideoStream < 0)
    {
        *error = "the movie has no video track";
        return false;
    }
    // The size comes from the file: a damaged header must not size a frame of gigabytes.
    if ((int64_t)m_Width * m_Height > kMaxVideoPixels)
    {
        *error = "the video track's frames are too large";
        return false;
    }
    const AVCodecParameters* par = m_Format->streams[m_VideoStream]->codecpar;
    const AVCodec* codec = m_Av->avcodec_find_decoder(par->codec_id);
    if (codec == nullptr)
    {
        *error = std::string("no decoder for ") + m_Av->avcodec_get_name(par->codec_id);
        return false;
    }
    m_Decoder = m_Av->avcodec_alloc_context3(codec);
    int result = m_Decoder ? m_Av->avcodec_parameters_to_context(m_Decoder, par) : AVERROR(ENOMEM);
    if (result >= 0)
    {
        // A few frames decoded at once on the codec's own threads (on one, a 720p H.264 frame
        // takes most of the reader's 3 ms per frame). Frames come out in the same order with
        // the same times and pixels, a frame or two later; a machine of two cores keeps one.
        m_Decoder->thread_count = (int)std::clamp(std::thread::hardware_concurrency() / 2, 1u, 3u);
        m_Decoder->thread_type = FF_THREAD_FRAME;
        result = m_Av->avcodec_open2(m_Decoder, codec, nullptr);
    }
    if (result < 0)
    {
        *error = "cannot open the video decoder: " + MovieErrorText(result);
        return false;
    }
    m_Frame = m_Av->av_frame_alloc();
    m_Packet = m_Av->av_packet_alloc();
    if (m_Frame == nullptr || m_Packet == nullptr)
    {
        *error = "out of memory";
        return false;
    }
    return true;
}

CameraFramePtr MovieFile::ConvertToBGRA()
{
    const int w = m_Frame->width, h = m_Frame->height;
    if (w <= 0 || h <= 0 || (int64_t)w * h > kMaxVideoPixels)
        return nullptr;
    // The JPEG formats are the plain ones at full range: the scaler wants them said that way.
    AVPixelFormat format = (AVPixelFormat)m_Frame->format;
    bool fullRange = m_Frame->color_range == AVCOL_RANGE_JPEG;
    switch (format)
    {
        case AV_PIX_FMT_YUVJ420P: format = AV_PIX_FMT_YUV420P; fullRange = true; break;
        case AV_PIX_FMT_YUVJ422P: format = AV_PIX_FMT_YUV422P; fullRange = true; break;
        case AV_PIX_FMT_YUVJ444P: format = AV_PIX_FMT_YUV444P; fullRange = true; break;
        default: break;
    }
    SwsContext* scaler = m_Av->sws_getCachedContext(m_Scaler, w, h, format, w, h, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (scaler == nullptr)
    {
        m_Scaler = nullptr;
        return nullptr;
    }
    // Setting the range rebuilds the scaler's tables: only for a new scaler or a new range.
    if (scaler != m_Scaler || fullRange != m_ScalerFullRange)
    {
        const int* coefficients = m_Av->sws_getCoefficients(SWS_CS_DEFAULT);
        m_Av->sws_setColorspaceDetails(scaler, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
        m_ScalerFullRange = fullRange;
    }
    m_Scaler = scaler;
    if (!m_Pool)
        m_Pool = std::make_shared<FramePool>();
    std::shared_ptr<CameraFrame> image = FramePool::Take(m_Pool, w, h);
    image->sequence = m_Sequence++;
    uint8_t* planes[4] = {image->bgra.data(), nullptr, nullptr, nullptr};
    int strides[4] = {(int)image->bytesPerRow, 0, 0, 0};
    m_Av->sws_scale(m_Scaler, m_Frame->data, m_Frame->linesize, 0, h, planes, strides);
    return image;
}

bool MovieFile::ReceiveFrame(CameraFramePtr* frame, double* seconds, std::string* error, bool* gotFrame)
{
    *gotFrame = false;
    const int result = m_Av->avcodec_receive_frame(m_Decoder, m_Frame);
    if (result == AVERROR(EAGAIN))
        return true;
    if (result == AVERROR_EOF)
    {
        m_Ended = true;
        return true;
    }
    if (result < 0)
    {
        *error = "video decoding failed: " + MovieErrorText(result);
        return false;
    }
    const int64_t pts = m_Frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_Frame->best_effort_timestamp : m_Frame->pts;
    // Times count from the track's start, as the player's clock does.
    const int64_t start = m_Format->streams[m_VideoStream]->start_time;
    *seconds = pts == AV_NOPTS_VALUE ? 0.0 : (double)(pts - (start != AV_NOPTS_VALUE ? start : 0)) * m_TimeBase;
    *frame = ConvertToBGRA();
    m_Av->av_frame_unref(m_Frame);
    if (!*frame)
    {
        *error = "cannot convert the video frames to BGRA";
        return false;
    }
    *gotFrame = true;
    return true;
}

bool MovieFile::DecodeNext(CameraFramePtr* frame, double* presentationSeconds, std::string* error)
{
    if (m_Decoder == nullptr)
    {
        *error = "decoding was not started";
        return false;
    }
    while (!m_Ended)
    {
        bool got = false;
        if (!ReceiveFrame(frame, presentationSeconds, error, &got))
            return false;
        if (got)
            return true;
        if (m_Ended)
            break;
        if (m_Flushing)
            continue;   // the decoder drains its last frames
        if (m_PacketPending)
        {
            // The decoder refused the packet until its frames were taken: offer it again.
            const int sent = m_Av->avcodec_send_packet(m_Decoder, m_Packet);
            if (sent == AVERROR(EAGAIN))
                continue;
            m_PacketPending = false;
            m_Av->av_packet_unref(m_Packet);
            if (sent < 0)
            {
                *error = "video decoding failed: " + MovieErrorText(sent);
                return false;
            }
            continue;
        }
        const int read = m_Av->av_read_frame(m_Format, m_Packet);
        if (read == AVERROR_EOF)
        {
            m_Flushing = true;
            m_Av->avcodec_send_packet(m_Decoder, nullptr);
            continue;
        }
        if (read < 0)
        {
            *error = "reading the movie failed: " + MovieErrorText(read);
            return false;
        }
        if (m_Packet->stream_index == m_VideoStream)
        {
            const int sent = m_Av->avcodec_send_packet(m_Decoder, m_Packet);
            if (sent == AVERROR(EAGAIN))
            {
                m_PacketPending = true;
                continue;
            }
            if (sent < 0)
            {
                m_Av->av_packet_unref(m_Packet);
                *error = "video decoding failed: " + MovieErrorText(sent);
                return false;
            }
        }
        m_Av->av_packet_unref(m_Packet);
    }
    return false;
}
}
