#pragma once

#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Physics2D/Physics2DQueryFilter.h"

#include <box2d/box2d.h>

#include <vector>

// The shape casts of the 2D world: a circle or a box swept along a straight path at a constant
// angle, reporting each collider it would touch (once, at its first touch) nearest first. Each
// hit's centroid is where the shape's origin is at that touch, its point and normal those of the
// contact there (the normal pointing from the collider towards the cast shape). The cast shape
// never enters the world: its contacts are computed with the library's collide functions.
// Main thread only.
namespace physics2d_cast
{
// Circles and boxes this small find nothing.
inline constexpr float kMinimumCastSize = 0.0001f;
// Within this distance the cast starts touching (queries that start in colliders report it).
inline constexpr float kStartTouchDistance = 2.5e-5f;

void CircleCastAll(const b2World& world, const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                   const Physics2DQueryFilter& filter, std::vector<RaycastHit2D>& out);
// `angle` in degrees.
void BoxCastAll(const b2World& world, const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                float distance, const Physics2DQueryFilter& filter, std::vector<RaycastHit2D>& out);
}
