#include <cstdio>
#include <cstdlib>
#include <string>

#include "Host/Camera/Fuzz/CameraFrameFuzzEntries.h"

namespace
{
// One folder of the run's own under the temporary folder for the file camera's images.
const char* FuzzCameraFrameInAFolder(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/camera-fuzz-XXXXXX";
        return std::string(mkdtemp(&pattern[0]) != nullptr ? pattern : std::string("/tmp"));
    }();
    return camerafuzz::FuzzCameraFrame(data, size, folder);
}
}

// The camera module does not use the engine's utilities, so the harness macro is written out: a broken
// property stops the run with its text, which libFuzzer keeps as a reproducer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const char* failure = FuzzCameraFrameInAFolder(data, size))
    {
        std::fprintf(stderr, "fuzz property broken: %s\n", failure);
        std::abort();
    }
    return 0;
}
