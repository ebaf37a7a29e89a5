/*
 * Checks BuildSettings, from scene look-ups and level file names to its hash maps and stored
 * bytes. Most tests take a filled manager from Build and query it directly. Tests of reading fill
 * a bare object from bytes instead, either written from another BuildSettings or put together by
 * hand with ByteBuilder. The expected layout is spelled out as literal bytes, so a changed field
 * order or padding shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"
#include "Runtime/Utilities/Word.h"

using namespace settingstest;

namespace
{
class BuildSettingsTest : public SettingsTest
{
protected:
    // The manager is made with an empty scene list, so AwakeFromLoad has to run again once the
    // paths are in; anything it derives then sees the full list.
    BuildSettings& Build(std::initializer_list<const char*> scenePaths)
    {
        BuildSettings& build = MakeManager<BuildSettings>(ManagerContext::kBuildSettings);
        for (const char* path : scenePaths)
            build.scenes.push_back(path);
        build.AwakeFromLoad(kDefaultAwakeFromLoad);
        return build;
    }
};

// Sets the leading bytes and leaves the rest as the Hash128 constructor made them, which the tests
// expect to be zero. A list may hold at most 16 values, the size of the hash.
Hash128 HashOfBytes(std::initializer_list<uint8_t> bytes)
{
    Hash128 hash;
    int i = 0;
    for (uint8_t b : bytes)
        hash.hashData.bytes[i++] = b;
    return hash;
}
}

TEST_F(BuildSettingsTest, SceneLookupByNameAndTrimmedPath)
{
    BuildSettings& build = Build({"Assets/Scenes/Menu.derud", "Assets/Other/Menu.derud"});
    struct Case
    {
        const char* name;
        int expected;
    };
    // Both scenes are named Menu, so the bare name gives the first index, 0. The trimmed path
    // tells them apart: "Assets/Other/Menu.derud" loses its first folder and its extension and
    // matches "Other/Menu" at index 1. Case is ignored in both forms.
    const Case cases[] = {
        {"menu", 0},
        {"Other/Menu", 1},
        {"Scenes/Menu", 0},
        {"SCENES/MENU", 0},
        {"Assets/Other/Menu", -1},   // only the first folder is removed
        {"Menu.derud", -1},
        {"", -1},
        {"Missing", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, build.GetSceneIndex(c.name)) << c.name;
}

TEST_F(BuildSettingsTest, AScenePathWithoutFolderHasAnEmptyTrimmedPath)
{
    // "Loose.derud" has no folder to remove, so its trimmed path is empty and the empty query
    // matches it at index 1, ahead of "Other.derud". Scene 0 trims to "A" and does not match.
    BuildSettings& build = Build({"Assets/A.derud", "Loose.derud", "Other.derud"});
    EXPECT_EQ(1, build.GetSceneIndex(""));
    EXPECT_EQ(2, build.GetSceneIndex("other"));
}

TEST_F(BuildSettingsTest, LevelFileNamesFollowTheSceneIndex)
{
    BuildSettings& build = Build({"a.derud", "b.derud", "c.derud"});
    EXPECT_EQ("level0", build.GetScenePathName(0));
    EXPECT_EQ("level2", build.GetScenePathName(2));
    // Three scenes give the valid range 0 to 2. An index on either side of it yields an empty
    // string.
    EXPECT_EQ("", build.GetScenePathName(3));
    EXPECT_EQ("", build.GetScenePathName(-1));
}

TEST_F(BuildSettingsTest, AnEmptyBuildHasNoLevelsAndFindsNothing)
{
    BuildSettings& build = Build({});
    EXPECT_TRUE(build.GetLevelFileNames().empty());
    EXPECT_EQ("", build.GetScenePathName(0));
    EXPECT_EQ(-1, build.GetSceneIndex(""));
}

TEST_F(BuildSettingsTest, HashLookupsGiveTheZeroHashForMissingKeys)
{
    BuildSettings& build = Build({});
    const Hash128 transformHash(0x1111, 0x2222);
    // Keys go in out of ascending order and one is negative, so a look-up has to handle class ids
    // as signed and cannot lean on the order of insertion.
    build.runtimeClassHashes.Set(4, transformHash);
    build.runtimeClassHashes.Set(-3, Hash128(5, 6));
    build.runtimeClassHashes.Set(114, Hash128(7, 8));
    EXPECT_EQ(transformHash, build.GetHashOfClass(4));
    EXPECT_EQ(Hash128(5, 6), build.GetHashOfClass(-3));
    EXPECT_FALSE(build.GetHashOfClass(1).IsValid());

    // The map's key type is StoredHash128, while the look-up takes a plain Hash128. The failing
    // key differs in its third byte alone, so a near match must not count.
    const Hash128 script = HashOfBytes({1, 2, 3});
    build.scriptHashes.Set(StoredHash128(script), Hash128(9, 9));
    EXPECT_EQ(Hash128(9, 9), build.GetHashOfScript(script));
    EXPECT_FALSE(build.GetHashOfScript(HashOfBytes({1, 2, 4})).IsValid());
}

TEST(Hash128KeyOrder, FirstEightBytesAsLittleEndianThenTheRest)
{
    // Byte 7 is the most significant byte of the first half, byte 0 the least.
    EXPECT_TRUE(Hash128KeyLess(HashOfBytes({0xFF, 0, 0, 0, 0, 0, 0, 0}), HashOfBytes({0, 0, 0, 0, 0, 0, 0, 1})));
    EXPECT_FALSE(Hash128KeyLess(HashOfBytes({0, 0, 0, 0, 0, 0, 0, 1}), HashOfBytes({0xFF, 0, 0, 0, 0, 0, 0, 0})));
    // The first halves are equal, so the second halves decide: 0xFF in byte 8 weighs less than 1
    // in byte 15. A plain byte-by-byte comparison would give the opposite answer.
    EXPECT_TRUE(Hash128KeyLess(HashOfBytes({1, 0, 0, 0, 0, 0, 0, 0, 0xFF}),
                               HashOfBytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})));
    // Equal keys are not less than each other, as sorting and bisecting require.
    EXPECT_FALSE(Hash128KeyLess(HashOfBytes({1}), HashOfBytes({1})));
}

TEST_F(BuildSettingsTest, StoredLayoutByteForByte)
{
    BuildSettings& build = Build({"Assets/Main.derud"});
    build.preloadedPlugins.push_back("p");
    build.isDebugBuild = false;
    build.hasClusterRendering = true;
    build.m_Version = "1.6.2f1";
    build.runtimeClassHashes.Set(-1, HashOfBytes({0xAB}));
    build.m_GraphicsAPIs.push_back(11);
    build.m_GraphicsAPIs.push_back(8);

    ByteBuilder expected;
    // Arrays and strings start with a four-byte count, and text is padded to a multiple of four:
    // 17 characters take 3 zeros, "p" takes 3 and "1.6.2f1" takes 1.
    expected.LE(1, 4).LE(17, 4).Text("Assets/Main.derud").Zeros(3);
    expected.LE(1, 4).LE(1, 4).Text("p").Zeros(3);
    // The fourteen booleans: 1-6 off, 7-9 on, 10 off, 11 on, 12 (debug) off, 13 on, 14 on.
    expected.Raw({0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1}).Zeros(2);
    expected.LE(7, 4).Text("1.6.2f1").Zeros(1);
    expected.LE(0, 4);
    // One class hash entry: the id -1 as four bytes of 0xFF, then the 16 hash bytes with no
    // padding between.
    expected.LE(1, 4).LE(0xFFFFFFFF, 4).U8(0xAB).Zeros(15);
    expected.LE(0, 4);
    // The graphics API list keeps the order of insertion, 11 before 8.
    expected.LE(2, 4).LE(11, 4).LE(8, 4);
    EXPECT_EQ(expected.Get(), sertest::WriteToBytes(build));
}

TEST_F(BuildSettingsTest, ReadingDerivesLevelNamesAndVersionAndKeepsTheMaps)
{
    BuildSettings& source = Build({"x/One.derud", "x/Two.derud"});
    source.m_Version = "1.7.3";
    source.runtimeClassHashes.Set(1, Hash128(1, 0));
    source.runtimeClassHashes.Set(4, Hash128(4, 0));
    source.scriptHashes.Set(StoredHash128(Hash128(10, 0)), Hash128(11, 0));
    source.enableDynamicBatching = false;
    const Bytes bytes = sertest::WriteToBytes(source);

    BuildSettings& copy = ProduceBare<BuildSettings>();
    // The returned count must equal the size, which shows that the reader used up exactly what the
    // writer produced.
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, copy));
    copy.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(2, copy.GetSceneCount());
    EXPECT_EQ("level1", copy.GetScenePathName(1));
    EXPECT_EQ(GetNumericVersion("1.7.3"), copy.GetNumericVersion());
    EXPECT_EQ(Hash128(4, 0), copy.GetHashOfClass(4));
    EXPECT_EQ(Hash128(11, 0), copy.GetHashOfScript(Hash128(10, 0)));
    EXPECT_FALSE(copy.enableDynamicBatching);
    EXPECT_TRUE(copy.hasShadows);
}

TEST_F(BuildSettingsTest, UnsortedStoredHashesAreStillFound)
{
    // Class ids 9 then 2: a bisecting look-up over the stored order would miss 2.
    ByteBuilder data;
    // Empty scene and plugin lists, then 16 zeros for the fourteen booleans and their padding,
    // then two empty counts. The class hashes follow, and the first byte of each hash repeats its
    // id so that an answer shows which entry it came from.
    data.LE(0, 4).LE(0, 4).Zeros(16).LE(0, 4).LE(0, 4);
    data.LE(2, 4);
    data.LE(9, 4).U8(9).Zeros(15);
    data.LE(2, 4).U8(2).Zeros(15);
    data.LE(0, 4).LE(0, 4);
    BuildSettings& copy = ProduceBare<BuildSettings>();
    EXPECT_EQ(data.Get().size(), sertest::ReadFromBytes(data.Get(), copy));
    EXPECT_EQ(2, copy.GetHashOfClass(2).hashData.bytes[0]);
    EXPECT_EQ(9, copy.GetHashOfClass(9).hashData.bytes[0]);
}

TEST_F(BuildSettingsTest, ConstructionDefaultsAndOnePluginCallback)
{
    GlobalCallbacks::VoidCallbackArray& list = GlobalCallbacks::Get().initializedPreloadedPlugins;
    BuildSettings& first = ProduceBare<BuildSettings>();
    // The count is taken after the first object exists, because earlier tests in the same process
    // may already have registered the callback. A second object must leave it unchanged.
    const int registered = list.GetNumRegistered();
    EXPECT_GE(registered, 1);
    ProduceBare<BuildSettings>();
    EXPECT_EQ(registered, list.GetNumRegistered());
    EXPECT_EQ("1.6.0", first.m_Version);
    EXPECT_EQ(GetNumericVersion("1.6.0"), first.GetNumericVersion());
    EXPECT_TRUE(first.usesOnMouseEvents);
    EXPECT_TRUE(first.isDebugBuild);
    EXPECT_FALSE(first.hasClusterRendering);
    EXPECT_EQ(kMemDynamicArray, first.m_GraphicsAPIs.get_label());
}
