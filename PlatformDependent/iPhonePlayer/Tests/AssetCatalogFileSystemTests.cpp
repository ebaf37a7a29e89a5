/*
 * Runs the "res:" file handler against a real temporary folder that holds one 100-byte file and
 * one subfolder. The fixture makes the folder and the handler anew for each test, and Entry turns
 * a path into the entry that the handler's calls take. One test follows a single open entry
 * through reads, seeks and closing, with each seek starting from the position the step before it
 * left. The other checks which paths resolve and which operations are refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/AssetCatalogFileSystem.h"

namespace
{
class AssetCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/derud-res-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
        std::string bytes;
        // Byte i holds the value i, so the first byte of a read tells which offset it came from.
        for (int i = 0; i < 100; ++i)
            bytes += (char)i;
        std::ofstream(m_Folder + "/hundred", std::ios::binary) << bytes;
        ::mkdir((m_Folder + "/dir").c_str(), 0700);
        m_Handler = std::make_unique<AssetCatalogFileSystemHandler>("res:", m_Folder);
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so the file and the subfolder go first.
        std::remove((m_Folder + "/hundred").c_str());
        ::rmdir((m_Folder + "/dir").c_str());
        ::rmdir(m_Folder.c_str());
    }

    FileEntryData Entry(const char* path)
    {
        FileEntryData entry;
        std::strncpy(entry.path, path, sizeof entry.path - 1);
        m_Handler->InitializeFileEntry(entry);
        return entry;
    }

    std::string m_Folder;
    std::unique_ptr<AssetCatalogFileSystemHandler> m_Handler;
};
}

TEST_F(AssetCatalogTest, ReadsAndSeeksByTheTable)
{
    FileEntryData entry = Entry("res://hundred");
    ASSERT_TRUE(m_Handler->Open(entry, kReadPermission, kNormalBehavior));
    EXPECT_EQ(100u, m_Handler->Size(entry));

    struct ReadCase
    {
        uint64_t position, count;
        bool result;
        uint64_t read, positionAfter;
    };
    const ReadCase reads[] = {
        {0, 10, true, 10, 10},
        {90, 100, true, 10, 100},
        {100, 5, true, 0, 100},
        {101, 5, true, 0, 101},   // past the end: nothing read, the position moves there
        // A count that would wrap p + n around 2^64 reads only what is left.
        {50, UINT64_MAX - 10, true, 50, 100},
        {UINT64_MAX, 1, true, 0, UINT64_MAX},
    };
    for (const ReadCase& c : reads)
    {
        // The buffer is larger than the file and filled with 0xEE (238), a value the file does not
        // contain as its bytes stop at 99. An untouched byte can therefore be told from one that
        // was read.
        std::vector<unsigned char> buffer(128, 0xEE);
        uint64_t read = 999;
        EXPECT_EQ(c.result, m_Handler->Read(entry, c.position, c.count, buffer.data(), &read)) << c.position;
        EXPECT_EQ(c.read, read) << c.position;
        EXPECT_EQ(c.positionAfter, m_Handler->Position(entry)) << c.position;
        if (c.read > 0)
        {
            EXPECT_EQ((unsigned char)c.position, buffer[0]);
            EXPECT_EQ(0xEE, buffer[c.read]);   // nothing written past the count
        }
    }

    struct SeekCase
    {
        int64_t offset;
        int origin;
        bool result;
        uint64_t position;
    };
    // The rows depend on their order. An offset from the end counts backwards, so 10 gives 100 -
    // 10 = 90; -5 from there gives 85; 20 more would be 105, past the length, and the position
    // stays at 85.
    const SeekCase seeks[] = {
        {0, kFileOriginEnd, true, 100},
        {10, kFileOriginEnd, true, 90},
        {-5, kFileOriginCurrent, true, 85},
        {20, kFileOriginCurrent, false, 85},   // beyond the length: unchanged
        {-1, kFileOriginBeginning, false, 85},
        {101, kFileOriginEnd, false, 85},
        {40, kFileOriginBeginning, true, 40},
        {7, 9, true, 0},   // an unknown origin rewinds
    };
    for (const SeekCase& c : seeks)
    {
        EXPECT_EQ(c.result, m_Handler->Seek(entry, c.offset, (FileOrigin)c.origin)) << c.offset << " " << c.origin;
        EXPECT_EQ(c.position, m_Handler->Position(entry)) << c.offset << " " << c.origin;
    }
    // The last seek left the position at 0, so this overload, which takes no position, reads byte
    // 0, whose value is 0.
    unsigned char first = 0xEE;
    uint64_t read = 0;
    ASSERT_TRUE(m_Handler->Read(entry, 1, &first, &read));
    EXPECT_EQ(0, first);
    EXPECT_TRUE(m_Handler->Close(entry));
    EXPECT_FALSE(m_Handler->Close(entry));
    EXPECT_FALSE(m_Handler->Read(entry, 1, &first, &read));
    EXPECT_FALSE(m_Handler->Seek(entry, 0, kFileOriginBeginning));
}

TEST_F(AssetCatalogTest, MissingAssetsWritesFoldersAndEscapesFail)
{
    // "dir" exists on disk but is no asset. The last path would lead back to the existing file if
    // its ".." were resolved, and it is refused all the same.
    for (const char* path : {"res:missing", "res:dir", "res:", "res:../hundred", "res:a/../hundred"})
    {
        FileEntryData entry = Entry(path);
        EXPECT_FALSE(m_Handler->Open(entry, kReadPermission, kNormalBehavior)) << path;
        EXPECT_FALSE(m_Handler->Exists(entry)) << path;
        EXPECT_EQ(0u, m_Handler->Size(entry)) << path;
    }
    // No slash, one slash or three after the prefix name the same file.
    for (const char* path : {"res:hundred", "res:/hundred", "res:///hundred"})
    {
        FileEntryData entry = Entry(path);
        EXPECT_TRUE(m_Handler->Exists(entry)) << path;
        EXPECT_EQ(100u, m_Handler->Size(entry)) << path;
    }
    FileEntryData entry = Entry("res:hundred");
    // The file exists, so these refusals come from the requested access and not from a missing
    // asset.
    EXPECT_FALSE(m_Handler->Open(entry, kWritePermission, kNormalBehavior));
    EXPECT_FALSE(m_Handler->Open(entry, kReadWritePermission, kNormalBehavior));
    EXPECT_FALSE(m_Handler->Delete(entry, false));
    EXPECT_FALSE(m_Handler->IsDir(entry));
    EXPECT_TRUE(m_Handler->CanHandle("res:x"));
    EXPECT_FALSE(m_Handler->CanHandle("/res:x"));
    EXPECT_EQ("res:/x", m_Handler->ToAbsolute("x"));
    EXPECT_STREQ("AssetCatalog", m_Handler->Name());
    EXPECT_EQ(std::string("x"), m_Handler->StripMountPoint("res:///x"));
    EXPECT_EQ(entry.handler, m_Handler.get());
}
