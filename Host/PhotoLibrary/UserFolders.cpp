/*
 * Finds the Videos and Pictures folders by scanning the user-dirs text line by line and filling
 * any gap from the home folder. MachineUserFolders collects the environment and the file's text,
 * then leaves every decision to ParseUserFolders, which touches neither.
 */
#include "Host/PhotoLibrary/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host
{
namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The quoted value of `KEY="..."` on `line`, "$HOME" expanded; false when the line is not it.
bool ReadEntry(const std::string& line, const std::string& key, const std::string& home, std::string& value)
{
    const std::string prefix = key + "=\"";
    // The match starts at column 0, so a line beginning with "#" or a space fails here.
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    const size_t end = line.find('"', prefix.size());
    if (end == std::string::npos)
        return false;
    std::string text = line.substr(prefix.size(), end - prefix.size());
    // With home "/home/kid", "$HOME/Pics" becomes "/home/kid/Pics".
    if (text.compare(0, 5, "$HOME") == 0)
        text = home + text.substr(5);
    // The user-dirs file format allows only absolute paths or ones under $HOME.
    if (text.empty() || text[0] != '/')
        return false;
    // Written only on success, so a malformed later line leaves an earlier good entry standing.
    value = text;
    return true;
}
}

UserFolders ParseUserFolders(const std::string& userDirsText, const std::string& home)
{
    UserFolders folders;
    std::istringstream lines(userDirsText);
    std::string line;
    while (std::getline(lines, line))
    {
        ReadEntry(line, "XDG_VIDEOS_DIR", home, folders.videos);
        ReadEntry(line, "XDG_PICTURES_DIR", home, folders.pictures);
    }
    if (folders.videos.empty())
        folders.videos = home + "/Videos";
    if (folders.pictures.empty())
        folders.pictures = home + "/Pictures";
    return folders;
}

UserFolders MachineUserFolders()
{
    const std::string home = Environment("HOME");
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    std::stringstream text;
    // A missing file adds nothing to the text, and both folders then take their defaults.
    text << file.rdbuf();
    return ParseUserFolders(text.str(), home);
}
}
