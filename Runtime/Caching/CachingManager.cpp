/*
 * Keeps downloaded bundles on disk in folders below DerudCache and the cache's name, where a text
 * info file holds a bundle's time of last use and its file names. Cache holds the index of one
 * named cache in memory, filled by a background thread; CachingManager owns the current cache and
 * maps a URL and hash to a folder. Expired folders are dropped during the walk, and FreeSpace
 * removes further ones from the oldest on. Locks are taken in one order, m_CurrentCacheMutex
 * before a cache's m_Mutex, and the index thread does not take the first. Folders are deleted only
 * after IsInsideCachingArea has accepted the path.
 */
#include "Runtime/Caching/CachingManager.h"

#include <climits>
#include <cstdlib>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SHA1.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
const char* const kCacheAreaName = "DerudCache";
const char* const kInfoFileName = "__info";
const char* const kLockFileName = "__lock";
const char* const kDefaultCacheName = "Shared";

Mutex gCreateFolderMutex;
Mutex gLibraryOverrideMutex;
std::string gLibraryOverride;

std::string LibraryDirectory()
{
    {
        Mutex::AutoLock lock(gLibraryOverrideMutex);
        if (!gLibraryOverride.empty())
            return gLibraryOverride;
    }
    // The platform's library folder, the one the shell reports (DerudLibraryDir).
    return platformfolders::GetLibraryDirectory();
}

// Empty when the library folder is unknown; callers take that as having no cache area, so no path
// relative to the root or the working directory is built from it.
std::string CachingArea()
{
    const std::string library = LibraryDirectory();
    return library.empty() ? std::string() : AppendPathName(library, kCacheAreaName);
}

// Info files are decimal text: parsed as 64-bit so that times past 2038 survive.
int64_t ParseNumber(const std::string& line)
{
    // Text that is not a number gives 0, which the readers below handle like any other value out
    // of range.
    return strtoll(line.c_str(), nullptr, 10);
}

// Reports through found whether the file could be read, which an empty list alone would not tell
// from an empty file.
std::vector<std::string> InfoLines(const std::string& folder, bool* found)
{
    std::string text;
    *found = ReadStringFromFile(&text, AppendPathName(folder, kInfoFileName));
    return *found ? FindSeparatedPathComponents(text, '\n') : std::vector<std::string>();
}

// Opened for writing with retries, excluded from the backup (flags 2 and 8), written whole.
bool WriteInfoText(const std::string& folder, const std::string& text)
{
    const std::string path = AppendPathName(folder, kInfoFileName);
    File file;
    if (!file.Open(path, kWritePermission, kRetryOnOpenFail))
        return false;
    SetFileFlags(path, 10, 10);
    const bool written = file.Write(text.data(), text.size());
    // Close stands first so that the file is closed even when the write failed; a failure of
    // either one makes the result false.
    return file.Close() && written;
}

// Deletes a folder of the cache area; anything else is left alone.
bool DeleteCacheFolder(const std::string& folder)
{
    return IsInsideCachingArea(folder) && DeleteFileOrDirectory(folder);
}

// Takes the number after the last '@' of the folder's own name: "level@7" gives 7, and a name
// without '@' gives 0.
int VersionOfFolder(const std::string& folder)
{
    const std::string name = GetLastPathNameComponent(folder);
    const size_t at = name.rfind('@');
    return at == std::string::npos ? 0 : StringToInt(name.substr(at + 1));
}
}

void SetCachingLibraryDirectoryForTests(const std::string& folder)
{
    Mutex::AutoLock lock(gLibraryOverrideMutex);
    gLibraryOverride = folder;
}

// Without create the path is returned whether or not it exists. With create an empty string means
// that the folder could not be made, so callers have to test for it before appending to the
// result.
std::string GetCachingManagerPath(const std::string& subpath, bool create)
{
    const std::string base = CachingArea();
    if (base.empty())
        return std::string();
    if (subpath.empty() && !create)
        return base;
    const std::string path = AppendPathName(base, subpath);
    if (!create || IsDirectoryCreated(path))
        return path;
    // Taken only when the folder is missing, so that two threads do not create the same path at
    // once.
    Mutex::AutoLock lock(gCreateFolderMutex);
    return CreateDirectoryRecursive(path) ? path : std::string();
}

