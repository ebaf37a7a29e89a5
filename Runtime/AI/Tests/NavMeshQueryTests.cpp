/*
 * Exercises the node pool and queue behind the path search, then the mesh queries built on them:
 * surface height, nearest and closest points, portals between polygons, and the sliced search.
 * Query tests first call build, which makes a grid and binds the query object to its mesh; the
 * shared filter then decides which polygons pass and what areas cost. Most path tests go through
 * findPath, which runs init, update and finalize in one go, while one test drives those steps
 * itself. Status codes are compared with their detail bits, since a partial or cut result still
 * counts as success.
 */
#include "NavMeshFixture.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using navtest::Grid;
using navtest::GridSpec;

using navtest::findPath;
using navtest::Path;

TEST(NavMeshNodes, PoolFindsByIdAndRefusesWhenFull)
{
    // Room for three nodes: ids 11, 12 and the long one fill it, so a new id, 13, gets null.
    // Asking again for 11 returns the existing node and takes no room.
    dtNodePool pool(3, 4);
    dtNode* a = pool.getNode(11);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, pool.getNode(11));
    EXPECT_NE(nullptr, pool.getNode(12));
    // This id does not fit in 32 bits, so a pool that cut ids short would not keep it whole.
    EXPECT_NE(nullptr, pool.getNode(0x1234567890ull));
    EXPECT_EQ(nullptr, pool.getNode(13));
    EXPECT_EQ(a, pool.findNode(11));
    // Clearing forgets the ids and gives the room back: 11 is no longer found, and 13, refused
    // before, now gets a node.
    pool.clear();
    EXPECT_EQ(nullptr, pool.findNode(11));
    EXPECT_NE(nullptr, pool.getNode(13));
}

TEST(NavMeshNodes, QueuePopsInTotalOrderAndRespectsModify)
{
    dtNode nodes[6] = {};
    // The total 1 occurs twice, so equal totals must both survive the ordering.
    const float totals[] = {5, 1, 4, 1, 3, 2};
    dtNodeQueue queue(6);
    for (int i = 0; i < 6; ++i)
    {
        nodes[i].total = totals[i];
        queue.push(&nodes[i]);
    }
    // The queue holds pointers, so changing a total does not move the node by itself. modify has
    // to follow the change, or node 0 would keep the place it had with total 5.
    nodes[0].total = 0; // lowered while queued
    queue.modify(&nodes[0]);
    std::vector<float> popped;
    while (!queue.empty())
        popped.push_back(queue.pop()->total);
    EXPECT_EQ((std::vector<float>{0, 1, 1, 2, 3, 4}), popped);
}

class NavMeshQueryTest : public ::testing::Test
{
protected:
    // Returns void because the ASSERT macros of GoogleTest need that; the results are left in the
    // members. The node limit is a parameter so that a test can make the search run out.
    void build(const GridSpec& spec, int maxNodes = 2048)
    {
        grid.reset(new Grid(spec));
        ASSERT_EQ(DT_SUCCESS, query.init(&grid->mesh(), maxNodes));
    }
    // Declared before the query, so it is destroyed after it and the mesh outlives the query that
    // points to it.
    std::unique_ptr<Grid> grid;
    dtNavMeshQuery query;
    dtQueryFilter filter;
};

