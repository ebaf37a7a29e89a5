/*
 * Checks the navigation mesh manager on small hand-built grids: ray and point queries, polygon
 * paths and their corners, off-mesh connections, crowd settings and triangulation. The fixture
 * builds a walled grid, moves its mesh into the manager and keeps the grid object for its cell
 * references, so tests can still name the polygons they expect. Expected numbers follow from unit
 * cells, where cell (x, z) covers x to x + 1 and z to z + 1. Failed queries are checked too, for
 * what they reset and what they leave alone.
 */
#include "NavMeshFixture.h"

#include "Runtime/AI/NavMeshManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using navtest::Grid;
using navtest::GridSpec;

class NavMeshManagerTest : public ::testing::Test
{
protected:
    // A 6 x 3 grid of unit cells with a wall (hole) at cell (3, 0) and (3, 1): paths round it
    // through (3, 2).
    void SetUp() override
    {
        GridSpec spec;
        spec.cellsPerTileX = 6;
        spec.cellsPerTileZ = 3;
        spec.hole = [](int cx, int cz) { return cx == 3 && cz < 2; };
        // Cell (5, 0) has a flag value of its own, so a mask of 4 in a hit shows which polygon
        // supplied it.
        spec.flags = [](int cx, int cz) { return cx == 5 && cz == 0 ? 4u : 1u; };
        grid.reset(new Grid(spec));
        // takeMesh leaves the grid's own mesh pointer null, so grid->mesh() must not be used after
        // this. The cell references stay usable, and the mesh is reached through
        // GetInternalNavMesh().
        ASSERT_TRUE(manager.LoadNavMesh(grid->takeMesh(), 1024, nullptr));
        // The middle of the wall, x = 3.5, is 0.5 away from the cells on both sides. Extents of
        // 0.3 do not reach them, which the path test needs for its target without a polygon.
        manager.SetQueryExtents(Vector3f(0.3f, 1.0f, 0.3f));
    }
    std::unique_ptr<Grid> grid;
    NavMeshManager manager;
    dtQueryFilter filter;
};

TEST_F(NavMeshManagerTest, QueriesWithoutAMeshFindNothing)
{
    NavMeshManager empty;
    NavMeshHit hit;
    // Set beforehand so that the check below sees the failed query clear it.
    hit.hit = true;
    EXPECT_FALSE(empty.Raycast(&hit, Vector3f(0.5f, 0, 0.5f), Vector3f(5, 0, 0.5f), filter));
    EXPECT_FALSE(hit.hit);
    EXPECT_TRUE(std::isinf(hit.position.x));
    EXPECT_TRUE(std::isinf(hit.distance));
    EXPECT_FALSE(empty.SamplePosition(&hit, Vector3f(0.5f, 0, 0.5f), filter, 10));
    EXPECT_FALSE(empty.DistanceToEdge(&hit, Vector3f(0.5f, 0, 0.5f), filter));
    NavMeshPath path;
    EXPECT_EQ(0, empty.CalculatePolygonPath(&path, Vector3f(0.5f, 0, 0.5f), Vector3f(5, 0, 0.5f), filter));
    EXPECT_EQ(kPathInvalid, path.status);
    EXPECT_EQ(0u, empty.AddOffMeshConnection(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1, true, 0));
    NavMeshManager::Triangulation t;
    empty.Triangulate(t);
    EXPECT_TRUE(t.vertices.empty());
}

TEST_F(NavMeshManagerTest, RaycastStopsAtTheWallAndMeasuresFromTheGivenSource)
{
    NavMeshHit hit;
    // The source lies 0.3 above the surface: the distance is measured from it, not from the
    // nearest point.
    EXPECT_TRUE(manager.Raycast(&hit, Vector3f(0.5f, 0.3f, 0.5f), Vector3f(5.5f, 0, 0.5f), filter));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(3.0f, hit.position.x, 1e-5f);
    EXPECT_NEAR(0.0f, hit.position.y, 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(hit.normal.x), 1e-5f) << "the wall's normal, across the ray";
    EXPECT_EQ(0.0f, hit.normal.y);
    // The wall at x = 3 is 2.5 along the ray and the source is 0.3 up, which gives sqrt(6.25 +
    // 0.09), about 2.518.
    EXPECT_NEAR(std::sqrt(2.5f * 2.5f + 0.09f), hit.distance, 1e-5f);
    EXPECT_EQ(0, hit.mask) << "a wall has no polygon behind it";
    // An open line reaches its end: no hit.
    EXPECT_FALSE(manager.Raycast(&hit, Vector3f(0.5f, 0, 2.5f), Vector3f(5.5f, 0, 2.5f), filter));
    EXPECT_NEAR(5.5f, hit.position.x, 1e-5f);
    // A source far from every polygon finds none.
    EXPECT_FALSE(manager.Raycast(&hit, Vector3f(50, 0, 0.5f), Vector3f(5.5f, 0, 0.5f), filter));
    EXPECT_TRUE(std::isinf(hit.position.x));
}

