#pragma once

#include <cstdint>

#include "Runtime/VirtualFileSystem/FileEntryData.h"

class FileSystemEntry;

// An open file over a copy of an entry. Every operation goes to the copy's ioHandler (which the
// handler's Open sets to itself); without one they fail. Sizes and offsets are 64-bit.
// One thread at a time. The destructor closes a file that is still open.
class FileAccessor
{
public:
    FileAccessor() : m_IsOpen(false) {}
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;
    virtual ~FileAccessor();

    bool Open(const FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior = kNormalBehavior);
    bool Open(const char* path, FilePermission permission, FileAutoBehavior behavior = kNormalBehavior);

    bool Read(uint64_t count, void* buffer, uint64_t* read);
    bool Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* read);
    bool Write(uint64_t count, const void* data, uint64_t* written);
    bool Write(uint64_t offset, uint64_t count, const void* data, uint64_t* written);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Position() const;
    bool SetLength(uint64_t length);
    uint64_t Size() const;
    // True when never opened; false without an io handler; else the handler's Close.
    bool Close();

    bool IsOpen() const { return m_IsOpen; }
    FileEntryData& GetEntry() { return m_Entry; }
    const FileEntryData& GetEntry() const { return m_Entry; }

private:
    friend class FileSystemEntry;
    // Takes over a file that an entry opened (FileSystemEntry::Lock).
    void AdoptOpenFile(const FileEntryData& entry, void* openFile);

    FileEntryData m_Entry;
    bool m_IsOpen;
};
