#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"

class AssetBundle;
class AssetBundleLoadFromStreamAsyncOperation;

// Streams the body into an asset-bundle loader as it arrives; the bundle is made on the main
// thread at the first GetAssetBundle after the content is complete. With a version hash the
// archive goes into the download cache under the url and hash, and a cached archive answers
// Prepare with kWebErrorOKCached so no transfer happens.
//
// A damaged stream logs "Error while downloading Asset Bundle: %s" once, ignores what follows
// and yields no bundle; the request's own result is not changed.
//
// Threads: Prepare, OnCompleteContent and OnAbort on the request's worker; OnReceiveData on the
// connection thread; GetAssetBundle, GetProgress and the lengths on the main thread. The loader
// pointer is guarded by a lock, because OnAbort drops it while the main thread may read it.
class DownloadHandlerAssetBundle : public DownloadHandler
{
public:
    enum Phase : int32_t
    {
        kPhaseFailed = -1,
        kPhaseCreated = 0,
        kPhaseStreaming = 1,
        kPhaseReady = 2,
        kPhaseBundleObtained = 3,
    };

    DownloadHandlerAssetBundle(const std::string& url, uint32_t crc);
    DownloadHandlerAssetBundle(const std::string& url, const Hash128& hash, uint32_t crc);

    WebRequestErrorCode Prepare() override;
    uint32_t OnReceiveData(const uint8_t* bytes, uint32_t length) override;
    void OnReceiveContentLength(uint32_t) override {}
    void OnCompleteContent() override;
    void OnAbort() override;
    const uint8_t* GetBytes() const override { return nullptr; }
    uint32_t GetMemorySize() const override { return GetLength(); }
    // The bytes the loader has been fed; 0 once the loader is dropped.
    uint32_t GetLength() const override;
    float GetProgress() override;

    // Main thread. Null until the content is complete, and when the stream failed.
    AssetBundle* GetAssetBundle();
    Phase GetPhase() const { return m_Phase.load(); }

    ~DownloadHandlerAssetBundle() override;

private:
    void CreateLoader(const std::string& url, uint32_t crc);
    enum FailedStep
    {
        kWhileDownloading,
        kWhileGetting,
    };
    // Logs the loader's reason once, under the loader lock.
    void Fail(FailedStep step);
    // Under m_LoaderMutex.
    void ReleaseLoader();

    mutable Mutex m_LoaderMutex;
    AssetBundleLoadFromStreamAsyncOperation* m_Loader = nullptr;
    // The loader starts with a second count for its work in flight, which integration drops.
    bool m_LoaderIntegrated = false;
    AssetBundle* m_AssetBundle = nullptr;
    std::atomic<Phase> m_Phase{kPhaseCreated};
};
