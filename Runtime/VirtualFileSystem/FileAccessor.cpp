#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

FileAccessor::~FileAccessor()
{
    // The handler treats a close of an already closed entry as a no-op.
    if (m_IsOpen && m_Entry.ioHandler != nullptr)
        m_Entry.ioHandler->Close(m_Entry);
}

bool FileAccessor::Open(const FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior)
{
    if (m_IsOpen && m_Entry.ioHandler != nullptr)
        m_Entry.ioHandler->Close(m_Entry);
    m_Entry = entry;
    m_Entry.openFile = nullptr;
    m_IsOpen = true;
    if (m_Entry.ioHandler == nullptr)
        return false;
    return m_Entry.ioHandler->Open(m_Entry, permission, behavior);
}

bool FileAccessor::Open(const char* path, FilePermission permission, FileAutoBehavior behavior)
{
    FileSystemEntry entry(path);
    if (entry.handler == nullptr)
    {
        // Keep the reason (a refused path) readable through GetEntry().
        m_Entry = entry;
        m_Entry.lastError = entry.lastError;
        m_IsOpen = false;
        return false;
    }
    return Open(entry, permission, behavior);
}

void FileAccessor::AdoptOpenFile(const FileEntryData& entry, void* openFile)
{
    if (m_IsOpen && m_Entry.ioHandler != nullptr)
        m_Entry.ioHandler->Close(m_Entry);
    m_Entry = entry;
    m_Entry.openFile = openFile;
    m_IsOpen = true;
}

bool FileAccessor::Read(uint64_t count, void* buffer, uint64_t* read)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Read(m_Entry, count, buffer, read);
}

bool FileAccessor::Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* read)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Read(m_Entry, offset, count, buffer, read);
}

bool FileAccessor::Write(uint64_t count, const void* data, uint64_t* written)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Write(m_Entry, count, data, written);
}

bool FileAccessor::Write(uint64_t offset, uint64_t count, const void* data, uint64_t* written)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Write(m_Entry, offset, count, data, written);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position() const
{
    return m_Entry.ioHandler != nullptr ? m_Entry.ioHandler->Position(m_Entry) : 0;
}

bool FileAccessor::SetLength(uint64_t length)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->SetLength(m_Entry, length);
}

uint64_t FileAccessor::Size() const
{
    return m_Entry.ioHandler != nullptr ? m_Entry.ioHandler->Size(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    if (m_Entry.ioHandler == nullptr)
        return false;
    return m_Entry.ioHandler->Close(m_Entry);
}
