// Native bodies of the script classes WWW and Caching: the engine's download object (made by the
// web-request layer's registered factory, or the download cache's WWWCached) and the caching
// manager. Main thread only; nothing here waits for a transport.

#include <algorithm>
#include <map>
#include <string>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/CachedDownload/WWWCached.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"
#include "Runtime/Graphics/Texture/ImageLoading.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Hash128.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<WWW> ICallWWW;

const char kDisposed[] = "WWW class has already been disposed.";
const char kCachedDataRefused[] = "WWWCached data can only be accessed using the assetBundle property!";
const char kNoCrossDomainPolicy[] = "No valid crossdomain policy available to allow access";

// The instance's download; raises the disposed exception when there is none.
WWW* DownloadOf(ICallWWW self)
{
    // A null script object and an empty field are treated alike. The function returns null after
    // raising, so every caller that uses the result has to test it.
    WWW* www = self.GetScriptingObject() != nullptr ? self.GetPtr() : nullptr;
    if (www == nullptr)
        Scripting::RaiseNullException(kDisposed);
    return www;
}

// Bytes, textures and clips come only from uncached downloads.
bool RefuseCachedData(WWW& www)
{
    // True means the caller must stop. The refusal is an error in the log, not an exception, so
    // script code simply receives null, or an unchanged texture from LoadImageIntoTexture.
    if (www.GetType() != WWW::kWWWTypeCached)
        return false;
    ErrorString(kCachedDataRefused);
    return true;
}

std::string StringAt(ScriptingArray* array, uintptr_t index)
{
    // A null element becomes an empty string, so a missing header value does not break the pair it
    // belongs to.
    ScriptingString* text = (ScriptingString*)scripting_array_get_ref(array, index);
    return text != nullptr ? scripting_cpp_string_for(text) : std::string();
}

// Header lines from name, value pairs: a later pair of one name replaces the earlier value, an
// odd last element is ignored (WWW::Create adds the engine's version).
std::string HeaderText(ScriptingArray* headers)
{
    std::map<std::string, std::string> fields;
    const uintptr_t count = scripting_array_length_safe(headers);
    // Written as i + 1 < count because count is unsigned and count - 1 would wrap around for an
    // empty array. For A, 1, B, 2, A, 3, C the count is 7: the pairs at 0, 2 and 4 are taken, C is
    // dropped, and the result holds A with 3 and B with 2. The map also puts the names in sorted
    // order.
    for (uintptr_t i = 0; i + 1 < count; i += 2)
        fields[StringAt(headers, i)] = StringAt(headers, i + 1);
    return HttpHelper::HeaderLines(fields);
}

void WWW_CUSTOM_InitWWW(ICallWWW self, ICallString url, ScriptingArray* postData, ScriptingArray* headers)
{
    // Kept in a local, like the header text, because Create receives raw character pointers that
    // must stay valid for the whole call.
    const std::string address = url.AsUTF8();
    const std::string headerText = HeaderText(headers);
    const void* data = nullptr;
    // No body at all is told apart from an empty one by the largest length.
    size_t length = size_t(-1);
    // Three cases reach Create: a null array gives a null pointer with the largest length, an
    // empty array gives a null pointer with length 0, and three bytes give their address with
    // length 3. No element address is asked of an empty array.
    if (postData != nullptr)
    {
        length = scripting_array_length(postData);
        data = length != 0 ? scripting_array_element_ptr(postData, 0, 1) : nullptr;
    }
    // The result is stored untested. Should Create return null, the field stays empty and later
    // calls on this instance raise the disposed exception through DownloadOf.
    self.SetPtr(WWW::Create(address.c_str(), data, length, headerText.c_str(), true, false, Hash128(), 0));
}

