#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerAssetBundle.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const std::string& url, uint32_t crc)
{
    CreateLoader(url, crc);
}

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const std::string& url, const Hash128& hash, uint32_t crc)
{
    CreateLoader(url, crc);
    // The bundle's folder within the caching manager's current cache; the loader resolves it
    // against the cache that is current when it loads, and holds that cache for the whole load.
    m_Loader->m_CacheKey = Cache::URLToPath(url, hash);
}

void DownloadHandlerAssetBundle::CreateLoader(const std::string& url, uint32_t crc)
{
    m_Loader = new AssetBundleLoadFromStreamAsyncOperation(url);
    m_Loader->m_ExpectedCrc = crc;
    // Decompression runs on the converter's own thread, overlapping the transfer.
    m_Loader->m_ConvertOnThread = true;
}

WebRequestErrorCode DownloadHandlerAssetBundle::Prepare()
{
    Mutex::AutoLock lock(m_LoaderMutex);
    if (m_Loader != nullptr && !m_Loader->m_CacheKey.empty() && m_Loader->LoadCachedArchive())
    {
        m_Phase.store(kPhaseReady);
        return kWebErrorOKCached;
    }
    m_Phase.store(kPhaseStreaming);
    return kWebErrorOK;
}

uint32_t DownloadHandlerAssetBundle::OnReceiveData(const uint8_t* bytes, uint32_t length)
{
    Mutex::AutoLock lock(m_LoaderMutex);
    if (m_Loader == nullptr || m_AssetBundle != nullptr)
        return 0;
    const Phase phase = m_Phase.load();
    if (phase == kPhaseFailed)
        return 0;
    if (phase != kPhaseStreaming)
        return length;
    if (!m_Loader->FeedStream(bytes, length))
    {
        Fail(kWhileDownloading);
        return 0;
    }
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerAssetBundle::OnCompleteContent()
{
    {
        Mutex::AutoLock lock(m_LoaderMutex);
        if (m_Loader != nullptr && m_AssetBundle == nullptr && m_Phase.load() == kPhaseStreaming)
        {
            if (m_Loader->FinalizeStream())
                m_Phase.store(kPhaseReady);
            else
                Fail(kWhileDownloading);
        }
    }
    SetDone();
}

AssetBundle* DownloadHandlerAssetBundle::GetAssetBundle()
{
    Mutex::AutoLock lock(m_LoaderMutex);
    if (m_Loader != nullptr && m_AssetBundle == nullptr && m_Phase.load() == kPhaseReady)
    {
        m_Loader->IntegrateImmediately();
        m_LoaderIntegrated = true;
        m_AssetBundle = m_Loader->GetLoadedBundle();
        if (m_Loader->GetResultCode() != kAssetBundleResultNone)
        {
            m_AssetBundle = nullptr;
            Fail(kWhileGetting);
        }
        else
        {
            m_Phase.store(kPhaseBundleObtained);
        }
    }
    return m_AssetBundle;
}

void DownloadHandlerAssetBundle::OnAbort()
{
    Mutex::AutoLock lock(m_LoaderMutex);
    if (m_AssetBundle != nullptr)
        UnloadAssetBundle(m_AssetBundle, true);
    m_AssetBundle = nullptr;
    ReleaseLoader();
}

uint32_t DownloadHandlerAssetBundle::GetLength() const
{
    // The count fed, not the loader's: the loader forgets it when it closes the stream.
    Mutex::AutoLock lock(m_LoaderMutex);
    return m_Loader != nullptr ? GetReceivedBytes() : 0;
}

float DownloadHandlerAssetBundle::GetProgress()
{
    Mutex::AutoLock lock(m_LoaderMutex);
    return m_Loader != nullptr ? m_Loader->GetProgress() : 0.0f;
}

void DownloadHandlerAssetBundle::Fail(FailedStep step)
{
    m_Phase.store(kPhaseFailed);
    const std::string reason = m_Loader->GetResultStr();
    if (step == kWhileDownloading)
        ErrorString(Format("Error while downloading Asset Bundle: %s", reason.c_str()));
    else
        ErrorString(Format("Error while getting Asset Bundle: %s", reason.c_str()));
}

void DownloadHandlerAssetBundle::ReleaseLoader()
{
    if (m_Loader == nullptr)
        return;
    if (!m_LoaderIntegrated)
        m_Loader->Release();
    m_Loader->Release();
    m_Loader = nullptr;
}

DownloadHandlerAssetBundle::~DownloadHandlerAssetBundle()
{
    Mutex::AutoLock lock(m_LoaderMutex);
    ReleaseLoader();
}
