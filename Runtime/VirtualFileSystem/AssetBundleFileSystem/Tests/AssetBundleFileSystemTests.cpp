/*
 * Builds small archives on disk, adds them to the shared AssetBundleFileSystem and reads their
 * members back through "archive:/" paths. The tests follow the handler from unmounted, through two
 * loaded archives, back to unmounted, and also check a refused add and the path functions. The
 * instance outlives each test, so a test that adds an archive has to remove it again for the
 * others to start unmounted.
 */
#include <gtest/gtest.h>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// Lets unique_ptr give readers back through Release, with the same memory label they were
// allocated with.
struct ReaderDeleter
{
    void operator()(ArchiveStorageReader* reader) const { reader->Release(kMemFile); }
};
using ReaderPtr = std::unique_ptr<ArchiveStorageReader, ReaderDeleter>;

class AssetBundleFileSystemTest : public vfstest::FileSystemTest
{
protected:
    // A one-member archive opened for mounting, its prefix set as a bundle load sets it.
    ReaderPtr OpenBundleArchive(const std::string& name, const std::string& member, const std::string& bytes)
    {
        const std::string path = Temp(name);
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Initialize(path, true, false));
        EXPECT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 4096));
        EXPECT_TRUE(creator.AppendData(bytes.data(), bytes.size()));
        // The node starts at offset 0 and spans all the appended bytes, so reading the member
        // returns exactly `bytes`.
        EXPECT_TRUE(creator.AppendRawNode(member, 4, 0, bytes.size()));
        EXPECT_TRUE(creator.Finalize(nullptr));
        ReaderPtr reader(DERUD_NEW(ArchiveStorageReader, kMemFile)());
        EXPECT_EQ(reader->Initialize(path), 0);
        // The prefix goes between the mount path and the member name: "CAB-aaaa" is reached as
        // "archive:/CAB-aaaa/CAB-aaaa".
        reader->m_MountPrefix = member + "/";
        return reader;
    }

    static bool RedirectMounted()
    {
        // Looks for the instance by address in the global list, so the result does not depend on
        // the handler's own m_Mounted flag.
        for (FileSystemHandler* handler : GetFileSystem()->GetMountedHandlers())
            if (handler == &GetAssetBundleFileSystem())
                return true;
        return false;
    }
};

TEST_F(AssetBundleFileSystemTest, BeforeAnyBundleArchivePathsFallToTheLocalHandler)
{
    EXPECT_FALSE(RedirectMounted());
    EXPECT_NE(GetFileSystem()->GetHandlerForPath("archive:/CAB-1/CAB-1"), &GetAssetBundleFileSystem());
    FileSystemEntry entry("archive:/CAB-1/CAB-1");
    EXPECT_FALSE(entry.Exists());
}

TEST_F(AssetBundleFileSystemTest, MembersOfAddedArchivesReadUntilTheLastIsRemoved)
{
    // These pointers keep ownership while the archives are mounted; AddArchive is handed only the
    // raw pointer, so both readers are removed before they are released at the end of the test.
    ReaderPtr first = OpenBundleArchive("a.bundle", "CAB-aaaa", "first bundle's file");
    ReaderPtr second = OpenBundleArchive("b.bundle", "CAB-bbbb", "second bundle's file");
    AssetBundleFileSystem& redirect = GetAssetBundleFileSystem();

    ASSERT_TRUE(redirect.AddArchive(first.get()));
    ASSERT_TRUE(redirect.AddArchive(second.get()));
    EXPECT_TRUE(RedirectMounted());
    std::string text;
    EXPECT_TRUE(ReadStringFromFile(&text, "archive:/CAB-aaaa/CAB-aaaa"));
    EXPECT_EQ(text, "first bundle's file");
    EXPECT_TRUE(ReadStringFromFile(&text, "archive:/CAB-bbbb/CAB-bbbb"));
    EXPECT_EQ(text, "second bundle's file");

    redirect.RemoveArchive(first.get());
    // One archive is still loaded, so the handler has to stay, while paths into the removed one
    // stop resolving.
    EXPECT_TRUE(RedirectMounted());
    EXPECT_FALSE(ReadStringFromFile(&text, "archive:/CAB-aaaa/CAB-aaaa"));
    EXPECT_TRUE(ReadStringFromFile(&text, "archive:/CAB-bbbb/CAB-bbbb"));

    redirect.RemoveArchive(second.get());
    EXPECT_FALSE(RedirectMounted());
    EXPECT_FALSE(redirect.IsMounted());
}

TEST_F(AssetBundleFileSystemTest, AFailedAddLeavesTheHandlerUnmounted)
{
    // The handler is mounted before the null reader is refused, so this checks that the failed
    // call undoes its own mount.
    EXPECT_FALSE(GetAssetBundleFileSystem().AddArchive(nullptr));
    EXPECT_FALSE(RedirectMounted());
}

TEST_F(AssetBundleFileSystemTest, PathsAndName)
{
    AssetBundleFileSystem& redirect = GetAssetBundleFileSystem();
    EXPECT_EQ(redirect.ToAbsolute("CAB-1/CAB-1"), "archive:/CAB-1/CAB-1");
    EXPECT_EQ(redirect.ToAbsolute("archive:/x"), "archive:/x");
    EXPECT_EQ(redirect.GetRelativeFileSystemPath("archive://CAB-1/a"), "CAB-1/a");
    // A path outside the mount path keeps its whole text apart from the leading slash.
    EXPECT_EQ(redirect.GetRelativeFileSystemPath("/other/a"), "other/a");
    EXPECT_TRUE(redirect.CanHandle("archive:/a"));
    // The mount path counts only at the very start, not further along in the path.
    EXPECT_FALSE(redirect.CanHandle("/data/archive:/a"));
    EXPECT_STREQ(redirect.Name(), "ArchiveRedirect");
}
}
