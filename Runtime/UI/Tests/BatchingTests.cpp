// Records, depths and batches from hand-made instructions: the overlap and batch-breaking
// rules, the sort order, sub-batch properties and splits, the geometry the job writes, and one
// result for any worker count and cell size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/Batches.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"
#include "Runtime/UI/UIGeometryJob.h"

namespace
{
using namespace UI;

// Every id counts as a loaded material: records are built by hand here.
bool AnyMaterial(int id)
{
    return id != 0;
}

// Builds a visible white quad of 4 vertices and 6 indices at z = 0. Flat, nestedCanvas and the
// clip fields keep their defaults until a test overwrites them. The index should match the
// position in the input vector, because SortedIndices reports the order through it.
RenderableUIInstruction Record(int index, float x0, float y0, float x1, float y1, int material, int texture = 0)
{
    RenderableUIInstruction r;
    r.recordIndex = index;
    r.material = PPtr<Derud::Material>(material);
    r.texture = TextureID(texture);
    r.canvasBounds = MinMaxAABB(Vector3f(x0, y0, 0), Vector3f(x1, y1, 0));
    r.canvasBox.Set(r.canvasBounds);
    r.subMesh.vertexCount = 4;
    r.subMesh.indexCount = 6;
    r.color = ColorRGBAf(1, 1, 1, 1);
    r.visible = true;
    return r;
}

// The result stays in input order: depths[i] belongs to records[i]. The cell equals the side of
// the 10 x 10 boxes used in the layouts below.
std::vector<int> Depths(const std::vector<RenderableUIInstruction>& records, int cell = 10)
{
    std::vector<int> depths(records.size());
    CalculateBatchingDepths(records.data(), (int)records.size(), cell, depths.data());
    return depths;
}

std::vector<int> SortedIndices(const std::vector<RenderableUIInstruction>& records, int cell = 10)
{
    std::vector<RenderableUIInstruction> out(records.size());
    SortForBatching(records.data(), (int)records.size(), out.data(), cell);
    std::vector<int> indices;
    for (const RenderableUIInstruction& r : out)
        indices.push_back(r.recordIndex);
    return indices;
}

class BatchingTest : public canvastest::CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The resolve function is global, so it is set for one test and cleared in TearDown; left
        // in place it would make nonzero ids count as loaded in later tests too.
        SetMaterialResolveFunction(&AnyMaterial);
    }
    void TearDown() override
    {
        SetMaterialResolveFunction(nullptr);
        CanvasTest::TearDown();
    }
};

