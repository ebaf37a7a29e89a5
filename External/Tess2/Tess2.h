#pragma once

// A polygon tessellator with the calling shape of the sprite mesh generator's: add contours,
// tessellate once, read vertices and triangles. Backed by the GLU tessellator (Tess2.cpp).
//
// Not thread-safe per tessellator: one thread uses one TESStesselator. Separate tessellators may
// be used on separate threads (GLU keeps no shared state between them).

typedef float TESSreal;
typedef int TESSindex;
typedef struct TESStesselator TESStesselator;

// A vertex made where contours cross has no source vertex.
#define TESS_UNDEF (~(TESSindex)0)

enum TessWindingRule
{
    TESS_WINDING_ODD,
    TESS_WINDING_NONZERO,
    TESS_WINDING_POSITIVE,
    TESS_WINDING_NEGATIVE,
    TESS_WINDING_ABS_GEQ_TWO,
};

enum TessElementType
{
    TESS_POLYGONS,
    TESS_CONNECTED_POLYGONS,
    TESS_BOUNDARY_CONTOURS,
};

// Custom allocation is accepted for the call's shape only: GLU allocates for itself, so the
// adapter's own storage comes from the standard allocator whatever is passed.
struct TESSalloc
{
    void* (*memalloc)(void* userData, unsigned int size);
    void* (*memrealloc)(void* userData, void* ptr, unsigned int size);
    void (*memfree)(void* userData, void* ptr);
    void* userData;
    int meshEdgeBucketSize;
    int meshVertexBucketSize;
    int meshFaceBucketSize;
    int dictNodeBucketSize;
    int regionBucketSize;
    int extraVertices;
};

// alloc may be null (the default). Returns null when GLU cannot make a tessellator.
TESStesselator* tessNewTess(TESSalloc* alloc);
void tessDeleteTess(TESStesselator* tess);

// Copies count points of size coordinates (2 or 3; z is ignored) read every stride bytes from
// pointer. A count below 1 or a size outside 2..3 adds nothing.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);

// Tessellates every contour added so far. Only elementType TESS_POLYGONS with vertexSize 2 is
// supported; normal is ignored (the plane is z = 0, seen from +z, so polygons come out
// counter-clockwise). polySize 3 gives triangles; a larger polySize joins neighbouring triangles
// into convex polygons of up to polySize corners (each element polySize indices, the unused ones
// TESS_UNDEF), covering the same region. Returns 1 on success, 0 on failure (then the output is
// empty).
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const TESSreal* normal);

// Output of the last tessellation; valid until the next tessTesselate or tessDeleteTess.
int tessGetVertexCount(TESStesselator* tess);
const TESSreal* tessGetVertices(TESStesselator* tess);          // vertexSize floats per vertex
const TESSindex* tessGetVertexIndices(TESStesselator* tess);    // source point index or TESS_UNDEF
int tessGetElementCount(TESStesselator* tess);
const TESSindex* tessGetElements(TESStesselator* tess);         // polySize indices per element