// Compares text, with the area "/lib/DerudCache" as an example. The area itself is refused as too
// short, "/lib/DerudCacheX/a" because the character after the prefix is not a slash, and
// "/lib/DerudCache/a/../../b" because of its dots. The length test comes first and keeps the index
// in path[area.size()] within range.
bool IsInsideCachingArea(const std::string& path)
{
    const std::string area = CachingArea();
    if (area.empty() || path.size() <= area.size() + 1 || path.compare(0, area.size(), area) != 0 || path[area.size()] != '/')
        return false;
    for (const std::string& component : FindSeparatedPathComponents(path.substr(area.size() + 1), '/'))
        if (component == "." || component == "..")
            return false;
    return true;
}

// --- Cache ----------------------------------------------------------------------------------------

Cache::Cache()
    : m_ExpiresAt(INT_MAX),
      m_BytesUsed(0),
      m_MaximumAvailable(INT64_MAX),
      m_ExpirationDelay(kMaxExpirationDelay),
      m_Ready(false)
{
    m_Thread.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    // The index thread works on this object's members, so it has to end before they are destroyed.
    StopIndexThread();
}

void Cache::StopIndexThread()
{
    // m_Ready doubles as a stop sign: the walk tests it before each folder and breaks off, so the
    // wait lasts for about one folder and not for the whole cache.
    m_Ready.store(true);
    if (m_Thread.IsRunning())
        m_Thread.WaitForExit(true);
}

// Builds the folder name from the last part of the URL, cut at '?', plus the hash text, and hashes
// the two together. "a/level.bundle?x=1" and "b/level.bundle" with equal hashes therefore share
// one folder, while another hash gives another folder.
std::string Cache::URLToPath(const std::string& url, const Hash128& hash)
{
    std::string name = GetLastPathNameComponent(url);
    const size_t query = name.find('?');
    if (query != std::string::npos)
        name.resize(query);
    if (hash != Hash128())
        name += Hash128ToString(hash);
    return GenerateHash(name.data(), name.size());
}

std::string Cache::GetFolder(const std::string& subpath, bool create) const
{
    return GetCachingManagerPath(AppendPathName(m_Name, subpath), create);
}

// Unthreaded, it takes over the name and the expiry time and leaves the index as it is; threaded,
// it also empties the index and starts the walk that refills it.
void Cache::ReadCacheIndex(const std::string& name, bool threaded)
{
    m_Name = name;
    m_ExpiresAt = time(nullptr) + m_ExpirationDelay;
    // Replaces the default set just before, which stays in force when the info file is missing or
    // empty.
    ReadCacheInfoFile(GetFolder("", false), &m_ExpiresAt, nullptr);
    if (!threaded)
    {
        m_Ready.store(true);
        return;
    }
    // Has to be false before the thread runs, because the walk takes true as the sign to stop and
    // would index nothing.
    m_Ready.store(false);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_BytesUsed = 0;
        m_Files.clear();
    }
    m_Thread.SetPriority(kBelowNormalPriority);
    m_Thread.Run(&Cache::ReadCacheIndexThreaded, this);
}

void* Cache::ReadCacheIndexThreaded(void* argument)
{
    Cache& cache = *static_cast<Cache*>(argument);
    // The listing tells folders from files, so no folder is looked at twice; name order.
    FileEntryInfoArray items(kMemDynamicArray);
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Enumerate(cache.GetFolder("", false).c_str(), &items, false, kEnumerateAll);
    std::set<std::string> folders;
    // Plain files such as the cache's own info file are no bundles, and links are skipped so that
    // the walk does not follow them out of the cache.
    for (const FileEntryInfo& item : items)
        if (item.isDirectory && !item.isSymLink)
            folders.insert(item.path);
    for (const std::string& folder : folders)
    {
        // Size and info file are read without holding m_Mutex, which AddToCache takes just for the
        // insertion, so other threads can use the index during a long walk.
        if (cache.m_Ready.load() || cache.m_Thread.IsQuitSignaled())
            break;
        cache.AddToCache(folder, GetFolderSizeRecursive(folder));
    }
    // Reached after an early stop as well, so the cache becomes ready either way. The lock is
    // already held here, hence the Locked variant, and the expiry time is written back unchanged.
    Mutex::AutoLock lock(cache.m_Mutex);
    cache.WriteCacheInfoFileLocked(false);
    cache.m_Ready.store(true);
    return nullptr;
}

