#pragma once

// One convex polygon clipped by a plane (Sutherland-Hodgman), keeping the positive side.
// Pure functions, callable from any thread.

#include <cstdint>

#include "Runtime/Geometry/Plane.h"

// Vertex counts are 8-bit wherever polygons are stored, so no clipped polygon or list of new
// points may hold more than this many vertices.
inline constexpr int kMaxPolygonVertices = 255;

enum ClipOutcome
{
    kClipNothingLeft = 0, // the polygon is wholly behind the plane (or has fewer than 3 vertices)
    kClipKept = 1,        // something remains in front
    kClipOverflow = 2,    // the result would not fit the output or the new-point buffer: refused
};

// Clips the polygon and writes what remains to outVertices (at most outCapacity, and never more
// than kMaxPolygonVertices) with its count in outVertexCount. Every crossing point found is
// also appended to newPoints (running count newPointCount, at most newPointCapacity and
// kMaxPolygonVertices); newPoints may be null with a capacity of 0 when the caller does not
// want them. A vertex exactly on the plane counts as in front.
//
// Per edge from vertex i to i + 1 (the last wrapping to vertex 0): both in front: vertex i + 1;
// leaving: the crossing; entering: the crossing, then vertex i + 1; both behind: nothing. So a
// polygon wholly in front comes back rotated by one (vertex 1 first).
//
// On overflow nothing is kept: outVertexCount is 0 and newPointCount is back at its value on
// entry (the outputs' contents past those counts are unspecified).
ClipOutcome ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane,
    std::uint8_t& outVertexCount, Vector3f* outVertices, int outCapacity,
    std::uint8_t& newPointCount, Vector3f* newPoints, int newPointCapacity);

// The boolean form: true when something of the polygon remains in front of the plane (false
// also for a refused overflow).
bool ClipPolysByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane,
    std::uint8_t& outVertexCount, Vector3f* outVertices, int outCapacity,
    std::uint8_t& newPointCount, Vector3f* newPoints, int newPointCapacity);
