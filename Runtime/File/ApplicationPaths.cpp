/*
 * Derives the player's folders from the platform's folders and, once it runs, the file system; the
 * two writable folders share a helper that creates them on demand, so asking for one can touch the
 * disk.
 */
#include "Runtime/File/ApplicationPaths.h"

#include "Runtime/File/PlatformFolders.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

namespace
{
// Nothing is appended to the platform's folders on this platform: the app has them to itself.
const char* kApplicationSpecificAppendix = "";

std::string ExistingOrCreated(const std::string& base)
{
    // CreateDirectoryRecursive counts an empty path as success, so a missing platform folder is
    // turned away before reaching it.
    if (base.empty())
        return std::string();
    const std::string path = AppendPathName(base, kApplicationSpecificAppendix);
    if (IsDirectoryCreated(path))
        return path;
    return CreateDirectoryRecursive(path) ? path : std::string();
}
}

std::string GetAppDataPath()
{
    // Until the file system runs, the platform's data folder answers directly.
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return platformfolders::GetDataFolder();
    return fileSystem->LocalFileSystem()->GetApplicationContentsPath();
}

std::string GetStreamingAssetsPath()
{
    // Only joined, neither checked nor created, unlike the writable folders.
    return AppendPathName(GetAppDataPath(), "Raw");
}

std::string GetPersistentDataPathApplicationSpecific()
{
    return ExistingOrCreated(platformfolders::GetDocumentsDirectory());
}

std::string GetTemporaryCachePathApplicationSpecific()
{
    return ExistingOrCreated(platformfolders::GetCachesDirectory());
}

std::string GetDefaultApplicationIdentifierForCache()
{
    return "Shared";
}
