#include "Runtime/VirtualFileSystem/FileEntryData.h"

#include <cstring>

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

FileEntryData::FileEntryData()
    : handler(nullptr), ioHandler(nullptr), openFile(nullptr), lastError(kFileErrorNone)
{
    path[0] = '\0';
}

FileEntryData::FileEntryData(const FileEntryData& other)
    : handler(nullptr), ioHandler(nullptr), openFile(nullptr), lastError(kFileErrorNone)
{
    path[0] = '\0';
    CopyFrom(other);
}

FileEntryData& FileEntryData::operator=(const FileEntryData& other)
{
    if (this != &other)
    {
        Reset();
        CopyFrom(other);
    }
    return *this;
}

FileEntryData::~FileEntryData()
{
    Reset();
}

void FileEntryData::Reset()
{
    if (handler != nullptr)
        handler->DestroyFileEntry(*this);
    path[0] = '\0';
    handler = nullptr;
    ioHandler = nullptr;
    openFile = nullptr;
    lastError = kFileErrorNone;
}

void FileEntryData::CopyFrom(const FileEntryData& other)
{
    memcpy(path, other.path, kMaxPathLength);
    path[kMaxPathCharacters] = '\0';
    handler = other.handler;
    ioHandler = other.ioHandler;
    openFile = nullptr;
    lastError = kFileErrorNone;
    if (handler != nullptr)
        handler->InitializeFileEntry(*this);
}