// Both directions are asked, since the answer must not depend on which box asks. For the
// right-edge case a ends at x = 10 and b starts there, and 10 < 10 is false, so shared edges and
// corners do not count as overlap.
TEST_F(BatchingTest, BoxesOverlapOnlyStrictly)
{
    VectorizedBox a, b;
    a.Set(0, 0, 10, 10);
    const struct
    {
        const char* what;
        float x0, y0, x1, y1;
        bool overlaps;
    } cases[] = {
        {"inside", 2, 2, 4, 4, true},
        {"crossing the right edge", 8, 2, 12, 4, true},
        {"touching the right edge", 10, 0, 20, 10, false},
        {"touching the top edge", 0, 10, 10, 20, false},
        {"touching a corner", 10, 10, 20, 20, false},
        {"apart", 30, 30, 40, 40, false},
    };
    for (const auto& c : cases)
    {
        b.Set(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(c.overlaps, a.StrictlyOverlaps(b)) << c.what;
        EXPECT_EQ(c.overlaps, b.StrictlyOverlaps(a)) << c.what;
    }
    VectorizedBox empty;
    // Zero width (x from 5 to 5) is enough to be empty despite a height of 4, and so is an
    // inverted side (y from 5 to 4) despite a width of 4.
    empty.Set(5, 5, 5, 9);
    EXPECT_TRUE(empty.IsEmpty());
    empty.Set(5, 5, 9, 4);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(a.IsEmpty());
}

// A record takes the highest depth that the earlier records under it ask for: the same depth where
// the two can batch, one more where they break a batch. In the stack of three, record 2 could
// share depth 0 with record 0, but it also lies on record 1 at depth 1, so it gets 2.
TEST_F(BatchingTest, DepthsFollowOverlapsAndBatchBreaks)
{
    const struct
    {
        const char* what;
        std::vector<RenderableUIInstruction> records;
        std::vector<int> depths;
    } cases[] = {
        {"overlapping, same material and texture", {Record(0, 0, 0, 10, 10, 5, 1), Record(1, 5, 5, 15, 15, 5, 1)}, {0, 0}},
        {"overlapping, different textures", {Record(0, 0, 0, 10, 10, 5, 1), Record(1, 5, 5, 15, 15, 5, 2)}, {0, 1}},
        {"overlapping, different materials", {Record(0, 0, 0, 10, 10, 5), Record(1, 5, 5, 15, 15, 6)}, {0, 1}},
        {"touching edges", {Record(0, 0, 0, 10, 10, 5, 1), Record(1, 10, 0, 20, 10, 5, 2)}, {0, 0}},
        {"A, B, C apart", {Record(0, 0, 0, 10, 10, 2), Record(1, 20, 0, 30, 10, 1), Record(2, 40, 0, 50, 10, 2)}, {0, 0, 0}},
        {"a stack of three", {Record(0, 0, 0, 10, 10, 1), Record(1, 0, 0, 10, 10, 2), Record(2, 0, 0, 10, 10, 1)}, {0, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.depths, Depths(c.records)) << c.what;
}

TEST_F(BatchingTest, SortingPutsBatchableRecordsTogether)
{
    // A (material 2), B (material 1), C (material 2) apart: one depth, ordered by material id.
    std::vector<RenderableUIInstruction> records = {Record(0, 0, 0, 10, 10, 2), Record(1, 20, 0, 30, 10, 1),
                                                    Record(2, 40, 0, 50, 10, 2)};
    EXPECT_EQ((std::vector<int>{1, 0, 2}), SortedIndices(records));
    std::vector<RenderableUIInstruction> sorted(3);
    SortForBatching(records.data(), 3, sorted.data(), 10);
    std::vector<TransformGeometryInstruction> geometry(3);
    Batches batches;
    PrepareBatchess(batches, sorted.data(), geometry.data(), 3, ColorRGBAf(1, 1, 1, 1), false);
    ASSERT_EQ(2u, batches.batches.size());
    EXPECT_EQ(1, batches.batches[0].material.GetInstanceID());
    EXPECT_EQ(2, batches.batches[1].material.GetInstanceID());
    EXPECT_EQ(1, batches.batches[0].subBatchCount);
    EXPECT_EQ(1, batches.batches[1].subBatchCount);
    // B is drawn first and fills 4 vertices and 6 indices. The second range therefore starts at
    // vertex 4 and at byte 12 (6 indices of 2 bytes), and holds two quads: 2 x 4 vertices and 2 x
    // 6 indices.
    const DrawBuffersRange& second = batches.subBatches[batches.batches[1].firstSubBatch].range;
    EXPECT_EQ(8u, second.vertexCount) << "A and C share one sub-batch";
    EXPECT_EQ(12u, second.indexCount);
    EXPECT_EQ(4u, second.baseVertex);
    EXPECT_EQ(12u, second.firstIndexByte);
}

TEST_F(BatchingTest, ElementsOutOfThePlaneAndPlaceholdersStartNewLayers)
{
    RenderableUIInstruction tilted = Record(1, 100, 100, 110, 110, 1);
    tilted.flat = false;
    RenderableUIInstruction nested = Record(2, 200, 200, 210, 210, 0);
    nested.nestedCanvas = true;
    // Nothing overlaps: without the tilted element and the placeholder all would share depth 0.
    std::vector<RenderableUIInstruction> records = {Record(0, 0, 0, 10, 10, 1), tilted, nested, Record(3, 300, 0, 310, 10, 1)};
    // The raised depth carries on: record 3 is flat and overlaps nothing, yet it gets 3, because
    // what follows the placeholder starts above it.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Depths(records));

    std::vector<RenderableUIInstruction> sorted(4);
    SortForBatching(records.data(), 4, sorted.data(), 10);
    std::vector<TransformGeometryInstruction> geometry(4);
    Batches batches;
    PrepareBatchess(batches, sorted.data(), geometry.data(), 4, ColorRGBAf(1, 1, 1, 1), false);
    // The tilted element keeps the first one's material and joins its batch; the placeholder
    // is a batch of its own between the others.
    ASSERT_EQ(3u, batches.batches.size());
    // BreaksBatch separates the tilted record when depths are given out, but batches join by other
    // rules: the two records are neighbours after sorting, with equal material, texture and clip
    // state, so one sub-batch holds both.
    EXPECT_EQ(1, batches.batches[0].subBatchCount);
    EXPECT_TRUE(batches.batches[1].nestedCanvas);
    EXPECT_EQ(0, batches.batches[1].subBatchCount);
    EXPECT_FALSE(batches.batches[2].nestedCanvas);
    EXPECT_FALSE(geometry[2].valid) << "the placeholder's slot writes nothing";
}

TEST_F(BatchingTest, SubBatchesSplitOnTextureClipAndVertexLimit)
{
    RenderableUIInstruction clipA = Record(2, 40, 0, 50, 10, 1, 1), clipB = Record(3, 60, 0, 70, 10, 1, 1);
    clipA.clippingEnabled = clipB.clippingEnabled = true;
    clipA.clipRect = ClipRect{0, 0, 100, 100};
    // Floats near 100 lie about 0.0000076 apart, so 100.0000005f is exactly 100 and the two clip
    // rects differ in the first field alone, by 0.0000005.
    clipB.clipRect = ClipRect{0.0000005f, 0, 100.0000005f, 100};
    // Two records with textures 1 and 2 side by side, then two clipped ones within the tolerance.
    std::vector<RenderableUIInstruction> records = {Record(0, 0, 0, 10, 10, 1, 1), Record(1, 20, 0, 30, 10, 1, 2), clipA, clipB};
    std::vector<RenderableUIInstruction> sorted(4);
    SortForBatching(records.data(), 4, sorted.data(), 10);
    std::vector<TransformGeometryInstruction> geometry(4);
    Batches batches;
    PrepareBatchess(batches, sorted.data(), geometry.data(), 4, ColorRGBAf(1, 1, 1, 1), false);
    ASSERT_EQ(1u, batches.batches.size()) << "one material";
    EXPECT_EQ(3, batches.batches[0].subBatchCount) << "unclipped texture 1, clipped texture 1, texture 2";

    // A sub-batch never reaches 65536 vertices.
    std::vector<RenderableUIInstruction> big;
    // These go to PrepareBatchess unsorted, which works because they share one material and
    // texture. Records 0 and 1 make 60000 vertices; record 2 would bring the sub-batch to 90000,
    // so it opens a second one inside the same batch.
    for (int i = 0; i < 3; ++i)
    {
        RenderableUIInstruction r = Record(i, i * 20.0f, 0, i * 20.0f + 10, 10, 1);
        r.subMesh.vertexCount = 30000;
        r.subMesh.indexCount = 6;
        big.push_back(r);
    }
    std::vector<TransformGeometryInstruction> g(3);
    Batches split;
    PrepareBatchess(split, big.data(), g.data(), 3, ColorRGBAf(1, 1, 1, 1), false);
    ASSERT_EQ(1u, split.batches.size());
    ASSERT_EQ(2, split.batches[0].subBatchCount);
    EXPECT_EQ(60000u, split.subBatches[0].range.vertexCount);
    EXPECT_EQ(30000u, split.subBatches[1].range.vertexCount);
    EXPECT_EQ(60000u, split.subBatches[1].range.baseVertex);
    // The geometry slot holds an absolute vertex offset: 2 x 30000 = 60000, the very vertex at
    // which the second sub-batch starts.
    EXPECT_EQ(0u, g[2].baseVertex - 60000u);
}

TEST_F(BatchingTest, BreaksBatchRules)
{
    const RenderableUIInstruction base = Record(0, 0, 0, 10, 10, 1, 1);
    auto with = [&](auto change) {
        RenderableUIInstruction r = base;
        // Without a new index the copy would count as the same record as base, which does not
        // break a batch, and the cases below could not show their change.
        r.recordIndex = 1;
        change(r);
        return r;
    };
    EXPECT_FALSE(BreaksBatch(base, base)) << "the same record";
    EXPECT_FALSE(BreaksBatch(base, with([](RenderableUIInstruction&) {})));
    EXPECT_TRUE(BreaksBatch(base, with([](RenderableUIInstruction& r) { r.flat = false; })));
    EXPECT_TRUE(BreaksBatch(base, with([](RenderableUIInstruction& r) { r.nestedCanvas = true; })));
    EXPECT_TRUE(BreaksBatch(base, with([](RenderableUIInstruction& r) { r.material = PPtr<Derud::Material>(2); })));
    EXPECT_TRUE(BreaksBatch(base, with([](RenderableUIInstruction& r) { r.texture = TextureID(2); })));
    EXPECT_TRUE(BreaksBatch(base, with([](RenderableUIInstruction& r) { r.alphaOnlyTexture = true; })));
    EXPECT_TRUE(BreaksBatch(base, with([](RenderableUIInstruction& r) { r.clippingEnabled = true; })));
    RenderableUIInstruction clipped = base;
    clipped.clippingEnabled = true;
    clipped.clipRect = ClipRect{1, 2, 3, 4};
    RenderableUIInstruction near = clipped, far = clipped;
    near.recordIndex = far.recordIndex = 1;
    // Next to 1, floats are about 0.00000012 apart, so near moves by roughly 0.00000095 and stays
    // within the tolerance, while far moves by about 0.00001 and does not.
    near.clipRect.x += 0.0000009f;
    far.clipRect.x += 0.00001f;
    EXPECT_FALSE(BreaksBatch(clipped, near));
    EXPECT_TRUE(BreaksBatch(clipped, far));
}

// A world canvas of size delta 1 gives a minimum bucket of (int)0.1: the cell must never be 0,
// and a tiny cell must not spread one element over millions of cells.
TEST_F(BatchingTest, CellSizeIsFlooredAndDepthsDoNotDependOnIt)
{
    const MinMaxAABB small(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
    // The arguments are a fraction of the extent, a minimum bucket and the union of the boxes.
    // Here (int)0.1 is 0 and 0.1 x 1 is 0.1, so the floor of 1 decides.
    EXPECT_EQ(1, CalculateCellSize(0.1f, (int)(1 * 0.1f), small));
    const MinMaxAABB wide(Vector3f(-5000, 0, 0), Vector3f(5000, 100, 0));
    // The wider side counts: 10000 / 256 = 39.06, rounded up to 40. With the fraction 0.1 the size
    // becomes 0.1 x 10000 = 1000, unless the minimum is larger, as 1200 is.
    EXPECT_EQ(40, CalculateCellSize(0.0f, 0, wide)) << "at least the union over 256";
    EXPECT_EQ(1000, CalculateCellSize(0.1f, 0, wide));
    EXPECT_EQ(1200, CalculateCellSize(0.1f, 1200, wide));
    EXPECT_EQ(1, CalculateCellSize(0.1f, 0, MinMaxAABB()));

    std::vector<RenderableUIInstruction> records;
    for (int i = 0; i < 40; ++i)
    {
        // Fixed multipliers scatter the boxes the same way on each run: i = 6 gives x = 222 % 200
        // = 22 and y = 318 % 120 = 78. The area stays below 230 x 145, so many of the 40 boxes
        // overlap.
        const float x = (float)((i * 37) % 200), y = (float)((i * 53) % 120);
        records.push_back(Record(i, x, y, x + 30, y + 25, 1 + i % 3, i % 2));
    }
    const std::vector<int> reference = Depths(records, 1);
    for (int cell : {2, 7, 16, 64, 1000})
        EXPECT_EQ(reference, Depths(records, cell)) << "cell " << cell;
}

TEST_F(BatchingTest, CanvasColourAndLinearSpace)
{
    EXPECT_EQ(128, CanvasAlphaByte(0.5f));
    EXPECT_EQ(255, CanvasAlphaByte(1.0f));
    EXPECT_EQ(0, CanvasAlphaByte(0.0f));
    EXPECT_EQ(0, CanvasAlphaByte(-1.0f));
    // 0.04 lies under the sRGB threshold 0.04045, so the straight segment c / 12.92 applies; 128 /
    // 255 takes the curve ((c + 0.055) / 1.055) ^ 2.4. Above 1 a plain power of 2.2 is expected,
    // so 2 gives about 4.59.
    EXPECT_FLOAT_EQ(0.04f / 12.92f, GammaToLinearSpace(0.04f));
    EXPECT_FLOAT_EQ(1.0f, GammaToLinearSpace(1.0f));
    EXPECT_NEAR(0.2158605f, GammaToLinearSpace(128 / 255.0f), 1e-6f);
    EXPECT_FLOAT_EQ(std::pow(2.0f, 2.2f), GammaToLinearSpace(2.0f));
}
}
