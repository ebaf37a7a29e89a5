#pragma once

#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

// The player's local handler: the POSIX handler with the application folders and file flags of
// the platform layer (Runtime/File/PlatformFolders.h). On this machine the "bundle" is the
// folder that holds the player's data folder, the caches are the XDG cache folder of the app,
// and "exclude from backup" is the device backup's attribute in the user namespace. The FileSystem owns the
// one instance.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    // The POSIX answer (true, no effect), then the no-backup attribute when `which` selects bit
    // 1 or 8: set when `values` has one of them, else cleared; the result is whether that worked.
    bool SetFlags(FileEntryData& entry, uint32_t which, uint32_t values) override;
    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override;
    // The player's data folder as start-up set it (it need not be called "Data").
    std::string GetApplicationContentsPath() override;
    std::string GetUserAppCacheFolder() override;
};
