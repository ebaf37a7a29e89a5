#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/RingBufferMemoryFileData.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
class MemoryFileSystemTest : public vfstest::FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Memory = GetFileSystem()->MountMemoryFileSystem();
    }

    static bool Put(const char* path, const std::string& bytes)
    {
        FileAccessor accessor;
        if (!accessor.Open(path, kWritePermission))
            return false;
        uint64_t written = 0;
        const bool ok = accessor.Write(0, bytes.size(), bytes.data(), &written);
        return accessor.Close() && ok && written == bytes.size();
    }

    static std::string Get(const char* path)
    {
        FileAccessor accessor;
        if (!accessor.Open(path, kReadPermission))
            return "<not opened>";
        std::string bytes(static_cast<size_t>(accessor.Size()), '\0');
        uint64_t read = 0;
        accessor.Read(0, bytes.size(), &bytes[0], &read);
        return bytes.substr(0, read);
    }

    std::set<std::string> List(const char* path, bool recursive, int flags = kEnumerateAll)
    {
        FileEntryInfoArray items;
        EXPECT_TRUE(GetFileSystem()->Enumerate(path, &items, recursive, static_cast<FileEnumerationFlag>(flags))) << path;
        std::set<std::string> names;
        for (const FileEntryInfo& item : items)
            names.insert(std::string(item.path) + (item.isDirectory ? "/" : ""));
        return names;
    }

    MemoryFileSystem* m_Memory = nullptr;
};