// Reads the cache's own info file: expiry time, a number of at least 1, oldest timestamp.
// "5000\n1\n300\n" gives 5000 and 300. A file with the first line alone is accepted and leaves
// timestamp untouched. The expiry time may already have been stored when the result is false.
bool Cache::ReadCacheInfoFile(const std::string& folder, time_t* expiresAt, time_t* timestamp)
{
    bool found = false;
    const std::vector<std::string> lines = InfoLines(folder, &found);
    if (!found || lines.empty())
        return false;
    if (expiresAt != nullptr)
        *expiresAt = (time_t)ParseNumber(lines[0]);
    if (lines.size() == 1)
        return true;
    if (ParseNumber(lines[1]) < 1 || lines.size() < 3)
        return false;
    if (timestamp != nullptr)
        *timestamp = (time_t)ParseNumber(lines[2]);
    return true;
}

void Cache::WriteCacheInfoFile(bool refreshExpiry)
{
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfoFileLocked(refreshExpiry);
}

// The caller holds m_Mutex. A cache whose folder does not exist yet is left without an info file,
// as writing one is no reason to create the folder.
void Cache::WriteCacheInfoFileLocked(bool refreshExpiry)
{
    const std::string folder = GetFolder("", false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    if (refreshExpiry)
        m_ExpiresAt = time(nullptr) + m_ExpirationDelay;
    // Relies on m_Files being sorted by age, with the oldest entry at the front; an empty index
    // writes 0.
    const time_t oldest = m_Files.empty() ? 0 : m_Files.begin()->timestamp;
    WriteInfoText(folder, Format("%llu\n%d\n%llu\n", (unsigned long long)(int64_t)m_ExpiresAt, 1,
                                 (unsigned long long)(int64_t)oldest));
}

void Cache::AddToCache(const std::string& folder, uint64_t size)
{
    time_t time = 0;
    // A truncated info file can fill in the time and still fail, so the time is reset. With 0 the
    // folder is not treated as expired; it is indexed as the oldest and is among the first that
    // FreeSpace tries.
    if (!CachingManager::ReadInfoFile(folder, &time, nullptr))
        time = 0;
    // With a delay of 100 at time 1000, a folder last used at 899 is deleted and one used at 900
    // is kept. The local variable hides the library function, hence ::time.
    if (time >= 1 && time < ::time(nullptr) - m_ExpirationDelay)
    {
        DeleteCacheFolder(folder);
        return;
    }
    CachedFile file;
    file.path = folder;
    file.size = size;
    file.version = VersionOfFolder(folder);
    file.timestamp = time;
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed += size;
    m_Files.insert(file);
}

void Cache::UpdateTimestamp(const std::string& folder, time_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    // The index is sorted by age and not by path, so the folder is found by a linear search. A
    // folder that is not in the index is ignored.
    for (auto it = m_Files.begin(); it != m_Files.end(); ++it)
    {
        if (it->path != folder)
            continue;
        // The timestamp decides the position in the index and cannot be changed in place, so the
        // entry is copied, erased and inserted again. The erase ends the iterator, so the loop
        // must not go on.
        CachedFile moved = *it;
        moved.timestamp = time;
        m_Files.erase(it);
        m_Files.insert(moved);
        return;
    }
}

// Deletes from the oldest folder on until the given number of bytes fits under the limit. Folders
// that are loaded, in use or cannot be deleted are passed over, so the result can be false after
// some have already gone.
bool Cache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    // Compared as signed numbers: with a limit of 100 and 130 used the difference is -30, where an
    // unsigned one would wrap to a huge amount of free space.
    auto enough = [&] { return (int64_t)(m_MaximumAvailable - m_BytesUsed) >= (int64_t)bytes; };
    for (auto it = m_Files.begin(); it != m_Files.end() && !enough();)
    {
        if (IsDirectoryCreated(it->path) && m_LoadedBundles.count(it->path) == 0 && !IsFileOrDirectoryInUse(it->path) &&
            DeleteCacheFolder(it->path))
        {
            // Clamped so that the unsigned total cannot wrap below 0.
            m_BytesUsed -= std::min(m_BytesUsed, it->size);
            it = m_Files.erase(it);
        }
        else
            ++it;
    }
    return enough();
}

