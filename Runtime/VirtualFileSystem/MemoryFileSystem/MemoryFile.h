#pragma once

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/IFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

// An open file over a MemoryFileData, holding one reference on it. Reads need permission read or
// read-write; writes need anything but read. The position belongs to this file alone (one
// thread per open file); the bytes are guarded by the data.
class MemoryFile : public IFile
{
public:
    using IFile::Read;
    using IFile::Write;

    // With data: takes a reference on it. Without: a new empty multi-block file (8 KiB blocks)
    // under `label`.
    MemoryFile(MemLabelIdentifier label, MemoryFileData* data, FilePermission permission);
    ~MemoryFile() override;

    bool IsOpen() const override { return m_Data != nullptr; }
    // Releases the data; true.
    bool Close() override;
    // True also when nothing was read because the offset is at or past the end.
    bool Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* read) override;
    bool Read(uint64_t count, void* buffer, uint64_t* read) override;
    bool Write(uint64_t offset, uint64_t count, const void* data, uint64_t* written) override;
    bool Write(uint64_t count, const void* data, uint64_t* written) override;
    // From the end the position is size - offset (so a positive offset goes back from the end);
    // a result beyond the size (compared unsigned, so a negative result too) fails and leaves
    // the position.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() const override { return m_Position; }
    // Leaves the position where it is.
    bool SetLength(uint64_t length) override;
    uint64_t Size() const override;
    bool Flush() override { return true; }

    MemoryFileData* GetData() const { return m_Data; }
    FilePermission GetPermission() const { return m_Permission; }

    // A readable entry over a caller's buffer: the buffer is wrapped (not copied) in a
    // SingleBlockMemoryFileData inside a MemoryFile that an IFileAdapter presents as an entry.
    // With takeOwnership the buffer (allocated under `label`) is freed with the file.
    static FileSystemEntry CreateFileSystemEntry(MemLabelIdentifier label, FilePermission permission, void* buffer, uint64_t length, bool takeOwnership);

private:
    MemoryFileData* m_Data;
    FilePermission m_Permission;
    MemLabelIdentifier m_Label;
    uint64_t m_Position;
};
