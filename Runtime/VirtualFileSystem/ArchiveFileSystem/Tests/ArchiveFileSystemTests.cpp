/*
 * Tests mounting archives and reaching their members as files. The fixture writes small real
 * archives with ArchiveStorageCreator, and the tests then mount them by path or by an opened
 * reader and check lookup, reads, listing and how long the archive file stays open. Most tests
 * drive an ArchiveFileSystem directly; the last goes through the global file system and its
 * factory, where paths name the data folder instead of the mount path.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveFixtures.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveTestSupport.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// The flags go unchanged into the archive node. In these tests 1 makes the member list as a
// directory, while 0 and 4 list as files.
struct Member
{
    std::string path;
    std::string bytes;
    uint32_t flags;
};

// The helpers serve all the tests below: WriteArchive returns the path of a finished archive,
// ReadMember and List turn results into plain values to compare.
class ArchiveFileSystemTest : public vfstest::FileSystemTest
{
protected:
    // An archive of the members laid end to end in one LZ4 run of small chunks.
    std::string WriteArchive(const std::string& name, const std::vector<Member>& members)
    {
        const std::string path = Temp(name);
        ArchiveStorageCreator creator;
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function returning a string.
        EXPECT_TRUE(creator.Initialize(path, true, false));
        EXPECT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 4096));
        uint64_t offset = 0;
        for (const Member& member : members)
        {
            EXPECT_TRUE(creator.AppendData(member.bytes.data(), member.bytes.size()));
            EXPECT_TRUE(creator.AppendRawNode(member.path, member.flags, offset, member.bytes.size()));
            // Each node starts where the previous member ended. In the archive "first" below,
            // "from first" takes 10 bytes, so only1 sits at offset 10. A directory has no bytes
            // and leaves the offset as it was.
            offset += member.bytes.size();
        }
        EXPECT_TRUE(creator.Finalize(nullptr));
        return path;
    }

    // Failures come back as marker strings, so a test can expect "<not opened>" with the same
    // comparison it uses for contents.
    static std::string ReadMember(ArchiveFileSystem& fs, const std::string& path)
    {
        FileEntryData entry;
        strncpy(entry.path, path.c_str(), sizeof(entry.path) - 1);
        if (!fs.Open(entry, kReadPermission, kNormalBehavior))
            return "<not opened>";
        std::string out(fs.Size(entry), '\0');
        uint64_t got = 0;
        const bool ok = fs.Read(entry, 0, out.size(), out.empty() ? nullptr : &out[0], &got);
        // Closed before the result is looked at, so a failed read does not leave the archive file
        // in use.
        fs.Close(entry);
        return ok ? out.substr(0, got) : "<failed>";
    }

    // Returns a set so the checks do not depend on enumeration order. Directories get a trailing
    // slash: "dir/sub" is reported as "dir/sub/". The return value of Enumerate goes to `result`
    // when one is given, since an empty set alone does not tell a failure from an empty folder.
    static std::set<std::string> List(ArchiveFileSystem& fs, const std::string& path, bool recursive, int flags = 0,
                                      bool* result = nullptr)
    {
        FileEntryInfoArray items;
        const bool ok = fs.Enumerate(path.c_str(), &items, recursive, nullptr, static_cast<FileEnumerationFlag>(flags));
        if (result != nullptr)
            *result = ok;
        std::set<std::string> names;
        for (const FileEntryInfo& item : items)
            names.insert(std::string(item.path) + (item.isDirectory ? "/" : ""));
        return names;
    }
};

TEST_F(ArchiveFileSystemTest, MountPathAndLocalPaths)
{
    ArchiveFileSystem fs("archive:/");
    // The trailing slash given to the constructor is dropped, so local paths can be joined with
    // exactly one slash, as ToAbsolute does below.
    EXPECT_EQ(fs.GetMountPath(), "archive:");
    EXPECT_STREQ(fs.GetLocalPath("archive:/CAB-1/x"), "CAB-1/x");
    EXPECT_STREQ(fs.GetLocalPath("CAB-1/x"), "CAB-1/x");
    EXPECT_STREQ(fs.GetLocalPath("/CAB-1"), "CAB-1");
    // The mount path is accepted inside the string, not just at its start.
    EXPECT_TRUE(fs.CanHandle("prefix archive:/x"));
    EXPECT_FALSE(fs.CanHandle("mem:/x"));
    EXPECT_TRUE(fs.IsAbsoluteFilePath("archive:/x"));
    EXPECT_EQ(fs.ToAbsolute("x"), "archive:/x");
    EXPECT_STREQ(fs.Name(), "Archive");
}

TEST_F(ArchiveFileSystemTest, LaterMountServesSharedMembersAndUnmountRemovesThem)
{
    const std::string first = WriteArchive("first", {{"shared", "from first", 4}, {"only1", "one", 4}});
    const std::string second = WriteArchive("second", {{"shared", "from second", 4}});
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(first, nullptr));
    EXPECT_FALSE(fs.MountArchive(first, nullptr)) << "the same archive twice";
    int result = 0;
    // This archive is mounted through a reader the test holds, because unmounting takes that same
    // reader.
    archivetest::ReaderPtr reader = archivetest::OpenReader(second, &result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(fs.MountArchive(reader.get()));
    EXPECT_EQ(ReadMember(fs, "archive:/shared"), "from second");
    EXPECT_EQ(ReadMember(fs, "only1"), "one");
    ASSERT_TRUE(fs.UnmountArchive(reader.get()));
    FileEntryData entry;
    strcpy(entry.path, "archive:/shared");
    EXPECT_FALSE(fs.Exists(entry)) << "unmounting the later archive removes the member altogether";
    // Unmounting the second archive leaves the first one's other members reachable.
    EXPECT_EQ(ReadMember(fs, "only1"), "one");
    EXPECT_TRUE(fs.HasMountedArchives());
}

TEST_F(ArchiveFileSystemTest, MemberFileSeekAndReadEdges)
{
    const std::string path = WriteArchive("edges", {{"a", "0123456789", 4}, {"b", "abc", 0}});
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(path, "pre/"));
    const ArchiveFileSystem::ArchiveItem item = fs.FindItemByPath("archive:/pre/a");
    ASSERT_NE(item.reader, nullptr);
    ArchiveReadFile file(item.reader, item.node);
    EXPECT_EQ(file.Size(), 10u);
    // From the end, the offset counts backwards: 0 targets 10 - 0 = 10, which is refused, and 1
    // targets 10 - 1 = 9, the last byte.
    EXPECT_FALSE(file.Seek(0, kFileOriginEnd)) << "the target equals the size";
    ASSERT_TRUE(file.Seek(1, kFileOriginEnd));
    EXPECT_EQ(file.Position(), 9u);
    char byte = 0;
    uint64_t got = 0;
    ASSERT_TRUE(file.Read(1, &byte, &got));
    EXPECT_EQ(byte, '9');
    ASSERT_TRUE(file.Seek(2, kFileOriginBeginning));
    ASSERT_TRUE(file.Seek(3, kFileOriginCurrent));
    EXPECT_EQ(file.Position(), 5u);
    // 5 - 6 would land before the start, so the seek fails and the position stays at 5.
    EXPECT_FALSE(file.Seek(-6, kFileOriginCurrent));
    EXPECT_EQ(file.Position(), 5u);
    char buffer[32];
    // Only 10 - 8 = 2 bytes remain. Member b follows directly in the data stream, so a read
    // without the cut would return "89abc".
    ASSERT_TRUE(file.Read(8, 100, buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "89") << "cut at the member's end, never into the next";
    EXPECT_FALSE(file.Read(11, 1, buffer, &got));
    // The count is reset even on failure; it was 2 after the read before.
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(file.Write(0, 1, "x", &got));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadMember(fs, "pre/b"), "abc");
    EXPECT_EQ(ReadMember(fs, "b"), "<not opened>") << "members live under the prefix";
}

TEST_F(ArchiveFileSystemTest, OpenKeepsTheArchiveFileOpenUntilClose)
{
    const std::string path = WriteArchive("use", {{"a", "payload", 4}});
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(path, nullptr));
    const ArchiveFileSystem::ArchiveItem item = fs.FindItemByPath("a");
    ASSERT_NE(item.reader, nullptr);
    EXPECT_FALSE(item.reader->IsStorageOpen()) << "closed after mounting";
    FileEntryData entry;
    strcpy(entry.path, "archive:/a");
    ASSERT_TRUE(fs.Open(entry, kReadPermission, kNormalBehavior));
    EXPECT_TRUE(item.reader->IsStorageOpen());
    // Asking for write access fails, and the earlier opening survives it: the Close that follows
    // still succeeds and, being the only one, closes the archive file.
    EXPECT_FALSE(fs.Open(entry, kWritePermission, kNormalBehavior));
    ASSERT_TRUE(fs.Close(entry));
    EXPECT_FALSE(fs.Close(entry));
    EXPECT_FALSE(item.reader->IsStorageOpen());
}

TEST_F(ArchiveFileSystemTest, OpeningAnOpenEntryAgainStillClosesTheArchive)
{
    const std::string path = WriteArchive("reopen", {{"a", "payload", 4}, {"b", "other", 0}});
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(path, nullptr));
    const ArchiveFileSystem::ArchiveItem item = fs.FindItemByPath("a");
    ASSERT_NE(item.reader, nullptr);
    // One entry is opened three times and closed once. Each new opening has to give up the use of
    // the archive that the previous one held; otherwise the count would still be 2 after the
    // single Close and the file would stay open.
    FileEntryData entry;
    strcpy(entry.path, "archive:/a");
    ASSERT_TRUE(fs.Open(entry, kReadPermission, kNormalBehavior));
    ASSERT_TRUE(fs.Open(entry, kReadPermission, kNormalBehavior));
    strcpy(entry.path, "archive:/b");
    ASSERT_TRUE(fs.Open(entry, kReadPermission, kNormalBehavior));
    char buffer[16];
    uint64_t got = 0;
    // Asks for 16 bytes and gets the 5 of member b, since the read is cut at the member's end.
    ASSERT_TRUE(fs.Read(entry, 0, sizeof(buffer), buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "other") << "the entry reads the member opened last";
    ASSERT_TRUE(fs.Close(entry));
    EXPECT_FALSE(fs.Close(entry));
    EXPECT_FALSE(item.reader->IsStorageOpen()) << "no earlier opening keeps the archive file open";
}

TEST_F(ArchiveFileSystemTest, Enumerate)
{
    // "dir-sibling" shares the letters of "dir" without being inside it, which checks that a
    // folder match ends at a slash. "loose/c" has no node for its folder.
    const std::string path = WriteArchive("tree", {{"dir", "", 1},
                                                   {"dir/a", "1", 4},
                                                   {"dir/sub", "", 1},
                                                   {"dir/sub/b", "2", 0},
                                                   {"dir-sibling", "3", 0},
                                                   {"dir/.hidden", "4", 0},
                                                   {"dir/old.TMP", "5", 0},
                                                   {"loose/c", "6", 0}});
    ArchiveFileSystem fs("archive:");
    ASSERT_TRUE(fs.MountArchive(path, nullptr));
    EXPECT_EQ(List(fs, "", true).size(), 8u);
    // Without recursion dir/sub is listed but its content is not, and the folder asked for is not
    // part of its own listing.
    EXPECT_EQ(List(fs, "dir", false), (std::set<std::string>{"dir/a", "dir/sub/", "dir/.hidden", "dir/old.TMP"}));
    // Results take the form of the query: asked with the mount path, they carry it too. A trailing
    // slash on the folder makes no difference.
    EXPECT_EQ(List(fs, "archive:/dir/", true),
              (std::set<std::string>{"archive:/dir/a", "archive:/dir/sub/", "archive:/dir/sub/b", "archive:/dir/.hidden", "archive:/dir/old.TMP"}));
    // One flag removes .hidden, the other old.TMP, whose upper-case extension counts as a
    // temporary file too.
    EXPECT_EQ(List(fs, "dir", false, kEnumerateSkipSpecialNames | kEnumerateSkipTempFiles), (std::set<std::string>{"dir/a", "dir/sub/"}));
    // Drops dir/sub but keeps .hidden, as the flag for special names is not set here.
    EXPECT_EQ(List(fs, "dir", false, kEnumerateSkipVisibleDirectories | kEnumerateSkipTempFiles),
              (std::set<std::string>{"dir/a", "dir/.hidden"}));
    // Starts as true so that the false checked below can come only from Enumerate.
    bool ok = true;
    EXPECT_TRUE(List(fs, "loose", true, 0, &ok).empty());
    EXPECT_FALSE(ok) << "a folder that exists only as a prefix of members";
}

// The player data archive laid over the data folder through the file system's factory.
TEST_F(ArchiveFileSystemTest, PlayerDataArchiveOverTheLocalFiles)
{
    const std::string data = Temp("Data");
    // The folder must exist first, because the loose files and the archive itself are written into
    // it.
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    ASSERT_TRUE(vfstest::WriteLocalFile(data + "/level1", "only on disk"));
    ASSERT_TRUE(vfstest::WriteLocalFile(data + "/level0", "stale loose copy"));
    // Large enough to cross many chunks: with the 16 bytes of level0 before it the stream is
    // 100016 bytes, so it needs 25 chunks of 4096, and this member starts in the middle of the
    // first.
    const std::string big = archivetest::CompressibleBytes(100000);
    const std::string archive = WriteArchive("Data/data.zoriv3o", {{"level0", "from the archive", 4}, {"sharedassets0.resource", big, 0}});
    // Installed before the mount, which relies on the factory to handle the archive.
    InstallArchiveFileSystemFactory();
    GetFileSystem()->MountDataFolderFileSystem(data, archive);
    ASSERT_NE(GetFileSystem()->GetDataArchiveHandler(), nullptr);
    auto read = [](const std::string& path) {
        FileAccessor accessor;
        if (!accessor.Open(path.c_str(), kReadPermission))
            return std::string("<not opened>");
        std::string out(accessor.Size(), '\0');
        uint64_t got = 0;
        accessor.Read(0, out.size(), &out[0], &got);
        return out.substr(0, got);
    };
    // level0 exists in both places and the archive wins; level1 is missing from the archive and
    // comes from the disk. Both are opened by their ordinary data folder paths.
    EXPECT_EQ(read(data + "/level0"), "from the archive");
    EXPECT_EQ(read(data + "/level1"), "only on disk");
    EXPECT_EQ(read(data + "/sharedassets0.resource"), big);
    EXPECT_TRUE(FileSystemEntry(data + "/level0").Exists());

    // A file that is not an archive mounts nothing.
    FileSystem::Shutdown();
    FileSystem::Start();
    ASSERT_TRUE(vfstest::WriteLocalFile(data + "/not.zoriv3o", "not an archive"));
    // The restarted file system gets the factory again, so the missing handler below is down to
    // the file's content and not to an absent factory.
    InstallArchiveFileSystemFactory();
    // Declared ahead of the mount so that it is in place for anything the failed mount logs.
    ScopedLogCapture quiet;
    GetFileSystem()->MountDataFolderFileSystem(data, data + "/not.zoriv3o");
    EXPECT_EQ(GetFileSystem()->GetDataArchiveHandler(), nullptr);
}
}
