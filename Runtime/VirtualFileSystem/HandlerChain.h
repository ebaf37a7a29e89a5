#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

// Several handlers acting as one; the handler pushed last is asked first. This is how the player
// data archive lies over the local files. The chain does not own its handlers. Pushing happens
// on the main thread while nothing else resolves paths; questions may come from any thread
// (each handler guards itself).
class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain() : m_Handlers(kMemFile) {}

    void PushHandler(FileSystemHandler* handler);

    // A successful Open hands the entry to the handler that opened it, so the chain itself never
    // reads, writes or seeks.
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntryData&, uint64_t, void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData&) override { return true; }
    bool Seek(FileEntryData&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(const FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "Chain"; }

    bool Parent(const FileEntryData& entry, std::string& parent) override;
    const char* Filename(const FileEntryData& entry) override;
    bool IsDir(const FileEntryData& entry) override;
    bool IsHidden(const FileEntryData& entry) override;
    bool IsSymLink(const FileEntryData& entry) override;
    DateTime LastModified(const FileEntryData& entry) override;
    bool IsLocked(const FileEntryData& entry) override;
    bool HasFastHash(const FileEntryData& entry, Hash128& hash) override;
    bool SetFlags(FileEntryData& entry, uint32_t which, uint32_t values) override;
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool MoveToTrash(FileEntryData& entry) override;
    bool Target(const FileEntryData& entry, FileSystemEntry& target) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    DerudGUID GetAssetGUID(const FileEntryData& entry) override;
    bool MakeLocal(FileEntryData& entry, bool flag) override;
    bool Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void** cursor, FileEnumerationFlag flags) override;
    bool Touch(FileEntryData&) override { return false; }
    bool Exists(const FileEntryData& entry) override;

private:
    // The last pushed handler whose Exists is true, or null.
    FileSystemHandler* FirstExisting(const FileEntryData& entry);

    template<typename Question>
    bool AnyHandler(Question question)
    {
        for (size_t i = m_Handlers.size(); i-- > 0;)
        {
            if (question(m_Handlers[i]))
                return true;
        }
        return false;
    }

    dynamic_array<FileSystemHandler*> m_Handlers;
};
