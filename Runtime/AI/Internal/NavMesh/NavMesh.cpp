/*
 * Stores polygons in tile slots, answers spatial and reference queries on them, and joins them
 * with off-mesh connections. A tile is found through a hash grid on its x and y, and a polygon or
 * connection through a reference whose salt must match its slot's. Box queries go from the grid to
 * a tile's bounding tree and on to a callback in batches; nearest-point search and connection
 * attachment build on that path. Ground polygons and connections keep their links as chains in one
 * shared pool. init has to succeed before tiles can be added, and a tile before a connection.
 */
#include "NavMesh.h"

#include "NavMeshGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace
{
// While a hook is null, the matching C library function is used instead.
dtAllocFunc s_alloc = nullptr;
dtReallocFunc s_realloc = nullptr;
dtFreeFunc s_free = nullptr;

// Smallest power of two that is not below v, and 1 for v of 1 or less. A maxTiles of 100 asks for
// 25 buckets and gets 32, so the hash can be reduced with a mask of 31.
int nextPow2(int v)
{
    int n = 1;
    while (n < v)
        n <<= 1;
    return n;
}

// The casts to unsigned make negative coordinates wrap in a defined way. Different coordinates can
// share a bucket, so a reader of the chain has to compare x and y itself.
uint32_t tileHash(int x, int y, int mask)
{
    return (0x8da6b343u * uint32_t(x) + 0xd8163841u * uint32_t(y)) & uint32_t(mask);
}

int tileCoordinate(float v, float tileSize)
{
    // The grid starts at world zero. Floor keeps cells left of zero apart from cell 0: with a tile
    // size of 10, -0.5 becomes -0.05 and lands in cell -1, where a plain cast would give 0. The
    // limits of 2^24 keep huge or infinite input within what an int can hold; NaN passes both
    // tests and must be filtered out by the caller.
    float a = v / tileSize;
    if (a < -16777216.0f)
        a = -16777216.0f;
    else if (a > 16777216.0f)
        a = 16777216.0f;
    return int(std::floor(a));
}

// Collects polygons and hands them on in batches of at most 32.
struct BatchCollector
{
    static const int kBatch = 32;
    const dtMeshTile* tile;
    dtQueryCallback* callback;
    dtPolyRef refs[kBatch];
    const dtPoly* polys[kBatch];
    int count = 0;

    // A full batch is delivered at once, so the arrays cannot overrun. Whoever adds polygons must
    // call flush at the end, or the last partial batch is lost.
    void add(dtPolyRef ref, const dtPoly* poly)
    {
        refs[count] = ref;
        polys[count] = poly;
        if (++count == kBatch)
            flush();
    }
    void flush()
    {
        // The callback gets pointers to the collector's own arrays, which later batches overwrite,
        // so it must copy whatever it wants to keep. An empty batch makes no call.
        if (count)
            callback->processPolygons(tile, refs, polys, count);
        count = 0;
    }
};

// Keeps the best polygon seen across all batches and tiles of one query. mesh and center are
// borrowed and must outlive the query.
struct NearestPolyCallback : dtQueryCallback
{
    const dtNavMesh* mesh;
    const float* center;
    float nearestDistanceSqr = FLT_MAX;
    dtPolyRef nearestRef = 0;
    float nearestPoint[3] = {0, 0, 0};

    void processPolygons(const dtMeshTile* tile, const dtPolyRef* refs, const dtPoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float closest[3];
            // closestPointOnPolyInTile can return without writing its output, so the point gets a
            // defined value first.
            dtVcopy(closest, center);
            mesh->closestPointOnPolyInTile(tile, polys[i], center, closest);
            const float d = dtVdistSqr(center, closest);
            // The strict comparison keeps the first polygon found when two are equally near, as
            // happens on a shared edge.
            if (d < nearestDistanceSqr)
            {
                nearestDistanceSqr = d;
                nearestRef = refs[i];
                dtVcopy(nearestPoint, closest);
            }
        }
    }
};
} // namespace

