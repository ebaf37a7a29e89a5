/*
 * Keeps the process-wide current directory in one heap string behind a mutex: the getter and the
 * setter take the lock before they touch it and hand out copies, so no reference leaves the lock.
 * The entry methods bind an entry to this handler and answer MakeLocal with an existence test.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex s_CurrentDirectoryMutex;
std::string* s_CurrentDirectory = nullptr; // made on first use: no static-order dependency

// Call with s_CurrentDirectoryMutex held: neither the creation nor the returned reference is
// guarded here.
std::string& CurrentDirectoryStorage()
{
    if (s_CurrentDirectory == nullptr)
        s_CurrentDirectory = new std::string();
    return *s_CurrentDirectory;
}
}

void LocalFileSystemHandler::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

bool LocalFileSystemHandler::MakeLocal(FileEntryData& entry, bool flag)
{
    if (flag)
        return false;
    return Exists(entry);
}

std::string LocalFileSystemHandler::CurrentDirectory()
{
    Mutex::AutoLock lock(s_CurrentDirectoryMutex);
    return CurrentDirectoryStorage();
}

std::string LocalFileSystemHandler::SetCurrentDirectory(const std::string& directory)
{
    Mutex::AutoLock lock(s_CurrentDirectoryMutex);
    std::string previous = CurrentDirectoryStorage();
    if (directory.size() > kMaxPathCharacters)
    {
        ErrorString("Current directory not changed: the path is longer than 1039 characters");
        return previous;
    }
    CurrentDirectoryStorage() = directory;
    return previous;
}
