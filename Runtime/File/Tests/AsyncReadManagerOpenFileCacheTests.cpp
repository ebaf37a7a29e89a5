#include <gtest/gtest.h>

#include <string>

#include "Runtime/File/AsyncReadManagerOpenFileCache.h"
#include "Runtime/File/Tests/AsyncReadManagerTestSupport.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

using asyncreadtest::LogCapture;
using asyncreadtest::Pattern;
using asyncreadtest::RecordingFileSystem;
using asyncreadtest::WriteFile;

namespace
{
// The cache on its own, on the test thread (its only thread, as the read thread is in use).
class AsyncReadManagerOpenFileCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        GetFileSystem()->MountHandler(&m_Files);
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(WriteFile(Name(i), Pattern(8, static_cast<uint8_t>(i))));
    }

    void TearDown() override
    {
        m_Cache.reset();
        GetFileSystem()->UnmountHandler(&m_Files);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    static std::string Name(int i) { return "rec:/cached" + std::to_string(i); }

    RecordingFileSystem m_Files;
    std::unique_ptr<OpenFileCache> m_Cache = std::make_unique<OpenFileCache>();
    bool m_StartedFileSystem = false;
};

TEST_F(AsyncReadManagerOpenFileCacheTest, GivesTheSameOpenFileForTheSamePath)
{
    File* first = m_Cache->OpenCached(Name(1));
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsValid());
    EXPECT_EQ(first, m_Cache->OpenCached(Name(1)));
    EXPECT_EQ(1, m_Files.ReadOpens(Name(1)));
    EXPECT_EQ(1, m_Cache->CachedCount());
}

TEST_F(AsyncReadManagerOpenFileCacheTest, HoldsFiveFilesAndReplacesTheLeastRecentlyUsed)
{
    for (int i = 1; i <= 5; ++i)
        ASSERT_NE(nullptr, m_Cache->OpenCached(Name(i)));
    EXPECT_EQ(5, m_Cache->CachedCount());
    m_Cache->OpenCached(Name(1));
    ASSERT_NE(nullptr, m_Cache->OpenCached(Name(6)));
    EXPECT_EQ(5, m_Cache->CachedCount());
    EXPECT_TRUE(m_Cache->IsCached(Name(1)));
    EXPECT_FALSE(m_Cache->IsCached(Name(2)));
    EXPECT_TRUE(m_Cache->IsCached(Name(6)));
}

// The slot is given up before the open is tried, so a failed open costs the least recently
// used file its place.
TEST_F(AsyncReadManagerOpenFileCacheTest, AFailedOpenLogsAndFreesTheSlotItWasGiven)
{
    for (int i = 1; i <= 5; ++i)
        m_Cache->OpenCached(Name(i));
    LogCapture log;
    EXPECT_EQ(nullptr, m_Cache->OpenCached("rec:/absent"));
    EXPECT_TRUE(log.Contains("Could not open file rec:/absent for read"));
    EXPECT_EQ(4, m_Cache->CachedCount());
    EXPECT_FALSE(m_Cache->IsCached(Name(1)));
    EXPECT_FALSE(m_Cache->IsCached("rec:/absent"));
}

TEST_F(AsyncReadManagerOpenFileCacheTest, PathsAreComparedExactly)
{
    m_Cache->OpenCached(Name(1));
    // The memory files ignore case, the cache does not: this is a second open.
    const std::string upper = "rec:/CACHED1";
    ASSERT_NE(nullptr, m_Cache->OpenCached(upper));
    EXPECT_EQ(2, m_Cache->CachedCount());
}

TEST_F(AsyncReadManagerOpenFileCacheTest, ForceCloseAndDestructionCloseTheFiles)
{
    m_Cache->OpenCached(Name(1));
    m_Cache->OpenCached(Name(2));
    m_Cache->ForceClose(Name(1));
    EXPECT_FALSE(m_Cache->IsCached(Name(1)));
    EXPECT_EQ(1, m_Cache->CachedCount());
    m_Cache->ForceClose("rec:/never");
    EXPECT_EQ(1, m_Cache->CachedCount());
    m_Cache->ForceCloseAll();
    EXPECT_EQ(0, m_Cache->CachedCount());

    // Writing the file closed it once; every read open is closed by the time the cache is gone.
    m_Cache->OpenCached(Name(3));
    m_Cache->OpenCached(Name(4));
    const int closesBefore = m_Files.Closes(Name(3));
    m_Cache.reset();
    EXPECT_EQ(closesBefore + 1, m_Files.Closes(Name(3)));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(m_Files.ReadOpens(Name(i)) + 1, m_Files.Closes(Name(i))) << Name(i);
}
}