// Each block is released by whichever free hook is set at that moment, so the hooks have to be a
// matching set and should not change while blocks from the earlier set are still in use.
void dtAllocSetCustom(dtAllocFunc allocFunc, dtReallocFunc reallocFunc, dtFreeFunc freeFunc)
{
    s_alloc = allocFunc;
    s_realloc = reallocFunc;
    s_free = freeFunc;
}
void* dtAlloc(int size) { return s_alloc ? s_alloc(size) : std::malloc(size_t(size)); }
void* dtRealloc(void* ptr, int size) { return s_realloc ? s_realloc(ptr, size) : std::realloc(ptr, size_t(size)); }
void dtFree(void* ptr)
{
    if (s_free)
        s_free(ptr);
    else
        std::free(ptr);
}

dtNavMesh::dtNavMesh() = default;
dtNavMesh::~dtNavMesh() = default;

// On refusal nothing has been changed. On success the tile slots and the lookup are replaced,
// which invalidates tile pointers handed out earlier.
bool dtNavMesh::init(int maxTiles, float tileSize, float offMeshRadius, float offMeshHeightTolerance)
{
    // The reference has 28 bits for the tile index; a tile size that is not a positive finite
    // number would make every tile coordinate undefined.
    if (maxTiles <= 0 || maxTiles > (1 << 28) || !(tileSize > 0) || !std::isfinite(tileSize))
        return false;
    m_maxTiles = maxTiles;
    m_tiles.assign(size_t(maxTiles), dtMeshTile());
    // About four slots share a bucket when the mesh is full. Fewer than four tiles still get one
    // bucket, since the mask needs a size of at least 1.
    const int lutSize = nextPow2(maxTiles / 4 > 0 ? maxTiles / 4 : 1);
    m_posLookup.assign(size_t(lutSize), -1);
    m_tileLutMask = lutSize - 1;
    m_tileCount = 0;
    m_tileSize = tileSize;
    m_offMeshRadius = offMeshRadius;
    m_offMeshHeightTolerance = offMeshHeightTolerance;
    return true;
}

// Takes the first free slot, moves the geometry into it and enters it in the position lookup. With
// no free slot it returns before anything is moved, so the caller still owns its contents.
dtPolyRef dtNavMesh::addTile(dtMeshTileContents&& contents)
{
    int slot = -1;
    for (int i = 0; i < m_maxTiles; ++i)
        if (!m_tiles[size_t(i)].header)
        {
            slot = i;
            break;
        }
    if (slot < 0)
        return 0;
    dtMeshTile& tile = m_tiles[size_t(slot)];
    tile.headerData = contents.header;
    // The counts come from the arrays, not from the caller's header, so range checks against
    // polyCount match the real size. They must be read before the move below empties the arrays.
    tile.headerData.polyCount = int(contents.polys.size());
    tile.headerData.bvNodeCount = int(contents.bvTree.size());
    // The header points into the slot itself, so the slots must not be copied or relocated while
    // tiles are loaded. A non-null header is also what marks the slot as taken.
    tile.header = &tile.headerData;
    static_cast<dtMeshTileGeometry&>(tile) = std::move(static_cast<dtMeshTileGeometry&>(contents));
    // One chain head per polygon, in the same order as polys; firstLinkSlot relies on the two
    // arrays having equal length.
    tile.firstLink.assign(tile.polys.size(), int32_t(DT_NULL_LINK));

    const uint32_t h = tileHash(tile.header->x, tile.header->y, m_tileLutMask);
    tile.next = m_posLookup[h];
    m_posLookup[h] = slot;
    // The first tile sets the bounds outright, because their initial values describe an empty
    // range and would distort a min or max. queryPolygons uses the bounds to limit its grid walk.
    if (m_tileCount == 0)
    {
        m_tileMinX = m_tileMaxX = tile.header->x;
        m_tileMinZ = m_tileMaxZ = tile.header->y;
    }
    else
    {
        m_tileMinX = std::min(m_tileMinX, tile.header->x);
        m_tileMaxX = std::max(m_tileMaxX, tile.header->x);
        m_tileMinZ = std::min(m_tileMinZ, tile.header->y);
        m_tileMaxZ = std::max(m_tileMaxZ, tile.header->y);
    }
    ++m_tileCount;
    return getPolyRefBase(&tile);
}

