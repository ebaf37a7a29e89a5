#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Physics2DQueryFilter.h"

#include <box2d/box2d.h>

#include <vector>

// The overlap queries of the 2D world: every collider (once, however many fixtures it has) whose
// shape contains a point, or lies within touching distance of a circle or an axis-aligned area,
// among the fixtures that pass the filter; ordered by depth, smallest z first. Main thread only.
namespace physics2d_overlap
{
// How close a shape must come to the circle or area to overlap it (the library's distances
// carry a small error).
inline constexpr float kTouchDistance = 2.5e-5f;
// Circles smaller than this are a point.
inline constexpr float kPointRadius = 1e-5f;

void OverlapPointAll(const b2World& world, const Vector2f& point, const Physics2DQueryFilter& filter, std::vector<Collider2D*>& out);
void OverlapCircleAll(const b2World& world, const Vector2f& centre, float radius, const Physics2DQueryFilter& filter,
                      std::vector<Collider2D*>& out);
// The corners in any order; an area with a non-finite corner finds nothing.
void OverlapAreaAll(const b2World& world, const Vector2f& pointA, const Vector2f& pointB, const Physics2DQueryFilter& filter,
                    std::vector<Collider2D*>& out);
}
