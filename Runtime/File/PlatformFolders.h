#pragma once

#include <string>

// The folders the platform gives the player, mapped to this machine:
//   application directory - the folder holding the player's data folder;
//   data folder           - the player's data, beside the executable ("<exe folder>/Data")
//                           unless start-up names another one (the command line);
//   documents             - $XDG_DATA_HOME/zoriv3o, by default ~/.local/share/zoriv3o;
//   caches                - $XDG_CACHE_HOME/zoriv3o, by default ~/.cache/zoriv3o;
//   library               - <caches>/Library.
// Relative XDG values are ignored, as the XDG rules say. Nothing here creates a folder.
//
// The setters are for start-up and tests (main thread, before other threads read them); an
// empty value returns to the default. The getters may be called from any thread.
namespace platformfolders
{
extern const char* const kApplicationFolderName; // "zoriv3o"

void SetDataFolder(const std::string& folder);
std::string GetDataFolder();
std::string GetApplicationDirectory();

void SetDocumentsDirectory(const std::string& folder);
std::string GetDocumentsDirectory();
void SetCachesDirectory(const std::string& folder);
std::string GetCachesDirectory();
// The library: the caches folder's "Library" (the download cache lies in it); empty when the
// caches folder is unknown. In the caches folder because the documents folder is the gallery's
// and lists what the user made.
std::string GetLibraryDirectory();

// "HOME", else the password database's home directory; empty when neither is known.
std::string GetHomeDirectory();

// Marks a path as not to be backed up (the attribute "user.com.apple.MobileBackup", one byte 1) or
// removes the mark; true on success (removing an absent mark succeeds). False where the file
// system has no user attributes.
bool UpdateNoBackupFlag(const char* path, bool exclude);
bool IsExcludedFromBackup(const char* path);
}
