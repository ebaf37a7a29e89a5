/*
 * Fetches an AssetBundle through the disk cache by polling a small state machine in which a cache
 * operation or an inner download is current. A load from the cache comes first; if it misses, a
 * download starts, and one that went through the cache is followed by a second load from it.
 * IsDoneImpl makes these moves, so the work advances just as far as the caller polls or blocks.
 * m_Done marks an end by error or cancelling, and m_LoadedFromCache keeps the machine from going
 * round in circles. A finished download that bypassed the cache stays in m_Download, where
 * GetAssetBundle picks up its bundle.
 */
#include "Runtime/CachedDownload/WWWCached.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Word.h"

namespace
{
constexpr double kPollPause = 0.05;

// Loads are integrated on the main thread, so a main thread that blocks has to drive the preload
// manager itself or the load would not finish.
void UpdatePreloading()
{
    if (GetPreloadManager() != nullptr)
        GetPreloadManager()->UpdatePreloading();
}
}

WWWCached::WWWCached(const char* url, const Hash128& hash, uint32_t crc)
    : WWW(false), m_Hash(hash), m_Crc(crc), m_Url(url != nullptr ? url : "")
{
    m_ThreadPriority = kNormalPriority;
    if (GetCachingManager().GetEnabled())
        StartCacheOperation();
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheOperation();
    ReleaseDownload();
}

void WWWCached::StartCacheOperation()
{
    // Hash, URL and CRC are set before Execute, since they say which bundle the operation looks
    // for and what it has to match.
    m_CacheOperation = new AssetBundleLoadFromCacheAsyncOperation(m_Url);
    m_CacheOperation->m_ContentHash = m_Hash;
    m_CacheOperation->m_SourceUrl = m_Url;
    m_CacheOperation->m_ExpectedCrc = m_Crc;
    m_CacheOperation->Execute();
}

