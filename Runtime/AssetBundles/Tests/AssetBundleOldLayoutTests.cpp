/*
 * Builds a serialized file in the first bundle layout from raw 32-bit words and checks that it can
 * still be read as an object but is refused as a bundle archive. The helpers produce two halves
 * that must agree: type trees that describe the fields, and word lists that hold the values in the
 * same order. OldBundleFile joins them into the bytes both tests start from. One test writes these
 * bytes as a plain file and resolves the bundle directly; the other wraps them in an archive and
 * goes through the normal loading call.
 */
#include <gtest/gtest.h>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/Tests/SerializedFileFixtures.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"

// The first bundle layout, written byte by byte (not by our writer): the bundle object mapped
// paths straight to assets, with no preload table and no compatibility field.
namespace
{
using namespace sftest;

const char kOldCab[] = "CAB-00000000000000000000000000000001";

// A string field: its length, then its characters padded to four bytes.
void AppendString(std::vector<uint32_t>& words, const std::string& text)
{
    // The length is the unpadded one, so a reader can tell text from padding. "abcde" gives 5,
    // 0x64636261 and 0x00000065.
    words.push_back((uint32_t)text.size());
    for (size_t i = 0; i < text.size(); i += 4)
    {
        // Starts at zero so that bytes past the end of the text become zero padding. The cast
        // through uint8_t below keeps a negative char from spreading its sign into the higher
        // bytes.
        uint32_t word = 0;
        for (size_t j = 0; j < 4 && i + j < text.size(); ++j)
            word |= (uint32_t)(uint8_t)text[i + j] << (8 * j);
        words.push_back(word);
    }
}

// A reference inside the file: file index 0, then the 64-bit path id low word first.
void AppendReference(std::vector<uint32_t>& words, int64_t pathID)
{
    // Three words, the 12 bytes that ReferenceNodes declares. Path id 2 becomes 0, 2, 0.
    words.push_back(0);
    words.push_back((uint32_t)(uint64_t)pathID);
    words.push_back((uint32_t)((uint64_t)pathID >> 32));
}

// The level argument shifts the whole subtree, so the same nodes serve a top-level field and the
// key inside a map pair.
std::vector<FixtureNode> StringNodes(int level, const std::string& name)
{
    return {{level, "string", name, -1, 0x8001},
            {level + 1, "Array", "Array", -1, 0x4001, 1},
            {level + 2, "int", "size", 4, 0x1},
            {level + 2, "char", "data", 1, 0x1}};
}

std::vector<FixtureNode> ReferenceNodes(int level, const std::string& name)
{
    return {{level, "PPtr<Object>", name, 12}, {level + 1, "int", "m_FileID", 4, 0x1}, {level + 1, "SInt64", "m_PathID", 8, 0x1}};
}

// Describes, in order, the name, the container as an array of string and reference pairs, and the
// main asset. The words in OldBundleFile must follow the same sequence, or each later field is
// read from the wrong place.
std::vector<FixtureNode> OldBundleTree()
{
    std::vector<FixtureNode> tree = {{0, "AssetBundle", "Base", -1, 0x8000}};
    for (const FixtureNode& node : StringNodes(1, "m_Name"))
        tree.push_back(node);
    tree.push_back({1, "map", "m_Container", -1, 0x8000});
    tree.push_back({2, "Array", "Array", -1, 0x8000, 1});
    tree.push_back({3, "int", "size", 4});
    tree.push_back({3, "pair", "data", -1, 0x8000});
    for (const FixtureNode& node : StringNodes(4, "first"))
        tree.push_back(node);
    for (const FixtureNode& node : ReferenceNodes(4, "second"))
        tree.push_back(node);
    // The main asset is a bare reference here, with no preload index or size around it, as are the
    // values in the map.
    for (const FixtureNode& node : ReferenceNodes(1, "m_MainAsset"))
        tree.push_back(node);
    for (FixtureNode& node : tree)
        node.version = 1;
    return tree;
}

// The same two fields that BTAsset transfers, name and then value. The derived kind adds none, so
// just the class name differs between the two trees.
std::vector<FixtureNode> AssetTree(const std::string& className)
{
    std::vector<FixtureNode> tree = {{0, className, "Base", -1, 0x8000}};
    for (const FixtureNode& node : StringNodes(1, "m_Name"))
        tree.push_back(node);
    tree.push_back({1, "int", "value", 4});
    return tree;
}

// ("first", 41) gives four words: the length 5, two words of characters, and 41.
std::vector<uint32_t> AssetWords(const std::string& name, int value)
{
    std::vector<uint32_t> words;
    AppendString(words, name);
    words.push_back((uint32_t)value);
    return words;
}

// The bundle at local id 1 names two assets (ids 2 and 3, the first the main asset).
std::vector<uint8_t> OldBundleFile()
{
    std::vector<uint32_t> bundle;
    AppendString(bundle, "");
    // The element count of the map; exactly two pairs of path and reference have to follow.
    bundle.push_back(2);
    AppendString(bundle, "assets/old/first.asset");
    AppendReference(bundle, 2);
    AppendString(bundle, "assets/old/second.asset");
    AppendReference(bundle, 3);
    // The main asset comes after the pairs and points to local id 2, the same object as the first
    // path.
    AppendReference(bundle, 2);

    Fixture f;
    f.version = 15;
    f.types.push_back({CLASS_AssetBundle, OldBundleTree()});
    f.types.push_back({CLASS_BTAsset, AssetTree("BTAsset")});
    f.types.push_back({CLASS_BTSpecialAsset, AssetTree("BTSpecialAsset")});
    // The local ids given here are the ones the references above use, so they have to change
    // together.
    f.objects.push_back({1, CLASS_AssetBundle, (uint16_t)CLASS_AssetBundle, bundle});
    f.objects.push_back({2, CLASS_BTAsset, (uint16_t)CLASS_BTAsset, AssetWords("first", 41)});
    f.objects.push_back({3, CLASS_BTSpecialAsset, (uint16_t)CLASS_BTSpecialAsset, AssetWords("second", 42)});
    return BuildFixture(f);
}

class AssetBundleOldLayoutTest : public BundleObjectTest
{
protected:
    AssetBundleOldLayoutTest()
    {
        // The base constructor has already run, so the temporary folder exists when the cache
        // directory is placed inside it. That happens before the caching manager is reset.
        GetBackgroundJobQueue().Initialize(2);
        SetCachingLibraryDirectoryForTests(PathOf("Library"));
        GetCachingManager().Reset();
    }
    // Runs ahead of the base destructor, so the preload and caching managers are released while
    // the file system and the folder are still there. The count check covers each test of the
    // fixture.
    ~AssetBundleOldLayoutTest() override
    {
        EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
        ReleasePreloadManager();
        GetCachingManager().Dispose();
        SetCachingLibraryDirectoryForTests("");
    }

