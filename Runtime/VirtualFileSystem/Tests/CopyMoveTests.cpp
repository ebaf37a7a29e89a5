#include <gtest/gtest.h>

#include <string>

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using vfstest::FileSystemTest;

namespace
{
// A memory file system under "faulty:" that fails on request, to drive the roll-back paths.
class FaultyFileSystem : public MemoryFileSystem
{
public:
    using MemoryFileSystem::Write;

    FaultyFileSystem() : MemoryFileSystem("faulty:/") {}

    // Writes fail once this many bytes have been written in all (-1: never).
    long long writeBudget = -1;
    // Deleting a file whose path contains this text fails (access denied).
    std::string undeletable;

    bool Write(FileEntryData& entry, uint64_t offset, uint64_t count, const void* data, uint64_t* written) override
    {
        if (writeBudget >= 0)
        {
            if (static_cast<long long>(count) > writeBudget)
            {
                *written = 0;
                return false;
            }
            writeBudget -= static_cast<long long>(count);
        }
        return MemoryFileSystem::Write(entry, offset, count, data, written);
    }

    // Deletes a tree item by item, as a disk does, so that a failure leaves it half deleted.
    bool Delete(FileEntryData& entry, bool recursive) override
    {
        if (!undeletable.empty() && std::string(entry.path).find(undeletable) != std::string::npos)
        {
            entry.lastError = kFileErrorAccessDenied;
            return false;
        }
        if (recursive && IsDir(entry))
        {
            FileEntryInfoArray items;
            Enumerate(entry.path, &items, false, nullptr, kEnumerateAll);
            for (const FileEntryInfo& item : items)
            {
                FileSystemEntry child(item.path);
                if (!child.Delete(true))
                {
                    entry.lastError = child.lastError;
                    return false;
                }
            }
        }
        return MemoryFileSystem::Delete(entry, false);
    }
};

class CopyMoveTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Memory = GetFileSystem()->MountMemoryFileSystem();
        GetFileSystem()->MountHandler(&m_Faulty);
    }
    void TearDown() override
    {
        GetFileSystem()->UnmountHandler(&m_Faulty);
        FileSystemTest::TearDown();
    }

    static bool Put(const std::string& path, const std::string& bytes)
    {
        FileAccessor accessor;
        if (!accessor.Open(path.c_str(), kWritePermission))
            return false;
        uint64_t written = 0;
        const bool ok = bytes.empty() || accessor.Write(0, bytes.size(), bytes.data(), &written);
        return accessor.Close() && ok && written == bytes.size();
    }

    static std::string Get(const std::string& path)
    {
        FileAccessor accessor;
        if (!accessor.Open(path.c_str(), kReadPermission))
            return "<missing>";
        std::string bytes(static_cast<size_t>(accessor.Size()), '\0');
        uint64_t read = 0;
        if (!bytes.empty())
            accessor.Read(0, bytes.size(), &bytes[0], &read);
        return bytes.substr(0, read);
    }

    static bool Exists(const std::string& path) { return FileSystemEntry(path).Exists(); }
    static bool MakeDir(const std::string& path) { return FileSystemEntry(path).CreateAsDir(); }

    MemoryFileSystem* m_Memory = nullptr;
    FaultyFileSystem m_Faulty;
};

// Every pairing of handlers: the same handler (its own copy) and two different ones (streamed).
struct Route
{
    const char* name;
    bool sourceLocal;
    bool destinationLocal;
};
const Route kRoutes[] = {
    {"local to local", true, true},
    {"local to memory", true, false},
    {"memory to local", false, true},
    {"memory to memory", false, false},
};

class CopyRouteTest : public CopyMoveTest
{
protected:
    std::string Source(const Route& route, const std::string& name) { return route.sourceLocal ? Temp("src-" + name) : "mem:/src-" + name; }
    std::string Destination(const Route& route, const std::string& name) { return route.destinationLocal ? Temp("dst-" + name) : "mem:/dst-" + name; }
};

