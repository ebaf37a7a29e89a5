/*
 * Offers file operations by path in one call, and a File object that stays open between calls. The
 * helpers go through the global FileSystem or a short-lived FileSystemEntry, and those that move
 * data open a FileAccessor and close it before returning. A File owns two heap objects, its copy
 * of the entry and an accessor: opening makes both, Close destroys both, and reads and writes need
 * the pair. Its position is kept here, from the byte counts the accessor reports.
 */
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

bool IsAbsoluteFilePath(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    // With no file system every path counts as not absolute, while PathToAbsolutePath hands its
    // path back unchanged.
    return fileSystem != nullptr && fileSystem->IsAbsoluteFilePath(path.c_str());
}

std::string PathToAbsolutePath(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path.c_str()) : path;
}

bool IsDirectoryCreated(const std::string& path)
{
    FileSystemEntry entry(PathToAbsolutePath(path));
    return entry.IsDir() && entry.Exists();
}

bool IsFileCreated(const std::string& path)
{
    FileSystemEntry entry(PathToAbsolutePath(path));
    // Not being a directory does not prove that a file is there, so Exists has to confirm it.
    return !entry.IsDir() && entry.Exists();
}

bool IsPathCreated(const std::string& path)
{
    return FileSystemEntry(path).Exists();
}

bool IsSymbolicLink(const std::string& path)
{
    return FileSystemEntry(path).IsSymLink();
}

bool IsFileOrDirectoryInUse(const std::string& path)
{
    return FileSystemEntry(path).IsLocked();
}

uint64_t GetFileLength(const std::string& path)
{
    return FileSystemEntry(path).Size();
}

bool SetFileFlags(const std::string& path, uint32_t which, uint32_t values)
{
    FileSystemEntry entry(path);
    return entry.SetFlags(which, values);
}

bool DeleteFileOrDirectory(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->Delete(path.c_str(), true);
}

bool CreateDirectory(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    FileSystemEntry entry(absolute);
    if (entry.Exists())
        return entry.IsDir();
    if (entry.CreateAsDir())
        return true;
    FileSystem* fileSystem = GetFileSystem();
    printf_console("CreateDirectory '%s' failed: %s\n", absolute.c_str(),
                   fileSystem != nullptr ? fileSystem->LastErrorMessage().c_str() : "");
    return false;
}

bool GetFolderContentsAtPath(const std::string& path, int flags, std::set<std::string>& contents)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return true;
    FileEntryInfoArray items(kMemDynamicArray);
    fileSystem->Enumerate(path.c_str(), &items, false, static_cast<FileEnumerationFlag>(flags));
    // Paths already in the set stay, and one listed twice, as a chain of handlers may do, is kept
    // once.
    for (const FileEntryInfo& item : items)
        contents.insert(item.path);
    return true;
}

uint64_t GetFolderSizeRecursive(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    // The starting directory is tested for being a link here, because the loop below sees just the
    // items found under it.
    if (fileSystem == nullptr || !IsDirectoryCreated(path) || IsSymbolicLink(path))
        return 0;
    // The enumeration does not descend into links; links themselves are skipped here.
    FileEntryInfoArray items(kMemDynamicArray);
    fileSystem->Enumerate(path.c_str(), &items, true, kEnumerateAll);
    uint64_t total = 0;
    // Each length is looked up after the listing, so a file deleted in between adds 0 and does not
    // stop the sum.
    for (const FileEntryInfo& item : items)
    {
        if (!item.isDirectory && !item.isSymLink)
            total += GetFileLength(item.path);
    }
    return total;
}

bool ReadStringFromFile(std::string* text, const std::string& path)
{
    FileSystemEntry entry(path);
    // The size is taken before the open and fixes how much is read: bytes appended after this are
    // not read, and a file that shrinks gives a short read, which fails below.
    const uint64_t size = entry.Size();
    FileAccessor accessor;
    if (!accessor.Open(entry, kReadPermission))
        return false;
    text->resize(static_cast<size_t>(size));
    uint64_t read = 0;
    bool ok = true;
    // An empty file needs no read: ok stays true and read equals size at 0, so the result is true
    // with an empty text.
    if (size != 0)
        ok = accessor.Read(size, &(*text)[0], &read);
    accessor.Close();
    // A successful but short read is a failure too: 60 bytes of 100 clears the text and returns
    // false.
    if (ok && read == size)
        return true;
    text->clear();
    return false;
}

