/*
 * Checks the strip builder, the adjacency, the radix sorter and the output store, each on small
 * inputs with known answers. Strip tests go through StripOf, which runs Init and Compute and
 * copies the result. Where the exact index order isn't the point, ExpandedSet turns the strip back
 * into triangles and compares them as a sorted set, which ignores the starting corner but not the
 * winding. Random grid meshes extend this to larger inputs.
 */
#include <gtest/gtest.h>

#include <meshoptimizer.h>

#include <vector>

#include "External/Tristripper/Adjacency.h"
#include "External/Tristripper/CustomArray.h"
#include "External/Tristripper/RadixSorter.h"
#include "External/Tristripper/Striper.h"
#include "External/Tristripper/Tests/StripTestMeshes.h"

namespace
{
using Derud::AdjTriangle;

// Uses EXPECT because an ASSERT can't return from a function with a result. The indices are copied
// out since the result points into the striper's memory.
std::vector<std::uint32_t> StripOf(const std::vector<std::uint32_t>& triangles, Striper& striper)
{
    STRIPERCREATE create;
    create.faceCount = static_cast<std::uint32_t>(triangles.size() / 3);
    create.dfaces = triangles.data();
    STRIPERRESULT result;
    EXPECT_TRUE(striper.Init(create));
    EXPECT_TRUE(striper.Compute(result));
    EXPECT_EQ(result.stripCount, 1u);
    return { result.stripRuns, result.stripRuns + result.stripLengths[0] };
}

// The copy is complete before the local striper is destroyed, so the returned vector doesn't
// depend on it.
std::vector<std::uint32_t> StripOf(const std::vector<std::uint32_t>& triangles)
{
    Striper striper;
    return StripOf(triangles, striper);
}

// The strip's real triangles through an expansion written independently of ours.
std::vector<StripTest::Triangle> ExpandedSet(const std::vector<std::uint32_t>& strip)
{
    std::vector<std::uint32_t> list(meshopt_unstripifyBound(strip.size()));
    // The bound is only an upper limit, so the list is cut to the count written. A restart index
    // of 0 selects strips joined by degenerate triangles, which are dropped, and leaves vertex 0
    // usable.
    list.resize(meshopt_unstripify(list.data(), strip.data(), strip.size(), 0));
    return StripTest::TriangleSet(list.data(), list.size());
}

// ---- the strip builder ----

TEST(Striper, SingleTriangleKeepsItsWindingAs201)
{
    // The forward walk gives 0 1 2, reversed to 2 1 0. Its length 3 is odd, so the last two swap
    // to 2 0 1, a rotation of the input. All three trials tie and the first one wins.
    EXPECT_EQ(StripOf({ 0, 1, 2 }), (std::vector<std::uint32_t>{ 2, 0, 1 }));
}

TEST(Striper, TwoTrianglesSharingAnEdgeFormOneStripOfFour)
{
    const std::vector<std::uint32_t> triangles{ 0, 1, 2, 2, 1, 3 };
    // The first trial walks 0 1 2 3 across the edge {1, 2}. Its length is even, so the reversed
    // form 3 2 1 0 already has the right winding.
    const std::vector<std::uint32_t> strip = StripOf(triangles);
    EXPECT_EQ(strip.size(), 4u);
    EXPECT_EQ(ExpandedSet(strip), StripTest::TriangleSet(triangles.data(), triangles.size()));
}

TEST(Striper, SeparateStripsJoinWithRepeatedIndicesKeepingParity)
{
    // Each triangle is its own strip (2 0 1 and 5 3 4); the join c d makes 5 indices, odd, so
    // d is repeated once more: a b c c d d d e f.
    EXPECT_EQ(StripOf({ 0, 1, 2, 3, 4, 5 }), (std::vector<std::uint32_t>{ 2, 0, 1, 1, 5, 5, 5, 3, 4 }));
}

TEST(Striper, ThirdTriangleOnAnEdgeFailsInitAndCompute)
{
    // All three faces use the edge {0, 1}. The failed Init drops its adjacency, so Compute has to
    // fail as well.
    const std::vector<std::uint32_t> triangles{ 0, 1, 2, 1, 0, 3, 0, 1, 4 };
    Striper striper;
    STRIPERCREATE create;
    create.faceCount = 3;
    create.dfaces = triangles.data();
    EXPECT_FALSE(striper.Init(create));
    STRIPERRESULT result;
    EXPECT_FALSE(striper.Compute(result));
}

TEST(Striper, ComputeWithoutInitFailsAndEmptyInputDoesNotInit)
{
    Striper striper;
    STRIPERRESULT result;
    EXPECT_FALSE(striper.Compute(result));
    // A default STRIPERCREATE has zero faces and no lists, and this Init must leave Compute
    // refusing as before.
    STRIPERCREATE none;
    EXPECT_FALSE(striper.Init(none));
    EXPECT_FALSE(striper.Compute(result));
}

TEST(Striper, SixteenBitListIsUsedWhenGiven)
{
    const std::vector<std::uint32_t> triangles = StripTest::MakeGridMesh(3, 6, 5);
    // A 6 x 5 grid has 42 vertices, so the indices fit in 16 bits. The 32-bit list of sevens would
    // give faces 7 7 7 if it were read instead.
    const std::vector<std::uint16_t> narrow(triangles.begin(), triangles.end());
    const std::vector<std::uint32_t> garbage(triangles.size(), 7);
    Striper striper;
    STRIPERCREATE create;
    create.faceCount = static_cast<std::uint32_t>(triangles.size() / 3);
    create.wfaces = narrow.data();
    create.dfaces = garbage.data();
    STRIPERRESULT result;
    // ASSERT stops the test here, since the result's pointers are null until Compute succeeds.
    ASSERT_TRUE(striper.Init(create));
    ASSERT_TRUE(striper.Compute(result));
    EXPECT_EQ(std::vector<std::uint32_t>(result.stripRuns, result.stripRuns + result.stripLengths[0]),
              StripOf(triangles));
}

TEST(Striper, RandomManifoldMeshesKeepEveryTriangleWithItsWinding)
{
    struct Case
    {
        std::uint32_t seed;
        int width, height;
        double keep;
    };
    const Case cases[] = { { 1, 1, 1, 1.0 }, { 2, 8, 3, 1.0 }, { 3, 20, 20, 1.0 }, { 4, 30, 17, 0.7 },
                           { 5, 50, 50, 0.35 }, { 6, 64, 2, 0.9 } };
    Striper reused;  // one striper for all cases: Init starts from nothing each time
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        const std::vector<std::uint32_t> triangles = StripTest::MakeGridMesh(c.seed, c.width, c.height, c.keep);
        // A low keep value can drop all quads, and Init refuses an empty mesh.
        if (triangles.empty())
            continue;
        const std::vector<std::uint32_t> strip = StripOf(triangles, reused);
        EXPECT_EQ(ExpandedSet(strip), StripTest::TriangleSet(triangles.data(), triangles.size()));
        // A fresh striper must give the same indices in the same order, which shows that nothing
        // from the earlier cases carries over.
        EXPECT_EQ(strip, StripOf(triangles));
    }
}

