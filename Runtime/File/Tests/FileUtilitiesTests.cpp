/*
 * Exercises the file helpers against a real disk: most checks act on entries under a fresh
 * temporary folder, then look at the disk with separate POSIX calls rather than trusting the
 * returned bool alone. The fixture makes that folder before a test body runs and removes it
 * afterwards, along with further roots the body has registered. Its static helpers write, read,
 * list and classify entries, and differ on purpose in whether they follow symbolic links. Moves
 * are tried both within one file system and across two, the latter skipped where no second one is
 * available. The last test works on process-wide state and needs no folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// A fresh folder under the system temporary folder, removed with everything in it afterwards.
class FileUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Root = MakeTempFolder(TempBase()); }

    void TearDown() override
    {
        // Runs even when an assertion or a skip ended the body early, so a test needs no cleanup
        // of its own for entries under the root.
        RemoveTree(m_Root);
        for (const std::string& extra : m_ExtraRoots)
            RemoveTree(extra);
    }

    static std::string TempBase()
    {
        // A TMPDIR that is set but empty counts as unset; otherwise the folder pattern would start
        // at the disk's root.
        const char* tmp = std::getenv("TMPDIR");
        return (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
    }

    static std::string MakeTempFolder(const std::string& base)
    {
        // mkdtemp needs the six trailing X characters and overwrites them in place, so the string
        // must be writable, and afterwards it holds the real folder name.
        std::string pattern = base + "/utilities-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return std::string();
        return pattern;
    }

    static void RemoveTree(const std::string& path)
    {
        // A failed MakeTempFolder yields an empty path, which is skipped here. Cleanup goes
        // through the function under test, so a broken recursive delete also leaves folders
        // behind.
        if (!path.empty())
            DeleteFileOrDirectoryIfExists(path, true);
    }

    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }

    static void WriteFile(const std::string& path, const std::string& content)
    {
        // Replaces earlier content, and the stream's destructor flushes and closes the file before
        // the caller goes on. Parent folders are not created, and a failed open is not reported.
        std::ofstream out(path, std::ios::binary);
        out << content;
    }

    static std::string ReadFile(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, just like an empty file. Tests
        // that expect no content therefore also check that the file exists.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static bool IsDirectory(const std::string& path)
    {
        struct stat info;
        // stat follows links, so a link to a folder counts as a folder here, unlike in the lstat
        // helpers below.
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    static bool IsRegularFile(const std::string& path)
    {
        struct stat info;
        // lstat looks at the entry itself: a link to a regular file is not a regular file here.
        return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    static bool IsLink(const std::string& path)
    {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }

    static bool EntryExists(const std::string& path)
    {
        struct stat info;
        // With lstat a dangling link still exists; stat would fail on it and make an undeleted
        // link look removed.
        return lstat(path.c_str(), &info) == 0;
    }

    static std::vector<std::string> List(const std::string& path)
    {
        std::vector<std::string> names;
        // A folder that cannot be opened gives the same empty list as an empty one. The order is
        // whatever readdir returns, so callers compare counts or single-entry lists.
        if (DIR* dir = opendir(path.c_str()))
        {
            while (dirent* item = readdir(dir))
            {
                // Copied at once, because the next readdir call may overwrite the entry.
                const std::string name = item->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }

    static dev_t DeviceOf(const std::string& path)
    {
        struct stat info;
        // Zero stands for a failed stat; callers rule out an empty path before comparing devices.
        return stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
    }

    std::string m_Root;
    std::vector<std::string> m_ExtraRoots;
};

TEST_F(FileUtilitiesTest, CreateAsDirectoryIfNotExists)
{
    ASSERT_FALSE(m_Root.empty());
    EXPECT_TRUE(CreateAsDirectoryIfNotExists(Path("dir")));
    EXPECT_TRUE(IsDirectory(Path("dir")));
    // An existing folder counts as success, so the call can be repeated.
    EXPECT_TRUE(CreateAsDirectoryIfNotExists(Path("dir")));

    WriteFile(Path("file"), "x");
    // A file holding the name is a failure, and so is a missing parent: this call makes one level
    // only.
    EXPECT_FALSE(CreateAsDirectoryIfNotExists(Path("file")));
    EXPECT_FALSE(CreateAsDirectoryIfNotExists(Path("missing/dir")));
}

TEST_F(FileUtilitiesTest, CreateAsFileIfNotExistsKeepsAnExistingFile)
{
    EXPECT_TRUE(CreateAsFileIfNotExists(Path("new")));
    EXPECT_TRUE(IsRegularFile(Path("new")));
    EXPECT_EQ("", ReadFile(Path("new")));

    WriteFile(Path("old"), "content");
    // Success on an existing file must not truncate it, which the content check below would
    // reveal.
    EXPECT_TRUE(CreateAsFileIfNotExists(Path("old")));
    EXPECT_EQ("content", ReadFile(Path("old")));

    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("dir")));
    EXPECT_FALSE(CreateAsFileIfNotExists(Path("dir")));
}

TEST_F(FileUtilitiesTest, DeleteFileOrDirectoryIfExists)
{
    // Nothing to delete is reported as false, even with the recursive flag, so true means that an
    // entry was removed.
    EXPECT_FALSE(DeleteFileOrDirectoryIfExists(Path("missing"), true));

    WriteFile(Path("file"), "x");
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("file"), false));
    EXPECT_FALSE(EntryExists(Path("file")));

    ASSERT_TRUE(CreateDirectoryRecursive(Path("tree/sub/deeper")));
    WriteFile(Path("tree/a"), "a");
    WriteFile(Path("tree/sub/b"), "b");
    EXPECT_FALSE(DeleteFileOrDirectoryIfExists(Path("tree"), false)); // not empty
    // The refused delete must not have removed part of the tree before failing.
    EXPECT_TRUE(IsRegularFile(Path("tree/sub/b")));
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("tree"), true));
    EXPECT_FALSE(EntryExists(Path("tree")));

    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("empty")));
    // The recursive flag matters only for folders with contents; an empty one goes without it.
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("empty"), false));
}

TEST_F(FileUtilitiesTest, RecursiveDeleteRemovesLinksButNeverWhatTheyPointTo)
{
    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("outside")));
    WriteFile(Path("outside/keep"), "precious");
    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("tree")));
    // The three links cover the cases a tree walk can meet: a folder, a file and a target that
    // does not exist. A walk that followed the first would delete outside/keep.
    ASSERT_EQ(0, symlink(Path("outside").c_str(), Path("tree/linkToDir").c_str()));
    ASSERT_EQ(0, symlink(Path("outside/keep").c_str(), Path("tree/linkToFile").c_str()));
    ASSERT_EQ(0, symlink(Path("nowhere").c_str(), Path("tree/dangling").c_str()));

    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("tree"), true));
    EXPECT_FALSE(EntryExists(Path("tree")));
    EXPECT_EQ("precious", ReadFile(Path("outside/keep")));

    // A link to a directory given directly is removed as a link, even recursively.
    ASSERT_EQ(0, symlink(Path("outside").c_str(), Path("top").c_str()));
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("top"), true));
    EXPECT_FALSE(EntryExists(Path("top")));
    EXPECT_EQ("precious", ReadFile(Path("outside/keep")));

    // A dangling link is still an entry that can be deleted.
    ASSERT_EQ(0, symlink(Path("nowhere").c_str(), Path("dangling").c_str()));
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("dangling"), false));
    EXPECT_FALSE(EntryExists(Path("dangling")));
}

TEST_F(FileUtilitiesTest, MoveFileOrDirectoryRenamesFilesAndFolders)
{
    WriteFile(Path("a.txt"), "alpha");
    EXPECT_TRUE(MoveFileOrDirectory(Path("a.txt"), Path("b.txt")));
    EXPECT_FALSE(EntryExists(Path("a.txt")));
    EXPECT_EQ("alpha", ReadFile(Path("b.txt")));

    ASSERT_TRUE(CreateDirectoryRecursive(Path("src/inner")));
    WriteFile(Path("src/inner/f"), "f");
    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("dst")));
    // The target names the folder's new path, not the parent to put it in, so src/inner/f ends up
    // as dst/moved/inner/f.
    EXPECT_TRUE(MoveFileOrDirectory(Path("src"), Path("dst/moved")));
    EXPECT_EQ("f", ReadFile(Path("dst/moved/inner/f")));
    EXPECT_FALSE(EntryExists(Path("src")));
}

TEST_F(FileUtilitiesTest, MoveFileOrDirectoryReplacesAnExistingFile)
{
    WriteFile(Path("new"), "new");
    WriteFile(Path("old"), "old");
    EXPECT_TRUE(MoveFileOrDirectory(Path("new"), Path("old")));
    EXPECT_EQ("new", ReadFile(Path("old")));
    EXPECT_FALSE(EntryExists(Path("new")));
}

TEST_F(FileUtilitiesTest, MoveFileOrDirectoryRefusesAMissingParentAndAnExistingOtherFolder)
{
    WriteFile(Path("f"), "f");
    // The missing parents are not created on the way, and the source stays where it was.
    EXPECT_FALSE(MoveFileOrDirectory(Path("f"), Path("no/such/parent/f")));
    EXPECT_TRUE(IsRegularFile(Path("f")));

    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("one")));
    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("two")));
    // Both folders are empty, a case in which POSIX rename would replace the target. The refusal
    // therefore has to come from MoveFileOrDirectory itself.
    EXPECT_FALSE(MoveFileOrDirectory(Path("one"), Path("two")));
    EXPECT_FALSE(MoveFileOrDirectory(Path("f"), Path("two")));
    EXPECT_TRUE(IsDirectory(Path("one")));
    EXPECT_TRUE(IsRegularFile(Path("f")));

    // A source that is not there fails cleanly.
    EXPECT_FALSE(MoveFileOrDirectory(Path("missing-source"), Path("x")));
}

TEST_F(FileUtilitiesTest, MoveFileOrDirectoryAllowsARenameThatOnlyChangesCase)
{
    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("Dir")));
    WriteFile(Path("Dir/f"), "f");
    // Dir and dir differ only in case, so the refusal of an existing folder seen with one and two
    // must not apply to them.
    EXPECT_TRUE(MoveFileOrDirectory(Path("Dir"), Path("dir")));
    EXPECT_EQ("f", ReadFile(Path("dir/f")));
    EXPECT_FALSE(EntryExists(Path("Dir")));

    // On this case-sensitive disk both names can exist; the case-only rule lets the move try,
    // and the disk refuses to replace a folder that has contents.
    ASSERT_TRUE(CreateAsDirectoryIfNotExists(Path("Dir")));
    WriteFile(Path("Dir/g"), "g");
    EXPECT_FALSE(MoveFileOrDirectory(Path("Dir"), Path("dir")));
    EXPECT_EQ("f", ReadFile(Path("dir/f")));
    EXPECT_EQ("g", ReadFile(Path("Dir/g")));
}

TEST_F(FileUtilitiesTest, MoveAcrossFileSystemsCopiesWholeTreesAndRemovesTheSource)
{
    // rename cannot cross file systems, so a target on another device forces the move to copy and
    // then delete. Equal device numbers would only repeat the rename tests, hence the skip.
    const std::string other = MakeTempFolder("/dev/shm");
    if (other.empty() || DeviceOf(other) == DeviceOf(m_Root))
        GTEST_SKIP() << "needs a second file system: /dev/shm is missing or on the same disk as " << m_Root;
    // Registered before the first assertion, so TearDown removes this folder even if one of them
    // ends the test.
    m_ExtraRoots.push_back(other);

    ASSERT_TRUE(CreateDirectoryRecursive(Path("tree/sub")));
    WriteFile(Path("tree/sub/data"), std::string(200000, 'z'));
    WriteFile(Path("tree/empty"), "");
    // The mode is set explicitly to something a new file would not usually get: with a umask of
    // 022 that would be 0644, and a copy that dropped the mode would be noticed.
    ASSERT_EQ(0, chmod(Path("tree/empty").c_str(), 0640));
    // The link text is relative to the link's own folder, so it leads to tree/sub/data.
    ASSERT_EQ(0, symlink("sub/data", Path("tree/link").c_str()));

    EXPECT_TRUE(MoveFileOrDirectory(Path("tree"), other + "/tree"));
    EXPECT_FALSE(EntryExists(Path("tree")));
    EXPECT_EQ(std::string(200000, 'z'), ReadFile(other + "/tree/sub/data"));
    EXPECT_EQ("", ReadFile(other + "/tree/empty"));
    struct stat info;
    ASSERT_EQ(0, stat((other + "/tree/empty").c_str(), &info));
    // st_mode also carries the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(0640u, info.st_mode & 0777);
    // Copied across, a link to a file arrives as the bytes it led to.
    EXPECT_FALSE(IsLink(other + "/tree/link"));
    EXPECT_EQ(std::string(200000, 'z'), ReadFile(other + "/tree/link"));

    WriteFile(Path("file"), "moved");
    // The old content is longer than the new on purpose: writing over it without truncating would
    // leave "movedced".
    WriteFile(other + "/file", "replaced");
    EXPECT_TRUE(MoveFileOrDirectory(Path("file"), other + "/file"));
    EXPECT_EQ("moved", ReadFile(other + "/file"));
    EXPECT_FALSE(EntryExists(Path("file")));

    // No staging leftovers on either side.
    EXPECT_EQ(2u, List(other).size());
    EXPECT_EQ(0u, List(m_Root).size());
}

TEST_F(FileUtilitiesTest, FailedMoveAcrossFileSystemsLeavesBothSidesAsTheyWere)
{
    const std::string other = MakeTempFolder("/dev/shm");
    if (other.empty() || DeviceOf(other) == DeviceOf(m_Root))
        GTEST_SKIP() << "needs a second file system: /dev/shm is missing or on the same disk as " << m_Root;
    m_ExtraRoots.push_back(other);

    // The target is a folder with contents: the copy is made, the final rename is refused.
    ASSERT_TRUE(CreateDirectoryRecursive(Path("dir")));
    WriteFile(Path("dir/mine"), "mine");
    ASSERT_TRUE(CreateDirectoryRecursive(other + "/dir"));
    WriteFile(other + "/dir/theirs", "theirs");

    EXPECT_FALSE(MoveFileOrDirectory(Path("dir"), other + "/dir"));
    EXPECT_EQ("mine", ReadFile(Path("dir/mine")));
    EXPECT_EQ("theirs", ReadFile(other + "/dir/theirs"));
    // Comparing the whole listing, rather than looking for dir, also catches a staged copy that
    // was not cleaned up after the refusal.
    EXPECT_EQ(std::vector<std::string>{"dir"}, List(m_Root));
    EXPECT_EQ(std::vector<std::string>{"dir"}, List(other));
    EXPECT_EQ(std::vector<std::string>{"theirs"}, List(other + "/dir"));
}

TEST_F(FileUtilitiesTest, CreateDirectoryRecursive)
{
    EXPECT_TRUE(CreateDirectoryRecursive(""));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c")));
    EXPECT_TRUE(IsDirectory(Path("a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c")));
    // A trailing slash must not be taken for one more, nameless level.
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/d/")));
    EXPECT_TRUE(IsDirectory(Path("a/b/d")));

    WriteFile(Path("a/file"), "x");
    EXPECT_FALSE(CreateDirectoryRecursive(Path("a/file")));
    // Here the file blocks the path in the middle rather than at its end; both must fail and leave
    // the file alone.
    EXPECT_FALSE(CreateDirectoryRecursive(Path("a/file/below")));
    EXPECT_TRUE(IsRegularFile(Path("a/file")));
}

TEST_F(FileUtilitiesTest, CreateDirectoryRecursiveCreatesRelativePaths)
{
    // The current folder belongs to the whole process. The results are kept in variables and
    // checked after it is restored, so a failed check cannot leave later tests running inside a
    // folder that TearDown deletes.
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(m_Root.c_str()));

    // A bare name and a relative chain are created under the current folder rather than
    // reported as created while nothing was made.
    const bool bare = CreateDirectoryRecursive("bare");
    const bool chain = CreateDirectoryRecursive("rel/chain");
    ASSERT_EQ(0, chdir(previous));

    EXPECT_TRUE(bare);
    EXPECT_TRUE(chain);
    EXPECT_TRUE(IsDirectory(Path("bare")));
    EXPECT_TRUE(IsDirectory(Path("rel/chain")));
}

TEST_F(FileUtilitiesTest, CreateUniqueTempDirectory)
{
    // Zero attempts means no try at all: an empty result and no folder.
    EXPECT_EQ("", CreateUniqueTempDirectory(Path("cache-"), 0));
    EXPECT_TRUE(List(m_Root).empty());

    const std::string first = CreateUniqueTempDirectory(Path("cache-"), 1);
    const std::string second = CreateUniqueTempDirectory(Path("cache-"), 3);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsDirectory(first));
    EXPECT_TRUE(IsDirectory(second));

    const std::string prefix = Path("cache-");
    // The name is the prefix followed by 32 lowercase hexadecimal digits. The search below starts
    // after the prefix, which itself contains other characters.
    ASSERT_EQ(prefix.size() + 32, first.size());
    EXPECT_EQ(prefix, first.substr(0, prefix.size()));
    EXPECT_EQ(std::string::npos, first.find_first_not_of("0123456789abcdef", prefix.size()));
}

TEST_F(FileUtilitiesTest, CreateUniqueTempDirectoryGivesUpAfterTheLastAttempt)
{
    // Each attempt fails because the parent is missing, so the call must end with an empty result
    // instead of looping or creating the parent.
    EXPECT_EQ("", CreateUniqueTempDirectory(Path("missing/cache-"), 3));
    EXPECT_TRUE(List(m_Root).empty());
}

TEST(FileUtilities, GetApplicationFolderIsTheExecutablesFolderUnlessSet)
{
    char exe[4096];
    // readlink does not terminate the text with a null, so the string is built from the returned
    // length.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(length, 0);
    const std::string executable(exe, static_cast<size_t>(length));
    EXPECT_EQ(DeleteLastPathNameComponent(executable), GetApplicationFolder());

    SetApplicationFolder("/opt/app");
    EXPECT_EQ("/opt/app", GetApplicationFolder());
    // The folder set above outlives this test, so this call also returns the process to its
    // default for whatever runs next.
    SetApplicationFolder("");
    EXPECT_EQ(DeleteLastPathNameComponent(executable), GetApplicationFolder());
}
}