    // The player installs the tolerant reader at start-up; the object model of the tests does not.
    ScopedTypeTreeReadFunction m_TypeTreeReader{&ReadObjectWithTypeTree};
};

TEST_F(AssetBundleOldLayoutTest, ReadsWithEmptyPreloadSlicesAndAnOlderRuntimeMark)
{
    const std::vector<uint8_t> bytes = OldBundleFile();
    const std::string path = PathOf("old.assets");
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));

    AssetBundle* bundle = dynamic_pptr_cast<AssetBundle>(PPtr<Object>(IDOf(path, 1)).Resolve());
    ASSERT_NE(bundle, nullptr);
    // The old tree has no such field, and the result is 0, where a newly written bundle carries 1.
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
    EXPECT_TRUE(bundle->m_PreloadTable.empty());
    ASSERT_EQ(bundle->m_Container.size(), 2u);
    const std::pair<const char*, int64_t> expected[] = {{"assets/old/first.asset", 2}, {"assets/old/second.asset", 3}};
    // Walks the container in step with the expected list. The size assertion above keeps the
    // iterator within range, and "first" sorts before "second", so both run in the same order.
    auto it = bundle->m_Container.begin();
    for (const auto& entry : expected)
    {
        EXPECT_EQ(it->first, entry.first);
        // With no slice in the file, both numbers end up as 0, which reads as an empty slice.
        EXPECT_EQ(it->second.preloadIndex, 0);
        EXPECT_EQ(it->second.preloadSize, 0);
        EXPECT_EQ(it->second.asset.GetInstanceID(), IDOf(path, entry.second));
        ++it;
    }
    EXPECT_EQ(bundle->m_MainAsset.preloadIndex, 0);
    EXPECT_EQ(bundle->m_MainAsset.preloadSize, 0);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), IDOf(path, 2));

    // The name lookups are built from the paths as for a current bundle.
    BTAsset* second = dynamic_pptr_cast<BTAsset>(LoadNamedObjectFromAssetBundle(*bundle, "Second", CLASS_BTAsset));
    ASSERT_NE(second, nullptr);
    // "Second" matches the lowercase path, and the object found is of the derived kind although
    // the base kind was asked for.
    EXPECT_EQ(second->value, 42);
    BTAsset* main = dynamic_pptr_cast<BTAsset>(LoadMainObjectFromAssetBundle(*bundle));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->value, 41);
    std::vector<std::string> names;
    GetAllAssetNamesFromAssetBundle(*bundle, names);
    EXPECT_EQ(names, (std::vector<std::string>{"assets/old/first.asset", "assets/old/second.asset"}));
}

// The same bytes that resolve well as a plain file are turned down here, so the refusal belongs to
// the bundle loading path and not to the reader.
TEST_F(AssetBundleOldLayoutTest, LoadingItFromAnArchiveAsksForARebuild)
{
    const std::vector<uint8_t> bytes = OldBundleFile();
    const std::string path = PathOf("old.bundle");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 4096));
    ASSERT_TRUE(creator.AppendData(bytes.data(), bytes.size()));
    // The single node starts at offset 0 and spans all the appended data, so the archive holds
    // just the serialized file.
    ASSERT_TRUE(creator.AppendRawNode(kOldCab, 4, 0, bytes.size()));
    ASSERT_TRUE(creator.Finalize(nullptr));

    // Capturing starts once the archive is finished, so the count of one covers messages from the
    // load alone.
    ScopedLogCapture log;
    EXPECT_EQ(LoadAssetBundleFromFile(path, 0), nullptr);
    EXPECT_EQ(log.Count("The AssetBundle '" + path +
                        "' could not be loaded because it is not compatible with this newer version of the Derud "
                        "runtime. Rebuild the AssetBundle to fix this error."),
              1)
        << log.Text();
    // A refused bundle must not stay behind in the manager.
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
}
}
