/*
 * Turns a polygon corridor into the corner points of a taut path, and walks a straight segment
 * across the mesh until something stops it. findStraightPath runs a funnel: NarrowSide tightens
 * one side per portal and, when the sides cross, writes a corner through StraightPathWriter and
 * restarts the walk there. The writer works directly on the caller's arrays and count, so the
 * count is current after each append. raycast shares none of that state; it steps from polygon to
 * polygon over the links of the edge the segment leaves by.
 */
#include "NavMeshQuery.h"

#include "NavMeshGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
struct StraightPathWriter
{
    float* points;
    unsigned char* flags;
    dtPolyRef* refs;
    int* count;
    int maxPoints;

    // DT_IN_PROGRESS while there is room and the end has not been written.
    dtStatus append(const float* pos, unsigned char flag, dtPolyRef ref)
    {
        // A point equal to the last one replaces its flag and reference instead of adding a
        // second, so append makes no zero-length step. The count stays, and the walk goes on even
        // with a full buffer.
        if (*count > 0 && dtVequal(&points[(*count - 1) * 3], pos))
        {
            if (flags)
                flags[*count - 1] = flag;
            if (refs)
                refs[*count - 1] = ref;
            return DT_IN_PROGRESS;
        }
        // The off-mesh start may have filled the buffer without ending the walk.
        if (*count >= maxPoints)
            return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
        store(*count, pos, flag, ref);
        ++*count;
        // Taking the last slot ends the walk at once: with maxPoints 1 the start alone returns
        // DT_BUFFER_TOO_SMALL and findStraightPath goes no further.
        if (*count >= maxPoints)
            return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
        if (flag == DT_STRAIGHTPATH_END)
            return DT_SUCCESS;
        return DT_IN_PROGRESS;
    }

    void store(int at, const float* pos, unsigned char flag, dtPolyRef ref)
    {
        dtVcopy(&points[at * 3], pos);
        if (flags)
            flags[at] = flag;
        if (refs)
            refs[at] = ref;
    }

    // Full means no slot is left, even when the last point fitted: a start and an end in a buffer
    // of two still carry DT_BUFFER_TOO_SMALL.
    dtStatus bufferBits() const { return *count >= maxPoints ? DT_BUFFER_TOO_SMALL : 0; }
};

// One side of the funnel: its corner, the polygon past it, that polygon's type and the path
// index at which it was set.
struct FunnelSide
{
    float pos[3];
    dtPolyRef ref;
    uint32_t type;
    int index;
};

enum class FunnelStep
{
    kKept,     // the side narrowed or stayed: go on with the next portal
    kRestart,  // the other side's corner became the apex: walk on from it
    kStop      // the path is written or out of room: `status` says which
};

// Narrows `side` to the portal's point on that side when this keeps the funnel open; when the
// point crosses `other`, `other`'s corner is a corner of the path: it is written and becomes the
// apex, and both sides start from it. `sign` is 1 for the right side and -1 for the left, whose
// areas have the opposite sign.
FunnelStep NarrowSide(StraightPathWriter& out, float sign, float* apex, int& apexIndex, FunnelSide& side, const FunnelSide& other,
                      const float* portal, dtPolyRef nextRef, uint32_t nextType, int i, dtStatus& status)
{
    // Outside the present side the portal would widen the funnel, so the side stays.
    if (!(sign * dtTriArea2D(apex, side.pos, portal) <= 0.0f))
        return FunnelStep::kKept;
    // A side still at the apex has no direction yet and takes the portal's point outright; this is
    // how both sides open again after a restart. Otherwise the point must stay strictly short of
    // the other side.
    if (dtVequal(apex, side.pos) || sign * dtTriArea2D(apex, other.pos, portal) > 0.0f)
    {
        dtVcopy(side.pos, portal);
        side.ref = nextRef;
        side.type = nextType;
        side.index = i;
        return FunnelStep::kKept;
    }
    // Reference 0 is given only to a side set by the end point, so it marks the end.
    const unsigned char flag = !other.ref ? DT_STRAIGHTPATH_END
                               : other.type == DT_POLYTYPE_OFFMESH_CONNECTION ? DT_STRAIGHTPATH_OFFMESH_CONNECTION
                                                                              : 0;
    status = out.append(other.pos, flag, other.ref);
    if (status != DT_IN_PROGRESS)
        return FunnelStep::kStop;
    // Apex, index and both sides must move together, or the next areas would be measured from the
    // wrong corner.
    dtVcopy(apex, other.pos);
    apexIndex = other.index;
    side = other;
    return FunnelStep::kRestart;
}
} // namespace

dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                                          float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                                          int* straightPathCount, int maxStraightPath) const
{
    *straightPathCount = 0;
    if (!path || pathSize <= 0 || !path[0] || maxStraightPath <= 0 || !straightPath)
        return DT_FAILURE | DT_INVALID_PARAM;
    StraightPathWriter out{straightPath, straightPathFlags, straightPathRefs, straightPathCount, maxStraightPath};

    dtStatus st = out.append(startPos, DT_STRAIGHTPATH_START, path[0]);
    if (st != DT_IN_PROGRESS)
        return st;

    // Within a single polygon there is no portal to bend around, so the end follows the start
    // directly.
    if (pathSize > 1)
    {
        float apex[3];
        dtVcopy(apex, startPos);
        int apexIndex = 0;
        FunnelSide left{{startPos[0], startPos[1], startPos[2]}, path[0], DT_POLYTYPE_GROUND, 0};
        FunnelSide right = left;

        for (int i = 0; i < pathSize; ++i)
        {
            float portalLeft[3], portalRight[3];
            uint32_t toType = DT_POLYTYPE_GROUND;
            if (i + 1 < pathSize)
            {
                if (dtStatusFailed(getPortalPoints(path[i], path[i + 1], portalLeft, portalRight)))
                {
                    // The corridor is broken here: end on the boundary of the last good polygon.
                    float closest[3];
                    if (dtStatusFailed(closestPointOnPolyBoundary(path[i], endPos, closest)))
                        return DT_FAILURE | DT_INVALID_PARAM;
                    if (*straightPathCount < maxStraightPath)
                        out.append(closest, 0, path[i]);
                    return DT_SUCCESS | DT_PARTIAL_RESULT | out.bufferBits();
                }
                toType = dtDecodePolyIdType(path[i + 1]);
                if (i == 0)
                {
                    float t;
                    // A start within 0.001 units of the first portal (the square root of 1e-06)
                    // gives the sides no usable direction, so that portal is skipped. This happens
                    // on the first pass only, since a restart resumes at index 1 or later.
                    if (dtDistancePtSegSqr2D(apex, portalLeft, portalRight, t) < 1e-06f)
                    {
                        if (dtDecodePolyIdType(path[1]) == DT_POLYTYPE_OFFMESH_CONNECTION)
                        {
                            // The skipped portal can no longer yield a corner, so the entry to the
                            // connection is recorded now: on the start itself if they coincide,
                            // else as a further point.
                            const int last = *straightPathCount - 1;
                            if (dtVequal(&straightPath[last * 3], portalLeft))
                                out.store(last, portalLeft, DT_STRAIGHTPATH_OFFMESH_CONNECTION, path[1]);
                            else if (*straightPathCount < maxStraightPath)
                                out.store((*straightPathCount)++, portalLeft, DT_STRAIGHTPATH_OFFMESH_CONNECTION, path[1]);
                        }
                        continue;
                    }
                }
            }
            else
            {
                // The last portal is the end point itself on both sides, which makes the funnel
                // close on it.
                dtVcopy(portalLeft, endPos);
                dtVcopy(portalRight, endPos);
            }

            const dtPolyRef nextRef = (i + 1 < pathSize) ? path[i + 1] : 0;
            FunnelStep step = NarrowSide(out, 1.0f, apex, apexIndex, right, left, portalRight, nextRef, toType, i, st);
            // The left side is tried only if the right one caused no restart, because a restart
            // changes the apex and both sides.
            if (step == FunnelStep::kKept)
                step = NarrowSide(out, -1.0f, apex, apexIndex, left, right, portalLeft, nextRef, toType, i, st);
            if (step == FunnelStep::kStop)
                return st;
            // The loop's increment follows: a corner set at portal 2 and found at portal 5 resumes
            // at portal 3, and the portals between are measured again from the new apex.
            if (step == FunnelStep::kRestart)
                i = apexIndex;
        }
    }

    // An end already written, or a start equal to it, is taken back and stored again, so that the
    // end appears once with its flag and reference 0.
    if (*straightPathCount > 0 && dtVequal(endPos, &straightPath[(*straightPathCount - 1) * 3]))
        --*straightPathCount;
    if (*straightPathCount < maxStraightPath)
        out.store((*straightPathCount)++, endPos, DT_STRAIGHTPATH_END, 0);
    return DT_SUCCESS | out.bufferBits();
}

