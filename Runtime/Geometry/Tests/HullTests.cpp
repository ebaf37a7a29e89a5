#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Geometry/HullPolygons.h"
#include "Runtime/Geometry/LightHull.h"
#include "Runtime/Geometry/PolygonClipping.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
const Plane kXPositive(1.0f, 0.0f, 0.0f, 0.0f); // keeps x >= 0

struct ClipResult
{
    bool kept;
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> newPoints;
};

ClipResult Clip(const std::vector<Vector3f>& polygon, const Plane& plane)
{
    Vector3f out[16], added[16];
    std::uint8_t count = 0, addedCount = 0;
    ClipResult r;
    r.kept = ClipPolysByPlane(int(polygon.size()), polygon.data(), plane, count, out, 16, addedCount, added, 16);
    r.vertices.assign(out, out + count);
    r.newPoints.assign(added, added + addedCount);
    return r;
}

TEST(ClipPolysByPlane, TriangleInFrontComesBackRotatedByOne)
{
    const std::vector<Vector3f> tri = { { 1, 0, 0 }, { 2, 0, 0 }, { 1, 1, 0 } };
    const ClipResult r = Clip(tri, kXPositive);
    EXPECT_TRUE(r.kept);
    ASSERT_EQ(r.vertices.size(), 3u);
    EXPECT_EQ(r.vertices[0], tri[1]);
    EXPECT_EQ(r.vertices[1], tri[2]);
    EXPECT_EQ(r.vertices[2], tri[0]);
    EXPECT_TRUE(r.newPoints.empty());
}

TEST(ClipPolysByPlane, Table)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> polygon;
        bool kept;
        std::vector<Vector3f> vertices;
        std::vector<Vector3f> newPoints;
    };
    const Case cases[] = {
        { "wholly behind", { { -1, 0, 0 }, { -2, 0, 0 }, { -1, 1, 0 } }, false, {}, {} },
        { "quad cut through the middle", { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 }, { -1, 1, 0 } }, true,
          { { 0, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 }, { 0, 1, 0 } }, { { 0, -1, 0 }, { 0, 1, 0 } } },
        { "vertex on the plane counts as in front", { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 } }, true,
          { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 0, 0 } }, {} },
        { "corner cut off: a triangle", { { -1, 0, 0 }, { 1, 0, 0 }, { -1, 2, 0 } }, true,
          { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 0, 0 }, { 0, 1, 0 } } },
        // Crossings found at t = 0 and t = 1 are emitted as they are: the two vertices on the
        // plane appear twice, and both count as new points.
        { "edge on the plane, rest behind", { { 0, 0, 0 }, { 0, 1, 0 }, { -1, 0, 0 } }, true,
          { { 0, 1, 0 }, { 0, 1, 0 }, { 0, 0, 0 }, { 0, 0, 0 } }, { { 0, 1, 0 }, { 0, 0, 0 } } },
        { "fewer than three vertices", { { 1, 0, 0 }, { 2, 0, 0 } }, false, {}, {} },
    };
    for (const Case& c : cases)
    {
        const ClipResult r = Clip(c.polygon, kXPositive);
        EXPECT_EQ(r.kept, c.kept) << c.name;
        ASSERT_EQ(r.vertices.size(), c.vertices.size()) << c.name;
        for (std::size_t i = 0; i < c.vertices.size(); ++i)
            EXPECT_TRUE(CompareApproximately(r.vertices[i], c.vertices[i], 1e-6f)) << c.name << " vertex " << i;
        ASSERT_EQ(r.newPoints.size(), c.newPoints.size()) << c.name;
        for (std::size_t i = 0; i < c.newPoints.size(); ++i)
            EXPECT_TRUE(CompareApproximately(r.newPoints[i], c.newPoints[i], 1e-6f)) << c.name << " new point " << i;
    }
}

TEST(ClipPolysByPlane, NewPointsAccumulateAcrossCalls)
{
    const Vector3f quad[4] = { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 }, { -1, 1, 0 } };
    Vector3f out[8], added[8];
    std::uint8_t count = 0, addedCount = 0;
    ASSERT_TRUE(ClipPolysByPlane(4, quad, kXPositive, count, out, 8, addedCount, added, 8));
    ASSERT_TRUE(ClipPolysByPlane(4, quad, kXPositive, count, out, 8, addedCount, added, 8));
    EXPECT_EQ(addedCount, 4);
}

