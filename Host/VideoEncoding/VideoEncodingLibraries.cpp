#include "Host/VideoEncoding/VideoEncodingLibraries.h"

#include <dlfcn.h>

namespace host
{
namespace
{
// The versions the code was compiled against: another major version has another interface.
#define DERUD_ENCODING_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

struct OpenResult
{
    VideoEncodingLibraries functions;
    std::string error;
    bool ok = false;
};

OpenResult Open()
{
    OpenResult result;
    // avutil first: each of the others needs it (and avformat needs avcodec).
    void* const avutil = dlopen(DERUD_ENCODING_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* const swscale = avutil ? dlopen(DERUD_ENCODING_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* const avcodec = swscale ? dlopen(DERUD_ENCODING_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* const avformat = avcodec ? dlopen(DERUD_ENCODING_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (avformat == nullptr)
    {
        const char* reason = dlerror();
        result.error = std::string("the movie libraries cannot be loaded: ") + (reason ? reason : "unknown reason");
        return result;
    }
#define DERUD_ENCODING_LIBRARY_LOOKUP(library, name)                                                \
    result.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));             \
    if (result.functions.name == nullptr)                                                          \
    {                                                                                              \
        result.error = "the movie libraries have no function " #name;                              \
        return result;                                                                             \
    }
    DERUD_ENCODING_LIBRARY_FUNCTIONS(DERUD_ENCODING_LIBRARY_LOOKUP)
#undef DERUD_ENCODING_LIBRARY_LOOKUP
    // The encoder's statistics stay off the console; what fails reaches the caller as an error.
    result.functions.av_log_set_level(AV_LOG_ERROR);
    result.ok = true;
    return result;
}
}

std::string VideoEncodingLibraries::ErrorText(int code) const
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

const VideoEncodingLibraries* OpenVideoEncodingLibraries(std::string* error)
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
