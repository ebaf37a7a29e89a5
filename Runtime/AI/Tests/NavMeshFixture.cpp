/*
 * Builds a grid-shaped navigation mesh in memory for tests and runs complete path searches on such
 * meshes. The Grid constructor works in two passes: it first turns the cells of each tile into
 * square polygons and adds the tile to the mesh, then links neighbouring cells. The second pass
 * needs all tiles in place, because links name polygons by the references that adding a tile
 * returns. Those references are kept per cell, with 0 for a hole, and the cell lookup reads the
 * same table.
 */
#include "NavMeshFixture.h"

#include <algorithm>
#include <cmath>

namespace navtest
{
namespace
{
// The box of one polygon in whole steps from the tile's minimum corner, and the polygon's index in
// the tile.
struct BvItem
{
    uint16_t bmin[3], bmax[3];
    int poly;
};

// Preorder tree: a leaf holds its polygon, an inner node the negated size of its subtree so
// that a query that misses it skips the whole subtree.
void buildBv(std::vector<BvItem>& items, int begin, int end, std::vector<dtBVNode>& out)
{
    // The position is kept as an index because the recursive calls grow the vector and may move
    // its storage. The reference below is used only before that; an inner node is filled in
    // through the index at the end.
    const size_t at = out.size();
    out.push_back(dtBVNode());
    dtBVNode& node = out[at];
    // The range must not be empty, since an empty one would never reach this case. The caller
    // checks that, and splitting two or more items leaves at least one on each side.
    if (end - begin == 1)
    {
        std::copy(items[size_t(begin)].bmin, items[size_t(begin)].bmin + 3, node.bmin);
        std::copy(items[size_t(begin)].bmax, items[size_t(begin)].bmax + 3, node.bmax);
        node.i = items[size_t(begin)].poly;
        return;
    }
    uint16_t bmin[3] = {0xffff, 0xffff, 0xffff}, bmax[3] = {0, 0, 0};
    for (int i = begin; i < end; ++i)
        for (int a = 0; a < 3; ++a)
        {
            bmin[a] = std::min(bmin[a], items[size_t(i)].bmin[a]);
            bmax[a] = std::max(bmax[a], items[size_t(i)].bmax[a]);
        }
    // Splits along the longest side of the box; on a tie the lower axis stays chosen.
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (bmax[a] - bmin[a] > bmax[axis] - bmin[axis])
            axis = a;
    std::sort(items.begin() + begin, items.begin() + end,
              [axis](const BvItem& l, const BvItem& r) { return l.bmin[axis] < r.bmin[axis]; });
    const int split = begin + (end - begin) / 2;
    buildBv(items, begin, split, out);
    buildBv(items, split, end, out);
    std::copy(bmin, bmin + 3, out[at].bmin);
    std::copy(bmax, bmax + 3, out[at].bmax);
    // Everything added since this node belongs to its subtree, the node included. An inner node
    // over two leaves has size 3 and stores -3.
    out[at].i = -int(out.size() - at);
}
} // namespace

Grid::Grid(const GridSpec& spec) : m_spec(spec), m_mesh(new dtNavMesh)
{
    const float tileSize = spec.cellsPerTileX * spec.cellSize;
    // A tile limit of 0 in the spec means just enough room for the grid's own tiles.
    m_mesh->init(spec.maxTiles ? spec.maxTiles : spec.tilesX * spec.tilesZ, tileSize, spec.offMeshRadius,
                 spec.offMeshHeightTolerance);
    m_cells.assign(size_t(cellsX() * cellsZ()), 0);
    const float quantFactor = 10.0f;
    for (int tz = 0; tz < spec.tilesZ; ++tz)
        for (int tx = 0; tx < spec.tilesX; ++tx)
        {
            dtMeshTileContents t;
            t.header.x = tx;
            t.header.y = tz;
            t.header.bvQuantFactor = quantFactor;
            // Holes are skipped, so a polygon's index differs from its cell's position. Entry i
            // names the cell of polygon i.
            std::vector<std::pair<int, int>> owners;
            float ymin = 1e30f, ymax = -1e30f;
            for (int lz = 0; lz < spec.cellsPerTileZ; ++lz)
                for (int lx = 0; lx < spec.cellsPerTileX; ++lx)
                {
                    const int cx = tx * spec.cellsPerTileX + lx, cz = tz * spec.cellsPerTileZ + lz;
                    if (spec.hole(cx, cz))
                        continue;
                    const float x0 = cx * spec.cellSize, x1 = x0 + spec.cellSize;
                    const float z0 = cz * spec.cellSize, z1 = z0 + spec.cellSize;
                    // Order (x0,z0) (x0,z1) (x1,z1) (x1,z0): edges face west, north, east, south.
                    const float corners[4][2] = {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}};
                    dtPoly poly = {};
                    for (int k = 0; k < 4; ++k)
                    {
                        // Each cell gets its own four vertices, even where it meets a neighbour,
                        // so shared vertices cannot tell which cells touch. The second pass links
                        // them explicitly.
                        poly.verts[k] = uint16_t(t.verts.size() / 3);
                        const float y = spec.height(corners[k][0], corners[k][1]);
                        t.verts.insert(t.verts.end(), {corners[k][0], y, corners[k][1]});
                        ymin = std::min(ymin, y);
                        ymax = std::max(ymax, y);
                    }
                    poly.vertCount = 4;
                    poly.area = spec.area(cx, cz);
                    poly.flags = spec.flags(cx, cz);
                    dtPolyDetail detail = {};
                    // Bases count whole records: three floats to a vertex, four values to a
                    // triangle.
                    detail.vertBase = uint32_t(t.detailVerts.size() / 3);
                    detail.triBase = uint32_t(t.detailTris.size() / 4);
                    if (spec.centreBump != 0)
                    {
                        const float mx = (x0 + x1) / 2, mz = (z0 + z1) / 2;
                        const float my = spec.height(mx, mz) + spec.centreBump;
                        t.detailVerts.insert(t.detailVerts.end(), {mx, my, mz});
                        ymax = std::max(ymax, my);
                        ymin = std::min(ymin, my);
                        detail.vertCount = 1;
                        // Indices 0 to 3 are the polygon's corners and 4 is the added centre
                        // vertex, so the four triangles fan out around the centre. The fourth
                        // value of each is left at 0.
                        const uint16_t tris[] = {0, 1, 4, 0, 1, 2, 4, 0, 2, 3, 4, 0, 3, 0, 4, 0};
                        t.detailTris.insert(t.detailTris.end(), std::begin(tris), std::end(tris));
                        detail.triCount = 4;
                    }
                    else
                    {
                        // Without a bump the corners are enough, and the square is cut along the
                        // diagonal from corner 0 to corner 2.
                        const uint16_t tris[] = {0, 1, 2, 0, 0, 2, 3, 0};
                        t.detailTris.insert(t.detailTris.end(), std::begin(tris), std::end(tris));
                        detail.triCount = 2;
                    }
                    t.polys.push_back(poly);
                    t.detailMeshes.push_back(detail);
                    owners.push_back({cx, cz});
                }
            t.header.bmin[0] = tx * tileSize;
            // A tile made only of holes never updates the starting bounds of 1e30 and -1e30, so it
            // gets height 0 instead.
            t.header.bmin[1] = owners.empty() ? 0 : ymin;
            t.header.bmin[2] = tz * spec.cellsPerTileZ * spec.cellSize;
            t.header.bmax[0] = t.header.bmin[0] + tileSize;
            t.header.bmax[1] = owners.empty() ? 0 : ymax;
            t.header.bmax[2] = t.header.bmin[2] + spec.cellsPerTileZ * spec.cellSize;
            if (spec.bvTree && !t.polys.empty())
            {
                std::vector<BvItem> items;
                for (size_t i = 0; i < t.polys.size(); ++i)
                {
                    BvItem item;
                    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
                    for (int k = 0; k < t.polys[i].vertCount; ++k)
                        for (int a = 0; a < 3; ++a)
                        {
                            lo[a] = std::min(lo[a], t.verts[size_t(t.polys[i].verts[k]) * 3 + size_t(a)]);
                            hi[a] = std::max(hi[a], t.verts[size_t(t.polys[i].verts[k]) * 3 + size_t(a)]);
                        }
                    // The corners do not include the raised or lowered centre, so the box is
                    // widened to hold it.
                    if (spec.centreBump != 0)
                    {
                        const float* dv = &t.detailVerts[size_t(t.detailMeshes[i].vertBase) * 3];
                        lo[1] = std::min(lo[1], dv[1]);
                        hi[1] = std::max(hi[1], dv[1]);
                    }
                    for (int a = 0; a < 3; ++a)
                    {
                        // Rounding down the minimum and up the maximum keeps the polygon inside
                        // its box: offsets of 0.25 and 0.75 become 2 and 8 at ten steps per unit.
                        item.bmin[a] = uint16_t(std::floor((lo[a] - t.header.bmin[a]) * quantFactor));
                        item.bmax[a] = uint16_t(std::ceil((hi[a] - t.header.bmin[a]) * quantFactor));
                    }
                    // The index travels with the item because building the tree reorders the
                    // items.
                    item.poly = int(i);
                    items.push_back(item);
                }
                buildBv(items, 0, int(items.size()), t.bvTree);
            }
            // The tile's contents are moved into the mesh here, so the loop below relies on the
            // separate owner list. The polygon's index goes into the low bits of the tile's base
            // reference.
            const dtPolyRef base = m_mesh->addTile(std::move(t));
            for (size_t i = 0; i < owners.size(); ++i)
                m_cells[size_t(owners[i].second * cellsX() + owners[i].first)] = base | dtPolyRef(i);
        }

