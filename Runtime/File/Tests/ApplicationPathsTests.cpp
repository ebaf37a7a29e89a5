/*
 * Checks the folder paths as the engine's callers see them, through the path functions, the local
 * file system handler and file entries, against the overrides and environment variables that feed
 * them. The tests change process-wide state: ScopedEnv puts each variable back at the end of its
 * scope, and the fixture clears the folder overrides after each test. Expected paths are written
 * out in full where the inputs are fixed, and built from the temporary folder where directories
 * are really created.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "Runtime/File/ApplicationPaths.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// Keeps an environment variable as it was.
class ScopedEnv
{
public:
    // Whether the variable existed is kept apart from its value, so that an unset one is unset
    // again and not left empty. The old value is copied because setenv may invalidate the pointer
    // getenv gave. A null value unsets the variable for the scope.
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        const char* old = getenv(name);
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_Had)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_Name;
    bool m_Had;
    std::string m_Old;
};

class ApplicationPathsTest : public vfstest::FileSystemTest
{
protected:
    // The overrides belong to the process, not to the fixture, and would otherwise leak into the
    // next test. An empty string brings each default back.
    void TearDown() override
    {
        platformfolders::SetDataFolder("");
        platformfolders::SetDocumentsDirectory("");
        platformfolders::SetCachesDirectory("");
        FileSystemTest::TearDown();
    }
};

TEST_F(ApplicationPathsTest, TheDataFolderIsBesideTheExecutableUnlessSet)
{
    LocalFileSystemHandler* local = GetFileSystem()->LocalFileSystem();
    const std::string application = local->GetApplicationFolder();
    EXPECT_FALSE(application.empty());
    EXPECT_EQ(GetAppDataPath(), application + "/Data");
    EXPECT_EQ(GetStreamingAssetsPath(), application + "/Data/Raw");
    EXPECT_EQ(local->GetApplicationManagedPath(), application + "/Data/Managed");

    // The trailing slash is deliberate: it must be gone from the data folder, and the parent must
    // come out as "/srv/player", not as the data folder itself.
    platformfolders::SetDataFolder("/srv/player/MyData/");
    EXPECT_EQ(GetAppDataPath(), "/srv/player/MyData");
    EXPECT_EQ(GetStreamingAssetsPath(), "/srv/player/MyData/Raw");
    EXPECT_EQ(local->GetApplicationPath(), "/srv/player");
    EXPECT_EQ(GetFileSystem()->GetApplicationFolder(), "/srv/player");
    // The engine's application folder is the file system's: the bundle, wherever the executable is.
    EXPECT_EQ(GetApplicationFolder(), "/srv/player");
    EXPECT_EQ(local->GetApplicationManagedPath(), "/srv/player/MyData/Managed");
}

TEST_F(ApplicationPathsTest, XdgFoldersUnderTheAppsName)
{
    ScopedEnv home("HOME", "/home/player");
    {
        // Both variables are unset so that values from the machine running the test cannot replace
        // the defaults under HOME.
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(platformfolders::GetDocumentsDirectory(), "/home/player/.local/share/zoriv3o");
        EXPECT_EQ(platformfolders::GetCachesDirectory(), "/home/player/.cache/zoriv3o");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        // A trailing slash in the variable must not double the separator before the application's
        // name.
        ScopedEnv cache("XDG_CACHE_HOME", "/xdg/cache/");
        EXPECT_EQ(platformfolders::GetDocumentsDirectory(), "/xdg/data/zoriv3o");
        EXPECT_EQ(platformfolders::GetCachesDirectory(), "/xdg/cache/zoriv3o");
        EXPECT_EQ(GetFileSystem()->LocalFileSystem()->GetUserAppCacheFolder(), "/xdg/cache/zoriv3o");
    }
    {
        // Relative values are ignored, as the XDG rules say.
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(platformfolders::GetDocumentsDirectory(), "/home/player/.local/share/zoriv3o");
    }
}

TEST_F(ApplicationPathsTest, PersistentAndCacheFoldersAreCreatedWhenMissing)
{
    // Two levels below the temporary folder are named, so the missing parent has to be created as
    // well.
    const std::string documents = Temp("share/zoriv3o");
    platformfolders::SetDocumentsDirectory(documents);
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), documents);
    EXPECT_TRUE(FileSystemEntry(documents).FolderExists());
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), documents) << "an existing folder is returned as it is";

    // The variable names the temporary folder itself; the application's name is added below it,
    // hence the expected "zoriv3o" inside.
    ScopedEnv cache("XDG_CACHE_HOME", m_Temp.Path().c_str());
    EXPECT_EQ(GetTemporaryCachePathApplicationSpecific(), Temp("zoriv3o"));
    EXPECT_TRUE(FileSystemEntry(Temp("zoriv3o")).FolderExists());
}

TEST_F(ApplicationPathsTest, UnavailableFoldersGiveTheEmptyString)
{
    // A plain file where a parent directory is needed makes creation fail for any user, even one
    // whom permissions would not stop.
    ASSERT_TRUE(vfstest::WriteLocalFile(Temp("file"), "in the way"));
    platformfolders::SetDocumentsDirectory(Temp("file/documents"));
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), "");

    ScopedEnv home("HOME", nullptr);
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    // With HOME unset the password database may still supply a home directory, so the empty result
    // is expected only where that gives nothing either.
    if (platformfolders::GetHomeDirectory().empty())
    {
        EXPECT_EQ(GetTemporaryCachePathApplicationSpecific(), "");
    }
    EXPECT_EQ(GetDefaultApplicationIdentifierForCache(), "Shared");
}

TEST_F(ApplicationPathsTest, ExcludeFromBackupFlag)
{
    const std::string path = Temp("keep-out");
    ASSERT_TRUE(vfstest::WriteLocalFile(path, "x"));
    // A trial attribute tells a file system without user attributes from a real failure of the
    // flag, and is removed again before the test proper.
    if (setxattr(path.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system has no user attributes";
    removexattr(path.c_str(), "user.probe");

    FileSystemEntry entry(path);
    EXPECT_TRUE(entry.SetFlags(kFileFlagDontBackup, kFileFlagDontBackup));
    EXPECT_TRUE(platformfolders::IsExcludedFromBackup(path.c_str()));
    // The mark was set through the other flag; clearing it through this one shows that both reach
    // the same attribute.
    EXPECT_TRUE(entry.SetFlags(kFileFlagDontBackupAlt, 0));
    EXPECT_FALSE(platformfolders::IsExcludedFromBackup(path.c_str()));
    EXPECT_TRUE(entry.SetFlags(kFileFlagDontBackup, 0)) << "clearing an absent mark succeeds";
    EXPECT_TRUE(entry.SetFlags(11, 3)) << "the backup of a move";
    // The mark was absent just before the combined flags were set, so finding it here proves that
    // they set it.
    EXPECT_TRUE(platformfolders::IsExcludedFromBackup(path.c_str()));
    EXPECT_TRUE(entry.SetFlags(2, 0)) << "other bits have no effect";
    EXPECT_TRUE(platformfolders::IsExcludedFromBackup(path.c_str()));
}

TEST_F(ApplicationPathsTest, ExcludeFromBackupOfAMissingFileFails)
{
    // Clearing an absent mark succeeds only on an existing file; here the error is the missing
    // file, not the missing attribute. The last call asks for no change to the mark and so does
    // not fail.
    FileSystemEntry missing(Temp("missing"));
    EXPECT_FALSE(missing.SetFlags(kFileFlagDontBackup, kFileFlagDontBackup));
    EXPECT_FALSE(missing.SetFlags(kFileFlagDontBackup, 0));
    EXPECT_TRUE(missing.SetFlags(4, 4)) << "nothing to do";
}
}
