#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/DateTime.h"
#include "Runtime/Utilities/DerudGUID.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/VirtualFileSystem/FileEntryData.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

class FileSystemEntry;

typedef dynamic_array<FileEntryInfo> FileEntryInfoArray;

// Knows how to work on paths of one kind (local files, memory files, archive members).
//
// Contract for every handler: operations report failure by their result (false, 0, the default
// DateTime) and, where the cause is known, by the entry's lastError; nothing throws. An Open
// sets the entry's handler and ioHandler to the handler that opened it, so later reads, writes
// and the close go straight there. A second Close of an entry is a no-op (the first cleared the
// open file). The operations with a body here are "not supported" (false, lastError 15) unless
// their comment says otherwise. Thread-safety is each handler's own (see the derived classes).
class FileSystemHandler
{
public:
    FileSystemHandler() = default;
    FileSystemHandler(const FileSystemHandler&) = delete;
    FileSystemHandler& operator=(const FileSystemHandler&) = delete;
    virtual ~FileSystemHandler() = default;

    virtual bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) = 0;
    virtual bool Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read) = 0;
    virtual bool Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read) = 0;
    virtual bool Write(FileEntryData& entry, uint64_t offset, uint64_t count, const void* data, uint64_t* written) = 0;
    virtual bool Write(FileEntryData& entry, uint64_t count, const void* data, uint64_t* written) = 0;
    virtual bool Close(FileEntryData& entry) = 0;
    virtual bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position(const FileEntryData& entry) = 0;
    virtual bool SetLength(FileEntryData& entry, uint64_t length) = 0;
    virtual uint64_t Size(const FileEntryData& entry) = 0;

    virtual bool CanHandle(const char* path) = 0;
    virtual std::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsoluteFilePath(const char* path) = 0;
    // Sets handler and ioHandler of the entry (a copy of an entry runs it again).
    virtual void InitializeFileEntry(FileEntryData& entry) = 0;
    virtual void DestroyFileEntry(FileEntryData& entry) = 0;
    virtual const char* Name() = 0;

    // false.
    virtual bool Parent(const FileEntryData& entry, std::string& parent);
    // null.
    virtual const char* Filename(const FileEntryData& entry);
    virtual bool IsDir(const FileEntryData& entry) = 0;
    virtual bool IsHidden(const FileEntryData& entry);
    virtual bool IsSymLink(const FileEntryData& entry);
    // Not supported: the default DateTime.
    virtual DateTime LastModified(const FileEntryData& entry);
    virtual bool IsLocked(const FileEntryData& entry);
    // false.
    virtual bool HasFastHash(const FileEntryData& entry, Hash128& hash);
    // false.
    virtual bool SetFlags(FileEntryData& entry, uint32_t which, uint32_t values);
    // false.
    virtual bool CreateAsFile(FileEntryData& entry);
    virtual bool CreateAsDir(FileEntryData& entry) = 0;
    virtual bool Delete(FileEntryData& entry, bool recursive) = 0;
    // Delete(entry, true), reporting success whatever it gave.
    virtual bool MoveToTrash(FileEntryData& entry);
    virtual bool Target(const FileEntryData& entry, FileSystemEntry& target);
    virtual bool Lock(FileEntryData& entry, FileLockMode mode);
    virtual bool Copy(FileEntryData& from, FileEntryData& to);
    virtual bool AtomicMove(FileEntryData& from, FileEntryData& to);
    // The all-zero GUID.
    virtual DerudGUID GetAssetGUID(const FileEntryData& entry);
    virtual bool MakeLocal(FileEntryData& entry, bool flag);
    // The cursor is passed through and ignored. Appends to `out`.
    virtual bool Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void** cursor, FileEnumerationFlag flags) = 0;
    virtual bool Touch(FileEntryData& entry);
    virtual bool Exists(const FileEntryData& entry) = 0;

protected:
    // Sets the entry's lastError to 15 and returns false. Const entries are questions whose
    // error slot is still the caller's to read, hence the cast.
    static bool NotSupported(const FileEntryData& entry);
};
