/*
 * Small float[3] vector helpers plus declarations for the point, segment and polygon tests that
 * the queries build on. The inline helpers work component by component, so the destination may be
 * one of the inputs. Squared lengths are kept where only comparisons matter, which saves the
 * square root.
 */
#pragma once

// Geometry shared by the navigation queries. Positions are 3 floats; "2D" is the x-z plane.

inline void dtVcopy(float* d, const float* a) { d[0] = a[0]; d[1] = a[1]; d[2] = a[2]; }
inline void dtVsub(float* d, const float* a, const float* b) { d[0] = a[0] - b[0]; d[1] = a[1] - b[1]; d[2] = a[2] - b[2]; }
inline void dtVadd(float* d, const float* a, const float* b) { d[0] = a[0] + b[0]; d[1] = a[1] + b[1]; d[2] = a[2] + b[2]; }
inline void dtVmad(float* d, const float* a, const float* b, float s) { d[0] = a[0] + b[0] * s; d[1] = a[1] + b[1] * s; d[2] = a[2] + b[2] * s; }
inline void dtVlerp(float* d, const float* a, const float* b, float t) { d[0] = a[0] + (b[0] - a[0]) * t; d[1] = a[1] + (b[1] - a[1]) * t; d[2] = a[2] + (b[2] - a[2]) * t; }
inline float dtVdot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float dtVlenSqr(const float* a) { return dtVdot(a, a); }
float dtVlen(const float* a);
float dtVdist(const float* a, const float* b);
inline float dtVdistSqr(const float* a, const float* b)
{
    float d[3];
    dtVsub(d, a, b);
    return dtVlenSqr(d);
}
inline float dtVdist2DSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
// Same point when closer than 1/16384 in 3D.
inline bool dtVequal(const float* a, const float* b) { return dtVdistSqr(a, b) < 3.7252903e-09f; }
// Twice the signed area of abc in x-z; y is ignored. With a at the origin, b one unit along x and
// c one unit along z it gives -1, and swapping b and c gives 1.
inline float dtTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t);
// Both ed and et need room for nverts entries: entry i belongs to the edge from vertex i to the
// next one, wrapping at the end, with its squared distance and the fraction along it.
bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et);
bool dtPointInPolygon(const float* pt, const float* verts, int nverts);
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
                              float& tmin, float& tmax, int& segMin, int& segMax);
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h);
void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
