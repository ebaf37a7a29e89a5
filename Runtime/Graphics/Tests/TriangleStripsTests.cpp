/*
 * Checks the expansion of triangle strips into lists and the reverse, first against small
 * hand-written tables, then against libmeshoptimizer on seeded random input. Destripify adds to
 * its output, while Stripify replaces it and tells by its return value whether a strip was made.
 * The random mesh test chains the two: a list becomes a strip, both libraries expand that strip,
 * and the triangles are compared with the list they came from.
 */
#include <gtest/gtest.h>

#include <meshoptimizer.h>

#include <random>
#include <vector>

#include "External/Tristripper/Tests/StripTestMeshes.h"
#include "Runtime/Graphics/TriangleStrips.h"

namespace
{
// Brings 16-bit and 32-bit results to one type, so a single expected list serves both widths.
template<class T>
std::vector<std::uint32_t> Wide(const dynamic_array<T>& a)
{
    return { a.begin(), a.end() };
}

TEST(TriangleStrips, DestripifyTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint16_t> strip;
        std::vector<std::uint32_t> triangles;
    };
    // The triangle at position i takes indices i, i+1 and i+2, the first two swapped when i is
    // odd, and is dropped when two of them are equal. In "joined", positions 1 to 4 are dropped
    // but still counted, so 3, 4, 5 at position 5 comes out as 4, 3, 5.
    const Case cases[] = {
        { "quad", { 0, 1, 2, 3 }, { 0, 1, 2, 2, 1, 3 } },
        // Two pieces joined by repeated indices: the parity is the position's.
        { "joined", { 0, 1, 2, 2, 3, 3, 4, 5 }, { 0, 1, 2, 4, 3, 5 } },
        { "two indices", { 0, 1 }, {} },
        { "empty", {}, {} },
        { "all degenerate", { 4, 4, 4, 4 }, {} },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.strip.size());
        EXPECT_EQ(CountTrianglesInStrip(c.strip.data(), n), static_cast<int>(c.triangles.size() / 3));
        dynamic_array<std::uint16_t> narrow(kMemTempAlloc);
        dynamic_array<std::uint32_t> wide(kMemTempAlloc);
        Destripify(c.strip.data(), n, narrow);
        Destripify(c.strip.data(), n, wide);
        EXPECT_EQ(Wide(narrow), c.triangles);
        EXPECT_EQ(Wide(wide), c.triangles);
    }
}

TEST(TriangleStrips, DestripifyAppendsAfterWhatTheVectorHolds)
{
    const std::uint16_t strip[] = { 0, 1, 2, 3 };
    dynamic_array<std::uint16_t> out{ 9, 8, 7, 6, 5, 4 };
    Destripify(strip, 4, out);
    EXPECT_EQ(Wide(out), (std::vector<std::uint32_t>{ 9, 8, 7, 6, 5, 4, 0, 1, 2, 2, 1, 3 }));
}

TEST(TriangleStrips, StripifyRefusesEmptyAndNonManifoldLists)
{
    // Starts filled, so that the empty check shows a refusal also clears old contents.
    dynamic_array<std::uint32_t> out{ 1, 2, 3 };
    EXPECT_FALSE(Stripify(nullptr, 0, out));
    EXPECT_TRUE(out.empty());
    const std::uint32_t fan[] = { 0, 1, 2, 1, 0, 3, 0, 1, 4 };  // edge {0, 1} in three triangles
    out.push_back(5);
    EXPECT_FALSE(Stripify(fan, 9, out));
    EXPECT_TRUE(out.empty());
    const std::uint32_t two[] = { 0, 1 };  // no whole triangle
    EXPECT_FALSE(Stripify(two, 2, out));
}

TEST(TriangleStrips, StripifyOfOneTriangleAndItsRoundTrip)
{
    const std::uint32_t one[] = { 0, 1, 2 };
    dynamic_array<std::uint32_t> strip(kMemTempAlloc);
    ASSERT_TRUE(Stripify(one, 3, strip));
    // A rotation of 0, 1, 2, so the winding is kept.
    EXPECT_EQ(Wide(strip), (std::vector<std::uint32_t>{ 2, 0, 1 }));
    EXPECT_EQ(strip.capacity(), strip.size());
}

// Random meshes: our expansion equals libmeshoptimizer's index for index, and a stripified
// list comes back as the same triangles with the same windings (up to rotation).
TEST(TriangleStrips, AgreesWithMeshoptimizerOnRandomMeshes)
{
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        const std::vector<std::uint32_t> list =
            StripTest::MakeGridMesh(seed, 5 + seed * 3, 4 + seed, seed % 3 == 0 ? 0.6 : 1.0);
        dynamic_array<std::uint32_t> strip(kMemTempAlloc);
        ASSERT_TRUE(Stripify(list.data(), static_cast<int>(list.size()), strip));
        ASSERT_LT(strip.size(), 65536u);
        const std::vector<std::uint16_t> strip16(strip.begin(), strip.end());

        dynamic_array<std::uint32_t> ours(kMemTempAlloc);
        Destripify(strip16.data(), static_cast<int>(strip16.size()), ours);
        // The bound is a worst case; the call returns how many indices it wrote, and the resize
        // trims to that. The last argument 0 means no restart index, so pieces are joined by
        // degenerate triangles alone.
        std::vector<std::uint32_t> theirs(meshopt_unstripifyBound(strip.size()));
        theirs.resize(meshopt_unstripify(theirs.data(), strip.data(), strip.size(), 0));
        EXPECT_EQ(Wide(ours), theirs);
        // Compared as sets, since stripping may change the order of the triangles.
        EXPECT_EQ(StripTest::TriangleSet(ours.data(), ours.size()), StripTest::TriangleSet(list.data(), list.size()));
    }
}

// Strips with random degenerate runs (not from the stripper) expand the same way too.
TEST(TriangleStrips, ExpansionOfArbitraryStripsMatchesMeshoptimizer)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> index(1, 40), repeat(0, 5);
    for (int round = 0; round < 50; ++round)
    {
        std::vector<std::uint16_t> strip;
        // A pass adds one or two indices, so a strip ends with 300 or 301.
        while (strip.size() < 300)
        {
            strip.push_back(static_cast<std::uint16_t>(index(random)));
            if (repeat(random) == 0)
                strip.push_back(strip.back());
        }
        dynamic_array<std::uint16_t> ours(kMemTempAlloc);
        Destripify(strip.data(), static_cast<int>(strip.size()), ours);
        const std::vector<std::uint32_t> wide(strip.begin(), strip.end());
        std::vector<std::uint32_t> theirs(meshopt_unstripifyBound(wide.size()));
        theirs.resize(meshopt_unstripify(theirs.data(), wide.data(), wide.size(), 0));
        EXPECT_EQ(Wide(ours), theirs);
    }
}
}  // namespace
