/*
 * Exercises dtNavMesh directly: which polygon references it accepts, how off-mesh connections are
 * added, linked, changed and removed, what box queries deliver with and without a tree, and how
 * links are built. A test makes its own Grid or a bare dtNavMesh, so meshes are not shared. A
 * connection's reference encodes a slot and a salt; links tie it to the ground polygons at its
 * ends, and removal drops those links and makes the reference stale.
 */
#include "NavMeshFixture.h"

#include "Runtime/AI/Internal/NavMesh/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace
{
using navtest::Grid;
using navtest::GridSpec;

// Keeps the batch sizes beside the set of references, because the set alone would hide a polygon
// delivered twice.
struct Collect : dtQueryCallback
{
    std::vector<int> batches;
    std::set<dtPolyRef> refs;
    void processPolygons(const dtMeshTile*, const dtPolyRef* r, const dtPoly* const*, int count) override
    {
        batches.push_back(count);
        refs.insert(r, r + count);
    }
};

// Counts instead of answering yes or no, so a doubled link shows up as 2. An invalid from has no
// first link and gives 0.
int linksBetween(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to)
{
    int n = 0;
    for (const dtLink* l = mesh.getFirstLink(from); l; l = mesh.getNextLink(l))
        n += l->ref == to;
    return n;
}

TEST(NavMesh, ReferencesWithAnotherSaltOrOutOfRangeAreRejected)
{
    Grid grid(GridSpec{});
    const dtPolyRef good = grid.cell(1, 1);
    ASSERT_TRUE(grid.mesh().isValidPolyRef(good));
    const uint32_t salt = dtDecodePolyIdSalt(good), tile = dtDecodePolyIdTile(good), poly = dtDecodePolyIdPoly(good);
    // The three entries in the middle change one field of the valid reference and keep the rest,
    // so a rejection can be put down to that field. The tile's 16 polygons are numbered 0 to 15,
    // which makes 16 the first index past the end.
    const dtPolyRef bad[] = {
        0,
        dtEncodePolyRef(salt + 1, tile, DT_POLYTYPE_GROUND, poly), // stale salt
        dtEncodePolyRef(salt, tile + 1, DT_POLYTYPE_GROUND, poly), // no such tile slot
        dtEncodePolyRef(salt, tile, DT_POLYTYPE_GROUND, 16),       // polygon past the tile's count
        dtEncodePolyRef(1, 0, DT_POLYTYPE_OFFMESH_CONNECTION, 0),  // connection never added
    };
    for (dtPolyRef ref : bad)
    {
        SCOPED_TRACE(ref);
        EXPECT_FALSE(grid.mesh().isValidPolyRef(ref));
        EXPECT_TRUE(dtStatusFailed(grid.mesh().getTileAndPolyByRef(ref, nullptr, nullptr)));
        EXPECT_EQ(0u, grid.mesh().getPolyFlags(ref));
        EXPECT_EQ(nullptr, grid.mesh().getFirstLink(ref));
        EXPECT_EQ(0, grid.mesh().getPolyGeometry(ref, nullptr, nullptr, 0));
    }
    EXPECT_EQ(DT_FAILURE, grid.mesh().getTileAndPolyByRef(0, nullptr, nullptr));
}

TEST(NavMesh, ChangeCounterSkipsZero)
{
    // 0xffffffff + 1 wraps to 0, which is skipped, so the result is 1.
    EXPECT_EQ(1u, dtNextChangeCounter(0xffffffffu));
    EXPECT_EQ(1u, dtNextChangeCounter(0));
    EXPECT_EQ(8u, dtNextChangeCounter(7));

    Grid grid(GridSpec{});
    dtNavMesh& mesh = grid.mesh();
    dtOffMeshConnectionParams p;
    float a[3], b[3];
    grid.centre(0, 0, a);
    grid.centre(3, 3, b);
    std::copy(a, a + 3, p.startPos);
    std::copy(b, b + 3, p.endPos);
    p.flags = 1;
    // Four successful calls follow (add, cost, flags, remove) and each moves the counter by one,
    // which gives before + 4 at the end.
    const uint32_t before = mesh.getChangeCounter();
    const dtPolyRef con = mesh.addOffMeshConnection(&p);
    EXPECT_EQ(before + 1, mesh.getChangeCounter());
    EXPECT_EQ(DT_SUCCESS, mesh.setOffMeshConnectionCostModifier(con, -5));
    EXPECT_EQ(-1.0f, mesh.getOffMeshConnection(con)->costOverride);
    EXPECT_EQ(DT_SUCCESS, mesh.setOffMeshConnectionFlags(con, 0));
    EXPECT_EQ(DT_SUCCESS, mesh.removeOffMeshConnection(con));
    EXPECT_EQ(before + 4, mesh.getChangeCounter());
    // Failed calls change nothing.
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.removeOffMeshConnection(con));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.setOffMeshConnectionFlags(con, 1));
    EXPECT_EQ(before + 4, mesh.getChangeCounter());
}

