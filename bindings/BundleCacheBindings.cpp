// Native body of the bundle service's cache store (TolvarEngine.BundleRequest::StoreInCache):
// the service downloads a bundle itself until the engine's WWW downloads, and hands the bytes to
// the download cache here, as a cached download's bundle handler does with what it receives. The
// cached copy then opens through WWW.LoadFromCacheOrDownload without downloading again. Main
// thread.

#include <string>

#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Utilities/Hash128.h"

namespace
{
// "" once the bundle is in the current cache under the address and version; otherwise why it is
// not: a cut archive, bytes that are no archive, or a cache that cannot take it.
ScriptingString* BundleRequest_CUSTOM_StoreInCache(ICallString url, int version, ScriptingArray* bytes)
{
    const std::string address = url.AsUTF8();
    const uintptr_t length = scripting_array_length_safe(bytes);
    const uint8_t* data = length != 0 ? (const uint8_t*)scripting_array_element_ptr(bytes, 0, 1) : nullptr;
    // The version in the last of the four words, as Caching's and WWW's version forms put it.
    Hash128 hash;
    hash.hashData.u32[3] = (uint32_t)version;
    GetCachingManager().GetCurrentCache();
    auto* stream = new AssetBundleLoadFromStreamAsyncOperation(address);
    stream->m_CacheKey = Cache::URLToPath(address, hash);
    const bool stored = data != nullptr && stream->FeedStream(data, length) && stream->FinalizeStream();
    const std::string reason = stored ? std::string() : (data == nullptr ? "the download is empty" : stream->GetResultStr());
    // Made with two references (the caller's and its work's); a finished stream keeps neither.
    stream->Release();
    stream->Release();
    return scripting_string_new(reason.c_str());
}

void RegisterBundleCacheBindings()
{
    scripting_add_internal_call("TolvarEngine.BundleRequest::StoreInCache", (const void*)&BundleRequest_CUSTOM_StoreInCache);
}

InternalCallRegistration sBundleCacheBindingsRegistration(&RegisterBundleCacheBindings);
} // namespace
