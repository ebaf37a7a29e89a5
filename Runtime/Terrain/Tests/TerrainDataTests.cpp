/*
 * Exercises terrain data through serialization, damaged stored bytes and direct edits to its
 * users, trees and detail layers. The storage tests share one path: MakeSample builds an asset,
 * Write turns it into bytes, a test may alter chosen bytes, and Read loads them into a new object
 * whose state is then compared. Reports are checked with Count, whose totals keep growing within a
 * test, so an expected number depends on the steps before it. The last two tests run a stored
 * corpus, first as it is and then damaged, through the fuzz entry point.
 */
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Terrain/Fuzz/TerrainDataFuzzEntries.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
using TerrainAssetTest = TerrainDataTest;

// Serializes into a temp-allocated array and copies the result into a plain vector, so callers can
// keep, compare and alter the bytes after the temporary array is gone.
std::vector<uint8_t> Write(TerrainData& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(data, &bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Loads the bytes into a newly created object, so nothing from the written asset can leak into the
// comparison. The object is returned by reference and is not destroyed here.
TerrainData& Read(const std::vector<uint8_t>& bytes)
{
    TerrainData* data = CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    stored.assign(bytes.begin(), bytes.end());
    ReadObjectFromVector(data, stored);
    return *data;
}

// A small asset with something in every database.
TerrainData& MakeSample(TerrainDataTest& test)
{
    (void)test;
    TerrainData* data = CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
    data->SetName("Sample");
    Heightmap& map = data->GetHeightmap();
    map.SetResolution(65);
    // A width of 128 over the 64 intervals between 65 samples gives the x scale of 2 that the
    // round trip test expects.
    map.SetSize(Vector3f(128.0f, 20.0f, 64.0f));
    const float heights[3] = {0.25f, 0.5f, 1.0f};
    // Writes one row of three samples starting at x 10, so 0.5 lands at (11, 20), the sample later
    // read back as raw 16383.
    map.SetHeights(10, 20, 3, 1, heights, false);
    DetailDatabase& details = data->GetDetailDatabase();
    // The grid and the prototypes must be set before SetLayer, which only reports an error when
    // there are no patches or the layer index is out of range. 32 / 16 gives 2 patches per side.
    details.SetDetailResolution(32, 16);
    details.SetDetailPrototypes(std::vector<DetailPrototype>(2));
    // The last two values lie outside what a count can hold: 300 is stored as 255 and -5 as 0.
    const int counts[4] = {3, 0, 300, -5};
    details.SetLayer(14, 14, 2, 2, 1, counts);
    // Prototypes come before the tree because AddTree refuses an index without one. Index 2 is the
    // last valid index of three.
    data->GetTreeDatabase().SetTreePrototypes(std::vector<TreePrototype>(3));
    TreeInstance tree;
    tree.position = Vector3f(0.25f, 0.0f, 0.5f);
    tree.index = 2;
    EXPECT_TRUE(data->GetTreeDatabase().AddTree(tree));
    return *data;
}

TEST_F(TerrainAssetTest, WrittenAssetsReadBackWhole)
{
    TerrainData& original = MakeSample(*this);
    const std::vector<uint8_t> bytes = Write(original);
    TerrainData& copy = Read(bytes);
    EXPECT_STREQ("Sample", copy.GetName());
    const Heightmap& map = copy.GetHeightmap();
    EXPECT_EQ(65, map.GetWidth());
    EXPECT_EQ(2, map.GetLevels());
    EXPECT_EQ(16383, map.GetRawHeight(11, 20));
    EXPECT_FLOAT_EQ(2.0f, map.GetScale().x);
    // The expected error is taken from the original map rather than written as a number, so this
    // only requires that both maps agree for the same patch and level.
    EXPECT_EQ(original.GetHeightmap().GetMaximumHeightError(0, 0, 2), map.GetMaximumHeightError(0, 0, 2));
    EXPECT_EQ(2, copy.GetDetailDatabase().GetPatchCount());
    int out[4] = {};
    copy.GetDetailDatabase().GetLayer(14, 14, 2, 2, 1, out);
    EXPECT_EQ(3, out[0]);
    EXPECT_EQ(255, out[2]);
    EXPECT_EQ(0, out[3]);
    ASSERT_EQ(1u, copy.GetTreeDatabase().GetInstances().size());
    EXPECT_EQ(2, copy.GetTreeDatabase().GetInstances()[0].index);
    // Writing the copy again must give identical bytes, which also covers stored fields that have
    // no check of their own above.
    EXPECT_EQ(bytes, Write(copy));
    EXPECT_EQ(nullptr, terrainfuzz::CheckTerrainData(copy));
}

// Stored heightmaps whose parts disagree: each is refused whole and the map is left empty.
TEST_F(TerrainAssetTest, InconsistentStoredHeightmapsAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(std::vector<uint8_t>& bytes, size_t widthAt);
    };
    // The damage functions address fields relative to the width: height is at +4, thickness at +8,
    // levels at +12 and the scale at +16. This holds only while the heightmap is the last thing
    // written.
    TerrainData& original = MakeSample(*this);
    const std::vector<uint8_t> bytes = Write(original);
    // "m_Width" is the int that follows the min/max array: find it from the end (scale 12
    // bytes, levels, thickness, height, width).
    const size_t widthAt = bytes.size() - 12 - 4 - 4 - 4 - 4;
    // Stores the value low byte first. The cast to unsigned makes the shifts well defined for
    // negative values too; 129 becomes 0x81, 0, 0, 0.
    auto putInt = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    // Each case changes a single byte, which is enough because the stored numbers are small.
    // Setting the top byte of the levels to 0x7f while the low byte stays 2 gives 0x7f000002.
    const Case cases[] = {
        {"width not 16 * 2^L + 1", [](std::vector<uint8_t>& b, size_t at) { b[at] = 64; }},
        {"width and height differ", [](std::vector<uint8_t>& b, size_t at) { b[at + 4] = 33; }},
        {"levels beyond the grid", [](std::vector<uint8_t>& b, size_t at) { b[at + 12] = 3; }},
        {"levels absurd", [](std::vector<uint8_t>& b, size_t at) { b[at + 15] = 0x7f; }},
    };
    // Stops the test if the computed offset no longer points at the width, since the cases would
    // otherwise damage unrelated fields.
    ASSERT_EQ(65, bytes[widthAt]) << "layout changed";
    for (const Case& c : cases)
    {
        std::vector<uint8_t> damaged = bytes;
        c.damage(damaged, widthAt);
        TerrainData& copy = Read(damaged);
        EXPECT_TRUE(copy.GetHeightmap().IsEmpty()) << c.name;
        EXPECT_EQ(0, copy.GetHeightmap().GetWidth()) << c.name;
        EXPECT_EQ(nullptr, terrainfuzz::CheckTerrainData(copy)) << c.name;
    }
    EXPECT_EQ(4, Count("Terrain heightmap refused"));
    // A grid claiming 129 samples over the 65 x 65 stored heights.
    std::vector<uint8_t> larger = bytes;
    // 129 is 16 * 2^3 + 1 and the levels are set to 3, so the grid agrees with itself. Only the
    // number of heights is wrong: 129 * 129 is 16641, but 4225 are stored.
    putInt(larger, widthAt, 129);
    putInt(larger, widthAt + 4, 129);
    putInt(larger, widthAt + 12, 3);
    EXPECT_TRUE(Read(larger).GetHeightmap().IsEmpty());
    // A total of 1 also shows that the four earlier cases were refused for other reasons, even the
    // one whose width and height differ.
    EXPECT_EQ(1, Count("the height count is not width * height"));
}

TEST_F(TerrainAssetTest, UsersAreKeptOnceAndVanishedOnesSkipped)
{
    TerrainData& data = MakeData();
    Derud::GameObject& first = CreateGameObject("First", nullptr);
    Derud::GameObject& second = CreateGameObject("Second", nullptr);
    data.AddUser(&first);
    data.AddUser(&first);
    data.AddUser(&second);
    EXPECT_TRUE(data.HasUser(&first));
    data.RemoveUser(&first);
    data.RemoveUser(&first);
    EXPECT_FALSE(data.HasUser(&first));
    EXPECT_TRUE(data.HasUser(&second));
    data.AddUser(nullptr);
    EXPECT_TRUE(data.HasUser(nullptr));
    // The second object is destroyed without being removed as a user, and a null user was added
    // just before, so the notification has to get past both.
    DestroyObjectHighLevel(&second);
    data.NotifyUsers(TerrainData::kHeightsChanged);
    data.GetHeightmap().SetResolution(65);
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(0, Count("rror"));
}

TEST_F(TerrainAssetTest, TreesAreValidatedWithOneReportPerIndex)
{
    TerrainData& data = MakeData();
    TreeDatabase& trees = data.GetTreeDatabase();
    trees.SetTreePrototypes(std::vector<TreePrototype>(3));
    EXPECT_EQ(3, Count("A tree couldn't be loaded because the prefab is missing."));
    // This is a reference to the database's own list. Pushing into it bypasses the index check in
    // AddTree, and the later checks see what UpdateTreeInstances leaves behind.
    std::vector<TreeInstance>& list = trees.GetInstances();
    // With three prototypes, indices 5, 3 and -1 are invalid and 3 is the first past the end.
    // Index 5 appears twice to show that it is reported once. The first tree is valid but lies
    // outside the terrain.
    const struct
    {
        Vector3f position;
        int index;
    } placed[] = {{{-0.5f, 0.3f, 1.7f}, 0}, {{0.5f, 0.5f, 0.5f}, 5}, {{0.1f, 0.1f, 0.1f}, 5}, {{0.2f, 0.2f, 0.2f}, -1},
                  {{0.3f, 0.3f, 0.3f}, 2}, {{0.4f, 0.4f, 0.4f}, 3}};
    for (const auto& p : placed)
    {
        TreeInstance tree;
        tree.position = p.position;
        tree.index = p.index;
        list.push_back(tree);
    }
    trees.UpdateTreeInstances();
    // Only the trees with index 0 and 2 remain, in their original order. The first is moved to the
    // border: x -0.5 becomes 0 and z 1.7 becomes 1, while y stays 0.3.
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(Vector3f(0.0f, 0.3f, 1.0f), list[0].position);
    EXPECT_EQ(2, list[1].index);
    EXPECT_EQ(1, Count("Tree removed: invalid prototype 5"));
    EXPECT_EQ(1, Count("Tree removed: invalid prototype 3"));
    EXPECT_EQ(1, Count("Tree removed: invalid prototype -1"));

    TreeInstance bad;
    bad.index = 3;
    EXPECT_FALSE(trees.AddTree(bad));
    EXPECT_EQ(1, Count("Cannot add tree instance: invalid prototype index 3"));

    // Radius 0 removes only the tree exactly at the centre; prototype -1 matches any.
    EXPECT_EQ(0, trees.RemoveTrees(Vector2f(0.3f, 0.31f), 0.0f, -1));
    // The centre is given as x and z. The exact match works because the tree's position came from
    // the same 0.3f literals and was already in range.
    EXPECT_EQ(1, trees.RemoveTrees(Vector2f(0.3f, 0.3f), 0.0f, -1));
    // The remaining tree is at the centre but has prototype 0, so a filter of 1 must leave it
    // alone.
    EXPECT_EQ(0, trees.RemoveTrees(Vector2f(0.0f, 1.0f), 0.5f, 1));
    EXPECT_EQ(1, trees.RemoveTrees(Vector2f(0.0f, 1.0f), 0.5f, 0));
    EXPECT_TRUE(list.empty());

    // Trees take the terrain height where they stand.
    const float top = 1.0f;
    // Raising the whole 33 x 33 block to full height means the result at the middle does not
    // depend on which samples are used. The tree is added with y 0 and must end up at 1.
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            data.GetHeightmap().SetHeights(x, y, 1, 1, &top, false);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    EXPECT_TRUE(trees.AddTree(tree));
    EXPECT_FLOAT_EQ(1.0f, list[0].position.y);
}

TEST_F(TerrainAssetTest, DetailGridsAndLayers)
{
    DetailDatabase& details = MakeData().GetDetailDatabase();
    struct Case
    {
        int resolution, perPatch, patches, samples;
    };
    // The patch count comes from the requested samples, but the stored samples are limited to 8
    // through 1000. So 1024 / 4 gives 256 patches although the samples become 8, and 100 / 2000
    // gives 0 patches with 1000 samples. Zero or negative requests give no patches.
    for (const Case& c : {Case{1024, 16, 64, 16}, Case{1024, 4, 256, 8}, Case{0, 16, 0, 16}, Case{1024, 0, 0, 8},
                          Case{1024, -3, 0, 8}, Case{100, 2000, 0, 1000}})
    {
        details.SetDetailResolution(c.resolution, c.perPatch);
        EXPECT_EQ(c.patches, details.GetPatchCount()) << c.resolution << "/" << c.perPatch;
        EXPECT_EQ(c.samples, details.GetPatchSamples()) << c.resolution << "/" << c.perPatch;
        EXPECT_EQ(size_t(c.patches) * size_t(c.patches), details.GetPatches().size());
    }
    details.SetDetailPrototypes(std::vector<DetailPrototype>(2));
    int value = 4;
    // Relies on the last case above having left a grid without patches.
    details.SetLayer(0, 0, 1, 1, 0, &value);
    EXPECT_EQ(1, Count("Terrain has zero detail resolution"));

    details.SetDetailResolution(64, 16);
    std::vector<int> block(16 * 16, 7);
    // A rectangle ending on a patch border leaves the next patch alone.
    details.SetLayer(0, 0, 16, 16, 1, block.data());
    EXPECT_FALSE(details.IsPatchEmpty(0, 0));
    EXPECT_TRUE(details.IsPatchEmpty(1, 0));
    EXPECT_TRUE(details.IsPatchEmpty(0, 1));
    EXPECT_FALSE(details.IsPatchDirty(0, 0)) << "announced and reset";
    // Patches outside the 4 x 4 grid, such as those of a finer grid the last resolution
    // replaced, hold nothing and keep nothing cached.
    for (const auto& [px, py] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{4, 0}, std::pair{0, 4}, std::pair{3, 40}})
    {
        EXPECT_TRUE(details.IsPatchEmpty(px, py)) << px << ", " << py;
        EXPECT_TRUE(details.IsPatchDirty(px, py)) << px << ", " << py;
    }
    // Two entries leave room for both prototypes. The call returns how many layers occur in the
    // rectangle and writes their indices to the front of the array.
    int supported[2] = {-1, -1};
    EXPECT_EQ(1, details.GetSupportedLayers(0, 0, 64, 64, supported));
    EXPECT_EQ(1, supported[0]);
    // Overwriting the only counts with zeros must remove the layer from the patch, not keep a
    // layer full of zeros. Passing null for the array asks just for the number of layers.
    std::fill(block.begin(), block.end(), 0);
    details.SetLayer(0, 0, 16, 16, 1, block.data());
    EXPECT_EQ(0, details.GetSupportedLayers(0, 0, 64, 64, nullptr));
    EXPECT_TRUE(details.GetPatches()[0].layerIndices.empty());
    details.SetLayer(0, 0, 1, 1, 2, &value);
    EXPECT_EQ(1, Count("Detail index out of bounds in DetailDatabase.SetLayers"));

    // Patches name layers in bytes: with 257 prototypes, layer 256 is refused rather than
    // written over layer 0's counts.
    details.SetDetailPrototypes(std::vector<DetailPrototype>(257));
    details.SetLayer(0, 0, 1, 1, 256, &value);
    EXPECT_EQ(2, Count("Detail index out of bounds in DetailDatabase.SetLayers"));
    EXPECT_EQ(0, details.GetSupportedLayers(0, 0, 64, 64, nullptr));
}

