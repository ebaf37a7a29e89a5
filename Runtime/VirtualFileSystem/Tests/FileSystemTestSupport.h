#pragma once

// Fixtures shared by the file-system tests of several modules (header only, so it links nowhere).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace vfstest
{
// The engine's file system for a whole test program, as in the player: started before the first
// test, shut down after the last (::testing::AddGlobalTestEnvironment(new FileSystemEnvironment)).
class FileSystemEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { FileSystem::Start(); }
    void TearDown() override { FileSystem::Shutdown(); }
};

// A fresh folder under the system's temporary folder, removed with everything in it (links are
// removed, never followed) when the test ends.
class TempFolder
{
public:
    TempFolder()
    {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/vfs-test-XXXXXX";
        char* made = mkdtemp(&pattern[0]);
        if (made != nullptr)
            m_Path = made;
    }
    ~TempFolder()
    {
        if (!m_Path.empty())
            nftw(m_Path.c_str(), RemoveItem, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    static int RemoveItem(const char* path, const struct stat*, int, struct FTW*)
    {
        // Tests make folders read-only to provoke failures; open them up again to clean.
        chmod(path, 0700);
        remove(path);
        return 0;
    }
    std::string m_Path;
};

inline bool WriteLocalFile(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

inline std::string ReadLocalFile(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "<missing>";
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

inline bool LocalExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Bytes whose value depends on their offset, so a misplaced chunk is noticed.
inline std::string PatternBytes(size_t count, unsigned seed = 1)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return bytes;
}

// The file system for the length of one test.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetFileSystem(), nullptr) << "a previous test left the file system running";
        FileSystem::Start();
        ASSERT_FALSE(m_Temp.Path().empty());
    }
    void TearDown() override
    {
        FileSystem::SetArchiveFileSystemFactory(nullptr, nullptr);
        FileSystem::Shutdown();
    }

    std::string Temp(const std::string& name) const { return m_Temp / name; }

    TempFolder m_Temp;
};
}
