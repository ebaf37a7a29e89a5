/*
 * Checks the free functions and the File class that engine code uses for whole-file reads and
 * writes, folder listings, sizes, locks and flags. The fixture mounts the memory file system next
 * to the local one, so the same calls can be tried on a temporary folder and on "mem:" paths.
 * Local results are often prepared or read back with the stdio helpers, which bypass the code
 * under test. A memory file system that fails a set number of opens measures how often File tries
 * again.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
class FileVFSTest : public vfstest::FileSystemTest
{
protected:
    void SetUp() override
    {
        // The file system exists only after the base has started it, so the mount has to come
        // second.
        FileSystemTest::SetUp();
        GetFileSystem()->MountMemoryFileSystem();
    }
};

// A memory file system whose first opens fail, to count the File class's attempts.
class ReluctantFileSystem : public MemoryFileSystem
{
public:
    ReluctantFileSystem() : MemoryFileSystem("reluctant:/") {}
    int failuresLeft = 0;
    int attempts = 0;
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override
    {
        ++attempts;
        // Each failing open uses up one failure, so failuresLeft = 3 rejects attempts 1 to 3 and
        // lets the fourth through. Rejected opens are counted as well.
        if (failuresLeft > 0)
        {
            --failuresLeft;
            return false;
        }
        return MemoryFileSystem::Open(entry, permission, behavior);
    }
};

TEST_F(FileVFSTest, ExistenceQuestionsOnEveryHandler)
{
    ASSERT_TRUE(vfstest::WriteLocalFile(Temp("file"), "f"));
    ASSERT_EQ(mkdir(Temp("dir").c_str(), 0755), 0);
    ASSERT_TRUE(WriteBytesToFile("m", 1, "mem:/file"));
    ASSERT_TRUE(CreateDirectory("mem:/dir"));
    struct Case
    {
        std::string path;
        bool directory;
        bool file;
    };
    // The same three situations, a file, a folder and nothing, are asked of both handlers, and
    // IsPathCreated must agree with either of the other two being true.
    const Case cases[] = {
        {Temp("file"), false, true},
        {Temp("dir"), true, false},
        {Temp("missing"), false, false},
        {"mem:/file", false, true},
        {"mem:/dir", true, false},
        {"mem:/missing", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsDirectoryCreated(c.path), c.directory) << c.path;
        EXPECT_EQ(IsFileCreated(c.path), c.file) << c.path;
        EXPECT_EQ(IsPathCreated(c.path), c.directory || c.file) << c.path;
    }
    EXPECT_TRUE(IsAbsoluteFilePath("mem:/x"));
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(IsAbsoluteFilePath("x"));
    // The temporary folder becomes the current directory so that the bare name "file" leads to the
    // local file made above.
    const std::string previous = GetFileSystem()->SetCurrentDirectory(m_Temp.Path());
    EXPECT_EQ(PathToAbsolutePath("file"), Temp("file"));
    EXPECT_TRUE(IsFileCreated("file")) << "relative paths are made absolute first";
    File::SetCurrentDirectory("/elsewhere");
    EXPECT_EQ(GetFileSystem()->CurrentDirectory(), "/elsewhere");
    File::CleanupClass();
    EXPECT_EQ(GetFileSystem()->CurrentDirectory(), "");
    GetFileSystem()->SetCurrentDirectory(previous);
}

// The engine's clean-up clears the current directory after the file system has gone.
TEST(FileVFSCleanup, TheCurrentDirectoryIsClearedWithoutAFileSystem)
{
    // CleanupClass must work after shutdown, so this test needs the file system to be absent and
    // calls the static functions of the local handler directly.
    ASSERT_EQ(nullptr, GetFileSystem());
    const std::string previous = LocalFileSystemHandler::SetCurrentDirectory("/x");
    File::SetCurrentDirectory("/y");
    EXPECT_EQ("/y", LocalFileSystemHandler::CurrentDirectory());
    File::CleanupClass();
    EXPECT_EQ("", LocalFileSystemHandler::CurrentDirectory());
    LocalFileSystemHandler::SetCurrentDirectory(previous);
}

TEST_F(FileVFSTest, ReadStringFromFile)
{
    std::string text = "untouched";
    // A failed read leaves the caller's string as it was, while an empty file is a success that
    // empties it. Callers have to look at the result to tell the two apart.
    EXPECT_FALSE(ReadStringFromFile(&text, Temp("missing")));
    EXPECT_EQ(text, "untouched");

    ASSERT_TRUE(vfstest::WriteLocalFile(Temp("empty"), ""));
    EXPECT_TRUE(ReadStringFromFile(&text, Temp("empty")));
    EXPECT_EQ(text, "");

    // The pattern runs through every byte value, zero included, so a read that stopped at a zero
    // byte or put a block in the wrong place would not compare equal.
    const std::string bytes = vfstest::PatternBytes(100000);
    ASSERT_TRUE(vfstest::WriteLocalFile(Temp("big"), bytes));
    EXPECT_TRUE(ReadStringFromFile(&text, Temp("big")));
    EXPECT_EQ(text, bytes);

    ASSERT_TRUE(WriteBytesToFile("in memory", 9, "mem:/text"));
    EXPECT_TRUE(ReadStringFromFile(&text, "mem:/text"));
    EXPECT_EQ(text, "in memory");
}

TEST_F(FileVFSTest, ReadFromFileAndWriteBytesToFile)
{
    // Writing does not create missing parent folders.
    EXPECT_FALSE(WriteBytesToFile("x", 1, Temp("no/folder/file")));
    EXPECT_TRUE(WriteBytesToFile("0123456789", 10, Temp("digits")));
    EXPECT_TRUE(WriteBytesToFile("abc", 3, Temp("digits"))) << "truncates";
    EXPECT_EQ(vfstest::ReadLocalFile(Temp("digits")), "abc");
    EXPECT_TRUE(WriteBytesToFile("0123456789", 10, Temp("digits")));
    char buffer[4] = {};
    // Offset 3 and length 4 pick "3456" out of "0123456789".
    EXPECT_TRUE(ReadFromFile(Temp("digits"), buffer, 3, 4));
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_FALSE(ReadFromFile(Temp("missing"), buffer, 0, 4));
    EXPECT_EQ(GetFileLength(Temp("digits")), 10u);
    // A missing file and an empty one both have length 0, so the length cannot stand in for an
    // existence check. Writing zero bytes still creates the file, as the lines below confirm.
    EXPECT_EQ(GetFileLength(Temp("missing")), 0u);
    EXPECT_TRUE(WriteBytesToFile("", 0, Temp("zero")));
    EXPECT_TRUE(IsFileCreated(Temp("zero")));
    EXPECT_EQ(GetFileLength(Temp("zero")), 0u);
}

TEST_F(FileVFSTest, CreateDirectory)
{
    EXPECT_TRUE(CreateDirectory(Temp("new")));
    EXPECT_TRUE(IsDirectoryCreated(Temp("new")));
    EXPECT_TRUE(CreateDirectory(Temp("new"))) << "an existing directory";
    ASSERT_TRUE(vfstest::WriteLocalFile(Temp("file"), "f"));
    EXPECT_FALSE(CreateDirectory(Temp("file")));
    // Only the last component is created; with its parents missing the call fails.
    EXPECT_FALSE(CreateDirectory(Temp("missing/parent/child")));
    EXPECT_TRUE(DeleteFileOrDirectory(Temp("new")));
    EXPECT_FALSE(IsPathCreated(Temp("new")));
    EXPECT_FALSE(DeleteFileOrDirectory(Temp("new")));
}

TEST_F(FileVFSTest, GetFolderContentsAtPath)
{
    ASSERT_TRUE(CreateDirectory(Temp("folder")));
    ASSERT_TRUE(WriteBytesToFile("a", 1, Temp("folder/a")));
    ASSERT_TRUE(WriteBytesToFile("b", 1, Temp("folder/.b")));
    std::set<std::string> contents;
    EXPECT_TRUE(GetFolderContentsAtPath(Temp("folder"), kEnumerateAll, contents));
    EXPECT_EQ(contents, (std::set<std::string>{Temp("folder/a"), Temp("folder/.b")}));
    // Cleared before each listing, so the expected set holds whether the function adds to the set
    // or replaces it.
    contents.clear();
    EXPECT_TRUE(GetFolderContentsAtPath(Temp("folder"), kEnumerateSkipHiddenFiles, contents));
    EXPECT_EQ(contents, (std::set<std::string>{Temp("folder/a")}));
    contents.clear();
    EXPECT_TRUE(GetFolderContentsAtPath(Temp("missing"), kEnumerateAll, contents)) << "true even when the listing failed";
    EXPECT_TRUE(contents.empty());
}

TEST_F(FileVFSTest, FolderSizeCountsFilesOnceAndNeverFollowsLinks)
{
    ASSERT_TRUE(CreateDirectory(Temp("cache")));
    ASSERT_TRUE(CreateDirectory(Temp("cache/bundle")));
    ASSERT_TRUE(WriteBytesToFile(vfstest::PatternBytes(1000).data(), 1000, Temp("cache/bundle/__data")));
    ASSERT_TRUE(WriteBytesToFile("12345", 5, Temp("cache/__info")));
    // This link points back to the folder that contains it, so a walk that followed links would go
    // round in it. The second link points at __info and would count its 5 bytes twice; the right
    // total is 1000 + 5 = 1005.
    ASSERT_EQ(symlink(Temp("cache").c_str(), Temp("cache/bundle/loop").c_str()), 0);
    ASSERT_EQ(symlink(Temp("cache/__info").c_str(), Temp("cache/info-link").c_str()), 0);
    EXPECT_EQ(GetFolderSizeRecursive(Temp("cache")), 1005u);
    EXPECT_EQ(GetFolderSizeRecursive(Temp("cache/bundle/loop")), 0u) << "a link is not a folder of ours";
    // A plain file is not a folder and gives 0, not its own 5 bytes.
    EXPECT_EQ(GetFolderSizeRecursive(Temp("cache/__info")), 0u);
    EXPECT_EQ(GetFolderSizeRecursive(Temp("missing")), 0u);
    EXPECT_FALSE(IsFileOrDirectoryInUse(Temp("cache")));
    EXPECT_TRUE(IsSymbolicLink(Temp("cache/bundle/loop")));

    ASSERT_TRUE(CreateDirectory("mem:/cache"));
    ASSERT_TRUE(WriteBytesToFile("abc", 3, "mem:/cache/a"));
    ASSERT_TRUE(CreateDirectory("mem:/cache/sub"));
    ASSERT_TRUE(WriteBytesToFile("defg", 4, "mem:/cache/sub/b"));
    EXPECT_EQ(GetFolderSizeRecursive("mem:/cache"), 7u);
}

TEST_F(FileVFSTest, FileReadsContinueAtTheAccessorsPosition)
{
    ASSERT_TRUE(WriteBytesToFile("0123456789", 10, Temp("digits")));
    File file;
    EXPECT_FALSE(file.IsValid());
    ASSERT_TRUE(file.Open(Temp("digits"), kReadPermission));
    EXPECT_TRUE(file.IsValid());
    EXPECT_EQ(file.GetFileLength(), 10u);
    char buffer[8];
    // A read at an explicit offset also moves the position: 3 bytes from 2 leave it at 5, and the
    // next read without an offset takes "567" and ends at 8.
    EXPECT_EQ(file.Read(2, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "567");
    EXPECT_EQ(file.GetPosition(), 8u);
    // Only bytes 8 and 9 are left, so a request for 8 returns 2, and the next one returns 0. End
    // of file shows as a short count.
    EXPECT_EQ(file.Read(buffer, 8), 2u);
    EXPECT_EQ(file.Read(buffer, 8), 0u);
    // Reading past the end returns nothing, yet the position still moves to the requested offset.
    EXPECT_EQ(file.Read(100, buffer, 8), 0u);
    EXPECT_EQ(file.GetPosition(), 100u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsValid());
    EXPECT_TRUE(file.Close()) << "nothing held";
    EXPECT_EQ(file.Read(buffer, 1), 0u);
}

TEST_F(FileVFSTest, FileWrites)
{
    File file;
    ASSERT_TRUE(file.Open("mem:/written", kWritePermission));
    EXPECT_TRUE(file.Write("hello ", 6));
    EXPECT_TRUE(file.Write("world", 5));
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.GetFileLength(), 11u);
    EXPECT_TRUE(file.Close());
    std::string text;
    EXPECT_TRUE(ReadStringFromFile(&text, "mem:/written"));
    EXPECT_EQ(text, "hello world");

    File reader;
    ASSERT_TRUE(reader.Open("mem:/written", kReadPermission));
    EXPECT_FALSE(reader.Write("x", 1)) << "opened for reading";
    File missing;
    EXPECT_FALSE(missing.Open(Temp("missing"), kReadPermission));
    EXPECT_FALSE(missing.IsValid());
}

TEST_F(FileVFSTest, FileRetriesAFailedOpenWhenAsked)
{
    ReluctantFileSystem reluctant;
    GetFileSystem()->MountHandler(&reluctant);
    // This write opens the file through the same handler and is counted too, so the counter is
    // reset before each measurement.
    ASSERT_TRUE(WriteBytesToFile("x", 1, "reluctant:/late"));

    reluctant.failuresLeft = 3;
    reluctant.attempts = 0;
    File file;
    EXPECT_TRUE(file.Open("reluctant:/late", kReadPermission, kRetryOnOpenFail));
    EXPECT_EQ(reluctant.attempts, 4) << "succeeds on the fourth attempt";
    // Closed so that the next Open starts from a File that holds nothing.
    file.Close();

    reluctant.failuresLeft = 1;
    reluctant.attempts = 0;
    EXPECT_FALSE(file.Open("reluctant:/late", kReadPermission, kNormalBehavior));
    EXPECT_EQ(reluctant.attempts, 1) << "no retry unless asked";

    // Ten failures must outlast the retries, so File::kOpenAttempts may be at most 10 here, while
    // the success on the fourth attempt above needs it to be at least 4.
    reluctant.failuresLeft = 10;
    reluctant.attempts = 0;
    EXPECT_FALSE(file.Open("reluctant:/late", kReadPermission, kRetryOnOpenFail));
    EXPECT_EQ(reluctant.attempts, File::kOpenAttempts);
    // The handler is a local object and has to leave the lookup before it is destroyed.
    GetFileSystem()->UnmountHandler(&reluctant);
}

TEST_F(FileVFSTest, FileLockAndInUse)
{
    ASSERT_TRUE(WriteBytesToFile("data", 4, Temp("locked")));
    File file;
    ASSERT_TRUE(file.Open(Temp("locked"), kReadPermission));
    // Having a file open does not make it count as in use; only a lock does, and the question is
    // asked here by the same process that holds it.
    EXPECT_FALSE(IsFileOrDirectoryInUse(Temp("locked")));
    EXPECT_TRUE(file.Lock(kFileLockExclusive, false));
    EXPECT_TRUE(IsFileOrDirectoryInUse(Temp("locked")));
    char buffer[4];
    EXPECT_EQ(file.Read(0, buffer, 4), 4u) << "the lock does not disturb reading";
    EXPECT_TRUE(file.Lock(kFileLockUnlock, false));
    EXPECT_FALSE(IsFileOrDirectoryInUse(Temp("locked")));
    EXPECT_TRUE(file.Lock(kFileLockExclusive, false));
    EXPECT_TRUE(file.Close()) << "closing releases a lock still held";
    EXPECT_FALSE(IsFileOrDirectoryInUse(Temp("locked")));
}

TEST_F(FileVFSTest, SetFileFlagsReachesTheHandler)
{
    ASSERT_TRUE(WriteBytesToFile("m", 1, "mem:/flags"));
    EXPECT_FALSE(SetFileFlags("mem:/flags", 1, 1)) << "the memory file system has no flags";
    ASSERT_TRUE(WriteBytesToFile("l", 1, Temp("flags")));
    // The local handler accepts the call and reports success even though these bits change
    // nothing, whereas the memory file system above refuses it.
    EXPECT_TRUE(SetFileFlags(Temp("flags"), 2, 2)) << "bits other than the backup ones do nothing";
}
}