void WWW_CUSTOM_INTERNAL_CALL_WWW(ICallWWW self, ICallString url, const Hash128* hash, uint32_t crc)
{
    // A null hash is replaced by a default Hash128. The temporary UTF-8 string lives until the end
    // of this statement, which covers the constructor call but nothing after it.
    self.SetPtr(new WWWCached(url.AsUTF8().c_str(), hash != nullptr ? *hash : Hash128(), crc));
}

void WWW_CUSTOM_DestroyWWW(ICallWWW self, unsigned char cancel)
{
    if (self.GetScriptingObject() == nullptr)
        return;
    // The field is read and then cleared at once, so a second destroy finds null and the download
    // is released only once. GetPtr is used instead of DownloadOf, so destroying an already
    // disposed instance stays silent.
    WWW* www = self.GetPtr();
    self.SetPtr(nullptr);
    if (www == nullptr)
        return;
    // Cancelling has to come before Release, since the object may be gone once this reference is
    // given up.
    if (cancel)
        www->Cancel();
    www->Release();
}

bool WWW_CUSTOM_enforceWebSecurityRestrictions(ICallWWW self)
{
    // Called only for its side effect of raising on a disposed instance; the answer is false in
    // every case.
    DownloadOf(self);
    return false;
}

bool WWW_Get_Custom_PropIsDone(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    // After the disposed exception the false is only a filler. The other getters do the same with
    // 0 or null.
    return www != nullptr && www->IsDone();
}

float WWW_Get_Custom_PropProgress(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    return www != nullptr ? www->GetProgress() : 0.0f;
}

float WWW_Get_Custom_PropUploadProgress(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    return www != nullptr ? www->GetUploadProgress() : 0.0f;
}

ScriptingString* WWW_Get_Custom_PropUrl(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    return www != nullptr ? scripting_string_new(www->GetUrl()) : nullptr;
}

int WWW_Get_Custom_PropThreadPriority(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    return www != nullptr ? int(www->GetThreadPriority()) : 0;
}

void WWW_Set_Custom_PropThreadPriority(ICallWWW self, int priority)
{
    if (WWW* www = DownloadOf(self))
        www->SetThreadPriority(ThreadPriority(priority));
}

ScriptingString* WWW_Get_Custom_PropError(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    const char* error = www != nullptr ? www->GetError() : nullptr;
    // Having no error is reported as a null string, which script code can tell apart from an empty
    // message.
    return error != nullptr ? scripting_string_new(error) : nullptr;
}

ScriptingString* WWW_Get_Custom_PropResponseHeadersString(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    return www != nullptr ? scripting_string_new(www->GetResponseHeaders()) : nullptr;
}

int WWW_Get_Custom_PropSize(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    // Reads the same GetSize as the bytes-downloaded getter, but gives 0 until
    // HasDownloadedOrMayBlock agrees. The limit is applied while the value is still a size_t:
    // 3000000000 bytes are reported as 2147483647, where casting first would typically give a
    // negative size.
    return www != nullptr && www->HasDownloadedOrMayBlock() ? int(std::min<size_t>(www->GetSize(), INT32_MAX)) : 0;
}

int WWW_Get_Custom_PropBytesDownloaded(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    // No completion test here, so the value can be read while the download is still running.
    return www != nullptr ? int(std::min<size_t>(www->GetSize(), INT32_MAX)) : 0;
}

// Copies the bytes into a new script array, so the result does not depend on the download's
// lifetime. Size 0 gives an empty array, never null.
ScriptingArray* NewByteArray(const uint8_t* data, size_t size)
{
    ScriptingArray* bytes = scripting_array_new(GetMonoManager().GetCommonClasses().byte, 1, size);
    if (size != 0 && data != nullptr)
        std::copy(data, data + size, (uint8_t*)scripting_array_element_ptr(bytes, 0, 1));
    return bytes;
}

