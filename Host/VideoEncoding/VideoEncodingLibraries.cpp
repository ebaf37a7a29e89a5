#include "Host/VideoEncoding/VideoEncodingLibraries.h"

#include <dlfcn.h>

#include "Host/MoviePlayer/MovieLibraries.h"

namespace host
{
namespace
{
struct OpenResult
{
    VideoEncodingLibraries functions;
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
#define DERUD_ENCODING_LIBRARY_LOOKUP(library, name)                                                \
    result.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handles.library, #name));     \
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