TEST_F(NavMeshQueryTest, HeightsFollowTheDetailMesh)
{
    GridSpec spec;
    // A sloped plane makes the expected heights easy to derive: at (1.5, 2.5) it is 0.75 - 0.625 =
    // 0.125.
    spec.height = [](float x, float z) { return 0.5f * x - 0.25f * z; };
    build(spec);
    const dtPolyRef cell = grid->cell(1, 2);
    struct Case
    {
        float x, z, expected;
    } cases[] = {
        {1.5f, 2.5f, 0.125f},  // inside
        {1.0f, 2.0f, 0.0f},    // on a corner
        {1.25f, 2.9f, -0.1f},  // near an edge, inside
        {0.5f, 2.5f, -0.125f}, // outside: the nearest detail edge (x = 1) gives the height
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        // The height of 100 must have no influence, since the surface is looked up by x and z
        // alone.
        const float pos[3] = {c.x, 100.0f, c.z};
        // A value that none of the cases expects, so an output left unwritten is noticed.
        float h = -1;
        ASSERT_EQ(DT_SUCCESS, query.getPolyHeight(cell, pos, &h));
        EXPECT_NEAR(c.expected, h, 1e-5f);
    }
    const float pos[3] = {1.5f, 0, 2.5f};
    float h;
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.getPolyHeight(cell + 100, pos, &h));
}

TEST_F(NavMeshQueryTest, DetailVerticesBeyondThePolygonsAreUsed)
{
    GridSpec spec;
    spec.centreBump = 1.0f;
    build(spec);
    float centre[3];
    grid->centre(2, 2, centre);
    float h = 0;
    ASSERT_EQ(DT_SUCCESS, query.getPolyHeight(grid->cell(2, 2), centre, &h));
    EXPECT_NEAR(1.0f, h, 1e-5f);
    // Halfway between the cell's edge at x = 2, height 0, and its raised centre at x = 2.5, height
    // 1, so the height is 0.5.
    const float quarter[3] = {2.25f, 0, 2.5f};
    ASSERT_EQ(DT_SUCCESS, query.getPolyHeight(grid->cell(2, 2), quarter, &h));
    EXPECT_NEAR(0.5f, h, 1e-5f);

    // The unfiltered mesh search measures to the detail surface, so the raised centre is nearest.
    float nearest[3];
    // The point is 0.2 above the raised centre but 1.2 above the flat base polygon.
    const float above[3] = {2.5f, 1.2f, 2.5f}, ext[3] = {2, 2, 2};
    EXPECT_EQ(grid->cell(2, 2), grid->mesh().findNearestPoly(above, ext, nearest));
    EXPECT_NEAR(1.0f, nearest[1], 1e-5f);
}

TEST_F(NavMeshQueryTest, NearestPolygonHonoursTheFilter)
{
    GridSpec spec;
    spec.flags = [](int cx, int) { return cx < 2 ? 2u : 1u; };
    build(spec);
    // The point lies over cell 1. Once the filter excludes flag 2, the nearest polygon left is
    // cell 2, whose edge x = 2 is 0.8 away, and z stays 0.5.
    const float pos[3] = {1.2f, 0.3f, 0.5f}, ext[3] = {2, 1, 2};
    float nearest[3];
    EXPECT_EQ(grid->cell(1, 0), query.findNearestPoly(pos, ext, &filter, nearest));
    EXPECT_FLOAT_EQ(1.2f, nearest[0]);
    EXPECT_FLOAT_EQ(0.0f, nearest[1]);

    filter.setIncludeFlags(1);
    EXPECT_EQ(grid->cell(2, 0), query.findNearestPoly(pos, ext, &filter, nearest));
    EXPECT_FLOAT_EQ(2.0f, nearest[0]);
    EXPECT_FLOAT_EQ(0.5f, nearest[2]);

    filter.setIncludeFlags(4);
    // A leftover value, to show that a search without a result clears the point as well as
    // returning 0.
    nearest[0] = 7;
    EXPECT_EQ(0u, query.findNearestPoly(pos, ext, &filter, nearest));
    EXPECT_EQ(0.0f, nearest[0]);
}

