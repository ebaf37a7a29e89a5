#pragma once

#include <string>

#include "Runtime/Export/WWW.h"

class AssetBundle;

class AssetBundleLoadFromCacheAsyncOperation;

// The bundle of a finished download (behind WWW.assetBundle): null when it is not finished and
// cannot be waited for.
AssetBundle* ExtractAssetBundle(WWW& www);

// WWW.LoadFromCacheOrDownload: the bundle from the download cache, else downloaded (and stored
// in the cache by the download) and then loaded from the cache. Its only result is the bundle:
// the raw data accessors refuse. Main thread only; it polls the cache operation and the inner
// download, which run their own threads.
class WWWCached : public WWW
{
public:
    WWWCached(const char* url, const Hash128& hash, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() const override;
    size_t GetSize() override;
    size_t GetPartialSize() const override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    double GetETA() override;
    bool Cancel() override;
    float GetProgress() const override;
    const char* GetError() override;
    const char* GetUrl() const override { return m_Url.c_str(); }
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    int GetType() const override { return kWWWTypeCached; }
    void SetThreadPriority(ThreadPriority priority) override;
    bool IsDownloadingDone() override { return IsDoneImpl(); }

    AssetBundle* GetAssetBundle();
    // For tests: whether a cache operation or an inner download is running.
    bool HasCacheOperation() const { return m_CacheOperation != nullptr; }
    bool HasDownload() const { return m_Download != nullptr; }
    AssetBundleLoadFromCacheAsyncOperation* GetCacheOperation() const { return m_CacheOperation; }

protected:
    ~WWWCached() override;

private:
    bool IsDoneImpl();
    void StartDownload(bool flag);
    void StartCacheOperation();
    void ReleaseDownload();
    void ReleaseCacheOperation();
    bool CacheOperationSucceeded() const;

    Hash128 m_Hash;
    uint32_t m_Crc;
    std::string m_Url;
    bool m_LoadedFromCache = false;
    bool m_Done = false;
    bool m_BundleTaken = false;
    WWW* m_Download = nullptr;
    AssetBundleLoadFromCacheAsyncOperation* m_CacheOperation = nullptr;
};