dtStatus dtNavMeshQuery::raycast(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                                 dtRaycastResult* result, dtPolyRef* path, int* pathCount, int maxPath) const
{
    *result = dtRaycastResult();
    if (pathCount)
        *pathCount = 0;
    if (!startRef || !m_nav->isValidPolyRef(startRef) || !filter)
        return DT_FAILURE | DT_INVALID_PARAM;

    dtStatus status = DT_SUCCESS;
    float t = 0, cost = 0;
    int n = 0;
    dtPolyRef current = startRef, previous = startRef, hitPolygon = 0;
    float verts[DT_VERTS_PER_POLYGON * 3];
    while (current)
    {
        const int nv = m_nav->getPolyGeometry(current, verts, nullptr, 0);
        if (nv == 0)
            break;
        float tmin, tmax;
        int segMin, segMax;
        // A false result with segMax at -1 is not taken as a miss; it goes on to the branch for a
        // segment that ends inside.
        if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax) && segMax != -1)
        {
            // The segment missed this polygon: report the one before it and the missed one.
            hitPolygon = current;
            current = previous;
            break;
        }
        if (tmax > t)
        {
            // Cost is gathered per fraction of the segment and scaled by its length at the end:
            // for a length of 10, fractions 0.4 at cost 1 and 0.6 at cost 2 give 1.6, so pathCost
            // is 16.
            cost += (tmax - t) * getCost(current, filter);
            t = tmax;
        }
        // A full path array does not stop the ray; further polygons are left out and the status
        // says so.
        if (path && n < maxPath)
            path[n++] = current;
        else if (path)
            status |= DT_BUFFER_TOO_SMALL;
        if (segMax == -1)
        {
            t = 1;
            hitPolygon = current;
            break;
        }

        dtPolyRef next = 0;
        const float* va = &verts[segMax * 3];
        const float* vb = &verts[((segMax + 1) % nv) * 3];
        for (const dtLink* link = m_nav->getFirstLink(current); link && !next; link = m_nav->getNextLink(link))
        {
            if (link->edge != segMax || dtDecodePolyIdType(link->ref) != DT_POLYTYPE_GROUND)
                continue;
            if (link->side == DT_INTERNAL_EDGE_SIDE || (link->bmin == 0 && link->bmax == 255))
            {
                next = link->ref;
                break;
            }
            const int axis = (link->side == 0 || link->side == 4) ? 2 : (link->side == 2 || link->side == 6) ? 0 : -1;
            if (axis < 0)
                continue;
            // bmin and bmax give the linked part in 255ths of the edge: on an edge from 10 to 20,
            // 51 and 204 mean 12 to 18. An edge running the other way gives them reversed, hence
            // the swap.
            float lmin = va[axis] + (vb[axis] - va[axis]) * (link->bmin / 255.0f);
            float lmax = va[axis] + (vb[axis] - va[axis]) * (link->bmax / 255.0f);
            if (lmin > lmax)
                std::swap(lmin, lmax);
            const float at = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (at >= lmin && at <= lmax)
                next = link->ref;
        }
        if (!next || !filter->passFilter(m_nav->getPolyFlags(next)))
        {
            const float dx = vb[0] - va[0], dz = vb[2] - va[2];
            const float len = std::sqrt(dx * dx + dz * dz);
            if (len > 0)
            {
                // The normal is the edge turned a quarter in the xz plane, stored as x and z: an
                // edge going 4 along z gives (1, 0).
                result->hitNormal[0] = dz / len;
                result->hitNormal[1] = -dx / len;
            }
            hitPolygon = next; // 0 at a wall, the rejected polygon at a filter
            break;
        }
        // Kept for the miss case, which reports the polygon before the missed one.
        previous = current;
        current = next;
    }
    result->t = t;
    float d[3];
    dtVsub(d, endPos, startPos);
    result->pathCost = cost * dtVlen(d);
    result->lastPolygon = current;
    result->hitPolygon = hitPolygon;
    if (pathCount)
        *pathCount = n;
    return status;
}