TEST_F(NavMeshQueryTest, ClosestPointsOnPolygonsAndConnections)
{
    GridSpec spec;
    spec.height = [](float x, float) { return x; };
    build(spec);
    const dtPolyRef cell = grid->cell(1, 1);
    float out[3];
    const float inside[3] = {1.5f, 9.0f, 1.5f};
    ASSERT_EQ(DT_SUCCESS, query.closestPointOnPoly(cell, inside, out));
    EXPECT_FLOAT_EQ(1.5f, out[1]); // height from the surface
    ASSERT_EQ(DT_SUCCESS, query.closestPointOnPolyBoundary(cell, inside, out));
    EXPECT_FLOAT_EQ(9.0f, out[1]); // inside: the position itself
    // The point is clamped to the edge x = 2 of the cell, and the height is then read there, where
    // the surface is at 2.
    const float outside[3] = {3.0f, 0.0f, 1.25f};
    ASSERT_EQ(DT_SUCCESS, query.closestPointOnPoly(cell, outside, out));
    EXPECT_FLOAT_EQ(2.0f, out[0]);
    EXPECT_FLOAT_EQ(2.0f, out[1]);
    EXPECT_FLOAT_EQ(1.25f, out[2]);

    dtOffMeshConnectionParams p;
    grid->centre(0, 0, p.startPos);
    grid->centre(3, 0, p.endPos);
    p.flags = 1;
    const dtPolyRef con = grid->mesh().addOffMeshConnection(&p);
    // This point lies on the line between the connection's ends, so a projection would give x = 3.
    // The expected 3.5 shows that the nearer end point is returned instead.
    const float nearEnd[3] = {3.0f, 3.0f, 0.5f};
    ASSERT_EQ(DT_SUCCESS, query.closestPointOnPoly(con, nearEnd, out));
    EXPECT_FLOAT_EQ(3.5f, out[0]);
    float h;
    const float mid[3] = {2.0f, 2.0f, 0.5f};
    ASSERT_EQ(DT_SUCCESS, query.getPolyHeight(con, mid, &h));
    // The middle is equally far from both ends, so the share is one half and the height is 0.5 + 3
    // * 0.5 = 2.
    EXPECT_NEAR(0.5f + 3.0f * (std::sqrt(1.5f * 1.5f * 2) / (2 * std::sqrt(1.5f * 1.5f * 2))), h, 1e-4f);
    grid->mesh().removeOffMeshConnection(con);
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.closestPointOnPoly(con, nearEnd, out));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.getPolyHeight(con, mid, &h));
}

TEST_F(NavMeshQueryTest, PortalPoints)
{
    build(GridSpec{});
    float l[3], r[3];
    // East edge of (1,1) runs from (2, 2) to (2, 1).
    ASSERT_EQ(DT_SUCCESS, query.getPortalPoints(grid->cell(1, 1), grid->cell(2, 1), l, r));
    EXPECT_FLOAT_EQ(2.0f, l[0]);
    EXPECT_FLOAT_EQ(2.0f, l[2]);
    EXPECT_FLOAT_EQ(1.0f, r[2]);
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.getPortalPoints(grid->cell(1, 1), grid->cell(3, 3), l, r));

    // A tile-border link covering part of the edge narrows the portal.
    dtNavMesh& mesh = grid->mesh();
    // The two cells do not touch; the link is made by hand, and the portal follows the link. Its
    // limits are shares of 255: 51 is 0.2 and 204 is 0.8. Measured from z = 1 down to z = 0, that
    // gives 0.8 on the left and 0.2 on the right.
    ASSERT_EQ(DT_SUCCESS, mesh.connectPolygons(grid->cell(3, 0), grid->cell(0, 3), 2, 0, 51, 204));
    ASSERT_EQ(DT_SUCCESS, query.getPortalPoints(grid->cell(3, 0), grid->cell(0, 3), l, r));
    EXPECT_FLOAT_EQ(4.0f, l[0]);
    EXPECT_FLOAT_EQ(0.8f, l[2]);
    EXPECT_FLOAT_EQ(0.2f, r[2]);

    dtOffMeshConnectionParams p;
    p.startPos[0] = 0.3f;
    p.startPos[2] = 0.4f;
    p.endPos[0] = 3.5f;
    p.endPos[2] = 3.5f;
    p.flags = 1;
    const dtPolyRef con = mesh.addOffMeshConnection(&p);
    // At a connection the portal shrinks to a point: left and right are both its start when
    // entering it, and its end when leaving.
    ASSERT_EQ(DT_SUCCESS, query.getPortalPoints(grid->cell(0, 0), con, l, r));
    EXPECT_FLOAT_EQ(0.3f, l[0]);
    EXPECT_FLOAT_EQ(0.4f, r[2]);
    ASSERT_EQ(DT_SUCCESS, query.getPortalPoints(con, grid->cell(3, 3), l, r));
    EXPECT_FLOAT_EQ(3.5f, l[0]);
    // Here the plain failure code is expected, without the invalid-parameter bit that the unlinked
    // pair of cells gave above.
    EXPECT_EQ(DT_FAILURE, query.getPortalPoints(grid->cell(3, 3), con, l, r)); // one way
}

