/*
 * Checks that welding merges equal vertices, compacts the arrays in place and rewrites the indices
 * through a remap table from old to new vertex numbers. WeldVertexArray returns true when
 * something merged; false covers both input with no duplicates, where the table is still filled,
 * and refused input, where it is left alone. Small cases fix the comparison rules for positions
 * and bone influences, larger ones the 16-bit limits. The last test compares the whole table with
 * libmeshoptimizer's.
 */
#include <gtest/gtest.h>

#include <meshoptimizer.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Graphics/VertexWelding.h"

namespace
{
template<class T>
std::vector<T> Std(const dynamic_array<T>& a)
{
    return { a.begin(), a.end() };
}

std::vector<std::uint32_t> Wide(const dynamic_array<std::uint16_t>& a)
{
    return { a.begin(), a.end() };
}

TEST(VertexWelding, DuplicatePositionsMergeKeepingFirstOccurrences)
{
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    dynamic_array<Vector3f> vertices{ a, b, a, c };
    dynamic_array<std::uint16_t> indices{ 0, 1, 2, 2, 3, 0 };
    dynamic_array<std::uint16_t> remap;
    EXPECT_TRUE(WeldVertexArray(vertices, indices, remap));
    EXPECT_EQ(Std(vertices), (std::vector<Vector3f>{ a, b, c }));
    // Vertex 2 repeats vertex 0 and maps to it, so c moves down from 3 to 2. The first triangle
    // becomes 0, 1, 0: welding leaves degenerate triangles in the list.
    EXPECT_EQ(Wide(remap), (std::vector<std::uint32_t>{ 0, 1, 0, 2 }));
    EXPECT_EQ(Wide(indices), (std::vector<std::uint32_t>{ 0, 1, 0, 0, 2, 0 }));
}

TEST(VertexWelding, DistinctPositionsChangeNothingAndMapToThemselves)
{
    dynamic_array<Vector3f> vertices{ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    dynamic_array<std::uint16_t> indices{ 2, 1, 0 };
    dynamic_array<std::uint16_t> remap;
    EXPECT_FALSE(WeldVertexArray(vertices, indices, remap));
    EXPECT_EQ(vertices.size(), 3u);
    EXPECT_EQ(Wide(indices), (std::vector<std::uint32_t>{ 2, 1, 0 }));
    // The table is the identity here, so a caller can apply it whatever the return value was.
    EXPECT_EQ(Wide(remap), (std::vector<std::uint32_t>{ 0, 1, 2 }));
}

TEST(VertexWelding, NegativeZeroMergesAndNaNNeverMatches)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    dynamic_array<Vector3f> vertices{ Vector3f(0, 0, 0), Vector3f(-0.0f, 0, -0.0f), Vector3f(nan, 1, 1),
                                      Vector3f(nan, 1, 1), Vector3f(2, -0.0f, 3), Vector3f(2, 0, 3) };
    dynamic_array<std::uint16_t> indices;
    dynamic_array<std::uint16_t> remap;
    EXPECT_TRUE(WeldVertexArray(vertices, indices, remap));
    // The two NaN vertices have the same components yet keep separate numbers 1 and 2, because NaN
    // compares unequal to itself. The zeros of either sign compare equal, so vertices 0 and 1
    // share 0, and 4 and 5 share 3.
    EXPECT_EQ(Wide(remap), (std::vector<std::uint32_t>{ 0, 0, 1, 2, 3, 3 }));
    EXPECT_EQ(vertices.size(), 4u);
}

TEST(VertexWelding, InfluencesMergeWithinOneMillionth)
{
    struct Case
    {
        float delta;
        int boneShift;
        bool merges;
    };
    // Weights may differ slightly, bone indices not at all: the last case has equal weights and
    // still must not merge. Both deltas are well above the float spacing near 0.125, so the
    // addition does not round them away.
    const Case cases[] = { { 5e-7f, 0, true }, { 2e-6f, 0, false }, { 0.0f, 1, false } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delta);
        BoneInfluence first{ { 0.5f, 0.25f, 0.125f, 0.125f }, { 1, 2, 3, 4 } };
        BoneInfluence second = first;
        second.weight[2] += c.delta;
        second.boneIndex[3] += c.boneShift;
        // Equal positions, so the influences alone decide.
        dynamic_array<Vector3f> vertices{ Vector3f(1, 1, 1), Vector3f(1, 1, 1) };
        dynamic_array<BoneInfluence> skin{ first, second };
        dynamic_array<std::uint16_t> indices{ 1, 0, 1 };
        dynamic_array<std::uint16_t> remap;
        EXPECT_EQ(WeldVertexArray(vertices, skin, indices, remap), c.merges);
        EXPECT_EQ(vertices.size(), c.merges ? 1u : 2u);
        // The skin has to shrink together with the positions, or later influences would belong to
        // the wrong vertices.
        EXPECT_EQ(skin.size(), vertices.size());
        const std::vector<std::uint32_t> expected = c.merges ? std::vector<std::uint32_t>{ 0, 0, 0 } : std::vector<std::uint32_t>{ 1, 0, 1 };
        EXPECT_EQ(Wide(indices), expected);
    }
}