TEST(ClipPolysByPlane, OverflowIsRefusedAndLeavesTheRunningCountAlone)
{
    const Vector3f quad[4] = { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 }, { -1, 1, 0 } };
    Vector3f out[8], added[8];
    std::uint8_t count = 77, addedCount = 1;

    // The cut quad needs 4 output vertices: 3 do not hold it.
    EXPECT_EQ(ClipPolygonByPlane(4, quad, kXPositive, count, out, 3, addedCount, added, 8), kClipOverflow);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(addedCount, 1);
    EXPECT_FALSE(ClipPolysByPlane(4, quad, kXPositive, count, out, 3, addedCount, added, 8));

    // Two new points do not fit after the one already there.
    EXPECT_EQ(ClipPolygonByPlane(4, quad, kXPositive, count, out, 8, addedCount, added, 2), kClipOverflow);
    EXPECT_EQ(addedCount, 1);

    // Capacities beyond the 8-bit counter are clamped to 255.
    std::vector<Vector3f> big(300);
    for (int i = 0; i < 300; ++i)
        big[i] = Vector3f(2.0f + std::cos(i * 0.02f), std::sin(i * 0.02f), 0.0f);
    std::vector<Vector3f> bigOut(400);
    std::uint8_t none = 0;
    EXPECT_EQ(ClipPolygonByPlane(300, big.data(), kXPositive, count, bigOut.data(), 400, none, nullptr, 0), kClipOverflow);
    EXPECT_EQ(ClipPolygonByPlane(255, big.data(), kXPositive, count, bigOut.data(), 400, none, nullptr, 0), kClipKept);
    EXPECT_EQ(count, 255);
}

TEST(HullPolygons, AppendsAreBoundsChecked)
{
    HullPolygons<2, 8> set;
    const Vector3f tri[3] = { { 1, 0, 0 }, { 2, 0, 0 }, { 1, 1, 0 } };
    const Vector3f quad[4] = { { 1, 0, 0 }, { 2, 0, 0 }, { 2, 1, 0 }, { 1, 1, 0 } };
    EXPECT_TRUE(set.AppendPolygon(quad, 4));
    EXPECT_FALSE(set.AppendPolygon(quad, 0));
    EXPECT_FALSE(set.AppendPolygon(tri, 256)); // more than the 8-bit count holds
    // 4 of 8 vertices used: a 5-vertex polygon does not fit, a triangle does.
    std::uint8_t added = 0;
    const Vector3f pentagon[5] = { { 1, 0, 0 }, { 2, 0, 0 }, { 3, 1, 0 }, { 2, 2, 0 }, { 1, 2, 0 } };
    EXPECT_EQ(set.AppendClipped(pentagon, 5, kXPositive, added, nullptr, 0), kClipOverflow);
    EXPECT_EQ(set.GetPolygonCount(), 1);
    EXPECT_EQ(set.GetVertexCount(), 4);
    EXPECT_EQ(set.AppendClipped(tri, 3, kXPositive, added, nullptr, 0), kClipKept);
    EXPECT_EQ(set.GetPolygonCount(), 2);
    EXPECT_EQ(set.GetVertexCount(), 7);
    // Every polygon slot taken: a triangle that survives is refused, one that vanishes is not
    // an error.
    EXPECT_FALSE(set.AppendPolygon(tri, 1));
    EXPECT_EQ(set.AppendClipped(tri, 3, kXPositive, added, nullptr, 0), kClipOverflow);
    const Vector3f behind[3] = { { -1, 0, 0 }, { -2, 0, 0 }, { -1, 1, 0 } };
    EXPECT_EQ(set.AppendClipped(behind, 3, kXPositive, added, nullptr, 0), kClipNothingLeft);
    EXPECT_EQ(set.GetCounts()[0], 4);
    EXPECT_EQ(set.GetCounts()[1], 3);
    set.Clear();
    EXPECT_EQ(set.GetPolygonCount(), 0);
    EXPECT_EQ(set.GetVertexCount(), 0);
}

