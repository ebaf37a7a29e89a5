/*
 * Turns polygon corridors into corner points and casts rays across the mesh, checking positions,
 * flags, references and status codes. A test builds a grid, gets a corridor from the path search
 * or writes one by hand, and passes it to straight, which runs findStraightPath and packs its
 * parallel output arrays into a list of corners. Hand-written corridors cover cases the search
 * would not return, such as a broken one. The ray tests skip the corridor step and call the query
 * directly.
 */
#include "NavMeshFixture.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using navtest::Grid;
using navtest::GridSpec;

// One point of a straight path without its height, because these tests check corners in the ground
// plane. The reference names the polygon entered at the point and is 0 at a completed end.
struct Corner
{
    float x, z;
    unsigned char flags;
    dtPolyRef ref;
};

class NavMeshStraightPathTest : public ::testing::Test
{
protected:
    void build(const GridSpec& spec)
    {
        grid.reset(new Grid(spec));
        ASSERT_EQ(DT_SUCCESS, query.init(&grid->mesh(), 2048));
    }
    // Keeps the polygons and drops the search status, so a test that depends on a complete
    // corridor has to check its ends or length.
    std::vector<dtPolyRef> corridor(dtPolyRef start, dtPolyRef end, const float* s, const float* e)
    {
        return navtest::findPath(query, start, end, s, e, filter).polys;
    }
    std::vector<Corner> straight(const float* s, const float* e, const std::vector<dtPolyRef>& path, int max = 32,
                                 dtStatus* status = nullptr)
    {
        // The buffers have exactly the size given to the query, three floats to a point. A larger
        // allocation would hide a write past the limit.
        std::vector<float> pts(static_cast<size_t>(max) * 3);
        std::vector<unsigned char> flags(static_cast<size_t>(max));
        std::vector<dtPolyRef> refs(static_cast<size_t>(max));
        // Stays 0 if the query fails without storing a point, which makes the returned list empty.
        int count = 0;
        const dtStatus st = query.findStraightPath(s, e, path.data(), int(path.size()), pts.data(), flags.data(),
                                                   refs.data(), &count, max);
        if (status)
            *status = st;
        std::vector<Corner> out;
        for (int i = 0; i < count; ++i)
            out.push_back({pts[size_t(i) * 3], pts[size_t(i) * 3 + 2], flags[size_t(i)], refs[size_t(i)]});
        return out;
    }
    // A row of five cells with cell 2 missing, and a connection over it from the centre of cell 1
    // to that of cell 3 (described by `p`).
    dtPolyRef buildWithConnectionOverAHole(dtOffMeshConnectionParams& p)
    {
        GridSpec spec;
        spec.cellsPerTileX = 5;
        spec.cellsPerTileZ = 1;
        spec.hole = [](int cx, int) { return cx == 2; };
        build(spec);
        grid->centre(1, 0, p.startPos);
        grid->centre(3, 0, p.endPos);
        p.flags = 1;
        return grid->mesh().addOffMeshConnection(&p);
    }
    std::unique_ptr<Grid> grid;
    dtNavMeshQuery query;
    dtQueryFilter filter;
};

TEST_F(NavMeshStraightPathTest, OnePolygonGivesStartAndEnd)
{
    build(GridSpec{});
    const float s[3] = {1.2f, 0, 1.3f}, e[3] = {1.7f, 0, 1.8f};
    dtStatus st;
    const auto corners = straight(s, e, {grid->cell(1, 1)}, 32, &st);
    EXPECT_EQ(DT_SUCCESS, st);
    ASSERT_EQ(2u, corners.size());
    EXPECT_EQ(DT_STRAIGHTPATH_START, corners[0].flags);
    EXPECT_EQ(grid->cell(1, 1), corners[0].ref);
    EXPECT_EQ(DT_STRAIGHTPATH_END, corners[1].flags);
    EXPECT_EQ(0u, corners[1].ref);
    EXPECT_FLOAT_EQ(1.8f, corners[1].z);

    // Start and end coincide, so the path has one point, and that point carries the end flag and
    // not the start flag.
    const auto same = straight(s, s, {grid->cell(1, 1)});
    ASSERT_EQ(1u, same.size());
    EXPECT_EQ(DT_STRAIGHTPATH_END, same[0].flags);

    // A nonzero count, to show that a rejected call resets it.
    int count = 5;
    float pts[6];
    const dtPolyRef none[] = {0};
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.findStraightPath(s, e, none, 1, pts, nullptr, nullptr, &count, 2));
    EXPECT_EQ(0, count);
}

