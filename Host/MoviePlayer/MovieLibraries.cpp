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
    // avutil first: each of the others needs it (and avformat needs avcodec).
    void* const avutil = dlopen(DERUD_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* const swscale = avutil ? dlopen(DERUD_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* const avcodec = swscale ? dlopen(DERUD_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* const avformat = avcodec ? dlopen(DERUD_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (avformat == nullptr)
    {
        const char* reason = dlerror();
        handles.error = reason ? reason : "unknown reason";
        return handles;
    }
    handles.avutil = avutil;
    handles.swscale = swscale;
    handles.avcodec = avcodec;
    handles.avformat = avformat;
    return handles;
}

struct OpenResult
{
    MovieLibraries functions;
    std::string error;
    bool ok = false;
};

OpenResult Open()
{
    OpenResult result;
    const FFmpegLibraryHandles& handles = OpenFFmpegLibraryHandles();
    if (handles.avformat == nullptr)
    {
        result.error = "the movie libraries cannot be loaded: " + handles.error;
        return result;
    }
#define DERUD_MOVIE_LIBRARY_LOOKUP(library, name)                                                   \
    result.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handles.library, #name));     \
    if (result.functions.name == nullptr)                                                          \
    {                                                                                              \
        result.error = "the movie libraries have no function " #name;                              \
        return result;                                                                             \
    }
    DERUD_MOVIE_LIBRARY_FUNCTIONS(DERUD_MOVIE_LIBRARY_LOOKUP)
#undef DERUD_MOVIE_LIBRARY_LOOKUP
    // The libraries' own warnings (damaged frames they conceal) stay off the console; what
    // fails reaches the caller as an error.
    result.functions.av_log_set_level(AV_LOG_ERROR);
    result.ok = true;
    return result;
}
}

const FFmpegLibraryHandles& OpenFFmpegLibraryHandles()
{
    static const FFmpegLibraryHandles handles = OpenHandles();
    return handles;
}

const MovieLibraries* OpenMovieLibraries(std::string* error)
{
    static const OpenResult opened = Open();
    if (!opened.ok)
    {
        if (error != nullptr)
            *error = opened.error;
        return nullptr;
    }
    return &opened.functions;
}
}
