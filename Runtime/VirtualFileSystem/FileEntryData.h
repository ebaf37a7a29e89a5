#pragma once

#include <cstdint>

#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

class FileSystemHandler;

// A path bound to the handler that accepted it. Copies do not share an open file: a copy takes
// the path and the handlers, starts closed and without an error, and lets the handler initialise
// it again. Belongs to one thread at a time.
struct FileEntryData
{
    char path[kMaxPathLength];
    // Answers questions about the entry (exists, is directory, delete ...).
    FileSystemHandler* handler;
    // Carries out open, read, write, seek, close and size.
    FileSystemHandler* ioHandler;
    // The handler's object for the open file; null while closed. Owned by ioHandler.
    void* openFile;
    int32_t lastError;

    FileEntryData();
    FileEntryData(const FileEntryData& other);
    FileEntryData& operator=(const FileEntryData& other);
    ~FileEntryData();

    // Back to the default state: empty path, no handler (runs the handler's DestroyFileEntry).
    void Reset();

private:
    void CopyFrom(const FileEntryData& other);
};
