// Native bodies of DerudTesting.Engine's download services (Runner/EngineDownloads.cs): the web
// layer's download factory replaced, until switched off again, by downloads served from memory,
// done when created unless their URL is held (then running, with nothing received, until it is
// let go). With the cache flag the bytes go through a stream operation into the download cache
// under the URL's cache key, as the web layer's bundle handler does. What the last download was
// asked to send is kept for the tests. Main thread.

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Utilities/Hash128.h"

namespace
{
std::map<std::string, std::vector<uint8_t>> gServed;
std::set<std::string> gHeld;
std::string gLastHeaders;
int64_t gLastPostLength = 0;
int gStarted = 0;
std::atomic<int> gLive{0};

class MemoryDownload : public WWW
{
public:
    MemoryDownload(const char* url, bool cached, const Hash128& hash, uint32_t crc) : WWW(false), m_Url(url)
    {
        ++gLive;
        const auto found = gServed.find(url);
        if (found == gServed.end())
        {
            SetError("404 Not Found");
            return;
        }
        m_Body = found->second;
        if (!cached)
            return;
        auto* stream = new AssetBundleLoadFromStreamAsyncOperation(url);
        stream->m_CacheKey = Cache::URLToPath(url, hash);
        stream->m_ExpectedCrc = crc;
        m_Cached = stream->FeedStream(m_Body.data(), m_Body.size()) && stream->FinalizeStream();
        if (!m_Cached)
            SetError(stream->GetResultStr());
        stream->Release();
        stream->Release();
    }

    const uint8_t* GetData() override { return GetPartialData(); }
    size_t GetSize() override { return GetPartialSize(); }
    const uint8_t* GetPartialData() const override { return Held() || m_Body.empty() ? nullptr : m_Body.data(); }
    size_t GetPartialSize() const override { return Held() ? 0 : m_Body.size(); }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    float GetProgress() const override { return Held() ? 0.0f : 1.0f; }
    bool HasDownloadedOrMayBlock() override { return !Held(); }
    const char* GetUrl() const override { return m_Url.c_str(); }
    const char* GetResponseHeaders() override { return GetError() == nullptr ? "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" : ""; }

protected:
    ~MemoryDownload() override { --gLive; }

private:
    bool Held() const { return gHeld.count(m_Url) != 0; }

    std::string m_Url;
    std::vector<uint8_t> m_Body;
};

WWW* CreateMemoryDownload(const char* url, const void* postData, size_t postLength, const char* headers, bool, bool cached,
                          const Hash128& hash, uint32_t crc)
{
    ++gStarted;
    gLastHeaders = headers != nullptr ? headers : "";
    gLastPostLength = postData == nullptr && postLength == size_t(-1) ? -1 : int64_t(postLength);
    return new MemoryDownload(url, cached, hash, crc);
}

// The factory that was in place before the first replacement (the platform's, which the host
// links, or one a test put in): switching a replacement off puts it back, so a suite that used
// memory downloads for a while still has the downloads it had before.
WWW::Factory gPutBack = nullptr;
bool gReplaced = false;

void ReplaceFactory(WWW::Factory factory)
{
    if (!gReplaced)
    {
        gPutBack = WWW::GetFactory();
        gReplaced = true;
    }
    WWW::SetFactory(factory);
}

void PutFactoryBack()
{
    if (!gReplaced)
        return;
    WWW::SetFactory(gPutBack);
    gReplaced = false;
}

void UseMemoryDownloads(unsigned char on)
{
    if (on)
    {
        ReplaceFactory(&CreateMemoryDownload);
        return;
    }
    PutFactoryBack();
    gServed.clear();
    gHeld.clear();
}

// No factory at all while on: a WWW then has no download behind it.
void UseNoDownloads(unsigned char on)
{
    if (on)
        ReplaceFactory(nullptr);
    else
        PutFactoryBack();
}

void HoldDownload(ICallString url, unsigned char held)
{
    if (held)
        gHeld.insert(url.AsUTF8());
    else
        gHeld.erase(url.AsUTF8());
}

void ServeDownload(ICallString url, ScriptingArray* body)
{
    const uintptr_t length = scripting_array_length_safe(body);
    const uint8_t* data = length != 0 ? (const uint8_t*)scripting_array_element_ptr(body, 0, 1) : nullptr;
    gServed[url.AsUTF8()] = std::vector<uint8_t>(data, data + length);
}

ScriptingString* LastDownloadHeaders()
{
    return scripting_string_new(gLastHeaders.c_str());
}

int64_t LastDownloadPostLength()
{
    return gLastPostLength;
}

int DownloadsStarted()
{
    return gStarted;
}

int LiveDownloads()
{
    return gLive.load();
}

void RegisterDownloadsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseMemoryDownloads", (const void*)&UseMemoryDownloads);
    scripting_add_internal_call("DerudTesting.Engine::UseNoDownloads", (const void*)&UseNoDownloads);
    scripting_add_internal_call("DerudTesting.Engine::ServeDownload", (const void*)&ServeDownload);
    scripting_add_internal_call("DerudTesting.Engine::HoldDownload", (const void*)&HoldDownload);
    scripting_add_internal_call("DerudTesting.Engine::LastDownloadHeaders", (const void*)&LastDownloadHeaders);
    scripting_add_internal_call("DerudTesting.Engine::LastDownloadPostLength", (const void*)&LastDownloadPostLength);
    scripting_add_internal_call("DerudTesting.Engine::DownloadsStarted", (const void*)&DownloadsStarted);
    scripting_add_internal_call("DerudTesting.Engine::LiveDownloads", (const void*)&LiveDownloads);
}
InternalCallRegistration sDownloadsHostCalls(&RegisterDownloadsHostCalls);
}