TEST(VertexWelding, EmptyArrayReturnsFalse)
{
    dynamic_array<Vector3f> vertices;
    dynamic_array<std::uint16_t> indices;
    dynamic_array<std::uint16_t> remap;
    EXPECT_FALSE(WeldVertexArray(vertices, indices, remap));
    EXPECT_TRUE(remap.empty());
}

// Input that the 16-bit remap and indices cannot describe is refused with every array as it
// was, the remap table included (the unchecked form read past the remap table or wrapped it).
TEST(VertexWelding, RefusesInputTheSixteenBitTablesCannotHold)
{
    struct Case
    {
        const char* name;
        std::size_t vertexCount;
        std::uint16_t badIndex;
        std::size_t skinCount;
    };
    // With 65537 vertices the last one has number 65536, one more than 16 bits can hold. With 4
    // vertices the highest valid index is 3, so 4 is the first that is refused.
    const Case cases[] = {
        { "65537 vertices", 65537, 0, 0 },
        { "index at the vertex count", 4, 4, 0 },
        { "index far past it", 4, 60000, 0 },
        { "skin of another length", 4, 0, 3 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<Vector3f> vertices(c.vertexCount, Vector3f::zero);  // all equal: would weld
        dynamic_array<BoneInfluence> skin(c.skinCount, BoneInfluence{});
        dynamic_array<std::uint16_t> indices{ 0, 1, c.badIndex };
        // Recognisable old contents: a call that cleared or resized the table before checking its
        // input would be caught.
        dynamic_array<std::uint16_t> remap{ 7, 7 };
        EXPECT_FALSE(WeldVertexArray(vertices, skin, indices, remap));
        EXPECT_EQ(vertices.size(), c.vertexCount);
        EXPECT_EQ(skin.size(), c.skinCount);
        EXPECT_EQ(Wide(indices), (std::vector<std::uint32_t>{ 0, 1, c.badIndex }));
        EXPECT_EQ(Wide(remap), (std::vector<std::uint32_t>{ 7, 7 }));
    }
}

// The largest accepted count, since the last vertex number, 65535, still fits. The first 1000
// positions are distinct and keep their numbers, so vertex 65535 maps to 65535 % 1000 = 535.
TEST(VertexWelding, ExactlySixtyFiveThousandFiveHundredThirtySixVerticesWeld)
{
    dynamic_array<Vector3f> vertices(65536, Vector3f::zero);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = Vector3f(float(i % 1000), 0, 0);
    dynamic_array<std::uint16_t> indices{ 65535 };
    dynamic_array<std::uint16_t> remap;
    EXPECT_TRUE(WeldVertexArray(vertices, indices, remap));
    EXPECT_EQ(vertices.size(), 1000u);
    EXPECT_EQ(indices[0], 65535 % 1000);
}

// The remap table equals libmeshoptimizer's on random positions with many duplicates (no -0
// and no NaN, where its byte comparison and our float comparison differ).
TEST(VertexWelding, RemapAgreesWithMeshoptimizer)
{
    std::mt19937 random(11);
    for (int round = 0; round < 8; ++round)
    {
        // Runs from 100 to 14100 vertices, within the 16-bit limit, while the grid grows from 6 to
        // 34 values per axis.
        const int count = 100 + round * 2000;
        std::uniform_int_distribution<int> grid(0, 5 + round * 4);
        dynamic_array<Vector3f> vertices(kMemTempAlloc);
        // 3 - 3 gives +0, so the subtraction makes no negative zero.
        for (int i = 0; i < count; ++i)
            vertices.push_back(Vector3f(float(grid(random)) * 0.5f, float(grid(random)), float(grid(random)) - 3.0f));
        std::vector<unsigned int> theirs(count);
        // Has to run before the weld, which compacts the vertices in place. A null index pointer
        // makes the library take the vertices in order, and both sides number unique vertices by
        // first occurrence, so the tables can be compared entry by entry.
        const std::size_t unique = meshopt_generateVertexRemap(theirs.data(), nullptr, count, vertices.data(), count,
                                                               sizeof(Vector3f));
        const std::vector<Vector3f> original = Std(vertices);
        dynamic_array<std::uint16_t> indices(kMemTempAlloc);
        dynamic_array<std::uint16_t> remap(kMemTempAlloc);
        WeldVertexArray(vertices, indices, remap);
        EXPECT_EQ(Wide(remap), std::vector<std::uint32_t>(theirs.begin(), theirs.end()));
        // Stops the test on a wrong count, before the loop uses the table to index the compacted
        // array.
        ASSERT_EQ(vertices.size(), unique);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(vertices[remap[i]], original[i]);
    }
}
}  // namespace
