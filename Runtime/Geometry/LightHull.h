#pragma once

// Screen-space bounds of a clipped hull and the light-space hull that focuses directional
// shadows on the visible part of the scene. Pure functions over caller-owned data, callable
// from any thread.

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Plane.h"

class Matrix4x4f;

// Clips each hull polygon by the plane and grows bounds (not reset first) by the clip-space
// positions of what remains (matrix, then division by w when |w| > 1e-7, else (0, 0, 0));
// then clamps x and y of the box to [-1, 1] (z is not clamped).
//
// hullVertices holds the polygons back to back, hullCounts their vertex counts. Polygons are
// clipped one at a time, so the number of polygons and of vertices is not limited; a single
// polygon whose clipped form would exceed kMaxPolygonVertices (possible only for a non-convex
// one) is reported and left out.
void CalcHullBounds(const Vector3f* hullVertices, const std::uint8_t* hullCounts, std::uint8_t polygonCount,
    const Plane& plane, const Matrix4x4f& worldToClip, MinMaxAABB& bounds);

// The frustum (8 corners, near face then far face) clipped to the scene bounds; every vertex of
// every remaining polygon is appended to outPoints followed by the point where the ray from it
// against lightDirection leaves the scene box (only the vertex when it has no exit). A frustum
// wholly outside the scene box appends nothing. Should clipping ever outgrow its fixed buffers
// (128 polygons, 256 vertices, 255 crossing points) the hull is reported and nothing appended.
void CalculateFocusedLightHull(const Vector3f frustum[8], const Vector3f& lightDirection,
    const MinMaxAABB& sceneBounds, dynamic_array<Vector3f>& outPoints);
