/*
 * Hands out folder paths as C strings, passes the backup mark on to platformfolders, and answers
 * font and on-demand resource queries without any lookup. The four folder getters share one
 * caching helper, each with its own static slot, so a pointer once returned stays valid. A
 * resource request keeps no state beyond a small handle that its owner must release.
 */
#include "Classes/Derud/DerudFolders.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/DerudAppController.h"
#include "Runtime/File/PlatformFolders.h"

namespace
{
// The cached copy, or a fresh one of `folder` (null when empty: asked again next time).
const char* Cached(char*& slot, const std::string& folder)
{
    // The argument is computed on every call, but a filled slot wins: if the first answer was /a
    // and a later one is /b, /a is still returned.
    if (slot == nullptr && !folder.empty())
        slot = ::strdup(folder.c_str());
    return slot;
}

char* s_ApplicationDir = nullptr;
char* s_DocumentsDir = nullptr;
char* s_LibraryDir = nullptr;
char* s_CachesDir = nullptr;
}

const char* DerudApplicationDir() { return Cached(s_ApplicationDir, DerudMainBundlePath()); }
const char* DerudDocumentsDir() { return Cached(s_DocumentsDir, platformfolders::GetDocumentsDirectory()); }

const char* DerudLibraryDir() { return Cached(s_LibraryDir, platformfolders::GetLibraryDirectory()); }

const char* DerudCachesDir() { return Cached(s_CachesDir, platformfolders::GetCachesDirectory()); }

bool DerudUpdateNoBackupFlag(const char* path, int setFlag)
{
    return path != nullptr && platformfolders::UpdateNoBackupFlag(path, setFlag != 0);
}

const char** DerudFontFallbacks()
{
    // Static, so the returned pointer outlives the call. Readers stop at the null, so a new name
    // goes before it.
    static const char* fonts[] = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "AppleSDGothic Neo",
                                  "Apple SD Gothic Neo", ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi",
                                  "Helvetica", "Helvetica Neue", "Arial Hebrew", "Kohinoor Devanagari",
                                  "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", ".LastResort", nullptr};
    return fonts;
}

void* DerudOnDemandResourcesCreateRequest(const char* const*, int, OnDemandResourcesRequestCompleteHandler handler, void* handlerData)
{
    // One byte is enough to give the request an address of its own. The handler runs before the
    // caller receives this handle, so it cannot count on having it.
    void* handle = std::malloc(1);
    if (handler)
        handler(handlerData, nullptr);
    return handle;
}

void DerudOnDemandResourcesRelease(void* handle) { std::free(handle); }
float DerudOnDemandResourcesGetProgress(void*) { return 1.0f; }
float DerudOnDemandResourcesGetLoadingPriority(void*) { return 0.5f; }
void DerudOnDemandResourcesSetLoadingPriority(void*, float) {}
const char* DerudOnDemandResourcesGetResourcePath(void*, const char* resourceName) { return resourceName ? resourceName : ""; }
