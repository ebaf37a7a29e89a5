/*
 * Checks the helpers around sprite outlines: turning a rectangle into pixel bounds, extracting the
 * boundary of a triangle mesh, and storing paths in Polygon2D. The mesh tests cover both the
 * finished outline and the edge counting map, where an edge shared by two triangles has to land in
 * one entry. Each test builds its own small input, and refused input is checked for what it leaves
 * behind as well as for the refusal.
 */
#include "Runtime/Geometry/SpriteMeshOutline.h"
#include "Runtime/Geometry/Polygon2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Logging/ScopedLogCapture.h"

TEST(SpriteMeshRectPixelBounds, UsableAndUnusableRectanglesTable)
{
    // Comparisons with NaN are false, so a plain range test such as x < 0 would let it through; it
    // needs a row of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; Rectf rect; bool unusable; int minX, minY, maxX, maxY; };
    // The texture is 64 by 32. The far edges have one pixel of slack: 55 + 10 = 65 is accepted and
    // clamped to 64, while 55.5 + 10 = 65.5 is refused. The near edges have none, so -0.5 is
    // refused. The zeros in unusable rows are placeholders that are not compared.
    const Case cases[] = {
        {"whole texture", Rectf(0, 0, 64, 32), false, 0, 0, 64, 32},
        {"fractional edges round outwards", Rectf(1.5f, 2.25f, 10, 10), false, 1, 2, 12, 13},
        {"half a pixel past the edge is clamped", Rectf(54.5f, 0, 10, 32), false, 54, 0, 64, 32},
        {"a whole pixel past is still tolerated", Rectf(55, 23, 10, 10), false, 55, 23, 64, 32},
        {"more than one pixel past", Rectf(55.5f, 0, 10, 10), true, 0, 0, 0, 0},
        {"starts left of the texture", Rectf(-0.5f, 0, 10, 10), true, 0, 0, 0, 0},
        {"starts below", Rectf(0, -1, 10, 10), true, 0, 0, 0, 0},
        {"not a number", Rectf(nan, 0, 10, 10), true, 0, 0, 0, 0},
        {"infinite size", Rectf(0, 0, inf, 10), true, 0, 0, 0, 0},
        {"huge position", Rectf(3e30f, 0, 10, 10), true, 0, 0, 0, 0},
        {"huge negative size", Rectf(0, 0, -3e30f, 10), true, 0, 0, 0, 0},
        {"ends before it starts", Rectf(5, 5, -2, 3), true, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No row expects -7, so finding it afterwards shows that a refused rectangle left minX
        // unwritten.
        int minX = -7, minY = -7, maxX = -7, maxY = -7;
        EXPECT_EQ(GetSpriteMeshRectPixelBounds(64, 32, c.rect, minX, minY, maxX, maxY), c.unusable);
        if (c.unusable)
        {
            EXPECT_EQ(minX, -7);
            continue;
        }
        EXPECT_EQ(minX, c.minX);
        EXPECT_EQ(minY, c.minY);
        EXPECT_EQ(maxX, c.maxX);
        EXPECT_EQ(maxY, c.maxY);
    }
}

TEST(SpriteMeshOutlineFromMesh, TheQuadGivesItsFourCornersInBoundaryOrder)
{
    // The sprite quad: top left, top right, bottom left, bottom right; triangles 0 1 2, 2 1 3.
    dynamic_array<SpriteVertex> vertices;
    for (Vector2f p : {Vector2f(-1, 0.5f), Vector2f(1, 0.5f), Vector2f(-1, -0.5f), Vector2f(1, -0.5f)})
        vertices.push_back(SpriteVertex{Vector3f(p.x, p.y, 0), Vector2f()});
    // Edge 1-2 belongs to both triangles and is interior; 0-1, 1-3, 3-2 and 2-0 occur once and
    // form the boundary.
    dynamic_array<std::uint16_t> indices = {0, 1, 2, 2, 1, 3};
    dynamic_array<Vector2f> outline;
    GenerateOutlineFromMeshData(indices, vertices, outline);
    ASSERT_EQ(outline.size(), 4u);
    // Each corner is followed by its neighbour along the boundary (0 1 3 2 or a rotation).
    const int ring[4] = {0, 1, 3, 2};
    // The outline may begin at any corner but must run in this direction. If it starts at vertex
    // 3, start is 2 and the loop below expects vertices 3, 2, 0, 1.
    int start = -1;
    for (int i = 0; i < 4; ++i)
        if (outline[0] == Vector2f(vertices[ring[i]].pos.x, vertices[ring[i]].pos.y))
            start = i;
    // Without this stop, a first point that is no corner would leave start at -1 and index ring
    // out of range.
    ASSERT_GE(start, 0);
    for (int k = 0; k < 4; ++k)
    {
        const SpriteVertex& v = vertices[ring[(start + k) % 4]];
        EXPECT_EQ(outline[k], Vector2f(v.pos.x, v.pos.y)) << k;
    }
}

TEST(SpriteMeshOutlineFromMesh, IndicesPastTheVerticesGiveNoOutline)
{
    dynamic_array<SpriteVertex> vertices(3, SpriteVertex{});
    dynamic_array<std::uint16_t> indices = {0, 1, 3};
    // Filled beforehand, so the final check proves that old points are cleared and not merely that
    // none were added.
    dynamic_array<Vector2f> outline(2, Vector2f(1, 1));
    GenerateOutlineFromMeshData(indices, vertices, outline);
    EXPECT_TRUE(outline.empty());
}

TEST(SpriteMeshOutlineFromMesh, EdgesMatchInEitherDirectionAndKeepTheirFirstOne)
{
    TriangleEdgeCounts counts;
    // The map needs its reserved empty key before the first insertion, and that key cannot be used
    // for a real edge.
    counts.set_empty_key(TriangleEdge(0xFFFF, 0xFFFF));
    AddOrIncrementEdgeCount(3, 5, counts);
    AddOrIncrementEdgeCount(5, 3, counts);
    AddOrIncrementEdgeCount(3, 4, counts);
    ASSERT_EQ(counts.size(), 2u);
    auto it = counts.find(TriangleEdge(5, 3));
    ASSERT_NE(it, counts.end());
    EXPECT_EQ(it->second, 2);
    // The lookup used (5, 3), yet the stored key still starts with 3: the second add raised the
    // count without replacing the key.
    EXPECT_EQ(it->first.a, 3);
    EXPECT_EQ(TriangleEdgeHash()(TriangleEdge(3, 5)), TriangleEdgeHash()(TriangleEdge(5, 3)));
    // The larger index fills the low 16 bits and the smaller one the high bits, giving 196613 for
    // both directions. Equal edges must hash equally or the reversed one would not be found.
    EXPECT_EQ(TriangleEdgeHash()(TriangleEdge(3, 5)), size_t(5 | (3 << 16)));
}

// The corners lie at plus and minus 1, so the sides are 2 long. They run clockwise from the bottom
// left with y pointing up.
TEST(Polygon2D, NewPolygonsHoldTheUnitSquare)
{
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1);
    const Polygon2D::Path& p = polygon.GetPath(0);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], Vector2f(-1, -1));
    EXPECT_EQ(p[1], Vector2f(-1, 1));
    EXPECT_EQ(p[2], Vector2f(1, 1));
    EXPECT_EQ(p[3], Vector2f(1, -1));
}

