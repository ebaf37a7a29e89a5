#pragma once

#include <string>

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

// The read-only "res:" file system: data assets of the application's catalog served as files.
// On this machine a data asset named N is the file "<catalog>/N" (the catalog is
// "<bundle>/DataAssets"); its bytes are read whole when it opens. Any number of "/" between the
// mount point and the name name the same asset.
//
// Open files carry their own position and belong to the thread that opened them; lookups only
// read the catalog folder. Everything but Open, Read, Seek, Position, Size, Close, Exists and the
// path queries is refused ("not supported", error 15, where the file system can fall back).
class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    AssetCatalogFileSystemHandler(const char* mountPoint, std::string catalogFolder);

    // The asset name of a path: the mount point and the slashes after it stripped.
    const char* StripMountPoint(const char* path) const;

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read) override;
    bool Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read) override;
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override { return CanHandle(path); }
    void InitializeFileEntry(FileEntryData& entry) override { entry.handler = this; }
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "AssetCatalog"; }

    bool Parent(const FileEntryData&, std::string&) override { return false; }
    const char* Filename(const FileEntryData&) override { return nullptr; }
    bool IsDir(const FileEntryData&) override { return false; }
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Lock(FileEntryData&, FileLockMode) override { return false; }
    bool Enumerate(const char*, FileEntryInfoArray*, bool, void**, FileEnumerationFlag) override { return false; }
    bool Exists(const FileEntryData& entry) override;

private:
    // False when no asset has that name (or the name leaves the catalog).
    bool LoadAsset(const char* path, std::string* bytes, uint64_t* length) const;

    std::string m_MountPoint;
    std::string m_Catalog;
};
