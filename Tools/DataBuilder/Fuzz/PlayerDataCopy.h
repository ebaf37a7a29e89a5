#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/Player/EngineInitialization.h"

// The copy of a built data folder that the player-road harnesses change and the player runs on,
// in a temporary folder of its own as "<folder>/Data" (the contents folder being its parent, as
// in the phone's application bundle). The copy leaves out the player data archive
// ("data.zoriv3o"): the player prefers it to the loose files, so with it the changed loose files
// would never be read. It keeps the clean bytes of the files an input may change (`targets`,
// relative to the data folder) and is removed on destruction. Main thread.
namespace playerroadfuzz
{
inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return (bool)out.flush();
}

// For a harness whose process libFuzzer ends without destructors: `folder` (one per process) is
// removed at exit, by this process only: a forked child that ends through exit() (the script
// runtime may) runs the handler too, and must not take the folder from under its parent.
inline void RemoveFolderAtExit(const std::string& folder)
{
    static std::string s_Folder;
    static pid_t s_Owner = 0;
    s_Folder = folder;
    s_Owner = getpid();
    std::atexit(+[] {
        if (getpid() != s_Owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(s_Folder, ignored);
    });
}

class PlayerDataCopy
{
public:
    PlayerDataCopy(const std::string& builtDataFolder, const std::vector<std::string>& targets) : m_Targets(targets)
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "player-road-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_Root = pattern;
        m_Data = m_Root + "/Data";
        if (!CopyData(builtDataFolder))
            return;
        for (const std::string& name : m_Targets)
            m_Clean.push_back(ReadWholeFile(m_Data + "/" + name));
        m_Copied = true;
    }

    ~PlayerDataCopy()
    {
        if (!m_Root.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Root, ignored);
        }
    }

    PlayerDataCopy(const PlayerDataCopy&) = delete;
    PlayerDataCopy& operator=(const PlayerDataCopy&) = delete;

    // False when the temporary folder could not be made or the data folder not copied into it.
    bool Copied() const { return m_Copied; }
    // The temporary folder (the contents folder, holding "Data"), for a process that ends without
    // the destructor.
    const std::string& Folder() const { return m_Root; }
    const std::string& DataFolder() const { return m_Data; }
    const std::vector<std::vector<uint8_t>>& CleanFiles() const { return m_Clean; }
    std::string PathOf(size_t target) const { return m_Data + "/" + m_Targets[target]; }
    bool WriteTarget(size_t target, const std::vector<uint8_t>& bytes) const { return WriteWholeFile(PathOf(target), bytes); }

private:
    bool CopyData(const std::string& builtDataFolder)
    {
        std::error_code error;
        std::filesystem::create_directories(m_Data, error);
        for (const auto& entry : std::filesystem::directory_iterator(builtDataFolder, error))
        {
            if (entry.path().filename() == kPlayerDataBundleFilename)
                continue;
            std::filesystem::copy(entry.path(), m_Data + "/" + entry.path().filename().string(),
                                  std::filesystem::copy_options::recursive, error);
            if (error)
                return false;
        }
        return !error;
    }

    std::vector<std::string> m_Targets;
    std::string m_Root;
    std::string m_Data;
    std::vector<std::vector<uint8_t>> m_Clean;
    bool m_Copied = false;
};
}
