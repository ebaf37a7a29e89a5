/*
 * Answers nearest-polygon, closest-point, height and portal queries on a navigation mesh, and runs
 * an A* search over its polygons that can be spread over several calls. After init, a search goes
 * through initSlicedFindPath, updateSlicedFindPath until it is no longer in progress,
 * finalizeSlicedFindPath and getPath, in that order. These steps share m_query, the node pool and
 * the open list, so one object runs one search at a time. The open list and m_query hold pointers
 * into the pool, which stay good until the pool is cleared.
 */
#include "NavMeshQuery.h"

#include "NavMeshGeometry.h"

#include <cfloat>
#include <new>

namespace
{
// Keeps the distance estimate slightly under the straight line, so rounding does not push it over
// the real cost. The estimate carries no area cost, so costs well below 1 can still make it too
// high.
const float kHeuristicScale = 0.999f;

// Smallest power of two not below v, and 1 for v of 1 or less: 250 gives 256. The result is used
// as a hash size, which has to be a power of two.
int nextPow2(int v)
{
    int n = 1;
    while (n < v)
        n <<= 1;
    return n;
}

// Keeps the closest polygon that passes the filter across all batches it is handed. The pointers
// without initialisers must be set before the query runs; if nothing passes, nearestRef stays 0.
struct FilteredNearestCallback : dtQueryCallback
{
    const dtNavMeshQuery* query;
    const dtQueryFilter* filter;
    const float* center;
    float nearestDistanceSqr = FLT_MAX;
    dtPolyRef nearestRef = 0;
    float nearestPoint[3] = {0, 0, 0};
    void (*closest)(const dtNavMeshQuery*, const dtMeshTile*, const dtPoly*, dtPolyRef, const float*, float*);

    void processPolygons(const dtMeshTile* tile, const dtPolyRef* refs, const dtPoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (!filter->passFilter(polys[i]->flags))
                continue;
            float pt[3];
            closest(query, tile, polys[i], refs[i], center, pt);
            const float d = dtVdistSqr(center, pt);
            // Strict comparison, so of two equally near polygons the first one seen wins.
            if (d < nearestDistanceSqr)
            {
                nearestDistanceSqr = d;
                nearestRef = refs[i];
                dtVcopy(nearestPoint, pt);
            }
        }
    }
};
} // namespace

// Mixes the high bits of the reference into the low ones, because the pool masks off all but the
// low bits to choose a bucket.
uint32_t dtHashRef(dtPolyRef a)
{
    uint64_t key = a;
    key = ~key + (key << 18);
    key ^= key >> 31;
    key *= 21;
    key ^= key >> 11;
    key *= 65;
    key ^= key >> 22;
    return uint32_t(key);
}

// By default a polygon with at least one flag bit passes at cost 1; one with no flags is still
// rejected, since passFilter needs a shared bit.
dtQueryFilter::dtQueryFilter() : m_includeFlags(0xffffffffu)
{
    for (float& cost : m_areaCost)
        cost = 1.0f;
}

// Hash table with chains held as indices: m_first has the head for each bucket and m_next links
// nodes in the same bucket. hashSize must be a power of two, because buckets are picked with
// hashSize - 1 as a mask.
dtNodePool::dtNodePool(int maxNodes, int hashSize)
    : m_nodes(static_cast<dtNode*>(dtAlloc(int(sizeof(dtNode)) * maxNodes))),
      m_first(static_cast<uint16_t*>(dtAlloc(int(sizeof(uint16_t)) * hashSize))),
      m_next(static_cast<uint16_t*>(dtAlloc(int(sizeof(uint16_t)) * maxNodes))),
      m_maxNodes(maxNodes), m_hashSize(hashSize), m_nodeCount(0)
{
    // A capacity of 0 makes getNode return null instead of touching missing arrays, and lets init
    // detect the failure.
    if (!m_nodes || !m_first || !m_next)
        m_maxNodes = 0;
    if (m_first)
        clear();
}

dtNodePool::~dtNodePool()
{
    dtFree(m_nodes);
    dtFree(m_first);
    dtFree(m_next);
}

