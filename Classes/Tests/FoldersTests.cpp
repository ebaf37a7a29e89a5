#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Classes/Derud/DerudFolders.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/File/PlatformFolders.h"

TEST(ShellFolders, TheLibraryLivesInTheCachesAndFoldersAreKept)
{
    const char* documents = DerudDocumentsDir();
    ASSERT_NE(nullptr, documents);
    EXPECT_EQ(platformfolders::GetDocumentsDirectory(), documents);
    EXPECT_EQ(platformfolders::GetCachesDirectory() + "/Library", DerudLibraryDir());
    EXPECT_EQ(platformfolders::GetCachesDirectory(), DerudCachesDir());
    // The download cache keeps its area in the library the shell reports.
    EXPECT_EQ(std::string(DerudLibraryDir()) + "/DerudCache", GetCachingManagerPath("", false));
    // The same string every time: filled once.
    EXPECT_EQ(documents, DerudDocumentsDir());
}

TEST(ShellFolders, NoBackupMarkOnAMissingFileFails)
{
    EXPECT_FALSE(DerudUpdateNoBackupFlag("no-such-file-here", 1));
    EXPECT_FALSE(DerudUpdateNoBackupFlag("no-such-file-here", 0));
    EXPECT_FALSE(DerudUpdateNoBackupFlag(nullptr, 1));
    std::ofstream("marked.txt") << "x";
    // Filesystems without user attributes (some tmpfs) refuse; where they work, the mark reads back.
    if (DerudUpdateNoBackupFlag("marked.txt", 1))
    {
        EXPECT_TRUE(platformfolders::IsExcludedFromBackup("marked.txt"));
        EXPECT_TRUE(DerudUpdateNoBackupFlag("marked.txt", 0));
        EXPECT_FALSE(platformfolders::IsExcludedFromBackup("marked.txt"));
    }
    std::remove("marked.txt");
}

TEST(ShellFolders, SixteenFontFallbacksInOrder)
{
    const char** fonts = DerudFontFallbacks();
    int n = 0;
    while (fonts[n] != nullptr)
        ++n;
    EXPECT_EQ(16, n);
    EXPECT_STREQ("Hiragino Kaku Gothic ProN", fonts[0]);
    EXPECT_STREQ("Helvetica", fonts[8]);
    EXPECT_STREQ(".LastResort", fonts[15]);
}

TEST(ShellFolders, OnDemandRequestsCompleteBeforeTheyAreReturned)
{
    struct Done
    {
        int calls = 0;
        bool nullError = false;
    } done;
    const char* tags[] = {"level1"};
    void* handle = DerudOnDemandResourcesCreateRequest(tags, 1, +[](void* data, const char* error) {
        Done* d = static_cast<Done*>(data);
        ++d->calls;
        d->nullError = error == nullptr;
    }, &done);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(1, done.calls);
    EXPECT_TRUE(done.nullError);
    EXPECT_EQ(1.0f, DerudOnDemandResourcesGetProgress(handle));
    EXPECT_EQ(0.5f, DerudOnDemandResourcesGetLoadingPriority(handle));
    EXPECT_STREQ("Textures/a.png", DerudOnDemandResourcesGetResourcePath(handle, "Textures/a.png"));
    DerudOnDemandResourcesRelease(handle);
    DerudOnDemandResourcesRelease(nullptr);
}