    // Edge k of a cell faces: 0 west, 1 north, 2 east, 3 south. Across a tile border the link
    // carries the border side (0 +x, 2 +z, 4 -x, 6 -z) and covers the whole edge.
    const int dx[4] = {-1, 0, 1, 0}, dz[4] = {0, 1, 0, -1};
    const uint8_t sides[4] = {4, 2, 0, 6};
    for (int cz = 0; cz < cellsZ(); ++cz)
        for (int cx = 0; cx < cellsX(); ++cx)
        {
            const dtPolyRef from = cell(cx, cz);
            if (!from)
                continue;
            // Links are made one way only, from this cell outwards; the neighbour adds the
            // opposite link on its own turn.
            for (int k = 0; k < 4; ++k)
            {
                const int nx = cx + dx[k], nz = cz + dz[k];
                const dtPolyRef to = cell(nx, nz);
                if (!to)
                    continue;
                // Integer division gives the tile of a cell. With 6 cells per tile, cells 5 and 6
                // fall into tiles 0 and 1, so their link crosses a border.
                const bool crossesTile = nx / spec.cellsPerTileX != cx / spec.cellsPerTileX ||
                                         nz / spec.cellsPerTileZ != cz / spec.cellsPerTileZ;
                m_mesh->connectPolygons(from, to, uint8_t(k), crossesTile ? sides[k] : DT_INTERNAL_EDGE_SIDE, 0, 255);
            }
        }
}

