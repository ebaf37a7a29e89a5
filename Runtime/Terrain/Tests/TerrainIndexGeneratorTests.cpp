/*
 * Checks the triangle lists and strips that index a patch of 17 x 17 vertices under the 16 edge
 * masks. Helpers turn a vertex index into grid coordinates and a triangle into a comparable key,
 * so the cover is proved by counts, winding, area and edges instead of by stored indices. The
 * strip test takes the list as its reference and therefore relies on the list tests passing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"

namespace
{
using Triangle = std::array<std::uint32_t, 3>;

// A triangle as a set key: rotated so the smallest index leads (the winding is kept).
Triangle Canonical(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Vertices 5, 9, 2 become 2, 5, 9, while the flipped 9, 5, 2 becomes 2, 9, 5, so a flip gives
    // a different key.
    Triangle t{a, b, c};
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

std::vector<Triangle> ListOf(int mask)
{
    int count = 0;
    std::uint32_t* list = TerrainIndexGenerator::GetIndexBuffer(mask, count);
    std::vector<Triangle> out;
    for (int i = 0; i + 2 < count; i += 3)
        out.push_back(Canonical(list[i], list[i + 1], list[i + 2]));
    // The list belongs to the caller, unlike the strip, which stays with the generator's cache.
    delete[] list;
    return out;
}

int X(std::uint32_t v) { return int(v) / 17; }
int Z(std::uint32_t v) { return int(v) % 17; }

// Twice the signed area in the (x, z) plane: negative is clockwise seen from above.
int SignedArea2(const Triangle& t)
{
    // Vertices 0, 1 and 17 sit at (0, 0), (0, 1) and (1, 0) and give 0 * 0 - 1 * 1 = -1, which is
    // half a cell, clockwise.
    return (X(t[1]) - X(t[0])) * (Z(t[2]) - Z(t[0])) - (Z(t[1]) - Z(t[0])) * (X(t[2]) - X(t[0]));
}

// A clear bit marks a border stitched to a coarser neighbour, which has only every second vertex
// there, so using an odd one could open a crack. Mask 14 clears bit 0, which rules out vertices 1,
// 3 and on to 15.
bool OnStitchedBorderOddVertex(std::uint32_t v, int mask)
{
    const int x = X(v), z = Z(v);
    return ((mask & 1) == 0 && x == 0 && z % 2 == 1) || ((mask & 2) == 0 && x == 16 && z % 2 == 1) ||
           ((mask & 4) == 0 && z == 16 && x % 2 == 1) || ((mask & 8) == 0 && z == 0 && x % 2 == 1);
}

TEST(TerrainIndexGenerator, TriangleCountsOfTheNamedMasks)
{
    // 15: 16 x 16 quads; 0: four stitched strips (18 each), four corners (4 each), 14 x 14 quads;
    // 14: the strip on i = 0, two corners of 3, 15 x 16 quads.
    const struct { int mask; size_t triangles; } cases[] = {{15, 512}, {0, 72 + 16 + 392}, {14, 18 + 6 + 480}};
    // Each stitched border drops eight odd vertices and with them eight triangles: 512 - 8 = 504
    // for mask 14, and 512 - 32 = 480 for mask 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.triangles, ListOf(c.mask).size()) << "mask " << c.mask;
}

TEST(TerrainIndexGenerator, EveryMaskClosesThePatchClockwiseWithoutOddStitchedVertices)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        const std::vector<Triangle> triangles = ListOf(mask);
        int area2 = 0;
        std::set<Triangle> unique;
        std::set<std::pair<std::uint32_t, std::uint32_t>> directedEdges;
        for (const Triangle& t : triangles)
        {
            const int a = SignedArea2(t);
            EXPECT_LT(a, 0) << "mask " << mask << " triangle " << t[0] << " " << t[1] << " " << t[2];
            area2 -= a;
            EXPECT_TRUE(unique.insert(t).second) << "mask " << mask;
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_FALSE(OnStitchedBorderOddVertex(t[k], mask)) << "mask " << mask << " vertex " << t[k];
                // One consistent winding: no directed edge is used twice (no overlap, no flip).
                EXPECT_TRUE(directedEdges.insert({t[k], t[(k + 1) % 3]}).second) << "mask " << mask;
            }
        }
        EXPECT_EQ(2 * 256, area2) << "mask " << mask << ": the cover of the 16 x 16 cells";
    }
}

TEST(TerrainIndexGenerator, CachedStripExpandsToTheSameTrianglesAndIsKept)
{
    for (int mask : {15, 0, 14, 5})
    {
        int count = 0;
        const std::uint16_t* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(mask, count);
        int again = 0;
        EXPECT_EQ(strip, TerrainIndexGenerator::GetOptimizedIndexStrip(mask | 16, again)) << "keyed by mask & 15";
        EXPECT_EQ(count, again);
        dynamic_array<std::uint16_t> list(kMemTempAlloc);
        Destripify(strip, count, list);
        // Multisets, because a set would hide a triangle that the strip draws twice.
        std::multiset<Triangle> fromStrip, expected;
        for (size_t i = 0; i + 2 < list.size(); i += 3)
            fromStrip.insert(Canonical(list[i], list[i + 1], list[i + 2]));
        for (const Triangle& t : ListOf(mask))
            expected.insert(t);
        EXPECT_EQ(expected, fromStrip) << "mask " << mask;
    }
    // Comes after the last use of the strips, since the pointers returned above belong to the
    // cache.
    TerrainIndexGenerator::ReleaseCachedStrips();
}
}
