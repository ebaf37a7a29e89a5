/*
 * Provides stateless distance, containment and intersection tests for segments, polygons and
 * triangles. Most work in the x-z plane and ignore y, while the closest point on a triangle is
 * found in full 3D. Polygons are flat arrays of three floats per vertex, and edge j runs from
 * vertex j to the next one, wrapping at the end.
 */
#include "NavMeshGeometry.h"

#include <cmath>

float dtVlen(const float* a) { return std::sqrt(dtVlenSqr(a)); }
float dtVdist(const float* a, const float* b) { return std::sqrt(dtVdistSqr(a, b)); }

// t returns where the nearest point lies, from 0 at p to 1 at q. For p (0,0), q (4,0) and pt
// (6,3), t is 24/16, limited to 1, and the result is 4 + 9 = 13.
float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0], pqz = q[2] - p[2];
    const float dx0 = pt[0] - p[0], dz0 = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx0 + pqz * dz0;
    // A segment with no length in x-z is treated as the point p, which avoids dividing by zero.
    if (d > 0)
        t /= d;
    else
        t = 0;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    const float dx = p[0] + t * pqx - pt[0];
    const float dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    bool inside = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // Counts edges crossed by a ray towards +x; an odd number means inside. Comparing one z
        // strictly and the other not counts a shared vertex once, and it skips level edges, whose
        // division would be by zero.
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        ed[j] = dtDistancePtSegSqr2D(pt, vj, vi, et[j]);
    }
    return inside;
}

// Works for convex polygons in one winding only, such as (0,0), (0,1), (1,1), (1,0) in x and z.
// Points on an edge count as inside.
bool dtPointInPolygon(const float* pt, const float* verts, int nverts)
{
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if ((vi[2] - vj[2]) * (pt[0] - vj[0]) < (vi[0] - vj[0]) * (pt[2] - vj[2]))
            return false;
    }
    return true;
}

// Clips the segment against each edge of a convex polygon, wound as for dtPointInPolygon. Crossing
// the unit square from x = -1 to x = 3 gives tmin 0.25 and tmax 0.5. segMin or segMax stays -1 if
// the segment starts or ends inside.
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
                              float& tmin, float& tmax, int& segMin, int& segMax)
{
    const float eps = 1e-08f;
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;
    float dir[3];
    dtVsub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        dtVsub(edge, &verts[i * 3], &verts[j * 3]);
        dtVsub(diff, p0, &verts[j * 3]);
        const float n = edge[2] * diff[0] - edge[0] * diff[2];
        const float d = dir[2] * edge[0] - dir[0] * edge[2];
        // A segment parallel to the edge never crosses it, so it either lies outside altogether or
        // is not limited by this edge.
        if (std::fabs(d) < eps)
        {
            if (n < 0)
                return false;
            continue;
        }
        const float t = n / d;
        // Negative d means the segment is entering through this edge, so the latest entry counts;
        // otherwise it is leaving and the earliest exit counts.
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else if (t < tmax)
        {
            tmax = t;
            segMax = j;
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h)
{
    float v0[3], v1[3], v2[3];
    dtVsub(v0, c, a);
    dtVsub(v1, b, a);
    dtVsub(v2, p, a);
    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
    const float denom = dot00 * dot11 - dot01 * dot01;
    // A triangle flat in x-z has no barycentric coordinates; it holds no point.
    if (denom == 0)
        return false;
    const float invDenom = 1.0f / denom;
    const float u = (dot11 * dot02 - dot01 * dot12) * invDenom;
    const float v = (dot00 * dot12 - dot01 * dot02) * invDenom;
    // The small margin keeps points on an edge shared by two triangles from being missed by both
    // through rounding.
    const float eps = 1e-4f;
    if (u >= -eps && v >= -eps && (u + v) <= 1 + eps)
    {
        // u weighs c and v weighs b. With heights 0, 2 and 4 at a, b and c, u = 0.25 and v = 0.5
        // give 2.
        h = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

// Checks whether p is nearest to a corner, then an edge, and falls through to the face. The order
// matters, because each edge test relies on the corner cases before it having been ruled out.
void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    dtVsub(ab, b, a);
    dtVsub(ac, c, a);
    dtVsub(ap, p, a);
    const float d1 = dtVdot(ab, ap), d2 = dtVdot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
    {
        dtVcopy(closest, a);
        return;
    }
    float bp[3];
    dtVsub(bp, p, b);
    const float d3 = dtVdot(ab, bp), d4 = dtVdot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
    {
        dtVcopy(closest, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
    {
        // d1 - d3 equals the squared length of ab, so the quotient is the fraction along it: 3 and
        // -1 give 0.75.
        dtVmad(closest, a, ab, d1 / (d1 - d3));
        return;
    }
    float cp[3];
    dtVsub(cp, p, c);
    const float d5 = dtVdot(ab, cp), d6 = dtVdot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
    {
        dtVcopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
    {
        dtVmad(closest, a, ac, d2 / (d2 - d6));
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    {
        float bc[3];
        dtVsub(bc, c, b);
        dtVmad(closest, b, bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
        return;
    }
    // The nearest point is inside the face; va, vb and vc are the unscaled weights of a, b and c,
    // and dividing by their sum makes them add up to 1.
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    closest[0] = a[0] + ab[0] * v + ac[0] * w;
    closest[1] = a[1] + ab[1] * v + ac[1] * w;
    closest[2] = a[2] + ab[2] * v + ac[2] * w;
}
