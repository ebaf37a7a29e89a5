/*
 * Answers the player's folder queries from the platform layer and extends the POSIX flag handling
 * with the no-backup attribute.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"

#include "Runtime/File/PlatformFolders.h"

bool LocalFileSystemiPhone::SetFlags(FileEntryData& entry, uint32_t which, uint32_t values)
{
    if (!LocalFileSystemPosix::SetFlags(entry, which, values))
        return false;
    const uint32_t backupBits = kFileFlagDontBackup | kFileFlagDontBackupAlt;
    if ((which & backupBits) == 0)
        return true;
    // Both bits stand for the one attribute, so selecting either updates it; with neither of them
    // in values, a selected bit clears it.
    return platformfolders::UpdateNoBackupFlag(entry.path, (values & backupBits) != 0);
}

std::string LocalFileSystemiPhone::GetApplicationPath()
{
    return platformfolders::GetApplicationDirectory();
}

std::string LocalFileSystemiPhone::GetApplicationFolder()
{
    return GetApplicationPath();
}

std::string LocalFileSystemiPhone::GetApplicationContentsPath()
{
    return platformfolders::GetDataFolder();
}

std::string LocalFileSystemiPhone::GetUserAppCacheFolder()
{
    return platformfolders::GetCachesDirectory();
}