// A rectangle partly or wholly past the grid (as script code may pass it) touches only the
// cells inside both: never a place outside the caller's array, whose cells past the grid keep
// what they held.
TEST_F(TerrainAssetTest, DetailRectanglesPastTheGridTouchOnlyTheirCellsInside)
{
    DetailDatabase& details = MakeData().GetDetailDatabase();
    details.SetDetailPrototypes(std::vector<DetailPrototype>(1));
    details.SetDetailResolution(64, 16);
    struct Case
    {
        int xBase, yBase, width, height;
        int inside;  // cells in the grid
    };
    // Each array gets 64 extra cells of -9 on both sides. A write outside the caller's part
    // changes a guard cell, and a read outside it in SetLayer would bring in something other than
    // 5 and lower the count.
    const int kGuard = 64;
    // In the first case columns 62 and 63 are inside and 64 is not, giving 2 cells. In the fourth,
    // x runs from -3 to 0 and y from -2 to 0, so only (0, 0) is inside, which is the last of the
    // 12 array cells.
    for (const Case& c : {Case{62, 0, 3, 1, 2}, Case{69, 0, 2, 2, 0}, Case{0, 70, 1, 1, 0}, Case{-3, -2, 4, 3, 1},
                          Case{60, 60, 8, 8, 16}})
    {
        SCOPED_TRACE(testing::Message() << c.xBase << "," << c.yBase << " " << c.width << "x" << c.height);
        const size_t cells = size_t(c.width) * size_t(c.height);
        std::vector<int> buffer(cells + 2 * kGuard, -9);
        std::fill(buffer.begin() + kGuard, buffer.begin() + kGuard + std::ptrdiff_t(cells), 5);
        details.SetLayer(c.xBase, c.yBase, c.width, c.height, 0, buffer.data() + kGuard);
        std::vector<int> read(cells + 2 * kGuard, -9);
        details.GetLayer(c.xBase, c.yBase, c.width, c.height, 0, read.data() + kGuard);
        int fives = 0;
        for (size_t i = 0; i < read.size(); ++i)
        {
            const bool guard = i < size_t(kGuard) || i >= size_t(kGuard) + cells;
            if (guard)
                EXPECT_EQ(-9, read[i]) << i;
            else if (read[i] == 5)
                ++fives;
            else
                EXPECT_EQ(-9, read[i]) << i;
        }
        EXPECT_EQ(c.inside, fives);
        // Clears the cells this case wrote, so fives counted in the next case can only come from
        // its own SetLayer call.
        std::vector<int> zeros(cells, 0);
        details.SetLayer(c.xBase, c.yBase, c.width, c.height, 0, zeros.data());
    }
}