TEST_F(NavMeshStraightPathTest, CornersAtTheGapInAWall)
{
    GridSpec spec;
    spec.cellsPerTileX = 5;
    spec.cellsPerTileZ = 5;
    spec.tilesX = 2;
    // The wall covers x from 4 to 5 and z from 0 to 4, so its free end has the corners (4, 4) and
    // (5, 4) expected below.
    spec.hole = [](int cx, int cz) { return cx == 4 && cz < 4; };
    build(spec);
    float s[3], e[3];
    grid->centre(0, 0, s);
    grid->centre(8, 0, e);
    const auto path = corridor(grid->cell(0, 0), grid->cell(8, 0), s, e);
    // The corridor decides the corners before the gap; the gap's two corners are always there.
    const auto corners = straight(s, e, path);
    ASSERT_GE(corners.size(), 4u);
    // Counted from the back because the number of corners before the gap can vary: the last is the
    // end, the two before it belong to the gap.
    const Corner& beforeGap = corners[corners.size() - 3];
    const Corner& afterGap = corners[corners.size() - 2];
    EXPECT_FLOAT_EQ(4.0f, beforeGap.x);
    EXPECT_FLOAT_EQ(4.0f, beforeGap.z);
    EXPECT_FLOAT_EQ(5.0f, afterGap.x);
    EXPECT_FLOAT_EQ(4.0f, afterGap.z);
    // The points between start and end are plain turns, so they have no flag.
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        EXPECT_EQ(0, corners[i].flags) << i;
    EXPECT_FLOAT_EQ(8.5f, corners.back().x);

    // Room for two points: the start and the first corner, flagged as too small.
    dtStatus st;
    const auto cut = straight(s, e, path, 2, &st);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, st);
    ASSERT_EQ(2u, cut.size());
    EXPECT_FLOAT_EQ(corners[1].x, cut[1].x);
    EXPECT_FLOAT_EQ(corners[1].z, cut[1].z);

    // A corridor with a break ends on the boundary of the polygon before it.
    std::vector<dtPolyRef> broken(path.begin(), path.begin() + 3);
    // Cell (9, 4) is not linked to the corridor's third cell, so there is no portal from one to
    // the other.
    broken.push_back(grid->cell(9, 4));
    const auto partial = straight(s, e, broken, 32, &st);
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, st);
    EXPECT_EQ(broken[2], partial.back().ref);
}

