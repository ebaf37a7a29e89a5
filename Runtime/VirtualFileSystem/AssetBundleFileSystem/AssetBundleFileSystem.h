#pragma once

#include <string>

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

// The handler of "archive:/" while bundle archives are loaded. It never answers for an entry
// itself: InitializeFileEntry hands every entry to the archive file system holding the loaded
// bundles (or to the local handler before the first bundle), which is why its own file
// operations all fail.
//
// Threads: AddArchive and RemoveArchive on the main thread (bundle load integration, unload);
// entries may be initialised on any thread (the archive file system locks its own tables).
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    using FileSystemHandler::Read;
    using FileSystemHandler::Write;

    explicit AssetBundleFileSystem(const std::string& mountPath);
    ~AssetBundleFileSystem() override;

    // Mounts this handler when needed and the reader into the archive file system; false (and
    // unmounted again when nothing else is mounted) when the archive file system refuses it.
    bool AddArchive(ArchiveStorageReader* reader);
    void RemoveArchive(ArchiveStorageReader* reader);

    bool IsMounted() const { return m_Mounted; }
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_ArchiveFileSystem; }
    // The path after the mount path (the whole path otherwise), leading "/" removed.
    std::string GetRelativeFileSystemPath(const char* path) const;

    bool Open(FileEntryData&, FilePermission, FileAutoBehavior) override { return false; }
    bool Read(FileEntryData&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntryData&, uint64_t, void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData&) override { return false; }
    bool Seek(FileEntryData&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(const FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData&) override { return 0; }
    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "ArchiveRedirect"; }
    bool IsDir(const FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char*, FileEntryInfoArray*, bool, void**, FileEnumerationFlag) override { return false; }
    bool Exists(const FileEntryData&) override { return false; }

private:
    void MountToGlobalFileSystem();
    void TryUnmountFromGlobalFileSystem();

    std::string m_MountPath;
    ArchiveFileSystem* m_ArchiveFileSystem;
    bool m_Mounted;
};

// The one instance (mount path "archive:/"), made on first use and destroyed at process exit.
AssetBundleFileSystem& GetAssetBundleFileSystem();
