/*
 * Drives the tessellator through its public calls and checks the results by geometry instead of a
 * fixed triangle list, since the choice of diagonals is left to GLU. Two helpers, one for
 * triangles and one for larger polygons, create a tessellator, add the contours, tessellate and
 * copy the output before the tessellator is deleted. The tests then measure areas, turning
 * direction, piece counts and source indices on those copies. Tests of rejected input, ignored
 * contours and stride call the interface directly, because the helpers expect success and pass
 * tightly packed x, y pairs.
 */
#include "External/Tess2/Tess2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Frees the tessellator even when a failing ASSERT returns early from a test body; unique_ptr
// skips the call for null.
struct TessDeleter
{
    void operator()(TESStesselator* t) const { tessDeleteTess(t); }
};
using TessPtr = std::unique_ptr<TESStesselator, TessDeleter>;

// Holds copies, because the tessGet pointers lead into storage that goes away with the tessellator
// when the helper returns.
struct Triangulation
{
    std::vector<float> vertices;
    std::vector<int> sources;
    std::vector<int> elements;
};

// EXPECT is used because ASSERT needs a function returning void, so a failure is recorded and the
// helper carries on. Under the non-zero default a hole must be wound against its outer contour.
Triangulation Tessellate(const std::vector<std::vector<float>>& contours, int winding = TESS_WINDING_NONZERO)
{
    TessPtr tess(tessNewTess(nullptr));
    EXPECT_NE(tess, nullptr);
    for (const std::vector<float>& c : contours)
        tessAddContour(tess.get(), 2, c.data(), sizeof(float) * 2, static_cast<int>(c.size() / 2));
    Triangulation out;
    EXPECT_EQ(tessTesselate(tess.get(), winding, TESS_POLYGONS, 3, 2, nullptr), 1);
    const float* v = tessGetVertices(tess.get());
    const int* s = tessGetVertexIndices(tess.get());
    out.vertices.assign(v, v + tessGetVertexCount(tess.get()) * 2);
    out.sources.assign(s, s + tessGetVertexCount(tess.get()));
    const int* e = tessGetElements(tess.get());
    out.elements.assign(e, e + tessGetElementCount(tess.get()) * 3);
    return out;
}

// Cross product of two sides, positive for a counter-clockwise triangle. For (0, 0), (4, 0), (4,
// 4) it gives 4 * 4 - 0 * 4 = 16, twice the area of 8.
double SignedArea2(const Triangulation& t, size_t tri)
{
    const float* a = &t.vertices[t.elements[tri * 3] * 2];
    const float* b = &t.vertices[t.elements[tri * 3 + 1] * 2];
    const float* c = &t.vertices[t.elements[tri * 3 + 2] * 2];
    return double(b[0] - a[0]) * (c[1] - a[1]) - double(b[1] - a[1]) * (c[0] - a[0]);
}

// Signs are kept, so a clockwise triangle lowers the total.
double TotalArea(const Triangulation& t)
{
    double sum = 0.0;
    for (size_t i = 0; i < t.elements.size() / 3; ++i)
        sum += SignedArea2(t, i) * 0.5;
    return sum;
}

// The squares have area 16 and the hole 2 * 2 = 4. Small whole numbers are exact in float, so
// coordinates and areas can be compared without a wide tolerance.
const std::vector<float> kSquareCCW = {0, 0, 4, 0, 4, 4, 0, 4};
const std::vector<float> kSquareCW = {0, 0, 0, 4, 4, 4, 4, 0};
const std::vector<float> kHoleCW = {1, 1, 1, 3, 3, 3, 3, 1};
}

