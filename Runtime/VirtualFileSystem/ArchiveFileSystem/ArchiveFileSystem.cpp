/*
 * Presents the members of mounted archives as read-only files under one mount path. Mounting
 * enters a reader's nodes into a table keyed by mount prefix plus node path, and path lookups and
 * enumeration search that table under one mutex. Opening a path creates a file object that holds a
 * reference on the reader and turns member offsets into archive offsets; the entry carries this
 * object until it is closed. Table items point into the reader's own node list, so that list must
 * stay alive and unchanged while the archive is mounted.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

// --- ArchiveReadFile

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveStorageHeader::Node* node)
    : m_Reader(reader), m_Node(node), m_Position(0)
{
    // The reference keeps the reader alive, and with it the node that m_Node points to, even if
    // the archive is unmounted while this file is open.
    m_Reader->AddRef();
    m_Reader->MakeStorageUsed();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        // The use is ended before the reference is given up, as Release may destroy the reader.
        // The null pointer then makes a second Close, such as the destructor's, do nothing.
        m_Reader->MakeStorageUnused();
        m_Reader->Release(kMemFile);
        m_Reader = nullptr;
    }
    return true;
}

uint64_t ArchiveReadFile::Size() const
{
    return m_Node != nullptr ? m_Node->size : 0;
}

bool ArchiveReadFile::Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* read)
{
    *read = 0;
    if (m_Reader == nullptr || offset > m_Node->size)
        return false;
    // The subtraction cannot wrap, because offset is at most the size here. In a 100-byte member,
    // offset 90 with count 50 reads 10 bytes, and offset 100 reads none but still succeeds.
    const uint64_t wanted = std::min(count, m_Node->size - offset);
    if (wanted == 0)
    {
        m_Position = offset;
        return true;
    }
    // A member's bytes start at its node's offset: for a node at 1000, member offset 90 is read at
    // 1090.
    if (!m_Reader->Read(m_Node->offset + offset, wanted, buffer, read))
    {
        // After a failed read the position is the requested offset, whatever count came back.
        m_Position = offset;
        return false;
    }
    m_Position = offset + *read;
    return true;
}

bool ArchiveReadFile::Read(uint64_t count, void* buffer, uint64_t* read)
{
    return Read(m_Position, count, buffer, read);
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    const uint64_t size = Size();
    const uint64_t target = SeekTarget(m_Position, size, offset, origin);
    // Compared unsigned, so a target before the start fails too.
    if (target >= size)
        return false;
    m_Position = target;
    return true;
}

// --- ArchiveFileSystem

ArchiveFileSystem::ArchiveFileSystem(const std::string& mountPath) : m_MountPath(mountPath)
{
    // One trailing slash is dropped, so "/data/" and "/data" behave alike and Enumerate can join
    // mount path and key with a single slash.
    if (!m_MountPath.empty() && m_MountPath.back() == '/')
        m_MountPath.pop_back();
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // Only readers mounted by archive path are released here; those passed in by pointer stay with
    // their caller. Files still open hold references of their own.
    for (auto& [path, reader] : m_StoragesByPath)
        reader->Release(kMemFile);
    m_StoragesByPath.clear();
    m_Items.clear();
}

bool ArchiveFileSystem::MountArchive(const std::string& archivePath, const char* prefix)
{
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    // Zero means success. This runs before the lock is taken, so lookups on other threads do not
    // wait for it.
    if (reader->Initialize(archivePath) != 0)
    {
        reader->Release(kMemFile);
        return false;
    }
    // Must be set before AddStorage, which builds the keys from it. It is joined as it stands,
    // with no slash added: "mods/" and "a.txt" give "mods/a.txt".
    reader->m_MountPrefix = prefix != nullptr ? prefix : "";
    {
        Mutex::AutoLock lock(m_Mutex);
        // A second mount of the same archive path fails. The path is claimed before AddStorage
        // runs, so a refused duplicate leaves the item table untouched.
        if (!m_StoragesByPath.emplace(archivePath, reader).second)
        {
            reader->Release(kMemFile);
            return false;
        }
        AddStorage(reader);
    }
    // Closed until a member is opened: many mounted archives must not keep many files open.
    reader->MakeStorageUnused();
    return true;
}

// No reference is taken here, so the caller must keep the reader alive until it has been
// unmounted.
bool ArchiveFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    AddStorage(reader);
    return true;
}

bool ArchiveFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    RemoveStorage(reader);
    return true;
}

bool ArchiveFileSystem::HasMountedArchives()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Storages.empty();
}

void ArchiveFileSystem::AddStorage(ArchiveStorageReader* reader)
{
    // The caller must hold m_Mutex.
    m_Storages.push_back(reader);
    for (const ArchiveStorageHeader::Node& node : reader->m_DirectoryInfo.nodes)
    {
        // If the path is already in the table, the archive mounted last takes it over.
        ArchiveItem& item = m_Items[reader->m_MountPrefix + node.path];
        item.reader = reader;
        item.node = &node;
    }
}

void ArchiveFileSystem::RemoveStorage(ArchiveStorageReader* reader)
{
    ArchiveStorageReader** found = std::find(m_Storages.begin(), m_Storages.end(), reader);
    // A reader that is not mounted is ignored, so its items are not looked for.
    if (found == m_Storages.end())
        return;
    for (const ArchiveStorageHeader::Node& node : reader->m_DirectoryInfo.nodes)
        m_Items.erase(reader->m_MountPrefix + node.path);
    m_Storages.erase(found);
}

// Turns a path into a table key: with mount path "/data", both "/data/a/b" and "a/b" give "a/b".
// The result points into the argument and lives no longer than that string.
const char* ArchiveFileSystem::GetLocalPath(const char* path) const
{
    const char* local = path;
    if (strncmp(path, m_MountPath.c_str(), m_MountPath.size()) == 0)
        local = path + m_MountPath.size();
    if (local[0] == '/')
        ++local;
    return local;
}

ArchiveFileSystem::ArchiveItem ArchiveFileSystem::FindItemLocked(const char* path)
{
    // The caller must hold m_Mutex. An item with a null reader and node means the path was not
    // found.
    auto found = m_Items.find(GetLocalPath(path));
    return found != m_Items.end() ? found->second : ArchiveItem();
}

ArchiveFileSystem::ArchiveItem ArchiveFileSystem::FindItemByPath(const char* path)
{
    // The item is copied out under the lock, but its pointers still lead into the reader, which
    // has to stay alive while they are used.
    Mutex::AutoLock lock(m_Mutex);
    return FindItemLocked(path);
}

namespace
{
ArchiveReadFile* OpenFileOf(const FileEntryData& entry)
{
    // The cast is unchecked: openFile must be null or an object made by Open below.
    return static_cast<ArchiveReadFile*>(entry.openFile);
}
}

bool ArchiveFileSystem::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    if (permission != kReadPermission)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveItem item = FindItemLocked(entry.path);
    if (item.reader == nullptr)
        return false;
    // The lock is still held, so the file takes its reference before an unmount on another thread
    // can proceed. It also starts using its archive before a replaced file stops, so reopening a
    // member leaves no gap in that use.
    ArchiveReadFile* opened = DERUD_NEW(ArchiveReadFile, kMemFile)(item.reader, item.node);
    // Opening an entry that is still open replaces its file; the old one must end its use of
    // its archive, or that archive's file would stay open for ever.
    if (entry.openFile != nullptr && entry.ioHandler == this)
        DERUD_DELETE(OpenFileOf(entry), kMemFile);
    entry.openFile = opened;
    entry.handler = this;
    entry.ioHandler = this;
    return true;
}

bool ArchiveFileSystem::Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Read(offset, count, buffer, read);
}

bool ArchiveFileSystem::Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Read(count, buffer, read);
}

bool ArchiveFileSystem::Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool ArchiveFileSystem::Write(FileEntryData&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool ArchiveFileSystem::Close(FileEntryData& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    // A second Close finds no file and returns false.
    if (file == nullptr)
        return false;
    DERUD_DELETE(file, kMemFile);
    entry.openFile = nullptr;
    entry.lastError = kFileErrorNone;
    return true;
}

bool ArchiveFileSystem::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::Position(const FileEntryData& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

uint64_t ArchiveFileSystem::Size(const FileEntryData& entry)
{
    // An open file answers from its own node without the lock. Otherwise the path is looked up,
    // and an unknown one gives 0.
    if (ArchiveReadFile* file = OpenFileOf(entry))
        return file->Size();
    const ArchiveItem item = FindItemByPath(entry.path);
    return item.node != nullptr ? item.node->size : 0;
}

bool ArchiveFileSystem::CanHandle(const char* path)
{
    return path != nullptr && strstr(path, m_MountPath.c_str()) != nullptr;
}

std::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_MountPath, path != nullptr ? path : "");
}

bool ArchiveFileSystem::IsAbsoluteFilePath(const char* path)
{
    return path != nullptr && strncmp(path, m_MountPath.c_str(), m_MountPath.size()) == 0;
}

void ArchiveFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

bool ArchiveFileSystem::Parent(const FileEntryData& entry, std::string& parent)
{
    // The parent path is filled in even when the result is false; true requires the parent to be
    // an item in the table.
    parent = DeleteLastPathNameComponent(entry.path);
    return FindItemByPath(parent.c_str()).reader != nullptr;
}

bool ArchiveFileSystem::IsDir(const FileEntryData& entry)
{
    const ArchiveItem item = FindItemByPath(entry.path);
    // A directory needs a node of its own with the flag set. One that is only implied by its
    // members' paths gives false.
    return item.node != nullptr && (item.node->flags & ArchiveStorageHeader::kNodeDirectory) != 0;
}

bool ArchiveFileSystem::Exists(const FileEntryData& entry)
{
    return FindItemByPath(entry.path).reader != nullptr;
}

bool ArchiveFileSystem::Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void**, FileEnumerationFlag flags)
{
    // Results are appended to out, which is not cleared first.
    Mutex::AutoLock lock(m_Mutex);
    std::string directory = GetLocalPath(path);
    if (!directory.empty() && directory.back() == '/')
        directory.pop_back();
    const bool absolute = IsAbsoluteFilePath(path);

    auto it = m_Items.begin();
    size_t prefixLength = 0;
    if (!directory.empty())
    {
        // A named directory must itself be an item, or the call fails. An empty name stands for
        // the root and starts at the first key.
        it = m_Items.find(directory);
        if (it == m_Items.end())
            return false;
        ++it;
        // Counts the directory and its slash. For "dir" this is 4, so a non-recursive listing
        // finds the slash at index 5 of "dir/a/b" and leaves it out, while "dir/a" stays.
        prefixLength = directory.size() + 1;
    }
    for (; it != m_Items.end(); ++it)
    {
        const std::string& key = it->first;
        if (!directory.empty())
        {
            // Keys that share the directory's prefix lie together in the sorted table, so the
            // first one without it ends the search.
            if (key.compare(0, directory.size(), directory) != 0)
                break;
            // "dir-x" sorts between "dir" and "dir/x": a sibling, not a child.
            if (key.size() <= directory.size() || key[directory.size()] != '/')
                continue;
        }
        if (!recursive && key.find('/', prefixLength) != std::string::npos)
            continue;
        const bool isDirectory = (it->second.node->flags & ArchiveStorageHeader::kNodeDirectory) != 0;
        const size_t slash = key.rfind('/');
        const char* last = key.c_str() + (slash == std::string::npos ? 0 : slash + 1);
        if (ShouldSkipEnumeratedItem(last, isDirectory, false, flags))
            continue;
        FileEntryInfo info = FileEntryInfo();
        // Results take the form of the request: an absolute path gives absolute results, a local
        // one gives bare keys.
        const std::string full = absolute ? m_MountPath + "/" + key : key;
        strncpy(info.path, full.c_str(), kMaxPathLength - 1);
        // strncpy adds no terminator when the source fills the space, so the last byte is set by
        // hand; longer paths are cut.
        info.path[kMaxPathLength - 1] = '\0';
        info.lastModified = DateTime();
        info.isDirectory = isDirectory;
        out->push_back(info);
    }
    return true;
}

// --- the player data archive

FileSystemHandler* CreateArchiveFileSystem(const char* mountPath, const char* archivePath)
{
    ArchiveFileSystem* handler = DERUD_NEW(ArchiveFileSystem, kMemFile)(mountPath != nullptr ? mountPath : "");
    // The caller gets either a handler with its archive mounted or null, never an empty handler.
    if (archivePath == nullptr || !handler->MountArchive(archivePath, nullptr))
    {
        DERUD_DELETE(handler, kMemFile);
        return nullptr;
    }
    return handler;
}

void DestroyArchiveFileSystem(FileSystemHandler* handler)
{
    // The handler must come from CreateArchiveFileSystem, since the cast is unchecked and the
    // memory goes back under kMemFile.
    if (handler != nullptr)
        DERUD_DELETE(static_cast<ArchiveFileSystem*>(handler), kMemFile);
}

void InstallArchiveFileSystemFactory()
{
    // The two functions are handed over as a pair, so a handler is deleted under the same label it
    // was allocated with.
    FileSystem::SetArchiveFileSystemFactory(&CreateArchiveFileSystem, &DestroyArchiveFileSystem);
}
