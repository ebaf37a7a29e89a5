#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/IFile.h"

// An open archive member: an IFile over a byte range of the reader's data stream. Holds one
// reference on the reader and keeps its file in use until closed. One thread at a time.
class ArchiveReadFile : public IFile
{
public:
    using IFile::Read;
    using IFile::Write;

    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveStorageHeader::Node* node);
    ~ArchiveReadFile() override;

    bool IsOpen() const override { return m_Reader != nullptr; }
    bool Close() override;
    // An offset past the member's size reads nothing and fails; reads are cut at its end.
    bool Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* read) override;
    bool Read(uint64_t count, void* buffer, uint64_t* read) override;
    bool Write(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    // From the end the target is size - offset; a target at or beyond the size fails.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() const override;
    bool Flush() override { return true; }

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveStorageHeader::Node* m_Node;
    uint64_t m_Position;
};

// Serves the members of mounted archives as read-only files under one mount path. Members are
// keyed by the archive's m_MountPrefix followed by the node's path; of two archives holding the
// same member the one mounted last serves it.
//
// Threads: every operation takes m_Mutex except reads of an open member, which go straight to
// its reader (thread-safe). Mounting usually happens on the main thread.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    using FileSystemHandler::Read;
    using FileSystemHandler::Write;

    struct ArchiveItem
    {
        ArchiveStorageReader* reader = nullptr;
        const ArchiveStorageHeader::Node* node = nullptr;
    };

    // One trailing "/" of the mount path is dropped.
    explicit ArchiveFileSystem(const std::string& mountPath);
    ~ArchiveFileSystem() override;

    // Opens the archive file and mounts it (holding the reader's reference until destruction);
    // false when it cannot be read or the same path is mounted already.
    bool MountArchive(const std::string& archivePath, const char* prefix);
    // Mounts a reader its caller keeps (and keeps alive while mounted).
    bool MountArchive(ArchiveStorageReader* reader);
    bool UnmountArchive(ArchiveStorageReader* reader);
    bool HasMountedArchives();

    // The part of the path after the mount path (or the whole path), one leading "/" skipped.
    const char* GetLocalPath(const char* path) const;
    ArchiveItem FindItemByPath(const char* path);
    const std::string& GetMountPath() const { return m_MountPath; }

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read) override;
    bool Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read) override;
    bool Write(FileEntryData& entry, uint64_t offset, uint64_t count, const void* data, uint64_t* written) override;
    bool Write(FileEntryData& entry, uint64_t count, const void* data, uint64_t* written) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData& entry) override;
    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "Archive"; }
    bool Parent(const FileEntryData& entry, std::string& parent) override;
    const char* Filename(const FileEntryData& entry) override { return entry.path; }
    bool IsDir(const FileEntryData& entry) override;
    bool IsHidden(const FileEntryData&) override { return false; }
    bool IsSymLink(const FileEntryData&) override { return false; }
    bool IsLocked(const FileEntryData&) override { return false; }
    bool HasFastHash(const FileEntryData&, Hash128&) override { return false; }
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool MoveToTrash(FileEntryData&) override { return false; }
    bool Target(const FileEntryData&, FileSystemEntry&) override { return false; }
    bool Lock(FileEntryData&, FileLockMode) override { return false; }
    bool Copy(FileEntryData&, FileEntryData&) override { return false; }
    bool MakeLocal(FileEntryData&, bool) override { return false; }
    bool Touch(FileEntryData&) override { return false; }
    bool Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void** cursor, FileEnumerationFlag flags) override;
    bool Exists(const FileEntryData& entry) override;

private:
    void AddStorage(ArchiveStorageReader* reader);
    void RemoveStorage(ArchiveStorageReader* reader);
    ArchiveItem FindItemLocked(const char* path);

    std::string m_MountPath;
    dynamic_array<ArchiveStorageReader*> m_Storages = dynamic_array<ArchiveStorageReader*>(kMemDynamicArray);
    std::unordered_map<std::string, ArchiveStorageReader*> m_StoragesByPath;
    std::map<std::string, ArchiveItem> m_Items;
    Mutex m_Mutex;
};

// The factory the file system uses for the player data archive ("data.zoriv3o"): an archive
// file system named by mountPath serving the archive at archivePath, null when it cannot be
// read. Installed with FileSystem::SetArchiveFileSystemFactory by InstallArchiveFileSystemFactory.
FileSystemHandler* CreateArchiveFileSystem(const char* mountPath, const char* archivePath);
void DestroyArchiveFileSystem(FileSystemHandler* handler);
void InstallArchiveFileSystemFactory();