// Adds a one-way link from one polygon to the other; a two-way passage needs a second call with
// the references swapped. Both references are checked before a link is taken from the pool.
dtStatus dtNavMesh::connectPolygons(dtPolyRef from, dtPolyRef to, uint8_t edge, uint8_t side, uint8_t bmin, uint8_t bmax)
{
    int32_t* first = firstLinkSlot(from);
    if (!first || !isValidPolyRef(to))
        return DT_FAILURE | DT_INVALID_PARAM;
    return prependLink(first, to, edge, side, bmin, bmax) ? DT_SUCCESS : DT_FAILURE | DT_OUT_OF_MEMORY;
}

// An index in range yields its slot even when no tile is loaded there, so callers have to test
// header before using it.
const dtMeshTile* dtNavMesh::getTile(int i) const
{
    return (i >= 0 && i < m_maxTiles) ? &m_tiles[size_t(i)] : nullptr;
}

int dtNavMesh::getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const
{
    if (m_posLookup.empty())
        return 0;
    int n = 0;
    // The chain holds every tile whose coordinates hash to this bucket, hence the comparison
    // below. Several tiles may share one x and y; the walk stops when the caller's array is full.
    for (int i = m_posLookup[tileHash(x, y, m_tileLutMask)]; i != -1 && n < maxTiles; i = m_tiles[size_t(i)].next)
    {
        const dtMeshTile& tile = m_tiles[size_t(i)];
        if (tile.header && tile.header->x == x && tile.header->y == y)
            tiles[n++] = &tile;
    }
    return n;
}

// The polygon part of the result is 0, which lets queryPolygonsInTile form a polygon's reference
// by OR-ing in its index. The tile must be an element of m_tiles, since its index comes from
// pointer subtraction.
dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile* tile) const
{
    if (!tile)
        return 0;
    const uint32_t index = uint32_t(tile - m_tiles.data());
    return dtEncodePolyRef(tile->salt, index, DT_POLYTYPE_GROUND, 0);
}

// Success does not promise a polygon: a live off-mesh connection succeeds with tile and poly set
// to null, so callers that need geometry must test poly. On failure the outputs are left
// untouched.
dtStatus dtNavMesh::getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    if (!ref)
        return DT_FAILURE;
    if (dtDecodePolyIdType(ref) == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        if (liveConnectionIndex(ref) < 0)
            return DT_FAILURE | DT_INVALID_PARAM;
        if (tile)
            *tile = nullptr;
        if (poly)
            *poly = nullptr;
        return DT_SUCCESS;
    }
    const uint32_t t = dtDecodePolyIdTile(ref);
    if (t >= uint32_t(m_maxTiles))
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtMeshTile& mt = m_tiles[t];
    // A salt that differs from the slot's marks a reference made for another use of the slot. The
    // header test rejects free slots, and must come before polyCount is read through it.
    if (mt.salt != dtDecodePolyIdSalt(ref) || !mt.header)
        return DT_FAILURE | DT_INVALID_PARAM;
    const uint32_t ip = dtDecodePolyIdPoly(ref);
    if (ip >= uint32_t(mt.header->polyCount))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (tile)
        *tile = &mt;
    if (poly)
        *poly = &mt.polys[ip];
    return DT_SUCCESS;
}

bool dtNavMesh::isValidPolyRef(dtPolyRef ref) const
{
    return ref && !dtStatusFailed(getTileAndPolyByRef(ref, nullptr, nullptr));
}

void dtNavMesh::getPolyFlagsAndArea(dtPolyRef ref, unsigned int* flags, unsigned char* area) const
{
    unsigned int f = 0;
    unsigned char a = 0;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // Null poly after success means an off-mesh connection, whose flags and area live in its own
    // record. An invalid reference reports 0 for both.
    if (ref && dtStatusSucceed(getTileAndPolyByRef(ref, &tile, &poly)))
    {
        if (poly)
        {
            f = poly->flags;
            a = poly->area;
        }
        else if (const dtOffMeshConnection* con = getOffMeshConnection(ref))
        {
            f = con->flags;
            a = con->area;
        }
    }
    if (flags)
        *flags = f;
    if (area)
        *area = a;
}

