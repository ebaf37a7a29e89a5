/*
 * Searches the mesh outward from a start polygon, either to slide a point towards a target or to
 * find the nearest wall. moveAlongSurface runs a breadth-first search in the tiny node pool, keeps
 * the best point found and has WriteVisitedChain turn the parent links into a list of polygons.
 * findDistanceToWall works through the node pool and the open list; for each polygon
 * NearestWallOfPolygon shrinks the radius and ExpandWallSearch opens neighbours within it. Both
 * clear what they use first, so an earlier search's nodes there are void.
 */
#include "NavMeshQuery.h"

#include "NavMeshGeometry.h"

#include <cfloat>
#include <cmath>

namespace
{
// Stride of the neighbour table: edge j owns slots j * 4 to j * 4 + 3, and the first 0 among them
// ends its list.
const int kNeighboursPerEdge = 4;
// Breadth-first queue of the surface move; with the tiny pool's 64 nodes it bounds the search.
const int kSurfaceMoveQueue = 48;
const float kSearchMargin = 0.001f;
// Below this the wall's own normal is used: the centre lies on (or behind) the wall line.
const float kWallNormalThreshold = 0.0001f;

// The start polygon onward to `best`: its parent chain runs from `best` back to the start, so turn
// it round, then write it out; flagged when the buffer fills.
dtStatus WriteVisitedChain(dtNodePool& pool, dtNode* best, dtPolyRef* visited, int maxVisited, int* visitedCount)
{
    dtNode* previous = nullptr;
    for (dtNode* node = best; node;)
    {
        // The old parent must be read before setParent overwrites it. A chain C, B, A with A the
        // start comes out as A, B, C, and the search cannot use the old links afterwards.
        dtNode* next = pool.getNodeAtIdx(node->parent());
        node->setParent(pool.getNodeIdx(previous));
        previous = node;
        node = next;
    }
    int n = 0;
    for (dtNode* node = previous; node && n < maxVisited; node = pool.getNodeAtIdx(node->parent()))
        visited[n++] = node->id;
    *visitedCount = n;
    return n >= maxVisited ? DT_SUCCESS | DT_BUFFER_TOO_SMALL : DT_SUCCESS;
}

// Narrows the search radius to the polygon's walls (edges with no neighbour the filter passes)
// nearer than it, remembering the nearest one.
void NearestWallOfPolygon(const dtNavMesh& nav, dtPolyRef ref, const float* verts, int nv, const dtPolyRef* neighbours,
                          const float* centerPos, const dtQueryFilter* filter, float& radiusSqr, float* hitPos, float* wall,
                          unsigned int* hitFlags)
{
    // Edge j runs from vertex j to vertex i, with j one behind: four vertices give the edges 3-0,
    // 0-1, 1-2 and 2-3.
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        bool solid = true;
        for (int k = 0; k < kNeighboursPerEdge; ++k)
        {
            const dtPolyRef other = neighbours[j * kNeighboursPerEdge + k];
            if (!other)
                break;
            if (filter->passFilter(nav.getPolyFlags(other)))
            {
                solid = false;
                break;
            }
        }
        if (!solid)
            continue;
        const float* vj = &verts[j * 3];
        const float* vi = &verts[i * 3];
        float t;
        const float d = dtDistancePtSegSqr2D(centerPos, vj, vi, t);
        if (d > radiusSqr)
            continue;
        radiusSqr = d;
        dtVlerp(hitPos, vj, vi, t);
        wall[0] = vi[2] - vj[2];
        wall[1] = -(vi[0] - vj[0]);
        // The flags are those of the polygon the wall bounds, not of a neighbour the filter
        // refused.
        if (hitFlags)
            *hitFlags = nav.getPolyFlags(ref);
    }
}

