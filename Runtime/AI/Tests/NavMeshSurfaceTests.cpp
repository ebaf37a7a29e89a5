/*
 * Checks two queries of dtNavMeshQuery on small grids of unit cells: moving a point along the
 * surface and finding the nearest wall. A test describes its grid in a GridSpec, calls build, sets
 * the shared filter and then queries from a cell's polygon. Results are compared with literal
 * positions and polygon paths; holes, outer borders and polygons that the filter excludes all act
 * as walls.
 */
#include "NavMeshFixture.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using navtest::Grid;
using navtest::GridSpec;

class NavMeshSurfaceTest : public ::testing::Test
{
protected:
    // May be called again within a test: the query is initialised anew because its previous mesh
    // goes away with the old grid.
    void build(const GridSpec& spec)
    {
        grid.reset(new Grid(spec));
        ASSERT_EQ(DT_SUCCESS, query.init(&grid->mesh(), 2048));
    }
    struct Move
    {
        dtStatus status;
        float pos[3];
        std::vector<dtPolyRef> visited;
    };
    Move move(dtPolyRef start, const float* s, const float* e, int maxVisited = 16)
    {
        Move m{};
        std::vector<dtPolyRef> visited(static_cast<size_t>(maxVisited));
        // Stays -1 if the call never writes it; the max below turns that into an empty list
        // instead of an invalid range.
        int count = -1;
        m.status = query.moveAlongSurface(start, s, e, &filter, m.pos, visited.data(), &count, maxVisited);
        m.visited.assign(visited.begin(), visited.begin() + std::max(count, 0));
        return m;
    }
    std::vector<dtPolyRef> cells(std::initializer_list<std::pair<int, int>> list) const
    {
        std::vector<dtPolyRef> out;
        for (const auto& c : list)
            out.push_back(grid->cell(c.first, c.second));
        return out;
    }
    // Declared before query so that it is destroyed after it, as the query points to the grid's
    // mesh.
    std::unique_ptr<Grid> grid;
    dtNavMeshQuery query;
    dtQueryFilter filter;
};

TEST_F(NavMeshSurfaceTest, SurfaceMoveReachesItsEndOrStopsOnTheNearestWall)
{
    GridSpec spec;
    spec.cellsPerTileX = 4;
    spec.cellsPerTileZ = 3;
    spec.hole = [](int cx, int cz) { return cx == 2 && cz == 1; };
    build(spec);
    // The hole covers x 2 to 3 and z 1 to 2. Target (2.5, 1.2) lies 0.5 from its left side but 0.2
    // from its lower side, so the move goes round through (1, 0) and (2, 0) to z 1. Target (2.5,
    // 1.5) is 0.5 from both, and the start cell's own wall wins the tie.
    struct Case
    {
        const char* name;
        float sx, sz, ex, ez;
        float rx, rz; // where the move ends
        std::vector<std::pair<int, int>> visited;
    } cases[] = {
        {"inside the start polygon", 0.2f, 0.5f, 0.8f, 0.6f, 0.8f, 0.6f, {{0, 0}}},
        {"over open cells", 0.5f, 0.5f, 3.5f, 0.5f, 3.5f, 0.5f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"beyond the outer wall", 0.5f, 0.5f, 6.0f, 0.5f, 4.0f, 0.5f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"into the hole", 1.5f, 1.5f, 2.5f, 1.5f, 2.0f, 1.5f, {{1, 1}}},
        {"slides along the wall", 1.5f, 1.5f, 2.3f, 1.6f, 2.0f, 1.6f, {{1, 1}}},
        {"round the hole to the nearer wall below it", 1.5f, 1.5f, 2.5f, 1.2f, 2.5f, 1.0f, {{1, 1}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        filter = dtQueryFilter();
        const int sx = int(c.sx), sz = int(c.sz);
        const float s[3] = {c.sx, 0, c.sz}, e[3] = {c.ex, 0, c.ez};
        const Move m = move(grid->cell(sx, sz), s, e);
        EXPECT_EQ(DT_SUCCESS, m.status);
        EXPECT_NEAR(c.rx, m.pos[0], 1e-5f);
        EXPECT_NEAR(c.rz, m.pos[2], 1e-5f);
        std::vector<dtPolyRef> expected;
        for (const auto& v : c.visited)
            expected.push_back(grid->cell(v.first, v.second));
        EXPECT_EQ(expected, m.visited);
    }

    // An excluded polygon is a wall too.
    spec.hole = [](int, int) { return false; };
    // Column 2 carries only flag 2, so a filter that includes just flag 1 stops the move at x 2.
    spec.flags = [](int cx, int) { return cx == 2 ? 2u : 1u; };
    build(spec);
    filter.setIncludeFlags(1u);
    const float s[3] = {0.5f, 0, 0.5f}, e[3] = {3.5f, 0, 0.5f};
    Move m = move(grid->cell(0, 0), s, e);
    EXPECT_EQ(DT_SUCCESS, m.status);
    EXPECT_NEAR(2.0f, m.pos[0], 1e-5f);
    EXPECT_EQ(cells({{0, 0}, {1, 0}}), m.visited);

    // Room for fewer polygons than the move crossed: the first ones, flagged.
    filter = dtQueryFilter();
    // The default filter opens column 2 again: four cells are crossed and two fit.
    m = move(grid->cell(0, 0), s, e, 2);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, m.status);
    EXPECT_EQ(cells({{0, 0}, {1, 0}}), m.visited);

    // Bad starts.
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, move(0, s, e).status);
    filter.setIncludeFlags(2u);
    // The start cell has flag 1 and fails the filter: a plain failure, without the
    // invalid-parameter bit that reference 0 gives.
    m = move(grid->cell(0, 0), s, e);
    EXPECT_EQ(DT_FAILURE, m.status);
    EXPECT_TRUE(m.visited.empty());
}