bool ReadFromFile(const std::string& path, void* buffer, uint64_t offset, uint64_t count)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kReadPermission))
        return false;
    uint64_t read = 0;
    const bool ok = accessor.Read(offset, count, buffer, &read);
    accessor.Close();
    return ok;
}

bool WriteBytesToFile(const void* data, uint64_t length, const std::string& path)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kWritePermission))
        return false;
    uint64_t written = 0;
    const bool ok = accessor.Write(length, data, &written);
    accessor.Close();
    return ok;
}

// --- File

File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0)
{
}

File::~File()
{
    // The result is lost here, so a caller that must know whether the close succeeded calls Close
    // itself first.
    Close();
}

bool File::Open(const std::string& path, Permission permission, AutoBehavior behavior)
{
    FileSystemEntry entry(path);
    return OpenFileSystemEntry(entry, permission, behavior);
}

bool File::OpenFileSystemEntry(const FileEntryData& entry, Permission permission, AutoBehavior behavior)
{
    // Releases whatever an earlier open left; the two objects would leak once their pointers are
    // overwritten below.
    Close();
    // The File needs an entry of its own because Open passes a local one that is gone when it
    // returns.
    m_Entry = DERUD_NEW(FileEntryData, kMemResource)(entry);
    m_Accessor = DERUD_NEW(FileAccessor, kMemResource)();
    // With the retry flag there are 5 attempts and 4 pauses of 0.2 seconds, so a failing open
    // blocks the calling thread for at least about 0.8 seconds. Without it there is one attempt
    // and no pause.
    const int attempts = (behavior & kRetryOnOpenFail) ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kRetryPauseSeconds);
        if (m_Accessor->Open(*m_Entry, permission, kNormalBehavior))
            return true;
    }
    // Removes both objects, so IsValid is false after a failed open and reads return 0.
    Close();
    return false;
}

uint64_t File::Read(uint64_t offset, void* buffer, uint64_t count)
{
    if (!IsValid())
        return 0;
    uint64_t read = 0;
    m_Accessor->Read(offset, count, buffer, &read);
    // Set from the offset, not added to the old position: 20 bytes reported at offset 100 give
    // 120, wherever the position was before.
    m_Position = offset + read;
    return read;
}

uint64_t File::Read(void* buffer, uint64_t count)
{
    if (!IsValid())
        return 0;
    uint64_t read = 0;
    m_Accessor->Read(count, buffer, &read);
    m_Position += read;
    return read;
}

bool File::Write(const void* buffer, uint64_t count)
{
    if (!IsValid())
        return false;
    uint64_t written = 0;
    const bool ok = m_Accessor->Write(count, buffer, &written);
    // Advances by the bytes reported even when the write falls short: 4 of 10 moves the position
    // by 4 and returns false.
    m_Position += written;
    return ok && written == count;
}

uint64_t File::GetFileLength() const
{
    if (m_Accessor == nullptr)
        return 0;
    // The open accessor's entry: its size includes what this File wrote.
    return m_Accessor->Size();
}

bool File::Lock(LockMode mode, bool)
{
    // The lock lives on the File's own entry (a local handler opens a stream of its own for it),
    // so the accessor's reads and writes are not disturbed by locking and unlocking.
    if (!IsValid() || m_Entry->handler == nullptr)
        return false;
    return m_Entry->handler->Lock(*m_Entry, mode);
}

bool File::Close()
{
    bool ok = true;
    // The accessor goes before the entry it was opened on, and the failure message still needs the
    // entry's path. A failed close does not stop the clean-up.
    if (m_Accessor != nullptr)
    {
        if (!m_Accessor->Close())
        {
            std::string message = "Closing file ";
            message += m_Entry != nullptr ? m_Entry->path : "";
            DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
            ok = false;
        }
        DERUD_DELETE(m_Accessor, kMemResource);
        m_Accessor = nullptr;
    }
    if (m_Entry != nullptr)
    {
        // A lock still held keeps its own open file on the entry.
        if (m_Entry->openFile != nullptr && m_Entry->ioHandler != nullptr)
            m_Entry->ioHandler->Close(*m_Entry);
        DERUD_DELETE(m_Entry, kMemResource);
        m_Entry = nullptr;
    }
    // A File can be opened again, and its next count must start from 0.
    m_Position = 0;
    return ok;
}

// The current directory is the local handlers' own, kept apart from the file system: it is set
// (and cleared at clean-up, after the file system has gone) without one.
void File::SetCurrentDirectory(const std::string& directory)
{
    LocalFileSystemHandler::SetCurrentDirectory(directory);
}

void File::CleanupClass()
{
    SetCurrentDirectory(std::string());
}
