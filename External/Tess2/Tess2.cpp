#include "External/Tess2/Tess2.h"

#include "External/Tess2/ConvexMerge.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

// GLU hands back the per-vertex pointer we passed in (or one our combine callback made), so
// every point lives in a record whose address is stable for the whole tessellation: a deque
// never moves its elements when it grows.
namespace
{
struct PointRecord
{
    GLdouble coords[3];
    TESSindex sourceIndex;   // position among the added points, or TESS_UNDEF when combined
    TESSindex outputIndex;   // -1 until a triangle first uses the point
};
}

struct TESStesselator
{
    GLUtesselator* glu = nullptr;
    std::vector<std::vector<TESSindex>> contours;   // indices into points
    std::deque<PointRecord> points;
    std::size_t addedPointCount = 0;

    // Output of the last tessellation.
    std::vector<TESSreal> vertices;
    std::vector<TESSindex> vertexIndices;
    std::vector<TESSindex> elements;
    int polySize = 3;

    // State of the running tessellation.
    std::vector<PointRecord*> corners;   // triangle corners in GLU's order
    bool failed = false;
};

namespace
{
void GLAPIENTRY OnBegin(GLenum, void*)
{
    // With an edge-flag callback GLU only ever begins GL_TRIANGLES.
}

void GLAPIENTRY OnEdgeFlag(GLboolean, void*)
{
    // Registered only so that GLU emits independent triangles rather than fans and strips.
}

void GLAPIENTRY OnVertex(void* vertexData, void* polygonData)
{
    static_cast<TESStesselator*>(polygonData)->corners.push_back(static_cast<PointRecord*>(vertexData));
}

void GLAPIENTRY OnEnd(void*)
{
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** outData,
                          void* polygonData)
{
    TESStesselator* tess = static_cast<TESStesselator*>(polygonData);
    PointRecord record;
    record.coords[0] = coords[0];
    record.coords[1] = coords[1];
    record.coords[2] = 0.0;
    record.sourceIndex = TESS_UNDEF;
    record.outputIndex = -1;
    tess->points.push_back(record);
    *outData = &tess->points.back();
}

void GLAPIENTRY OnError(GLenum, void* polygonData)
{
    static_cast<TESStesselator*>(polygonData)->failed = true;
}

GLenum ToGLUWinding(int windingRule)
{
    switch (windingRule)
    {
        case TESS_WINDING_ODD: return GLU_TESS_WINDING_ODD;
        case TESS_WINDING_NONZERO: return GLU_TESS_WINDING_NONZERO;
        case TESS_WINDING_POSITIVE: return GLU_TESS_WINDING_POSITIVE;
        case TESS_WINDING_NEGATIVE: return GLU_TESS_WINDING_NEGATIVE;
        case TESS_WINDING_ABS_GEQ_TWO: return GLU_TESS_WINDING_ABS_GEQ_TWO;
        default: return 0;
    }
}

void ClearOutput(TESStesselator* tess)
{
    tess->vertices.clear();
    tess->vertexIndices.clear();
    tess->elements.clear();
}

TESSindex OutputIndexOf(TESStesselator* tess, PointRecord* point)
{
    if (point->outputIndex < 0)
    {
        point->outputIndex = static_cast<TESSindex>(tess->vertexIndices.size());
        tess->vertices.push_back(static_cast<TESSreal>(point->coords[0]));
        tess->vertices.push_back(static_cast<TESSreal>(point->coords[1]));
        tess->vertexIndices.push_back(point->sourceIndex);
    }
    return point->outputIndex;
}

// Twice the signed area of a triangle in double precision, from the coordinates GLU saw.
double SignedArea2(const PointRecord* a, const PointRecord* b, const PointRecord* c)
{
    return (b->coords[0] - a->coords[0]) * (c->coords[1] - a->coords[1]) -
           (b->coords[1] - a->coords[1]) * (c->coords[0] - a->coords[0]);
}

// The triangles joined into convex polygons of up to polySize corners, each padded with
// TESS_UNDEF to polySize indices.
void MergeElements(TESStesselator* tess, int polySize)
{
    const std::vector<std::vector<TESSindex>> polygons = MergeTrianglesIntoConvexPolygons(tess->vertices, tess->elements, polySize);
    tess->elements.clear();
    tess->elements.reserve(polygons.size() * std::size_t(polySize));
    for (const std::vector<TESSindex>& polygon : polygons)
    {
        tess->elements.insert(tess->elements.end(), polygon.begin(), polygon.end());
        tess->elements.insert(tess->elements.end(), std::size_t(polySize) - polygon.size(), TESS_UNDEF);
    }
    tess->polySize = polySize;
}
}

