/*
 * Works out the player's folders from three overridable strings, the environment and the password
 * database. The setters store their strings in one mutex-guarded Overrides object; the matching
 * getters copy a string out and, when it is empty, compute the default afresh, so a changed
 * environment shows on the next call. The application directory follows from the data folder and
 * the library from the caches. The backup mark is kept apart from all this, as an extended
 * attribute on the file itself.
 */
#include "Runtime/File/PlatformFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace platformfolders
{
const char* const kApplicationFolderName = "zoriv3o";

namespace
{
// The device backup's own mark; Linux keeps user-set attributes only in the "user." namespace.
const char* kNoBackupAttribute = "user.com.apple.MobileBackup";
const char kNoBackupValue = 1;

struct Overrides
{
    Mutex mutex;
    std::string dataFolder;
    std::string documents;
    std::string caches;
};

// The object is never deleted, so a getter still works when called from another static's
// destructor at exit.
Overrides& GetOverrides()
{
    static Overrides* overrides = new Overrides(); // lives to the end of the process
    return *overrides;
}

// The pointer to member lets one locked function serve all three strings. The copy is made before
// the lock is released, so a concurrent Write cannot tear it.
std::string Read(std::string Overrides::*field)
{
    Overrides& overrides = GetOverrides();
    Mutex::AutoLock lock(overrides.mutex);
    return overrides.*field;
}

void Write(std::string Overrides::*field, const std::string& value)
{
    Overrides& overrides = GetOverrides();
    Mutex::AutoLock lock(overrides.mutex);
    overrides.*field = value;
}

// $variable/zoriv3o when the variable holds an absolute path, else ~/fallback/zoriv3o.
std::string XdgFolder(const char* variable, const char* fallback)
{
    const char* value = getenv(variable);
    // The test for '/' also turns away an empty value, whose first character is the terminator.
    if (value != nullptr && value[0] == '/')
        return AppendPathName(value, kApplicationFolderName);
    const std::string home = GetHomeDirectory();
    if (home.empty())
        return std::string();
    return AppendPathName(AppendPathName(home, fallback), kApplicationFolderName);
}
}

void SetDataFolder(const std::string& folder)
{
    std::string cleaned = folder;
    // Stripping "/srv/player/MyData/" to "/srv/player/MyData" lets GetApplicationDirectory cut the
    // last name and give "/srv/player". The size test keeps a lone "/".
    while (cleaned.size() > 1 && cleaned.back() == '/')
        cleaned.pop_back();
    Write(&Overrides::dataFolder, cleaned);
}

std::string GetDataFolder()
{
    const std::string set = Read(&Overrides::dataFolder);
    if (!set.empty())
        return set;
    // The executable's folder, not the file system's: the file system asks these two.
    return AppendPathName(GetExecutableFolder(), "Data");
}

std::string GetApplicationDirectory()
{
    const std::string set = Read(&Overrides::dataFolder);
    if (!set.empty())
        return DeleteLastPathNameComponent(set);
    return GetExecutableFolder();
}

void SetDocumentsDirectory(const std::string& folder)
{
    Write(&Overrides::documents, folder);
}

std::string GetDocumentsDirectory()
{
    const std::string set = Read(&Overrides::documents);
    return set.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : set;
}

void SetCachesDirectory(const std::string& folder)
{
    Write(&Overrides::caches, folder);
}

std::string GetCachesDirectory()
{
    const std::string set = Read(&Overrides::caches);
    return set.empty() ? XdgFolder("XDG_CACHE_HOME", ".cache") : set;
}

std::string GetLibraryDirectory()
{
    const std::string caches = GetCachesDirectory();
    return caches.empty() ? std::string() : caches + "/Library";
}

std::string GetHomeDirectory()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* user = getpwuid(getuid()))
    {
        if (user->pw_dir != nullptr)
            return user->pw_dir;
    }
    return std::string();
}

bool UpdateNoBackupFlag(const char* path, bool exclude)
{
    if (path == nullptr)
        return false;
    if (exclude)
        return setxattr(path, kNoBackupAttribute, &kNoBackupValue, 1, 0) == 0;
    // ENODATA means that the file exists without the mark, which is the state asked for. A missing
    // file gives another error and so false.
    return removexattr(path, kNoBackupAttribute) == 0 || errno == ENODATA;
}

bool IsExcludedFromBackup(const char* path)
{
    char value[8];
    // A value too long for the buffer makes getxattr return -1, the same as no attribute, so both
    // read as not excluded.
    const ssize_t length = getxattr(path, kNoBackupAttribute, value, sizeof(value));
    return length == 1 && value[0] == kNoBackupValue;
}
}