unsigned int dtNavMesh::getPolyFlags(dtPolyRef ref) const
{
    unsigned int flags;
    getPolyFlagsAndArea(ref, &flags, nullptr);
    return flags;
}

unsigned char dtNavMesh::getPolyArea(dtPolyRef ref) const
{
    unsigned char area;
    getPolyFlagsAndArea(ref, nullptr, &area);
    return area;
}

int32_t dtNavMesh::firstLinkIndex(dtPolyRef ref) const
{
    // The const_cast lets this reader share the lookup in firstLinkSlot; the slot is only read
    // here.
    return const_cast<dtNavMesh*>(this)->firstLinkSlot(ref) ? *const_cast<dtNavMesh*>(this)->firstLinkSlot(ref)
                                                            : int32_t(DT_NULL_LINK);
}

// Gives the address of the chain head so that callers can relink it. For a ground polygon it lies
// in the tile's firstLink array, for a connection in its pool record, so the latter goes stale
// when the connection pool grows.
int32_t* dtNavMesh::firstLinkSlot(dtPolyRef ref)
{
    if (!ref)
        return nullptr;
    if (dtDecodePolyIdType(ref) == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const int index = liveConnectionIndex(ref);
        return index < 0 ? nullptr : &m_offMesh.records[index].firstLink;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return nullptr;
    return &m_tiles[size_t(tile - m_tiles.data())].firstLink[size_t(poly - tile->polys.data())];
}

const dtLink* dtNavMesh::getFirstLink(dtPolyRef ref) const
{
    const int32_t first = firstLinkIndex(ref);
    return first == int32_t(DT_NULL_LINK) ? nullptr : &m_links.records[first];
}

// Returns the vertex count, or 0 for an invalid reference or an off-mesh connection. verts needs
// room for three floats per vertex, neighbours for maxNeighboursPerEdge entries per edge; either
// may be null.
int dtNavMesh::getPolyGeometry(dtPolyRef ref, float* verts, dtPolyRef* neighbours, int maxNeighboursPerEdge) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!ref || dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)) || !poly)
        return 0;
    const int nv = poly->vertCount;
    if (verts)
        for (int i = 0; i < nv; ++i)
            dtVcopy(&verts[i * 3], &tile->verts[size_t(poly->verts[i]) * 3]);
    if (neighbours)
    {
        for (int i = 0; i < nv * maxNeighboursPerEdge; ++i)
            neighbours[i] = 0;
        for (const dtLink* link = getFirstLink(ref); link; link = getNextLink(link))
        {
            // Only ground neighbours belong to an edge. For links to connections, edge holds the
            // connection's end number instead, so they must not be filed here.
            if (dtDecodePolyIdType(link->ref) != DT_POLYTYPE_GROUND || link->edge >= nv)
                continue;
            // Each edge owns a fixed run of entries: with 4 per edge, edge 2 uses entries 8 to 11.
            // Unused entries stay 0 and neighbours beyond the run are dropped.
            dtPolyRef* slots = &neighbours[link->edge * maxNeighboursPerEdge];
            for (int k = 0; k < maxNeighboursPerEdge; ++k)
                if (!slots[k])
                {
                    slots[k] = link->ref;
                    break;
                }
        }
    }
    return nv;
}

dtStatus dtNavMesh::queryPolygons(const float* center, const float* extents, dtQueryCallback* callback) const
{
    if (m_tileCount == 0)
        return DT_SUCCESS;
    // A NaN side holds nothing; converted to tile or tree coordinates it is undefined.
    for (int a = 0; a < 3; ++a)
        if (std::isnan(center[a] - extents[a]) || std::isnan(center[a] + extents[a]))
            return DT_SUCCESS;
    int minX = tileCoordinate(center[0] - extents[0], m_tileSize);
    int minZ = tileCoordinate(center[2] - extents[2], m_tileSize);
    int maxX = tileCoordinate(center[0] + extents[0], m_tileSize);
    int maxZ = tileCoordinate(center[2] + extents[2], m_tileSize);
    // Clamping to the loaded area keeps a very large box from walking millions of empty cells. A
    // box wholly outside it ends with min above max, so the loops do not run.
    minX = std::max(minX, m_tileMinX);
    minZ = std::max(minZ, m_tileMinZ);
    maxX = std::min(maxX, m_tileMaxX);
    maxZ = std::min(maxZ, m_tileMaxZ);
    const int kMaxTiles = 32;
    const dtMeshTile* tiles[kMaxTiles];
    for (int y = minZ; y <= maxZ; ++y)
        for (int x = minX; x <= maxX; ++x)
        {
            const int n = getTilesAt(x, y, tiles, kMaxTiles);
            for (int i = 0; i < n; ++i)
                queryPolygonsInTile(tiles[i], center, extents, callback);
        }
    return DT_SUCCESS;
}