TEST(Polygon2D, FourSidedPolygonStartsAboveTheCentreAndRunsClockwise)
{
    Polygon2D polygon;
    polygon.GenerateNSidedPolygon(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1);
    const Vector2f expected[4] = {Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1), Vector2f(-1, 0)};
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        // Compared with a tolerance because points computed by trigonometry rarely hit 0 and 1
        // exactly.
        EXPECT_NEAR(polygon.GetPath(0)[i].x, expected[i].x, 1e-6f);
        EXPECT_NEAR(polygon.GetPath(0)[i].y, expected[i].y, 1e-6f);
    }
    // The first point sits above the centre by the y scale: 5 + 1 = 6. The calls reuse one
    // polygon, so zero sides must also remove the triangle made here.
    polygon.GenerateNSidedPolygon(3, Vector2f(2, 1), Vector2f(5, 5));
    EXPECT_FLOAT_EQ(polygon.GetPath(0)[0].y, 6.0f);
    polygon.GenerateNSidedPolygon(0, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPathCount(), 0);
}

TEST(Polygon2D, SetPathOutsideThePathsIsRefused)
{
    Polygon2D polygon;
    Polygon2D::Path triangle = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    {
        ScopedLogCapture log;
        // Index 1 equals the path count and is refused: SetPath does not append to a polygon that
        // already has a path. The four points checked below are the original square, untouched.
        polygon.SetPath(1, triangle);
        EXPECT_EQ(log.Count("Failed setting path. Index is out of bounds."), 1);
        EXPECT_EQ(polygon.GetPathCount(), 1);
        EXPECT_EQ(polygon.GetPath(0).size(), 4u);
        polygon.SetPath(-1, triangle);
        EXPECT_EQ(log.Count("Failed setting path. Index is out of bounds."), 2);
    }
    polygon.SetPathCount(0);
    polygon.SetPath(0, triangle);   // index 0 on an empty polygon makes the path
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);
    // Growing keeps the triangle and adds empty paths, so the total stays 3 + 0 + 0 = 3.
    polygon.SetPathCount(3);
    EXPECT_EQ(polygon.GetPathCount(), 3);
    EXPECT_TRUE(polygon.GetPath(2).empty());
    EXPECT_EQ(polygon.GetTotalPointCount(), 3u);
}
