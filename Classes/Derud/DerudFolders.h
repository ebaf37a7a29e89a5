#pragma once

// The application's folders and the files around them, as the shell answers the engine:
// bundle, documents, caches and library folders (filled on first use, kept for the process;
// a folder the platform does not know is null and asked again next time), the no-backup mark,
// the system font fallbacks, and on-demand resources (every tag is already here).
//
// Main thread: the first fills happen during start-up, after which the strings are read-only.

// The bundle (the folder holding "Data").
const char* DerudApplicationDir();
// platformfolders' documents folder ($XDG_DATA_HOME/zoriv3o).
const char* DerudDocumentsDir();
// platformfolders' library folder ($XDG_CACHE_HOME/zoriv3o/Library), where the download cache
// keeps its area "DerudCache".
const char* DerudLibraryDir();
// platformfolders' caches folder ($XDG_CACHE_HOME/zoriv3o).
const char* DerudCachesDir();
// Marks (or unmarks) a path as excluded from backups (the user attribute platformfolders uses);
// false when the platform call failed, a missing file included.
bool DerudUpdateNoBackupFlag(const char* path, int setFlag);
// The 16 font family names text falls back to, then null.
const char** DerudFontFallbacks();

// On-demand resources: a request completes (callback with a null error) before it is returned.
typedef void (*OnDemandResourcesRequestCompleteHandler)(void* handlerData, const char* error);
void* DerudOnDemandResourcesCreateRequest(const char* const* tags, int tagCount, OnDemandResourcesRequestCompleteHandler handler,
                                          void* handlerData);
void DerudOnDemandResourcesRelease(void* handle);
float DerudOnDemandResourcesGetProgress(void* handle);
float DerudOnDemandResourcesGetLoadingPriority(void* handle);
void DerudOnDemandResourcesSetLoadingPriority(void* handle, float priority);
// The name itself: every resource is a plain file of the bundle.
const char* DerudOnDemandResourcesGetResourcePath(void* handle, const char* resourceName);
