#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// FFmpeg's libraries for writing movies, opened the first time a movie is written, not with the
// program (they and the libraries they need would slow every process's start; few runs export).
namespace host
{
// Every FFmpeg function the encoding code calls, with the library that holds it.
#define DERUD_ENCODING_LIBRARY_FUNCTIONS(F)     \
    F(avutil, av_strerror)                      \
    F(avutil, av_log_set_level)                 \
    F(avutil, av_frame_alloc)                   \
    F(avutil, av_frame_free)                    \
    F(avutil, av_frame_get_buffer)              \
    F(avutil, av_frame_make_writable)           \
    F(avutil, av_opt_set)                       \
    F(avutil, av_channel_layout_default)        \
    F(avutil, av_rescale_q)                     \
    F(avcodec, av_packet_alloc)                 \
    F(avcodec, av_packet_free)                  \
    F(avcodec, av_packet_unref)                 \
    F(avcodec, av_packet_rescale_ts)            \
    F(avcodec, av_new_packet)                   \
    F(avcodec, avcodec_find_encoder_by_name)    \
    F(avcodec, avcodec_alloc_context3)          \
    F(avcodec, avcodec_free_context)            \
    F(avcodec, avcodec_open2)                   \
    F(avcodec, avcodec_send_frame)              \
    F(avcodec, avcodec_receive_packet)          \
    F(avcodec, avcodec_parameters_from_context) \
    F(avcodec, avcodec_parameters_copy)         \
    F(avformat, avformat_alloc_output_context2) \
    F(avformat, avformat_new_stream)            \
    F(avformat, avformat_free_context)          \
    F(avformat, avformat_write_header)          \
    F(avformat, av_interleaved_write_frame)     \
    F(avformat, av_write_trailer)               \
    F(avformat, avio_open)                      \
    F(avformat, avio_closep)                    \
    F(avformat, avformat_open_input)            \
    F(avformat, avformat_find_stream_info)      \
    F(avformat, avformat_close_input)           \
    F(avformat, av_read_frame)                  \
    F(swscale, sws_getContext)                  \
    F(swscale, sws_getCoefficients)             \
    F(swscale, sws_setColorspaceDetails)        \
    F(swscale, sws_scale)                       \
    F(swscale, sws_freeContext)

struct VideoEncodingLibraries
{
#define DERUD_ENCODING_LIBRARY_MEMBER(library, name) decltype(&::name) name = nullptr;
    DERUD_ENCODING_LIBRARY_FUNCTIONS(DERUD_ENCODING_LIBRARY_MEMBER)
#undef DERUD_ENCODING_LIBRARY_MEMBER

    // libav's text for an error code.
    std::string ErrorText(int code) const;
};

// The libraries, opened on the first call (from any thread; later calls only read the result).
// Null when they cannot be opened, with the loader's reason in `error`; they stay open for the
// life of the process.
const VideoEncodingLibraries* OpenVideoEncodingLibraries(std::string* error);
}
