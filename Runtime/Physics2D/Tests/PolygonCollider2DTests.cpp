// The polygon collider: paths cut into convex pieces on the ground body that cover exactly the
// paths' odd-winding region, the error states of paths that give no piece or lose some, damaged
// paths, and the regular primitive.

#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace physics2dtest;

namespace
{
// The tests keep one collider and swap its paths through SetPaths, so they also show that a
// rebuild drops the pieces of the outline before it.
class PolygonCollider2DTest : public Physics2DWorldTest
{
protected:
    PolygonCollider2D& Polygon(const std::vector<std::vector<Vector2f>>& paths, const Vector3f& position = Vector3f(0, 0, 0))
    {
        // With no rigid body added, the collider hangs on the ground body, so `position` has to
        // show up in the pieces themselves.
        PolygonCollider2D& polygon = Make<PolygonCollider2D>("PolygonCollider2D", position);
        SetPaths(polygon, paths);
        return polygon;
    }

    static void SetPaths(PolygonCollider2D& polygon, const std::vector<std::vector<Vector2f>>& paths)
    {
        // The count is set first so that each index written below exists. An empty list sets it to
        // zero and skips the loop, but still reaches the refresh.
        polygon.GetPoly().SetPathCount(int(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i)
        {
            // Polygon2D has its own path type with a memory label, so the points are copied over
            // from the plain vector.
            Polygon2D::Path path(kMemTempAlloc);
            path.assign(paths[i].begin(), paths[i].end());
            polygon.GetPoly().SetPath(int(i), path);
        }
        // One refresh after the last path: the collider is never asked to build from a
        // half-written set, such as an outer square still without its hole.
        polygon.RefreshPoly();
    }

    // How many pieces contain the point: every point of the region must be covered exactly once.
    static int Coverage(const PolygonCollider2D& polygon, const b2Vec2& p)
    {
        // Returning the count rather than a yes or no tells a gap (0) from two overlapping pieces
        // (2 or more).
        int count = 0;
        for (const b2Fixture* fixture : polygon.GetFixtures())
            count += fixture->TestPoint(p) ? 1 : 0;
        return count;
    }

    static double Area(const PolygonCollider2D& polygon)
    {
        double area = 0.0;
        for (const b2Fixture* fixture : polygon.GetFixtures())
        {
            b2MassData mass;
            // With a density of 1 the mass equals the area. Pieces are summed one by one, so an
            // overlap would count twice.
            fixture->GetShape()->ComputeMass(&mass, 1.0f);
            area += mass.mass;
        }
        return area;
    }

    // Samples a grid whose points avoid the paths' edges (on whole units) and the pieces' inner
    // edges (between whole-unit corners): the odd offsets never put a point on such a line.
    static void ExpectCoverage(const PolygonCollider2D& polygon, bool (*inside)(float, float), float extent)
    {
        // With an extent of 3, x runs from -2.9377 to about 2.937 in 48 steps and y likewise,
        // giving 2304 points. The same numbers serve as path and world coordinates, so this only
        // fits a collider left at the origin without scale.
        for (float x = -extent + 0.0623f; x < extent; x += 0.125f)
            for (float y = -extent + 0.0371f; y < extent; y += 0.125f)
                EXPECT_EQ(inside(x, y) ? 1 : 0, Coverage(polygon, b2Vec2(x, y))) << x << ", " << y;
    }
};

// Four corners, the first not repeated: a path closes itself from its last point to its first.
const std::vector<Vector2f> kUnitSquare = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
}

TEST_F(PolygonCollider2DTest, ASquareIsOnePieceOnTheGroundBody)
{
    PolygonCollider2D& polygon = Polygon({kUnitSquare}, Vector3f(2, 3, 0));
    ASSERT_EQ(1, polygon.GetShapeCount());
    EXPECT_EQ(Ground(), polygon.GetAttachedBody());
    EXPECT_EQ(0, polygon.GetErrorState());
    // The point is in world space: less the position (2, 3) it is (0.5, 0.5), the middle of the
    // square.
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(2.5f, 3.5f)));
    EXPECT_NEAR(1.0, Area(polygon), 0.05) << "the skin adds a little area";
}

TEST_F(PolygonCollider2DTest, AnLAndAFrameCoverExactlyTheirOddWindingRegion)
{
    // The corner at (1, 1) turns inwards, which is what rules out a single convex piece.
    const std::vector<Vector2f> l = {Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 1), Vector2f(1, 1), Vector2f(1, 2), Vector2f(0, 2)};
    PolygonCollider2D& shape = Polygon({l});
    EXPECT_GE(shape.GetShapeCount(), 2) << "a concave outline needs several convex pieces";
    ExpectCoverage(shape, [](float x, float y) { return x > 0 && y > 0 && ((x < 2 && y < 1) || (x < 1 && y < 2)); }, 3.0f);

    // Both squares run the same way round, so the hole cannot come from opposite directions. It
    // comes from the count: (1.5, 0) lies inside one path and is covered, (0, 0) lies inside two
    // and is not.
    const std::vector<Vector2f> outer = {Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(-2, 2)};
    const std::vector<Vector2f> inner = {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1)};
    // The L must be gone after this: a leftover piece would cover (0.5, 0.5), which now lies in
    // the hole.
    SetPaths(shape, {outer, inner});
    EXPECT_EQ(0, shape.GetErrorState());
    ExpectCoverage(shape, [](float x, float y) {
        const bool inOuter = std::fabs(x) < 2 && std::fabs(y) < 2;
        const bool inInner = std::fabs(x) < 1 && std::fabs(y) < 1;
        return inOuter && !inInner;
    }, 3.0f);
}