bool Cache::CleanCache()
{
    if (!m_Ready.load())
    {
        // The walk takes m_Mutex to finish, so it is waited for before the lock below; waiting
        // with the lock held would never end.
        m_Thread.SignalQuit();
        m_Thread.WaitForExit(true);
    }
    // Held over both the test and the deletion, so that no bundle is registered as loaded between
    // them. With a loaded bundle nothing is deleted.
    Mutex::AutoLock lock(m_Mutex);
    if (!m_LoadedBundles.empty() || !CachingManager::CleanCache(m_Name))
        return false;
    m_BytesUsed = 0;
    m_Files.clear();
    return true;
}

void Cache::DidLoadAssetBundle(const std::string& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    m_LoadedBundles.insert(folder);
}

void Cache::DidUnloadAssetBundle(const std::string& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_LoadedBundles.find(folder);
    // Erasing through the iterator drops a single entry; a folder that was not registered is
    // ignored.
    if (found != m_LoadedBundles.end())
        m_LoadedBundles.erase(found);
}

void Cache::SetExpirationDelay(int seconds)
{
    if (seconds > kMaxExpirationDelay)
    {
        ErrorString(Format("Cache expiration may not be higher then %d", kMaxExpirationDelay));
        seconds = kMaxExpirationDelay;
    }
    m_ExpirationDelay = seconds;
    // Comes after the assignment, because the new expiry time is the current time plus this delay.
    WriteCacheInfoFile(true);
}

void Cache::SetMaximumDiskSpaceAvailable(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MaximumAvailable = bytes;
}

uint64_t Cache::GetBytesUsed()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

std::vector<Cache::CachedFile> Cache::GetIndex()
{
    // Returns a copy, so the caller can go through it without the lock while the index changes.
    Mutex::AutoLock lock(m_Mutex);
    return std::vector<CachedFile>(m_Files.begin(), m_Files.end());
}

// --- CachingManager ---------------------------------------------------------------------------------

CachingManager::CachingManager() : m_Enabled(false), m_CompressionEnabled(true)
{
    Reset();
}

CachingManager::~CachingManager()
{
    Dispose();
}

void CachingManager::Reset()
{
    Dispose();
    SetCurrentCache(kDefaultCacheName, INT64_MAX);
    ClearTempFolder();
    m_Enabled = true;
    m_CompressionEnabled = true;
}

void CachingManager::Dispose()
{
    // Dropping the last reference runs the Cache destructor, which waits for the index thread with
    // this mutex held. That ends because the thread takes the cache's m_Mutex and not this one.
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    m_CurrentCache.reset();
}

void CachingManager::SetCurrentCache(const std::string& name, uint64_t maximumAvailable)
{
    // Dispose takes the same mutex again, so this relies on Mutex being recursive. Holding it
    // throughout keeps others from seeing a cache without its name or limit.
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    Dispose();
    m_CurrentCache.reset(DERUD_NEW(Cache, kMemFile)(), [](Cache* cache) { DERUD_DELETE(cache, kMemFile); });
    // The name first, so the info file rewritten here is the new cache's.
    m_CurrentCache->ReadCacheIndex(name, false);
    m_CurrentCache->WriteCacheInfoFile(true);
    m_CurrentCache->SetMaximumDiskSpaceAvailable(maximumAvailable);
    // The walk starts last, when the info file and the limit are settled.
    m_CurrentCache->ReadCacheIndex(name, true);
}

// The pointer is good only until the current cache is replaced or disposed of; HoldCurrentCache
// keeps the cache alive beyond that.
Cache* CachingManager::GetCurrentCache() const
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    return m_CurrentCache.get();
}

std::shared_ptr<Cache> CachingManager::HoldCurrentCache() const
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    return m_CurrentCache;
}