// Opens (or re-costs) the neighbours of `best` whose shared edge lies within the search radius;
// DT_OUT_OF_NODES when the pool had no node for one.
dtStatus ExpandWallSearch(const dtNavMesh& nav, dtNodePool& pool, dtNodeQueue& open, dtNode* best, dtPolyRef parentRef,
                          const float* verts, int nv, const dtPolyRef* neighbours, const float* centerPos,
                          const dtQueryFilter* filter, float radiusSqr)
{
    dtStatus status = 0;
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        const float* vj = &verts[j * 3];
        const float* vi = &verts[i * 3];
        for (int k = 0; k < kNeighboursPerEdge; ++k)
        {
            const dtPolyRef ref = neighbours[j * kNeighboursPerEdge + k];
            if (!ref)
                break;
            if (ref == parentRef || dtDecodePolyIdType(ref) == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            float t;
            // What lies behind an edge farther off than the nearest known wall cannot hold a
            // nearer one.
            if (dtDistancePtSegSqr2D(centerPos, vj, vi, t) > radiusSqr)
                continue;
            if (!filter->passFilter(nav.getPolyFlags(ref)))
                continue;
            dtNode* node = pool.getNode(ref);
            if (!node)
            {
                // The search goes on without this polygon, so the wall found need not be the
                // nearest; the bit tells the caller.
                status |= DT_OUT_OF_NODES;
                continue;
            }
            if (node->isClosed())
                continue;
            // Zero means the node has neither parent nor state, so it is new. Its position is
            // fixed at the middle of the edge first used to reach it and stays there when a
            // shorter way is found.
            if (node->pidx_flags == 0)
                dtVlerp(node->pos, vj, vi, 0.5f);
            const float total = best->total + dtVdist(best->pos, node->pos);
            if (node->isOpen() && total >= node->total)
                continue;
            node->id = ref;
            node->setParent(pool.getNodeIdx(best));
            node->total = total;
            if (node->isOpen())
                open.modify(node);
            else
            {
                node->pidx_flags |= DT_NODE_OPEN;
                open.push(node);
            }
        }
    }
    return status;
}
} // namespace

dtStatus dtNavMeshQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                          const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited,
                                          int* visitedCount, int maxVisited) const
{
    *visitedCount = 0;
    if (!m_nav || !filter || !startRef || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (!filter->passFilter(m_nav->getPolyFlags(startRef)))
        return DT_FAILURE;

    dtNodePool& pool = *m_tinyNodePool;
    pool.clear();
    dtNode* queue[kSurfaceMoveQueue];
    int queued = 0;
    dtNode* startNode = pool.getNode(startRef);
    // Assigned rather than added, so the start has no parent and ends the chain. Closed here means
    // already queued.
    startNode->pidx_flags = DT_NODE_CLOSED;
    queue[queued++] = startNode;

    float bestPos[3];
    dtVcopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    dtNode* bestNode = nullptr;
    float searchPos[3];
    dtVlerp(searchPos, startPos, endPos, 0.5f);
    // The circle has the move as its diameter: from x 0 to x 4 its centre is 2 and its radius
    // 2.001. Edges outside it are not crossed.
    const float searchRadius = dtVdist(startPos, endPos) * 0.5f + kSearchMargin;
    const float searchRadSqr = searchRadius * searchRadius;

    float verts[DT_VERTS_PER_POLYGON * 3];
    dtPolyRef neighbours[DT_VERTS_PER_POLYGON * kNeighboursPerEdge];
    while (queued > 0)
    {
        dtNode* current = queue[0];
        for (int i = 1; i < queued; ++i)
            queue[i - 1] = queue[i];
        --queued;

        const int nv = m_nav->getPolyGeometry(current->id, verts, neighbours, kNeighboursPerEdge);
        if (nv == 0)
            continue;
        if (dtPointInPolygon(endPos, verts, nv))
        {
            bestNode = current;
            // The target is taken as it is, its y included; no height is looked up.
            dtVcopy(bestPos, endPos);
            break;
        }
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            bool accepted = false;
            for (int k = 0; k < kNeighboursPerEdge; ++k)
            {
                const dtPolyRef ref = neighbours[j * kNeighboursPerEdge + k];
                if (!ref)
                    break;
                dtNode* node = pool.getNode(ref);
                if (!node || node->isClosed() || !filter->passFilter(m_nav->getPolyFlags(ref)))
                    continue;
                float t;
                if (dtDistancePtSegSqr2D(searchPos, vj, vi, t) > searchRadSqr)
                    continue;
                accepted = true;
                if (queued < kSurfaceMoveQueue)
                {
                    node->setParent(pool.getNodeIdx(current));
                    // Marking the node on queueing, not on removal, keeps a polygon reached from
                    // two sides from being queued twice.
                    node->pidx_flags |= DT_NODE_CLOSED;
                    queue[queued++] = node;
                }
            }
            // No neighbour was accepted over this edge, so its point nearest the target is a
            // candidate to stop at; on equal distances the earlier one stays.
            if (!accepted)
            {
                float t;
                const float d = dtDistancePtSegSqr2D(endPos, vj, vi, t);
                if (d < bestDist)
                {
                    bestDist = d;
                    dtVlerp(bestPos, vj, vi, t);
                    bestNode = current;
                }
            }
        }
    }

    // If no polygon gave any geometry, bestNode is null: the result is the start, the visited
    // count is 0 and the call still succeeds.
    const dtStatus status = bestNode ? WriteVisitedChain(pool, bestNode, visited, maxVisited, visitedCount) : DT_SUCCESS;
    dtVcopy(resultPos, bestPos);
    return status;
}