// A hull of n unit squares in the plane z = 0.5, side by side along x from x = 0.
void SquaresHull(int n, std::vector<Vector3f>& vertices, std::vector<std::uint8_t>& counts, float scale)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = i * scale;
        vertices.push_back(Vector3f(x, -scale, 0.5f));
        vertices.push_back(Vector3f(x + scale, -scale, 0.5f));
        vertices.push_back(Vector3f(x + scale, scale, 0.5f));
        vertices.push_back(Vector3f(x, scale, 0.5f));
        counts.push_back(4);
    }
}

TEST(CalcHullBounds, ClipsGrowsAndClampsXY)
{
    std::vector<Vector3f> vertices;
    std::vector<std::uint8_t> counts;
    SquaresHull(4, vertices, counts, 1.0f); // x from 0 to 4, y from -1 to 1
    // Keep x <= 3: the clip-space box (identity matrix) runs to x = 3, clamped to 1.
    const Plane keepBelow3(-1.0f, 0.0f, 0.0f, 3.0f);
    MinMaxAABB bounds;
    CalcHullBounds(vertices.data(), counts.data(), std::uint8_t(counts.size()), keepBelow3, Matrix4x4f::identity, bounds);
    EXPECT_EQ(bounds.m_Min, Vector3f(0.0f, -1.0f, 0.5f));
    EXPECT_EQ(bounds.m_Max, Vector3f(1.0f, 1.0f, 0.5f));

    // The box is grown, not reset; z is not clamped.
    MinMaxAABB grown(Vector3f(-0.5f, -0.5f, -7.0f), Vector3f(-0.4f, -0.4f, 9.0f));
    CalcHullBounds(vertices.data(), counts.data(), std::uint8_t(counts.size()), keepBelow3, Matrix4x4f::identity, grown);
    EXPECT_EQ(grown.m_Min, Vector3f(-0.5f, -1.0f, -7.0f));
    EXPECT_EQ(grown.m_Max, Vector3f(1.0f, 1.0f, 9.0f));
}

TEST(CalcHullBounds, NeverLeavesMinusOneToOneInXY)
{
    std::vector<Vector3f> vertices;
    std::vector<std::uint8_t> counts;
    SquaresHull(3, vertices, counts, 50.0f);
    for (Vector3f& v : vertices)
        v -= Vector3f(75.0f, 0.0f, 0.0f);
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.1f, 100.0f);
    MinMaxAABB bounds;
    CalcHullBounds(vertices.data(), counts.data(), std::uint8_t(counts.size()), Plane(0.0f, 0.0f, 1.0f, 100.0f), projection, bounds);
    EXPECT_GE(bounds.m_Min.x, -1.0f);
    EXPECT_GE(bounds.m_Min.y, -1.0f);
    EXPECT_LE(bounds.m_Max.x, 1.0f);
    EXPECT_LE(bounds.m_Max.y, 1.0f);
}

TEST(CalcHullBounds, MoreThan64PolygonsAndPolygonsOver128VerticesAreAllCounted)
{
    // 100 polygons and 400 vertices would overrun fixed 64-count / 128-vertex clip buffers.
    std::vector<Vector3f> vertices;
    std::vector<std::uint8_t> counts;
    SquaresHull(100, vertices, counts, 0.01f);
    MinMaxAABB bounds;
    CalcHullBounds(vertices.data(), counts.data(), std::uint8_t(counts.size()), Plane(0.0f, 0.0f, 1.0f, 0.0f), Matrix4x4f::identity, bounds);
    EXPECT_NEAR(bounds.m_Max.x, 1.0f, 1e-5f); // the last square is there
    EXPECT_NEAR(bounds.m_Min.y, -0.01f, 1e-7f);

    // One 200-vertex polygon (a circle of radius 0.9).
    std::vector<Vector3f> circle(200);
    for (int i = 0; i < 200; ++i)
        circle[i] = Vector3f(0.9f * std::cos(i * 2.0f * kPI / 200.0f), 0.9f * std::sin(i * 2.0f * kPI / 200.0f), 0.0f);
    const std::uint8_t circleCount = 200;
    MinMaxAABB circleBounds;
    CalcHullBounds(circle.data(), &circleCount, 1, Plane(0.0f, 0.0f, 1.0f, 1.0f), Matrix4x4f::identity, circleBounds);
    EXPECT_NEAR(circleBounds.m_Min.x, -0.9f, 1e-5f);
    EXPECT_NEAR(circleBounds.m_Max.y, 0.9f, 1e-3f);
}