bool CachingManager::IsCached(const std::string& url, const Hash128& hash)
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    if (m_CurrentCache == nullptr)
        return false;
    const std::string folder = m_CurrentCache->GetFolder(Cache::URLToPath(url, hash), false);
    // Asking for the names makes ReadInfoFile check the list as well; without them it would accept
    // a file that ends after the count. The data files themselves are not looked at.
    std::vector<std::string> files;
    return !folder.empty() && ReadInfoFile(folder, nullptr, &files);
}

bool CachingManager::MarkAsUsed(const std::string& url, const Hash128& hash)
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    if (m_CurrentCache == nullptr)
        return false;
    const std::string folder = m_CurrentCache->GetFolder(Cache::URLToPath(url, hash), false);
    std::vector<std::string> files;
    if (folder.empty() || !ReadInfoFile(folder, nullptr, &files))
        return false;
    // One time goes into both the info file and the index, so a later walk finds the same age that
    // the index has now.
    const time_t now = GenerateTimeStamp();
    WriteInfoFile(folder, files, now);
    m_CurrentCache->UpdateTimestamp(folder, now);
    return true;
}

void CachingManager::SetNoBackupFlag(const std::string& url, const Hash128& hash, bool on)
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    if (m_CurrentCache == nullptr)
        return;
    const std::string folder = m_CurrentCache->GetFolder(Cache::URLToPath(url, hash), false);
    std::vector<std::string> files;
    if (folder.empty() || !ReadInfoFile(folder, nullptr, &files))
        return;
    for (const std::string& name : files)
    {
        // A listed name is a file of the folder: an absolute name, or one climbing out, would
        // mark whatever the info file names.
        if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
            continue;
        SetFileFlags(AppendPathName(folder, name), kFileFlagDontBackupAlt, on ? kFileFlagDontBackupAlt : 0);
    }
}

// A missing folder counts as cleaned. The area itself is refused by IsInsideCachingArea, so a call
// cannot wipe the caches together.
bool CachingManager::CleanCache(const std::string& name)
{
    const std::string folder = GetCachingManagerPath(name, false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return true;
    return IsInsideCachingArea(folder) && !IsFileOrDirectoryInUse(folder) && DeleteFileOrDirectory(folder);
}

// Reads a bundle folder's info file: a negative number, the time, the count, then the names.
// "-1\n500\n1\n__data\n" gives 500 and "__data". The cache's own info file starts with its expiry
// time, so the negative first line tells the two kinds apart.
bool CachingManager::ReadInfoFile(const std::string& folder, time_t* time, std::vector<std::string>* files)
{
    bool found = false;
    const std::vector<std::string> lines = InfoLines(folder, &found);
    if (!found || lines.empty() || ParseNumber(lines[0]) >= 0 || lines.size() < 2)
        return false;
    if (time != nullptr)
        *time = (time_t)ParseNumber(lines[1]);
    if (lines.size() < 3)
        return false;
    if (files == nullptr)
        return true;
    const int64_t count = ParseNumber(lines[2]);
    files->clear();
    if (lines.size() < 4)
        return false;
    // Sized by the lines there, never by the count the file claims.
    const size_t wanted = count < 1 ? 0 : (size_t)count;
    // Three lines come before the names. Four lines with a count of 1 pass, while a count of 2
    // exceeds the one name there and fails.
    if (wanted > lines.size() - 3)
        return false;
    files->assign(lines.begin() + 3, lines.begin() + 3 + (ptrdiff_t)wanted);
    return true;
}

int CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& files)
{
    return WriteInfoFile(folder, files, GenerateTimeStamp());
}

// Returns the length of the text, or 0 when writing failed. The name "__data" with time 500 gives
// 3 + 4 + 2 + 7 = 16.
int CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& files, time_t time)
{
    std::string text = Format("-1\n%lld\n%zu\n", (long long)time, files.size());
    for (const std::string& name : files)
        text += name + "\n";
    return WriteInfoText(folder, text) ? (int)text.size() : 0;
}

time_t CachingManager::GenerateTimeStamp()
{
    return time(nullptr);
}

