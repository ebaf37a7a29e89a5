/*
 * Implements an open file as a position and a permission over shared, reference-counted bytes. The
 * calls without an offset pass the current position to those with one, which move it past the
 * bytes transferred. Close drops the reference to the bytes, after which reads, writes, seeks and
 * length changes fail.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"

MemoryFile::MemoryFile(MemLabelIdentifier label, MemoryFileData* data, FilePermission permission)
    : m_Data(data), m_Permission(permission), m_Label(label), m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = DERUD_NEW(MultiBlocksMemoryFileData, label)(label);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
    {
        // The member is cleared first, so a second Close, such as the destructor's, does nothing.
        // The data is released under its own label, which may differ from this file's.
        MemoryFileData* data = m_Data;
        m_Data = nullptr;
        data->Release(data->GetLabel());
    }
    return true;
}

bool MemoryFile::Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* read)
{
    if (m_Data == nullptr || (m_Permission != kReadPermission && m_Permission != kReadWritePermission))
        return false;
    if (read != nullptr)
        *read = 0;
    // With 10 bytes, a read of 5 at offset 8 gets 2 and moves the position to 10; a read at 10
    // succeeds with a count of 0 and leaves the position alone.
    if (offset < m_Data->Size())
    {
        const uint64_t got = m_Data->Read(offset, count, buffer);
        m_Position = offset + got;
        if (read != nullptr)
            *read = got;
    }
    return true;
}

bool MemoryFile::Read(uint64_t count, void* buffer, uint64_t* read)
{
    return Read(m_Position, count, buffer, read);
}

bool MemoryFile::Write(uint64_t offset, uint64_t count, const void* data, uint64_t* written)
{
    if (m_Data == nullptr || m_Permission == kReadPermission)
        return false;
    // A short write still returns true, so callers that need all bytes stored must compare the
    // written count.
    const uint64_t put = m_Data->Write(offset, count, data);
    m_Position = offset + put;
    if (written != nullptr)
        *written = put;
    return true;
}

bool MemoryFile::Write(uint64_t count, const void* data, uint64_t* written)
{
    return Write(m_Position, count, data, written);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    const uint64_t size = m_Data->Size();
    // With size 10, offset 3 from the end gives 7, while 11 wraps to a huge unsigned value and is
    // refused below. The size itself is a valid target, which opening for append relies on.
    const uint64_t target = SeekTarget(m_Position, size, offset, origin);
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Permission == kReadPermission)
        return false;
    // After shortening, the position may lie past the end; the next read there then gets 0 bytes.
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size() const
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

FileSystemEntry MemoryFile::CreateFileSystemEntry(MemLabelIdentifier label, FilePermission permission, void* buffer, uint64_t length, bool takeOwnership)
{
    SingleBlockMemoryFileData* data = DERUD_NEW(SingleBlockMemoryFileData, label)(label, buffer, length, takeOwnership);
    MemoryFile* file = DERUD_NEW(MemoryFile, label)(label, data, permission);
    data->Release(label); // the file holds the only reference now
    return IFileAdapter::CreateFileSystemEntry(label, file, true);
}