TEST_F(MemoryFileSystemTest, KeysOfPaths)
{
    struct Case
    {
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        {"mem:/Folder/File.TXT", "folder/file.txt"},
        {"mem:///a/", "a"},
        {"mem:", ""},
        {"mem:/", ""},
        {"prefix/mem:/x", "prefix/mem:/x"},
        {"no-mount/Y", "no-mount/y"},
        {"mem:/a//", "a/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Memory->KeyOf(c.path), c.key) << c.path;
    // Routed by prefix: a relative path holding the mount name (an external reference such as
    // "Scenes/mem:/secret") stays with the local file system.
    EXPECT_FALSE(m_Memory->CanHandle("x/mem:/y"));
    EXPECT_FALSE(m_Memory->CanHandle("Scenes/mem:/secret"));
    EXPECT_FALSE(m_Memory->CanHandle("/tmp/memory"));
    EXPECT_TRUE(m_Memory->CanHandle("mem:/y"));
    EXPECT_TRUE(m_Memory->CanHandle("mem:"));
    EXPECT_TRUE(m_Memory->IsAbsoluteFilePath("mem:/y"));
    EXPECT_FALSE(m_Memory->IsAbsoluteFilePath("x/mem:/y"));
    EXPECT_EQ(m_Memory->ToAbsolute("a/b"), "mem:/a/b");
}

TEST_F(MemoryFileSystemTest, NamesDifferingInCaseAreOneFileAndListInLowerCase)
{
    ASSERT_TRUE(Put("mem:/Docs", ""));
    ASSERT_TRUE(FileSystemEntry("mem:/Docs").Delete(false));
    ASSERT_TRUE(FileSystemEntry("mem:/Docs").CreateAsDir());
    ASSERT_TRUE(Put("mem:/Docs/Read.Me", "first"));
    ASSERT_TRUE(Put("mem:/DOCS/READ.ME", "second"));
    EXPECT_EQ(Get("mem:/docs/read.me"), "second");
    EXPECT_EQ(List("mem:/docs", false), (std::set<std::string>{"mem:/docs/read.me"}));
    // A path without the mount path reaches the handler only when asked directly; it lists keys.
    FileEntryInfoArray relative;
    EXPECT_TRUE(m_Memory->Enumerate("Docs", &relative, false, nullptr, kEnumerateAll));
    ASSERT_EQ(relative.size(), 1u);
    EXPECT_STREQ(relative[0].path, "docs/read.me");
    EXPECT_EQ(List("mem:/", false), (std::set<std::string>{"mem:/docs/"}));
}

TEST_F(MemoryFileSystemTest, EnumerationRecursionAndFlags)
{
    ASSERT_TRUE(FileSystemEntry("mem:/a").CreateAsDir());
    ASSERT_TRUE(FileSystemEntry("mem:/a/sub").CreateAsDir());
    ASSERT_TRUE(FileSystemEntry("mem:/ab").CreateAsDir());
    ASSERT_TRUE(Put("mem:/a/sub/deep", "d"));
    ASSERT_TRUE(Put("mem:/a/.dot", "d"));
    ASSERT_TRUE(Put("mem:/a/x.tmp", "t"));
    ASSERT_TRUE(FileSystemEntry("mem:/a/y.tmp").CreateAsDir());
    ASSERT_TRUE(Put("mem:/a/CVS", "c"));
    ASSERT_TRUE(Put("mem:/a/edit~", "e"));
    ASSERT_TRUE(Put("mem:/ab/other", "o"));

    EXPECT_EQ(List("mem:/a", false), (std::set<std::string>{"mem:/a/sub/", "mem:/a/.dot", "mem:/a/x.tmp", "mem:/a/y.tmp/", "mem:/a/cvs", "mem:/a/edit~"}));
    EXPECT_EQ(List("mem:/a/", true).count("mem:/a/sub/deep"), 1u);
    EXPECT_EQ(List("mem:/a", true).count("mem:/ab/other"), 0u) << "a sibling with a longer name is not a child";
    EXPECT_EQ(List("mem:/a", false, kEnumerateSkipSpecialNames), (std::set<std::string>{"mem:/a/sub/", "mem:/a/x.tmp", "mem:/a/y.tmp/"}));
    EXPECT_EQ(List("mem:/a", false, kEnumerateSkipTempFiles).count("mem:/a/y.tmp/"), 1u) << "a directory named .tmp stays";
    EXPECT_EQ(List("mem:/a", false, kEnumerateSkipTempFiles).count("mem:/a/x.tmp"), 0u);
    EXPECT_EQ(List("mem:/a", false, kEnumerateSkipVisibleFiles), (std::set<std::string>{"mem:/a/sub/", "mem:/a/y.tmp/"}));
    EXPECT_EQ(List("mem:/a", false, kEnumerateSkipVisibleDirectories).count("mem:/a/sub/"), 0u);
    EXPECT_EQ(List("mem:/", true).size(), 10u);

    FileEntryInfoArray none;
    EXPECT_FALSE(GetFileSystem()->Enumerate("mem:/missing", &none, false, kEnumerateAll));
}

TEST_F(MemoryFileSystemTest, BlocksAreAllocatedOnFirstWriteAndGapsReadAsZeros)
{
    MultiBlocksMemoryFileData* data = new (kMemFile, 16, __FILE__, __LINE__) MultiBlocksMemoryFileData(kMemFile);
    const std::string bytes = vfstest::PatternBytes(10000);
    EXPECT_EQ(data->Write(0, 10000, bytes.data()), 10000u);
    EXPECT_EQ(data->GetAllocatedBlockCount(), 2u);
    char buffer[20100];
    EXPECT_EQ(data->Read(8192, 1808, buffer), 1808u);
    EXPECT_EQ(std::string(buffer, 1808), bytes.substr(8192));
    EXPECT_EQ(data->Read(9000, 5000, buffer), 1000u) << "cut at the size";
    EXPECT_EQ(data->Read(10000, 5, buffer), 0u);
    data->Release(kMemFile);

    MultiBlocksMemoryFileData* sparse = new (kMemFile, 16, __FILE__, __LINE__) MultiBlocksMemoryFileData(kMemFile);
    EXPECT_EQ(sparse->Write(20000, 4, "tail"), 4u);
    EXPECT_EQ(sparse->Size(), 20004u);
    EXPECT_EQ(sparse->GetAllocatedBlockCount(), 1u) << "blocks 0 and 1 stay unallocated";
    memset(buffer, 0x55, sizeof(buffer));
    EXPECT_EQ(sparse->Read(0, 20004, buffer), 20004u);
    EXPECT_EQ(std::string(buffer, 20000), std::string(20000, '\0'));
    EXPECT_EQ(std::string(buffer + 20000, 4), "tail");
    // Nothing past the size limit of a memory file, and an empty write changes nothing.
    EXPECT_EQ(sparse->Write(kMaxMemoryFileSize, 1, "x"), 0u);
    EXPECT_EQ(sparse->Write(UINT64_MAX - 1, 4, "wrap"), 0u);
    EXPECT_EQ(sparse->Write(30000, 0, "x"), 0u);
    EXPECT_EQ(sparse->Size(), 20004u);
    sparse->Release(kMemFile);
}

TEST_F(MemoryFileSystemTest, SetLengthKeepsTheFrontAndZeroesWhatComesBack)
{
    MultiBlocksMemoryFileData* data = new (kMemFile, 16, __FILE__, __LINE__) MultiBlocksMemoryFileData(kMemFile);
    const std::string bytes = vfstest::PatternBytes(20000);
    data->Write(0, bytes.size(), bytes.data());
    data->SetLength(10000);
    EXPECT_EQ(data->Size(), 10000u);
    EXPECT_EQ(data->GetBlockCount(), 2u);
    char buffer[20000];
    EXPECT_EQ(data->Read(0, 20000, buffer), 10000u);
    EXPECT_EQ(std::string(buffer, 10000), bytes.substr(0, 10000));
    data->SetLength(16000);
    EXPECT_EQ(data->Read(0, 20000, buffer), 16000u);
    EXPECT_EQ(std::string(buffer + 10000, 6000), std::string(6000, '\0')) << "truncated bytes do not come back";
    data->SetLength(0);
    EXPECT_EQ(data->Size(), 0u);
    EXPECT_EQ(data->GetAllocatedBlockCount(), 0u);
    data->Release(kMemFile);
}

TEST_F(MemoryFileSystemTest, LockGivesAContiguousView)
{
    MultiBlocksMemoryFileData* data = new (kMemFile, 16, __FILE__, __LINE__) MultiBlocksMemoryFileData(kMemFile);
    void* view = reinterpret_cast<void*>(1);
    ASSERT_TRUE(data->Lock(&view));
    EXPECT_EQ(view, nullptr);
    data->Unlock(view);

    data->SetLength(100); // grown without a write: no block yet
    ASSERT_TRUE(data->Lock(&view));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(view), 100), std::string(100, '\0'));
    data->Unlock(view);

    const std::string bytes = vfstest::PatternBytes(30000);
    data->Write(0, bytes.size(), bytes.data());
    ASSERT_TRUE(data->Lock(&view));
    EXPECT_EQ(std::string(static_cast<char*>(view), 30000), bytes);
    data->Unlock(view);
    data->Release(kMemFile);
}