TEST_F(CopyRouteTest, FilesOfEverySizeArrive)
{
    // 0, below one chunk, exactly one chunk, one chunk and a byte (two chunks), several chunks.
    const size_t sizes[] = {0, 1, 1000, 65536, 65537, 200000};
    for (const Route& route : kRoutes)
    {
        for (size_t size : sizes)
        {
            const std::string name = std::to_string(size);
            const std::string bytes = vfstest::PatternBytes(size, static_cast<unsigned>(size));
            ASSERT_TRUE(Put(Source(route, name), bytes)) << route.name << " " << size;
            FileSystemEntry source(Source(route, name));
            FileSystemEntry destination(Destination(route, name));
            EXPECT_TRUE(source.CopyTo(destination, kCopyMoveNone)) << route.name << " " << size;
            EXPECT_TRUE(destination.Exists()) << route.name << " " << size;
            EXPECT_EQ(Get(Destination(route, name)), bytes) << route.name << " " << size;
            EXPECT_EQ(Get(Source(route, name)), bytes) << "the source stays";
        }
    }
}

TEST_F(CopyRouteTest, DirectoriesArriveWhole)
{
    for (const Route& route : kRoutes)
    {
        const std::string tree = std::string("tree-") + (route.sourceLocal ? "l" : "m") + (route.destinationLocal ? "l" : "m");
        const std::string source = Source(route, tree);
        ASSERT_TRUE(MakeDir(source));
        ASSERT_TRUE(MakeDir(source + "/sub"));
        ASSERT_TRUE(Put(source + "/a.txt", "alpha"));
        ASSERT_TRUE(Put(source + "/sub/b.bin", vfstest::PatternBytes(70000)));
        ASSERT_TRUE(Put(source + "/sub/empty", ""));
        FileSystemEntry from(source);
        FileSystemEntry to(Destination(route, tree));
        EXPECT_TRUE(from.CopyTo(to, kCopyMoveNone)) << route.name;
        const std::string target = Destination(route, tree);
        EXPECT_TRUE(FileSystemEntry(target + "/sub").IsDir()) << route.name;
        EXPECT_EQ(Get(target + "/a.txt"), "alpha") << route.name;
        EXPECT_EQ(Get(target + "/sub/b.bin"), vfstest::PatternBytes(70000)) << route.name;
        EXPECT_TRUE(Exists(target + "/sub/empty")) << route.name;
    }
}

TEST_F(CopyMoveTest, ReplaceDeletesTheOldDestinationFirstKeepExistingKeepsIt)
{
    ASSERT_TRUE(MakeDir(Temp("src")));
    ASSERT_TRUE(Put(Temp("src/a"), "new a"));
    ASSERT_TRUE(MakeDir("mem:/dst"));
    ASSERT_TRUE(Put("mem:/dst/a", "old a"));
    ASSERT_TRUE(Put("mem:/dst/stale", "stale"));

    FileSystemEntry source(Temp("src"));
    FileSystemEntry keep("mem:/dst");
    EXPECT_TRUE(source.CopyTo(keep, kCopyMoveKeepExisting));
    EXPECT_EQ(Get("mem:/dst/a"), "old a");
    EXPECT_TRUE(Exists("mem:/dst/stale"));

    FileSystemEntry replace("mem:/dst");
    EXPECT_TRUE(source.CopyTo(replace, kCopyMoveReplaceExisting));
    EXPECT_EQ(Get("mem:/dst/a"), "new a");
    EXPECT_FALSE(Exists("mem:/dst/stale"));

    // Without flags an existing file is overwritten.
    ASSERT_TRUE(Put("mem:/file", "a much longer old text"));
    FileSystemEntry file("mem:/file");
    FileSystemEntry sourceFile(Temp("src/a"));
    EXPECT_TRUE(sourceFile.CopyTo(file, kCopyMoveNone));
    EXPECT_EQ(Get("mem:/file"), "new a");
}

