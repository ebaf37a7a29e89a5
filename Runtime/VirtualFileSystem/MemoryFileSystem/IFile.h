#pragma once

#include <cstdint>

#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

// An open file that is an object of its own (not an entry of a handler): memory files, and
// files that the archive and download code hand around. One thread per open file: the position
// is not guarded.
class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;

    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    virtual bool Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* read) = 0;
    virtual bool Read(uint64_t count, void* buffer, uint64_t* read) = 0;
    virtual bool Write(uint64_t offset, uint64_t count, const void* data, uint64_t* written) = 0;
    virtual bool Write(uint64_t count, const void* data, uint64_t* written) = 0;
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position() const = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() const = 0;
    virtual bool Flush() = 0;
};
