/*
 * Turns an archive from a file, from memory, from fed pieces or from the disk cache into a
 * registered AssetBundle. Background work opens the archive directly, or feeds it through a
 * converter that writes a copy into a temporary folder, checks its CRC and moves it into the cache
 * when a cache key is set. Integration then mounts the archive, loads its serialized files and
 * hands reader and folder to the bundle. Until that handover the operation owns both, and its
 * destructor disposes of them. The first result code set is the one that stays.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include <memory>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

namespace
{
constexpr TransferInstructionFlags kLoadBundleFileFlags = (TransferInstructionFlags)0x100;

// Gives up one reference rather than deleting the reader, and clears the caller's pointer, so a
// second call on the same field does nothing.
void DeleteReader(ArchiveStorageReader*& reader)
{
    if (reader != nullptr)
        reader->Release(kMemFile);
    reader = nullptr;
}

// Each text but the empty one is a format with exactly one %s for the source name, which
// GetResultStr fills in; a new text must keep to that.
const char* MessageFormat(AssetBundleLoadResult code)
{
    switch (code)
    {
        case kAssetBundleResultNone: return "";
        case kAssetBundleResultCancelled: return "Cancelled loading AssetBundle '%s'.";
        case kAssetBundleResultInvalidCrc: return "AssetBundle '%s' has invalid crc!";
        case kAssetBundleResultCacheFailed: return "Failed to initialize cache for the AssetBundle '%s'.";
        case kAssetBundleResultNotAssetBundle: return "The '%s' file is not a valid AssetBundle.";
        case kAssetBundleResultNoSerializedData:
            return "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
        case kAssetBundleResultIncompatible:
            return "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.";
        case kAssetBundleResultAlreadyLoaded:
            return "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.";
        case kAssetBundleResultReadFailed: return "Failed to read data for the AssetBundle '%s'.";
        case kAssetBundleResultDecompressFailed: return "Failed to decompress data for the AssetBundle '%s'.";
        default: return "The AssetBundle '%s' can't be loaded because of internal error.";
    }
}

// Both values print in hex: expected 255 and calculated 16 read as "Provided ff, calculated 10".
std::string CrcMismatchMessage(uint32_t expected, uint32_t calculated, const std::string& source)
{
    return Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", expected, calculated,
                  source.c_str());
}

// A name for a folder of its own: a single path component that cannot climb out of the root.
bool IsPlainFolderName(const std::string& name)
{
    // Two dots in a row are refused anywhere in the name: "level1" passes, while "a/b" and "a..b"
    // do not.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}
}

// --- AssetBundleLoadFromAsyncOperation ------------------------------------------------------------

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const std::string& sourceName)
    : m_SourceName(sourceName)
{
    // The work in flight holds the second reference.
    Retain();
}

// m_DataFolder is still set here only when no bundle took the folder over, since
// InitializeAssetBundle clears it at the handover. The reader is released first, so that the
// archive is let go before its folder is deleted.
AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    DeleteReader(m_ArchiveReader);
    if (!m_DataFolder.empty())
    {
        // A folder still in the cache's temporary area never made it into the cache: deleted
        // like a memory folder, so a failed download leaves nothing behind.
        const std::string temp = GetCachingManagerPath("Temp", false);
        // The added "/" keeps a sibling folder from matching: with temp "/c/Temp", the folder
        // "/c/Temp/a" is inside, while "/c/Temp2/a" is not.
        const bool inTemp = !temp.empty() && m_DataFolder.compare(0, temp.size() + 1, temp + "/") == 0;
        // A folder in its final cache place stays on disk and is only reported as unloaded, which
        // balances the DidLoadAssetBundle call made when it was opened or moved there.
        if (m_DataFolderIsCached && !inTemp)
            GetCachingManager().DidUnloadAssetBundle(m_DataFolder);
        else
            DeleteFileOrDirectory(m_DataFolder);
    }
}

// Last step of the background work. Release comes at the very end because it gives up the work's
// reference: a job must not touch the operation after this returns.
void AssetBundleLoadFromAsyncOperation::IntegrateWithPreloadManager()
{
    GetPreloadManager()->AddToQueue(this);
    m_WorkInFlight.store(false, std::memory_order_seq_cst);
    Release();
}

// Integrates on the calling thread without the queue, then drops the work's reference. The
// caller's own reference keeps the operation alive for reading the result.
void AssetBundleLoadFromAsyncOperation::IntegrateImmediately()
{
    TryToLoadAndInitializeAssetBundle();
    m_WorkInFlight.store(false, std::memory_order_seq_cst);
    Release();
}

// An accepted job must itself end in IntegrateWithPreloadManager or schedule the next job. A
// refused one is ended here; otherwise the work's reference would never be released and
// CanStillFinish would stay true.
void AssetBundleLoadFromAsyncOperation::ScheduleBackgroundJob(void (*job)(void* operation))
{
    if (GetBackgroundJobQueue().ScheduleJob(job, this))
        return;
    SetResult(kAssetBundleResultInternalError,
              Format("The AssetBundle '%s' can't be loaded: the background job queue is not running.", m_SourceName.c_str()).c_str());
    IntegrateWithPreloadManager();
}

bool AssetBundleLoadFromAsyncOperation::CanStillFinish() const
{
    // In this order: the work clears its flag only once the operation is queued, and only the
    // main thread (the caller) takes it off the queue, so no step in between is missed.
    if (IsDone() || m_WorkInFlight.load(std::memory_order_seq_cst))
        return true;
    PreloadManager* manager = GetPreloadManager();
    return manager != nullptr && manager->IsQueued(this);
}

// The exchange succeeds only from kAssetBundleResultNone, so the first code wins and keeps its
// message. After a CRC mismatch, for example, FinalizeStream goes on to report
// kAssetBundleResultDecompressFailed, which is dropped here.
void AssetBundleLoadFromAsyncOperation::SetResult(AssetBundleLoadResult code, const char* message)
{
    AssetBundleLoadResult expected = kAssetBundleResultNone;
    if (code == kAssetBundleResultNone || !m_ResultCode.compare_exchange_strong(expected, code))
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    std::string text;
    {
        Mutex::AutoLock lock(m_ResultMutex);
        m_ResultMessage = message != nullptr ? std::string(message) : GetResultStr(code, m_SourceName);
        text = m_ResultMessage;
    }
    // Logged from the local copy once the lock is released, so logging does not run under
    // m_ResultMutex. A cancelled load is not logged.
    if (code != kAssetBundleResultCancelled)
        ErrorString(text);
}

std::string AssetBundleLoadFromAsyncOperation::GetResultStr(AssetBundleLoadResult code, const std::string& sourceName)
{
    return Format(MessageFormat(code), sourceName.c_str());
}

std::string AssetBundleLoadFromAsyncOperation::GetResultStr()
{
    Mutex::AutoLock lock(m_ResultMutex);
    return m_ResultMessage;
}

// The fence pairs with the one InitializeAssetBundle issues after it has written m_LoadedBundle.
AssetBundle* AssetBundleLoadFromAsyncOperation::GetLoadedBundle() const
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return m_LoadedBundle.Resolve();
}

int AssetBundleLoadFromAsyncOperation::GetLoadedBundleInstanceID() const
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return m_LoadedBundle.GetInstanceID();
}

// Returns 0 when the archive is open in m_ArchiveReader, 1 when it opened but has to go through
// the converter first, and -1 when it failed to open or its CRC is wrong. The file operation
// converts on 1; LoadCachedArchive accepts only 0.
int AssetBundleLoadFromAsyncOperation::InitializeAssetBundleStorage(const std::string& archivePath)
{
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(archivePath) != 0)
    {
        DeleteReader(reader);
        return -1;
    }
    if (!reader->m_DirectoryRead.load() || reader->HasStreamBlocks())
    {
        DeleteReader(reader);
        return 1;
    }
    DeleteReader(m_ArchiveReader);
    m_ArchiveReader = reader;
    // The reader is stored before the check because the overload without arguments reads the
    // field. On a mismatch it is dropped again, so a failed archive is never integrated.
    if (!IsCrc32Valid())
    {
        DeleteReader(m_ArchiveReader);
        return -1;
    }
    m_ArchiveReader->MakeStorageUnused();
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::IsCrc32Valid()
{
    if (m_ArchiveReader == nullptr)
        return false;
    return IsCrc32Valid(*m_ArchiveReader);
}

// The CRC runs over the uncompressed data in order, so it does not depend on how the blocks are
// compressed. An expected value of 0 turns the check off.
bool AssetBundleLoadFromAsyncOperation::IsCrc32Valid(ArchiveStorageReader& reader)
{
    if (m_ExpectedCrc == 0)
        return true;
    uint64_t total = 0;
    for (const ArchiveStorageHeader::StorageBlock& block : reader.m_BlocksInfo.blocks)
        total += block.uncompressedSize;
    std::vector<uint8_t> buffer(kCrcChunkSize);
    uint32_t crc = CRCBegin();
    // The offset advances by what was read, not by what was wanted. Data of 2.5 chunks is asked
    // for as 1, 1 and 0.5 chunks. A failed or empty read ends the loop early, and the CRC of the
    // part read so far is compared like a complete one.
    for (uint64_t offset = 0; offset < total;)
    {
        uint64_t read = 0;
        const uint64_t want = std::min<uint64_t>(kCrcChunkSize, total - offset);
        if (!reader.Read(offset, want, buffer.data(), &read) || read == 0)
            break;
        crc = CRCFeed(crc, buffer.data(), (size_t)read);
        offset += read;
    }
    crc = CRCDone(crc);
    if (crc == m_ExpectedCrc)
        return true;
    SetResult(kAssetBundleResultInvalidCrc, CrcMismatchMessage(m_ExpectedCrc, crc, m_SourceName).c_str());
    return false;
}

// A cancelled or failed load drops its reader at once. On the failures between here and
// InitializeAssetBundle the reader stays in m_ArchiveReader, and the destructor releases it.
bool AssetBundleLoadFromAsyncOperation::TryToLoadAndInitializeAssetBundle()
{
    if (IsCancelledOrFailed() || m_ArchiveReader == nullptr)
    {
        DeleteReader(m_ArchiveReader);
        return false;
    }
    const auto& nodes = m_ArchiveReader->m_DirectoryInfo.nodes;
    if (nodes.empty())
    {
        SetResult(kAssetBundleResultNoSerializedData);
        return false;
    }
    // The first node's path stands for the whole archive: the mount prefix and the full paths of
    // all its serialized files derive from it.
    m_ArchiveReader->m_MountPrefix = GetAssetBundlePrefix(nodes[0].path);
    const std::string prefix = GetAbsoluteAssetBundlePrefix(nodes[0].path);
    std::vector<std::string> paths;
    // With a flagged node "a" and an unflagged node "b", the list holds one path, the prefix
    // joined with "a".
    for (const ArchiveStorageHeader::Node& node : nodes)
        if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
            paths.push_back(AppendPathName(prefix, node.path));
    if (paths.empty())
    {
        SetResult(kAssetBundleResultNoSerializedData);
        return false;
    }

    PersistentManager& persistent = GetPersistentManager();
    // Held from the duplicate test until the last file stream is loaded and checked, so that no
    // other thread can load the same paths in between. Each way out below has to unlock once.
    persistent.Lock();
    for (const std::string& path : paths)
    {
        if (persistent.IsStreamLoaded(path))
        {
            persistent.Unlock();
            SetResult(kAssetBundleResultAlreadyLoaded);
            return false;
        }
    }
    AssetBundleFileSystem& fileSystem = GetAssetBundleFileSystem();
    // The serialized files lie inside the archive, so it is mounted before their streams are
    // opened.
    if (!fileSystem.AddArchive(m_ArchiveReader))
    {
        persistent.Unlock();
        SetResult(kAssetBundleResultInternalError);
        return false;
    }
    // Undoes the steps in reverse: the file streams go before the archive they read from. A null
    // message selects the standard text for the code.
    auto failLoaded = [&](const std::string* message) {
        persistent.Unlock();
        SetResult(kAssetBundleResultIncompatible, message != nullptr ? message->c_str() : nullptr);
        UnloadAssetBundleFileStreams(paths);
        fileSystem.RemoveArchive(m_ArchiveReader);
        return false;
    };
    for (const std::string& path : paths)
        if (!persistent.LoadFileStream(path, path, kLoadBundleFileFlags, 0, -1))
            return failLoaded(nullptr);
    if (m_PerformCompatibilityChecks)
    {
        std::string error;
        for (const std::string& path : paths)
            if (!TestAssetBundleCompatibility(path, m_SourceName, error))
                return failLoaded(&error);
    }
    persistent.Unlock();
    return InitializeAssetBundle(paths[0]);
}

bool AssetBundleLoadFromAsyncOperation::InitializeAssetBundle(const std::string& firstSerializedFilePath)
{
    PersistentManager& persistent = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    // The bundle's own object is expected under local id 1 or 2. The class is looked up first, so
    // an object of another class at that id is not loaded for this.
    for (int64_t localID : {1, 2})
    {
        if (persistent.GetClassIDFromPathAndFileID(firstSerializedFilePath, localID) != CLASS_AssetBundle)
            continue;
        bundle = dynamic_pptr_cast<AssetBundle>(
            PPtr<Object>(persistent.GetInstanceIDFromPathAndFileID(firstSerializedFilePath, localID)).Resolve());
        break;
    }
    // Without such an object an empty bundle is created, so that the archive still gets an owner
    // that can be registered and unloaded. Its compatibility value of 0 replaces the constructor's
    // 1 and equals what Transfer leaves for a stream without the field.
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(AssetBundle::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(bundle);
        bundle->Reset();
        bundle->AwakeFromLoad((AwakeFromLoadMode)4);
        bundle->m_RuntimeCompatibility = 0;
    }
    // From here the bundle owns the reader and the folder. The operation's fields are emptied,
    // since its destructor would otherwise release the reader and dispose of the folder while the
    // bundle uses them.
    bundle->m_ArchiveReader = m_ArchiveReader;
    m_ArchiveReader = nullptr;
    bundle->m_DataFolder = m_DataFolder;
    bundle->m_DataFolderIsCached = m_DataFolderIsCached;
    m_DataFolder.clear();

    std::string error;
    // This check needs the loaded object and so comes after the handover; a refusal therefore
    // unloads the bundle, which by now holds the reader and the folder.
    if (m_PerformCompatibilityChecks && !TestAssetBundleCompatibility(*bundle, m_SourceName, error))
    {
        SetResult(kAssetBundleResultIncompatible, error.c_str());
        UnloadAssetBundle(bundle, true);
        return false;
    }
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    m_LoadedBundle = bundle;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return true;
}

// --- streams ---------------------------------------------------------------------------------------

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const std::string& name)
    : AssetBundleLoadFromAsyncOperation(name)
{
}

// Runs before the base destructor, so the converter and the lock file have let go of the data
// folder by the time the base class deletes it.
AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    DeleteStorageConverter();
    CloseLockFile();
}

// The archive size is saved before the converter goes, so that GetDownloadedBytes can still answer
// afterwards. The lock keeps GetProgress, GetDownloadedBytes and SetPriority from using a
// converter that is being deleted.
void AssetBundleLoadFromStreamAsyncOperation::DeleteStorageConverter()
{
    Mutex::AutoLock lock(m_ConverterMutex);
    if (m_StorageConverter == nullptr)
        return;
    m_ExpectedSize = m_StorageConverter->GetOriginalArchiveSize();
    DERUD_DELETE(m_StorageConverter, kMemFile);
    m_StorageConverter = nullptr;
}

void AssetBundleLoadFromStreamAsyncOperation::CloseLockFile()
{
    if (!m_LockFile.IsValid())
        return;
    m_LockFile.Lock(kFileLockUnlock, false);
    m_LockFile.Close();
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress() const
{
    // Tested first because the converter is normally gone by then, and the fallback below would
    // give 0.
    if (IsDone())
        return 1.0f;
    Mutex::AutoLock lock(m_ConverterMutex);
    return m_StorageConverter != nullptr ? m_StorageConverter->GetProgress() : 0.0f;
}

// Reaches a converter already at work; one created later takes the stored priority in FeedStream.
void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int priority)
{
    AssetBundleLoadFromAsyncOperation::SetPriority(priority);
    Mutex::AutoLock lock(m_ConverterMutex);
    if (m_StorageConverter != nullptr)
        m_StorageConverter->SetPriority((ThreadPriority)priority);
}

// Asked of the converter itself: converting on its own thread, it parses the header after
// ProcessData has returned, possibly after the last piece.
uint64_t AssetBundleLoadFromStreamAsyncOperation::GetDownloadedBytes() const
{
    Mutex::AutoLock lock(m_ConverterMutex);
    return m_StorageConverter != nullptr ? m_StorageConverter->GetOriginalArchiveSize() : m_ExpectedSize;
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetExpectedStreamSize() const
{
    return GetDownloadedBytes();
}

// Pieces must come in archive order. The first call creates the converter, and a null or empty
// piece does no more than that. False tells the caller to stop feeding, because the load was
// cancelled or failed or already has its archive.
bool AssetBundleLoadFromStreamAsyncOperation::FeedStream(const void* data, size_t size)
{
    // An archive already open (from the cache) or already made into the bundle takes no more.
    if (IsCancelledOrFailed() || m_ArchiveReader != nullptr || m_LoadedBundle.GetInstanceID() != 0)
        return false;
    if (m_StorageConverter == nullptr)
    {
        ArchiveStorageConverter* converter = DERUD_NEW(ArchiveStorageConverter, kMemFile)(this, m_ConvertOnThread);
        converter->SetPriority((ThreadPriority)GetPriority());
        // Stored before any data reaches the converter, because the callbacks it triggers read
        // m_StorageConverter. ProcessData runs outside the lock, so progress can be read
        // meanwhile.
        Mutex::AutoLock lock(m_ConverterMutex);
        m_StorageConverter = converter;
    }
    if (data == nullptr || size == 0)
        return true;
    if (m_StorageConverter->ProcessData(data, size) < 0)
    {
        SetResult(kAssetBundleResultDecompressFailed);
        return false;
    }
    return true;
}

// Chooses where the converted archive is written. The disk cache is tried first and memory second,
// so a load without a cache key, or one the cache has no room for, still goes on but is not kept.
bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter,
                                                                                  ArchiveStorageReader*)
{
    if (!TryInitializeDiskCache() && !TryInitializeMemoryCache())
    {
        SetResult(kAssetBundleResultCacheFailed);
        return false;
    }
    SetFileFlags(m_DataFolder, 3, 3);
    if (!m_LockFile.Open(AppendPathName(m_DataFolder, kLockFilename), kWritePermission, kSilentReturnOnOpenFail))
    {
        SetResult(kAssetBundleResultCacheFailed);
        return false;
    }
    // The lock is held while the folder is being filled, until MoveFilesToCachePath or the
    // destructor closes the file.
    m_LockFile.Lock(kFileLockExclusive, false);
    // The cache's compression setting applies to an archive in the memory folder as well.
    const CompressionType type = GetCachingManager().GetCompressionEnabled() ? kCompressionLz4 : kCompressionNone;
    if (!converter->InitializeTargetArchive(AppendPathName(m_DataFolder, kCachedArchiveFilename), type, kCachedArchiveChunkSize))
    {
        SetResult(kAssetBundleResultDecompressFailed);
        return false;
    }
    return true;
}

// Turns down an archive without any serialized file as soon as its directory is known; integration
// would find nothing to load in it.
bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter* converter,
                                                                                     ArchiveStorageReader*)
{
    const ArchiveStorageHeader::DirectoryInfo* directory = converter->GetDirectoryInfo();
    if (directory != nullptr)
        for (const ArchiveStorageHeader::Node& node : directory->nodes)
            if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
                return true;
    SetResult(kAssetBundleResultNotAssetBundle);
    return false;
}

// An empty result means that this load cannot use the cache, whether for lack of a key or of a
// current cache; callers test only for that.
std::string AssetBundleLoadFromStreamAsyncOperation::CacheFolder(const Cache* cache) const
{
    if (m_CacheKey.empty() || cache == nullptr)
        return std::string();
    return cache->GetFolder(m_CacheKey, false);
}

// Sets up a temporary folder only. The final folder is filled by the move in MoveFilesToCachePath,
// so an interrupted load leaves no half-written entry there. False makes the caller fall back to
// memory.
bool AssetBundleLoadFromStreamAsyncOperation::TryInitializeDiskCache()
{
    CachingManager& caching = GetCachingManager();
    // The shared pointer keeps this Cache object alive for the whole method, even if another one
    // becomes current meanwhile.
    const std::shared_ptr<Cache> cache = caching.HoldCurrentCache();
    const std::string folder = CacheFolder(cache.get());
    if (folder.empty())
        return false;
    if (IsDirectoryCreated(folder) && !DeleteFileOrDirectory(folder))
    {
        WarningString(Format("Couldn't remove existing cached file '%s'.", folder.c_str()));
        return false;
    }
    // The uncompressed size is used even when the copy will be compressed. With 30 MB free and 50
    // MB needed, FreeSpace is asked for 50 MB; with 80 MB free it is not called.
    const uint64_t needed = m_StorageConverter->GetUncompressedArchiveSize();
    if (caching.GetCachingDiskSpaceFree() < needed && !cache->FreeSpace(needed))
    {
        WarningString("Not enough space in cache to write file.");
        return false;
    }
    const std::string temp = caching.GetTempFolder();
    if (temp.empty() || !CreateDirectory(temp))
    {
        WarningString(Format("Couldn't create temporary cache directory '%s'!", temp.c_str()));
        return false;
    }
    m_DataFolder = temp;
    // Set although the folder is still temporary, which is why the destructor also looks at the
    // path.
    m_DataFolderIsCached = true;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::TryInitializeMemoryCache()
{
    // With the key cleared, MoveFilesToCachePath leaves the archive in the memory folder instead
    // of moving it into the cache.
    m_CacheKey.clear();
    GetFileSystem()->MountMemoryFileSystem();
    m_DataFolder = CreateTempOutputDirectory("mem:/");
    if (m_DataFolder.empty())
        return false;
    m_DataFolderIsCached = false;
    return true;
}

// The fixed name is used when there is no directory yet, when it has no nodes, or when the first
// node's path is not a plain folder name.
std::string AssetBundleLoadFromStreamAsyncOperation::CreateTempOutputDirectory(const std::string& root)
{
    std::string name = kTempOutputFolderName;
    const ArchiveStorageHeader::DirectoryInfo* directory =
        m_StorageConverter != nullptr ? m_StorageConverter->GetDirectoryInfo() : nullptr;
    // A downloaded archive names its first node: "../" or a "/" in it would put the folder
    // anywhere.
    if (directory != nullptr && !directory->nodes.empty() && IsPlainFolderName(directory->nodes[0].path))
        name = directory->nodes[0].path;
    return CreateUniqueTempDirectory(AppendPathName(root, name), 100);
}

// Called once after the last piece. The code set here shows only when no earlier step has reported
// a more exact one.
bool AssetBundleLoadFromStreamAsyncOperation::FinalizeStream()
{
    if (IsCancelledOrFailed() || m_ArchiveReader != nullptr || m_LoadedBundle.GetInstanceID() != 0)
        return false;
    if (!FinalizeArchiveCreator())
    {
        SetResult(kAssetBundleResultDecompressFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeArchiveCreator()
{
    if (m_StorageConverter == nullptr)
        return false;
    uint32_t crc = 0;
    const bool finished = m_StorageConverter->FinalizeTargetArchive(&crc);
    // Deleted before the archive is read back, moved or opened, so that the converter no longer
    // works on the file.
    DeleteStorageConverter();
    if (!finished || m_DataFolder.empty())
        return false;
    if (m_ExpectedCrc != 0)
    {
        // The cache must never keep a copy that fails its check, so the check comes before the
        // move. An archive copied as it came has no CRC from the conversion: it is read back
        // from the temporary folder.
        if (crc == 0 && !IsStoredArchiveCrc32Valid(AppendPathName(m_DataFolder, kCachedArchiveFilename)))
            return false;
        if (crc != 0 && crc != m_ExpectedCrc)
        {
            SetResult(kAssetBundleResultInvalidCrc, CrcMismatchMessage(m_ExpectedCrc, crc, m_SourceName).c_str());
            return false;
        }
        // The check is done, so InitializeAssetBundleStorage below does not read the whole archive
        // a second time for it.
        m_ExpectedCrc = 0;
    }
    if (!MoveFilesToCachePath())
        return false;
    return InitializeAssetBundleStorage(AppendPathName(m_DataFolder, kCachedArchiveFilename)) == 0;
}

// Uses a reader of its own, released before the folder is moved, and leaves m_ArchiveReader alone.
// A mismatch is reported by IsCrc32Valid; an archive that cannot be opened only gives false.
bool AssetBundleLoadFromStreamAsyncOperation::IsStoredArchiveCrc32Valid(const std::string& archivePath)
{
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    const bool valid = reader->Initialize(archivePath) == 0 && IsCrc32Valid(*reader);
    DeleteReader(reader);
    return valid;
}

// On failure m_DataFolder still names the temporary folder, which the destructor then deletes. On
// success it names the cache folder, already reported to the cache as loaded.
bool AssetBundleLoadFromStreamAsyncOperation::MoveFilesToCachePath()
{
    if (m_CacheKey.empty())
    {
        CloseLockFile();
        return true;
    }
    CachingManager& caching = GetCachingManager();
    const std::shared_ptr<Cache> cache = caching.HoldCurrentCache();
    if (cache == nullptr)
    {
        SetResult(kAssetBundleResultCacheFailed);
        return false;
    }
    // Written while the folder is still temporary, so that the entry arrives in the cache
    // complete; LoadCachedArchive accepts no folder whose info file it cannot read.
    const int headerSize = CachingManager::WriteInfoFile(m_DataFolder, {kCachedArchiveFilename});
    if (headerSize == 0)
    {
        SetResult(kAssetBundleResultCacheFailed,
                  Format("Couldn't write cache header file when caching AssetBundle '%s'.", m_SourceName.c_str()).c_str());
        return false;
    }
    const uint64_t dataSize = GetFileLength(AppendPathName(m_DataFolder, kCachedArchiveFilename));
    // The lock file is closed and removed before the move, so that no open handle gets in its way
    // and the cache entry does not contain the file.
    CloseLockFile();
    DeleteFileOrDirectory(AppendPathName(m_DataFolder, kLockFilename));
    if (cache->GetFolder("", true).empty())
    {
        SetResult(kAssetBundleResultCacheFailed, Format("Couldn't create cache folder '%s' when caching AssetBundle '%s'.",
                                                        m_DataFolder.c_str(), m_SourceName.c_str()).c_str());
        return false;
    }
    const std::string target = cache->GetFolder(m_CacheKey, false);
    if (!caching.MoveTempFolder(m_DataFolder, target))
    {
        SetResult(kAssetBundleResultCacheFailed,
                  Format("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.", m_DataFolder.c_str(),
                         target.c_str(), m_SourceName.c_str()).c_str());
        return false;
    }
    SetFileFlags(AppendPathName(target, kCachedArchiveFilename), kFileFlagDontBackupAlt, kFileFlagDontBackupAlt);
    cache->DidLoadAssetBundle(target);
    // The recorded size covers info file and archive: 40 and 1000 bytes are entered as 1040.
    cache->AddToCache(target, (uint64_t)headerSize + dataSize);
    m_DataFolder = target;
    m_DataFolderIsCached = true;
    return true;
}

// False without a result code is a plain miss, after which the data can still come through
// FeedStream. False with a code is a failure, and FeedStream then refuses data.
bool AssetBundleLoadFromStreamAsyncOperation::LoadCachedArchive()
{
    const std::shared_ptr<Cache> cache = GetCachingManager().HoldCurrentCache();
    if (cache == nullptr && !m_CacheKey.empty())
    {
        // A versioned load with no cache to look in is an error, not a miss.
        SetResult(kAssetBundleResultCacheFailed);
        return false;
    }
    const std::string folder = CacheFolder(cache.get());
    if (folder.empty())
        return false;
    std::vector<std::string> files;
    if (CachingManager::ReadInfoFile(folder, nullptr, &files))
    {
        // One time goes into both the info file and the cache's own record, so the two agree on
        // the entry's last use.
        const time_t now = CachingManager::GenerateTimeStamp();
        CachingManager::WriteInfoFile(folder, files, now);
        cache->UpdateTimestamp(folder, now);
        if (InitializeAssetBundleStorage(AppendPathName(folder, kCachedArchiveFilename)) == 0)
        {
            // Reported, and the folder remembered, only after a successful open, so the destructor
            // does not report an unload for a folder this load never used.
            cache->DidLoadAssetBundle(folder);
            m_DataFolder = folder;
            m_DataFolderIsCached = true;
            return true;
        }
    }
    // Unreadable, damaged, a CRC mismatch or an archive that would need conversion: dropped.
    if (IsInsideCachingArea(folder))
        DeleteFileOrDirectory(folder);
    return false;
}

// --- files -------------------------------------------------------------------------------------------

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(const std::string& path)
    : AssetBundleLoadFromStreamAsyncOperation(path), m_ArchivePath(path)
{
}

// Takes exactly one of two ways out: integrate now, or leave that to ConvertJob. A failed open is
// integrated too, so that the work's reference is given back.
void AssetBundleLoadFromFileAsyncOperation::OpenJob(void* argument)
{
    auto* operation = static_cast<AssetBundleLoadFromFileAsyncOperation*>(argument);
    if (operation->GetResultCode() == kAssetBundleResultCancelled ||
        operation->InitializeAssetBundleStorage(operation->m_ArchivePath) != 1)
    {
        operation->IntegrateWithPreloadManager();
        return;
    }
    operation->ScheduleBackgroundJob(&ConvertJob);
}

// A cancelled operation skips the conversion but is still integrated, for the same reason as in
// OpenJob.
void AssetBundleLoadFromFileAsyncOperation::ConvertJob(void* argument)
{
    auto* operation = static_cast<AssetBundleLoadFromFileAsyncOperation*>(argument);
    if (operation->GetResultCode() != kAssetBundleResultCancelled)
        operation->ConvertArchive();
    operation->IntegrateWithPreloadManager();
}

void AssetBundleLoadFromFileAsyncOperation::Execute()
{
    ScheduleBackgroundJob(&OpenJob);
}

// Runs the steps of both jobs on the calling thread. A failure needs no test here, because
// integration stops when it finds no open reader.
void AssetBundleLoadFromFileAsyncOperation::ExecuteSynchronously()
{
    if (InitializeAssetBundleStorage(m_ArchivePath) == 1)
        ConvertArchive();
    IntegrateImmediately();
}

// Sends the file through FeedStream and FinalizeStream, the same path as fed data, with a read
// buffer of one piece however large the file is.
void AssetBundleLoadFromFileAsyncOperation::ConvertArchive()
{
    FileSystemEntry entry(m_ArchivePath);
    FileAccessor accessor;
    if (!accessor.Open(entry, kReadPermission, kSilentReturnOnOpenFail))
        return;
    // A file smaller than kCachedArchiveChunkSize gets a buffer of its own size. The minimum of 1
    // keeps the buffer non-empty for an empty file, whose first read then returns no bytes and
    // ends the loop.
    const uint64_t pieceSize = std::min<uint64_t>(accessor.Size(), kCachedArchiveChunkSize);
    std::vector<uint8_t> piece((size_t)std::max<uint64_t>(pieceSize, 1));
    for (;;)
    {
        uint64_t read = 0;
        if (!accessor.Read(piece.size(), piece.data(), &read) || read == 0)
            break;
        // After a refusal there is nothing to finalize: the load is cancelled, has failed or
        // already has its archive.
        if (!FeedStream(piece.data(), (size_t)read))
        {
            accessor.Close();
            return;
        }
    }
    accessor.Close();
    FinalizeStream();
}

// --- memory ------------------------------------------------------------------------------------------

AssetBundleLoadFromMemoryAsyncOperation::AssetBundleLoadFromMemoryAsyncOperation()
    : AssetBundleLoadFromStreamAsyncOperation("Memory")
{
    // Must be set before the first FeedStream, which passes it to the converter's constructor.
    m_ConvertOnThread = true;
}

void AssetBundleLoadFromMemoryAsyncOperation::FinalizeJob(void* argument)
{
    auto* operation = static_cast<AssetBundleLoadFromMemoryAsyncOperation*>(argument);
    if (operation->GetResultCode() != kAssetBundleResultCancelled)
        operation->FinalizeStream();
    operation->IntegrateWithPreloadManager();
}

// The data is fed on the caller's thread, and only the finishing step runs as a job. When feeding
// is refused, the operation goes straight to integration.
void AssetBundleLoadFromMemoryAsyncOperation::Execute(const void* data, size_t size)
{
    if (FeedStream(data, size))
        ScheduleBackgroundJob(&FinalizeJob);
    else
        IntegrateWithPreloadManager();
}

void AssetBundleLoadFromMemoryAsyncOperation::ExecuteSynchronously(const void* data, size_t size)
{
    if (FeedStream(data, size))
        FinalizeStream();
    IntegrateImmediately();
}

// --- cache ---------------------------------------------------------------------------------------------

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(const std::string& url)
    : AssetBundleLoadFromStreamAsyncOperation(url), m_SourceUrl(url)
{
    m_ConvertOnThread = true;
}

// Hit and miss are both integrated; a hit leaves an open reader for that step, a miss leaves none.
void AssetBundleLoadFromCacheAsyncOperation::LoadJob(void* argument)
{
    auto* operation = static_cast<AssetBundleLoadFromCacheAsyncOperation*>(argument);
    if (operation->GetResultCode() != kAssetBundleResultCancelled)
        operation->LoadCachedArchive();
    operation->IntegrateWithPreloadManager();
}

void AssetBundleLoadFromCacheAsyncOperation::Execute()
{
    // Set before the job is scheduled, because the job reads it through CacheFolder, where an
    // empty key means no cache.
    m_CacheKey = Cache::URLToPath(m_SourceUrl, m_ContentHash);
    ScheduleBackgroundJob(&LoadJob);
}

// --- synchronous script calls --------------------------------------------------------------------------

AssetBundle* LoadAssetBundleFromFile(const std::string& path, uint32_t crc)
{
    // The new operation carries two references, the caller's and the work's. ExecuteSynchronously
    // gives back the work's, so the result must be read before the Release below. The bundle
    // outlives the operation because it has taken over the reader and the folder.
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(path);
    operation->m_ExpectedCrc = crc;
    operation->ExecuteSynchronously();
    AssetBundle* bundle = operation->GetLoadedBundle();
    operation->Release();
    return bundle;
}

AssetBundle* LoadAssetBundleFromMemory(const void* data, size_t size, uint32_t crc)
{
    auto* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    // Set before executing, since the check happens inside that call.
    operation->m_ExpectedCrc = crc;
    operation->ExecuteSynchronously(data, size);
    AssetBundle* bundle = operation->GetLoadedBundle();
    operation->Release();
    return bundle;
}
