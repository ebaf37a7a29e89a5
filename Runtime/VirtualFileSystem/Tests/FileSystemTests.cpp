/*
 * Exercises the file system from path to handler: which handler a path resolves to, how entries
 * and accessors behave when opened, copied, locked or refused, and how a data archive is laid over
 * the local files. Constructing a FileSystemEntry picks its handler from those mounted at that
 * moment, so the tests mount first and build entries afterwards. Most tests use fixtures built on
 * FileSystemTest, which starts a file system with a fresh temporary folder and shuts it down
 * again. The last two tests use plain TEST and call the chain and the static current-directory
 * functions with no fixture around them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <sys/stat.h>

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using vfstest::FileSystemTest;

namespace
{
class ResolutionTest : public FileSystemTest
{
};

TEST_F(ResolutionTest, WithNothingMountedEveryPathGoesToTheLocalHandler)
{
    // "mem:/c" and "archive:/d" look like mount paths, but a prefix means nothing until a handler
    // for it is mounted, so they are local like the rest.
    const char* paths[] = {"/tmp/a", "relative/b", "mem:/c", "archive:/d", ""};
    for (const char* path : paths)
    {
        FileSystemEntry entry(path);
        EXPECT_EQ(entry.handler, GetFileSystem()->LocalFileSystem()) << path;
        EXPECT_EQ(entry.ioHandler, GetFileSystem()->LocalFileSystem()) << path;
        EXPECT_STREQ(entry.handler->Name(), "Local");
    }
}

TEST_F(ResolutionTest, TheHandlerMountedLaterWins)
{
    // Both handlers claim the same prefix, so the order of mounting alone decides. They are locals
    // known to the file system by address, and both are unmounted before they go out of scope.
    MemoryFileSystem first("dup:/");
    MemoryFileSystem second("dup:/");
    GetFileSystem()->MountHandler(&first);
    GetFileSystem()->MountHandler(&second);
    EXPECT_EQ(FileSystemEntry("dup:/x").handler, &second);
    EXPECT_EQ(FileSystemEntry("/elsewhere").handler, GetFileSystem()->LocalFileSystem());

    // Removing the later mount uncovers the earlier one, and removing that one too sends the same
    // path back to the local handler.
    GetFileSystem()->UnmountHandler(&second);
    EXPECT_EQ(FileSystemEntry("dup:/x").handler, &first);
    GetFileSystem()->UnmountHandler(&first);
    EXPECT_EQ(FileSystemEntry("dup:/x").handler, GetFileSystem()->LocalFileSystem());
}

TEST_F(ResolutionTest, UnmountRemovesEveryOccurrence)
{
    MemoryFileSystem handler("twice:/");
    GetFileSystem()->MountHandler(&handler);
    GetFileSystem()->MountHandler(&handler);
    // Mounting null is ignored: three calls leave two entries in the list, both for the same
    // handler. The single unmount below must then take out both, or the list would keep a pointer
    // to a local that is about to be destroyed.
    GetFileSystem()->MountHandler(nullptr);
    EXPECT_EQ(GetFileSystem()->GetMountedHandlers().size(), 2u);
    GetFileSystem()->UnmountHandler(&handler);
    EXPECT_TRUE(GetFileSystem()->GetMountedHandlers().empty());
}

TEST_F(ResolutionTest, MemoryFileSystemJoinsTheLookupOnFirstMountOnly)
{
    EXPECT_EQ(FileSystemEntry("mem:/a").handler, GetFileSystem()->LocalFileSystem());
    // The first call adds the memory file system to the lookup. The second returns the same object
    // and adds nothing, so callers may ask for it repeatedly and the list still has one entry.
    MemoryFileSystem* memory = GetFileSystem()->MountMemoryFileSystem();
    EXPECT_EQ(memory, GetFileSystem()->MountMemoryFileSystem());
    EXPECT_EQ(GetFileSystem()->GetMountedHandlers().size(), 1u);
    EXPECT_EQ(FileSystemEntry("mem:/a").handler, memory);
    EXPECT_STREQ(memory->Name(), "Memory");
    EXPECT_EQ(memory->GetMountPath(), "mem:");
}

// The cache's index thread and the loading thread resolve paths while the main thread mounts a
// bundle's file system: a mount that grows the list moves it under a walk in progress.
TEST_F(ResolutionTest, PathsResolveOnAnotherThreadWhileHandlersAreMountedAndUnmounted)
{
    MemoryFileSystem handlers[8] = {MemoryFileSystem("a:/"), MemoryFileSystem("b:/"), MemoryFileSystem("c:/"),
                                    MemoryFileSystem("d:/"), MemoryFileSystem("e:/"), MemoryFileSystem("f:/"),
                                    MemoryFileSystem("g:/"), MemoryFileSystem("h:/")};
    std::atomic<int> resolved{0};
    std::atomic<bool> stop{false};
    std::thread resolver([&] {
        while (!stop.load())
        {
            // None of the eight mount prefixes matches "/tmp/x", so the right answer is the same
            // at every moment of the mounting and a wrong one can only come from a disturbed walk.
            EXPECT_EQ(GetFileSystem()->GetHandlerForPath("/tmp/x"), GetFileSystem()->LocalFileSystem());
            EXPECT_EQ(GetFileSystem()->ToAbsolute("/tmp/x"), "/tmp/x");
            EXPECT_TRUE(GetFileSystem()->IsAbsoluteFilePath("/tmp/x"));
            resolved.fetch_add(1);
        }
    });
    // Each round waits for resolutions made while it mounted, so the two threads overlap
    // however the machine schedules them.
    for (int round = 0; round < 200; ++round)
    {
        // Waiting for two more resolutions, not one, matters: with 10 counted here, the pass that
        // makes it 11 may have begun before this round, but the pass that makes it 12 began after
        // it.
        const int before = resolved.load();
        for (MemoryFileSystem& handler : handlers)
            GetFileSystem()->MountHandler(&handler);
        for (MemoryFileSystem& handler : handlers)
            GetFileSystem()->UnmountHandler(&handler);
        while (resolved.load() < before + 2)
            std::this_thread::yield();
    }
    // The flag must be set before the join, or the resolver's loop would not end. The thread must
    // also be joined before its object is destroyed, since destroying a joinable std::thread
    // terminates the program; an ASSERT returning early between its start and here would cause
    // that.
    stop.store(true);
    resolver.join();
    EXPECT_TRUE(GetFileSystem()->GetMountedHandlers().empty());
}

// A hostile file's external reference may name "Scenes/mem:/secret": it passes the external
// path check as a relative path, and must reach the local file system, not the memory files.
TEST_F(ResolutionTest, PathsThatOnlyContainTheMountNameStayLocal)
{
    MemoryFileSystem* memory = GetFileSystem()->MountMemoryFileSystem();
    // The mount name counts only at the start of the path and only in full. "memo:/a" shares the
    // first three letters but has no colon after them, and "x/mem:" has the name in the wrong
    // place.
    for (const char* path : {"Scenes/mem:/secret", "/opt/player/Data/Scenes/mem:/secret", "x/mem:", "memo:/a"})
        EXPECT_EQ(FileSystemEntry(path).handler, GetFileSystem()->LocalFileSystem()) << path;
    // The mount path is "mem:" without a slash, so the bare name belongs to the memory file system
    // as well.
    for (const char* path : {"mem:/secret", "mem:", "mem:/"})
        EXPECT_EQ(FileSystemEntry(path).handler, memory) << path;
}

TEST_F(ResolutionTest, AbsolutePathsAskTheMountedHandlersFirst)
{
    GetFileSystem()->MountMemoryFileSystem();
    GetFileSystem()->SetCurrentDirectory("/work/dir");
    EXPECT_TRUE(GetFileSystem()->IsAbsoluteFilePath("mem:/x"));
    EXPECT_TRUE(GetFileSystem()->IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(GetFileSystem()->IsAbsoluteFilePath("x/mem:/y"));
    // A path that a mounted handler claims as absolute comes back unchanged. Only "x" is joined to
    // the current directory, which gives "/work/dir/x".
    EXPECT_EQ(GetFileSystem()->ToAbsolute("mem:/x"), "mem:/x");
    EXPECT_EQ(GetFileSystem()->ToAbsolute("x"), "/work/dir/x");
    // The current directory can be set and read with no file system running, so it is reset here
    // and not left to the fixture's shutdown.
    GetFileSystem()->SetCurrentDirectory("");
}

// --- entries

class EntryTest : public FileSystemTest
{
};

TEST_F(EntryTest, BackslashesBecomeSlashesAndFilenameTakesTheLastComponent)
{
    struct Case
    {
        const char* given;
        const char* stored;
        const char* filename;
    };
    // The filename is whatever follows the last slash once backslashes are converted, so "/root/"
    // has an empty filename, not "root".
    const Case cases[] = {
        {"a\\b\\c.txt", "a/b/c.txt", "c.txt"},
        {"plain", "plain", "plain"},
        {"/root/", "/root/", ""},
        {"mixed/dir\\file", "mixed/dir/file", "file"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        FileSystemEntry entry(c.given);
        EXPECT_STREQ(entry.Path(), c.stored) << c.given;
        EXPECT_STREQ(entry.Filename(), c.filename) << c.given;
    }
}

// A path is never cut short: 1,039 characters are the most an entry holds, and a longer path
// is refused instead of silently naming the file at its first 1,039 characters.
TEST_F(EntryTest, PathsOfMoreThan1039CharactersAreRefusedNotCut)
{
    std::string path = m_Temp.Path();
    // A single name of this length would exceed the usual limit of 255 bytes per component, so the
    // path is built from nested folders of 201 characters each, slash included. From a
    // 20-character temporary path the sizes run 221, 422, 623, 824, 1025, and the file name takes
    // the remaining 13 characters after its slash. Stopping at 829 or more leaves a last name of
    // at most 209 characters.
    while (path.size() < 1039 - 210)
    {
        path += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    path += "/" + std::string(1039 - path.size() - 1, 'f');
    ASSERT_EQ(path.size(), 1039u);
    ASSERT_TRUE(vfstest::WriteLocalFile(path, "the short one"));

    FileSystemEntry fits(path);
    EXPECT_STREQ(fits.Path(), path.c_str());
    EXPECT_TRUE(fits.Exists());

    // One character more, 1,040 in all. Cut to the limit, this path would name the file just
    // written, so that file's survival below shows that Delete did not reach it.
    const std::string longer = path + "x";
    FileSystemEntry refused(longer);
    EXPECT_EQ(refused.handler, nullptr);
    EXPECT_EQ(refused.lastError, kFileErrorOther);
    EXPECT_STREQ(refused.Path(), "");
    EXPECT_FALSE(refused.Exists());
    EXPECT_FALSE(refused.Delete(false));
    EXPECT_TRUE(vfstest::LocalExists(path)) << "the 1,039-character file must not be reached";

    // An accessor opened by path reports the refusal through its own entry, and a read after the
    // failed open fails too.
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(longer.c_str(), kReadPermission));
    EXPECT_EQ(accessor.GetEntry().lastError, kFileErrorOther);
    uint64_t read = 0;
    char buffer[16];
    EXPECT_FALSE(accessor.Read(sizeof(buffer), buffer, &read));

    // Opening for writing truncates, so a shortened path would empty the existing file; its
    // unchanged text is the proof that it was not opened.
    FileAccessor writer;
    EXPECT_FALSE(writer.Open(longer.c_str(), kWritePermission));
    EXPECT_EQ(vfstest::ReadLocalFile(path), "the short one");
}

TEST_F(EntryTest, CopiesStartClosedAndRunTheHandlersInitialisation)
{
    const std::string path = Temp("copy.bin");
    ASSERT_TRUE(vfstest::WriteLocalFile(path, "abc"));
    FileSystemEntry entry(path);
    // The source is given an error and an open file so that the copy has something it must not
    // inherit. Path and handler carry over, while the open file and the error start afresh.
    entry.lastError = kFileErrorAccessDenied;
    entry.openFile = &entry; // any non-null marker
    FileSystemEntry copy(entry);
    EXPECT_STREQ(copy.Path(), path.c_str());
    EXPECT_EQ(copy.handler, entry.handler);
    EXPECT_EQ(copy.openFile, nullptr);
    EXPECT_EQ(copy.lastError, kFileErrorNone);
    // The marker is not a real open file, so it is taken away before the entry is destroyed.
    entry.openFile = nullptr;
}

TEST_F(EntryTest, DefaultEntryFailsEverything)
{
    // An entry made without a path has no handler. Each operation has to notice that and answer
    // false or zero, including copies and moves between two such entries.
    FileSystemEntry entry;
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.IsDir());
    EXPECT_FALSE(entry.CreateAsFile());
    EXPECT_FALSE(entry.CreateAsDir());
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_FALSE(entry.SetFlags(1, 1));
    EXPECT_EQ(entry.Size(), 0u);
    FileSystemEntry other;
    EXPECT_FALSE(entry.CopyTo(other, 0));
    EXPECT_FALSE(entry.Move(other, 0));
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(entry, kReadPermission));
}

TEST_F(EntryTest, EntriesWithoutAFileSystemHaveNoHandler)
{
    // With no file system there is nothing to resolve against, so even an existing folder yields
    // an entry without a handler. It is started again at the end, so TearDown finds a running file
    // system as it does after other tests.
    FileSystem::Shutdown();
    FileSystemEntry entry("/tmp");
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_FALSE(entry.Exists());
    FileSystem::Start();
}

// --- accessors

class AccessorTest : public FileSystemTest
{
};

TEST_F(AccessorTest, CloseOfAnAccessorThatWasNeverOpenedSucceeds)
{
    FileAccessor accessor;
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(accessor.Size(), 0u);
    EXPECT_EQ(accessor.Position(), 0u);
    // Closing nothing counts as success, but moving within nothing is a failure, even to offset 0.
    EXPECT_FALSE(accessor.Seek(0, kFileOriginBeginning));
}

TEST_F(AccessorTest, SecondCloseAndDestructorAreHarmless)
{
    const std::string path = Temp("twice.bin");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(path.c_str(), kWritePermission));
    uint64_t written = 0;
    ASSERT_TRUE(accessor.Write(5, "hello", &written));
    EXPECT_TRUE(accessor.Close());
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(vfstest::ReadLocalFile(path), "hello");
}

TEST_F(AccessorTest, LockHandsTheOpenFileToTheAccessor)
{
    const std::string path = Temp("locked.bin");
    ASSERT_TRUE(vfstest::WriteLocalFile(path, "data"));
    FileSystemEntry entry(path);
    FileAccessor holder;
    // Locking through an entry opens the file and gives it to the accessor passed in. The entry
    // keeps no open file, so the lock lasts as long as the accessor holds it.
    ASSERT_TRUE(entry.Lock(kFileLockExclusive, &holder));
    EXPECT_EQ(entry.openFile, nullptr);
    EXPECT_TRUE(holder.IsOpen());
    // A second entry in the same process must see the lock. Classic fcntl record locks belong to
    // the process and would not conflict here.
    EXPECT_TRUE(FileSystemEntry(path).IsLocked());
    char buffer[4];
    uint64_t read = 0;
    EXPECT_TRUE(holder.Read(0, 4, buffer, &read));
    EXPECT_EQ(read, 4u);
    EXPECT_TRUE(holder.Close());
    EXPECT_FALSE(FileSystemEntry(path).IsLocked());
}

// --- the player data archive over the local files

FileSystemHandler* CreateFakeArchive(const char* mountPath, const char*)
{
    // Stands in for an archive reader: it ignores the archive's own path and serves one member,
    // level0, below the mount path.
    MemoryFileSystem* archive = new MemoryFileSystem(mountPath);
    FileEntryData entry;
    const std::string member = std::string(mountPath) + "/level0";
    // The archive is not mounted yet, so the entry cannot be resolved in the usual way. Its path
    // is filled in by hand, the handler prepares it, and the file is then opened on the handler
    // directly.
    CopyPathIntoBuffer(entry.path, member.c_str(), member.size());
    archive->InitializeFileEntry(entry);
    uint64_t written = 0;
    if (archive->Open(entry, kWritePermission, kNormalBehavior))
    {
        archive->Write(entry, 12, "from archive", &written);
        archive->Close(entry);
    }
    return archive;
}

FileSystemHandler* FailToCreateArchive(const char*, const char*)
{
    return nullptr;
}

void DestroyFakeArchive(FileSystemHandler* handler)
{
    delete handler;
}

// The destroyers are plain functions with no context argument, so they report through globals,
// which the test resets on each pass.
int gCountedDestroys = 0;
int gForeignDestroys = 0;
void CountingDestroyFakeArchive(FileSystemHandler* handler)
{
    ++gCountedDestroys;
    delete handler;
}
void ForeignDestroyer(FileSystemHandler*)
{
    // Counts only and deletes nothing, because a call to it is already the failure the test looks
    // for.
    ++gForeignDestroys;
}

class DataArchiveTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: it starts the file system and checks that the temporary
        // folder exists. level0 is then on disk as well as in the fake archive, with different
        // text, and level1 is on disk only.
        FileSystemTest::SetUp();
        m_Data = Temp("Data");
        ASSERT_EQ(mkdir(m_Data.c_str(), 0755), 0);
        ASSERT_TRUE(vfstest::WriteLocalFile(m_Data + "/level0", "from disk"));
        ASSERT_TRUE(vfstest::WriteLocalFile(m_Data + "/level1", "only on disk"));
    }

    std::string ReadThroughFileSystem(const std::string& path)
    {
        // Opens through normal resolution, so the text shows which handler answered. At most 64
        // bytes come back, enough for the short contents used here, and a failed open gives a
        // marker that no test file contains.
        FileAccessor accessor;
        if (!accessor.Open(path.c_str(), kReadPermission))
            return "<not opened>";
        char buffer[64];
        uint64_t read = 0;
        accessor.Read(0, sizeof(buffer), buffer, &read);
        return std::string(buffer, read);
    }

    std::string m_Data;
};

TEST_F(DataArchiveTest, MissingArchiveMountsNothing)
{
    // The factory would succeed for any path, so the missing file alone has to prevent the mount.
    FileSystem::SetArchiveFileSystemFactory(CreateFakeArchive, DestroyFakeArchive);
    GetFileSystem()->MountDataFolderFileSystem(m_Data, m_Data + "/data.zoriv3o");
    EXPECT_EQ(GetFileSystem()->GetDataArchiveHandler(), nullptr);
    EXPECT_EQ(GetFileSystem()->CurrentLocalHandler(), GetFileSystem()->LocalFileSystem());
}

TEST_F(DataArchiveTest, ArchiveMembersComeFromTheArchiveTheRestFromDisk)
{
    ASSERT_TRUE(vfstest::WriteLocalFile(m_Data + "/data.zoriv3o", "archive bytes"));
    FileSystem::SetArchiveFileSystemFactory(CreateFakeArchive, DestroyFakeArchive);
    GetFileSystem()->MountDataFolderFileSystem(m_Data, m_Data + "/data.zoriv3o");
    ASSERT_NE(GetFileSystem()->GetDataArchiveHandler(), nullptr);
    FileSystemHandler* chain = GetFileSystem()->CurrentLocalHandler();
    EXPECT_STREQ(chain->Name(), "Chain");

    // level0 exists in both places and the archive wins, level1 falls through to the disk, and
    // level2 is in neither and does not open.
    EXPECT_EQ(FileSystemEntry(m_Data + "/level0").handler, chain);
    EXPECT_EQ(ReadThroughFileSystem(m_Data + "/level0"), "from archive");
    EXPECT_EQ(ReadThroughFileSystem(m_Data + "/level1"), "only on disk");
    EXPECT_EQ(ReadThroughFileSystem(m_Data + "/level2"), "<not opened>");
    EXPECT_TRUE(FileSystemEntry(m_Data + "/level1").Exists());
    // The size comes from the archive too: "from archive" has 12 bytes, while "from disk" on the
    // local file has 9.
    EXPECT_EQ(FileSystemEntry(m_Data + "/level0").Size(), 12u);
    EXPECT_EQ(FileSystemEntry(m_Data + "/level1").Size(), 12u);

    // A second mount is refused; the first stays.
    FileSystemHandler* archive = GetFileSystem()->GetDataArchiveHandler();
    GetFileSystem()->MountDataFolderFileSystem(m_Data, m_Data + "/data.zoriv3o");
    EXPECT_EQ(GetFileSystem()->GetDataArchiveHandler(), archive);
}

TEST_F(DataArchiveTest, FailedArchiveLeavesTheLocalHandler)
{
    ASSERT_TRUE(vfstest::WriteLocalFile(m_Data + "/data.zoriv3o", "broken"));
    FileSystem::SetArchiveFileSystemFactory(FailToCreateArchive, DestroyFakeArchive);
    GetFileSystem()->MountDataFolderFileSystem(m_Data, m_Data + "/data.zoriv3o");
    EXPECT_EQ(GetFileSystem()->GetDataArchiveHandler(), nullptr);
    EXPECT_EQ(GetFileSystem()->CurrentLocalHandler(), GetFileSystem()->LocalFileSystem());
    EXPECT_EQ(ReadThroughFileSystem(m_Data + "/level0"), "from disk");
}

// The archive leaves with the destroyer installed beside the factory that made it: a factory
// replaced or cleared after the mount neither leaks the archive nor hands it to a destroyer
// that did not make it.
TEST_F(DataArchiveTest, AMountedArchiveIsDestroyedByTheDestroyerOfItsFactory)
{
    ASSERT_TRUE(vfstest::WriteLocalFile(m_Data + "/data.zoriv3o", "archive bytes"));
    for (bool clearFactory : {false, true})
    {
        gCountedDestroys = gForeignDestroys = 0;
        // On the first pass the fixture's file system is already running, and on the second the
        // Shutdown below has ended it. Start therefore has to accept both states, and TearDown
        // later shuts down once more with nothing running.
        FileSystem::Start();
        FileSystem::SetArchiveFileSystemFactory(CreateFakeArchive, CountingDestroyFakeArchive);
        GetFileSystem()->MountDataFolderFileSystem(m_Data, m_Data + "/data.zoriv3o");
        ASSERT_NE(GetFileSystem()->GetDataArchiveHandler(), nullptr);
        if (clearFactory)
            FileSystem::SetArchiveFileSystemFactory(nullptr, nullptr);
        else
            FileSystem::SetArchiveFileSystemFactory(FailToCreateArchive, ForeignDestroyer);
        // Shutdown is what destroys the mounted archive, and by now the installed factory pair is
        // no longer the one that made it.
        FileSystem::Shutdown();
        EXPECT_EQ(gCountedDestroys, 1) << (clearFactory ? "factory cleared" : "factory replaced");
        EXPECT_EQ(gForeignDestroys, 0) << (clearFactory ? "factory cleared" : "factory replaced");
    }
}

TEST_F(DataArchiveTest, ChainEnumeratesEveryHandler)
{
    ASSERT_TRUE(vfstest::WriteLocalFile(m_Data + "/data.zoriv3o", "archive bytes"));
    FileSystem::SetArchiveFileSystemFactory(CreateFakeArchive, DestroyFakeArchive);
    GetFileSystem()->MountDataFolderFileSystem(m_Data, m_Data + "/data.zoriv3o");
    FileEntryInfoArray items;
    EXPECT_TRUE(GetFileSystem()->Enumerate(m_Data.c_str(), &items, false, kEnumerateAll));
    int levelZero = 0;
    for (const FileEntryInfo& item : items)
        levelZero += std::string(item.path) == m_Data + "/level0" ? 1 : 0;
    EXPECT_EQ(levelZero, 2) << "listed by the archive and by the disk";
    // The listings are joined without merging duplicates: level0 from the archive, then level0,
    // level1 and the archive file itself from the disk make 4.
    EXPECT_EQ(items.size(), 4u);
}

// --- the chain on its own

TEST(HandlerChain, ReadsWritesAndSeeksOfTheChainItselfFail)
{
    // A chain without handlers has nobody to pass a question to, so the answers are false, zero or
    // the unchanged path. Close is the exception and succeeds, as it does for an unopened
    // accessor.
    HandlerChain chain;
    FileEntryData entry;
    char buffer[4];
    uint64_t count = 0;
    EXPECT_FALSE(chain.Read(entry, 0, 4, buffer, &count));
    EXPECT_FALSE(chain.Write(entry, 4, buffer, &count));
    EXPECT_FALSE(chain.Seek(entry, 0, kFileOriginBeginning));
    EXPECT_TRUE(chain.Close(entry));
    EXPECT_EQ(chain.Position(entry), 0u);
    EXPECT_FALSE(chain.Exists(entry));
    EXPECT_EQ(chain.Size(entry), 0u);
    EXPECT_EQ(chain.ToAbsolute("x"), "x");
    EXPECT_STREQ(chain.Name(), "Chain");
}

// --- current directory

TEST(CurrentDirectory, SetReturnsThePreviousAndRefusesOverlongDirectories)
{
    const std::string before = LocalFileSystemHandler::SetCurrentDirectory("/first");
    EXPECT_EQ(LocalFileSystemHandler::SetCurrentDirectory("/second"), "/first");
    // 1,040 characters is one more than a path may hold. The return value is the previous
    // directory whether or not the change was accepted, so only reading the directory back shows
    // the refusal.
    EXPECT_EQ(LocalFileSystemHandler::SetCurrentDirectory(std::string(1040, 'x')), "/second");
    EXPECT_EQ(LocalFileSystemHandler::CurrentDirectory(), "/second");
    LocalFileSystemHandler::SetCurrentDirectory(before);
}
}