TEST(NavMesh, OneWayConnectionLinksOnlyFromItsStart)
{
    Grid grid(GridSpec{});
    dtNavMesh& mesh = grid.mesh();
    const dtPolyRef start = grid.cell(0, 0), end = grid.cell(3, 2);
    for (uint8_t bidirectional : {uint8_t(0), uint8_t(1)})
    {
        SCOPED_TRACE(int(bidirectional));
        dtOffMeshConnectionParams p;
        grid.centre(0, 0, p.startPos);
        grid.centre(3, 2, p.endPos);
        p.endPos[0] += 0.2f; // inside the cell, off its centre
        p.bidirectional = bidirectional;
        p.flags = 1;
        p.userId = 77;
        const dtPolyRef con = mesh.addOffMeshConnection(&p);
        ASSERT_NE(0u, con);
        EXPECT_EQ(DT_POLYTYPE_OFFMESH_CONNECTION, dtDecodePolyIdType(con));
        // The connection links to both end polygons whatever its direction; only the link from the
        // end polygon back into it depends on bidirectional. With 0 it can be entered from start
        // but not from end.
        EXPECT_EQ(1, linksBetween(mesh, con, start));
        EXPECT_EQ(1, linksBetween(mesh, con, end));
        EXPECT_EQ(1, linksBetween(mesh, start, con));
        EXPECT_EQ(bidirectional ? 1 : 0, linksBetween(mesh, end, con));
        const dtOffMeshConnection* c = mesh.getOffMeshConnection(con);
        EXPECT_EQ(start, c->ends[0].polyRef);
        EXPECT_EQ(end, c->ends[1].polyRef);
        // 3.5 + 0.2 = 3.7 comes back unchanged: an end that lies over a polygon keeps its own
        // point and is not moved to the cell's centre.
        EXPECT_FLOAT_EQ(p.endPos[0], c->ends[1].snappedPos[0]);

        float s[3], e[3];
        // The polygon passed in picks the order of the points: from start they run start to end,
        // while from end the first point is the connection's end, even when it is one-way. A
        // polygon at neither end, such as (1, 1), is refused.
        EXPECT_EQ(DT_SUCCESS, mesh.getOffMeshConnectionEndPoints(start, con, s, e));
        EXPECT_FLOAT_EQ(p.startPos[0], s[0]);
        EXPECT_FLOAT_EQ(p.endPos[0], e[0]);
        EXPECT_EQ(DT_SUCCESS, mesh.getOffMeshConnectionEndPoints(end, con, s, e));
        EXPECT_FLOAT_EQ(p.endPos[0], s[0]);
        EXPECT_TRUE(dtStatusFailed(mesh.getOffMeshConnectionEndPoints(grid.cell(1, 1), con, s, e)));
        unsigned int user = 0;
        EXPECT_EQ(DT_SUCCESS, mesh.getOffMeshConnectionUserId(con, &user));
        EXPECT_EQ(77u, user);

        ASSERT_EQ(DT_SUCCESS, mesh.removeOffMeshConnection(con));
        EXPECT_EQ(0, linksBetween(mesh, start, con));
        EXPECT_EQ(0, linksBetween(mesh, end, con));
        EXPECT_EQ(nullptr, mesh.getOffMeshConnection(con));
    }
}