TEST_F(NavMeshStraightPathTest, OffMeshConnectionIsACorner)
{
    dtOffMeshConnectionParams p;
    const dtPolyRef con = buildWithConnectionOverAHole(p);
    float s[3], e[3];
    grid->centre(0, 0, s);
    grid->centre(4, 0, e);
    // Off the centre line, so that z = 0.5 at the connection is its own start position and not
    // simply the z of the path's start.
    s[2] = 0.2f;
    const auto path = corridor(grid->cell(0, 0), grid->cell(4, 0), s, e);
    // Two cells, the connection and two cells; without the connection the corridor would stop
    // after cell 1.
    ASSERT_EQ(5u, path.size());
    const auto corners = straight(s, e, path);
    ASSERT_GE(corners.size(), 3u);
    bool found = false;
    for (const Corner& c : corners)
        if (c.flags == DT_STRAIGHTPATH_OFFMESH_CONNECTION)
        {
            found = true;
            EXPECT_EQ(con, c.ref);
            EXPECT_FLOAT_EQ(1.5f, c.x);
            EXPECT_FLOAT_EQ(0.5f, c.z);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(DT_STRAIGHTPATH_END, corners.back().flags);
}

// A path that starts next to an off-mesh connection's start (closer than the portal test's
// millimetre, not equal) stores that start as its second point; with room for two points the
// corner after the connection must not be written past them.
TEST_F(NavMeshStraightPathTest, ACornerAfterAnOffMeshStartNeverPassesTheBuffer)
{
    dtOffMeshConnectionParams p;
    const dtPolyRef con = buildWithConnectionOverAHole(p);
    ASSERT_NE(0u, con);
    const float s[3] = {p.startPos[0] + 0.0005f, p.startPos[1], p.startPos[2]};
    const float e[3] = {p.endPos[0] + 0.5f, p.endPos[1], p.endPos[2] + 0.3f};
    // Written by hand so that the connection directly follows the start polygon.
    const std::vector<dtPolyRef> path = {grid->cell(1, 0), con, grid->cell(3, 0)};
    struct Case
    {
        int max;
        dtStatus status;
        // The whole path has four points: start, connection start, the corner after it and the
        // end. Room for two stops before that corner, room for three stops before the end, and
        // eight holds everything.
        size_t count;
    } const cases[] = {{2, DT_SUCCESS | DT_BUFFER_TOO_SMALL, 2}, {3, DT_SUCCESS | DT_BUFFER_TOO_SMALL, 3}, {8, DT_SUCCESS, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.max);
        dtStatus st = 0;
        const auto corners = straight(s, e, path, c.max, &st);
        EXPECT_EQ(c.status, st);
        ASSERT_EQ(c.count, corners.size());
        EXPECT_EQ(DT_STRAIGHTPATH_START, corners[0].flags);
        EXPECT_EQ(DT_STRAIGHTPATH_OFFMESH_CONNECTION, corners[1].flags);
        EXPECT_EQ(con, corners[1].ref);
    }
}

TEST_F(NavMeshStraightPathTest, Raycasts)
{
    GridSpec spec;
    spec.cellsPerTileX = 3;
    spec.cellsPerTileZ = 1;
    spec.tilesX = 2; // the ray crosses a tile border
    spec.flags = [](int cx, int) { return cx == 4 ? 2u : 1u; };
    spec.area = [](int cx, int) { return uint8_t(cx == 1 ? 5 : 0); };
    build(spec);
    // A raised cost must not shorten the ray: it counts towards the path cost checked at the end
    // and leaves t alone.
    filter.setAreaCost(5, 3.0f);
    const float s[3] = {0.5f, 0, 0.5f};
    struct Case
    {
        const char* name;
        float endX;
        unsigned int include;
        float t;
        int last, hit; // cells; -1 none
        float normalX;
        // The ray starts at x = 0.5. Going to 8.5 it is 8 long and meets the outer wall at x = 6
        // after 5.5, so t is 0.6875. With cell 4 excluded it stops at x = 4 after 3.5, so t is
        // 0.4375.
        int pathCount;
    } cases[] = {
        {"ends inside the start polygon", 0.9f, 0xffffffffu, 1.0f, 0, 0, 0.0f, 1},
        {"reaches its end further on", 3.5f, 0xffffffffu, 1.0f, 3, 3, 0.0f, 4},
        {"stops at the outer wall", 8.5f, 0xffffffffu, 5.5f / 8.0f, 5, -1, -1.0f, 6},
        {"stops at an excluded area", 8.5f, 1u, 3.5f / 8.0f, 3, 4, -1.0f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        filter.setIncludeFlags(c.include);
        const float e[3] = {c.endX, 0, 0.5f};
        dtRaycastResult hit;
        dtPolyRef path[16];
        int count = 0;
        ASSERT_EQ(DT_SUCCESS, query.raycast(grid->cell(0, 0), s, e, &filter, &hit, path, &count, 16));
        EXPECT_NEAR(c.t, hit.t, 1e-5f);
        EXPECT_EQ(grid->cell(c.last, 0), hit.lastPolygon);
        // Three outcomes are told apart: a ray that reaches its end reports the last polygon here
        // too, a wall gives 0, and an excluded polygon is named although the ray did not enter it.
        EXPECT_EQ(c.hit < 0 ? 0 : grid->cell(c.hit, 0), hit.hitPolygon);
        EXPECT_FLOAT_EQ(c.normalX, hit.hitNormal[0]);
        EXPECT_EQ(c.pathCount, count);
        // The cells form a single row, so the visited polygons must be cells 0, 1, 2 and so on, in
        // order across the tile border.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(grid->cell(i, 0), path[i]);
    }
    // Cost: the ray spends a metre in the area of cost 3.
    filter.setIncludeFlags(0xffffffffu);
    const float e[3] = {2.5f, 0, 0.5f};
    dtRaycastResult hit;
    ASSERT_EQ(DT_SUCCESS, query.raycast(grid->cell(0, 0), s, e, &filter, &hit, nullptr, nullptr, 0));
    // The ray is 2 long, a quarter of it in cell 0, half in cell 1 at cost 3 and a quarter in cell
    // 2, so the cost is 2 * 2 = 4.
    EXPECT_NEAR((0.25f + 0.5f * 3.0f + 0.25f) * 2.0f, hit.pathCost, 1e-4f);

    // The same ray crosses three cells. A buffer for one keeps the first and reports the cut,
    // while the cast itself still succeeds.
    dtPolyRef one[1];
    int count = 0;
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, query.raycast(grid->cell(0, 0), s, e, &filter, &hit, one, &count, 1));
    EXPECT_EQ(1, count);
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.raycast(0, s, e, &filter, &hit, nullptr, nullptr, 0));
}
} // namespace