// Reports polygons whose bounds touch the box, not those whose surface does, so callers have to do
// any exact test themselves. The tile must be loaded, as its header is read directly.
void dtNavMesh::queryPolygonsInTile(const dtMeshTile* tile, const float* center, const float* extents, dtQueryCallback* callback) const
{
    float qmin[3], qmax[3];
    dtVsub(qmin, center, extents);
    dtVadd(qmax, center, extents);
    BatchCollector batch;
    batch.tile = tile;
    batch.callback = callback;
    const dtPolyRef base = getPolyRefBase(tile);
    const dtMeshHeader& h = *tile->header;
    if (!tile->bvTree.empty())
    {
        uint16_t bmin[3], bmax[3];
        for (int a = 0; a < 3; ++a)
        {
            // Clamping to the tile's bounds keeps the offsets from going negative before they are
            // converted to unsigned.
            const float lo = std::min(std::max(qmin[a], h.bmin[a]), h.bmax[a]) - h.bmin[a];
            const float hi = std::min(std::max(qmax[a], h.bmin[a]), h.bmax[a]) - h.bmin[a];
            // The low side is rounded down to an even number and the high side up to an odd one,
            // so quantizing can only widen the box. With a factor of 10, offsets 0.57 and 1.23
            // become 4 and 13.
            bmin[a] = uint16_t(uint32_t(h.bvQuantFactor * lo) & 0xfffe);
            bmax[a] = uint16_t(uint32_t(h.bvQuantFactor * hi + 1) | 1);
        }
        const int end = int(tile->bvTree.size());
        for (int i = 0; i < end;)
        {
            const dtBVNode& node = tile->bvTree[size_t(i)];
            const bool overlap = bmin[0] <= node.bmax[0] && bmax[0] >= node.bmin[0] && bmin[1] <= node.bmax[1] &&
                                 bmax[1] >= node.bmin[1] && bmin[2] <= node.bmax[2] && bmax[2] >= node.bmin[2];
            // Nodes are stored depth first. A leaf holds its polygon index; an inner node holds
            // the negated size of its subtree, so a miss at node 3 with i = -5 continues at node
            // 8.
            const bool leaf = node.i >= 0;
            if (leaf && overlap && node.i < h.polyCount)
                batch.add(base | dtPolyRef(node.i), &tile->polys[size_t(node.i)]);
            if (overlap || leaf)
                ++i;
            else
                i += -node.i;
        }
    }
    else
    {
        // Without a tree, every polygon's bounds are built from its vertices and compared in world
        // units.
        for (int i = 0; i < h.polyCount; ++i)
        {
            const dtPoly& poly = tile->polys[size_t(i)];
            float bmin[3], bmax[3];
            dtVcopy(bmin, &tile->verts[size_t(poly.verts[0]) * 3]);
            dtVcopy(bmax, bmin);
            for (int j = 1; j < poly.vertCount; ++j)
            {
                const float* v = &tile->verts[size_t(poly.verts[j]) * 3];
                for (int a = 0; a < 3; ++a)
                {
                    bmin[a] = std::min(bmin[a], v[a]);
                    bmax[a] = std::max(bmax[a], v[a]);
                }
            }
            if (qmin[0] <= bmax[0] && qmax[0] >= bmin[0] && qmin[1] <= bmax[1] && qmax[1] >= bmin[1] &&
                qmin[2] <= bmax[2] && qmax[2] >= bmin[2])
                batch.add(base | dtPolyRef(i), &poly);
        }
    }
    // Delivers the remainder that did not fill a batch.
    batch.flush();
}

