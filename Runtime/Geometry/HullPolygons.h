#pragma once

// A set of polygons in fixed storage: vertices back to back, an 8-bit vertex count per polygon
// and an 8-bit polygon count. The hull helpers ping-pong between two of these while clipping a
// frustum by a box; every append checks both buffers and both counters, and refuses (leaving
// the set unchanged) what would not fit. Not thread-safe; meant to live on the stack of one
// call.

#include <cstdint>
#include <cstring>

#include "Runtime/Geometry/PolygonClipping.h"

template<int kMaxPolygons, int kMaxVertices>
class HullPolygons
{
    static_assert(kMaxPolygons >= 1 && kMaxPolygons <= 255, "the polygon counter is 8-bit");
    static_assert(kMaxVertices >= 3, "room for at least a triangle");

public:
    void Clear()
    {
        m_PolygonCount = 0;
        m_VertexCount = 0;
    }

    int GetPolygonCount() const { return m_PolygonCount; }
    int GetVertexCount() const { return m_VertexCount; }
    const std::uint8_t* GetCounts() const { return m_Counts; }
    const Vector3f* GetVertices() const { return m_Vertices; }

    // Appends a polygon of count vertices (count 1..kMaxPolygonVertices). False, and the set
    // unchanged, when it has no vertices or does not fit.
    bool AppendPolygon(const Vector3f* vertices, int count)
    {
        if (count < 1 || count > kMaxPolygonVertices || !HasRoomForPolygon() || count > FreeVertices())
            return false;
        std::memcpy(m_Vertices + m_VertexCount, vertices, sizeof(Vector3f) * count);
        m_Counts[m_PolygonCount++] = static_cast<std::uint8_t>(count);
        m_VertexCount += count;
        return true;
    }

    // Clips the polygon by the plane and appends what remains (nothing when nothing remains).
    // Crossing points go to newPoints as ClipPolygonByPlane describes. kClipOverflow when the
    // result would not fit here or in newPoints: then the set and newPointCount are unchanged.
    ClipOutcome AppendClipped(const Vector3f* vertices, int count, const Plane& plane,
        std::uint8_t& newPointCount, Vector3f* newPoints, int newPointCapacity)
    {
        // With every polygon slot taken, clipping into no room still tells a polygon that
        // vanishes (nothing to store) from one that would need a slot (overflow).
        const int room = HasRoomForPolygon() ? FreeVertices() : 0;
        std::uint8_t clippedCount = 0;
        const ClipOutcome outcome = ClipPolygonByPlane(count, vertices, plane, clippedCount,
            m_Vertices + m_VertexCount, room, newPointCount, newPoints, newPointCapacity);
        if (outcome == kClipKept)
        {
            m_Counts[m_PolygonCount++] = clippedCount;
            m_VertexCount += clippedCount;
        }
        return outcome;
    }

private:
    bool HasRoomForPolygon() const { return m_PolygonCount < kMaxPolygons; }
    int FreeVertices() const { return kMaxVertices - m_VertexCount; }

    Vector3f m_Vertices[kMaxVertices];
    std::uint8_t m_Counts[kMaxPolygons];
    int m_PolygonCount = 0;
    int m_VertexCount = 0;
};