// A square gives 4 - 2 = 2 triangles. The ring has 8 corners and one hole, hence 8 + 2 * 1 - 2 = 8
// triangles, and its area is 16 - 4 = 12.
TEST(Tess2, EveryTriangleIsCounterClockwiseWhateverTheContourDirection)
{
    struct Case { const char* name; std::vector<std::vector<float>> contours; double area; size_t triangles; };
    const Case cases[] = {
        {"square ccw", {kSquareCCW}, 16.0, 2},
        {"square cw", {kSquareCW}, 16.0, 2},
        {"ring, hole wound the other way", {kSquareCCW, kHoleCW}, 12.0, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Triangulation t = Tessellate(c.contours);
        // A wrong count must stop the test, since the loop below indexes elements by the expected
        // number of triangles.
        ASSERT_EQ(t.elements.size(), c.triangles * 3);
        for (size_t i = 0; i < c.triangles; ++i)
            EXPECT_GT(SignedArea2(t, i), 0.0) << "triangle " << i;
        EXPECT_DOUBLE_EQ(TotalArea(t), c.area);
    }
}

// Two triangles have six corners but the square has four points, so shared corners must reuse
// their output vertex. Output order follows first use by a triangle, so points are matched through
// the source index, not by position.
TEST(Tess2, VerticesAreListedOnceWithTheirSourceIndex)
{
    Triangulation t = Tessellate({kSquareCCW});
    ASSERT_EQ(t.sources.size(), 4u);
    for (size_t i = 0; i < t.sources.size(); ++i)
    {
        int src = t.sources[i];
        // Checked before src indexes the input; TESS_UNDEF is -1 and would fail here too.
        ASSERT_GE(src, 0);
        ASSERT_LT(src, 4);
        EXPECT_EQ(t.vertices[i * 2], kSquareCCW[src * 2]);
        EXPECT_EQ(t.vertices[i * 2 + 1], kSquareCCW[src * 2 + 1]);
    }
}

TEST(Tess2, CrossingContoursGetCombinedVertices)
{
    // A bow tie: its edges cross at (2, 2), which no input point names.
    Triangulation t = Tessellate({{0, 0, 4, 4, 4, 0, 0, 4}});
    // Two triangles of area 4 meet at the crossing. They wind in opposite directions, and the
    // non-zero rule fills both.
    ASSERT_EQ(t.elements.size(), 6u);
    bool combined = false;
    for (size_t i = 0; i < t.sources.size(); ++i)
        if (t.sources[i] == TESS_UNDEF)
        {
            combined = true;
            EXPECT_FLOAT_EQ(t.vertices[i * 2], 2.0f);
            EXPECT_FLOAT_EQ(t.vertices[i * 2 + 1], 2.0f);
        }
    EXPECT_TRUE(combined);
    EXPECT_DOUBLE_EQ(TotalArea(t), 8.0);
}

// Inside the inner square the winding number is 2: non-zero fills it, giving 16, while odd leaves
// it out, giving 16 - 4 = 12.
TEST(Tess2, OverlapIsFilledOnceUnderNonZeroAndCutUnderOdd)
{
    const std::vector<float> inner = {1, 1, 3, 1, 3, 3, 1, 3};   // same direction as the square
    EXPECT_DOUBLE_EQ(TotalArea(Tessellate({kSquareCCW, inner}, TESS_WINDING_NONZERO)), 16.0);
    EXPECT_DOUBLE_EQ(TotalArea(Tessellate({kSquareCCW, inner}, TESS_WINDING_ODD)), 12.0);
}

// Each call breaks one condition: the element type, a polySize below 3, then a winding rule
// outside the enum.
TEST(Tess2, UnsupportedRequestsFailWithEmptyOutput)
{
    TessPtr tess(tessNewTess(nullptr));
    tessAddContour(tess.get(), 2, kSquareCCW.data(), 8, 4);
    EXPECT_EQ(tessTesselate(tess.get(), TESS_WINDING_NONZERO, TESS_BOUNDARY_CONTOURS, 3, 2, nullptr), 0);
    EXPECT_EQ(tessTesselate(tess.get(), TESS_WINDING_NONZERO, TESS_POLYGONS, 2, 2, nullptr), 0);
    EXPECT_EQ(tessTesselate(tess.get(), 99, TESS_POLYGONS, 3, 2, nullptr), 0);
    EXPECT_EQ(tessGetElementCount(tess.get()), 0);
    EXPECT_EQ(tessGetVertexCount(tess.get()), 0);
}

// Having nothing to fill counts as success with empty output, not as failure.
TEST(Tess2, NoContoursOrDegenerateOnesGiveNoTriangles)
{
    EXPECT_TRUE(Tessellate({}).elements.empty());
    EXPECT_TRUE(Tessellate({{0, 0, 1, 1, 2, 2}}).elements.empty());   // collinear
    TessPtr tess(tessNewTess(nullptr));
    // A count of 0 and a size of 5 are both ignored, so the tessellation runs without contours and
    // still returns 1.
    tessAddContour(tess.get(), 2, kSquareCCW.data(), 8, 0);
    tessAddContour(tess.get(), 5, kSquareCCW.data(), 8, 4);
    EXPECT_EQ(tessTesselate(tess.get(), TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr), 1);
    EXPECT_EQ(tessGetElementCount(tess.get()), 0);
}

TEST(Tess2, StrideSkipsTrailingFieldsOfEachRecord)
{
    struct Record { float x, y, other[6]; };
    static_assert(sizeof(Record) == 32);
    // The 9 sits right after y. Stepping 8 bytes instead of 32 would read it as a coordinate,
    // which the final check for 0 or 2 would reject.
    Record records[4] = {{0, 0, {9}}, {2, 0, {9}}, {2, 2, {9}}, {0, 2, {9}}};
    TessPtr tess(tessNewTess(nullptr));
    tessAddContour(tess.get(), 2, records, sizeof(Record), 4);
    ASSERT_EQ(tessTesselate(tess.get(), TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr), 1);
    EXPECT_EQ(tessGetElementCount(tess.get()), 2);
    const float* v = tessGetVertices(tess.get());
    for (int i = 0; i < tessGetVertexCount(tess.get()) * 2; ++i)
        EXPECT_TRUE(v[i] == 0.0f || v[i] == 2.0f);
}

namespace
{
// Polygons of up to polySize corners: each element's indices up to the first TESS_UNDEF.
struct PolygonOutput
{
    std::vector<float> vertices;
    std::vector<std::vector<int>> polygons;
};

// Defaults to the odd rule, unlike Tessellate, so an inner contour cuts a hole whichever way it
// winds.
PolygonOutput TessellatePolygons(const std::vector<std::vector<float>>& contours, int polySize, int winding = TESS_WINDING_ODD)
{
    TessPtr tess(tessNewTess(nullptr));
    for (const std::vector<float>& c : contours)
        tessAddContour(tess.get(), 2, c.data(), sizeof(float) * 2, static_cast<int>(c.size() / 2));
    PolygonOutput out;
    EXPECT_EQ(tessTesselate(tess.get(), winding, TESS_POLYGONS, polySize, 2, nullptr), 1);
    const float* v = tessGetVertices(tess.get());
    out.vertices.assign(v, v + tessGetVertexCount(tess.get()) * 2);
    const int* e = tessGetElements(tess.get());
    for (int i = 0; i < tessGetElementCount(tess.get()); ++i)
    {
        std::vector<int> polygon;
        // The bound on k comes first: a full element has no padding, and reading on would enter
        // the next element or pass the end of the array.
        for (int k = 0; k < polySize && e[i * polySize + k] != TESS_UNDEF; ++k)
            polygon.push_back(e[i * polySize + k]);
        out.polygons.push_back(polygon);
    }
    return out;
}

// Shoelace sum over the edges, the last corner joining back to the first. The 4 by 4 square gives
// (0 + 16 + 16 + 0) / 2 = 16; a clockwise polygon comes out negative.
double SignedPolygonArea(const PolygonOutput& out, const std::vector<int>& p)
{
    double area = 0.0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const int a = p[i], b = p[(i + 1) % p.size()];
        area += double(out.vertices[2 * a]) * out.vertices[2 * b + 1] - double(out.vertices[2 * b]) * out.vertices[2 * a + 1];
    }
    return area / 2.0;
}

// Tests the turn at each run of three corners, wrapping round the end. A zero turn passes, so
// corners lying on a straight side are accepted.
bool IsConvexCounterClockwise(const PolygonOutput& out, const std::vector<int>& p)
{
    for (size_t i = 0; i < p.size(); ++i)
    {
        const int a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        const double turn = (double(out.vertices[2 * b]) - out.vertices[2 * a]) * (double(out.vertices[2 * c + 1]) - out.vertices[2 * a + 1]) -
                            (double(out.vertices[2 * b + 1]) - out.vertices[2 * a + 1]) * (double(out.vertices[2 * c]) - out.vertices[2 * a]);
        if (turn < 0.0)
            return false;
    }
    return true;
}
}

