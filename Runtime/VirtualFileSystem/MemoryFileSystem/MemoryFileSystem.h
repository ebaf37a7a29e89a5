#pragma once

#include <map>
#include <string>

#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class MemoryFile;
class MultiBlocksMemoryFileData;

// Files that live only in memory, under a mount path ("mem:" for the one the FileSystem makes).
//
// Names: the system routes here only paths that start with the mount path (followed by "/" or
// nothing). The key of a path is what follows that prefix, without leading "/" and one
// trailing "/", with ASCII letters lower-cased, so names are case-insensitive
// and listings give lower-case names. Parent directories are never made implicitly.
//
// Open files: any number of readers, at most one writer; a writer may join readers, but a
// second writer, or a reader while a writer holds the file, is refused. Deleting an open file
// leaves its open MemoryFiles working on their data until they close.
//
// Thread-safety: one mutex guards the node map and the nodes' open counts; the bytes are guarded
// by each data object, so files may be read and written from different threads.
class MemoryFileSystem : public FileSystemHandler
{
public:
    using FileSystemHandler::Read;
    using FileSystemHandler::Write;

    explicit MemoryFileSystem(const char* mountPath);
    ~MemoryFileSystem() override;

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read) override;
    bool Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read) override;
    bool Write(FileEntryData& entry, uint64_t offset, uint64_t count, const void* data, uint64_t* written) override;
    bool Write(FileEntryData& entry, uint64_t count, const void* data, uint64_t* written) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "Memory"; }

    bool Parent(const FileEntryData& entry, std::string& parent) override;
    const char* Filename(const FileEntryData& entry) override;
    bool IsDir(const FileEntryData& entry) override;
    bool IsHidden(const FileEntryData&) override { return false; }
    bool IsSymLink(const FileEntryData&) override { return false; }
    DateTime LastModified(const FileEntryData& entry) override;
    bool IsLocked(const FileEntryData& entry) override;
    bool HasFastHash(const FileEntryData&, Hash128&) override { return false; }
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool MoveToTrash(FileEntryData&) override { return false; }
    bool Target(const FileEntryData&, FileSystemEntry&) override { return false; }
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    // No copy of its own: reports "not supported" (15) so that a copy streams the bytes.
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    // Files only; a directory source reports "not supported" (15) so that a move copies it.
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    DerudGUID GetAssetGUID(const FileEntryData&) override { return DerudGUID(); }
    bool MakeLocal(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void** cursor, FileEnumerationFlag flags) override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(const FileEntryData& entry) override;

    const std::string& GetMountPath() const { return m_MountPath; }
    // The key of a path (see the class comment).
    std::string KeyOf(const char* path) const;

private:
    bool StartsWithMountPath(const char* path) const;

    struct Node
    {
        MultiBlocksMemoryFileData* data; // null for a directory
        DateTime lastModified;
        int readers;
        bool writer;
    };
    typedef std::map<std::string, Node*, std::less<std::string>, stl_allocator<std::pair<const std::string, Node*>, kMemFile>> NodeMap;

    Node* FindNode(const std::string& key);
    Node* FindNodeOrCreate(const std::string& key, bool isDirectory);
    void DestroyNode(Node* node);
    static MemoryFile* FileOf(const FileEntryData& entry);

    std::string m_MountPath;
    NodeMap m_Nodes;
    Mutex m_Mutex;
};