// The checks run in a fixed order: a disposed instance raises, a cached download logs and gives
// null, a security policy other than 1 raises, and an unfinished download without an error gives
// an empty array. Only then are the bytes copied.
ScriptingArray* WWW_Get_Custom_PropBytes(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    if (www == nullptr || RefuseCachedData(*www))
        return nullptr;
    if (www->GetSecurityPolicy() != 1)
    {
        Scripting::RaiseSecurityException(kNoCrossDomainPolicy);
        return nullptr;
    }
    // A download that has failed skips this return and goes on to whatever data it holds.
    if (www->GetError() == nullptr && !www->HasDownloadedOrMayBlock())
        return NewByteArray(nullptr, 0);
    const uint8_t* data = www->GetData();
    // The size is used only when there is data, so a failed download without a body gives an empty
    // array instead of an array of unfilled bytes.
    return NewByteArray(data, data != nullptr ? www->GetSize() : 0);
}

ScriptingObject* WWW_CUSTOM_GetTexture(ICallWWW self, unsigned char markNonReadable)
{
    WWW* www = DownloadOf(self);
    if (www == nullptr || RefuseCachedData(*www))
        return nullptr;
    // Created before the download is looked at, so once past the checks above the caller gets a
    // texture object even when there is no image data. In that case the loader receives a null
    // buffer of size 0 and the caller's markNonReadable is not applied.
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    if (www->HasDownloadedOrMayBlock() && www->GetData() != nullptr)
        LoadMemoryBufferIntoTexture(*texture, www->GetData(), www->GetSize(), kLoadImageUncompressed, markNonReadable != 0);
    else
        LoadMemoryBufferIntoTexture(*texture, nullptr, 0, kLoadImageUncompressed, false);
    // Here the policy does not refuse the call as it does for the bytes: the texture is still
    // handed out, but its pixels are made unreadable to script. This is done after loading so that
    // it is the final word on readability.
    if (www->GetSecurityPolicy() != 1)
        texture->SetIsReadable(false);
    return Scripting::ScriptingWrapperFor(texture);
}

void WWW_CUSTOM_LoadImageIntoTexture(ICallWWW self, ReadOnlyScriptingObjectOfType<Texture2D> textureWrapper)
{
    WWW* www = DownloadOf(self);
    // All download checks come before the target is looked up, so an unfinished or cached download
    // leaves the caller's texture untouched.
    if (www == nullptr || RefuseCachedData(*www) || !www->HasDownloadedOrMayBlock())
        return;
    Texture2D* texture = textureWrapper.GetReference();
    if (texture == nullptr)
        return;
    const int format = texture->GetTextureFormat();
    // The existing texture's format, read before the load, chooses how the new image is stored:
    // formats 10, 11 and 12 are compressed to DXT with dithering and all others are loaded
    // uncompressed. Format 12 therefore stays compressed, while format 5 does not.
    const LoadImageCompression compression = format == 10 || format == 11 || format == 12 ? kLoadImageDXTCompressDithered : kLoadImageUncompressed;
    LoadMemoryBufferIntoTexture(*texture, www->GetData(), www->GetData() != nullptr ? www->GetSize() : 0, compression, false);
    if (www->GetSecurityPolicy() != 1)
        texture->SetIsReadable(false);
}

ScriptingObject* WWW_CUSTOM_GetAudioClipInternal(ICallWWW self, unsigned char, unsigned char stream, unsigned char compressed, int audioType)
{
    // The audio module is tested first, so without it the result is null even for a disposed
    // instance, and no exception is raised.
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    WWW* www = DownloadOf(self);
    if (www == nullptr || RefuseCachedData(*www))
        return nullptr;
    return Scripting::ScriptingWrapperFor(audio->CreateAudioClipFromWWW(*www, stream != 0, compressed != 0, audioType));
}

ScriptingObject* WWW_Get_Custom_PropAssetBundle(ICallWWW self)
{
    WWW* www = DownloadOf(self);
    // There is no RefuseCachedData here: this is the one data accessor that cached downloads are
    // meant to be read through.
    return www != nullptr ? Scripting::ScriptingWrapperFor(ExtractAssetBundle(*www)) : nullptr;
}