// Only the bucket heads and the count are reset; getNode rewrites a slot when it is handed out
// again. Node pointers from before the call must not be used afterwards.
void dtNodePool::clear()
{
    for (int i = 0; i < m_hashSize; ++i)
        m_first[i] = DT_NULL_IDX;
    m_nodeCount = 0;
}

dtNode* dtNodePool::findNode(dtPolyRef id)
{
    if (!m_first)
        return nullptr;
    for (uint16_t i = m_first[dtHashRef(id) & uint32_t(m_hashSize - 1)]; i != DT_NULL_IDX; i = m_next[i])
        if (m_nodes[i].id == id)
            return &m_nodes[i];
    return nullptr;
}

// Finds the node for id or takes the next free slot, and returns null when the pool is full. A new
// node is neither open nor closed, which is how updateNeighbourLink recognises a first visit.
dtNode* dtNodePool::getNode(dtPolyRef id)
{
    if (dtNode* found = findNode(id))
        return found;
    if (m_nodeCount >= m_maxNodes)
        return nullptr;
    const uint32_t bucket = dtHashRef(id) & uint32_t(m_hashSize - 1);
    // With at most 65535 nodes the largest index is 65534, so no node collides with DT_NULL_IDX,
    // the end-of-chain mark.
    const uint16_t i = uint16_t(m_nodeCount++);
    dtNode* node = &m_nodes[i];
    node->pos[0] = node->pos[1] = node->pos[2] = 0;
    node->cost = 0;
    node->total = 0;
    node->pidx_flags = 0;
    node->id = id;
    m_next[i] = m_first[bucket];
    m_first[bucket] = i;
    return node;
}

// Binary min-heap ordered by total, so the cheapest node is at index 0. It stores pointers to
// nodes that the pool owns.
dtNodeQueue::dtNodeQueue(int capacity)
    : m_heap(static_cast<dtNode**>(dtAlloc(int(sizeof(dtNode*)) * (capacity + 1)))), m_capacity(capacity), m_size(0)
{
    if (!m_heap)
        m_capacity = 0;
}

dtNodeQueue::~dtNodeQueue() { dtFree(m_heap); }

// The heap must not be empty. The last entry is taken out and sunk from the root to fill the gap.
dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_heap[0];
    --m_size;
    if (m_size > 0)
        trickleDown(0, m_heap[m_size]);
    return result;
}

void dtNodeQueue::push(dtNode* node)
{
    // The pool bounds the number of open nodes, so a full heap means a pool larger than the heap.
    if (m_size >= m_capacity)
        return;
    ++m_size;
    bubbleUp(m_size - 1, node);
}