TEST_F(CopyMoveTest, AFailedStreamedCopyLeavesNoPartialFile)
{
    ASSERT_TRUE(Put(Temp("big"), vfstest::PatternBytes(200000)));
    m_Faulty.writeBudget = 65536 + 100; // the second chunk fails
    FileSystemEntry source(Temp("big"));
    FileSystemEntry destination("faulty:/big");
    EXPECT_FALSE(source.CopyTo(destination, kCopyMoveNone));
    EXPECT_FALSE(Exists("faulty:/big"));
    EXPECT_EQ(Get(Temp("big")), vfstest::PatternBytes(200000));
}

TEST_F(CopyMoveTest, ALocalCopyNeverShowsAPartialFileUnderItsName)
{
    ASSERT_TRUE(Put(Temp("source"), vfstest::PatternBytes(100000)));
    FileSystemEntry source(Temp("source"));
    FileSystemEntry intoMissingFolder(Temp("no/folder/target"));
    EXPECT_FALSE(source.CopyTo(intoMissingFolder, kCopyMoveNone));
    EXPECT_EQ(intoMissingFolder.lastError, kFileErrorNotFound);

    FileSystemEntry target(Temp("target"));
    EXPECT_TRUE(source.CopyTo(target, kCopyMoveNone));
    FileEntryInfoArray items;
    GetFileSystem()->Enumerate(m_Temp.Path().c_str(), &items, false, kEnumerateAll);
    EXPECT_EQ(items.size(), 2u) << "no temporary file is left beside the target";

    FileSystemEntry missing(Temp("missing"));
    FileSystemEntry other(Temp("other"));
    EXPECT_FALSE(missing.CopyTo(other, kCopyMoveNone));
    EXPECT_FALSE(Exists(Temp("other")));
}

// --- moves

TEST_F(CopyMoveTest, MoveWithinOneHandlerRenames)
{
    ASSERT_TRUE(Put(Temp("a"), "content"));
    FileSystemEntry from(Temp("a"));
    FileSystemEntry to(Temp("b"));
    EXPECT_TRUE(from.Move(to, kCopyMoveNone));
    EXPECT_FALSE(Exists(Temp("a")));
    EXPECT_EQ(Get(Temp("b")), "content");

    // A rename that fails for a reason other than "different device" is not retried by copying.
    FileSystemEntry missing(Temp("missing"));
    FileSystemEntry target(Temp("target"));
    EXPECT_FALSE(missing.Move(target, kCopyMoveNone));
    EXPECT_EQ(missing.lastError, kFileErrorNotFound);
}

TEST_F(CopyMoveTest, MemoryDirectoriesMoveByCopying)
{
    ASSERT_TRUE(MakeDir("mem:/folder"));
    ASSERT_TRUE(Put("mem:/folder/x", "x"));
    FileSystemEntry from("mem:/folder");
    FileSystemEntry to("mem:/moved");
    EXPECT_TRUE(from.Move(to, kCopyMoveNone));
    EXPECT_FALSE(Exists("mem:/folder"));
    EXPECT_EQ(Get("mem:/moved/x"), "x");
}

TEST_F(CopyMoveTest, MoveBetweenHandlersWithBackup)
{
    ASSERT_TRUE(Put(Temp("new"), "new data"));
    ASSERT_TRUE(Put("mem:/target", "old data"));
    FileSystemEntry from(Temp("new"));
    FileSystemEntry to("mem:/target");
    EXPECT_TRUE(from.Move(to, kCopyMoveKeepBackup));
    EXPECT_EQ(Get("mem:/target"), "new data");
    EXPECT_FALSE(Exists(Temp("new")));
    EXPECT_FALSE(Exists("mem:/target.bak")) << "the backup is deleted after success";
}

TEST_F(CopyMoveTest, FailedMoveRestoresTheBackup)
{
    ASSERT_TRUE(Put(Temp("new"), vfstest::PatternBytes(100000)));
    ASSERT_TRUE(Put("faulty:/target", "old data"));
    m_Faulty.writeBudget = 1000;
    FileSystemEntry from(Temp("new"));
    FileSystemEntry to("faulty:/target");
    EXPECT_FALSE(from.Move(to, kCopyMoveKeepBackup));
    EXPECT_EQ(Get("faulty:/target"), "old data");
    EXPECT_FALSE(Exists("faulty:/target.bak"));
    EXPECT_EQ(Get(Temp("new")), vfstest::PatternBytes(100000));
}