TEST_F(NavMeshQueryTest, PathOnOnePolygon)
{
    build(GridSpec{});
    const float s[3] = {1.2f, 0, 1.2f}, e[3] = {1.8f, 0, 1.7f};
    const Path p = findPath(query, grid->cell(1, 1), grid->cell(1, 1), s, e, filter);
    EXPECT_EQ(DT_SUCCESS, p.status);
    EXPECT_EQ((std::vector<dtPolyRef>{grid->cell(1, 1)}), p.polys);
}

TEST_F(NavMeshQueryTest, PathGoesAroundAWall)
{
    GridSpec spec;
    spec.cellsPerTileX = 5;
    spec.cellsPerTileZ = 5;
    spec.tilesX = 2;
    // A wall at x = 4 with one gap at z = 4, crossing the tile border next to it.
    spec.hole = [](int cx, int cz) { return cx == 4 && cz < 4; };
    build(spec);
    float s[3], e[3];
    grid->centre(0, 0, s);
    grid->centre(8, 0, e);
    const Path p = findPath(query, grid->cell(0, 0), grid->cell(8, 0), s, e, filter);
    ASSERT_EQ(DT_SUCCESS, p.status);
    ASSERT_FALSE(p.polys.empty());
    EXPECT_EQ(grid->cell(0, 0), p.polys.front());
    EXPECT_EQ(grid->cell(8, 0), p.polys.back());
    bool throughGap = false;
    for (size_t i = 0; i < p.polys.size(); ++i)
    {
        // Row 4 is the one way past the wall, so a corridor without cell (4, 4) would have crossed
        // a hole.
        throughGap |= p.polys[i] == grid->cell(4, 4);
        if (i)
        {
            float l[3], r[3];
            // Consecutive polygons must be linked, including the pair that crosses the tile
            // border.
            EXPECT_EQ(DT_SUCCESS, query.getPortalPoints(p.polys[i - 1], p.polys[i], l, r)) << i;
        }
    }
    EXPECT_TRUE(throughGap);
    EXPECT_EQ(17u, p.polys.size()); // 4 up, 8 across, 4 down, plus the start
}

TEST_F(NavMeshQueryTest, ExpensiveAreaIsAvoided)
{
    GridSpec spec;
    spec.cellsPerTileX = 5;
    spec.cellsPerTileZ = 3;
    // The first and last cells keep area 0, so a detour can avoid area 3 completely and the loop
    // below can check the whole corridor.
    spec.area = [](int cx, int cz) { return uint8_t(cz == 0 && cx > 0 && cx < 4 ? 3 : 0); };
    build(spec);
    float s[3], e[3];
    grid->centre(0, 0, s);
    grid->centre(4, 0, e);
    const Path straight = findPath(query, grid->cell(0, 0), grid->cell(4, 0), s, e, filter);
    EXPECT_EQ(5u, straight.polys.size());
    // The search reads costs from the filter, so the same mesh gives another path: crossing three
    // cells at cost 10 loses to the detour through row 1, which takes seven polygons instead of
    // five.
    filter.setAreaCost(3, 10.0f);
    const Path around = findPath(query, grid->cell(0, 0), grid->cell(4, 0), s, e, filter);
    EXPECT_EQ(7u, around.polys.size());
    for (dtPolyRef ref : around.polys)
        EXPECT_NE(3, grid->mesh().getPolyArea(ref));
}

