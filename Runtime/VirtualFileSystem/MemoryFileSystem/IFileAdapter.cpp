/*
 * Puts a single IFile behind the handler interface, so that code working with entries can use it.
 * CreateFileSystemEntry allocates the adapter and binds an entry to it; Open then marks an entry
 * as open, and the I/O calls pass through FileOf to the shared m_File. Closing an open entry drops
 * the file for all copies, while the adapter itself stays until DestroyFileEntry gives back the
 * last reference.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/IFileAdapter.h"

#include "Runtime/Allocator/MemoryMacros.h"

FileSystemEntry IFileAdapter::CreateFileSystemEntry(MemLabelIdentifier label, IFile* file, bool ownsFile)
{
    IFileAdapter* adapter = new (label, kDefaultMemoryAlignment, __FILE__, __LINE__) IFileAdapter(label, file, ownsFile);
    FileEntryData data;
    CopyPathIntoBuffer(data.path, "ifile:", 6);
    adapter->InitializeFileEntry(data); // the entry's reference
    FileSystemEntry entry(data);        // the copy takes its own
    return entry;
}

IFileAdapter::IFileAdapter(MemLabelIdentifier label, IFile* file, bool ownsFile)
    : m_File(file), m_Label(label), m_OwnsFile(ownsFile), m_References(0)
{
}

IFileAdapter::~IFileAdapter()
{
    CloseFile();
}

void IFileAdapter::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
    m_References.fetch_add(1, std::memory_order_relaxed);
}

void IFileAdapter::DestroyFileEntry(FileEntryData& entry)
{
    entry.handler = nullptr;
    entry.ioHandler = nullptr;
    entry.openFile = nullptr;
    // fetch_sub returns the count before the decrement, so 1 means this was the last entry. The
    // acquire-release order makes the other threads' earlier use of the adapter visible before it
    // is destroyed.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // Copied out first, because the member is gone once the destructor has run and the free
        // still needs the label.
        const MemLabelIdentifier label = m_Label;
        this->~IFileAdapter();
        free_alloc_internal(this, label);
    }
}

bool IFileAdapter::CloseFile()
{
    IFile* file = m_File;
    // Cleared before anything else, so the destructor's call after an earlier Close finds null and
    // does not close the file twice.
    m_File = nullptr;
    // A file that is not owned is only forgotten here: it is neither closed nor destroyed.
    if (file == nullptr || !m_OwnsFile)
        return true;
    const bool closed = file->Close();
    // The file is destroyed even if its Close failed; the failure is only reported.
    DERUD_DELETE(file, m_Label);
    return closed;
}

IFile* IFileAdapter::FileOf(const FileEntryData& entry) const
{
    // openFile serves as a flag and is not dereferenced. If another copy of the entry has closed
    // the file, this entry's openFile is stale, but m_File is null and the operation fails
    // cleanly.
    return entry.openFile != nullptr ? m_File : nullptr;
}

bool IFileAdapter::Open(FileEntryData& entry, FilePermission, FileAutoBehavior)
{
    if (m_File == nullptr)
    {
        entry.lastError = kFileErrorNotFound;
        return false;
    }
    entry.openFile = m_File;
    entry.lastError = kFileErrorNone;
    return true;
}

bool IFileAdapter::Close(FileEntryData& entry)
{
    if (entry.openFile == nullptr)
        return true;
    entry.openFile = nullptr;
    return CloseFile();
}

bool IFileAdapter::Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read)
{
    IFile* file = FileOf(entry);
    // When there is no file the call stops before the read count is written, so the caller's
    // variable keeps its old value.
    return file != nullptr && file->Read(offset, count, buffer, read);
}

bool IFileAdapter::Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Read(count, buffer, read);
}

bool IFileAdapter::Write(FileEntryData& entry, uint64_t offset, uint64_t count, const void* data, uint64_t* written)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Write(offset, count, data, written);
}

bool IFileAdapter::Write(FileEntryData& entry, uint64_t count, const void* data, uint64_t* written)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Write(count, data, written);
}

bool IFileAdapter::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t IFileAdapter::Position(const FileEntryData& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool IFileAdapter::SetLength(FileEntryData& entry, uint64_t length)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t IFileAdapter::Size(const FileEntryData&)
{
    // Size is a question about the file, asked of closed entries too.
    return m_File != nullptr ? m_File->Size() : 0;
}