TEST_F(MemoryFileSystemTest, MemoryFileReadSeekAndPermissions)
{
    MemoryFile file(kMemFile, nullptr, kReadWritePermission);
    const std::string bytes = vfstest::PatternBytes(1000);
    uint64_t count = 0;
    ASSERT_TRUE(file.Write(bytes.size(), bytes.data(), &count));
    EXPECT_EQ(file.Position(), 1000u);

    struct SeekCase
    {
        int64_t offset;
        int origin;
        bool ok;
        uint64_t position;
    };
    const SeekCase seeks[] = {
        {100, kFileOriginEnd, true, 900},     // from the end the offset counts backwards
        {0, kFileOriginEnd, true, 1000},
        {-1, kFileOriginEnd, false, 1000},    // past the end
        {10, kFileOriginCurrent, false, 1000},
        {-400, kFileOriginCurrent, true, 600},
        {-601, kFileOriginCurrent, false, 600}, // before the start
        {-1, kFileOriginBeginning, false, 600},
        {1000, kFileOriginBeginning, true, 1000},
        {1001, kFileOriginBeginning, false, 1000},
        {5, 0, true, 5},
    };
    for (const SeekCase& c : seeks)
    {
        EXPECT_EQ(file.Seek(c.offset, static_cast<FileOrigin>(c.origin)), c.ok) << c.offset << " from " << c.origin;
        EXPECT_EQ(file.Position(), c.position) << c.offset << " from " << c.origin;
    }

    char buffer[16];
    EXPECT_TRUE(file.Read(1000, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(file.Read(2000, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(file.Read(998, 16, buffer, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(file.Position(), 1000u);
    EXPECT_TRUE(file.SetLength(10));
    EXPECT_EQ(file.Position(), 1000u) << "SetLength leaves the position";
    EXPECT_EQ(file.Size(), 10u);

    MemoryFile reader(kMemFile, file.GetData(), kReadPermission);
    EXPECT_FALSE(reader.Write(0, 1, "x", &count));
    EXPECT_FALSE(reader.SetLength(0));
    EXPECT_TRUE(reader.Read(0, 4, buffer, &count));
    EXPECT_EQ(std::string(buffer, 4), bytes.substr(0, 4));

    MemoryFile writer(kMemFile, nullptr, kWritePermission);
    EXPECT_FALSE(writer.Read(0, 1, buffer, &count));
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Write(0, 1, "x", &count));
    EXPECT_FALSE(writer.Seek(0, kFileOriginBeginning));
    EXPECT_EQ(writer.Size(), 0u);
}

TEST_F(MemoryFileSystemTest, OneWriterOrManyReaders)
{
    ASSERT_TRUE(Put("mem:/shared", "abc"));
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/shared", kReadWritePermission));
    EXPECT_TRUE(FileSystemEntry("mem:/shared").IsLocked());
    FileAccessor second;
    EXPECT_FALSE(second.Open("mem:/shared", kWritePermission));
    FileAccessor reader;
    EXPECT_FALSE(reader.Open("mem:/shared", kReadPermission));
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(FileSystemEntry("mem:/shared").IsLocked());

    FileAccessor readerOne;
    FileAccessor readerTwo;
    ASSERT_TRUE(readerOne.Open("mem:/shared", kReadPermission));
    ASSERT_TRUE(readerTwo.Open("mem:/shared", kReadPermission));
    FileAccessor joining;
    ASSERT_TRUE(joining.Open("mem:/shared", kAppendPermission)) << "a writer may join readers";
    uint64_t written = 0;
    EXPECT_TRUE(joining.Write(1, "d", &written));
    EXPECT_TRUE(joining.Close());
    // With the writer gone, the readers still hold the file: more readers and a new writer
    // are welcome again.
    FileAccessor third;
    EXPECT_TRUE(third.Open("mem:/shared", kReadPermission));
    EXPECT_TRUE(third.Close());
    FileAccessor again;
    EXPECT_TRUE(again.Open("mem:/shared", kAppendPermission));
    EXPECT_TRUE(again.Close());
    EXPECT_TRUE(readerOne.Close());
    EXPECT_TRUE(readerTwo.Close());
    EXPECT_EQ(Get("mem:/shared"), "abcd");
}

TEST_F(MemoryFileSystemTest, OpenModes)
{
    ASSERT_TRUE(Put("mem:/f", "0123456789"));
    FileAccessor truncating;
    ASSERT_TRUE(truncating.Open("mem:/f", kWritePermission));
    EXPECT_EQ(truncating.Size(), 0u);
    truncating.Close();
    ASSERT_TRUE(Put("mem:/f", "0123456789"));
    FileAccessor appending;
    ASSERT_TRUE(appending.Open("mem:/f", kAppendPermission));
    EXPECT_EQ(appending.Position(), 10u);
    appending.Close();

    FileAccessor missing;
    EXPECT_FALSE(missing.Open("mem:/missing", kReadPermission));
    EXPECT_FALSE(FileSystemEntry("mem:/missing").Exists()) << "reading creates nothing";
    ASSERT_TRUE(FileSystemEntry("mem:/dir").CreateAsDir());
    FileAccessor intoDirectory;
    EXPECT_FALSE(intoDirectory.Open("mem:/dir", kWritePermission));
    FileAccessor directoryRead;
    ASSERT_TRUE(directoryRead.Open("mem:/dir", kReadPermission));
    EXPECT_EQ(directoryRead.Size(), 0u);
    directoryRead.Close();
    FileAccessor bad;
    EXPECT_FALSE(bad.Open("mem:/f", static_cast<FilePermission>(9)));
    EXPECT_FALSE(m_Memory->Close(bad.GetEntry()));
}

TEST_F(MemoryFileSystemTest, DeleteRules)
{
    ASSERT_TRUE(FileSystemEntry("mem:/dir").CreateAsDir());
    ASSERT_TRUE(Put("mem:/dir/file", "f"));
    ASSERT_TRUE(Put("mem:/directory-sibling", "s"));
    ASSERT_TRUE(Put("mem:/dir-x", "s"));
    EXPECT_FALSE(FileSystemEntry("mem:/dir").Delete(false));
    EXPECT_TRUE(FileSystemEntry("mem:/dir/file").Exists()) << "nothing removed";
    EXPECT_TRUE(FileSystemEntry("mem:/dir").Delete(true));
    EXPECT_FALSE(FileSystemEntry("mem:/dir").Exists());
    EXPECT_FALSE(FileSystemEntry("mem:/dir/file").Exists());
    EXPECT_TRUE(FileSystemEntry("mem:/directory-sibling").Exists());
    EXPECT_TRUE(FileSystemEntry("mem:/dir-x").Exists());
    EXPECT_FALSE(FileSystemEntry("mem:/").Delete(true)) << "the root stays";
    EXPECT_FALSE(FileSystemEntry("mem:").Delete(true));
    EXPECT_FALSE(FileSystemEntry("mem:/missing").Delete(true));
    ASSERT_TRUE(FileSystemEntry("mem:/empty").CreateAsDir());
    EXPECT_TRUE(FileSystemEntry("mem:/empty").Delete(false));
}

TEST_F(MemoryFileSystemTest, DeletingAnOpenFileLeavesTheOpenFileWorking)
{
    ASSERT_TRUE(Put("mem:/open", "still here"));
    FileAccessor reader;
    ASSERT_TRUE(reader.Open("mem:/open", kReadPermission));
    EXPECT_TRUE(FileSystemEntry("mem:/open").Delete(false));
    char buffer[16];
    uint64_t read = 0;
    EXPECT_TRUE(reader.Read(0, sizeof(buffer), buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "still here");
    EXPECT_TRUE(reader.Close());
}

TEST_F(MemoryFileSystemTest, CreateAndQuestions)
{
    FileSystemEntry file("mem:/made");
    EXPECT_TRUE(file.CreateAsFile());
    EXPECT_FALSE(file.CreateAsFile());
    EXPECT_FALSE(file.CreateAsDir());
    EXPECT_FALSE(file.IsDir());
    EXPECT_EQ(file.Size(), 0u);
    FileSystemEntry dir("mem:/folder/");
    EXPECT_TRUE(dir.CreateAsDir());
    EXPECT_TRUE(dir.IsDir());
    EXPECT_TRUE(FileSystemEntry("mem:/FOLDER").FolderExists());
    // No implicit parents.
    EXPECT_TRUE(FileSystemEntry("mem:/nowhere/file").CreateAsFile());
    EXPECT_FALSE(FileSystemEntry("mem:/nowhere").Exists());
    std::string parent;
    EXPECT_FALSE(m_Memory->Parent(FileSystemEntry("mem:/nowhere/file"), parent));
    EXPECT_EQ(parent, "mem:/nowhere");
    EXPECT_TRUE(m_Memory->Parent(FileSystemEntry("mem:/folder/x"), parent));
    EXPECT_EQ(m_Memory->LastModified(file).GetSeconds(), 0);
    FileSystemEntry target;
    EXPECT_FALSE(m_Memory->Target(file, target));
    EXPECT_FALSE(m_Memory->Lock(file, kFileLockExclusive));
    EXPECT_FALSE(file.SetFlags(1, 1));
    EXPECT_STREQ(m_Memory->Filename(file), "made");
}

TEST_F(MemoryFileSystemTest, AtomicMoveRules)
{
    ASSERT_TRUE(Put("mem:/a", "A"));
    ASSERT_TRUE(Put("mem:/b", "B"));
    FileSystemEntry a("mem:/a");
    FileSystemEntry b("mem:/b");
    FileSystemEntry c("mem:/c");
    EXPECT_TRUE(m_Memory->AtomicMove(a, b));
    EXPECT_FALSE(a.Exists());
    EXPECT_EQ(Get("mem:/b"), "A");
    EXPECT_TRUE(m_Memory->AtomicMove(b, c));
    EXPECT_EQ(Get("mem:/c"), "A");
    EXPECT_FALSE(m_Memory->AtomicMove(c, c)) << "onto itself";
    EXPECT_TRUE(c.Exists());

    ASSERT_TRUE(Put("mem:/busy", "busy"));
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/busy", kAppendPermission));
    FileSystemEntry busy("mem:/busy");
    EXPECT_FALSE(m_Memory->AtomicMove(c, busy)) << "onto a file being written";
    writer.Close();

    ASSERT_TRUE(FileSystemEntry("mem:/dir").CreateAsDir());
    FileSystemEntry dir("mem:/dir");
    FileSystemEntry elsewhere("mem:/elsewhere");
    dir.lastError = kFileErrorNone;
    EXPECT_FALSE(m_Memory->AtomicMove(dir, elsewhere));
    EXPECT_EQ(dir.lastError, kFileErrorNotSupported);
    EXPECT_FALSE(m_Memory->AtomicMove(c, dir)) << "onto a directory";
    FileSystemEntry root("mem:/");
    EXPECT_FALSE(m_Memory->AtomicMove(root, elsewhere));
}

// --- single block

TEST(SingleBlockMemoryFileData, ExternalMemoryIsNeverGrownInPlace)
{
    char buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    SingleBlockMemoryFileData* data = new (kMemFile, 16, __FILE__, __LINE__) SingleBlockMemoryFileData(kMemFile, buffer, 8, false);
    EXPECT_EQ(data->Size(), 8u);
    EXPECT_TRUE(data->IsExternal());
    EXPECT_EQ(data->Write(6, 5, "XYZWV"), 2u) << "cut at the end of the caller's memory";
    EXPECT_EQ(data->Write(8, 1, "!"), 0u);
    EXPECT_EQ(std::string(buffer, 8), "abcdefXY");
    char out[16];
    EXPECT_EQ(data->Read(4, 16, out), 4u);
    EXPECT_EQ(data->Read(8, 1, out), 0u);
    data->SetLength(12); // needs an owned copy
    EXPECT_FALSE(data->IsExternal());
    EXPECT_EQ(data->Read(0, 16, out), 12u);
    EXPECT_EQ(std::string(out, 12), std::string("abcdefXY\0\0\0\0", 12));
    EXPECT_EQ(data->Write(12, 3, "123"), 3u);
    EXPECT_EQ(std::string(buffer, 8), "abcdefXY") << "the caller's memory is not touched any more";
    data->Release(kMemFile);
}

TEST(SingleBlockMemoryFileData, OwnedMemoryGrowsAndGapsAreZero)
{
    SingleBlockMemoryFileData* data = new (kMemFile, 16, __FILE__, __LINE__) SingleBlockMemoryFileData(kMemFile, nullptr, 4, false);
    EXPECT_EQ(data->Size(), 0u);
    EXPECT_EQ(data->GetCapacity(), 4u);
    void* view = reinterpret_cast<void*>(1);
    ASSERT_TRUE(data->Lock(&view));
    EXPECT_EQ(view, nullptr);
    data->Unlock(view);
    EXPECT_EQ(data->Write(10, 2, "ab"), 2u);
    EXPECT_EQ(data->Size(), 12u);
    char out[12];
    EXPECT_EQ(data->Read(0, 12, out), 12u);
    EXPECT_EQ(std::string(out, 12), std::string(10, '\0') + "ab");
    data->SetLength(3);
    EXPECT_EQ(data->Size(), 3u);
    data->Release(kMemFile);

    void* owned = DERUD_MALLOC(kMemFile, 5);
    memcpy(owned, "owned", 5);
    SingleBlockMemoryFileData* taken = new (kMemFile, 16, __FILE__, __LINE__) SingleBlockMemoryFileData(kMemFile, owned, 5, true);
    EXPECT_FALSE(taken->IsExternal());
    EXPECT_EQ(taken->Write(5, 3, "!!!"), 3u);
    ASSERT_TRUE(taken->Lock(&view));
    EXPECT_EQ(std::string(static_cast<char*>(view), 8), "owned!!!");
    taken->Unlock(view);
    taken->Release(kMemFile); // frees the buffer it took over
}

TEST(MemoryFileEntry, ACallersBufferReadsLikeAFile)
{
    FileSystem::Start();
    char bytes[] = "buffer contents";
    {
        FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kReadPermission, bytes, 15, false);
        ASSERT_NE(entry.ioHandler, nullptr);
        EXPECT_EQ(entry.Size(), 15u);
        FileSystemEntry copy(entry);
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(entry, kReadPermission));
        ASSERT_TRUE(accessor.Seek(7, kFileOriginBeginning));
        char out[16];
        uint64_t read = 0;
        EXPECT_TRUE(accessor.Read(8, out, &read));
        EXPECT_EQ(std::string(out, read), "contents");
        EXPECT_TRUE(accessor.Close());
        // Closed through one accessor: the other copies fail cleanly instead of touching freed
        // memory.
        FileAccessor again;
        EXPECT_FALSE(again.Open(copy, kReadPermission));
        EXPECT_EQ(copy.Size(), 0u);
    }
    {
        // Never opened: destroying the entries frees adapter and file.
        FileSystemEntry unused = MemoryFile::CreateFileSystemEntry(kMemFile, kReadPermission, bytes, 15, false);
        EXPECT_TRUE(unused.Exists());
    }
    FileSystem::Shutdown();
}

// --- ring buffer

TEST(RingBufferMemoryFileData, ReadsWhatIsWrittenAndReusesBlocks)
{
    RingBufferMemoryFileData* data = new (kMemFile, 16, __FILE__, __LINE__) RingBufferMemoryFileData(kMemFile, 16);
    const std::string bytes = vfstest::PatternBytes(100);
    EXPECT_EQ(data->Write(0, 40, bytes.data()), 40u);
    EXPECT_EQ(data->Size(), 40u);
    char out[100];
    EXPECT_EQ(data->Read(10, 100, out), 30u);
    EXPECT_EQ(std::string(out, 30), bytes.substr(10, 30));
    EXPECT_EQ(data->Read(40, 10, out), 0u) << "nothing beyond what is written, and no waiting";
    EXPECT_EQ(data->Read(0, 0, out), 0u);

    data->ConsumeReadBytes(16);
    EXPECT_EQ(data->GetStartOffset(), 0u) << "a block is given back only once read past its end";
    data->ConsumeReadBytes(33);
    EXPECT_EQ(data->GetStartOffset(), 32u);
    EXPECT_EQ(data->GetFreeBlockCount(), 2u);
    EXPECT_EQ(data->Read(0, 10, out), 0u) << "below the window";
    EXPECT_EQ(data->Write(0, 1, "x"), 0u) << "writes below the window are refused";
    EXPECT_EQ(data->Write(40, 60, bytes.data() + 40), 60u);
    EXPECT_EQ(data->GetFreeBlockCount(), 0u) << "released blocks were reused";
    EXPECT_EQ(data->Size(), 100u);
    EXPECT_EQ(data->Read(32, 68, out), 68u);
    EXPECT_EQ(std::string(out, 68), bytes.substr(32));
    void* view = nullptr;
    EXPECT_FALSE(data->Lock(&view));
    data->SetLength(0);
    EXPECT_EQ(data->Size(), 100u);
    data->Release(kMemFile);
}

TEST(RingBufferMemoryFileData, ABlockingWriterWaitsUntilTheReaderCatchesUp)
{
    const uint64_t block = 64;
    RingBufferMemoryFileData* data = new (kMemFile, 16, __FILE__, __LINE__) RingBufferMemoryFileData(kMemFile, block);
    data->SetBlocking(true);
    const std::string bytes = vfstest::PatternBytes(9 * block);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 9; ++i)
            data->Write(i * block, block, bytes.data() + i * block);
        done = true;
    });
    // Eight blocks go in; the ninth waits for room.
    while (data->Size() < 8 * block)
        std::this_thread::yield();
    EXPECT_FALSE(done.load()) << "the writer must wait while eight blocks are unread";
    char out[64];
    EXPECT_EQ(data->Read(0, block, out), block);
    data->ConsumeReadBytes(block + 1);
    writer.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(data->Size(), 9 * block);
    EXPECT_EQ(data->GetStartOffset(), block);
    data->Release(kMemFile);
}

TEST(RingBufferMemoryFileData, SwitchingBlockingOffReleasesAWaitingWriter)
{
    const uint64_t block = 32;
    RingBufferMemoryFileData* data = new (kMemFile, 16, __FILE__, __LINE__) RingBufferMemoryFileData(kMemFile, block);
    data->SetBlocking(true);
    const std::string bytes = vfstest::PatternBytes(12 * block);
    std::thread writer([&] { data->Write(0, bytes.size(), bytes.data()); });
    while (data->Size() < 8 * block)
        std::this_thread::yield();
    data->SetBlocking(false);
    writer.join();
    EXPECT_EQ(data->Size(), 12 * block);
    data->Release(kMemFile);
}
}