TEST_F(NavMeshQueryTest, OffMeshConnectionJoinsSeparateIslands)
{
    GridSpec spec;
    spec.cellsPerTileX = 5;
    spec.cellsPerTileZ = 1;
    spec.hole = [](int cx, int) { return cx == 2; };
    build(spec);
    float s[3], e[3];
    grid->centre(0, 0, s);
    grid->centre(4, 0, e);
    const Path cut = findPath(query, grid->cell(0, 0), grid->cell(4, 0), s, e, filter);
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, cut.status);
    // The corridor stops at the hole, on the reachable cell nearest to the end.
    EXPECT_EQ((std::vector<dtPolyRef>{grid->cell(0, 0), grid->cell(1, 0)}), cut.polys);

    dtOffMeshConnectionParams p;
    grid->centre(1, 0, p.startPos);
    grid->centre(3, 0, p.endPos);
    p.flags = 1;
    const dtPolyRef con = grid->mesh().addOffMeshConnection(&p);
    const Path jump = findPath(query, grid->cell(0, 0), grid->cell(4, 0), s, e, filter);
    EXPECT_EQ(DT_SUCCESS, jump.status);
    EXPECT_EQ((std::vector<dtPolyRef>{grid->cell(0, 0), grid->cell(1, 0), con, grid->cell(3, 0), grid->cell(4, 0)}), jump.polys);

    // A one-way connection cannot be walked back.
    const Path back = findPath(query, grid->cell(4, 0), grid->cell(0, 0), e, s, filter);
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, back.status);
    // A connection with flags 0 no longer passes the filter.
    grid->mesh().setOffMeshConnectionFlags(con, 0);
    EXPECT_TRUE(dtStatusDetail(findPath(query, grid->cell(0, 0), grid->cell(4, 0), s, e, filter).status, DT_PARTIAL_RESULT));
}

TEST_F(NavMeshQueryTest, UnreachableEndGivesPartialPathToTheNearestPolygon)
{
    GridSpec spec;
    spec.cellsPerTileX = 6;
    spec.cellsPerTileZ = 4;
    spec.hole = [](int cx, int) { return cx == 3; };
    build(spec);
    float s[3], e[3];
    grid->centre(0, 3, s);
    // The end is in row 1 and the start in row 3. The partial path must therefore also change rows
    // and end at (2, 1), beside the wall, instead of going straight to (2, 3).
    grid->centre(5, 1, e);
    const Path p = findPath(query, grid->cell(0, 3), grid->cell(5, 1), s, e, filter);
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, p.status);
    ASSERT_FALSE(p.polys.empty());
    EXPECT_EQ(grid->cell(0, 3), p.polys.front());
    EXPECT_EQ(grid->cell(2, 1), p.polys.back());
}

TEST_F(NavMeshQueryTest, SmallPoolRunsOutOfNodes)
{
    GridSpec spec;
    spec.cellsPerTileX = 20;
    spec.cellsPerTileZ = 20;
    // A corner-to-corner path needs 39 of the 400 cells, far more than eight nodes can hold, so
    // the search gives up early with the best corridor it has.
    build(spec, 8);
    float s[3], e[3];
    grid->centre(0, 0, s);
    grid->centre(19, 19, e);
    const Path p = findPath(query, grid->cell(0, 0), grid->cell(19, 19), s, e, filter);
    EXPECT_TRUE(dtStatusSucceed(p.status));
    EXPECT_TRUE(dtStatusDetail(p.status, DT_OUT_OF_NODES));
    EXPECT_TRUE(dtStatusDetail(p.status, DT_PARTIAL_RESULT));
    EXPECT_EQ(grid->cell(0, 0), p.polys.front());
}