// Answers 0 both outside the grid and for a hole, so the linking pass can ask for neighbours
// beyond the edge without a check of its own.
dtPolyRef Grid::cell(int cx, int cz) const
{
    if (cx < 0 || cz < 0 || cx >= cellsX() || cz >= cellsZ())
        return 0;
    return m_cells[size_t(cz * cellsX() + cx)];
}

// The height is worked out last because it depends on x and z. The bump is included, so the point
// matches the centre vertex of the detail triangles.
void Grid::centre(int cx, int cz, float* pos) const
{
    pos[0] = (cx + 0.5f) * m_spec.cellSize;
    pos[2] = (cz + 0.5f) * m_spec.cellSize;
    pos[1] = m_spec.height(pos[0], pos[2]) + m_spec.centreBump;
}
// Runs a sliced search to its result in one call. On failure the returned path has no polygons and
// carries the status of the finalizing step.
Path findPath(dtNavMeshQuery& q, dtPolyRef start, dtPolyRef end, const float* s, const float* e,
              const dtQueryFilter& filter, int maxPath)
{
    Path p;
    dtStatus st = q.initSlicedFindPath(start, end, s, e, &filter);
    // A search that is already settled after the first call skips the update and goes straight to
    // finalizing.
    if (dtStatusInProgress(st))
        st = q.updateSlicedFindPath(65535, nullptr);
    int count = 0;
    st = q.finalizeSlicedFindPath(&count);
    if (dtStatusFailed(st))
    {
        p.status = st;
        return p;
    }
    // At least one element is kept, so the query gets a real buffer even for a count of 0. The
    // second resize trims it to the count that was written.
    p.polys.resize(size_t(count > 0 ? count : 1));
    p.status = q.getPath(p.polys.data(), &count, maxPath);
    p.polys.resize(size_t(count));
    return p;
}
} // namespace navtest