// Runs a temporary download that no script object owns, so each path after a successful Create
// must release it exactly once. Passing null to HeaderText yields a header text without any caller
// fields, and the null body with the largest length marks a request without post data.
ScriptingString* WWW_CUSTOM_GetURL(ICallString url)
{
    const std::string address = url.AsUTF8();
    const std::string headers = HeaderText(nullptr);
    WWW* www = WWW::Create(address.c_str(), nullptr, size_t(-1), headers.c_str(), true, false, Hash128(), 0);
    if (www == nullptr)
        return scripting_string_new("");
    if (www->GetSecurityPolicy() != 1)
    {
        // Released before raising, because this path returns without reaching the release at the
        // end.
        www->Release();
        Scripting::RaiseSecurityException(kNoCrossDomainPolicy);
        return nullptr;
    }
    std::string body;
    // The body is copied out while the download still exists, as GetData points to memory reached
    // through it. When the download is not ready or has no data, the body stays empty and script
    // receives an empty string.
    if (www->HasDownloadedOrMayBlock() && www->GetData() != nullptr)
        body.assign(reinterpret_cast<const char*>(www->GetData()), www->GetSize());
    www->Release();
    // The length is passed explicitly so that a zero byte inside the body does not end the string
    // early: for the bytes a, 0, b the size given is 3, not 1.
    return scripting_string_new(body.c_str(), unsigned(body.size()));
}

// ---- Caching ------------------------------------------------------------------------------------

bool Caching_CUSTOM_CleanCache()
{
    // With no current cache there is nothing to clean, and the answer is false.
    Cache* cache = GetCachingManager().GetCurrentCache();
    return cache != nullptr && cache->CleanCache();
}

bool Caching_CUSTOM_CleanNamedCache(ICallString name)
{
    return CachingManager::CleanCache(name.AsUTF8());
}

bool Caching_CUSTOM_DeleteFromCache(ICallString)
{
    return false;
}

int Caching_CUSTOM_GetVersionFromCache(ICallString)
{
    return -1;
}

bool Caching_CUSTOM_INTERNAL_CALL_IsVersionCached(ICallString url, const Hash128* hash)
{
    // A null hash answers false without asking the manager. This differs from the cached WWW
    // constructor above, which puts a default hash in its place.
    return hash != nullptr && GetCachingManager().IsCached(url.AsUTF8(), *hash);
}

bool Caching_CUSTOM_INTERNAL_CALL_MarkAsUsed(ICallString url, const Hash128* hash)
{
    return hash != nullptr && GetCachingManager().MarkAsUsed(url.AsUTF8(), *hash);
}

void Caching_CUSTOM_INTERNAL_CALL_SetNoBackupFlag(ICallString url, const Hash128* hash)
{
    // Setting and resetting share one manager call that differs only in its last argument; in
    // both, a null hash changes nothing.
    if (hash != nullptr)
        GetCachingManager().SetNoBackupFlag(url.AsUTF8(), *hash, true);
}

void Caching_CUSTOM_INTERNAL_CALL_ResetNoBackupFlag(ICallString url, const Hash128* hash)
{
    if (hash != nullptr)
        GetCachingManager().SetNoBackupFlag(url.AsUTF8(), *hash, false);
}

ScriptingArray* Caching_Get_Custom_PropIndex()
{
    return nullptr;
}

int64_t Caching_Get_Custom_PropSpaceFree()
{
    // Also registered as get_spaceAvailable, so both script properties change together. The
    // occupied-space getter likewise serves get_spaceUsed.
    return int64_t(GetCachingManager().GetCachingDiskSpaceFree());
}

int64_t Caching_Get_Custom_PropSpaceOccupied()
{
    return int64_t(GetCachingManager().GetCachingDiskSpaceUsed());
}

