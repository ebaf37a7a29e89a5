#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ChunkedCopy.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

namespace
{
const char* kCleanupMessage = "Unable to cleanup copied data after failed file move operation from '%s' to '%s'.";
const char* kRollbackMessage = "Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'";

// Mode flags 17: an error that is also fatal-class, as the roll-back failures are logged.
const int kRollbackLogMode = kLogModeError | kLogModeFatal;

void LogMoveError(const std::string& message, int mode)
{
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, mode);
}
}

FileSystemEntry::FileSystemEntry(const char* path)
{
    Set(path);
}

FileSystemEntry::FileSystemEntry(const std::string& path)
{
    Set(path.c_str());
}

FileSystemEntry::FileSystemEntry(const FileEntryData& data) : FileEntryData(data)
{
}

FileSystemEntry& FileSystemEntry::operator=(const FileEntryData& data)
{
    FileEntryData::operator=(data);
    return *this;
}

bool FileSystemEntry::Set(const char* newPath)
{
    Reset();
    if (newPath == nullptr)
        newPath = "";
    const size_t length = strlen(newPath);
    if (!CopyPathIntoBuffer(path, newPath, length))
    {
        lastError = kFileErrorOther;
        return false;
    }
    ConvertSeparatorsToDerud(path);
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    // Handlers are asked with the path as the caller wrote it.
    FileSystemHandler* chosen = fileSystem->GetHandlerForPath(newPath);
    if (chosen == nullptr)
        return false;
    chosen->InitializeFileEntry(*this);
    return true;
}

bool FileSystemEntry::SetNear(const std::string& newPath, const FileEntryData& neighbour)
{
    if (GetFileSystem() != nullptr || neighbour.handler == nullptr)
        return Set(newPath);
    FileSystemHandler* chosen = neighbour.handler;
    Reset();
    if (!CopyPathIntoBuffer(path, newPath.c_str(), newPath.size()))
    {
        lastError = kFileErrorOther;
        return false;
    }
    ConvertSeparatorsToDerud(path);
    chosen->InitializeFileEntry(*this);
    return true;
}

const char* FileSystemEntry::Filename() const
{
    const char* slash = strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = strrchr(path, '\\');
    if (backslash != nullptr)
        return backslash + 1;
    return path;
}

bool FileSystemEntry::Exists() const
{
    return handler != nullptr && handler->Exists(*this);
}

bool FileSystemEntry::IsDir() const
{
    return handler != nullptr && handler->IsDir(*this);
}

bool FileSystemEntry::IsSymLink() const
{
    if (handler == nullptr)
        return false;
    FileSystemEntry& self = const_cast<FileSystemEntry&>(*this);
    const int32_t savedError = self.lastError;
    const bool result = handler->IsSymLink(*this);
    self.lastError = savedError;
    return result;
}

bool FileSystemEntry::IsLocked() const
{
    return handler != nullptr && handler->IsLocked(*this);
}

bool FileSystemEntry::CreateAsFile()
{
    return handler != nullptr && handler->CreateAsFile(*this);
}

bool FileSystemEntry::CreateAsDir()
{
    return handler != nullptr && handler->CreateAsDir(*this);
}

bool FileSystemEntry::Delete(bool recursive)
{
    return handler != nullptr && handler->Delete(*this, recursive);
}

bool FileSystemEntry::SetFlags(uint32_t which, uint32_t values)
{
    return handler != nullptr && handler->SetFlags(*this, which, values);
}

uint64_t FileSystemEntry::Size() const
{
    return ioHandler != nullptr ? ioHandler->Size(*this) : 0;
}

bool FileSystemEntry::Lock(FileLockMode mode, FileAccessor* accessor)
{
    if (handler == nullptr || !handler->Lock(*this, mode))
        return false;
    if (accessor != nullptr && openFile != nullptr)
    {
        accessor->AdoptOpenFile(*this, openFile);
        openFile = nullptr;
    }
    return true;
}

// --- copying

bool FileSystemEntry::CopyTo(FileSystemEntry& destination, int flags)
{
    if (handler == nullptr || destination.handler == nullptr)
        return false;
    if (flags & kCopyMoveReplaceExisting)
        destination.Delete(true);

    const bool isLink = IsSymLink();
    if (IsDir() && !isLink)
        return CopyDirectoryItems(destination, flags);

    if ((flags & kCopyMoveKeepExisting) && destination.Exists())
        return true;

    if (SharesHandlers(destination))
    {
        lastError = kFileErrorNone;
        if (handler->Copy(*this, destination))
            return true;
        // A handler without a copy of its own still reads and writes: stream instead.
        if (lastError != kFileErrorNotSupported)
            return false;
        lastError = kFileErrorNone;
    }
    if (isLink && IsDir())
    {
        // A link to a directory cannot be recreated in another handler, and following it could
        // reach back into the tree being copied.
        lastError = kFileErrorNotSupported;
        return false;
    }
    return CopyByStreaming(destination);
}