TEST(Tess2Polygons, TrianglesJoinIntoConvexPolygonsOfAtMostTheAskedSize)
{
    // A regular 12-gon: one convex region that needs at least two 8-cornered pieces (joining is
    // greedy, so it may take more, never as many as the triangles).
    std::vector<float> ring;
    // Twelve steps of 30 degrees go once round the unit circle, so the area is 12 * sin(30
    // degrees) / 2 = 3.
    for (int i = 0; i < 12; ++i)
    {
        ring.push_back(std::cos(float(i) * 0.5235988f));
        ring.push_back(std::sin(float(i) * 0.5235988f));
    }
    struct Case { std::vector<std::vector<float>> contours; int polySize; size_t maxPieces; double area; };
    // maxPieces is an upper bound, since the merge need not find the fewest pieces. At polySize 3
    // nothing is joined, and the 12-gon stays at 12 - 2 = 10 triangles.
    const Case cases[] = {
        {{kSquareCCW}, 8, 1, 16.0},
        {{ring}, 8, 4, 3.0},
        {{ring}, 3, 10, 3.0},
        // An L of 6 corners: concave, so at least two pieces (joining is greedy, not minimal).
        {{{0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}}, 8, 3, 3.0},
        // A frame (odd winding): the hole stays empty.
        {{kSquareCCW, {1, 1, 3, 1, 3, 3, 1, 3}}, 8, 8, 12.0},
    };
    for (const Case& c : cases)
    {
        const PolygonOutput out = TessellatePolygons(c.contours, c.polySize);
        ASSERT_FALSE(out.polygons.empty());
        EXPECT_LE(out.polygons.size(), c.maxPieces) << c.polySize;
        double area = 0.0;
        for (const std::vector<int>& p : out.polygons)
        {
            EXPECT_GE(p.size(), 3u);
            EXPECT_LE(int(p.size()), c.polySize);
            EXPECT_TRUE(IsConvexCounterClockwise(out, p));
            area += SignedPolygonArea(out, p);
        }
        // The ring's corners are rounded to float, so its area is near 3 but not exact.
        EXPECT_NEAR(c.area, area, 1e-4) << "the pieces cover the region exactly once";
    }
    // With more than three corners the square is one piece.
    EXPECT_EQ(4u, TessellatePolygons({kSquareCCW}, 8).polygons[0].size());
}
