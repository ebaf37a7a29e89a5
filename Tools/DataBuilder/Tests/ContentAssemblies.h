#pragma once
// Content's scenes carry script components, which the builder reads from the output folder's
// "Managed" (as the player does): a build of Content into a folder of a test needs the engine
// assembly, Content's script assembly and the framework assemblies it stands on there first:
// every assembly of the build's Managed folder is copied.

#include <filesystem>
#include <string>

inline void CopyContentAssemblies(const std::string& folder)
{
    std::filesystem::create_directories(folder + "/Managed");
    for (const auto& entry : std::filesystem::directory_iterator(DERUD_MANAGED_DIR))
    {
        if (entry.path().extension() == ".dll")
            std::filesystem::copy_file(entry.path(), folder + "/Managed/" + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}