dtStatus dtNavMeshQuery::findDistanceToWall(dtPolyRef startRef, const float* centerPos, const dtQueryFilter* filter,
                                            float* hitDist, float* hitPos, float* hitNormal, unsigned int* hitFlags) const
{
    if (!m_nav || !filter || !startRef || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;

    dtNodePool& pool = *m_nodePool;
    dtNodeQueue& open = *m_openList;
    pool.clear();
    open.clear();
    dtNode* startNode = pool.getNode(startRef);
    dtVcopy(startNode->pos, centerPos);
    startNode->pidx_flags = DT_NODE_OPEN;
    open.push(startNode);

    // Stays FLT_MAX until a wall is met; if none is, hitDist comes out as its root, about 1.8e19,
    // with a zero normal.
    float radiusSqr = FLT_MAX;
    dtStatus status = DT_SUCCESS;
    // Nothing found (out of nodes before any wall): the centre itself, no normal.
    dtVcopy(hitPos, centerPos);
    float wall[2] = {0, 0}; // (dz, -dx) of the nearest wall edge
    float verts[DT_VERTS_PER_POLYGON * 3];
    dtPolyRef neighbours[DT_VERTS_PER_POLYGON * kNeighboursPerEdge];
    while (!open.empty())
    {
        dtNode* best = open.pop();
        best->pidx_flags = (best->pidx_flags & ~DT_NODE_OPEN) | DT_NODE_CLOSED;
        const dtNode* parent = pool.getNodeAtIdx(best->parent());
        const dtPolyRef parentRef = parent ? parent->id : 0;
        const int nv = m_nav->getPolyGeometry(best->id, verts, neighbours, kNeighboursPerEdge);
        if (nv == 0)
            continue;

        // Walls come first, because the radius they narrow limits what is opened next.
        NearestWallOfPolygon(*m_nav, best->id, verts, nv, neighbours, centerPos, filter, radiusSqr, hitPos, wall, hitFlags);
        status |= ExpandWallSearch(*m_nav, pool, open, best, parentRef, verts, nv, neighbours, centerPos, filter, radiusSqr);
    }

    *hitDist = std::sqrt(radiusSqr);
    const float v[2] = {centerPos[0] - hitPos[0], centerPos[2] - hitPos[2]};
    // A positive product means the centre lies on the side the wall vector points to. For an edge
    // going 4 along z and a centre 0.5 beside it in x, wall is (4, 0), v is (0.5, 0), the product
    // is 2 and the normal (1, 0).
    const bool fromCentre = wall[0] * v[0] + wall[1] * v[1] > kWallNormalThreshold;
    const float nx = fromCentre ? v[0] : wall[0], nz = fromCentre ? v[1] : wall[1];
    const float len = std::sqrt(nx * nx + nz * nz);
    hitNormal[0] = len > 0 ? nx / len : nx;
    hitNormal[1] = 0;
    hitNormal[2] = len > 0 ? nz / len : nz;
    return status;
}