void CubeFrustum(const Vector3f& center, float half, Vector3f corners[8])
{
    const Vector3f c[8] = {
        { -1, -1, -1 }, { 1, -1, -1 }, { 1, 1, -1 }, { -1, 1, -1 },
        { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 },
    };
    for (int i = 0; i < 8; ++i)
        corners[i] = center + c[i] * half;
}

TEST(CalculateFocusedLightHull, FrustumWhollyInsideGives48Points)
{
    Vector3f frustum[8];
    CubeFrustum(Vector3f::zero, 1.0f, frustum);
    const MinMaxAABB scene(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> points;
    points.push_back(Vector3f(123.0f, 0.0f, 0.0f)); // appended to, not replaced
    CalculateFocusedLightHull(frustum, Vector3f(0.0f, -1.0f, 0.0f), scene, points);
    ASSERT_EQ(points.size(), 49u);
    EXPECT_EQ(points[0], Vector3f(123.0f, 0.0f, 0.0f));
    for (std::size_t i = 1; i < points.size(); i += 2)
    {
        const Vector3f& p = points[i];
        const Vector3f& exit = points[i + 1];
        // Light shines down: the ray towards the light goes up and leaves at y = 10.
        EXPECT_EQ(exit.x, p.x);
        EXPECT_EQ(exit.z, p.z);
        EXPECT_FLOAT_EQ(exit.y, 10.0f);
    }
}

TEST(CalculateFocusedLightHull, FrustumWhollyOutsideAppendsNothing)
{
    Vector3f frustum[8];
    CubeFrustum(Vector3f(50.0f, 0.0f, 0.0f), 1.0f, frustum);
    const MinMaxAABB scene(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> points;
    CalculateFocusedLightHull(frustum, Vector3f(0.0f, -1.0f, 0.0f), scene, points);
    EXPECT_TRUE(points.empty());
}

TEST(CalculateFocusedLightHull, CrossingFrustumIsClippedToTheSceneBox)
{
    // A cube from x = 8 to 12 through a scene ending at x = 10.
    Vector3f frustum[8];
    CubeFrustum(Vector3f(10.0f, 0.0f, 0.0f), 2.0f, frustum);
    const MinMaxAABB scene(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> points;
    const Vector3f light = Normalize(Vector3f(1.0f, -1.0f, 0.0f));
    CalculateFocusedLightHull(frustum, light, scene, points);
    // Every hull vertex lies inside the scene box, so each is followed by its exit point.
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(points.size() % 2, 0u);
    bool sawCap = false;
    for (std::size_t i = 0; i < points.size(); i += 2)
    {
        const Vector3f& p = points[i];
        const Vector3f& exit = points[i + 1];
        EXPECT_LE(p.x, 10.0f + 1e-4f);
        EXPECT_GE(p.x, 8.0f - 1e-4f);
        sawCap = sawCap || std::fabs(p.x - 10.0f) < 1e-4f;
        // Towards the light is (-1, 1, 0): the exit is on the top face or the -x face.
        EXPECT_TRUE(std::fabs(exit.y - 10.0f) < 1e-3f || std::fabs(exit.x + 10.0f) < 1e-3f);
        EXPECT_NEAR(exit.x - p.x, -(exit.y - p.y), 1e-3f);
        EXPECT_EQ(exit.z, p.z);
    }
    EXPECT_TRUE(sawCap) << "the cut face on x = 10 belongs to the hull";
}

TEST(CalculateFocusedLightHull, PointWithoutExitIsAppendedAlone)
{
    // Light along x exactly: the y and z slabs do not narrow; every vertex is inside them,
    // and the x slab gives the exit at x = -10.
    Vector3f frustum[8];
    CubeFrustum(Vector3f::zero, 1.0f, frustum);
    const MinMaxAABB scene(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> points;
    CalculateFocusedLightHull(frustum, Vector3f(1.0f, 0.0f, 0.0f), scene, points);
    ASSERT_EQ(points.size(), 48u);
    EXPECT_FLOAT_EQ(points[1].x, -10.0f);
}
}