bool FileSystemEntry::CopyDirectoryItems(FileSystemEntry& destination, int flags)
{
    destination.CreateAsDir();
    FileEntryInfoArray items(kMemDynamicArray);
    handler->Enumerate(path, &items, false, nullptr, kEnumerateAll);
    // Items are copied replacing what is there, unless the caller asked to keep it.
    const int itemFlags = (flags & kCopyMoveKeepExisting) ? kCopyMoveKeepExisting : kCopyMoveReplaceExisting;
    for (const FileEntryInfo& item : items)
    {
        FileSystemEntry source;
        source.SetNear(item.path, *this);
        FileSystemEntry target;
        target.SetNear(AppendPathName(destination.path, GetLastPathNameComponent(std::string(item.path))), destination);
        if (!source.CopyTo(target, itemFlags))
        {
            lastError = source.lastError != kFileErrorNone ? source.lastError : target.lastError;
            return false;
        }
    }
    return true;
}

bool FileSystemEntry::CopyByStreaming(FileSystemEntry& destination)
{
    FileAccessor source;
    if (!source.Open(*this, kReadPermission))
    {
        lastError = source.GetEntry().lastError;
        return false;
    }
    FileAccessor target;
    if (!target.Open(destination, kWritePermission))
    {
        destination.lastError = target.GetEntry().lastError;
        return false;
    }

    const bool ok = CopyInChunks(
        source.Size(),
        [&](uint64_t offset, uint64_t count, void* buffer, uint64_t* read) { return source.Read(offset, count, buffer, read); },
        [&](uint64_t offset, uint64_t count, const void* buffer, uint64_t* written) {
            return target.Write(offset, count, buffer, written);
        });
    source.Close();
    const bool closed = target.Close();
    if (ok && closed)
        return true;
    // Never leave a partial file that looks like a whole one.
    destination.Delete(false);
    return false;
}

// --- moving

bool FileSystemEntry::Move(FileSystemEntry& destination, int flags)
{
    if (handler == nullptr || destination.handler == nullptr)
        return false;
    if (SharesHandlers(destination))
    {
        lastError = kFileErrorNone;
        if (handler->AtomicMove(*this, destination))
            return true;
        if (lastError != kFileErrorDifferentHandler && lastError != kFileErrorNotSupported)
            return false;
    }
    else
    {
        lastError = kFileErrorDifferentHandler;
    }

    FileSystemEntry backup;
    bool hasBackup = false;
    if ((flags & 3) == kCopyMoveKeepBackup && destination.Exists())
    {
        backup.SetNear(AppendPathNameExtension(destination.path, "bak"), destination);
        if (backup.handler == nullptr || !destination.SharesHandlers(backup))
        {
            destination.lastError = backup.handler == nullptr ? kFileErrorOther : kFileErrorDifferentHandler;
            return false;
        }
        if (!destination.handler->AtomicMove(destination, backup))
            return false;
        hasBackup = true;
        backup.SetFlags(kFileFlagDontBackup | 2 | kFileFlagDontBackupAlt, kFileFlagDontBackup | 2);
    }

    if (MoveByCopying(destination, flags))
    {
        if (hasBackup && !backup.Delete(true))
            LogMoveError(Format("Unable to delete backup after file move operation from '%s' to '%s'.", path, destination.path), kLogModeError);
        return true;
    }

    if (hasBackup)
    {
        bool restored = false;
        if (backup.SharesHandlers(destination))
            restored = backup.handler->AtomicMove(backup, destination);
        else
            backup.lastError = kFileErrorDifferentHandler;
        if (!restored)
            LogMoveError(Format(kRollbackMessage, path, destination.path, backup.path), kRollbackLogMode);
    }
    return false;
}

void FileSystemEntry::DeleteCopiedDestination(FileSystemEntry& destination, bool recursive)
{
    if (!destination.Delete(recursive))
        LogMoveError(Format(kCleanupMessage, path, destination.path), kLogModeError);
}

bool FileSystemEntry::MoveByCopying(FileSystemEntry& destination, int flags)
{
    if (handler == nullptr || destination.handler == nullptr)
        return false;
    // A missing source must not cost the destination its data: the clean-up below deletes it.
    if (!Exists())
    {
        lastError = kFileErrorNotFound;
        return false;
    }
    if (!CopyTo(destination, flags))
    {
        DeleteCopiedDestination(destination, true);
        return false;
    }
    if (IsDir() && !IsSymLink())
        return MoveDirectoryByCopying(destination);

    if (Delete(false))
        return true;
    DeleteCopiedDestination(destination, false);
    return false;
}

bool FileSystemEntry::MoveDirectoryByCopying(FileSystemEntry& destination)
{
    // Renaming the source aside first means a delete that stops half-way leaves no half
    // directory under the source's own name.
    FileSystemEntry temporary;
    temporary.SetNear(AppendPathNameExtension(path, "tmp"), *this);
    bool renamed = false;
    if (temporary.handler != nullptr && SharesHandlers(temporary))
    {
        lastError = kFileErrorNone;
        renamed = handler->AtomicMove(*this, temporary);
        if (!renamed && lastError != kFileErrorDifferentHandler && lastError != kFileErrorNotSupported)
        {
            DeleteCopiedDestination(destination, true);
            return false;
        }
    }
    else
    {
        lastError = kFileErrorDifferentHandler;
    }
    if (!renamed)
        temporary = *this;

    if (temporary.Delete(true))
        return true;
    lastError = temporary.lastError;

    // Roll back: restore what is missing of the source from the complete copy, then drop the
    // copy, so the caller finds the source as it was (and can put a backup back in place).
    if (!destination.CopyTo(*this, kCopyMoveKeepExisting))
        LogMoveError(Format(kRollbackMessage, path, destination.path, destination.path), kRollbackLogMode);
    else
        destination.Delete(true);
    return false;
}