int64_t Caching_Get_Custom_PropMaximumAvailableDiskSpace()
{
    return int64_t(GetCachingManager().GetMaximumDiskSpaceAvailable());
}

// A negative limit means none is left: nothing may be cached.
void Caching_Set_Custom_PropMaximumAvailableDiskSpace(int64_t bytes)
{
    // The clamp must come before the cast: -1 would otherwise become 18446744073709551615, in
    // effect no limit at all, instead of 0.
    GetCachingManager().SetMaximumDiskSpaceAvailable(bytes < 0 ? 0 : uint64_t(bytes));
}

int Caching_Get_Custom_PropExpirationDelay()
{
    return GetCachingManager().GetExpirationDelay();
}

void Caching_Set_Custom_PropExpirationDelay(int seconds)
{
    // The delay is written to the current cache, whereas the getter asks the manager. With no
    // current cache the new value is dropped.
    if (Cache* cache = GetCachingManager().GetCurrentCache())
        cache->SetExpirationDelay(seconds);
}

bool Caching_Get_Custom_PropEnabled()
{
    return GetCachingManager().GetEnabled();
}

void Caching_Set_Custom_PropEnabled(unsigned char enabled)
{
    GetCachingManager().SetEnabled(enabled != 0);
}

bool Caching_Get_Custom_PropCompressionEnabled()
{
    return GetCachingManager().GetCompressionEnabled();
}

void Caching_Set_Custom_PropCompressionEnabled(unsigned char enabled)
{
    GetCachingManager().SetCompressionEnabled(enabled != 0);
}

bool Caching_Get_Custom_PropReady()
{
    return GetCachingManager().GetIsReady();
}

