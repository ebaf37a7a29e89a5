/*
 * Runs the cache against real folders on disk and checks both the answers it gives and what is
 * left in the file system. The fixture gives each of its tests a fresh library folder; bundle
 * folders are then written by hand, with chosen sizes and last-use times, before or after a cache
 * has read its index. Tests that build a CachingManager wait for its index first, because another
 * thread fills it. Tests that use a bare Cache read the index without a thread, so it is complete
 * when the call returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Runtime/Caching/CachingManager.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SHA1.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
// The marker keeps an unreadable file apart from an empty one when a comparison fails.
std::string ReadText(const std::string& path)
{
    std::string text;
    return ReadStringFromFile(&text, path) ? text : "<missing>";
}

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteBytesToFile(text.data(), text.size(), path);
}

// A library folder of its own for each test, the cache area in it.
class CachingTest : public ::testing::Test
{
protected:
    // The library override has to be in place before a test builds a cache, since the cache area
    // is derived from it. A fatal failure here makes gtest skip the test body.
    void SetUp() override
    {
        FileSystem::Start();
        // A relative TMPDIR is ignored, so the library path is absolute whatever the working
        // directory.
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/caching-XXXXXX";
        // mkdtemp overwrites the six X characters in the string's own buffer, so pattern holds the
        // real folder name afterwards.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_Library = pattern;
        SetCachingLibraryDirectoryForTests(m_Library);
        m_Area = m_Library + "/DerudCache";
    }
    // The override goes first so that no later call resolves into the folder being deleted, and
    // the deletion runs while the file system is still started.
    void TearDown() override
    {
        SetCachingLibraryDirectoryForTests("");
        DeleteFileOrDirectory(m_Library);
        FileSystem::Shutdown();
    }

    // A bundle folder of the "Shared" cache with `bytes` of data, last used at `time`.
    std::string MakeBundleFolder(const std::string& key, size_t bytes, time_t time)
    {
        // Written straight to disk without telling a cache. A test that calls this after indexing
        // and needs the size counted must call AddToCache itself.
        const std::string folder = m_Area + "/Shared/" + key;
        EXPECT_TRUE(CreateDirectoryRecursive(folder));
        EXPECT_TRUE(WriteText(folder + "/__data", std::string(bytes, 'd')));
        EXPECT_GT(CachingManager::WriteInfoFile(folder, {"__data"}, time), 0);
        return folder;
    }

    // The deadline turns a stuck index thread into a failure instead of a hang. ASSERT_TRUE only
    // leaves this helper, so the calling test carries on after a timeout.
    static void WaitUntilReady(CachingManager& manager)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!manager.GetIsReady() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(manager.GetIsReady());
    }

    std::string m_Library;
    std::string m_Area;
};

TEST(CacheKeys, NameBeforeQueryAndHash)
{
    const Hash128 zero;
    const std::string plain = Cache::URLToPath("http://a.example/x/ui.bundle?v=1", zero);
    // 9 is the length of "ui.bundle". Host, directories and query play no part, so the same file
    // name from two servers shares one folder unless a version hash separates them.
    EXPECT_EQ(plain, GenerateHash("ui.bundle", 9));
    EXPECT_EQ(Cache::URLToPath("https://other.example/y/z/ui.bundle?token=2", zero), plain);
    EXPECT_EQ(Cache::URLToPath("ui.bundle", zero), plain);

    // The version is appended to the name before hashing, not to the finished key: 9 + 32 = 41
    // characters go in and 40 hex digits come out, so keys keep one length.
    const Hash128 version(0x0123456789abcdefull, 0x1ull);
    const std::string withHash = Cache::URLToPath("http://a.example/x/ui.bundle", version);
    const std::string named = "ui.bundle" + Hash128ToString(version);
    EXPECT_EQ(withHash, GenerateHash(named.data(), named.size()));
    EXPECT_NE(withHash, plain);
    EXPECT_EQ(withHash.size(), 40u);
}

TEST_F(CachingTest, BundleInfoFilesByteForByteAndBackAgain)
{
    const std::string folder = m_Library + "/bundle";
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    // 23 is the sum of the four lines with their line ends: 3 for the marker, 11 for the time, 2
    // for the count and 7 for the name.
    EXPECT_EQ(CachingManager::WriteInfoFile(folder, {"__data"}, 1700000000), 23);
    EXPECT_EQ(ReadText(folder + "/__info"), "-1\n1700000000\n1\n__data\n");

    // Times past 2038 stay whole.
    EXPECT_GT(CachingManager::WriteInfoFile(folder, {"a", "b"}, (time_t)5000000000ll), 0);
    time_t time = 0;
    std::vector<std::string> files;
    EXPECT_TRUE(CachingManager::ReadInfoFile(folder, &time, &files));
    EXPECT_EQ(time, (time_t)5000000000ll);
    EXPECT_EQ(files, (std::vector<std::string>{"a", "b"}));

    // Each text is read twice, once for the names and once for the time alone. The count is
    // compared with the names only in the first case: "-1, 42, 2, x" promises two names and holds
    // one, so the names fail while the time still reads. A count of 0 behaves the same way, a
    // missing count line or a wrong marker fails both, and lines beyond the count are ignored.
    const struct
    {
        const char* text;
        bool readsWithFiles;
        bool readsTimeOnly;
        std::vector<std::string> files;
    } cases[] = {
        {"-1\n42\n1\nx\n", true, true, {"x"}},
        {"-1\n42\n1\nx\nextra\n", true, true, {"x"}},
        {"5\n42\n1\nx\n", false, false, {}},
        {"-1\n42\n2\nx\n", false, true, {}},
        {"-1\n42\n2000000000\nx\n", false, true, {}},
        {"-1\n42\n0\n", false, true, {}},
        {"-1\n42\n", false, false, {}},
        {"", false, false, {}},
        {"garbage", false, false, {}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(WriteText(folder + "/__info", c.text));
        // Seeded so that a successful read has to replace the old contents; appending would leave
        // "stale" in front of "x".
        files = {"stale"};
        EXPECT_EQ(CachingManager::ReadInfoFile(folder, nullptr, &files), c.readsWithFiles) << c.text;
        if (c.readsWithFiles)
        {
            EXPECT_EQ(files, c.files) << c.text;
        }
        EXPECT_EQ(CachingManager::ReadInfoFile(folder, &time, nullptr), c.readsTimeOnly) << c.text;
    }
    DeleteFileOrDirectory(folder + "/__info");
    EXPECT_FALSE(CachingManager::ReadInfoFile(folder, &time, &files));
}

TEST_F(CachingTest, IndexingSumsFoldersAndDeletesExpiredOnes)
{
    // The folders must exist before the manager is built, because it starts indexing then. The
    // expired one lies 1000 seconds beyond the default delay, a margin that a slow run cannot use
    // up.
    const time_t now = time(nullptr);
    const std::string older = MakeBundleFolder("older", 80, now - 100);
    const std::string newer = MakeBundleFolder("newer@7", 80, now - 10);
    const std::string expired = MakeBundleFolder("expired", 80, now - Cache::kMaxExpirationDelay - 1000);
    // A malformed info file: indexed with time 0, never judged expired.
    const std::string malformed = MakeBundleFolder("malformed", 10, now);
    ASSERT_TRUE(WriteText(malformed + "/__info", "nonsense"));

    CachingManager manager;
    WaitUntilReady(manager);
    EXPECT_FALSE(IsDirectoryCreated(expired));
    // Both well-formed info files have the same length, since their times have ten digits each.
    // With 23 bytes apiece the total is 2 * (80 + 23) + 18 = 224: info files count towards a
    // folder's size, and the expired folder adds nothing.
    const uint64_t infoBytes = GetFileLength(older + "/__info");
    const uint64_t malformedBytes = 10 + 8;
    EXPECT_EQ(manager.GetCachingDiskSpaceUsed(), 2 * (80 + infoBytes) + malformedBytes);

    const std::vector<Cache::CachedFile> index = manager.GetCurrentCache()->GetIndex();
    ASSERT_EQ(index.size(), 3u);
    // The unreadable info file gives time 0, which sorts ahead of real times. The 7 after "@" in
    // the last folder's name comes back as its version.
    EXPECT_EQ(index[0].path, malformed);
    EXPECT_EQ(index[1].path, older);
    EXPECT_EQ(index[2].path, newer);
    EXPECT_EQ(index[2].version, 7);

    // The cache's info file: expiry, format 1, the oldest stamp.
    const std::string info = ReadText(m_Area + "/Shared/__info");
    char expected[64];
    // The third line is 0 because the malformed folder is the oldest entry.
    snprintf(expected, sizeof(expected), "%llu\n1\n0\n", (unsigned long long)manager.GetCurrentCache()->GetExpiresAt());
    EXPECT_EQ(info, expected);

    EXPECT_FALSE(manager.IsCached("http://x/y/nothing.bundle", Hash128()));
}

TEST_F(CachingTest, FreeSpaceDeletesTheLeastRecentlyUsedFirst)
{
    const time_t now = time(nullptr);
    const std::string older = MakeBundleFolder("older", 80, now - 100);
    const std::string newer = MakeBundleFolder("newer", 80, now - 10);
    Cache cache;
    cache.ReadCacheIndex("Shared", false);
    // The index read has already counted both folders from disk, info files included. Adding them
    // again replaces those sizes with 80 each, which keeps the sums below round.
    cache.AddToCache(older, 80);
    cache.AddToCache(newer, 80);
    cache.SetMaximumDiskSpaceAvailable(100);

    // 160 used + 20 wanted is over 100, so the older folder goes; 80 + 20 is exactly 100, and
    // reaching the limit still counts as fitting.
    EXPECT_TRUE(cache.FreeSpace(20));
    EXPECT_FALSE(IsDirectoryCreated(older));
    EXPECT_TRUE(IsDirectoryCreated(newer));
    EXPECT_EQ(cache.GetBytesUsed(), 80u);

    // A loaded folder is never deleted: not enough room, nothing more goes.
    cache.DidLoadAssetBundle(newer);
    // 80 + 50 exceeds 100 and the one remaining folder is loaded, so the call fails. Once it is
    // unloaded the same request deletes it and succeeds.
    EXPECT_FALSE(cache.FreeSpace(50));
    EXPECT_TRUE(IsDirectoryCreated(newer));
    cache.DidUnloadAssetBundle(newer);
    EXPECT_TRUE(cache.FreeSpace(50));
    EXPECT_FALSE(IsDirectoryCreated(newer));
    EXPECT_EQ(cache.GetBytesUsed(), 0u);
}

TEST_F(CachingTest, NothingOutsideTheCacheAreaIsDeleted)
{
    // A sibling of the cache area inside the library folder. Its last use, 1000 seconds after the
    // epoch, is far past the expiration delay.
    const std::string outside = m_Library + "/precious";
    ASSERT_TRUE(CreateDirectoryRecursive(outside));
    ASSERT_GT(CachingManager::WriteInfoFile(outside, {"__data"}, 1000), 0);
    Cache cache;
    cache.ReadCacheIndex("Shared", false);
    // Expired by its info file, yet not the cache's to delete.
    cache.AddToCache(outside, 10);
    EXPECT_TRUE(IsDirectoryCreated(outside));
    // The text starts with the area's path, but the two ".." steps climb from Shared to the
    // library folder, so a plain prefix test would accept it.
    cache.AddToCache(m_Area + "/Shared/../../precious", 10);
    // With no room allowed, a single byte can never fit, which pushes FreeSpace to delete whatever
    // it may.
    cache.SetMaximumDiskSpaceAvailable(0);
    EXPECT_FALSE(cache.FreeSpace(1));
    EXPECT_TRUE(IsDirectoryCreated(outside));
    EXPECT_FALSE(IsInsideCachingArea(m_Area));
    EXPECT_FALSE(IsInsideCachingArea(m_Area + "/Shared/../x"));
    EXPECT_TRUE(IsInsideCachingArea(m_Area + "/Shared/key"));
}

TEST_F(CachingTest, CleanCacheRefusedWhileABundleIsLoaded)
{
    const std::string folder = MakeBundleFolder("key", 10, time(nullptr));
    CachingManager manager;
    WaitUntilReady(manager);
    // The reference stays good only while the manager keeps this cache; a swap or Dispose could
    // destroy it.
    Cache& cache = *manager.GetCurrentCache();
    cache.DidLoadAssetBundle(folder);
    EXPECT_FALSE(cache.CleanCache());
    EXPECT_TRUE(IsDirectoryCreated(folder));
    cache.DidUnloadAssetBundle(folder);
    EXPECT_TRUE(cache.CleanCache());
    EXPECT_FALSE(IsDirectoryCreated(m_Area + "/Shared"));
    EXPECT_EQ(manager.GetCachingDiskSpaceUsed(), 0u);
}

TEST_F(CachingTest, ExpirationDelayAndSpaceFigures)
{
    CachingManager manager;
    WaitUntilReady(manager);
    {
        // The capture covers just this call, so exactly one line is expected. The delay is clamped
        // to the maximum, not refused.
        ScopedLogCapture capture;
        manager.GetCurrentCache()->SetExpirationDelay(20000000);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].find("Cache expiration may not be higher then 12960000"), std::string::npos);
    }
    EXPECT_EQ(manager.GetExpirationDelay(), 12960000);

    // AddToCache takes the size it is handed, here 300 for a folder holding far less. With a limit
    // of 200 the free space must be 0, where an unsigned 200 - 300 would wrap to a huge number;
    // with 1000 it is 700.
    manager.GetCurrentCache()->AddToCache(MakeBundleFolder("k", 10, time(nullptr)), 300);
    manager.SetMaximumDiskSpaceAvailable(200);
    EXPECT_EQ(manager.GetCachingDiskSpaceFree(), 0u);
    manager.SetMaximumDiskSpaceAvailable(1000);
    EXPECT_EQ(manager.GetCachingDiskSpaceFree(), 700u);
    // Sizes over 4 GiB stay whole.
    manager.GetCurrentCache()->AddToCache(MakeBundleFolder("big", 1, time(nullptr)), 5ull << 30);
    // The total may pass the limit of 1000, since adding a folder does not make room by itself.
    EXPECT_EQ(manager.GetCachingDiskSpaceUsed(), (5ull << 30) + 300);
}

TEST_F(CachingTest, CachedMarkedAndTempFolders)
{
    CachingManager manager;
    WaitUntilReady(manager);
    const std::string url = "http://host/path/ui.bundle";
    const std::string key = Cache::URLToPath(url, Hash128());
    // Created after indexing and with a long expired time, yet IsCached finds it: the answer does
    // not depend on the earlier index read or on the age.
    const std::string folder = MakeBundleFolder(key, 5, 1000);
    EXPECT_TRUE(manager.IsCached(url, Hash128()));
    EXPECT_FALSE(manager.IsCached(url, Hash128(1, 2)));
    EXPECT_TRUE(manager.MarkAsUsed(url, Hash128()));
    time_t used = 0;
    ASSERT_TRUE(CachingManager::ReadInfoFile(folder, &used, nullptr));
    EXPECT_GT(used, 1000);

    const std::string temp = manager.GetTempFolder();
    ASSERT_FALSE(temp.empty());
    // 6 is the length of "/Temp/".
    EXPECT_EQ(temp.compare(0, m_Area.size() + 6, m_Area + "/Temp/"), 0);
    EXPECT_TRUE(IsDirectoryCreated(temp));
    {
        ScopedLogCapture capture;
        // A refused move has to leave the temporary folder intact, because the next move uses it
        // again.
        EXPECT_FALSE(manager.MoveTempFolder(temp, folder));
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].find("destination exists"), std::string::npos);
    }
    const std::string target = m_Area + "/Shared/moved";
    EXPECT_TRUE(manager.MoveTempFolder(temp, target));
    EXPECT_TRUE(IsDirectoryCreated(target));

    const std::string leftover = manager.GetTempFolder();
    ASSERT_FALSE(leftover.empty());
    manager.ClearTempFolder();
    EXPECT_FALSE(IsDirectoryCreated(leftover));
}

TEST_F(CachingTest, NoBackupFlagOnlyOnTheFolder)
{
    CachingManager manager;
    WaitUntilReady(manager);
    const std::string url = "http://host/ui.bundle";
    const std::string folder = MakeBundleFolder(Cache::URLToPath(url, Hash128()), 5, time(nullptr));
    const std::string outside = m_Library + "/outside.txt";
    ASSERT_TRUE(WriteText(outside, "x"));
    // Clearing the flag doubles as a probe for attribute support, and it starts both files from a
    // known state.
    if (!platformfolders::UpdateNoBackupFlag(outside.c_str(), false) ||
        !platformfolders::UpdateNoBackupFlag((folder + "/__data").c_str(), false))
        GTEST_SKIP() << "the test folder's file system has no user attributes";
    // The second and third names reach the same outside file, one by climbing three levels from
    // the bundle folder to the library folder, the other by absolute path. One flag check
    // therefore covers both.
    ASSERT_GT(CachingManager::WriteInfoFile(folder, {"__data", "../../../outside.txt", outside}, time(nullptr)), 0);

    manager.SetNoBackupFlag(url, Hash128(), true);
    EXPECT_TRUE(platformfolders::IsExcludedFromBackup((folder + "/__data").c_str()));
    EXPECT_FALSE(platformfolders::IsExcludedFromBackup(outside.c_str()));
    manager.SetNoBackupFlag(url, Hash128(), false);
    EXPECT_FALSE(platformfolders::IsExcludedFromBackup((folder + "/__data").c_str()));
}

TEST_F(CachingTest, WithoutACurrentCacheEveryCallAnswersNone)
{
    CachingManager manager;
    WaitUntilReady(manager);
    const std::string url = "http://host/ui.bundle";
    MakeBundleFolder(Cache::URLToPath(url, Hash128()), 5, time(nullptr));
    manager.Dispose();
    ASSERT_EQ(manager.GetCurrentCache(), nullptr);

    EXPECT_FALSE(manager.IsCached(url, Hash128()));
    EXPECT_FALSE(manager.MarkAsUsed(url, Hash128()));
    // These three calls return nothing to check; the test is that they come back without a cache
    // to work on.
    manager.SetNoBackupFlag(url, Hash128(), true);
    manager.DidUnloadAssetBundle(m_Area + "/Shared/x");
    manager.SetMaximumDiskSpaceAvailable(10);
    EXPECT_EQ(manager.GetCachingDiskSpaceUsed(), 0u);
    EXPECT_EQ(manager.GetCachingDiskSpaceFree(), 0u);
    EXPECT_EQ(manager.GetMaximumDiskSpaceAvailable(), 0u);
    EXPECT_EQ(manager.GetExpirationDelay(), 0);
    EXPECT_FALSE(manager.GetIsReady());

    // The bundle was only out of reach: a new current cache finds it again.
    manager.Reset();
    WaitUntilReady(manager);
    EXPECT_TRUE(manager.IsCached(url, Hash128()));
}

TEST_F(CachingTest, QueriesWhileTheCurrentCacheIsSwapped)
{
    CachingManager manager;
    WaitUntilReady(manager);
    const std::string url = "http://host/ui.bundle";
    const std::string folder = MakeBundleFolder(Cache::URLToPath(url, Hash128()), 5, time(nullptr));
    std::atomic<bool> done(false);
    // The lambda uses manager and done by reference, so the thread must be joined before they go
    // out of scope.
    std::thread swapper([&] {
        for (int i = 0; i < 200; ++i)
            manager.SetCurrentCache("Shared", 1000);
        done = true;
    });
    // Each query sees either the old cache or the new one whole, never one being destroyed.
    int misses = 0;
    // Misses are counted, not asserted, because a fatal assertion would return with the thread
    // still joinable, and destroying such a std::thread ends the process.
    while (!done)
    {
        misses += manager.IsCached(url, Hash128()) ? 0 : 1;
        misses += manager.MarkAsUsed(url, Hash128()) ? 0 : 1;
        const uint64_t limit = manager.GetMaximumDiskSpaceAvailable();
        // INT64_MAX is the limit of the default cache, seen until the first swap puts 1000 in its
        // place.
        misses += limit == 1000 || limit == uint64_t(INT64_MAX) ? 0 : 1;
    }
    swapper.join();
    EXPECT_EQ(misses, 0);
    time_t used = 0;
    ASSERT_TRUE(CachingManager::ReadInfoFile(folder, &used, nullptr));
    EXPECT_GT(used, 0);
}
}
