#include "Runtime/File/FileUtilities.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <time.h>
#include <unistd.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/DerudGUID.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

namespace
{
// These utilities run at start-up and in tools, before the engine's file system exists, as well
// as after: until it runs, their entries (and the entries of the trees they walk) go to a local
// handler of their own. It keeps no per-entry state, so one serves all threads.
FileSystemEntry LocalEntry(const std::string& path)
{
    static LocalFileSystemPosix disk;
    FileEntryData onDisk;
    disk.InitializeFileEntry(onDisk);
    FileSystemEntry entry;
    entry.SetNear(path, onDisk);
    return entry;
}

// Errors worth a retry: another process (a backup tool, an indexer) holds the entry for a moment.
bool IsTransientError(int error)
{
    return error == EBUSY || error == EINTR || error == EAGAIN || error == ETXTBSY;
}

template<typename Operation>
bool RetryTransientFailures(Operation operation)
{
    // Five tries, 10 ms apart: long enough to ride out a brief lock, short enough not to stall
    // a frame noticeably when the failure is permanent after all.
    const int kAttempts = 5;
    for (int attempt = 1;; ++attempt)
    {
        if (operation())
            return true;
        // The entry's error code folds these into "other": the failing call's errno tells them.
        if (attempt == kAttempts || !IsTransientError(errno))
            return false;
        const timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

std::mutex s_ApplicationFolderMutex;
std::string s_ApplicationFolder;

}

std::string GetExecutableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    return DeleteLastPathNameComponent(std::string(buffer, static_cast<size_t>(length)));
}

bool CreateAsDirectoryIfNotExists(const std::string& path)
{
    FileSystemEntry entry = LocalEntry(path);
    if (entry.Exists())
        return entry.IsDir();
    return entry.CreateAsDir();
}

bool CreateAsFileIfNotExists(const std::string& path)
{
    FileSystemEntry entry = LocalEntry(path);
    if (entry.Exists())
        return !entry.IsDir();
    return entry.CreateAsFile();
}

bool DeleteFileOrDirectoryIfExists(const std::string& path, bool recursive)
{
    FileSystemEntry entry = LocalEntry(path);
    // A dangling link does not "exist" through stat, yet it is an entry to delete.
    if (!entry.Exists() && !entry.IsSymLink())
        return false;
    return entry.Delete(recursive);
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    const std::string parent = DeleteLastPathNameComponentWithAnySlash(to);
    if (!parent.empty() && !LocalEntry(parent).FolderExists())
        return false;

    FileSystemEntry target = LocalEntry(to);
    if (target.IsDir() && StrICmp(from.c_str(), to.c_str()) != 0)
        return false;

    // An existing target file is replaced: atomically by a rename, or across file systems by a
    // copy that keeps the old file aside until the copy is whole.
    FileSystemEntry source = LocalEntry(from);
    return RetryTransientFailures([&]() { return source.Move(target, kCopyMoveKeepBackup); });
}

bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty())
        return true;
    FileSystemEntry entry = LocalEntry(path);
    if (entry.IsDir())
        return true;
    if (entry.Exists())
        return false; // a file is in the way

    const std::string parent = DeleteLastPathNameComponent(path);
    if (!parent.empty() && !LocalEntry(parent).IsDir())
    {
        if (!CreateDirectoryRecursive(parent))
            return false;
    }
    // A name without a separator is created relative to the current directory.
    if (entry.CreateAsDir())
        return true;
    // Another thread or process may have made it in the meantime; that is success too.
    return entry.IsDir();
}

std::string GetApplicationFolder()
{
    {
        std::lock_guard<std::mutex> lock(s_ApplicationFolderMutex);
        if (!s_ApplicationFolder.empty())
            return s_ApplicationFolder;
    }
    // The file system's folder is the player's bundle, which need not be where the executable
    // lives (a bundle named on the command line).
    if (FileSystem* fileSystem = GetFileSystem())
        return fileSystem->GetApplicationFolder();
    return GetExecutableFolder();
}

void SetApplicationFolder(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_ApplicationFolderMutex);
    s_ApplicationFolder = path;
}

std::string CreateUniqueTempDirectory(const std::string& base, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        DerudGUID guid;
        guid.Init();
        const std::string candidate = base + GUIDToString(guid);
        FileSystemEntry entry = LocalEntry(candidate);
        if (entry.Exists())
        {
            WarningString(Format("Temporary cache directory '%s' exists", candidate.c_str()));
            continue;
        }
        if (!entry.CreateAsDir())
        {
            WarningString(Format("Failed to create temporary cache directory '%s'", candidate.c_str()));
            continue;
        }
        return candidate;
    }
    return std::string();
}