TEST_F(NavMeshSurfaceTest, DistanceToWallFindsTheNearestEdgeAndItsNormal)
{
    GridSpec spec;
    spec.cellsPerTileX = 2;
    spec.cellsPerTileZ = 2;
    spec.tilesX = 2; // the flood crosses a tile border
    spec.tilesZ = 2;
    spec.flags = [](int cx, int) { return cx == 3 ? 2u : 1u; };
    build(spec);
    struct Case
    {
        const char* name;
        unsigned int include;
        float cx, cz;
        // Distance, nearest wall point, and the normal, which points from the wall towards the
        // centre: from z 0 to z 0.4 gives (0, 1).
        float dist, hx, hz, nx, nz;
    } cases[] = {
        {"the outer wall below", 0xffffffffu, 1.5f, 0.4f, 0.4f, 1.5f, 0.0f, 0, 1},
        {"across the tile border", 0xffffffffu, 2.4f, 3.3f, 0.7f, 2.4f, 4.0f, 0, -1},
        {"an excluded column", 1u, 2.6f, 2.0f, 0.4f, 3.0f, 2.0f, -1, 0},
        {"exactly on the wall: the edge's own normal", 0xffffffffu, 1.5f, 0.0f, 0.0f, 1.5f, 0.0f, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        filter.setIncludeFlags(c.include);
        const float centre[3] = {c.cx, 0, c.cz};
        float dist = -1, hit[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
        unsigned int flags = 0;
        const dtPolyRef start = grid->cell(int(c.cx), std::min(int(c.cz), 3));
        ASSERT_EQ(DT_SUCCESS, query.findDistanceToWall(start, centre, &filter, &dist, hit, normal, &flags));
        EXPECT_NEAR(c.dist, dist, 1e-5f);
        EXPECT_NEAR(c.hx, hit[0], 1e-5f);
        EXPECT_NEAR(c.hz, hit[2], 1e-5f);
        EXPECT_NEAR(c.nx, normal[0], 1e-5f);
        EXPECT_EQ(0.0f, normal[1]);
        EXPECT_NEAR(c.nz, normal[2], 1e-5f);
        // Column 3 has flags 2, yet the case that stops at its border expects 1: the flags are
        // those of the polygon on the walkable side.
        EXPECT_EQ(1u, flags);
    }
    float dist, hit[3], normal[3];
    const float centre[3] = {1.5f, 0, 0.4f};
    filter.setIncludeFlags(0xffffffffu);
    EXPECT_EQ(DT_SUCCESS, query.findDistanceToWall(grid->cell(1, 0), centre, &filter, &dist, hit, normal, nullptr));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.findDistanceToWall(0, centre, &filter, &dist, hit, normal, nullptr));
}
} // namespace