// Restores the order after a node's total has gone down; it only moves the node towards the root,
// so a raised total would break the heap. The search for the node is linear, and a node not in the
// heap is ignored.
void dtNodeQueue::modify(dtNode* node)
{
    for (int i = 0; i < m_size; ++i)
        if (m_heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
}

// Treats i as a hole and shifts costlier parents down into it until node fits. The parent of index
// 4 is (4 - 1) / 2 = 1.
void dtNodeQueue::bubbleUp(int i, dtNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_heap[parent]->total > node->total)
    {
        m_heap[i] = m_heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
}

// Moves the hole down to a leaf along the cheaper children without comparing node, then lets
// bubbleUp raise node to its place. Popping from totals 1, 3, 2, 7 sinks 7: 2 moves to the root, 7
// takes index 2, leaving 2, 3, 7.
void dtNodeQueue::trickleDown(int i, dtNode* node)
{
    int child = i * 2 + 1;
    while (child < m_size)
    {
        if (child + 1 < m_size && m_heap[child]->total > m_heap[child + 1]->total)
            ++child;
        m_heap[i] = m_heap[child];
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, node);
}

dtNavMeshQuery::dtNavMeshQuery() = default;

dtNavMeshQuery::~dtNavMeshQuery()
{
    delete m_tinyNodePool;
    delete m_nodePool;
    delete m_openList;
}

// May be called again, which replaces the pools and drops any running search. The mesh is kept by
// pointer, so it has to outlive its use here.
dtStatus dtNavMeshQuery::init(const dtNavMesh* nav, int maxNodes)
{
    if (!nav || maxNodes <= 0 || maxNodes > 65535)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_nav = nav;
    delete m_tinyNodePool;
    delete m_nodePool;
    delete m_openList;
    m_tinyNodePool = new (std::nothrow) dtNodePool(64, 32);
    // Aims at about four nodes per bucket when full: 1000 nodes give 250, rounded up to 256
    // buckets. Fewer than 4 nodes would give 0, hence the floor of 1.
    m_nodePool = new (std::nothrow) dtNodePool(maxNodes, nextPow2(maxNodes / 4 > 0 ? maxNodes / 4 : 1));
    m_openList = new (std::nothrow) dtNodeQueue(maxNodes);
    if (!m_tinyNodePool || !m_nodePool || !m_openList || m_nodePool->getMaxNodes() == 0)
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    clearQuery();
    return DT_SUCCESS;
}

void dtNavMeshQuery::clearQuery() { m_query = QueryData(); }

bool dtNavMeshQuery::passFilter(dtPolyRef ref, const dtQueryFilter* filter) const
{
    // The validity test comes first so that flags are not read through a stale reference.
    return m_nav->isValidPolyRef(ref) && filter->passFilter(m_nav->getPolyFlags(ref));
}

// The result is a multiplier per unit of distance. For a connection, an override of -1 means none
// is set and the area cost applies.
float dtNavMeshQuery::getCost(dtPolyRef ref, const dtQueryFilter* filter) const
{
    if (dtDecodePolyIdType(ref) == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const dtOffMeshConnection* con = m_nav->getOffMeshConnection(ref);
        if (con && con->costOverride != -1.0f)
            return con->costOverride;
    }
    return filter->getAreaCost(m_nav->getPolyArea(ref));
}

// pos itself when it lies inside the polygon in x-z, else the nearest point of its edges.
static void closestPointOnPolyEdges(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest)
{
    float verts[DT_VERTS_PER_POLYGON * 3], edged[DT_VERTS_PER_POLYGON], edget[DT_VERTS_PER_POLYGON];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[size_t(poly->verts[i]) * 3]);
    // A position inside the polygon keeps its own y here, so the result need not lie on the
    // surface; closestPointOnPolyInTile corrects the height afterwards.
    dtVcopy(closest, pos);
    if (!dtDistancePtPolyEdgesSqr(pos, verts, nv, edged, edget))
    {
        int imin = 0;
        for (int i = 1; i < nv; ++i)
            if (edged[i] < edged[imin])
                imin = i;
        // Edge imin ends at the next vertex, wrapping round: with 4 vertices, edge 3 runs from
        // vertex 3 to vertex 0.
        dtVlerp(closest, &verts[imin * 3], &verts[((imin + 1) % nv) * 3], edget[imin]);
    }
}

// Settles x-z first, then takes y from the detail surface at that spot. If the height lookup
// fails, the y from the first step stays.
void dtNavMeshQuery::closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, dtPolyRef ref, const float* pos, float* closest) const
{
    closestPointOnPolyEdges(tile, poly, pos, closest);
    float h;
    if (dtStatusSucceed(getPolyHeight(ref, closest, &h)))
        closest[1] = h;
}

// Returns 0 when no polygon in the box passes the filter; nearestPt is then written as the origin,
// so test the reference before using the point.
dtPolyRef dtNavMeshQuery::findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter, float* nearestPt) const
{
    FilteredNearestCallback query;
    query.query = this;
    query.filter = filter;
    query.center = center;
    query.closest = [](const dtNavMeshQuery* q, const dtMeshTile* tile, const dtPoly* poly, dtPolyRef ref, const float* pos, float* out) {
        q->closestPointOnPolyInTile(tile, poly, ref, pos, out);
    };
    if (m_nav)
        m_nav->queryPolygons(center, extents, &query);
    if (nearestPt)
        dtVcopy(nearestPt, query.nearestPoint);
    return query.nearestRef;
}