TEST(NavMesh, RemovedConnectionSlotIsReusedWithANewSalt)
{
    Grid grid(GridSpec{});
    dtNavMesh& mesh = grid.mesh();
    dtOffMeshConnectionParams p;
    grid.centre(0, 0, p.startPos);
    grid.centre(1, 0, p.endPos);
    p.flags = 1;
    const dtPolyRef first = mesh.addOffMeshConnection(&p);
    const dtPolyRef other = mesh.addOffMeshConnection(&p);
    ASSERT_EQ(DT_SUCCESS, mesh.removeOffMeshConnection(first));
    const dtPolyRef reused = mesh.addOffMeshConnection(&p);
    EXPECT_EQ(dtDecodePolyIdPoly(first), dtDecodePolyIdPoly(reused));
    // Same slot, different reference: the salt tells them apart, so an old reference cannot reach
    // the new connection.
    EXPECT_NE(first, reused);
    EXPECT_FALSE(mesh.isValidPolyRef(first));
    EXPECT_TRUE(mesh.isValidPolyRef(reused));
    EXPECT_TRUE(mesh.isValidPolyRef(other));
    // The stale reference's links are gone from the ground polygon; the live ones remain.
    EXPECT_EQ(0, linksBetween(mesh, grid.cell(0, 0), first));
    EXPECT_EQ(1, linksBetween(mesh, grid.cell(0, 0), reused));
}