TESStesselator* tessNewTess(TESSalloc* /*alloc*/)
{
    GLUtesselator* glu = gluNewTess();
    if (glu == nullptr)
        return nullptr;
    TESStesselator* tess = new TESStesselator();
    tess->glu = glu;
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(glu, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    // The sprite plane is z = 0 seen from +z: triangles then wind counter-clockwise.
    gluTessNormal(glu, 0.0, 0.0, 1.0);
    return tess;
}

void tessDeleteTess(TESStesselator* tess)
{
    if (tess == nullptr)
        return;
    gluDeleteTess(tess->glu);
    delete tess;
}

void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    if (tess == nullptr || pointer == nullptr || count < 1 || size < 2 || size > 3)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(pointer);
    std::vector<TESSindex> contour;
    contour.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        float xy[2];
        std::memcpy(xy, bytes + static_cast<std::ptrdiff_t>(i) * stride, sizeof(xy));
        PointRecord record;
        record.coords[0] = xy[0];
        record.coords[1] = xy[1];
        record.coords[2] = 0.0;
        record.sourceIndex = static_cast<TESSindex>(tess->addedPointCount++);
        record.outputIndex = -1;
        contour.push_back(static_cast<TESSindex>(tess->points.size()));
        tess->points.push_back(record);
    }
    tess->contours.push_back(std::move(contour));
}

int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const TESSreal* /*normal*/)
{
    if (tess == nullptr)
        return 0;
    ClearOutput(tess);
    GLenum winding = ToGLUWinding(windingRule);
    if (winding == 0 || elementType != TESS_POLYGONS || polySize < 3 || vertexSize != 2)
        return 0;

    for (PointRecord& point : tess->points)
        point.outputIndex = -1;
    tess->corners.clear();
    tess->failed = false;

    gluTessProperty(tess->glu, GLU_TESS_WINDING_RULE, winding);
    gluTessProperty(tess->glu, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessBeginPolygon(tess->glu, tess);
    for (const std::vector<TESSindex>& contour : tess->contours)
    {
        gluTessBeginContour(tess->glu);
        for (TESSindex index : contour)
        {
            PointRecord& point = tess->points[static_cast<std::size_t>(index)];
            gluTessVertex(tess->glu, point.coords, &point);
        }
        gluTessEndContour(tess->glu);
    }
    gluTessEndPolygon(tess->glu);

    if (tess->failed || tess->corners.size() % 3 != 0)
    {
        tess->corners.clear();
        return 0;
    }
    tess->elements.reserve(tess->corners.size());
    for (std::size_t i = 0; i < tess->corners.size(); i += 3)
    {
        PointRecord* a = tess->corners[i];
        PointRecord* b = tess->corners[i + 1];
        PointRecord* c = tess->corners[i + 2];
        // GLU orients triangles by the normal already; a clockwise one would still break the
        // contract, so it is turned rather than trusted.
        if (SignedArea2(a, b, c) < 0.0)
            std::swap(b, c);
        tess->elements.push_back(OutputIndexOf(tess, a));
        tess->elements.push_back(OutputIndexOf(tess, b));
        tess->elements.push_back(OutputIndexOf(tess, c));
    }
    tess->corners.clear();
    tess->polySize = 3;
    if (polySize > 3)
        MergeElements(tess, polySize);
    return 1;
}

int tessGetVertexCount(TESStesselator* tess)
{
    return tess != nullptr ? static_cast<int>(tess->vertexIndices.size()) : 0;
}

const TESSreal* tessGetVertices(TESStesselator* tess)
{
    return tess != nullptr ? tess->vertices.data() : nullptr;
}

const TESSindex* tessGetVertexIndices(TESStesselator* tess)
{
    return tess != nullptr ? tess->vertexIndices.data() : nullptr;
}

int tessGetElementCount(TESStesselator* tess)
{
    return tess != nullptr ? static_cast<int>(tess->elements.size() / std::size_t(tess->polySize)) : 0;
}

const TESSindex* tessGetElements(TESStesselator* tess)
{
    return tess != nullptr ? tess->elements.data() : nullptr;
}
