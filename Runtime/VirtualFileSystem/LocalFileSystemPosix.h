#pragma once

#include <cstdio>
#include <string>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

// The device's own files through POSIX calls and stdio streams.
//
// Paths are used as the entry holds them (relative ones against the process's working
// directory); ToAbsolute resolves against the engine's current directory instead. The handler
// keeps no state of its own but the cached home directory (guarded) and the process-wide
// application path (set at start-up). Each open stream belongs to the entry that opened it; the
// handler does not lock files unless asked to (Lock).
//
// Symbolic links are never followed out of a tree: enumeration, recursive delete, copy and the
// in-use test of a directory handle a link as a link (lstat).
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    using FileSystemHandler::Read;
    using FileSystemHandler::Write;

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

    std::string ToAbsolute(const char* path) override;
    bool Parent(const FileEntryData& entry, std::string& parent) override;
    const char* Filename(const FileEntryData& entry) override;
    bool IsDir(const FileEntryData& entry) override;
    bool IsHidden(const FileEntryData&) override { return false; }
    bool IsSymLink(const FileEntryData& entry) override;
    DateTime LastModified(const FileEntryData& entry) override;
    bool IsLocked(const FileEntryData& entry) override;
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return true; }
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool Target(const FileEntryData& entry, FileSystemEntry& target) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    bool Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void** cursor, FileEnumerationFlag flags) override;
    bool Exists(const FileEntryData& entry) override;

    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override;
    std::string GetApplicationManagedPath() override;
    std::string GetApplicationContentsPath() override;
    std::string GetUserAppCacheFolder() override;
    std::string GetUserAppDataFolder() override;
    std::string GetUserConfigFolder() override;

    // "HOME", else the password database's home of the current user; cached once found.
    std::string GetHomeDirectoryPath();

    // The process-wide application path of this generic handler (the executable's path unless
    // set). Start-up sets it on the main thread before other threads read it.
    static void SetApplicationPath(const std::string& path);

    // The stream of an open entry, or null (for the in-use test and tests).
    static FILE* GetStream(const FileEntryData& entry);

private:
    bool EnumerateInto(const char* path, FileEntryInfoArray* out, bool recursive, int flags);
    bool IsLockedFile(const FileEntryData& entry);
    bool CopyLink(FileEntryData& from, FileEntryData& to);

    Mutex m_HomeMutex;
    std::string m_HomeDirectory;
};
