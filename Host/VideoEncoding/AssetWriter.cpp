#include "Host/VideoEncoding/AssetWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <x264.h>

#include "Host/VideoEncoding/EncodingTexts.h"
#include "Host/VideoEncoding/VideoEncodingLibraries.h"

namespace host
{
namespace
{
// libx264 keeps every frame of its rate-control lookahead and of each frame thread's pipeline as
// a whole picture with its half-size planes, about 3 MB a lookahead frame and 11 MB a thread at
// 1280 x 720. Its own choices for preset medium (a 40-frame lookahead, one and a half threads a
// core) held 360 MB on this machine's 15 cores and 160 MB on one. Two threads over a 10-frame
// lookahead hold about 75 MB (four held 99, three 88), encode the road's movie about as fast as
// four (1.25 s against 1.15 s on the ffmpeg command line, the main thread's rendering being the
// slower side of an export) and change it by less than a tenth of a dB (files the same size to
// 0.02 %); a movie of a new picture every video frame encodes at about 45 frames a second, faster
// than the export renders them. Sliced threads held less still but made the files up to a
// quarter larger.
constexpr int kMostThreads = 2;
constexpr const char* kLookaheadFrames = "10";
// With frame threads libx264 runs its lookahead on a thread of its own, ahead of the encoding by
// a buffer of bframes + 1 more whole pictures (about 11 MB here). Without the buffer the lookahead
// runs on the thread that hands the frames over, the encoder's own (never the app's main thread):
// the movie is the same bit for bit, its decisions do not depend on where they are made.
constexpr const char* kLookaheadBuffer = "0";

// libx264 (Debian's build 164) reads a byte of each macroblock's propagate cost in its AVX-512
// lookahead before it writes it: on a CPU with AVX-512 the movie's sizes and quantisers then
// depend on what the heap held before (recycled blocks, not fresh zeroed pages), and one set of
// pictures gives another movie from run to run. Its other paths read only what they wrote. So
// the encoder is given every instruction set that x264 itself detects on this CPU but that one:
// never a set the CPU lacks, and on other CPUs exactly x264's own choice. Empty (x264 chooses)
// when x264 cannot be asked; libavcodec has already loaded it, so the open only finds it.
std::string X264Options()
{
    static const std::string instructionSets = [] {
        const std::string library = "libx264.so." + std::to_string(X264_BUILD);
        void* x264 = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (x264 == nullptr)
            return std::string();
        const auto paramDefault = reinterpret_cast<decltype(&::x264_param_default)>(dlsym(x264, "x264_param_default"));
        if (paramDefault == nullptr)
            return std::string();
        x264_param_t defaults;
        paramDefault(&defaults);
        return ":asm=" + std::to_string(defaults.cpu & ~X264_CPU_AVX512);
    }();
    return std::string("sync-lookahead=") + kLookaheadBuffer + instructionSets;
}

// libswscale's SIMD readers of packed RGB load 16 bytes at a time and run past the end of a row
// by up to a load: inside the picture that is the next row, past the last row it is past the
// caller's buffer (a buffer that ends at a page would fault). The rows that hold the picture's
// last bytes are converted from a copy with the library's padding behind it.
constexpr size_t kScalerReadPadding = AV_INPUT_BUFFER_PADDING_SIZE;

int PaddedTailRows(int width, int height)
{
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    return static_cast<int>(std::min<size_t>(height, (kScalerReadPadding + rowBytes - 1) / rowBytes));
}
}

std::unique_ptr<AssetWriter> AssetWriter::Open(const std::string& path, int width, int height, int fps, std::string* error)
{
    if (width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0 || fps < 1)
    {
        *error = "the movie size " + std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(fps) +
                 " frames per second cannot be encoded (even sides, at least one frame per second)";
        return nullptr;
    }
    std::unique_ptr<AssetWriter> writer(new AssetWriter());
    writer->m_Libraries = OpenVideoEncodingLibraries(error);
    writer->m_Width = width;
    writer->m_Height = height;
    if (writer->m_Libraries == nullptr || !writer->Start(path, fps, error))
        return nullptr;
    return writer;
}

bool AssetWriter::Fail(const char* what, int code, std::string* error)
{
    *error = std::string(what) + ": " + m_Libraries->ErrorText(code);
    return false;
}

bool AssetWriter::Start(const std::string& path, int fps, std::string* error)
{
    const VideoEncodingLibraries& av = *m_Libraries;
    const AVCodec* codec = av.avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr)
    {
        *error = "the H.264 encoder libx264 is not available";
        return false;
    }
    int code = av.avformat_alloc_output_context2(&m_Output, nullptr, "mov", path.c_str());
    if (code < 0)
        return Fail(EncodingTexts::kMuxerNotMade, code, error);
    m_Encoder = av.avcodec_alloc_context3(codec);
    m_Stream = av.avformat_new_stream(m_Output, nullptr);
    m_Frame = av.av_frame_alloc();
    m_Packet = av.av_packet_alloc();
    if (!m_Encoder || !m_Stream || !m_Frame || !m_Packet)
        return Fail("the encoder cannot be made", AVERROR(ENOMEM), error);
    m_Encoder->width = m_Width;
    m_Encoder->height = m_Height;
    m_Encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    m_Encoder->time_base = AVRational{1, fps};
    m_Encoder->framerate = AVRational{fps, 1};
    m_Encoder->colorspace = AVCOL_SPC_SMPTE170M;
    m_Encoder->color_range = AVCOL_RANGE_MPEG;
    // libavcodec starts one thread by default; frame threads, not slices (see kMostThreads).
    m_Encoder->thread_count = std::min(kMostThreads, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    av.av_opt_set(m_Encoder->priv_data, "preset", "medium", 0);
    av.av_opt_set(m_Encoder->priv_data, "crf", "23", 0);
    av.av_opt_set(m_Encoder->priv_data, "rc-lookahead", kLookaheadFrames, 0);
    av.av_opt_set(m_Encoder->priv_data, "x264-params", X264Options().c_str(), 0);
    if (m_Output->oformat->flags & AVFMT_GLOBALHEADER)
        m_Encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((code = av.avcodec_open2(m_Encoder, codec, nullptr)) < 0)
        return Fail("the H.264 encoder cannot be opened", code, error);
    if ((code = av.avcodec_parameters_from_context(m_Stream->codecpar, m_Encoder)) < 0)
        return Fail("the video track cannot be described", code, error);
    m_Stream->time_base = m_Encoder->time_base;
    if ((code = av.avio_open(&m_Output->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return Fail(("the movie file " + path + " cannot be opened").c_str(), code, error);
    if ((code = av.avformat_write_header(m_Output, nullptr)) < 0)
        return Fail(EncodingTexts::kHeaderNotWritten, code, error);
    m_HeaderWritten = true;

    m_Frame->format = AV_PIX_FMT_YUV420P;
    m_Frame->width = m_Width;
    m_Frame->height = m_Height;
    if ((code = av.av_frame_get_buffer(m_Frame, 0)) < 0)
        return Fail(EncodingTexts::kPictureBufferNotMade, code, error);
    m_Scaler = av.sws_getContext(m_Width, m_Height, AV_PIX_FMT_RGB24, m_Width, m_Height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (m_Scaler == nullptr)
        return Fail("the picture converter cannot be made", AVERROR(EINVAL), error);
    const int* bt601 = av.sws_getCoefficients(SWS_CS_ITU601);
    av.sws_setColorspaceDetails(m_Scaler, bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);
    m_TailRows = PaddedTailRows(m_Width, m_Height);
    m_PaddedTail.assign(static_cast<size_t>(m_TailRows) * m_Width * 3 + kScalerReadPadding, 0);
    return true;
}

AssetWriter::~AssetWriter()
{
    if (m_Libraries == nullptr)
        return;
    const VideoEncodingLibraries& av = *m_Libraries;
    if (m_Scaler)
        av.sws_freeContext(m_Scaler);
    av.av_packet_free(&m_Packet);
    av.av_frame_free(&m_Frame);
    av.avcodec_free_context(&m_Encoder);
    if (m_Output)
    {
        if (m_Output->pb)
            av.avio_closep(&m_Output->pb);
        av.avformat_free_context(m_Output);
    }
}

bool AssetWriter::CheckTime(int64_t pts, int64_t duration, std::string* error)
{
    if (m_Finished)
    {
        *error = EncodingTexts::kFinished;
        return false;
    }
    if (duration < 1 || pts < m_NextPts)
    {
        *error = EncodingTexts::kBadFrame;
        return false;
    }
    return true;
}

bool AssetWriter::Append(const uint8_t* rgb, int64_t pts, int64_t duration, std::string* error)
{
    if (!CheckTime(pts, duration, error))
        return false;
    if (rgb == nullptr)
    {
        *error = EncodingTexts::kBadFrame;
        return false;
    }
    return Convert(rgb, error) && SendPicture(pts, duration, error);
}

bool AssetWriter::Convert(const uint8_t* rgb, std::string* error)
{
    if (m_Finished)
    {
        *error = EncodingTexts::kFinished;
        return false;
    }
    if (rgb == nullptr)
    {
        *error = EncodingTexts::kBadFrame;
        return false;
    }
    // The encoder may still hold the last picture's planes as a reference.
    const int writable = m_Libraries->av_frame_make_writable(m_Frame);
    if (writable < 0)
        return Fail(EncodingTexts::kPictureBufferNotMade, writable, error);
    // Two slices, the rows before the tail from the caller's bytes and the tail from the padded
    // copy: the scaler keeps its lines across the slices of one picture, so the planes are the
    // ones a single call would make.
    const int strides[1] = {3 * m_Width};
    const int headRows = m_Height - m_TailRows;
    const size_t headBytes = static_cast<size_t>(headRows) * strides[0];
    std::memcpy(m_PaddedTail.data(), rgb + headBytes, static_cast<size_t>(m_TailRows) * strides[0]);
    if (headRows > 0)
    {
        const uint8_t* head[1] = {rgb};
        m_Libraries->sws_scale(m_Scaler, head, strides, 0, headRows, m_Frame->data, m_Frame->linesize);
    }
    const uint8_t* tail[1] = {m_PaddedTail.data()};
    m_Libraries->sws_scale(m_Scaler, tail, strides, headRows, m_TailRows, m_Frame->data, m_Frame->linesize);
    m_HasPicture = true;
    return true;
}

// The picture's planes are only read again: a reference the encoder still holds sees the same
// pixels.
bool AssetWriter::Repeat(int64_t pts, int64_t duration, std::string* error)
{
    if (!CheckTime(pts, duration, error))
        return false;
    if (!m_HasPicture)
    {
        *error = "no picture was appended to repeat";
        return false;
    }
    return SendPicture(pts, duration, error);
}

bool AssetWriter::SendPicture(int64_t pts, int64_t duration, std::string* error)
{
    m_Frame->pts = pts;
    m_Durations[pts] = duration;
    if (!Send(m_Frame, error))
        return false;
    m_NextPts = pts + duration;
    return true;
}

bool AssetWriter::Send(AVFrame* frame, std::string* error)
{
    const VideoEncodingLibraries& av = *m_Libraries;
    int code = av.avcodec_send_frame(m_Encoder, frame);
    if (code < 0)
        return Fail(EncodingTexts::kFrameNotEncoded, code, error);
    while ((code = av.avcodec_receive_packet(m_Encoder, m_Packet)) >= 0)
    {
        const auto duration = m_Durations.find(m_Packet->pts);
        if (duration != m_Durations.end())
        {
            m_Packet->duration = duration->second;
            m_Durations.erase(duration);
        }
        m_Packet->stream_index = m_Stream->index;
        av.av_packet_rescale_ts(m_Packet, m_Encoder->time_base, m_Stream->time_base);
        code = av.av_interleaved_write_frame(m_Output, m_Packet);
        av.av_packet_unref(m_Packet);
        if (code < 0)
            return Fail("the frame cannot be written", code, error);
    }
    if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
        return Fail(EncodingTexts::kFrameNotEncoded, code, error);
    return true;
}

bool AssetWriter::Finish(std::string* error)
{
    if (m_Finished)
    {
        *error = EncodingTexts::kFinished;
        return false;
    }
    m_Finished = true;
    if (!Send(nullptr, error))
        return false;
    const int code = m_Libraries->av_write_trailer(m_Output);
    if (code < 0)
        return Fail(EncodingTexts::kTrailerNotWritten, code, error);
    const int closed = m_Libraries->avio_closep(&m_Output->pb);
    if (closed < 0)
        return Fail("the movie file cannot be closed", closed, error);
    return true;
}
}