void dtNavMesh::getDetailTriangle(const dtMeshTile* tile, const dtPoly* poly, int t, const float* v[3])
{
    const dtPolyDetail& pd = tile->detailMeshes[size_t(poly - tile->polys.data())];
    const uint16_t* tri = &tile->detailTris[(size_t(pd.triBase) + size_t(t)) * 4];
    for (int k = 0; k < 3; ++k)
    {
        // Indices below vertCount name the polygon's own corners, higher ones the extra detail
        // vertices. With vertCount 4 and vertBase 10, index 5 is detail vertex 11.
        if (tri[k] < poly->vertCount)
            v[k] = &tile->verts[size_t(poly->verts[tri[k]]) * 3];
        else
            v[k] = &tile->detailVerts[(size_t(pd.vertBase) + tri[k] - poly->vertCount) * 3];
    }
}

// Tries every detail triangle and keeps the nearest result. closest is written only if a triangle
// was tested, so callers set it beforehand. poly must point into this tile's polys.
void dtNavMesh::closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const
{
    const size_t ip = size_t(poly - tile->polys.data());
    if (ip >= tile->detailMeshes.size())
        return;
    float best = FLT_MAX;
    for (int j = 0; j < tile->detailMeshes[ip].triCount; ++j)
    {
        const float* v[3];
        getDetailTriangle(tile, poly, j, v);
        float pt[3];
        dtClosestPtPointTriangle(pt, pos, v[0], v[1], v[2]);
        const float d = dtVdistSqr(pos, pt);
        if (d < best)
        {
            dtVcopy(closest, pt);
            best = d;
        }
    }
}

// The box only selects candidates by their bounds, so the returned point can lie outside it. If
// nothing is found the result is 0 and nearest is set to the origin.
dtPolyRef dtNavMesh::findNearestPoly(const float* center, const float* extents, float* nearest) const
{
    NearestPolyCallback query;
    query.mesh = this;
    query.center = center;
    queryPolygons(center, extents, &query);
    if (nearest)
        dtVcopy(nearest, query.nearestPoint);
    return query.nearestRef;
}

int dtNavMesh::liveConnectionIndex(dtPolyRef ref) const
{
    // connectionRef encodes tile 0, so any other tile part cannot name a connection.
    if (dtDecodePolyIdType(ref) != DT_POLYTYPE_OFFMESH_CONNECTION || dtDecodePolyIdTile(ref) != 0)
        return -1;
    const uint32_t index = dtDecodePolyIdPoly(ref);
    // The range test must come first, as it guards the read of the record. removeOffMeshConnection
    // changes the salt, which makes references to the removed connection fail here.
    if (index >= m_offMesh.capacity || m_offMesh.records[index].salt != dtDecodePolyIdSalt(ref))
        return -1;
    return int(index);
}

dtPolyRef dtNavMesh::connectionRef(int index) const
{
    return dtEncodePolyRef(m_offMesh.records[index].salt, 0, DT_POLYTYPE_OFFMESH_CONNECTION, uint32_t(index));
}

bool dtNavMesh::prependLink(int32_t* first, dtPolyRef to, uint8_t edge, uint8_t side, uint8_t bmin, uint8_t bmax)
{
    // The pool may move when it grows: the slot is re-read through its owner afterwards.
    const int index = m_links.alloc();
    if (index < 0)
        return false;
    // Everything is filled in before the head is moved, and the new link takes over the old head
    // as its successor. If the pool cannot grow, the chain is left as it was.
    dtLink& link = m_links.records[index];
    link.ref = to;
    link.edge = edge;
    link.side = side;
    link.bmin = bmin;
    link.bmax = bmax;
    link.next = uint32_t(*first);
    *first = index;
    return true;
}

