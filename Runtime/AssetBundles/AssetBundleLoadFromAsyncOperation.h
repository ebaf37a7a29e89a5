#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

class AssetBundle;
class ArchiveStorageReader;
class Cache;

enum AssetBundleLoadResult
{
    kAssetBundleResultNone = 0,
    kAssetBundleResultCancelled = 1,
    kAssetBundleResultInvalidCrc = 2,
    kAssetBundleResultCacheFailed = 3,
    kAssetBundleResultNotAssetBundle = 4,
    kAssetBundleResultNoSerializedData = 5,
    kAssetBundleResultIncompatible = 6,
    kAssetBundleResultAlreadyLoaded = 7,
    kAssetBundleResultReadFailed = 8,
    kAssetBundleResultDecompressFailed = 9,
    kAssetBundleResultInternalError = 10,
};

// Turns an archive into a loaded, registered AssetBundle. The slow steps (opening, the CRC
// pass, conversion) run on background job workers or the converter's thread; the last step
// (mounting, loading the serialized files, the checks, the bundle object) on the main thread,
// through the preload manager or directly for the synchronous calls.
//
// References: two at construction, the creator's and the work in flight's; the work reference is
// dropped by IntegrateWithPreloadManager or IntegrateImmediately.
// Results: m_ResultCode moves once from 0 to the first failure (then a barrier), so background
// steps test it without a lock; the message is guarded by m_ResultMutex.
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    static constexpr uint32_t kCrcChunkSize = 0x8000;
    static constexpr uint32_t kCachedArchiveChunkSize = 0x20000;
    static constexpr const char* kCachedArchiveFilename = "__data";
    static constexpr const char* kLockFilename = "__lock";
    static constexpr const char* kTempOutputFolderName = "DerudAssetBundle";

    explicit AssetBundleLoadFromAsyncOperation(const std::string& sourceName);

    void Perform() override {}
    void IntegrateMainThread() override { TryToLoadAndInitializeAssetBundle(); }

    void IntegrateWithPreloadManager();
    void IntegrateImmediately();

    void SetResult(AssetBundleLoadResult code, const char* message = nullptr);
    static std::string GetResultStr(AssetBundleLoadResult code, const std::string& sourceName);
    // The recorded message, empty when there is none.
    std::string GetResultStr();
    AssetBundleLoadResult GetResultCode() const { return m_ResultCode.load(); }
    AssetBundle* GetLoadedBundle() const;
    // The instance id the load produced, kept after the bundle object itself is destroyed; 0
    // until a bundle is made.
    int GetLoadedBundleInstanceID() const;
    // Main thread: false once nothing will ever finish the operation - not done, its background
    // work over, and not (or no longer) queued on the preload manager, as when Stop dropped it.
    // A waiter that sees false must stop waiting.
    bool CanStillFinish() const;
    // Runs job(this) on a background worker. When the queue is not running the operation fails
    // (internal error) and goes to the preload manager at once, so that its waiters see it end;
    // the job's own end is the same step, so either way the work reference is handed on once.
    void ScheduleBackgroundJob(void (*job)(void* operation));

    // 0 readable in place (kept), 1 needs conversion, -1 failed.
    int InitializeAssetBundleStorage(const std::string& archivePath);
    bool IsCrc32Valid();
    // The expected CRC against the uncompressed data of an opened archive; a mismatch is the
    // operation's result.
    bool IsCrc32Valid(ArchiveStorageReader& reader);
    bool TryToLoadAndInitializeAssetBundle();
    bool InitializeAssetBundle(const std::string& firstSerializedFilePath);

    uint32_t m_ExpectedCrc = 0;
    bool m_PerformCompatibilityChecks = true;
    const std::string& GetSourceName() const { return m_SourceName; }

protected:
    ~AssetBundleLoadFromAsyncOperation() override;
    bool IsCancelledOrFailed() const { return m_ResultCode.load() != kAssetBundleResultNone; }

    std::string m_DataFolder;
    bool m_DataFolderIsCached = false;
    ArchiveStorageReader* m_ArchiveReader = nullptr;
    PPtr<AssetBundle> m_LoadedBundle;
    std::atomic<AssetBundleLoadResult> m_ResultCode{kAssetBundleResultNone};
    // Set while the work reference is held: cleared only after the operation is on the preload
    // manager's queue (or integrated), so a reader never sees it neither in flight nor queued.
    std::atomic<bool> m_WorkInFlight{true};
    std::string m_ResultMessage;
    Mutex m_ResultMutex;
    std::string m_SourceName;
};

// Feeds an archive arriving as bytes through the converter into a folder of the download cache
// (with a cache key) or of the memory file system, then opens the result.
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    explicit AssetBundleLoadFromStreamAsyncOperation(const std::string& name);

    float GetProgress() const override;
    void SetPriority(int priority) override;

    // The feeding thread. False once a result is recorded or an archive is already open.
    bool FeedStream(const void* data, size_t size);
    bool FinalizeStream();
    bool LoadCachedArchive();
    uint64_t GetDownloadedBytes() const;
    uint64_t GetExpectedStreamSize() const;

    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) override;
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) override;

    std::string m_CacheKey;
    bool m_ConvertOnThread = false;

protected:
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    // The cache folder for m_CacheKey; empty without a key or when the cache has none.
    std::string CacheFolder(const Cache* cache) const;
    bool TryInitializeDiskCache();
    bool TryInitializeMemoryCache();
    // root + the converter's first node path (a plain name only) or "DerudAssetBundle", made
    // unique; empty on failure.
    std::string CreateTempOutputDirectory(const std::string& root);
    bool FinalizeArchiveCreator();
    // The archive written into the temporary folder read back against the expected CRC (false
    // also when it cannot be opened).
    bool IsStoredArchiveCrc32Valid(const std::string& archivePath);
    bool MoveFilesToCachePath();
    void CloseLockFile();

    // Deletes the converter, keeping the archive size it parsed for later questions.
    void DeleteStorageConverter();

    // Made and deleted by the feeding thread, which alone reads it without the mutex; other
    // threads (progress, sizes) ask it under m_ConverterMutex.
    ArchiveStorageConverter* m_StorageConverter = nullptr;
    mutable Mutex m_ConverterMutex;
    File m_LockFile;
    // The archive size of a converter already deleted.
    uint64_t m_ExpectedSize = 0;
};

class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    explicit AssetBundleLoadFromFileAsyncOperation(const std::string& path);
    void Execute();
    void ExecuteSynchronously();

private:
    ~AssetBundleLoadFromFileAsyncOperation() override = default;
    static void OpenJob(void* operation);
    static void ConvertJob(void* operation);
    void ConvertArchive();

    std::string m_ArchivePath;
};

class AssetBundleLoadFromMemoryAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromMemoryAsyncOperation();
    void Execute(const void* data, size_t size);
    void ExecuteSynchronously(const void* data, size_t size);

private:
    ~AssetBundleLoadFromMemoryAsyncOperation() override = default;
    static void FinalizeJob(void* operation);
};

class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    explicit AssetBundleLoadFromCacheAsyncOperation(const std::string& url);
    void Execute();

    Hash128 m_ContentHash;
    std::string m_SourceUrl;

private:
    ~AssetBundleLoadFromCacheAsyncOperation() override = default;
    static void LoadJob(void* operation);
};

// The script calls AssetBundle.LoadFromFile / LoadFromMemory: the bundle or null (the reason
// logged).
AssetBundle* LoadAssetBundleFromFile(const std::string& path, uint32_t crc);
AssetBundle* LoadAssetBundleFromMemory(const void* data, size_t size, uint32_t crc);
