#pragma once

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/IFile.h"

#include <atomic>

// Presents one IFile as a file-system entry: Open hands the file to the entry, reads, writes,
// seeks, position, length and size go to the file, Close closes the file (and destroys it when
// the adapter owns it).
//
// Lifetime: the adapter is both handler fields of its entries and counts them (every copy of an
// entry is one more reference), so it lives exactly as long as some entry refers to it; an entry
// closed by one accessor can never leave another copy pointing at freed memory. After the file
// is closed, opening it again fails. The counting is atomic; the file itself is one thread's.
class IFileAdapter : public FileSystemHandler
{
public:
    using FileSystemHandler::Read;
    using FileSystemHandler::Write;

    // An entry (named "ifile:") over `file`; the adapter is allocated under `label`, and with
    // ownsFile the file is destroyed with that label when it is closed.
    static FileSystemEntry CreateFileSystemEntry(MemLabelIdentifier label, IFile* file, bool ownsFile);

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read) override;
    bool Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read) override;
    bool Write(FileEntryData& entry, uint64_t offset, uint64_t count, const void* data, uint64_t* written) override;
    bool Write(FileEntryData& entry, uint64_t count, const void* data, uint64_t* written) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char*) override { return false; }
    std::string ToAbsolute(const char* path) override { return path != nullptr ? path : ""; }
    bool IsAbsoluteFilePath(const char*) override { return false; }
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData& entry) override;
    const char* Name() override { return "IFile"; }
    bool IsDir(const FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData& entry) override { return NotSupported(entry); }
    bool Delete(FileEntryData& entry, bool) override { return NotSupported(entry); }
    bool Enumerate(const char*, FileEntryInfoArray*, bool, void**, FileEnumerationFlag) override { return false; }
    // While the file is not closed.
    bool Exists(const FileEntryData&) override { return m_File != nullptr; }

private:
    IFileAdapter(MemLabelIdentifier label, IFile* file, bool ownsFile);
    ~IFileAdapter() override;
    IFile* FileOf(const FileEntryData& entry) const;
    bool CloseFile();

    IFile* m_File;
    MemLabelIdentifier m_Label;
    bool m_OwnsFile;
    std::atomic<int> m_References;
};
