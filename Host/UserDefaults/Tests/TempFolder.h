#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of its own under the temporary folder ($TMPDIR, which each suite gets to itself), named
// `prefix` and six random characters; empty when it cannot be made.
inline std::string MakeTempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Removes `path` with everything in it; true when it is gone.
inline bool RemoveFolder(const std::string& path)
{
    std::error_code failed;
    std::filesystem::remove_all(path, failed);
    return !failed;
}