void WWWCached::StartDownload(bool flag)
{
    // A retry arrives here with the failed download still held, so that one is released before its
    // pointer is overwritten.
    ReleaseDownload();
    printf_console("starting www download: %s\n", m_Url.c_str());
    m_Download = WWW::Create(m_Url.c_str(), nullptr, 0, nullptr, true, flag, m_Hash, m_Crc);
    if (m_Download == nullptr)
    {
        // No web request layer: the download fails at once instead of never finishing.
        SetError("No download is available for this URL.");
        // With neither a download nor an operation left, IsDoneImpl would return false for ever;
        // m_Done is what ends the polling.
        m_Done = true;
        return;
    }
    m_Download->SetThreadPriority(m_ThreadPriority);
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::ReleaseCacheOperation()
{
    if (m_CacheOperation != nullptr)
        m_CacheOperation->Release();
    m_CacheOperation = nullptr;
}

// Asks for the instance ID instead of the bundle pointer, so the answer stays true after the
// bundle has been destroyed.
bool WWWCached::CacheOperationSucceeded() const
{
    return m_CacheOperation != nullptr && m_CacheOperation->IsDone() &&
           m_CacheOperation->GetResultCode() == kAssetBundleResultNone && m_CacheOperation->GetLoadedBundleInstanceID() != 0;
}

// Advances by at most one stage per call. False can mean that the next stage has just been started
// or that an error has just been recorded; in the second case the following call returns true
// through m_Done.
bool WWWCached::IsDoneImpl()
{
    if (m_Done)
        return true;
    if (m_Download != nullptr)
    {
        if (!m_Download->IsDone())
            return false;
        const bool cached = m_Download->IsCached();
        const char* error = m_Download->GetError();
        if (cached && error == nullptr)
        {
            // Set before the second load: if the copy just stored cannot be loaded, this flag
            // makes the next download bypass the cache.
            m_LoadedFromCache = true;
            printf_console("loading from cache: %s\n", m_Url.c_str());
            ReleaseDownload();
            StartCacheOperation();
            return false;
        }
        if (error == nullptr)
            return true;
        // The bundle's own stream failed (its decompression or its write into the cache), not
        // the transfer: fetched again without the cache, the download carries the bundle itself.
        if (cached)
        {
            const char* streamError = m_Download->GetDerudWebStreamError();
            if (streamError != nullptr && *streamError != '\0')
            {
                StartDownload(false);
                return false;
            }
        }
        // The text was handed out by the download, so it is recorded before the download is
        // released.
        SetError(error);
        m_Done = true;
        ReleaseDownload();
        return false;
    }
    if (m_CacheOperation != nullptr)
    {
        if (!m_CacheOperation->IsDone())
        {
            if (m_CacheOperation->CanStillFinish())
                return false;
            // Dropped unfinished (the preload manager was stopped): waiting on would never end.
            SetError(Format("Loading the AssetBundle '%s' was stopped before it finished.", m_Url.c_str()));
            m_Done = true;
            return true;
        }
        if (CacheOperationSucceeded())
        {
            // Success is the load having made a bundle, not the bundle still existing: one
            // destroyed since (unloaded by script code) leaves nothing to check, and is no reason
            // to download it again.
            AssetBundle* bundle = m_CacheOperation->GetLoadedBundle();
            if (bundle == nullptr)
                return true;
            std::string error;
            if (TestAssetBundleCompatibility(*bundle, m_Url, error))
                return true;
            SetError(error);
            m_Done = true;
            return false;
        }
        // Two results end in an error without a download; any other failure counts as a miss and
        // leads to one.
        const AssetBundleLoadResult code = m_CacheOperation->GetResultCode();
        if (code == kAssetBundleResultIncompatible || code == kAssetBundleResultAlreadyLoaded)
        {
            SetError(m_CacheOperation->GetResultStr());
            m_Done = true;
        }
        else
        {
            // A first miss with a ready index gives true, and the download goes through the cache.
            // While the index is still being read it gives false. A miss after a completed cached
            // download gives false too, which ends the cycle of download and load.
            const bool flag = m_LoadedFromCache ? false : GetCachingManager().GetIsReady();
            ReleaseCacheOperation();
            StartDownload(flag);
            return false;
        }
        ReleaseCacheOperation();
        return false;
    }
    return false;
}

// Once a cached download has finished, progress stays at 1 during the load from the cache instead
// of dropping to 0 with the released download.
float WWWCached::GetProgress() const
{
    if (m_LoadedFromCache || CacheOperationSucceeded())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

double WWWCached::GetETA()
{
    if (m_LoadedFromCache || CacheOperationSucceeded())
        return 0.0;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

// A recorded error outlives the download it came from; without one, the current download is asked.
// Null means no error so far.
const char* WWWCached::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

bool WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    // A bundle already handed out by GetAssetBundle may be in use by the caller, so m_BundleTaken
    // keeps cancelling from unloading it.
    if (m_CacheOperation != nullptr && !m_BundleTaken)
    {
        // A bundle is made only when the operation is integrated (main thread, like this call):
        // marked cancelled first, it never makes one, so nothing is waited for. Waiting could
        // last for ever: integration keeps the order of loading, and a held-back scene load
        // ahead of this operation keeps it back as long as its activation is off.
        if (!m_CacheOperation->IsDone())
            m_CacheOperation->SetResult(kAssetBundleResultCancelled);
        else if (AssetBundle* bundle = m_CacheOperation->GetLoadedBundle())
            UnloadAssetBundle(bundle, true);
    }
    m_Done = true;
    return true;
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (m_Download != nullptr)
        return ExtractAssetBundle(*m_Download);
    if (m_CacheOperation != nullptr)
    {
        m_BundleTaken = true;
        return m_CacheOperation->GetLoadedBundle();
    }
    return nullptr;
}

void WWWCached::BlockUntilDone()
{
    // One wait is not enough: a finished download can lead to a cache load, and a missed cache
    // load to a download, so each round asks again which stage is current.
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        else if (m_CacheOperation != nullptr)
            UpdatePreloading();
        // Checked again so that no pause is added when the step above finished the work.
        if (!IsDone())
            Thread::Sleep(kPollPause);
    }
}

bool WWWCached::HasDownloadedOrMayBlock()
{
    if (const char* error = GetError())
    {
        ErrorString(Format("You are trying to load data from a www stream which had the following error when downloading.\n%s",
                           error));
        return false;
    }
    // Without a download the answer is true, because a load from the cache can be waited for.
    return m_Download != nullptr ? m_Download->HasDownloadedOrMayBlock() : true;
}

void WWWCached::SetThreadPriority(ThreadPriority priority)
{
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

namespace
{
const char kDataRefused[] = "WWWCached data can only be accessed using the assetBundle property!";
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData() const
{
    ErrorString(kDataRefused);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kDataRefused);
    return 0;
}

size_t WWWCached::GetPartialSize() const
{
    ErrorString(kDataRefused);
    return 0;
}