TEST_F(PolygonCollider2DTest, PathsThatGiveNoPieceLeaveNoShape)
{
    PolygonCollider2D& polygon = Polygon({});
    EXPECT_EQ(0, polygon.GetShapeCount());
    EXPECT_EQ(Collider2D::kErrorNoShape, polygon.GetErrorState());

    struct Case { std::vector<std::vector<Vector2f>> paths; const char* what; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row fails for its own reason. The collinear row has four points, so it passes the
    // minimum of three and fails for having no area. In the last row a finite point follows the
    // NaN: were the NaN merely skipped, the other three would form a triangle and give a piece.
    const Case cases[] = {
        {{{Vector2f(0, 0), Vector2f(1, 1)}}, "a first path under three points"},
        {{{Vector2f(0, 0), Vector2f(1, 1), Vector2f(2, 2), Vector2f(3, 3)}}, "collinear points"},
        {{{Vector2f(0, 0), Vector2f(2e6f, 0), Vector2f(0, 1)}}, "a point beyond the maximum distance"},
        {{{Vector2f(0, 0), Vector2f(1, 0), Vector2f(nan, 1), Vector2f(0, 1)}}, "a non-finite point ends the path at two"},
    };
    for (const Case& c : cases)
    {
        SetPaths(polygon, c.paths);
        EXPECT_EQ(0, polygon.GetShapeCount()) << c.what;
        EXPECT_EQ(Collider2D::kErrorNoShape, polygon.GetErrorState()) << c.what;
    }

    SetPaths(polygon, {kUnitSquare});
    // No SetPaths or RefreshPoly follows either scale change, so the collider has to rebuild from
    // the transform's change alone. The paths survive the flattened state, which is why restoring
    // the scale brings the one piece back.
    TransformOf(polygon).SetLocalScale(Vector3f(0, 1, 1));
    EXPECT_EQ(Collider2D::kErrorNoShape, polygon.GetErrorState()) << "a zero scale flattens every piece";
    TransformOf(polygon).SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(1, polygon.GetShapeCount());
}

TEST_F(PolygonCollider2DTest, ManyPointsAndPrimitivesStillBuild)
{
    // A convex ring of 9 points is cut into pieces of at most 8 corners.
    std::vector<Vector2f> ring;
    // The step is a ninth of a full turn, 40 degrees, so the last point stands at 320 and the
    // closing edge is as long as the others.
    for (int i = 0; i < 9; ++i)
        ring.push_back(Vector2f(std::cos(i * 0.6981317f), std::sin(i * 0.6981317f)));
    PolygonCollider2D& polygon = Polygon({ring});
    EXPECT_GE(polygon.GetShapeCount(), 2);
    EXPECT_EQ(0, polygon.GetErrorState());

    // Thousands of points: a fine circle outline.
    std::vector<Vector2f> fine;
    // The last angle is 3999 * 0.0015708 = 6.2816, just short of a full turn, so the outline does
    // not cross itself.
    for (int i = 0; i < 4000; ++i)
        fine.push_back(Vector2f(5.0f * std::cos(i * 0.0015708f), 5.0f * std::sin(i * 0.0015708f)));
    SetPaths(polygon, {fine});
    EXPECT_GE(polygon.GetShapeCount(), 1);
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(0, 0)));
    // Only the state for no shape at all is ruled out; losing some pieces of so fine an outline is
    // accepted here.
    EXPECT_NE(Collider2D::kErrorNoShape, polygon.GetErrorState());

    // This replaces the 4000 points with a single path. Five corners are within the limit of 8, so
    // one piece is enough.
    polygon.CreatePrimitive(5, Vector2f(1, 1), Vector2f(0, 0), true);
    ASSERT_EQ(1, polygon.GetPoly().GetPathCount());
    EXPECT_EQ(Vector2f(0, 1), polygon.GetPoly().GetPath(0)[0]) << "the first point is straight above the offset";
    EXPECT_EQ(1, polygon.GetShapeCount());
}

namespace
{
// Paths stored under the collider's older field name.
struct StoredPolygon
{
    Polygon2D poly;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Polygon2DFields fields{poly};
        // The name passed here becomes the key in the stored data, and it is the only thing that
        // makes that data old.
        transfer.Transfer(fields, "m_Poly");
    }
};
}

TEST_F(PolygonCollider2DTest, TheOlderFieldNameStillLoads)
{
    StoredPolygon stored;
    stored.poly.SetPoints(kUnitSquare.data(), kUnitSquare.size());
    // Starting without paths means that the piece counted at the end can only come from the loaded
    // data.
    PolygonCollider2D& polygon = Polygon({});
    settingstest::ReadTolerant(settingstest::Store(stored, "PolygonCollider2D"), polygon);
    // Reading fills in the fields; the shape is checked only after this call, as in a normal load.
    polygon.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, polygon.GetShapeCount());
}