TEST(NavMesh, ConnectionEndsOutsideTheTolerancesStayUnattached)
{
    GridSpec spec;
    spec.offMeshRadius = 0.5f;
    spec.offMeshHeightTolerance = 1.0f;
    Grid grid(spec);
    // The mesh ends at x 4. An end at 4.6 is 0.6 away, past the radius of 0.5, while 4.3 is 0.3
    // away and attaches. Height 0.99 is under the tolerance of 1 and 1.5 is over it.
    struct Case
    {
        const char* name;
        float end[3];
        bool attached;
    } cases[] = {
        {"on the surface", {2.5f, 0.0f, 2.5f}, true},
        {"just within the height tolerance", {2.5f, 0.99f, 2.5f}, true},
        {"above the height tolerance", {2.5f, 1.5f, 2.5f}, false},
        {"beyond the radius off the edge", {4.6f, 0.0f, 2.5f}, false},
        {"within the radius off the edge", {4.3f, 0.0f, 2.5f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dtOffMeshConnectionParams p;
        grid.centre(0, 0, p.startPos);
        std::copy(c.end, c.end + 3, p.endPos);
        p.flags = 1;
        p.bidirectional = 1;
        const dtPolyRef con = grid.mesh().addOffMeshConnection(&p);
        ASSERT_NE(0u, con);
        const dtOffMeshConnection* oc = grid.mesh().getOffMeshConnection(con);
        EXPECT_NE(0u, oc->ends[0].polyRef);
        EXPECT_EQ(c.attached, oc->ends[1].polyRef != 0);
        int links = 0;
        for (const dtLink* l = grid.mesh().getFirstLink(con); l; l = grid.mesh().getNextLink(l))
            ++links;
        EXPECT_EQ(c.attached ? 2 : 1, links);
        grid.mesh().removeOffMeshConnection(con);
    }
}

TEST(NavMesh, MeshWithoutTilesTakesNoConnection)
{
    dtNavMesh mesh;
    ASSERT_TRUE(mesh.init(4, 1.0f, 0.5f, 1.0f));
    dtOffMeshConnectionParams p;
    EXPECT_EQ(0u, mesh.addOffMeshConnection(&p));
    // Filled with 9 so that the zero below shows the point being written even when no polygon is
    // found.
    float nearest[3] = {9, 9, 9};
    const float c[3] = {0, 0, 0}, e[3] = {10, 10, 10};
    EXPECT_EQ(0u, mesh.findNearestPoly(c, e, nearest));
    EXPECT_EQ(0.0f, nearest[0]);
    EXPECT_FALSE(mesh.init(0, 1.0f, 0, 0));
    EXPECT_FALSE(mesh.init(4, 0.0f, 0, 0));
}

TEST(NavMesh, ThirtyThreePolygonsArriveInBatchesOf32And1)
{
    for (bool tree : {true, false})
    {
        SCOPED_TRACE(tree);
        GridSpec spec;
        spec.cellsPerTileX = 33;
        spec.cellsPerTileZ = 1;
        spec.bvTree = tree;
        Grid grid(spec);
        Collect collect;
        // Spans x -3.5 to 36.5 and so covers all 33 cells, one more than a batch of 32 holds.
        const float c[3] = {16.5f, 0, 0.5f}, e[3] = {20, 1, 1};
        EXPECT_EQ(DT_SUCCESS, grid.mesh().queryPolygons(c, e, &collect));
        EXPECT_EQ((std::vector<int>{32, 1}), collect.batches);
        EXPECT_EQ(33u, collect.refs.size());
    }
}

// A box with a NaN anywhere (a script's NaN position or distance) holds no polygon, with or
// without a tree.
TEST(NavMesh, ABoxWithANaNFindsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Box
    {
        // With ordinary numbers in place of the NaN these boxes would reach cell (1, 1), so the
        // empty result is due to the NaN. Comparisons with NaN are false, so a check that only
        // skips boxes found to lie outside would let them through.
        float c[3], e[3];
    } const boxes[] = {
        {{1.5f, nan, 1.5f}, {0.5f, 0.5f, 0.5f}},
        {{nan, 0.0f, 1.5f}, {0.5f, 0.5f, 0.5f}},
        {{1.5f, 0.0f, 1.5f}, {0.5f, nan, 0.5f}},
        {{1.5f, 0.0f, 1.5f}, {0.5f, 0.5f, nan}},
    };
    for (bool tree : {true, false})
    {
        GridSpec spec;
        spec.bvTree = tree;
        Grid grid(spec);
        for (const Box& b : boxes)
        {
            SCOPED_TRACE(testing::Message() << (tree ? "tree " : "plain ") << (&b - boxes));
            Collect collect;
            EXPECT_EQ(DT_SUCCESS, grid.mesh().queryPolygons(b.c, b.e, &collect));
            EXPECT_TRUE(collect.refs.empty());
        }
    }
}

TEST(NavMesh, TreeAndPlainQueriesAgreeAcrossTiles)
{
    GridSpec spec;
    spec.tilesX = 3;
    spec.tilesZ = 2;
    spec.cellsPerTileX = 5;
    spec.cellsPerTileZ = 5;
    spec.height = [](float x, float z) { return 0.1f * x - 0.05f * z; };
    spec.hole = [](int cx, int cz) { return cx == 7 && cz < 8; };
    // Copied after the rest is set, so the two grids differ in the tree alone and their references
    // can be compared one to one.
    GridSpec plainSpec = spec;
    plainSpec.bvTree = false;
    Grid tree(spec), plain(plainSpec);
    struct Box
    {
        // Centre and half-extent: 7.5 with 1.2 spans x 6.3 to 8.7, columns 6 to 8. Column 7 is the
        // hole there, which leaves 2 cells in row 2.
        float c[3], e[3];
        size_t expected; // cells the box touches
        bool treeExact;  // the tree clamps the box into the tile and rounds outwards: a superset otherwise
    } boxes[] = {
        {{0.5f, 0.0f, 0.5f}, {0.2f, 1.0f, 0.2f}, 1, true},
        {{5.0f, 0.5f, 5.0f}, {0.5f, 2.0f, 0.5f}, 4, true},         // corner shared by four tiles' cells
        {{7.5f, 0.75f, 2.5f}, {0.25f, 2.0f, 0.25f}, 0, true},       // inside the hole
        {{7.5f, 0.75f, 2.5f}, {0.4f, 2.0f, 0.4f}, 0, false},       // rounded out to the hole's borders
        {{7.5f, 0.75f, 2.5f}, {1.2f, 2.0f, 0.2f}, 2, true},        // either side of the hole
        {{7.5f, 0.5f, 5.0f}, {100.0f, 100.0f, 100.0f}, 142, true}, // everything: 150 cells less 8
        {{2.5f, 50.0f, 2.5f}, {1.0f, 1.0f, 1.0f}, 0, false},       // far above, clamped onto the top
    };
    for (const Box& b : boxes)
    {
        SCOPED_TRACE(b.expected);
        Collect a, p;
        tree.mesh().queryPolygons(b.c, b.e, &a);
        plain.mesh().queryPolygons(b.c, b.e, &p);
        EXPECT_EQ(b.expected, p.refs.size());
        // The plain query is held to the exact count; the tree may add polygons in the inexact
        // cases but must not lose one. std::includes needs sorted ranges, which std::set provides.
        if (b.treeExact)
            EXPECT_EQ(p.refs, a.refs);
        else
            EXPECT_TRUE(std::includes(a.refs.begin(), a.refs.end(), p.refs.begin(), p.refs.end()));
    }
}

TEST(NavMesh, TileLookupAndNeighbourTable)
{
    GridSpec spec;
    spec.tilesX = 2;
    spec.cellsPerTileX = 2;
    spec.cellsPerTileZ = 2;
    Grid grid(spec);
    const dtMeshTile* tiles[4];
    ASSERT_EQ(1, grid.mesh().getTilesAt(1, 0, tiles, 4));
    EXPECT_EQ(1, tiles[0]->header->x);
    EXPECT_EQ(0, grid.mesh().getTilesAt(2, 0, tiles, 4));
    EXPECT_EQ(0, grid.mesh().getTilesAt(1, 0, tiles, 0));

    // Cell (1,0) sits at the east border of tile 0: west (0,0), north (1,1), east (2,0) in tile 1.
    float verts[DT_VERTS_PER_POLYGON * 3];
    dtPolyRef neis[DT_VERTS_PER_POLYGON * 4];
    // Neighbours come in rows of 4 per edge. The array is not initialised here, so the zeros
    // expected for edge 3, the outer wall, and for the unused second slot of edge 0 must be
    // written by the call.
    ASSERT_EQ(4, grid.mesh().getPolyGeometry(grid.cell(1, 0), verts, neis, 4));
    EXPECT_EQ(grid.cell(0, 0), neis[0 * 4]);
    EXPECT_EQ(grid.cell(1, 1), neis[1 * 4]);
    EXPECT_EQ(grid.cell(2, 0), neis[2 * 4]);
    EXPECT_EQ(0u, neis[3 * 4]);
    EXPECT_EQ(0u, neis[0 * 4 + 1]);
    // Corners are stored as x, y, z, so index 0 is the x of corner 0 and index 5 the z of corner
    // 1.
    EXPECT_FLOAT_EQ(1.0f, verts[0]);
    EXPECT_FLOAT_EQ(1.0f, verts[5]);
    for (const dtLink* l = grid.mesh().getFirstLink(grid.cell(1, 0)); l; l = grid.mesh().getNextLink(l))
        EXPECT_EQ(l->ref == grid.cell(2, 0) ? 0 : DT_INTERNAL_EDGE_SIDE, l->side);
}

TEST(NavMesh, LinkPoolGrowsAndInstalledAllocatorIsUsed)
{
    static int allocations;
    // Static so that captureless lambdas, which convert to plain function pointers, can reach it;
    // reset here because a static keeps its count when the test is repeated in one process.
    allocations = 0;
    dtAllocSetCustom([](int size) { ++allocations; return std::malloc(size_t(size)); },
                     [](void* p, int size) { ++allocations; return std::realloc(p, size_t(size)); },
                     [](void* p) { std::free(p); });
    {
        // The grid lives in this inner scope so that its blocks are freed before the counting
        // functions are taken out.
        GridSpec spec;
        spec.cellsPerTileX = 10;
        spec.cellsPerTileZ = 10;
        Grid grid(spec);
        // 4·10·9 internal links; pool capacity doubles from 4, so a handful of growths.
        int links = 0;
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 10; ++x)
                for (const dtLink* l = grid.mesh().getFirstLink(grid.cell(x, z)); l; l = grid.mesh().getNextLink(l))
                    ++links;
        EXPECT_EQ(360, links);
    }
    dtAllocSetCustom(nullptr, nullptr, nullptr);
    // Growing from 4 by doubling to 512, the first capacity that holds 360 links, takes seven
    // steps, and each calls the allocator.
    EXPECT_GE(allocations, 7);
}
} // namespace