static dtStatus closestConnectionEnd(const dtNavMesh* nav, dtPolyRef ref, const float* pos, float* closest)
{
    const dtOffMeshConnection* con = nav->getOffMeshConnection(ref);
    if (!con)
        return DT_FAILURE | DT_INVALID_PARAM;
    const float* a = con->ends[0].snappedPos;
    const float* b = con->ends[1].snappedPos;
    dtVcopy(closest, dtVdistSqr(pos, a) < dtVdistSqr(pos, b) ? a : b);
    return DT_SUCCESS;
}

// The closest point of `ref` that `onPoly` finds on a polygon; an off-mesh connection answers
// with its nearer end.
template<class OnPoly>
static dtStatus closestPointOf(const dtNavMesh* nav, dtPolyRef ref, const float* pos, float* closest, OnPoly onPoly)
{
    // Connections have no polygon outline to measure, so they are answered before the tile lookup.
    // On failure closest is left as it was, which initSlicedFindPath relies on.
    if (dtDecodePolyIdType(ref) == DT_POLYTYPE_OFFMESH_CONNECTION)
        return closestConnectionEnd(nav, ref, pos, closest);
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    onPoly(tile, poly);
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const
{
    return closestPointOf(m_nav, ref, pos, closest, [&](const dtMeshTile* tile, const dtPoly* poly) {
        closestPointOnPolyInTile(tile, poly, ref, pos, closest);
    });
}

// A position inside the polygon in x-z comes back unchanged rather than moved to an edge, so the
// search estimate is 0 for a polygon directly over or under the end.
dtStatus dtNavMeshQuery::closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const
{
    return closestPointOf(m_nav, ref, pos, closest,
                          [&](const dtMeshTile* tile, const dtPoly* poly) { closestPointOnPolyEdges(tile, poly, pos, closest); });
}

dtStatus dtNavMeshQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const
{
    if (dtDecodePolyIdType(ref) == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const dtOffMeshConnection* con = m_nav->getOffMeshConnection(ref);
        if (!con)
            return DT_FAILURE | DT_INVALID_PARAM;
        const float* a = con->ends[0].snappedPos;
        const float* b = con->ends[1].snappedPos;
        // Height is blended by relative distance to the ends: distances 1 and 3 give u = 0.25, so
        // end heights 2 and 6 give 3.
        const float d0 = dtVdist(pos, a), d1 = dtVdist(pos, b);
        // Both ends at pos: the start's height, not 0/0.
        const float u = (d0 + d1) > 0 ? d0 / (d0 + d1) : 0.0f;
        if (height)
            *height = a[1] + (b[1] - a[1]) * u;
        return DT_SUCCESS;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    // Detail meshes run parallel to polys, so the polygon's position in its array selects its
    // detail mesh.
    const size_t ip = size_t(poly - tile->polys.data());
    const int triCount = ip < tile->detailMeshes.size() ? tile->detailMeshes[ip].triCount : 0;
    for (int j = 0; j < triCount; ++j)
    {
        const float* v[3];
        dtNavMesh::getDetailTriangle(tile, poly, j, v);
        float h;
        if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
        {
            if (height)
                *height = h;
            return DT_SUCCESS;
        }
    }
    // No detail triangle holds pos in x-z, as can happen just outside the outline, so take the
    // height at the nearest point of the triangle edges.
    float best = FLT_MAX;
    float bestHeight = FLT_MAX;
    for (int j = 0; j < triCount; ++j)
    {
        const float* v[3];
        dtNavMesh::getDetailTriangle(tile, poly, j, v);
        const float* edges[3][2] = {{v[2], v[0]}, {v[0], v[1]}, {v[1], v[2]}};
        for (auto& e : edges)
        {
            float t;
            const float d = dtDistancePtSegSqr2D(pos, e[0], e[1], t);
            if (d < best)
            {
                best = d;
                bestHeight = e[0][1] + (e[1][1] - e[0][1]) * t;
            }
        }
    }
    if (height)
        *height = bestHeight;
    return DT_SUCCESS;
}

// Gives the segment crossed when moving from one polygon to a linked neighbour, found through the
// links of `from`. If either side is a connection, the portal shrinks to one point and left equals
// right.
dtStatus dtNavMeshQuery::getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right) const
{
    const bool fromCon = dtDecodePolyIdType(from) == DT_POLYTYPE_OFFMESH_CONNECTION;
    const bool toCon = dtDecodePolyIdType(to) == DT_POLYTYPE_OFFMESH_CONNECTION;
    if (fromCon || toCon)
    {
        const dtLink* found = nullptr;
        for (const dtLink* link = m_nav->getFirstLink(from); link; link = m_nav->getNextLink(link))
            if (link->ref == to)
            {
                found = link;
                break;
            }
        if (!found)
            return DT_FAILURE;
        const dtOffMeshConnection* con = m_nav->getOffMeshConnection(fromCon ? from : to);
        // For a connection the link's edge selects one of its two ends, so values above 1 have no
        // matching entry.
        if (!con || found->edge > 1)
            return DT_FAILURE;
        dtVcopy(left, con->ends[found->edge].snappedPos);
        dtVcopy(right, con->ends[found->edge].snappedPos);
        return DT_SUCCESS;
    }
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(from, &fromTile, &fromPoly)) ||
        dtStatusFailed(m_nav->getTileAndPolyByRef(to, nullptr, nullptr)))
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtLink* found = nullptr;
    for (const dtLink* link = m_nav->getFirstLink(from); link; link = m_nav->getNextLink(link))
        if (link->ref == to)
        {
            found = link;
            break;
        }
    if (!found || found->edge >= fromPoly->vertCount)
        return DT_FAILURE | DT_INVALID_PARAM;
    const float* a = &fromTile->verts[size_t(fromPoly->verts[found->edge]) * 3];
    const float* b = &fromTile->verts[size_t(fromPoly->verts[(found->edge + 1) % fromPoly->vertCount]) * 3];
    dtVcopy(left, a);
    dtVcopy(right, b);
    // Across tiles a link may cover only part of the edge, stored in 255ths. With bmin 51 and bmax
    // 204 the range is 0.2 to 0.8, so an edge from x = 0 to x = 10 gives a portal from 2 to 8.
    if (found->side != DT_INTERNAL_EDGE_SIDE && !(found->bmin == 0 && found->bmax == 255))
    {
        const float tmin = std::max(found->bmin / 255.0f, 0.0f);
        const float tmax = std::min(found->bmax / 255.0f, 1.0f);
        dtVlerp(left, a, b, tmin);
        dtVlerp(right, a, b, tmax);
    }
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                            const dtQueryFilter* filter)
{
    clearQuery();
    // Set before the checks so that an early return leaves the search failed for the later steps.
    m_query.status = DT_FAILURE;
    m_query.startRef = startRef;
    m_query.endRef = endRef;
    dtVcopy(m_query.startPos, startPos);
    dtVcopy(m_query.endPos, endPos);
    // Only the pointer is stored, so the filter must stay alive until the last
    // updateSlicedFindPath call.
    m_query.filter = filter;
    if (!m_nav || !filter || !startRef || !endRef || !m_nav->isValidPolyRef(startRef) || !m_nav->isValidPolyRef(endRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (!filter->passFilter(m_nav->getPolyFlags(startRef)))
        return DT_FAILURE;
    // No nodes are created for this case; finalizeSlicedFindPath and getPath recognise equal
    // references and produce a one-polygon path.
    if (startRef == endRef)
    {
        m_query.status = DT_SUCCESS;
        return DT_SUCCESS;
    }
    m_nodePool->clear();
    m_openList->clear();
    float closest[3];
    // Preloaded so that a failed lookup yields an estimate of 0 instead of reading unset values.
    dtVcopy(closest, endPos);
    closestPointOnPoly(startRef, endPos, closest);
    const float h0 = dtVdist(endPos, closest) * kHeuristicScale;
    dtNode* start = m_nodePool->getNode(startRef);
    dtVcopy(start->pos, startPos);
    start->setParent(0);
    start->cost = 0;
    start->total = h0;
    start->id = startRef;
    start->pidx_flags = (start->pidx_flags & DT_NODE_PARENT_MASK) | DT_NODE_OPEN;
    m_openList->push(start);
    m_query.lastBestNode = start;
    m_query.lastBestNodeCost = h0;
    m_query.status = DT_IN_PROGRESS;
    return m_query.status;
}

// Expands up to maxIter nodes, cheapest first, and keeps its state for the next call. doneIters is
// not written on the early and failing returns.
dtStatus dtNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    if (!dtStatusInProgress(m_query.status))
        return m_query.status;
    // The mesh may have changed between calls, so the references are checked again before the
    // search goes on.
    if (!m_nav->isValidPolyRef(m_query.startRef) || !m_nav->isValidPolyRef(m_query.endRef))
    {
        m_query.status = DT_FAILURE;
        return DT_FAILURE;
    }
    int iter = 0;
    while (iter < maxIter && !m_openList->empty())
    {
        dtNode* best = m_openList->pop();
        ++iter;
        best->pidx_flags = (best->pidx_flags & DT_NODE_PARENT_MASK) | DT_NODE_CLOSED;
        if (best->id == m_query.endRef)
        {
            // Set explicitly, because another polygon with an estimate of 0 may already hold this
            // place.
            m_query.lastBestNode = best;
            m_query.status = DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
            if (doneIters)
                *doneIters = iter;
            return m_query.status;
        }
        const dtPolyRef bestRef = best->id;
        if (!m_nav->isValidPolyRef(bestRef))
        {
            m_query.status = DT_FAILURE;
            return DT_FAILURE;
        }
        dtPolyRef parentRef = 0;
        if (best->parent())
        {
            parentRef = m_nodePool->getNodeAtIdx(best->parent())->id;
            if (!m_nav->isValidPolyRef(parentRef))
            {
                m_query.status = DT_FAILURE;
                return DT_FAILURE;
            }
        }
        for (const dtLink* link = m_nav->getFirstLink(bestRef); link; link = m_nav->getNextLink(link))
            updateNeighbourLink(link, parentRef, bestRef, best);
    }
    // Everything reachable was expanded without popping the end. The search still counts as a
    // success, and finalizeSlicedFindPath marks the path partial because lastBestNode is not the
    // end.
    if (m_openList->empty())
        m_query.status = DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
    if (doneIters)
        *doneIters = iter;
    return m_query.status;
}

// Tries to reach the neighbour through bestNode and records the route if it is new or cheaper.
// Skipping parentRef avoids stepping straight back.
void dtNavMeshQuery::updateNeighbourLink(const dtLink* link, dtPolyRef parentRef, dtPolyRef bestRef, dtNode* bestNode)
{
    const dtPolyRef neighbourRef = link->ref;
    if (!neighbourRef || neighbourRef == parentRef || !passFilter(neighbourRef, m_query.filter))
        return;
    dtNode* node = m_nodePool->getNode(neighbourRef);
    if (!node)
    {
        // Only a detail bit is added, so the search carries on with the nodes it has and the
        // caller can see the result may be worse.
        m_query.status |= DT_OUT_OF_NODES;
        return;
    }
    // The position is fixed on the first visit; cheaper routes found later reuse it.
    if (!node->isOpen() && !node->isClosed())
    {
        float left[3], right[3];
        if (dtStatusFailed(getPortalPoints(bestRef, neighbourRef, left, right)))
            return;
        float d[3], toBest[3];
        dtVsub(d, right, left);
        const float lenSqr = dtVlenSqr(d);
        // Portals shorter than 0.01, including the single point of a connection, would make the
        // division below unstable or zero, so their left point is used directly.
        if (lenSqr > 0.0001f)
        {
            dtVsub(toBest, bestNode->pos, left);
            // Projects the parent's position onto the portal and stays 5% away from its ends. For
            // a portal from x = 0 to x = 10 and a parent at x = 12, t is 1.2, clamped to 0.95,
            // which places the node at 9.5.
            float t = dtVdot(d, toBest) / lenSqr;
            t = t < 0.05f ? 0.05f : (t > 0.95f ? 0.95f : t);
            dtVmad(node->pos, left, d, t);
        }
        else
        {
            dtVcopy(node->pos, left);
        }
    }
    // The step crosses bestRef, so it is charged at that polygon's cost: a cost so far of 4, a
    // distance of 3 and an area cost of 2 make 10. The final leg to endPos is charged at the end
    // polygon's cost.
    float cost = bestNode->cost + dtVdist(node->pos, bestNode->pos) * getCost(bestRef, m_query.filter);
    float heuristic;
    if (neighbourRef == m_query.endRef)
    {
        cost += dtVdist(m_query.endPos, node->pos) * getCost(neighbourRef, m_query.filter);
        heuristic = 0;
    }
    else
    {
        float boundary[3];
        if (dtStatusFailed(closestPointOnPolyBoundary(neighbourRef, m_query.endPos, boundary)))
            return;
        heuristic = dtVdist(m_query.endPos, boundary) * kHeuristicScale;
    }
    // Remembers the node with the lowest estimate, not the lowest total, as the place to stop if
    // the end is not reached.
    if (heuristic < m_query.lastBestNodeCost)
    {
        m_query.lastBestNodeCost = heuristic;
        m_query.lastBestNode = node;
    }
    const float total = cost + heuristic;
    // Closed nodes are compared too, so one that turns out cheaper is reopened below.
    if ((node->isOpen() || node->isClosed()) && total >= node->total)
        return;
    const bool wasOpen = node->isOpen();
    node->setParent(m_nodePool->getNodeIdx(bestNode));
    node->id = neighbourRef;
    node->cost = cost;
    node->total = total;
    node->pidx_flags &= ~DT_NODE_CLOSED;
    if (wasOpen)
    {
        // The node is already in the heap and its total has just dropped, so it is moved; pushing
        // would list it twice.
        m_openList->modify(node);
    }
    else
    {
        node->pidx_flags |= DT_NODE_OPEN;
        m_openList->push(node);
    }
}

// Turns the parent chain of the best node into a forward path and reports its length. It also
// accepts a search still in progress, giving the best path so far. Call it once per search, since
// the links are reversed in place and a second walk would find only the last node.
dtStatus dtNavMeshQuery::finalizeSlicedFindPath(int* pathCount)
{
    *pathCount = 0;
    if (dtStatusFailed(m_query.status))
    {
        clearQuery();
        return DT_FAILURE;
    }
    if (m_query.startRef == m_query.endRef)
    {
        *pathCount = 1;
        return DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
    }
    if (!m_query.lastBestNode)
        return DT_FAILURE;
    if (m_query.lastBestNode->id != m_query.endRef)
        m_query.status |= DT_PARTIAL_RESULT;
    dtNode* prev = nullptr;
    dtNode* node = m_query.lastBestNode;
    int count = 0;
    do
    {
        // Read the old parent before overwriting it. For start A, then B, then C, the links C to B
        // to A become A to B to C, and index 0 ends the chain at both stages.
        dtNode* next = m_nodePool->getNodeAtIdx(node->parent());
        node->setParent(m_nodePool->getNodeIdx(prev));
        prev = node;
        node = next;
        ++count;
    } while (node);
    m_query.pathHead = prev;
    *pathCount = count;
    return DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
}

// Copies out the path prepared by finalizeSlicedFindPath and then resets the search, so it can be
// read once.
dtStatus dtNavMeshQuery::getPath(dtPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (dtStatusFailed(m_query.status))
    {
        clearQuery();
        return DT_FAILURE;
    }
    int n = 0;
    if (m_query.startRef == m_query.endRef)
    {
        if (maxPath > 0)
            path[n++] = m_query.startRef;
    }
    else
    {
        if (!m_query.pathHead)
            return DT_FAILURE;
        for (dtNode* node = m_query.pathHead; node; node = m_nodePool->getNodeAtIdx(node->parent()))
        {
            if (n >= maxPath)
            {
                // The first maxPath polygons are kept, so a cut path still begins at the start.
                m_query.status |= DT_BUFFER_TOO_SMALL;
                break;
            }
            path[n++] = node->id;
        }
    }
    // Saved before clearQuery wipes the status, so the partial, out-of-nodes and small-buffer bits
    // reach the caller.
    const dtStatus details = m_query.status & DT_STATUS_DETAIL_MASK;
    clearQuery();
    *pathCount = n;
    return DT_SUCCESS | details;
}
