/*
 * Loads libcurl at run time and fills a table of function pointers by name. The outcome, good or
 * bad, is kept for the process, so a failed load is not tried again and later callers get the same
 * error text.
 */
#include "Host/URLLoading/CurlLibrary.h"

#include <dlfcn.h>

namespace host
{
namespace
{
// The soname every libcurl 7 and 8 carries (the interface kept compatible since 7.16).
constexpr const char* kCurlSoname = "libcurl.so.4";

struct OpenResult
{
    CurlLibrary functions;
    std::string error;
    bool ok = false;
};

OpenResult Open()
{
    OpenResult result;
    void* const library = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        result.error = std::string("libcurl cannot be loaded: ") + (reason ? reason : "unknown reason");
        return result;
    }
// The return leaves Open() at the first missing function, with ok still false. decltype does not
// evaluate &::name, so no link-time reference to libcurl arises.
#define DERUD_CURL_LOOKUP(name)                                                         \
    result.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    if (result.functions.name == nullptr)                                              \
    {                                                                                  \
        result.error = "libcurl has no function " #name;                               \
        return result;                                                                 \
    }
    DERUD_CURL_FUNCTIONS(DERUD_CURL_LOOKUP)
#undef DERUD_CURL_LOOKUP
    result.functions.curl_global_init(CURL_GLOBAL_DEFAULT);
    result.ok = true;
    return result;
}
}

const CurlLibrary* OpenCurlLibrary(std::string* error)
{
    // Initialising a local static is thread-safe: concurrent first callers wait for one Open(), so
    // curl_global_init runs at most once here.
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
