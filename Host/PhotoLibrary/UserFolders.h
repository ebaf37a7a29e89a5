#pragma once

#include <string>

// The user's Videos and Pictures folders, where the photo library of this machine lives: the
// XDG user directories ("$XDG_CONFIG_HOME/user-dirs.dirs", else "$HOME/.config/user-dirs.dirs"),
// else "$HOME/Videos" and "$HOME/Pictures". Any thread.
namespace host
{
struct UserFolders
{
    std::string videos;
    std::string pictures;
};

// The folders named by the text of a user-dirs.dirs file (lines XDG_VIDEOS_DIR="$HOME/Videos",
// "$HOME" expanded, comments and other lines skipped), each falling back to its folder under
// `home` when the file does not name it.
UserFolders ParseUserFolders(const std::string& userDirsText, const std::string& home);

// The machine's, read from the environment and the file each time.
UserFolders MachineUserFolders();
}
