#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// FFmpeg's libraries, opened the first time a movie is, not with the program: with the libraries
// they need in turn (about 80 of them) they more than doubled the time every process of the
// engine took to reach main, and most runs never play a movie.
namespace host
{
// Every FFmpeg function the movie code calls, with the library that holds it.
#define DERUD_MOVIE_LIBRARY_FUNCTIONS(F)      \
    F(avutil, av_strerror)                    \
    F(avutil, av_log_set_level)               \
    F(avutil, av_frame_alloc)                 \
    F(avutil, av_frame_free)                  \
    F(avutil, av_frame_unref)                 \
    F(avutil, av_channel_layout_default)      \
    F(avutil, av_channel_layout_uninit)       \
    F(avcodec, av_packet_alloc)               \
    F(avcodec, av_packet_free)                \
    F(avcodec, av_packet_unref)               \
    F(avcodec, avcodec_find_decoder)          \
    F(avcodec, avcodec_get_name)              \
    F(avcodec, avcodec_alloc_context3)        \
    F(avcodec, avcodec_free_context)          \
    F(avcodec, avcodec_parameters_to_context) \
    F(avcodec, avcodec_open2)                 \
    F(avcodec, avcodec_send_packet)           \
    F(avcodec, avcodec_receive_frame)         \
    F(avcodec, avcodec_flush_buffers)         \
    F(avformat, avformat_open_input)          \
    F(avformat, avformat_find_stream_info)    \
    F(avformat, avformat_close_input)         \
    F(avformat, av_read_frame)                \
    F(avformat, av_seek_frame)                \
    F(swresample, swr_alloc_set_opts2)        \
    F(swresample, swr_init)                   \
    F(swresample, swr_free)                   \
    F(swresample, swr_convert)                \
    F(swresample, swr_get_out_samples)        \
    F(swscale, sws_getCachedContext)          \
    F(swscale, sws_getCoefficients)           \
    F(swscale, sws_setColorspaceDetails)      \
    F(swscale, sws_scale)                     \
    F(swscale, sws_freeContext)

// The functions, each member named as the function it points to.
struct MovieLibraries
{
#define DERUD_MOVIE_LIBRARY_MEMBER(library, name) decltype(&::name) name = nullptr;
    DERUD_MOVIE_LIBRARY_FUNCTIONS(DERUD_MOVIE_LIBRARY_MEMBER)
#undef DERUD_MOVIE_LIBRARY_MEMBER
};

// The libraries, opened on the first call (from any thread; later calls only read the result).
// Null when they cannot be opened, with the loader's reason in `error`; they stay open for the
// life of the process.
const MovieLibraries* OpenMovieLibraries(std::string* error);

// FFmpeg's five libraries, of the major versions the code was compiled against (another major
// version has another interface), opened once for the process by the first call (any thread)
// in the order they need each other. Every set of functions over them (the movies', the
// encoder's) looks its functions up in these handles. All null when they cannot be opened, with
// the loader's reason.
struct FFmpegLibraryHandles
{
    void* avutil = nullptr;
    void* swresample = nullptr;
    void* swscale = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
    std::string error;
};
const FFmpegLibraryHandles& OpenFFmpegLibraryHandles();

// One set of FFmpeg functions (the movies', the encoder's): a struct whose members are named as
// the functions they point to, and why it could not be had.
template <typename Functions>
struct FFmpegFunctionSet
{
    Functions functions;
    std::string error;
    bool ok = false;
};

// Looks one function of a set up in its library's handle; within a look-up that answers the name
// of the first function missing (the caller includes <dlfcn.h>).
#define DERUD_FFMPEG_LOOK_UP(library, name)                                                   \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handles.library, #name));   \
    if (functions.name == nullptr)                                                         \
        return #name;

// Fills a set over the shared handles: `lookUp(handles, functions)` assigns every member and
// answers the name of the first one missing, or null. The libraries' own messages (the damaged
// frames a decoder conceals, the encoder's statistics) are then kept off the console: what fails
// reaches the caller as an error.
template <typename Functions, typename LookUp>
FFmpegFunctionSet<Functions> OpenFFmpegFunctions(LookUp lookUp)
{
    FFmpegFunctionSet<Functions> set;
    const FFmpegLibraryHandles& handles = OpenFFmpegLibraryHandles();
    if (handles.avformat == nullptr)
        set.error = "the movie libraries cannot be loaded: " + handles.error;
    else if (const char* missing = lookUp(handles, set.functions))
        set.error = std::string("the movie libraries have no function ") + missing;
    else
    {
        set.functions.av_log_set_level(AV_LOG_ERROR);
        set.ok = true;
    }
    return set;
}

// The set's functions, or null with its error in `error` (when given).
template <typename Functions>
const Functions* OpenedFunctions(const FFmpegFunctionSet<Functions>& set, std::string* error)
{
    if (set.ok)
        return &set.functions;
    if (error != nullptr)
        *error = set.error;
    return nullptr;
}
}
