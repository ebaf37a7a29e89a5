/*
 * Fills one process-wide table of FFmpeg function pointers on first use, and words libav's error
 * codes through that same table.
 */
#include "Host/VideoEncoding/VideoEncodingLibraries.h"

#include <dlfcn.h>

#include "Host/MoviePlayer/MovieLibraries.h"

namespace host
{
std::string VideoEncodingLibraries::ErrorText(int code) const
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // This is the table's own pointer, so the table must be filled first.
    av_strerror(code, text, sizeof(text));
    return text;
}

const VideoEncodingLibraries* OpenVideoEncodingLibraries(std::string* error)
{
    // A static local is set once even when threads race, so a failed opening is kept as well.
    static const FFmpegFunctionSet<VideoEncodingLibraries> opened = OpenFFmpegFunctions<VideoEncodingLibraries>(
        [](const FFmpegLibraryHandles& handles, VideoEncodingLibraries& functions) -> const char* {
            DERUD_ENCODING_LIBRARY_FUNCTIONS(DERUD_FFMPEG_LOOK_UP)
            return nullptr;
        });
    return OpenedFunctions(opened, error);
}
}
