#include "Runtime/Geometry/PolygonClipping.h"

#include "Runtime/Geometry/Intersection.h"

namespace
{
// A fixed-capacity list of points that remembers whether anything was refused.
struct PointSink
{
    Vector3f* points;
    int capacity;
    int count;
    bool overflow;

    void Add(const Vector3f& p)
    {
        if (count >= capacity)
        {
            overflow = true;
            return;
        }
        points[count++] = p;
    }
};

int ClampCapacity(int capacity, const void* buffer)
{
    if (buffer == nullptr || capacity < 0)
        return 0;
    return capacity < kMaxPolygonVertices ? capacity : kMaxPolygonVertices;
}
}

ClipOutcome ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane,
    std::uint8_t& outVertexCount, Vector3f* outVertices, int outCapacity,
    std::uint8_t& newPointCount, Vector3f* newPoints, int newPointCapacity)
{
    outVertexCount = 0;
    if (vertexCount < 3)
        return kClipNothingLeft;

    const bool wantNewPoints = newPoints != nullptr;
    PointSink out { outVertices, ClampCapacity(outCapacity, outVertices), 0, false };
    PointSink added { newPoints, ClampCapacity(newPointCapacity, newPoints), newPointCount, false };

    bool behind = plane.GetDistanceToPoint(vertices[0]) < 0.0f;
    for (int i = 0; i < vertexCount; ++i)
    {
        const Vector3f& from = vertices[i];
        const Vector3f& to = vertices[i + 1 < vertexCount ? i + 1 : 0];
        const bool nextBehind = plane.GetDistanceToPoint(to) < 0.0f;
        Vector3f crossing;
        if (!behind && !nextBehind)
        {
            out.Add(to);
        }
        else if (!behind && nextBehind)
        {
            if (IntersectSegmentPlane(from, to, plane, &crossing))
            {
                out.Add(crossing);
                if (wantNewPoints)
                    added.Add(crossing);
            }
        }
        else if (behind && !nextBehind)
        {
            if (IntersectSegmentPlane(from, to, plane, &crossing))
            {
                out.Add(crossing);
                if (wantNewPoints)
                    added.Add(crossing);
            }
            out.Add(to);
        }
        behind = nextBehind;
    }

    if (out.overflow || added.overflow)
        return kClipOverflow; // outVertexCount stays 0, newPointCount untouched
    outVertexCount = static_cast<std::uint8_t>(out.count);
    newPointCount = static_cast<std::uint8_t>(added.count);
    return out.count != 0 ? kClipKept : kClipNothingLeft;
}

bool ClipPolysByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane,
    std::uint8_t& outVertexCount, Vector3f* outVertices, int outCapacity,
    std::uint8_t& newPointCount, Vector3f* newPoints, int newPointCapacity)
{
    return ClipPolygonByPlane(vertexCount, vertices, plane, outVertexCount, outVertices, outCapacity,
        newPointCount, newPoints, newPointCapacity) == kClipKept;
}
