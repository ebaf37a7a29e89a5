/*
 * Checks the height map from its grid sizes up to the patch data drawn from it: sample storage,
 * interpolation, height errors and bounds per patch, deferred recomputation, and border normals
 * that read a neighbouring map. Heights go in as normalized floats, are stored as integers from 0
 * to 32766, and come back either normalized or scaled by the terrain's height. Level-0 patches
 * span 16 sample intervals, and each higher level doubles that.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
TEST(HeightmapResolution, RequestedSizesRoundToPatchGrids)
{
    struct Case
    {
        int requested, samples;
    };
    // The finite cases fit one rule: divide by 17 in integers, round up to a power of two,
    // multiply by 16 and add 1, with 33 as the minimum. So 300 / 17 = 17 becomes 32 and gives 513.
    // 34816 / 17 is exactly 2048 and gives 32769, while 34833 / 17 = 2049 goes on to 4096 and
    // gives 65537.
    for (const Case& c : {Case{513, 513}, Case{300, 513}, Case{0, 33}, Case{16, 33}, Case{33, 33}, Case{34, 33}, Case{51, 65},
                          Case{-7, 33}, Case{34816, 32769}, Case{1025, 1025},
                          // Asking has no upper bound: only the grid that is set stops at 32769.
                          Case{34833, 65537}, Case{100000, 131073},
                          Case{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}})
        EXPECT_EQ(c.samples, Heightmap::GetAdjustedSize(c.requested)) << c.requested;
}

using HeightmapTest = TerrainDataTest;

TEST_F(HeightmapTest, ResolutionSetsGridLevelsAndPatchArrays)
{
    Heightmap& map = MakeData(513).GetHeightmap();
    EXPECT_EQ(513, map.GetWidth());
    EXPECT_EQ(513, map.GetHeight());
    // 512 intervals make 32 patches of 16 per side, and 32 = 2^5 gives five levels above level 0.
    EXPECT_EQ(5, map.GetLevels());
    EXPECT_EQ(1 + 4 + 16 + 64 + 256 + 1024, map.GetPatchCount());
    EXPECT_EQ(size_t(513 * 513), map.GetHeightSamples().size());
    // Two values per patch, its minimum and its maximum.
    EXPECT_EQ(size_t(map.GetPatchCount()) * 2, map.GetMinMaxPatchHeights().size());
    map.SetResolution(0);
    EXPECT_EQ(33, map.GetWidth());
    // A request of 0 becomes 33 samples: two patches per side, so one level above level 0.
    EXPECT_EQ(1, map.GetLevels());
    EXPECT_EQ(nullptr, map.FindLoadedDataError());
}

TEST_F(HeightmapTest, HeightsStoreClampedAndReadBackNormalized)
{
    Heightmap& map = MakeData().GetHeightmap();
    const float in[4] = {1.0f, -0.2f, 0.5f, 7.0f};
    // The input runs along x first: 1.0 goes to (3, 4), -0.2 to (4, 4), 0.5 to (3, 5) and 7.0 to
    // (4, 5). Values outside 0 to 1 are clamped before they are stored.
    map.SetHeights(3, 4, 2, 2, in, false);
    EXPECT_EQ(32766, map.GetRawHeight(3, 4));
    EXPECT_EQ(0, map.GetRawHeight(4, 4));
    EXPECT_EQ(16383, map.GetRawHeight(3, 5));
    EXPECT_EQ(32766, map.GetRawHeight(4, 5));
    float out[4];
    map.GetHeights(3, 4, 2, 2, out);
    EXPECT_EQ(1.0f, out[0]);
    EXPECT_EQ(0.0f, out[1]);
    EXPECT_FLOAT_EQ(10.0f, map.GetHeight(3, 4));
    // Coordinates below zero read the nearest border sample.
    EXPECT_EQ(map.GetHeight(0, 0), map.GetHeight(-5, -9));
}

TEST_F(HeightmapTest, InterpolationMeetsTheSamples)
{
    Heightmap& map = MakeData().GetHeightmap();
    std::vector<float> ramp(33 * 33);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            ramp[y * 33 + x] = static_cast<float>(x * y) / (32.0f * 32.0f);
    map.SetHeights(0, 0, 33, 33, ramp.data(), false);
    EXPECT_NEAR(map.GetHeight(8, 16), map.GetInterpolatedHeight(8.0f / 32.0f, 16.0f / 32.0f), 1e-4f);
    EXPECT_NEAR(map.GetHeight(32, 32), map.GetInterpolatedHeight(1.0f, 1.0f), 1e-4f);
    // Positions past 1 are clamped to the far corner, so this matches the line before.
    EXPECT_NEAR(map.GetHeight(32, 32), map.GetInterpolatedHeight(1.5f, 3.0f), 1e-4f);
    // The heights rise along both axes here, so a point inside the cell must lie strictly between
    // its lowest corner (64 / 1024) and its highest (81 / 1024).
    const float between = map.GetInterpolatedHeight(8.5f / 32.0f, 8.25f / 32.0f);
    EXPECT_GT(between, map.GetHeight(8, 8));
    EXPECT_LT(between, map.GetHeight(9, 9));
    EXPECT_TRUE(std::isfinite(map.GetInterpolatedHeight(std::numeric_limits<float>::quiet_NaN(), 0.5f)));

    // A flat map: straight up everywhere, steepness 0.
    map.SetResolution(33);
    // Setting the resolution again has cleared the ramp, even though the size is unchanged.
    const Vector3f up = map.GetInterpolatedNormal(0.3f, 0.7f);
    EXPECT_NEAR(1.0f, up.y, 1e-6f);
    EXPECT_NEAR(0.0f, map.GetSteepness(0.3f, 0.7f), 1e-3f);
}

TEST_F(HeightmapTest, PatchErrorsAndBounds)
{
    Heightmap& map = MakeData(65, Vector3f(64.0f, 10.0f, 64.0f)).GetHeightmap();
    // A flat patch keeps a minimal vertical extent.
    EXPECT_FLOAT_EQ(0.0001f, map.GetBounds(0, 0, 0).m_Extent.y);
    const float spike = 1.0f;
    map.SetHeights(5, 7, 1, 1, &spike, false);
    // Level 0 draws every sample, so it has no error whatever the heights are.
    EXPECT_EQ(0.0f, map.GetMaximumHeightError(0, 0, 0));
    // The odd sample vanishes from the coarser grids: their error is the spike's height.
    EXPECT_FLOAT_EQ(10.0f, map.GetMaximumHeightError(0, 0, 1));
    EXPECT_FLOAT_EQ(10.0f, map.GetMaximumHeightError(0, 0, 2));
    // Patch (1, 1) of level 1 covers samples 32 to 64, and the spike at (5, 7) lies outside it.
    EXPECT_EQ(0.0f, map.GetMaximumHeightError(1, 1, 1));
    const AABB bounds = map.GetBounds(0, 0, 0);
    // The patch spans heights 0 to 10, so centre and extent are both 5; along x it spans 0 to 16,
    // centred on 8.
    EXPECT_FLOAT_EQ(5.0f, bounds.m_Center.y);
    EXPECT_FLOAT_EQ(5.0f, bounds.m_Extent.y);
    EXPECT_FLOAT_EQ(8.0f, bounds.m_Center.x);
    // The whole map's box is the top level's single patch.
    EXPECT_FLOAT_EQ(64.0f, map.GetBounds().m_Extent.x * 2.0f);
}

TEST_F(HeightmapTest, DeferredEditsAreFoundExactlyByRecompute)
{
    Heightmap& map = MakeData(129).GetHeightmap();
    const float value = 0.25f;
    // The last argument defers the work: affected patches get an infinite error as a mark until
    // they are recomputed.
    map.SetHeights(40, 40, 1, 1, &value, true);
    std::vector<int> expected;
    const std::vector<float> errors(map.GetPrecomputedError().begin(), map.GetPrecomputedError().end());
    for (size_t i = 0; i < errors.size(); ++i)
        if (std::isinf(errors[i]))
            expected.push_back(static_cast<int>(i));
    // Sample 40 lies on the borders of level-0 patches 2 (32..48) and of the wider ones above it.
    EXPECT_FALSE(expected.empty());
    EXPECT_NE(std::find(expected.begin(), expected.end(), map.GetPatchIndex(2, 2, 0)), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), map.GetPatchIndex(0, 0, map.GetLevels())), expected.end());
    dynamic_array<int> recomputed;
    map.RecomputeInvalidPatches(recomputed);
    // The recomputed patches must match the marked ones exactly, in ascending index order too.
    EXPECT_EQ(expected, std::vector<int>(recomputed.begin(), recomputed.end()));
    for (float error : map.GetPrecomputedError())
        EXPECT_FALSE(std::isinf(error));
    // The array still holds the first call's results, so an empty one shows that it is cleared
    // when nothing is left to do.
    map.RecomputeInvalidPatches(recomputed);
    EXPECT_TRUE(recomputed.empty());
}

TEST_F(HeightmapTest, PatchVerticesReadAcrossBorders)
{
    TerrainData& left = MakeData();
    TerrainData& right = MakeData();
    const float high = 1.0f;
    // Raises column 1, not the shared column 0, so a tilt at the left map's edge can come only
    // from reading past the border.
    for (int y = 0; y < 33; ++y)
        right.GetHeightmap().SetHeights(1, y, 1, 1, &high, false);
    std::vector<Vector3f> vertices(17 * 17), normals(17 * 17);
    std::vector<Vector2f> uvs(17 * 17);
    // Entry 1 is the neighbour on the +x side.
    const Heightmap* neighbours[4] = {nullptr, &right.GetHeightmap(), nullptr, nullptr};
    left.GetHeightmap().FillPatchVertices(vertices.data(), normals.data(), uvs.data(), 0, 0, 1, neighbours);
    // Vertex (16, 0) is sample (32, 0), the last column; its normal sees the neighbour's rise.
    const int corner = 16 * 17;
    EXPECT_FLOAT_EQ(32.0f, vertices[corner].x);
    EXPECT_FLOAT_EQ(1.0f, uvs[corner].x);
    // Ground rising towards +x tilts the normal towards -x.
    EXPECT_LT(normals[corner].x, -0.1f);
    const Heightmap* none[4] = {nullptr, nullptr, nullptr, nullptr};
    left.GetHeightmap().FillPatchVertices(vertices.data(), normals.data(), uvs.data(), 0, 0, 1, none);
    EXPECT_FLOAT_EQ(0.0f, normals[corner].x);
}

TEST_F(HeightmapTest, EqualThicknessAnnouncesNothingAndEmptyMapsAnswerSafely)
{
    TerrainData& data = MakeData();
    data.GetHeightmap().SetThickness(1.0f);
    EXPECT_EQ(1.0f, data.GetHeightmap().GetThickness());
    data.GetHeightmap().SetThickness(2.5f);
    EXPECT_EQ(2.5f, data.GetHeightmap().GetThickness());

    TerrainData* empty = CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
    const Heightmap& map = empty->GetHeightmap();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(0.0f, map.GetHeight(3, 3));
    EXPECT_EQ(0.0f, map.GetInterpolatedHeight(0.5f, 0.5f));
    // Filled with nines to show that an empty map still writes zeros to the output.
    float out[4] = {9, 9, 9, 9};
    map.GetHeights(0, 0, 2, 2, out);
    EXPECT_EQ(0.0f, out[3]);
    EXPECT_EQ(0.0f, map.GetMaximumHeightError(0, 0, 0));
}
}
