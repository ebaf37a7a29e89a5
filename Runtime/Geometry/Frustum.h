#pragma once

// Frustum corners, depth slices and bounding spheres. Pure functions, callable from any thread.
//
// Frustum corners are 8 Vector3f: the near face (-1,-1), (+1,-1), (+1,+1), (-1,+1) in
// normalised device x and y at z = -1, then the far face in the same order at z = +1 (the
// order of MinMaxAABB::CalculateVertices).

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

// Each corner is the clip-space corner (x, y, z, 1) times matrix (normally the inverse of a
// camera's world-to-clip matrix), divided by w when |w| > 1e-7, else (0, 0, 0).
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);

// The slice between fractions a and b of the near-to-far distance: output i = near_i (1 - a) +
// far_i a and output i + 4 = near_i (1 - b) + far_i b. corners may be outCorners.
void GetFrustumPortion(const Vector3f corners[8], float a, float b, Vector3f outCorners[8]);

// A sphere holding the corners: the sphere on the diagonal 5-7 or 0-3 when it holds the other
// two of corners 0, 3, 5, 7, else the sphere through those four.
void CalculateBoundingSphereFromFrustumPoints(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);

// The sphere through four points (4x4 determinants). Four coplanar points have none: then false,
// with the points' mean as centre and the largest distance to it as radius (a sphere that still
// holds them).
bool CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