TEST_F(NavMeshManagerTest, SamplePositionAndDistanceToEdge)
{
    NavMeshHit hit;
    EXPECT_TRUE(manager.SamplePosition(&hit, Vector3f(5.5f, 0.4f, 0.5f), filter, 0.5f));
    EXPECT_NEAR(0.4f, hit.distance, 1e-5f);
    EXPECT_EQ(4, hit.mask);
    EXPECT_EQ(Vector3f(0, 0, 0), hit.normal);
    // Found in the box, but the box corner is farther than the distance allows.
    EXPECT_FALSE(manager.SamplePosition(&hit, Vector3f(-0.4f, 0.4f, -0.4f), filter, 0.5f));
    // The nearest point is the grid corner (0, 0, 0). Each axis is off by 0.4, within 0.5, but the
    // distance is sqrt(0.48), about 0.69.
    EXPECT_FALSE(hit.hit);

    // From x = 2.6 the wall at x = 3 is 0.4 away and the outer edge at z = 0 is 0.5 away, so the
    // wall wins. The normal points back towards the source.
    EXPECT_TRUE(manager.DistanceToEdge(&hit, Vector3f(2.6f, 0, 0.5f), filter));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(0.4f, hit.distance, 1e-5f);
    EXPECT_NEAR(3.0f, hit.position.x, 1e-5f);
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-5f);
    EXPECT_EQ(1, hit.mask);
}

TEST_F(NavMeshManagerTest, PolygonPathsAndTheirCorners)
{
    NavMeshPath path;
    const int n = manager.CalculatePolygonPath(&path, Vector3f(2.5f, 0, 0.5f), Vector3f(4.5f, 0, 0.5f), filter);
    ASSERT_GT(n, 0);
    EXPECT_EQ(kPathComplete, path.status);
    EXPECT_EQ(size_t(n), path.polygons.size());
    EXPECT_EQ(grid->cell(2, 0), path.polygons.front());
    EXPECT_EQ(grid->cell(4, 0), path.polygons.back());
    // The path carries the mesh's change counter from when it was computed, so a later difference
    // shows that the mesh has changed since.
    EXPECT_EQ(manager.GetInternalNavMesh()->getChangeCounter(), path.timeStamp);
    EXPECT_EQ(0u, path.polygons.capacity() % 32);

    Vector3f corners[8];
    // A path between two different points needs at least a start and an end, so a single slot
    // yields no corners instead of a lone start.
    EXPECT_EQ(0, manager.CalculatePathCorners(corners, 1, path)) << "room for one corner";
    const int c = manager.CalculatePathCorners(corners, 8, path);
    ASSERT_EQ(4, c) << "start, round the wall's end at (3, 2) on both sides, end";
    EXPECT_NEAR(3.0f, corners[1].x, 1e-5f);
    EXPECT_NEAR(2.0f, corners[1].z, 1e-5f);
    EXPECT_NEAR(4.0f, corners[2].x, 1e-5f);
    EXPECT_NEAR(2.0f, corners[2].z, 1e-5f);

    // A target without a polygon in the query extents leaves the path as it was.
    const NavMeshPath before = path;
    EXPECT_EQ(0, manager.CalculatePolygonPath(&path, Vector3f(2.5f, 0, 0.5f), Vector3f(3.5f, 0, 0.5f), filter));
    EXPECT_EQ(before.polygons, path.polygons);
    EXPECT_EQ(before.status, path.status);
    // Comparisons with NaN are false, so a NaN source has to be refused without relying on a
    // distance being too large, and before the path is written.
    EXPECT_EQ(0, manager.CalculatePolygonPath(&path, Vector3f(NAN, 0, 0.5f), Vector3f(4.5f, 0, 0.5f), filter));
    EXPECT_EQ(before.polygons, path.polygons);

    // A line of six cells whose fourth the filter excludes: the target's polygon is found, the
    // search cannot reach it, and the path ends on the polygon nearest to it.
    GridSpec spec;
    spec.cellsPerTileX = 6;
    spec.cellsPerTileZ = 1;
    spec.flags = [](int cx, int) { return cx == 3 ? 2u : 1u; };
    Grid line(spec);
    NavMeshManager other;
    ASSERT_TRUE(other.LoadNavMesh(line.takeMesh(), 1024, nullptr));
    other.SetQueryExtents(Vector3f(0.3f, 1, 0.3f));
    NavMeshPath partial;
    // With the default filter the same line is complete, which proves that the partial result
    // below comes from the filter and not from a missing link.
    ASSERT_GT(other.CalculatePolygonPath(&partial, Vector3f(0.5f, 0, 0.5f), Vector3f(5.5f, 0, 0.5f), dtQueryFilter()), 0);
    EXPECT_EQ(kPathComplete, partial.status);
    dtQueryFilter blocked;
    blocked.setIncludeFlags(1u);
    // Cell 5 passes the filter; cell 3 blocks the way to it.
    const int m = other.CalculatePolygonPath(&partial, Vector3f(0.5f, 0, 0.5f), Vector3f(5.5f, 0, 0.5f), blocked);
    ASSERT_GT(m, 0);
    EXPECT_EQ(kPathPartial, partial.status);
    EXPECT_EQ(line.cell(2, 0), partial.polygons.back());
    // The target is pulled back to the last polygon reached: cell 2 covers x from 2 to 3, so 5.5
    // becomes 3.
    EXPECT_NEAR(3.0f, partial.targetPosition.x, 1e-5f);
}

