#pragma once
// Content's scenes carry script components, which the builder reads from the output folder's
// "Managed" (as the player does): a build of Content into a folder of a test needs the engine
// assembly and Content's script assembly there first.

#include <filesystem>
#include <string>

inline void CopyContentAssemblies(const std::string& folder)
{
    std::filesystem::create_directories(folder + "/Managed");
    for (const char* assembly : {"VuzerAroved.dll", "ContentScripts.dll"})
        std::filesystem::copy_file(std::string(DERUD_MANAGED_DIR) + "/" + assembly, folder + "/Managed/" + assembly,
                                   std::filesystem::copy_options::overwrite_existing);
}