TEST_F(CopyMoveTest, FailedMoveWithoutBackupRemovesTheCopy)
{
    ASSERT_TRUE(Put(Temp("new"), vfstest::PatternBytes(100000)));
    m_Faulty.writeBudget = 70000;
    FileSystemEntry from(Temp("new"));
    FileSystemEntry to("faulty:/target");
    EXPECT_FALSE(from.Move(to, kCopyMoveNone));
    EXPECT_FALSE(Exists("faulty:/target"));
    EXPECT_TRUE(Exists(Temp("new")));
}

TEST_F(CopyMoveTest, SourceThatCannotBeDeletedKeepsTheMoveUndone)
{
    ASSERT_TRUE(Put("faulty:/locked-source", "payload"));
    m_Faulty.undeletable = "locked-source";
    FileSystemEntry from("faulty:/locked-source");
    FileSystemEntry to(Temp("target"));
    EXPECT_FALSE(from.Move(to, kCopyMoveNone));
    EXPECT_EQ(from.lastError, kFileErrorAccessDenied);
    EXPECT_FALSE(Exists(Temp("target"))) << "the copy is cleaned up";
    EXPECT_EQ(Get("faulty:/locked-source"), "payload");
}

TEST_F(CopyMoveTest, DirectoryWhoseDeleteStopsHalfWayIsRestored)
{
    ASSERT_TRUE(MakeDir("faulty:/tree"));
    ASSERT_TRUE(Put("faulty:/tree/1-first", "first"));
    ASSERT_TRUE(Put("faulty:/tree/2-stuck", "stuck"));
    ASSERT_TRUE(Put("faulty:/tree/3-last", "last"));
    m_Faulty.undeletable = "2-stuck";
    FileSystemEntry from("faulty:/tree");
    FileSystemEntry to(Temp("tree"));
    EXPECT_FALSE(from.Move(to, kCopyMoveNone));
    EXPECT_EQ(from.lastError, kFileErrorAccessDenied);
    // The half-deleted source is complete again, and the copy is gone.
    EXPECT_EQ(Get("faulty:/tree/1-first"), "first");
    EXPECT_EQ(Get("faulty:/tree/2-stuck"), "stuck");
    EXPECT_EQ(Get("faulty:/tree/3-last"), "last");
    EXPECT_FALSE(Exists(Temp("tree")));
}

TEST_F(CopyMoveTest, MovingAMissingSourceLeavesTheDestinationAlone)
{
    ASSERT_TRUE(Put("mem:/precious", "keep me"));
    FileSystemEntry from(Temp("missing"));
    FileSystemEntry to("mem:/precious");
    EXPECT_FALSE(from.Move(to, kCopyMoveNone));
    EXPECT_EQ(from.lastError, kFileErrorNotFound);
    EXPECT_EQ(Get("mem:/precious"), "keep me");
}

TEST_F(CopyMoveTest, DirectoryMovesBetweenHandlers)
{
    ASSERT_TRUE(MakeDir(Temp("folder")));
    ASSERT_TRUE(MakeDir(Temp("folder/sub")));
    ASSERT_TRUE(Put(Temp("folder/sub/f"), vfstest::PatternBytes(66000)));
    FileSystemEntry from(Temp("folder"));
    FileSystemEntry to("mem:/folder");
    EXPECT_TRUE(from.Move(to, kCopyMoveNone));
    EXPECT_FALSE(vfstest::LocalExists(Temp("folder")));
    EXPECT_FALSE(vfstest::LocalExists(Temp("folder.tmp")));
    EXPECT_EQ(Get("mem:/folder/sub/f"), vfstest::PatternBytes(66000));
}
}