TEST_F(TerrainAssetTest, StoredDetailsOfUnknownLayersOrWrongCountsAreDropped)
{
    TerrainData& original = MakeSample(*this);
    std::vector<uint8_t> bytes = Write(original);
    TerrainData& copy = Read(bytes);
    // Fewer prototypes than the stored layer needs: the layer goes, reported once.
    copy.GetDetailDatabase().SetDetailPrototypes(std::vector<DetailPrototype>(1));
    // The sample keeps its counts in layer 1, while a single prototype leaves only layer 0 valid.
    copy.CheckConsistency();
    EXPECT_EQ(1, Count("Detail removed: invalid detail layer 1"));
    EXPECT_EQ(nullptr, terrainfuzz::CheckTerrainData(copy));
}

// A stored grid whose samples per patch disagree with the counts the patches hold: every
// such patch is emptied (its counts would be read past), the grid itself stays.
TEST_F(TerrainAssetTest, StoredPatchesWhoseCountsDisagreeAreEmptied)
{
    std::vector<uint8_t> bytes = Write(MakeSample(*this));
    // "m_PatchCount" 2 and "m_PatchSamples" 16, then no rotations and the grass tint (0.7, ...).
    const float tint = 0.7f;
    // The long pattern makes a chance match unlikely, as a 2 or a 16 alone could occur in many
    // places. The float's bytes are appended as they lie in memory, to match their stored form.
    std::vector<uint8_t> pattern = {2, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t* t = reinterpret_cast<const uint8_t*>(&tint);
    pattern.insert(pattern.end(), t, t + 4);
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    ASSERT_NE(found, bytes.end()) << "layout changed";
    // Changes the low byte of the samples from 16 to 8. The one filled patch still holds 16 * 16 =
    // 256 counts for its layer, where the grid now calls for 8 * 8 = 64.
    found[4] = 8;
    TerrainData& copy = Read(bytes);
    EXPECT_EQ(2, copy.GetDetailDatabase().GetPatchCount());
    EXPECT_EQ(8, copy.GetDetailDatabase().GetPatchSamples());
    for (const DetailPatch& patch : copy.GetDetailDatabase().GetPatches())
        EXPECT_TRUE(patch.numberOfObjects.empty() && patch.layerIndices.empty());
    EXPECT_EQ(1, Count("patches whose counts are not layers x 8 x 8 were emptied"));
    EXPECT_EQ(nullptr, terrainfuzz::CheckTerrainData(copy));
}

const std::string kCorpus = std::string(DERUD_FUZZ_CORPUS_DIR) + "/TerrainDataFuzzer";

TEST_F(TerrainAssetTest, CorpusKeepsItsProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(kCorpus);
    // Without this, an empty corpus would let the loop run zero times and the test pass without
    // checking anything.
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = terrainfuzz::FuzzTerrainDataRecord(input.bytes.data(), input.bytes.size());
        // A null result means the properties held. The message after the check is only streamed
        // when it fails, so a null pointer is never printed.
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

TEST_F(TerrainAssetTest, DamagedCorpusInputsKeepTheProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(kCorpus);
    ASSERT_FALSE(inputs.empty());
    // The fixed seed gives the same sequence of random numbers on each run, which helps to repeat
    // a failing round.
    std::mt19937 random(20261231);
    for (int round = 0; round < 150; ++round)
    {
        // Cycles through the corpus: with 40 inputs, round 41 would use input 1. A corpus of more
        // than 150 inputs would not be covered completely.
        const fuzzcorpus::Input& input = inputs[static_cast<size_t>(round) % inputs.size()];
        const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
        const char* failure = terrainfuzz::FuzzTerrainDataRecord(bytes.data(), bytes.size());
        // Ends the test at the first failing round, whereas the undamaged corpus test goes on to
        // report each failing input.
        ASSERT_EQ(failure, nullptr) << input.name << ", round " << round << ": " << failure;
    }
}
}