dtPolyRef dtNavMesh::addOffMeshConnection(const dtOffMeshConnectionParams* params)
{
    if (m_tileCount == 0 || !params)
        return 0;
    // The reference has 16 bits for the connection index.
    if (m_offMesh.firstFree < 0 && m_offMesh.capacity >= 0x10000)
        return 0;
    const int index = m_offMesh.alloc();
    if (index < 0 || index > 0xffff)
        return 0;
    dtOffMeshConnection& con = m_offMesh.records[index];
    // The salt has to survive the clearing. Were it reset, references to earlier connections in
    // this slot could become valid again.
    const uint32_t salt = con.salt;
    std::memset(&con, 0, sizeof(con));
    con.salt = salt;
    // The free list and the list of live connections share the next field, which is possible
    // because a record is in just one of them at a time.
    con.next = m_firstOffMesh;
    m_firstOffMesh = index;
    dtVcopy(con.ends[0].pos, params->startPos);
    dtVcopy(con.ends[1].pos, params->endPos);
    con.radius = params->radius;
    con.costOverride = params->costOverride;
    con.bidirectional = params->bidirectional;
    con.flags = params->flags;
    con.area = params->area;
    con.linkType = params->linkType;
    con.userId = params->userId;
    con.firstLink = int32_t(DT_NULL_LINK);
    connectOffMeshConnection(index);
    bumpChangeCounter();
    return connectionRef(index);
}

// Ties each unattached end to the nearest ground polygon within tolerance. An end that finds none
// keeps a polyRef of 0, and the other end is still tried.
void dtNavMesh::connectOffMeshConnection(int index)
{
    const float r = m_offMeshRadius;
    const float ext[3] = {r, m_offMeshHeightTolerance, r};
    for (int e = 0; e < 2; ++e)
    {
        if (m_offMesh.records[index].ends[e].polyRef)
            continue;
        float p[3], nearest[3];
        dtVcopy(p, m_offMesh.records[index].ends[e].pos);
        const dtPolyRef ref = findNearestPoly(p, ext, nearest);
        if (!ref)
            continue;
        const float dx = nearest[0] - p[0], dz = nearest[2] - p[2];
        // The search box is square and its hits may lie outside it, so the limits are checked on
        // the point itself. With a radius of 1, an offset of 0.8 in both x and z gives 1.28 and is
        // refused.
        if (dx * dx + dz * dz > r * r || std::fabs(nearest[1] - p[1]) > m_offMeshHeightTolerance)
            continue;
        if (dtStatusFailed(getTileAndPolyByRef(ref, nullptr, nullptr)))
            continue;
        dtOffMeshConnectionEnd& end = m_offMesh.records[index].ends[e];
        dtVcopy(end.snappedPos, nearest);
        end.polyRef = ref;
        if (!prependLink(&m_offMesh.records[index].firstLink, ref, uint8_t(e), DT_INTERNAL_EDGE_SIDE, 0, 0))
            continue;
        // The connection links to the ground at both ends, but the ground links back only where it
        // may be entered: at end 0, and at end 1 if the connection is bidirectional.
        if (e == 0 || (m_offMesh.records[index].bidirectional & 1))
        {
            // This address lies in the tile's firstLink array, not in the link pool, so it stays
            // valid if prependLink makes the pool grow.
            int32_t* groundFirst = firstLinkSlot(ref);
            if (groundFirst)
                prependLink(groundFirst, connectionRef(index), uint8_t(e), DT_INTERNAL_EDGE_SIDE, 0, 0);
        }
    }
}

void dtNavMesh::unconnectOffMeshConnection(int index)
{
    const dtPolyRef self = connectionRef(index);
    int32_t li = m_offMesh.records[index].firstLink;
    while (li != int32_t(DT_NULL_LINK))
    {
        // The successor must be read first, because release reuses next for the free chain.
        const int32_t next = int32_t(m_links.records[li].next);
        // Removes one link back per call. When both ends sit on the same polygon, the connection
        // has two links to it, so both links back are reached.
        removeLinkBetween(m_links.records[li].ref, self);
        m_links.release(li);
        li = next;
    }
    m_offMesh.records[index].firstLink = int32_t(DT_NULL_LINK);
    m_offMesh.records[index].ends[0].polyRef = 0;
    m_offMesh.records[index].ends[1].polyRef = 0;
}

