/*
 * Opens the FFmpeg libraries at run time and fills the movie code's table of function pointers
 * from them. Both steps keep their result in a function-local static, so each runs once even with
 * several threads calling, and a failure is remembered and reported again rather than retried.
 */
#include "Host/MoviePlayer/MovieLibraries.h"

#include <dlfcn.h>

namespace host
{
namespace
{
// The versions the code was compiled against: another major version has another interface.
#define DERUD_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

FFmpegLibraryHandles OpenHandles()
{
    FFmpegLibraryHandles handles;
    // avutil first: each of the others needs it (and avcodec needs swresample, avformat avcodec).
    void* const avutil = dlopen(DERUD_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    // A failed open makes the later ones null without calling dlopen, so testing the last handle
    // covers them all and dlerror still describes the library that failed.
    void* const swresample =
        avutil ? dlopen(DERUD_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* const swscale = swresample ? dlopen(DERUD_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* const avcodec = swscale ? dlopen(DERUD_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* const avformat = avcodec ? dlopen(DERUD_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (avformat == nullptr)
    {
        const char* reason = dlerror();
        handles.error = reason ? reason : "unknown reason";
        return handles;
    }
    // Handles are stored only when all the libraries opened; callers may therefore test avformat
    // alone.
    handles.avutil = avutil;
    handles.swresample = swresample;
    handles.swscale = swscale;
    handles.avcodec = avcodec;
    handles.avformat = avformat;
    return handles;
}
}

const FFmpegLibraryHandles& OpenFFmpegLibraryHandles()
{
    static const FFmpegLibraryHandles handles = OpenHandles();
    return handles;
}

const MovieLibraries* OpenMovieLibraries(std::string* error)
{
    static const FFmpegFunctionSet<MovieLibraries> opened =
        OpenFFmpegFunctions<MovieLibraries>([](const FFmpegLibraryHandles& handles, MovieLibraries& functions) -> const char* {
            // Expands to one look-up per listed function, each returning the function's name if it
            // is missing; null is reached only when all were found.
            DERUD_MOVIE_LIBRARY_FUNCTIONS(DERUD_FFMPEG_LOOK_UP)
            return nullptr;
        });
    return OpenedFunctions(opened, error);
}
}
