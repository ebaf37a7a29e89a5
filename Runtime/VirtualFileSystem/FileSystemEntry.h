#pragma once

#include <cstdint>
#include <string>

#include "Runtime/VirtualFileSystem/FileEntryData.h"

class FileAccessor;

// A path bound to the handler that accepted it (see FileSystem::GetHandlerForPath). Nothing but
// a FileEntryData: every operation asks the entry's handler. An entry without a handler (the
// default one, or one made from a path that was refused) fails every operation.
// One thread at a time.
class FileSystemEntry : public FileEntryData
{
public:
    FileSystemEntry() = default;
    explicit FileSystemEntry(const char* path);
    explicit FileSystemEntry(const std::string& path);
    FileSystemEntry(const FileEntryData& data);
    FileSystemEntry(const FileSystemEntry& other) = default;
    FileSystemEntry& operator=(const FileEntryData& data);
    FileSystemEntry& operator=(const FileSystemEntry& other) = default;

    // Binds the entry to the path: backslashes become slashes, the handler is the last mounted
    // one that accepts the path (else the current local handler). A path of more than 1,039
    // characters is refused: the entry is left without a handler and lastError is 14, so every
    // operation on it fails instead of reaching a different, shortened path. False then.
    bool Set(const char* path);
    bool Set(const std::string& path) { return Set(path.c_str()); }
    // Set for a path in the same tree as `neighbour` (a child, a sibling): routed like any path
    // while the file system runs; before it starts (start-up, tools, the file utilities) bound
    // to the neighbour's handler, which is then the only one there is.
    bool SetNear(const std::string& path, const FileEntryData& neighbour);

    const char* Path() const { return path; }
    // After the last "/", else after the last "\", else the whole path.
    const char* Filename() const;

    bool Exists() const;
    bool IsDir() const;
    // False (and lastError untouched) where the handler cannot tell.
    bool IsSymLink() const;
    bool IsLocked() const;
    bool FolderExists() const { return IsDir() && Exists(); }
    bool CreateAsFile();
    bool CreateAsDir();
    bool Delete(bool recursive);
    bool SetFlags(uint32_t which, uint32_t values);
    uint64_t Size() const;

    // The handler's Lock. On success with an accessor, the open file moves into the accessor
    // (which then owns and closes it), so the locked file stays open there.
    bool Lock(FileLockMode mode, FileAccessor* accessor);

    // Copies this entry (a file, or a directory with all it holds) to `destination`. Links are
    // copied as links within one handler and never followed into a directory, so a link loop
    // cannot make the copy endless. A streamed copy that fails removes its partial destination.
    bool CopyTo(FileSystemEntry& destination, int flags);
    // Renames when the handler can, else copies and deletes the source, with roll-back; with
    // kCopyMoveKeepBackup an existing destination waits under "<destination>.bak" until the
    // move succeeded.
    bool Move(FileSystemEntry& destination, int flags);
    bool MoveByCopying(FileSystemEntry& destination, int flags);

private:
    bool SharesHandlers(const FileEntryData& other) const
    {
        return handler == other.handler && ioHandler == other.ioHandler;
    }
    bool CopyDirectoryItems(FileSystemEntry& destination, int flags);
    bool CopyByStreaming(FileSystemEntry& destination);
    bool MoveDirectoryByCopying(FileSystemEntry& destination);
    void DeleteCopiedDestination(FileSystemEntry& destination, bool recursive);
};