void RegisterDownloadBindings()
{
    // The row type has no name, which is why the loop below uses auto. The casts in the rows erase
    // each body's signature, so parameters and return type must be kept in step with the script
    // declarations by hand.
    struct
    {
        const char* name;
        const void* body;
    } const calls[] = {
        {"VuzerAroved.WWW::InitWWW", (const void*)&WWW_CUSTOM_InitWWW},
        {"VuzerAroved.WWW::INTERNAL_CALL_WWW", (const void*)&WWW_CUSTOM_INTERNAL_CALL_WWW},
        {"VuzerAroved.WWW::DestroyWWW", (const void*)&WWW_CUSTOM_DestroyWWW},
        {"VuzerAroved.WWW::enforceWebSecurityRestrictions", (const void*)&WWW_CUSTOM_enforceWebSecurityRestrictions},
        {"VuzerAroved.WWW::get_isDone", (const void*)&WWW_Get_Custom_PropIsDone},
        {"VuzerAroved.WWW::get_progress", (const void*)&WWW_Get_Custom_PropProgress},
        {"VuzerAroved.WWW::get_uploadProgress", (const void*)&WWW_Get_Custom_PropUploadProgress},
        {"VuzerAroved.WWW::get_url", (const void*)&WWW_Get_Custom_PropUrl},
        {"VuzerAroved.WWW::get_threadPriority", (const void*)&WWW_Get_Custom_PropThreadPriority},
        {"VuzerAroved.WWW::set_threadPriority", (const void*)&WWW_Set_Custom_PropThreadPriority},
        {"VuzerAroved.WWW::get_error", (const void*)&WWW_Get_Custom_PropError},
        {"VuzerAroved.WWW::get_responseHeadersString", (const void*)&WWW_Get_Custom_PropResponseHeadersString},
        {"VuzerAroved.WWW::get_size", (const void*)&WWW_Get_Custom_PropSize},
        {"VuzerAroved.WWW::get_bytesDownloaded", (const void*)&WWW_Get_Custom_PropBytesDownloaded},
        {"VuzerAroved.WWW::get_bytes", (const void*)&WWW_Get_Custom_PropBytes},
        {"VuzerAroved.WWW::GetTexture", (const void*)&WWW_CUSTOM_GetTexture},
        {"VuzerAroved.WWW::LoadImageIntoTexture", (const void*)&WWW_CUSTOM_LoadImageIntoTexture},
        {"VuzerAroved.WWW::GetAudioClipInternal", (const void*)&WWW_CUSTOM_GetAudioClipInternal},
        {"VuzerAroved.WWW::get_assetBundle", (const void*)&WWW_Get_Custom_PropAssetBundle},
        {"VuzerAroved.WWW::GetURL", (const void*)&WWW_CUSTOM_GetURL},
        {"VuzerAroved.Caching::CleanCache", (const void*)&Caching_CUSTOM_CleanCache},
        {"VuzerAroved.Caching::CleanNamedCache", (const void*)&Caching_CUSTOM_CleanNamedCache},
        {"VuzerAroved.Caching::DeleteFromCache", (const void*)&Caching_CUSTOM_DeleteFromCache},
        {"VuzerAroved.Caching::GetVersionFromCache", (const void*)&Caching_CUSTOM_GetVersionFromCache},
        {"VuzerAroved.Caching::INTERNAL_CALL_IsVersionCached", (const void*)&Caching_CUSTOM_INTERNAL_CALL_IsVersionCached},
        {"VuzerAroved.Caching::INTERNAL_CALL_MarkAsUsed", (const void*)&Caching_CUSTOM_INTERNAL_CALL_MarkAsUsed},
        {"VuzerAroved.Caching::INTERNAL_CALL_SetNoBackupFlag", (const void*)&Caching_CUSTOM_INTERNAL_CALL_SetNoBackupFlag},
        {"VuzerAroved.Caching::INTERNAL_CALL_ResetNoBackupFlag", (const void*)&Caching_CUSTOM_INTERNAL_CALL_ResetNoBackupFlag},
        {"VuzerAroved.Caching::get_index", (const void*)&Caching_Get_Custom_PropIndex},
        {"VuzerAroved.Caching::get_spaceFree", (const void*)&Caching_Get_Custom_PropSpaceFree},
        {"VuzerAroved.Caching::get_spaceAvailable", (const void*)&Caching_Get_Custom_PropSpaceFree},
        {"VuzerAroved.Caching::get_spaceOccupied", (const void*)&Caching_Get_Custom_PropSpaceOccupied},
        {"VuzerAroved.Caching::get_spaceUsed", (const void*)&Caching_Get_Custom_PropSpaceOccupied},
        {"VuzerAroved.Caching::get_maximumAvailableDiskSpace", (const void*)&Caching_Get_Custom_PropMaximumAvailableDiskSpace},
        {"VuzerAroved.Caching::set_maximumAvailableDiskSpace", (const void*)&Caching_Set_Custom_PropMaximumAvailableDiskSpace},
        {"VuzerAroved.Caching::get_expirationDelay", (const void*)&Caching_Get_Custom_PropExpirationDelay},
        {"VuzerAroved.Caching::set_expirationDelay", (const void*)&Caching_Set_Custom_PropExpirationDelay},
        {"VuzerAroved.Caching::get_enabled", (const void*)&Caching_Get_Custom_PropEnabled},
        {"VuzerAroved.Caching::set_enabled", (const void*)&Caching_Set_Custom_PropEnabled},
        {"VuzerAroved.Caching::get_compressionEnabled", (const void*)&Caching_Get_Custom_PropCompressionEnabled},
        {"VuzerAroved.Caching::set_compressionEnabled", (const void*)&Caching_Set_Custom_PropCompressionEnabled},
        {"VuzerAroved.Caching::get_ready", (const void*)&Caching_Get_Custom_PropReady},
    };
    for (const auto& call : calls)
        scripting_add_internal_call(call.name, call.body);
}

// Constructing this static object passes on the register function, which is how the bodies in this
// unnamed namespace become reachable from script.
InternalCallRegistration sDownloadBindingsRegistration(&RegisterDownloadBindings);
} // namespace
