#pragma once

#include <string>

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

// Base of the local-file handlers: accepts every path (it is the fallback of every lookup) and
// names the application's folders. Keeps the one process-wide current directory that relative
// paths are made absolute against; any thread may read it, start-up and shut-down set it.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    bool CanHandle(const char*) override { return true; }
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "Local"; }
    bool IsAbsoluteFilePath(const char* path) override { return path != nullptr && path[0] == '/'; }
    // False when asked to make a copy (nothing is remote here); else whether the entry exists.
    bool MakeLocal(FileEntryData& entry, bool flag) override;

    virtual std::string GetApplicationPath() = 0;
    virtual std::string GetApplicationFolder() = 0;
    virtual std::string GetApplicationManagedPath() = 0;
    virtual std::string GetApplicationContentsPath() = 0;
    virtual std::string GetUserAppCacheFolder() = 0;
    virtual std::string GetUserAppDataFolder() = 0;
    virtual std::string GetUserConfigFolder() = 0;
    virtual std::string LastErrorMessage() { return std::string(); }
    virtual int LastError() { return 0; }

    static std::string CurrentDirectory();
    // Returns the previous directory. A directory longer than 1,039 characters is refused (the
    // previous one stays, an error is logged): a shortened one would resolve relative paths
    // into the wrong folder.
    static std::string SetCurrentDirectory(const std::string& directory);
};