// The result is a new folder of its own for the caller, or empty when the Temp folder cannot be
// made.
std::string CachingManager::GetTempFolder()
{
    const std::string temp = GetCachingManagerPath("Temp", true);
    if (temp.empty())
    {
        ErrorString("Failed to get Caching Temp directory!");
        return std::string();
    }
    return CreateUniqueTempDirectory(temp + "/", 100);
}

void CachingManager::ClearTempFolder()
{
    const std::string temp = GetCachingManagerPath("Temp", false);
    if (temp.empty() || !IsDirectoryCreated(temp))
        return;
    std::set<std::string> entries;
    GetFolderContentsAtPath(temp, 0, entries);
    for (const std::string& entry : entries)
    {
        // Another thread or process still writing keeps its folder.
        const std::string lock = AppendPathName(entry, kLockFileName);
        // A lock file that exists but is not in use protects nothing, so leftovers of an ended
        // process are removed.
        if (IsFileCreated(lock) && IsFileOrDirectoryInUse(lock))
            continue;
        DeleteCacheFolder(entry);
    }
}

bool CachingManager::MoveTempFolder(const std::string& from, const std::string& to)
{
    // An existing destination is neither replaced nor merged. After a false result the source is
    // not cleaned up here.
    if (IsPathCreated(to))
    {
        ErrorString(Format("Unable to move cache folder '%s' to '%s': destination exists", from.c_str(), to.c_str()));
        return false;
    }
    FileSystemEntry source(from);
    FileSystemEntry destination(to);
    if (!source.Move(destination, kCopyMoveNone))
    {
        ErrorString(Format("Unable to move cache folder '%s' to '%s': error code - %d", from.c_str(), to.c_str(),
                           (int)source.lastError));
        return false;
    }
    SetFileFlags(to, kFileFlagDontBackup, 0);
    return true;
}

void CachingManager::DidUnloadAssetBundle(const std::string& folder)
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    if (m_CurrentCache != nullptr)
        m_CurrentCache->DidUnloadAssetBundle(folder);
}

uint64_t CachingManager::GetCachingDiskSpaceUsed()
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    return m_CurrentCache != nullptr ? m_CurrentCache->GetBytesUsed() : 0;
}

uint64_t CachingManager::GetCachingDiskSpaceFree()
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    if (m_CurrentCache == nullptr)
        return 0;
    const uint64_t used = m_CurrentCache->GetBytesUsed();
    const uint64_t maximum = m_CurrentCache->GetMaximumDiskSpaceAvailable();
    // Tested before subtracting: a limit of 100 with 130 used gives 0 instead of a wrapped number.
    return maximum > used ? maximum - used : 0;
}

void CachingManager::SetMaximumDiskSpaceAvailable(uint64_t bytes)
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    if (m_CurrentCache != nullptr)
        m_CurrentCache->SetMaximumDiskSpaceAvailable(bytes);
}

uint64_t CachingManager::GetMaximumDiskSpaceAvailable() const
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    return m_CurrentCache != nullptr ? m_CurrentCache->GetMaximumDiskSpaceAvailable() : 0;
}

int CachingManager::GetExpirationDelay() const
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    return m_CurrentCache != nullptr ? m_CurrentCache->GetExpirationDelay() : 0;
}

// False while the walk is still running; WWWCached then downloads without going through the cache.
bool CachingManager::GetIsReady() const
{
    Mutex::AutoLock lock(m_CurrentCacheMutex);
    return m_CurrentCache != nullptr && m_CurrentCache->IsReady();
}

namespace
{
CachingManager* gCachingManager = nullptr;

void DestroyCachingManager(void*)
{
    DERUD_DELETE(gCachingManager, kMemFile);
    // Cleared so that a later GetCachingManager call makes a new manager instead of returning the
    // destroyed one.
    gCachingManager = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_CachingManagerRegistration(nullptr, &DestroyCachingManager);
}

// Creates the manager on first use. Its constructor runs Reset, so that first call already clears
// leftover temp folders and starts the index walk.
CachingManager& GetCachingManager()
{
    if (gCachingManager == nullptr)
        gCachingManager = DERUD_NEW(CachingManager, kMemFile)();
    return *gCachingManager;
}