void dtNavMesh::removeLinkBetween(dtPolyRef from, dtPolyRef to)
{
    int32_t* slot = firstLinkSlot(from);
    if (!slot)
        return;
    // slot is the address of whatever refers to the current link, first the chain head and then
    // the previous link's next. Unlinking is thus one assignment, with no special case for the
    // first link.
    while (*slot != int32_t(DT_NULL_LINK))
    {
        dtLink& link = m_links.records[*slot];
        if (link.ref == to)
        {
            const int32_t removed = *slot;
            *slot = int32_t(link.next);
            // In a connection's chain, edge is the end number. Clearing that end's polyRef lets
            // connectOffMeshConnection attach it again.
            if (dtDecodePolyIdType(from) == DT_POLYTYPE_OFFMESH_CONNECTION && link.edge < 2)
                m_offMesh.records[liveConnectionIndex(from)].ends[link.edge].polyRef = 0;
            m_links.release(removed);
            return;
        }
        slot = reinterpret_cast<int32_t*>(&link.next);
    }
}

dtStatus dtNavMesh::removeOffMeshConnection(dtPolyRef ref)
{
    const int index = liveConnectionIndex(ref);
    if (index < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Has to run before the salt changes, since the links back are found by comparing them with
    // the connection's current reference.
    unconnectOffMeshConnection(index);
    // The record must leave the live list before release overwrites its next field.
    for (int* slot = &m_firstOffMesh; *slot != -1; slot = &m_offMesh.records[*slot].next)
        if (*slot == index)
        {
            *slot = m_offMesh.records[index].next;
            break;
        }
    dtOffMeshConnection& con = m_offMesh.records[index];
    // Makes existing references to this slot invalid. The salt is kept to 16 bits and skips 0:
    // after 0xffff it becomes 1.
    con.salt = (con.salt + 1) & 0xffff;
    if (con.salt == 0)
        con.salt = 1;
    m_offMesh.release(index);
    bumpChangeCounter();
    return DT_SUCCESS;
}

const dtOffMeshConnection* dtNavMesh::getOffMeshConnection(dtPolyRef ref) const
{
    const int index = liveConnectionIndex(ref);
    return index < 0 ? nullptr : &m_offMesh.records[index];
}

// Gives the end points in travel order, depending on which end prevRef is attached to. They are
// the positions passed in at creation, not the snapped ones. If prevRef is not linked to the
// connection, the call fails and writes nothing.
dtStatus dtNavMesh::getOffMeshConnectionEndPoints(dtPolyRef prevRef, dtPolyRef ref, float* start, float* end) const
{
    const dtOffMeshConnection* con = getOffMeshConnection(ref);
    if (!con)
        return DT_FAILURE | DT_INVALID_PARAM;
    for (const dtLink* link = getFirstLink(ref); link; link = getNextLink(link))
    {
        if (link->ref != prevRef)
            continue;
        if (link->edge == 0)
        {
            dtVcopy(start, con->ends[0].pos);
            dtVcopy(end, con->ends[1].pos);
            return DT_SUCCESS;
        }
        if (link->edge == 1)
        {
            dtVcopy(start, con->ends[1].pos);
            dtVcopy(end, con->ends[0].pos);
            return DT_SUCCESS;
        }
        return DT_FAILURE;
    }
    return DT_FAILURE;
}

dtStatus dtNavMesh::setOffMeshConnectionCostModifier(dtPolyRef ref, float costOverride)
{
    const int index = liveConnectionIndex(ref);
    if (index < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Negative values and NaN are both stored as -1, because NaN fails the comparison too.
    m_offMesh.records[index].costOverride = costOverride >= 0 ? costOverride : -1.0f;
    bumpChangeCounter();
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshConnectionFlags(dtPolyRef ref, unsigned int flags)
{
    const int index = liveConnectionIndex(ref);
    if (index < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_offMesh.records[index].flags = flags;
    bumpChangeCounter();
    return DT_SUCCESS;
}

dtStatus dtNavMesh::getOffMeshConnectionUserId(dtPolyRef ref, unsigned int* userId) const
{
    const dtOffMeshConnection* con = getOffMeshConnection(ref);
    if (!con || !userId)
        return DT_FAILURE | DT_INVALID_PARAM;
    *userId = con->userId;
    return DT_SUCCESS;
}