// ---- adjacency ----

TEST(Adjacency, TriangleEdgeQueries)
{
    // The cases fix the edge numbers that atri is indexed by: 0 is {4, 7}, 1 is {9, 4} and 2 is
    // {7, 9}. Edge 1 runs from the last vertex to the first, so 9 to 4 is its forward direction.
    const AdjTriangle t{ { 4, 7, 9 }, {} };
    struct Case
    {
        std::uint32_t a, b;
        // edge ignores direction; directed needs the pair in the face's winding, and reversed
        // needs it against the winding. TrackStrip alternates between the last two.
        std::uint8_t edge, directed, reversed;
        std::uint32_t opposite;
    };
    const Case cases[] = {
        { 4, 7, 0, 0, Derud::kNoEdge, 9 }, { 7, 4, 0, Derud::kNoEdge, 0, 9 },
        { 9, 4, 1, 1, Derud::kNoEdge, 7 }, { 4, 9, 1, Derud::kNoEdge, 1, 7 },
        { 7, 9, 2, 2, Derud::kNoEdge, 4 }, { 9, 7, 2, Derud::kNoEdge, 2, 4 },
        { 4, 5, Derud::kNoEdge, Derud::kNoEdge, Derud::kNoEdge, 0xFFFFFFFFu },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
        EXPECT_EQ(t.FindEdge(c.a, c.b), c.edge);
        EXPECT_EQ(t.FindEdgeDirectional(c.a, c.b, false), c.directed);
        EXPECT_EQ(t.FindEdgeDirectional(c.a, c.b, true), c.reversed);
        EXPECT_EQ(t.OppositeVertex(c.a, c.b), c.opposite);
    }
}

TEST(Adjacency, SharedEdgesLinkFaceAndEdgeNumber)
{
    // Face 0 (0 1 2) shares its edge 2 {1, 2} with face 1 (2 1 3), whose edge 0 it is; face 1's
    // edge 2 {1, 3} is face 2's (3 1 4) edge 0.
    const std::uint32_t faces[] = { 0, 1, 2, 2, 1, 3, 3, 1, 4 };
    Derud::Adjacencies adjacency;
    ASSERT_TRUE(adjacency.Init(nullptr, faces, 3));
    const AdjTriangle* t = adjacency.GetFaces();
    EXPECT_EQ(t[0].atri[0], Derud::kBoundaryLink);
    EXPECT_EQ(t[0].atri[1], Derud::kBoundaryLink);
    // Links go both ways: face 0's edge 2 names face 1's edge 0, and that edge names face 0's edge
    // 2 in turn.
    EXPECT_EQ(t[0].atri[2], Derud::MakeLink(1, 0));
    EXPECT_EQ(t[1].atri[0], Derud::MakeLink(0, 2));
    EXPECT_EQ(t[1].atri[1], Derud::kBoundaryLink);
    EXPECT_EQ(t[1].atri[2], Derud::MakeLink(2, 0));
    EXPECT_EQ(t[2].atri[0], Derud::MakeLink(1, 2));
    EXPECT_EQ(Derud::LinkFace(t[2].atri[0]), 1u);
    EXPECT_EQ(Derud::LinkEdge(t[2].atri[0]), 2u);
}