TEST_F(NavMeshManagerTest, OffMeshConnectionsAndSettings)
{
    // The last argument is the area: area 2 gives the flag 1 << 2 = 4 expected below.
    const dtPolyRef ref = manager.AddOffMeshConnection(Vector3f(0.5f, 0, 2.5f), Vector3f(5.5f, 0, 2.5f), 7, true, 2);
    ASSERT_NE(0u, ref);
    Vector3f s, e;
    float r = 0;
    ASSERT_TRUE(manager.GetOffMeshConnection(ref, &s, &e, &r));
    EXPECT_EQ(Vector3f(0.5f, 0, 2.5f), s);
    EXPECT_EQ(Vector3f(5.5f, 0, 2.5f), e);
    EXPECT_EQ(manager.GetInternalNavMesh()->getOffMeshConnectionRadius(), r);
    EXPECT_EQ(4u, manager.GetInternalNavMesh()->getPolyFlags(ref)) << "flags are the area's bit";
    manager.SetOffMeshConnectionActive(ref, false);
    EXPECT_EQ(0u, manager.GetInternalNavMesh()->getPolyFlags(ref));
    // Deactivating twice must not lose the area's bit. The flags are already 0 here, yet
    // activating has to bring back 4.
    manager.SetOffMeshConnectionActive(ref, false);
    EXPECT_EQ(0u, manager.GetInternalNavMesh()->getPolyFlags(ref));
    manager.SetOffMeshConnectionActive(ref, true);
    EXPECT_EQ(4u, manager.GetInternalNavMesh()->getPolyFlags(ref));
    EXPECT_FALSE(manager.IsOffMeshConnectionOccupied(ref));
    manager.RemoveOffMeshConnection(ref);
    EXPECT_FALSE(manager.GetOffMeshConnection(ref, &s, &e, &r));
    // An area past 31 gives no flags: the connection is never walkable.
    const dtPolyRef high = manager.AddOffMeshConnection(Vector3f(0.5f, 0, 2.5f), Vector3f(5.5f, 0, 2.5f), 8, false, 40);
    // Shifting a 32-bit one by 40 is undefined in C++, so an area this large needs a case of its
    // own.
    EXPECT_EQ(0u, manager.GetInternalNavMesh()->getPolyFlags(high));

    // Occupation is marked in the crowd, and the manager has to report the crowd's state.
    manager.GetCrowd()->occupy(high);
    EXPECT_TRUE(manager.IsOffMeshConnectionOccupied(high));

    // Negative settings are clamped to 0, and the crowd must receive the clamped value as well.
    manager.SetAvoidancePredictionTime(-1);
    EXPECT_EQ(0.0f, manager.GetAvoidancePredictionTime());
    EXPECT_EQ(0.0f, manager.GetCrowd()->getAvoidancePredictionTime());
    manager.SetPathfindingIterationsPerFrame(-5);
    EXPECT_EQ(0, manager.GetPathfindingIterationsPerFrame());
    manager.SetPathfindingIterationsPerFrame(7);
    EXPECT_EQ(7, manager.GetCrowd()->getMaxPathIterations());
    dtCrowdHandle agent = -1;
    const float at[3] = {0.5f, 0, 0.5f};
    ASSERT_TRUE(manager.GetCrowd()->addAgent(agent, at, dtCrowdAgentParams()));
    // The agent is added first because the new cost has to reach the filters of agents already in
    // the crowd.
    manager.UpdateAllNavMeshAgentCosts(3, 4.0f);
    EXPECT_EQ(4.0f, manager.GetCrowd()->getAgentFilter(agent)->getAreaCost(3));
}

TEST_F(NavMeshManagerTest, TriangulationFansEachPolygon)
{
    NavMeshManager::Triangulation t;
    manager.Triangulate(t);
    // Eighteen cells less two holes leave 16 quads, so 64 vertices, 32 triangles with one area
    // each, and 96 indices.
    const size_t polygons = 6 * 3 - 2;
    EXPECT_EQ(polygons * 4, t.vertices.size()) << "shared vertices are emitted once per polygon";
    EXPECT_EQ(polygons * 2 * 3, t.indices.size());
    EXPECT_EQ(polygons * 2, t.areas.size());
    // The cast turns a negative index into a huge value, so one comparison checks both ends of the
    // range.
    for (int i : t.indices)
        EXPECT_LT(size_t(i), t.vertices.size());
}
} // namespace
