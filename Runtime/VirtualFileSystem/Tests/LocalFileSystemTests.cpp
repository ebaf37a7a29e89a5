/*
 * Exercises the POSIX file-system handler on real files in a temporary folder: paths, positioned
 * reads and writes, deletion, listing, links, locks and application folders. Most tests set the
 * scene with plain system calls or the vfstest helpers, act through FileSystemEntry, FileAccessor
 * or the handler itself, and then look at the disk by a separate route, so a handler that
 * misreports its own work is caught. HOME, the handler's current directory and its application
 * path belong to the whole process, so tests that change HOME or the directory put the old value
 * back at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using vfstest::FileSystemTest;

namespace
{
class LocalFileSystemTest : public FileSystemTest
{
protected:
    // The cast is unchecked: the fixture's file system must have a LocalFileSystemPosix, or a
    // class derived from it, as its local handler.
    LocalFileSystemPosix& Local() { return *static_cast<LocalFileSystemPosix*>(GetFileSystem()->LocalFileSystem()); }

    // Fills the plain struct and initializes it through the handler under test, for those handler
    // calls that take an entry directly.
    FileEntryData EntryFor(const std::string& path)
    {
        FileEntryData entry;
        CopyPathIntoBuffer(entry.path, path.c_str(), path.size());
        Local().InitializeFileEntry(entry);
        return entry;
    }

    // Cuts the temporary folder and the separator after it, so a listed path ending in
    // "/folder/inner.txt" becomes "folder/inner.txt". The set makes comparisons independent of the
    // order in which the directory is read, but it also merges an item listed twice.
    std::set<std::string> Names(const FileEntryInfoArray& items)
    {
        std::set<std::string> names;
        for (const FileEntryInfo& item : items)
            names.insert(std::string(item.path).substr(m_Temp.Path().size() + 1));
        return names;
    }

    // A failed ASSERT returns only from the helper it stands in: the failure is recorded, but the
    // calling test carries on. A later failure in the same test may therefore be only the
    // consequence of a setup step.
    void MakeDir(const std::string& name) { ASSERT_EQ(mkdir(Temp(name).c_str(), 0755), 0) << name; }
    void MakeFile(const std::string& name, const std::string& bytes = "x") { ASSERT_TRUE(vfstest::WriteLocalFile(Temp(name), bytes)) << name; }
    // symlink stores the target text as given and does not look at it, so the same helper makes
    // absolute, relative, dangling and overlong links. Only the link's own name is placed under
    // the temporary folder.
    void MakeLink(const std::string& target, const std::string& name) { ASSERT_EQ(symlink(target.c_str(), Temp(name).c_str()), 0) << name; }
};

// EIO and ENAMETOOLONG have no value of their own and fall into kFileErrorOther. EXDEV does have
// one: it is what rename reports across file systems, where a caller can still copy and delete
// instead.
TEST(FileErrorFromErrno, MapsThePlatformErrors)
{
    const std::pair<int, int> cases[] = {
        {0, kFileErrorNone}, {ENOENT, kFileErrorNotFound}, {EPERM, kFileErrorAccessDenied},
        {EACCES, kFileErrorAccessDenied}, {EXDEV, kFileErrorDifferentHandler}, {ENAMETOOLONG, kFileErrorOther},
        {EIO, kFileErrorOther}, {1, kFileErrorAccessDenied},
    };
    // Every row fails at the same source line, so the error number is printed to tell which one it
    // was.
    for (const auto& c : cases)
        EXPECT_EQ(FileErrorFromErrno(c.first), c.second) << c.first;
}

// --- paths

TEST_F(LocalFileSystemTest, ToAbsolute)
{
    // The setter hands back the directory it replaces, which is kept for the end of the test.
    const std::string previous = LocalFileSystemHandler::SetCurrentDirectory("/base/dir/");
    const char* savedHome = getenv("HOME");
    // The text is copied because setenv may overwrite or free what getenv pointed to. The pointer
    // itself is later used only to tell an unset HOME from a set one.
    const std::string saved = savedHome != nullptr ? savedHome : "";
    setenv("HOME", "/home/tester", 1);
    LocalFileSystemPosix fresh; // the home directory is cached per handler
    struct Case
    {
        const char* given;
        const char* expected;
    };
    // The base ends in "/" and is joined without a second one: "/base/dir/" and "name" give
    // "/base/dir/name". A lone "~" becomes the home directory with no slash after it.
    const Case cases[] = {
        {"/already/absolute", "/already/absolute"},
        {"name", "/base/dir/name"},
        {"/", "/"},
        {"sub/name", "/base/dir/sub/name"},
        {"~/Documents", "/home/tester/Documents"},
        {"~", "/home/tester"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fresh.ToAbsolute(c.given), c.expected) << c.given;
    // With no current directory a relative path stays as it is; putting a separator in front would
    // turn "name" into "/name", a different file.
    LocalFileSystemHandler::SetCurrentDirectory("");
    EXPECT_EQ(fresh.ToAbsolute("name"), "name");
    LocalFileSystemHandler::SetCurrentDirectory(previous);
    // An unset HOME has to be removed again, since setting it to "" would leave later code with an
    // empty variable instead of none.
    if (savedHome != nullptr)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(LocalFileSystemTest, Parent)
{
    struct Case
    {
        const char* path;
        bool found;
        const char* parent;
    };
    // Trailing separators go first and then the last component: "/a/b//" is read as "/a/b" and
    // gives "/a". Backslashes count as separators and come out as "/". "/top" does have a parent,
    // written as the empty string, while "name" holds no separator and has none; the return value
    // is what tells these two apart.
    const Case cases[] = {
        {"/a/b/c", true, "/a/b"},
        {"/a/b/c/", true, "/a/b"},
        {"/a/b//", true, "/a"},
        {"a\\b\\c", true, "a/b"},
        {"/top", true, ""},
        {"name", false, ""},
        {"name///", false, ""},
    };
    for (const Case& c : cases)
    {
        FileEntryData entry = EntryFor(c.path);
        // No row expects this text, so returning true without writing the parent fails the
        // comparison below.
        std::string parent = "unchanged";
        EXPECT_EQ(Local().Parent(entry, parent), c.found) << c.path;
        if (c.found)
        {
            EXPECT_EQ(parent, c.parent) << c.path;
        }
    }
}

TEST_F(LocalFileSystemTest, FilenameAndQuestions)
{
    MakeDir("dir");
    MakeFile("dir/file.txt", "12345");
    MakeLink(Temp("dir"), "link");
    FileSystemEntry dir(Temp("dir"));
    FileSystemEntry file(Temp("dir/file.txt"));
    // The link must answer yes to both IsSymLink and IsDir: the first question is about the link
    // itself, the second about what it leads to. Code that walks a tree needs both answers.
    FileSystemEntry link(Temp("link"));
    FileSystemEntry missing(Temp("missing"));
    EXPECT_STREQ(file.Filename(), "file.txt");
    EXPECT_TRUE(dir.IsDir());
    EXPECT_TRUE(dir.FolderExists());
    EXPECT_FALSE(file.IsDir());
    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(missing.Exists());
    EXPECT_TRUE(link.IsSymLink());
    EXPECT_TRUE(link.IsDir());
    EXPECT_FALSE(dir.IsSymLink());
    EXPECT_EQ(file.Size(), 5u);
    // Directories and missing entries both report 0, so a size of 0 alone does not say that an
    // empty file is there.
    EXPECT_EQ(dir.Size(), 0u);
    EXPECT_EQ(missing.Size(), 0u);
    EXPECT_GT(Local().LastModified(file).GetSeconds(), 1500000000);
    // A missing file gives time 0, which sorts before any file written since; callers that compare
    // times need no separate check for existence to avoid a stray large value.
    EXPECT_EQ(Local().LastModified(missing).GetSeconds(), 0);
    // A file that is already on the disk counts as local with the second argument false and is
    // refused with it true. A missing file is refused even in the first form.
    EXPECT_TRUE(Local().MakeLocal(file, false));
    EXPECT_FALSE(Local().MakeLocal(file, true));
    EXPECT_FALSE(Local().MakeLocal(missing, false));
}

TEST_F(LocalFileSystemTest, TargetOfLinksAndOfOtherEntries)
{
    MakeFile("real", "r");
    MakeLink("real", "relative-link");
    // 1100 characters are more than the 1039 that the long-path enumeration test finds to fit.
    // Target has to fail for this link, because a shortened target would name some other file.
    MakeLink(std::string(1100, 'x'), "long-link");
    FileSystemEntry target;
    ASSERT_TRUE(Local().Target(EntryFor(Temp("relative-link")), target));
    // The text stored in the link comes back unresolved, so a relative target is relative to the
    // link's folder and not to the current directory.
    EXPECT_STREQ(target.Path(), "real");
    // An entry that is not a link is its own target, so callers can ask without testing IsSymLink
    // first.
    ASSERT_TRUE(Local().Target(EntryFor(Temp("real")), target));
    EXPECT_EQ(target.Path(), Temp("real"));
    EXPECT_FALSE(Local().Target(EntryFor(Temp("long-link")), target));
}

// --- open, read, write, seek

TEST_F(LocalFileSystemTest, ReadWriteOpensAMissingFileByCreatingIt)
{
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Temp("new.bin").c_str(), kReadWritePermission));
    uint64_t written = 0;
    EXPECT_TRUE(accessor.Write(3, "abc", &written));
    EXPECT_TRUE(accessor.Close());
    // The file is read only after Close, since written bytes may wait in the stream's buffer until
    // then.
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("new.bin")), "abc");

    // An existing file keeps its bytes.
    ASSERT_TRUE(accessor.Open(Temp("new.bin").c_str(), kReadWritePermission));
    EXPECT_EQ(accessor.Size(), 3u);
    EXPECT_TRUE(accessor.Close());
}

TEST_F(LocalFileSystemTest, AppendWritesAfterTheExistingBytes)
{
    MakeFile("log.txt", "first;");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Temp("log.txt").c_str(), kAppendPermission));
    // The position is already at the end before the first write: "first;" has 6 bytes. Callers can
    // use it to learn where their bytes will land.
    EXPECT_EQ(accessor.Position(), 6u);
    uint64_t written = 0;
    EXPECT_TRUE(accessor.Write(7, "second;", &written));
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("log.txt")), "first;second;");
}

TEST_F(LocalFileSystemTest, OpenFailuresSetTheError)
{
    MakeDir("folder");
    struct Case
    {
        std::string path;
        FilePermission permission;
        int error;
    };
    // A folder exists, so it must not be reported as missing, yet opening it fails for reading as
    // well, although a bare open call would let a directory be opened that way. The last row pairs
    // a file that is not there with a permission made from a bare number, and expects
    // kFileErrorOther: a bad permission is not passed off as a missing file.
    const Case cases[] = {
        {Temp("missing"), kReadPermission, kFileErrorNotFound},
        {Temp("no/such/folder/file"), kWritePermission, kFileErrorNotFound},
        {Temp("folder"), kReadPermission, kFileErrorOther},
        {Temp("folder"), kWritePermission, kFileErrorOther},
        {Temp("file"), static_cast<FilePermission>(7), kFileErrorOther},
    };
    for (const Case& c : cases)
    {
        // A new accessor for each row keeps one row's lastError from satisfying the check of the
        // next.
        FileAccessor accessor;
        EXPECT_FALSE(accessor.Open(c.path.c_str(), c.permission)) << c.path;
        EXPECT_EQ(accessor.GetEntry().lastError, c.error) << c.path;
        // openFile stays null after a failed open, so the entry cannot be taken for one that holds
        // a stream.
        EXPECT_EQ(accessor.GetEntry().openFile, nullptr);
    }
}

TEST_F(LocalFileSystemTest, ReadAndSeekEdgeCases)
{
    MakeFile("ten.bin", "0123456789");
    MakeFile("empty.bin", "");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Temp("ten.bin").c_str(), kReadPermission));
    char buffer[32];
    // No read here can return 99, so the checks for 0 show that the count is written even when
    // nothing was read.
    uint64_t read = 99;

    // Past the end: a positional read succeeds with nothing; a plain read reports false.
    EXPECT_TRUE(accessor.Read(10, 4, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(accessor.Read(1000, 4, buffer, &read));
    EXPECT_EQ(read, 0u);
    // A positional read moves the stream's position. This plain read finds nothing because the
    // read at 1000 left the position beyond the end; from the position after opening it would have
    // returned "0123".
    EXPECT_FALSE(accessor.Read(4, buffer, &read));
    EXPECT_EQ(read, 0u);
    // Offsets beyond what the platform's offset type holds fail instead of wrapping.
    EXPECT_FALSE(accessor.Read(UINT64_MAX, 4, buffer, &read));
    EXPECT_EQ(read, 0u);

    // Across the end: what there is.
    EXPECT_TRUE(accessor.Read(7, 10, buffer, &read));
    // Three bytes are left from offset 7 of a 10-byte file, so a request for 10 succeeds with 3.
    // Callers have to use the count, as success does not mean the buffer was filled.
    EXPECT_EQ(std::string(buffer, read), "789");

    // Negative positions are refused and leave the position.
    ASSERT_TRUE(accessor.Seek(4, kFileOriginBeginning));
    // All three refused seeks would land on exactly -1: directly, as 4 - 5, and as 10 - 11. They
    // sit on the boundary, where an off-by-one in the check would show.
    EXPECT_FALSE(accessor.Seek(-1, kFileOriginBeginning));
    EXPECT_FALSE(accessor.Seek(-5, kFileOriginCurrent));
    EXPECT_FALSE(accessor.Seek(-11, kFileOriginEnd));
    EXPECT_EQ(accessor.Position(), 4u);

    // From the end and from the current position; origin 0 is the start.
    EXPECT_TRUE(accessor.Seek(-3, kFileOriginEnd));
    // The sums are 10 - 3 = 7 and then 7 - 2 = 5.
    EXPECT_EQ(accessor.Position(), 7u);
    EXPECT_TRUE(accessor.Seek(-2, kFileOriginCurrent));
    EXPECT_EQ(accessor.Position(), 5u);
    EXPECT_TRUE(accessor.Seek(2, static_cast<FileOrigin>(0)));
    EXPECT_EQ(accessor.Position(), 2u);
    // A plain read starts at the position and moves it by what it read: three bytes from 2 leave
    // it at 5.
    EXPECT_TRUE(accessor.Read(3, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "234");
    EXPECT_EQ(accessor.Position(), 5u);
    // Seeking beyond the end is allowed for a file; reading there gives nothing.
    EXPECT_TRUE(accessor.Seek(100, kFileOriginBeginning));
    EXPECT_FALSE(accessor.Read(1, buffer, &read));
    EXPECT_TRUE(accessor.Close());

    FileAccessor empty;
    ASSERT_TRUE(empty.Open(Temp("empty.bin").c_str(), kReadPermission));
    EXPECT_EQ(empty.Size(), 0u);
    // In an empty file offset 0 is already the end, so the same split holds: the positional read
    // succeeds with nothing and the plain one reports false.
    EXPECT_TRUE(empty.Read(0, 8, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(empty.Read(8, buffer, &read));
    EXPECT_TRUE(empty.Seek(0, kFileOriginEnd));
    EXPECT_EQ(empty.Position(), 0u);
}

TEST_F(LocalFileSystemTest, WritingToAReadOnlyStreamFails)
{
    MakeFile("ro.bin", "abc");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Temp("ro.bin").c_str(), kReadPermission));
    // Starting from 7 shows that a failed write sets the count to 0, so a caller adding up counts
    // does not add an old value.
    uint64_t written = 7;
    EXPECT_FALSE(accessor.Write(0, 3, "xyz", &written));
    EXPECT_EQ(written, 0u);
    // Only the presence of an error is checked, since which one a refused write produces is left
    // open.
    EXPECT_NE(accessor.GetEntry().lastError, kFileErrorNone);
    // One failure does not poison the stream for reads.
    char buffer[3];
    uint64_t read = 0;
    EXPECT_TRUE(accessor.Read(0, 3, buffer, &read));
    // The buffer has no room for a terminator, so the string is built from the count.
    EXPECT_EQ(std::string(buffer, read), "abc");
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("ro.bin")), "abc");
}

// A C stream open for update needs a flush or a seek where it turns from writing to reading or
// back. The calls here switch directly, so that duty lies with the handler and not with its
// callers.
TEST_F(LocalFileSystemTest, PlainReadsAfterWritesOnOneStream)
{
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Temp("rw.bin").c_str(), kReadWritePermission));
    uint64_t count = 0;
    ASSERT_TRUE(accessor.Write(6, "abcdef", &count));
    // From here on: "XY" replaces "cd" and leaves the position at 4, the read takes "ef" and
    // leaves it at 6, and "!" lands after the last byte. That makes "abXYef!", 7 bytes.
    ASSERT_TRUE(accessor.Seek(2, kFileOriginBeginning));
    ASSERT_TRUE(accessor.Write(2, "XY", &count));
    char buffer[8];
    ASSERT_TRUE(accessor.Read(2, buffer, &count));
    EXPECT_EQ(std::string(buffer, count), "ef");
    ASSERT_TRUE(accessor.Write(1, "!", &count));
    EXPECT_EQ(accessor.Size(), 7u) << "the size includes bytes still in the stream's buffer";
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("rw.bin")), "abXYef!");
}

TEST_F(LocalFileSystemTest, SetLengthTruncatesAndExtendsWithZeros)
{
    MakeFile("cut.bin", "0123456789");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Temp("cut.bin").c_str(), kReadWritePermission));
    EXPECT_TRUE(accessor.SetLength(4));
    EXPECT_EQ(accessor.Size(), 4u);
    char buffer[16];
    uint64_t read = 0;
    EXPECT_TRUE(accessor.Read(0, 16, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "0123");
    // Growing back to 6 must show zeros and not the old "45": bytes that were cut off do not
    // return.
    EXPECT_TRUE(accessor.SetLength(6));
    EXPECT_TRUE(accessor.Read(0, 16, buffer, &read));
    // The length is given because a string built from the literal alone would stop at the first
    // zero byte and compare only "0123".
    EXPECT_EQ(std::string(buffer, read), std::string("0123\0\0", 6));
    EXPECT_TRUE(accessor.SetLength(0));
    EXPECT_EQ(accessor.Size(), 0u);
    // This length does not fit a signed 64-bit offset. Converted without a check it would become
    // -1.
    EXPECT_FALSE(accessor.SetLength(UINT64_MAX));
    EXPECT_TRUE(accessor.Close());

    FileEntryData missing = EntryFor(Temp("missing"));
    // SetLength also takes an entry that was never opened and works by its path. It does not
    // create a missing file but reports it as not found.
    EXPECT_FALSE(Local().SetLength(missing, 3));
    EXPECT_EQ(missing.lastError, kFileErrorNotFound);
}

TEST_F(LocalFileSystemTest, CreateAsFileAndDir)
{
    FileSystemEntry file(Temp("made.txt"));
    EXPECT_TRUE(file.CreateAsFile());
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(file.Size(), 0u);
    FileSystemEntry dir(Temp("made"));
    EXPECT_TRUE(dir.CreateAsDir());
    EXPECT_TRUE(dir.FolderExists());
    // A folder that is already there makes CreateAsDir fail, so code that only wants the folder to
    // exist has to ask FolderExists as well.
    EXPECT_FALSE(dir.CreateAsDir());
    FileSystemEntry deep(Temp("no/parent"));
    // Only the last component is created. The missing parent gives the not-found error, which is
    // about "no" and not about the new folder.
    EXPECT_FALSE(deep.CreateAsDir());
    EXPECT_EQ(deep.lastError, kFileErrorNotFound);
}

// --- delete

TEST_F(LocalFileSystemTest, RecursiveDeleteRemovesTheTreeNonRecursiveRefusesIt)
{
    MakeDir("tree");
    MakeDir("tree/sub");
    MakeFile("tree/a", "a");
    MakeFile("tree/sub/b", "b");
    FileSystemEntry tree(Temp("tree"));
    EXPECT_FALSE(tree.Delete(false));
    // The deepest file is the one to check: a delete that began to empty the tree before refusing
    // would already have taken it.
    EXPECT_TRUE(vfstest::LocalExists(Temp("tree/sub/b")));
    EXPECT_TRUE(tree.Delete(true));
    EXPECT_FALSE(vfstest::LocalExists(Temp("tree")));
    // Deleting something that is already gone is a failure with its own error, so callers that do
    // not mind have to look at lastError.
    EXPECT_FALSE(tree.Delete(true));
    EXPECT_EQ(tree.lastError, kFileErrorNotFound);
}

TEST_F(LocalFileSystemTest, DeletingALinkNeverReachesItsTarget)
{
    MakeDir("kept");
    MakeFile("kept/precious", "p");
    MakeDir("tree");
    // The two links cover two ways in: one is met while walking a tree, the other is the very path
    // given to Delete. If either were followed, "kept" would be emptied.
    MakeLink(Temp("kept"), "tree/link-to-kept");
    MakeLink(Temp("kept"), "top-link");
    EXPECT_TRUE(FileSystemEntry(Temp("tree")).Delete(true));
    EXPECT_TRUE(FileSystemEntry(Temp("top-link")).Delete(true));
    EXPECT_FALSE(vfstest::LocalExists(Temp("top-link")));
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("kept/precious")), "p");
}

// --- enumeration

class EnumerationTest : public LocalFileSystemTest
{
protected:
    // Lays out one item for each distinction the flags make: hidden and visible, file and
    // directory, a trailing "~", CVS in both cases, and a temporary suffix on a file and on a
    // directory. Adding an item here changes the expected sets of the tests below.
    void SetUp() override
    {
        LocalFileSystemTest::SetUp();
        MakeFile("visible.txt");
        MakeFile(".hidden");
        MakeFile("backup~");
        MakeFile("CVS");
        MakeFile("scratch.TMP");
        MakeDir("folder");
        MakeDir(".hiddenfolder");
        MakeDir("cache.tmp");
        // The file "CVS" and this directory can only exist side by side where names are
        // case-sensitive; elsewhere the fixture fails to set up.
        MakeDir("cvs");
        MakeFile("folder/inner.txt");
    }
};

TEST_F(EnumerationTest, Flags)
{
    // "folder/inner.txt" is absent because these listings do not recurse.
    const std::set<std::string> all = {"visible.txt", ".hidden", "backup~", "CVS", "scratch.TMP",
                                       "folder", ".hiddenfolder", "cache.tmp", "cvs"};
    struct Case
    {
        int flags;
        std::set<std::string> expected;
    };
    // Flags only take items away, and they add up. The special names are dot names, a trailing "~"
    // and CVS in either case. The temporary-file flag drops "scratch.TMP" whatever its case but
    // keeps the directory "cache.tmp". In the combined row the special-name flag leaves four
    // items, the temporary-file flag then takes "scratch.TMP", and the directory flag takes
    // "folder" and "cache.tmp", which leaves "visible.txt".
    const Case cases[] = {
        {kEnumerateAll, all},
        {kEnumerateSkipHiddenFiles, {"visible.txt", "backup~", "CVS", "scratch.TMP", "folder", ".hiddenfolder", "cache.tmp", "cvs"}},
        {kEnumerateSkipHiddenDirectories, {"visible.txt", ".hidden", "backup~", "CVS", "scratch.TMP", "folder", "cache.tmp", "cvs"}},
        {kEnumerateSkipVisibleFiles, {".hidden", "folder", ".hiddenfolder", "cache.tmp", "cvs"}},
        {kEnumerateSkipVisibleDirectories, {"visible.txt", ".hidden", "backup~", "CVS", "scratch.TMP", ".hiddenfolder"}},
        {kEnumerateSkipSpecialNames, {"visible.txt", "scratch.TMP", "folder", "cache.tmp"}},
        {kEnumerateSkipTempFiles, {"visible.txt", ".hidden", "backup~", "CVS", "folder", ".hiddenfolder", "cache.tmp", "cvs"}},
        {kEnumerateSkipSpecialNames | kEnumerateSkipTempFiles | kEnumerateSkipVisibleDirectories, {"visible.txt"}},
        {kEnumerateSkipVisibleFiles | kEnumerateSkipHiddenFiles | kEnumerateSkipVisibleDirectories | kEnumerateSkipHiddenDirectories, {}},
    };
    for (const Case& c : cases)
    {
        FileEntryInfoArray items;
        // The last row filters out everything and still expects true: an empty result is not an
        // error.
        EXPECT_TRUE(GetFileSystem()->Enumerate(m_Temp.Path().c_str(), &items, false, static_cast<FileEnumerationFlag>(c.flags)));
        EXPECT_EQ(Names(items), c.expected) << "flags " << c.flags;
    }
}

TEST_F(EnumerationTest, ItemDetailsAndRecursion)
{
    FileEntryInfoArray items;
    // A trailing "/" on the listed path gives no double separator.
    EXPECT_TRUE(GetFileSystem()->Enumerate((m_Temp.Path() + "/").c_str(), &items, true, kEnumerateSkipSpecialNames));
    // A doubled separator would show up here, because Names cuts a single one and would leave
    // "/folder". The parent folder is listed along with what it holds.
    EXPECT_EQ(Names(items), (std::set<std::string>{"visible.txt", "scratch.TMP", "folder", "folder/inner.txt", "cache.tmp"}));
    for (const FileEntryInfo& item : items)
    {
        const std::string name = std::string(item.path).substr(m_Temp.Path().size() + 1);
        EXPECT_EQ(item.isDirectory, name == "folder" || name == "cache.tmp") << name;
        EXPECT_FALSE(item.isSymLink);
        EXPECT_FALSE(item.isHidden);
        EXPECT_GT(item.lastModified.GetSeconds(), 0);
    }
    FileEntryInfoArray hidden;
    // Without flags both hidden and visible items come back, so the comparison below sees isHidden
    // in both states.
    GetFileSystem()->Enumerate(m_Temp.Path().c_str(), &hidden, false, kEnumerateAll);
    for (const FileEntryInfo& item : hidden)
        EXPECT_EQ(item.isHidden, GetLastPathNameComponent(item.path, strlen(item.path))[0] == '.') << item.path;

    // A directory dropped by the flags is not descended into.
    FileEntryInfoArray noFolders;
    EXPECT_TRUE(GetFileSystem()->Enumerate(m_Temp.Path().c_str(), &noFolders, true, kEnumerateSkipVisibleDirectories));
    EXPECT_EQ(Names(noFolders).count("folder/inner.txt"), 0u);
}

TEST_F(LocalFileSystemTest, EnumeratingAMissingFolderFails)
{
    FileEntryInfoArray items;
    EXPECT_FALSE(GetFileSystem()->Enumerate(Temp("missing").c_str(), &items, true, kEnumerateAll));
    MakeFile("file");
    // A plain file is refused as a folder to list; it is not returned as its own single item.
    EXPECT_FALSE(GetFileSystem()->Enumerate(Temp("file").c_str(), &items, false, kEnumerateAll));
    // Both failed calls used this array, so neither left anything in it.
    EXPECT_TRUE(items.empty());
}

// Links to an ancestor make a loop: a walk that followed them would never end.
TEST_F(LocalFileSystemTest, SymlinkLoopsAreListedButNotFollowed)
{
    MakeDir("loop");
    MakeDir("loop/inner");
    MakeFile("loop/inner/file", "12345");
    MakeLink(Temp("loop"), "loop/inner/back-to-top");
    // Read from "loop/inner", ".." is "loop", so this is a second loop, made with a relative
    // target.
    MakeLink("..", "loop/inner/up");
    MakeLink(Temp("nowhere"), "loop/dangling");

    FileEntryInfoArray items;
    EXPECT_TRUE(GetFileSystem()->Enumerate(Temp("loop").c_str(), &items, true, kEnumerateAll));
    std::set<std::string> names = Names(items);
    // Each link appears once and nothing below it does. Following "back-to-top" would add
    // "loop/inner/back-to-top/inner" and so on without end.
    EXPECT_EQ(names, (std::set<std::string>{"loop/inner", "loop/inner/file", "loop/inner/back-to-top", "loop/inner/up", "loop/dangling"}));
    for (const FileEntryInfo& item : items)
    {
        const std::string name = std::string(item.path).substr(m_Temp.Path().size() + 1);
        const bool link = name == "loop/inner/back-to-top" || name == "loop/inner/up" || name == "loop/dangling";
        EXPECT_EQ(item.isSymLink, link) << name;
        // isDirectory looks through a link while isSymLink does not, so the two links to folders
        // carry both marks and the dangling one only the second. A walk must therefore test
        // isSymLink before it descends into a directory.
        EXPECT_EQ(item.isDirectory, name == "loop/inner" || name == "loop/inner/back-to-top" || name == "loop/inner/up") << name;
    }

    // Delete, in-use test and copy finish too (copy keeps links to directories as links); a
    // link that leads nowhere has nothing to copy.
    ASSERT_EQ(unlink(Temp("loop/dangling").c_str()), 0);
    // For a folder the lock question goes through its contents, so it could be caught in the loop
    // just as a listing could.
    EXPECT_FALSE(FileSystemEntry(Temp("loop")).IsLocked());
    FileSystemEntry source(Temp("loop"));
    FileSystemEntry copy(Temp("copy"));
    EXPECT_TRUE(source.CopyTo(copy, 0));
    EXPECT_TRUE(FileSystemEntry(Temp("copy/inner/up")).IsSymLink());
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("copy/inner/file")), "12345");
    // readlink writes no terminator. The zeroed array, with one byte held back from the size,
    // supplies it.
    char target[256] = {};
    ASSERT_GT(readlink(Temp("copy/inner/up").c_str(), target, sizeof(target) - 1), 0);
    // The relative text is copied as it stands, so the new link leads to "copy" and not back into
    // "loop".
    EXPECT_STREQ(target, "..");
    // The copy also holds an absolute link to "loop". Deleting the copy first, and then finding
    // "loop" still there to delete, shows that the link was not followed.
    EXPECT_TRUE(FileSystemEntry(Temp("copy")).Delete(true));
    EXPECT_TRUE(FileSystemEntry(Temp("loop")).Delete(true));
    EXPECT_FALSE(vfstest::LocalExists(Temp("loop")));
}

// A link to a file copies as a file of its own holding the bytes the link leads to; a link that
// leads nowhere fails to copy and leaves nothing behind.
TEST_F(LocalFileSystemTest, CopyingALinkToAFileCopiesItsBytes)
{
    MakeFile("original", "linked bytes");
    MakeLink(Temp("original"), "link");
    FileSystemEntry link(Temp("link"));
    FileSystemEntry copy(Temp("copy"));
    ASSERT_TRUE(link.CopyTo(copy, 0));
    EXPECT_FALSE(copy.IsSymLink());
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("copy")), "linked bytes");
    // If the copy were still a link, this rewrite would show through it.
    MakeFile("original", "changed");
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("copy")), "linked bytes") << "the copy does not follow the original";

    MakeLink(Temp("nowhere"), "dangling");
    FileSystemEntry dangling(Temp("dangling"));
    FileSystemEntry target(Temp("dangling-copy"));
    EXPECT_FALSE(dangling.CopyTo(target, 0));
    EXPECT_FALSE(vfstest::LocalExists(Temp("dangling-copy")));
    // lstat looks at the name itself. A check that follows links would call a dangling link absent
    // and miss one left behind.
    struct stat info;
    EXPECT_NE(lstat(Temp("dangling-copy").c_str(), &info), 0) << "no link made either";
}

TEST_F(LocalFileSystemTest, ItemsWhosePathWouldBeCutAreLeftOutAndReported)
{
    std::string path = m_Temp.Path();
    // Each pass adds 201 characters, and the loop ends with a path of 829 to 1029. That leaves 9
    // to 210 characters for the last name, which is never empty and stays below the usual limit of
    // 255 for one name.
    while (path.size() < 1039 - 210)
    {
        path += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    // Aims at exactly 1039 characters, and the next name at one more. With a path of 900 the names
    // have 138 and 139 characters: 900 + 1 + 138 = 1039, and the other comes to 1040.
    const std::string fits = path + "/" + std::string(1039 - path.size() - 1, 'f');
    const std::string tooLong = path + "/" + std::string(1039 - path.size(), 'g');
    ASSERT_TRUE(vfstest::WriteLocalFile(fits, ""));
    ASSERT_TRUE(vfstest::WriteLocalFile(tooLong, ""));
    FileEntryInfoArray items;
    // False here does not mean that nothing was listed: the items that fit are still delivered,
    // and the result says that the list is incomplete.
    EXPECT_FALSE(GetFileSystem()->Enumerate(path.c_str(), &items, false, kEnumerateAll));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::string(items[0].path), fits);
}

// --- locks

TEST_F(LocalFileSystemTest, LockAndInUse)
{
    MakeDir("folder");
    MakeFile("folder/a", "a");
    MakeFile("folder/b", "b");
    EXPECT_FALSE(FileSystemEntry(Temp("folder")).IsLocked());
    EXPECT_FALSE(FileSystemEntry(Temp("missing")).IsLocked());

    FileSystemEntry locker(Temp("folder/b"));
    ASSERT_TRUE(locker.Lock(kFileLockExclusive, nullptr));
    // The question comes from another entry in the same process. Classic fcntl record locks belong
    // to the process and would not show up here, so the lock has to be tied to the open file.
    EXPECT_TRUE(FileSystemEntry(Temp("folder/b")).IsLocked());
    // One locked file makes its whole folder count as in use, while its neighbour stays free.
    EXPECT_TRUE(FileSystemEntry(Temp("folder")).IsLocked());
    EXPECT_FALSE(FileSystemEntry(Temp("folder/a")).IsLocked());

    FileSystemEntry second(Temp("folder/b"));
    EXPECT_FALSE(second.Lock(kFileLockShared, nullptr));
    // The refused attempt must not keep a stream open on the file.
    EXPECT_EQ(second.openFile, nullptr);

    // The lock is given up through the entry that took it.
    EXPECT_TRUE(locker.Lock(kFileLockUnlock, nullptr));
    EXPECT_FALSE(locker.Lock(kFileLockUnlock, nullptr)) << "nothing left to unlock";
    EXPECT_FALSE(FileSystemEntry(Temp("folder")).IsLocked());

    // Shared locks may be held together.
    FileSystemEntry one(Temp("folder/a"));
    FileSystemEntry two(Temp("folder/a"));
    EXPECT_TRUE(one.Lock(kFileLockShared, nullptr));
    EXPECT_TRUE(two.Lock(kFileLockShared, nullptr));
    // Shared holders count too, so the answer means that the file is in use and not that it is
    // held exclusively.
    EXPECT_TRUE(FileSystemEntry(Temp("folder/a")).IsLocked());
    EXPECT_TRUE(one.Lock(kFileLockUnlock, nullptr));
    EXPECT_TRUE(two.Lock(kFileLockUnlock, nullptr));
}

// --- application folders of the generic handler

TEST_F(LocalFileSystemTest, UserFoldersFollowHome)
{
    const char* savedHome = getenv("HOME");
    const std::string saved = savedHome != nullptr ? savedHome : "";
    ASSERT_EQ(mkdir(Temp(".config").c_str(), 0755), 0);
    setenv("HOME", m_Temp.Path().c_str(), 1);
    LocalFileSystemPosix posix;
    EXPECT_EQ(posix.GetUserConfigFolder(), Temp(".config/zoriv3o"));
    EXPECT_TRUE(FileSystemEntry(Temp(".config/zoriv3o")).FolderExists());
    struct stat info;
    ASSERT_EQ(stat(Temp(".config/zoriv3o").c_str(), &info), 0);
    // The mask leaves only the permission bits. The folder is open to its owner alone, as it holds
    // that user's settings.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Settings and application data share one folder, and the cache is a subfolder of it that
    // exists once it has been asked for.
    EXPECT_EQ(posix.GetUserAppDataFolder(), Temp(".config/zoriv3o"));
    EXPECT_EQ(posix.GetUserAppCacheFolder(), Temp(".config/zoriv3o/Caches"));
    EXPECT_TRUE(FileSystemEntry(Temp(".config/zoriv3o/Caches")).FolderExists());

    // The same handler now gives another answer, so these folders read HOME at each call, unlike
    // the home directory used by ToAbsolute. An empty HOME gives an empty result and not a path at
    // the root such as "/.config".
    setenv("HOME", "", 1);
    EXPECT_EQ(posix.GetUserConfigFolder(), "");
    EXPECT_EQ(posix.GetUserAppCacheFolder(), "");
    if (savedHome != nullptr)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(LocalFileSystemTest, ApplicationPathOfTheGenericHandler)
{
    LocalFileSystemPosix posix;
    // The setter is static, so it also reaches the handler built before it. The folders below come
    // from cutting the last component and appending names; none of them has to exist.
    LocalFileSystemPosix::SetApplicationPath("/opt/player/bin/player");
    EXPECT_EQ(posix.GetApplicationPath(), "/opt/player/bin/player");
    EXPECT_EQ(posix.GetApplicationFolder(), "/opt/player/bin");
    EXPECT_EQ(posix.GetApplicationContentsPath(), "/opt/player/bin/Data");
    EXPECT_EQ(posix.GetApplicationManagedPath(), "/opt/player/bin/Data/Managed");
    // An empty path withdraws the one set above, which also keeps it from reaching later tests.
    LocalFileSystemPosix::SetApplicationPath("");
    EXPECT_FALSE(posix.GetApplicationPath().empty()) << "the executable's path by default";
    EXPECT_EQ(posix.LastError(), 0);
    EXPECT_EQ(posix.LastErrorMessage(), "");
}
}
