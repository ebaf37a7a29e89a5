#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"

// The download cache: one folder per cached bundle under the library folder's "DerudCache",
// indexed with sizes and last-use times, kept within a disk-space limit (least recently used
// folders go first) and an expiry.
//
// Layout: <area>/<cache name>/<key>/ holds "__data", "__lock" and "__info"; <area>/Temp/ holds
// folders being written. <area> is the library folder + "/DerudCache".
//
// Threads: the manager's own settings are main-thread state. A Cache's index, byte count and
// set of loaded folders are guarded by its mutex: its "ReadCacheIndex" thread fills the index
// while the main thread and bundle-loading workers use the cache. Nothing outside <area> is ever
// deleted, whatever an index or info file names.
class Cache
{
public:
    // 150 days: the default and the largest expiration delay.
    static constexpr int kMaxExpirationDelay = 12960000;

    struct CachedFile
    {
        std::string path;
        uint64_t size = 0;
        int version = 0;
        time_t timestamp = 0;
    };

    Cache();
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The folder name of a URL and version: the SHA-1 (40 hex) of the URL's last path component
    // up to its first "?", followed by the hash's 32 hex characters when it is not zero.
    static std::string URLToPath(const std::string& url, const Hash128& hash);

    // <area>/<name>/<subpath>; created with its parents when asked. Empty when it cannot be made
    // or there is no library folder.
    std::string GetFolder(const std::string& subpath, bool create) const;

    void ReadCacheIndex(const std::string& name, bool threaded);
    // <folder>/__info: the cache's expiry (line 1) and the oldest bundle's time (line 3).
    static bool ReadCacheInfoFile(const std::string& folder, time_t* expiresAt, time_t* timestamp);
    void WriteCacheInfoFile(bool refreshExpiry);

    // Indexes a bundle folder, or deletes it when its last use is older than the delay.
    void AddToCache(const std::string& folder, uint64_t size);
    void UpdateTimestamp(const std::string& folder, time_t time);
    // Deletes the least recently used folders (not loaded, not in use) until `bytes` fit under
    // the limit; whether they fit.
    bool FreeSpace(uint64_t bytes);
    // Deletes the cache folder; refused while a bundle is loaded from it.
    bool CleanCache();

    void DidLoadAssetBundle(const std::string& folder);
    void DidUnloadAssetBundle(const std::string& folder);

    void SetExpirationDelay(int seconds);
    int GetExpirationDelay() const { return m_ExpirationDelay; }
    void SetMaximumDiskSpaceAvailable(uint64_t bytes);
    uint64_t GetMaximumDiskSpaceAvailable() const { return m_MaximumAvailable; }
    uint64_t GetBytesUsed();
    time_t GetExpiresAt() const { return m_ExpiresAt; }
    const std::string& GetName() const { return m_Name; }
    bool IsReady() const { return m_Ready.load(); }
    // A copy of the index, oldest first (tests, the script API's listing).
    std::vector<CachedFile> GetIndex();

private:
    static void* ReadCacheIndexThreaded(void* cache);
    void WriteCacheInfoFileLocked(bool refreshExpiry);
    void StopIndexThread();

    struct OlderFirst
    {
        bool operator()(const CachedFile& a, const CachedFile& b) const { return a.timestamp < b.timestamp; }
    };

    std::string m_Name;
    time_t m_ExpiresAt;
    uint64_t m_BytesUsed;
    uint64_t m_MaximumAvailable;
    int m_ExpirationDelay;
    Thread m_Thread;
    Mutex m_Mutex;
    std::atomic<bool> m_Ready;
    std::multiset<CachedFile, OlderFirst> m_Files;
    // Counted: two loads of one folder (the second refused as already loaded) each hand it
    // back once, and the folder stays protected while the first is loaded.
    std::multiset<std::string> m_LoadedBundles;
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();

    // Back to the defaults: the "Shared" cache without a limit, the temporary folder cleared,
    // caching and compression on.
    void Reset();
    void Dispose();
    void SetCurrentCache(const std::string& name, uint64_t maximumAvailable);
    // Null after Dispose, until the next SetCurrentCache or Reset.
    Cache* GetCurrentCache() const;
    // The current cache, kept alive for as long as the caller holds it: a load on another thread
    // that spans a swap or a Dispose finishes with the cache it began with.
    std::shared_ptr<Cache> HoldCurrentCache() const;

    bool IsCached(const std::string& url, const Hash128& hash);
    bool MarkAsUsed(const std::string& url, const Hash128& hash);
    // Marks the files a bundle folder's info file lists; names that would leave the folder are
    // skipped.
    void SetNoBackupFlag(const std::string& url, const Hash128& hash, bool on);
    static bool CleanCache(const std::string& name);

    // A bundle folder's "__info": marker -1, last use, count, the names. A count larger than the
    // lines there fails without sizing anything by it.
    static bool ReadInfoFile(const std::string& folder, time_t* time, std::vector<std::string>* files);
    // The text's length, 0 on failure.
    static int WriteInfoFile(const std::string& folder, const std::vector<std::string>& files);
    static int WriteInfoFile(const std::string& folder, const std::vector<std::string>& files, time_t time);
    static time_t GenerateTimeStamp();

    // A new unique folder under <area>/Temp; empty (and an error) when there is none.
    std::string GetTempFolder();
    void ClearTempFolder();
    bool MoveTempFolder(const std::string& from, const std::string& to);
    void DidUnloadAssetBundle(const std::string& folder);

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    void SetCompressionEnabled(bool enabled) { m_CompressionEnabled = enabled; }
    bool GetCompressionEnabled() const { return m_CompressionEnabled; }
    uint64_t GetCachingDiskSpaceUsed();
    uint64_t GetCachingDiskSpaceFree();
    void SetMaximumDiskSpaceAvailable(uint64_t bytes);
    uint64_t GetMaximumDiskSpaceAvailable() const;
    int GetExpirationDelay() const;
    bool GetIsReady() const;

private:
    // Guards m_CurrentCache: the swap in SetCurrentCache and Dispose waits for the calls that are
    // using the current cache, and those never see one half destroyed.
    mutable Mutex m_CurrentCacheMutex;
    std::shared_ptr<Cache> m_CurrentCache;
    bool m_Enabled;
    bool m_CompressionEnabled;
};

// <area>[/<subpath>], created when asked (one process-wide lock serialises the creations).
std::string GetCachingManagerPath(const std::string& subpath, bool create);
// Whether a path lies strictly inside the cache area (no "." or ".." components).
bool IsInsideCachingArea(const std::string& path);
// Overrides the library folder the area lies in (tests, start-up); empty restores the default.
void SetCachingLibraryDirectoryForTests(const std::string& folder);

CachingManager& GetCachingManager();