TEST_F(NavMeshQueryTest, ShortBufferKeepsTheFirstPolygons)
{
    build(GridSpec{});
    float s[3], e[3];
    grid->centre(0, 0, s);
    grid->centre(3, 0, e);
    // The full corridor has four cells. With room for one, the start is kept, so a cut path can
    // still be followed from its beginning.
    const Path p = findPath(query, grid->cell(0, 0), grid->cell(3, 0), s, e, filter, 1);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, p.status);
    EXPECT_EQ((std::vector<dtPolyRef>{grid->cell(0, 0)}), p.polys);
}

TEST_F(NavMeshQueryTest, SlicedSearchInStepsAndBadInput)
{
    GridSpec spec;
    spec.cellsPerTileX = 8;
    spec.cellsPerTileZ = 1;
    spec.flags = [](int cx, int) { return cx == 7 ? 2u : 1u; };
    build(spec);
    float s[3], e[3];
    grid->centre(0, 0, s);
    grid->centre(6, 0, e);
    ASSERT_EQ(DT_IN_PROGRESS, query.initSlicedFindPath(grid->cell(0, 0), grid->cell(6, 0), s, e, &filter));
    int iterations = 0, done = 0;
    dtStatus st = DT_IN_PROGRESS;
    // The guard ends the loop even if the search keeps reporting that it is in progress.
    for (int guard = 0; guard < 100 && dtStatusInProgress(st); ++guard)
    {
        st = query.updateSlicedFindPath(1, &done);
        EXPECT_EQ(1, done);
        ++iterations;
    }
    EXPECT_EQ(DT_SUCCESS, st);
    // One polygon is expanded per iteration. The row from cell 0 to cell 6 has seven, and the
    // search finishes when it takes the last one.
    EXPECT_EQ(7, iterations);
    int count = 0;
    EXPECT_EQ(DT_SUCCESS, query.finalizeSlicedFindPath(&count));
    EXPECT_EQ(7, count);

    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.initSlicedFindPath(0, grid->cell(6, 0), s, e, &filter));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.initSlicedFindPath(grid->cell(0, 0), grid->cell(0, 0) + 1000, s, e, &filter));
    // The failed init has left no search to finalize, so the count must drop from 7 to 0.
    EXPECT_EQ(DT_FAILURE, query.finalizeSlicedFindPath(&count));
    EXPECT_EQ(0, count);
    // Now the start, with flag 1, is excluded while cell 7, with flag 2, passes. Both references
    // are valid, so the failure comes without the invalid-parameter bit.
    filter.setIncludeFlags(2);
    EXPECT_EQ(DT_FAILURE, query.initSlicedFindPath(grid->cell(0, 0), grid->cell(7, 0), s, e, &filter));
    dtPolyRef path[4];
    EXPECT_EQ(DT_FAILURE, query.getPath(path, &count, 4));

    // A connection removed while the search runs fails the search.
    filter.setIncludeFlags(0xffffffffu);
    dtOffMeshConnectionParams p;
    grid->centre(2, 0, p.startPos);
    grid->centre(6, 0, p.endPos);
    p.flags = 1;
    const dtPolyRef con = grid->mesh().addOffMeshConnection(&p);
    // The connection itself is the goal. It has to be removed after init and before update, so
    // that the running search meets a reference that was valid when it began.
    ASSERT_EQ(DT_IN_PROGRESS, query.initSlicedFindPath(grid->cell(0, 0), con, s, p.startPos, &filter));
    grid->mesh().removeOffMeshConnection(con);
    EXPECT_EQ(DT_FAILURE, query.updateSlicedFindPath(100, &done));
}
} // namespace