TEST(Adjacency, RefusesMoreFacesThanThirtyBitsAddressBeforeReadingThem)
{
    const std::uint32_t one[3] = { 0, 1, 2 };
    Derud::Adjacencies adjacency;
    // The array holds a single face, so reading as many as the count claims would run past its
    // end.
    EXPECT_FALSE(adjacency.Init(nullptr, one, Derud::kMaxAdjacencyFaces + 1));
    EXPECT_EQ(adjacency.GetFaceCount(), 0u);
}

// ---- radix sorter ----

std::vector<std::uint32_t> Ranks(const RadixSorter& sorter, std::size_t count)
{
    // Copied because the sorter reuses its rank memory in the next Sort.
    return { sorter.GetRanks(), sorter.GetRanks() + count };
}

TEST(RadixSorter, UnsignedAndSignedOrdersAreStable)
{
    // The two fives, at 1 and 3, must keep that order. The signed sort only moves the two keys
    // with the top bit set, 4 and 2, to the front.
    const std::uint32_t keys[] = { 0x200, 5, 0xFFFFFFFFu, 5, 0x80000000u, 0, 0x10000 };
    RadixSorter a, b;
    EXPECT_EQ(Ranks(a.Sort(keys, 7, false), 7), (std::vector<std::uint32_t>{ 5, 1, 3, 0, 6, 4, 2 }));
    // Signed: 0x80000000 is the most negative, 0xFFFFFFFF is -1.
    EXPECT_EQ(Ranks(b.Sort(keys, 7, true), 7), (std::vector<std::uint32_t>{ 4, 2, 5, 1, 3, 0, 6 }));
}

TEST(RadixSorter, ChainedSortsOrderByTheLastKeyThenTheEarlierOnes)
{
    const std::uint32_t minor[] = { 3, 1, 2, 0 };
    const std::uint32_t major[] = { 1, 0, 1, 0 };
    RadixSorter sorter;
    sorter.Sort(minor, 4, false);
    // Read in the ranks of the first sort, 3 1 2 0, the major keys are 0 0 1 1, already in order,
    // so the ranks stay. Starting from index order would give 1 3 0 2.
    EXPECT_EQ(Ranks(sorter.Sort(major, 4, false), 4), (std::vector<std::uint32_t>{ 3, 1, 2, 0 }));
}

TEST(RadixSorter, SortedKeysAreNotScatteredAgain)
{
    const std::uint32_t keys[] = { 9, 0x30000, 2, 0x1000000, 7, 2 };
    RadixSorter sorter;
    sorter.Sort(keys, 6, false);
    // Without real work in the first sort, the zero count below would prove nothing.
    EXPECT_GT(sorter.GetLastScatterCount(), 0);
    const std::vector<std::uint32_t> first = Ranks(sorter, 6);
    sorter.Sort(keys, 6, false);
    EXPECT_EQ(sorter.GetLastScatterCount(), 0);
    EXPECT_EQ(Ranks(sorter, 6), first);
}

TEST(RadixSorter, ShorterInputAfterLongerOneRanksOnlyItsOwnKeys)
{
    std::vector<std::uint32_t> many(100);
    for (std::uint32_t i = 0; i < 100; ++i)
        many[i] = 1000 - i;
    const std::uint32_t few[] = { 3, 1, 2 };
    RadixSorter sorter;
    // Descending keys leave the ranks as 99, 98 and so on down. The next sort has another length
    // and must start again from 0 1 2, or it would look up few[99].
    sorter.Sort(many.data(), 100, false);
    EXPECT_EQ(Ranks(sorter.Sort(few, 3, false), 3), (std::vector<std::uint32_t>{ 1, 2, 0 }));
}

// ---- output store ----

TEST(CustomArray, ValuesAcrossChainedBlocksCollapseInOrder)
{
    CustomArray store(8);  // two values, then blocks of 16, 32, ... bytes
    for (std::uint32_t i = 0; i < 50; ++i)
        store.StoreU32(i * 3);
    // 50 values of 4 bytes fill the blocks of 8, 16, 32 and 64 bytes and put the last 80 bytes in
    // one of 128, so a partly filled block is covered too.
    EXPECT_EQ(store.GetSize(), 200u);
    const std::uint32_t* all = static_cast<const std::uint32_t*>(store.Collapse());
    ASSERT_NE(all, nullptr);
    for (std::uint32_t i = 0; i < 50; ++i)
        EXPECT_EQ(all[i], i * 3);
    std::uint32_t copy[50] = {};
    // Collapsing into the caller's memory leaves the buffer behind all in place; the last value is
    // 49 * 3 = 147.
    EXPECT_EQ(store.Collapse(copy), copy);
    EXPECT_EQ(copy[49], 147u);
}

TEST(CustomArray, EmptyStoreCollapsesToNull)
{
    CustomArray store;
    // The first block exists from the start, but the size counts used bytes, not capacity.
    EXPECT_EQ(store.Collapse(), nullptr);
}
}  // namespace
