#pragma once

#include <box2d/box2d.h>

#include <vector>

class Collider2D;

// What every 2D query asks of a fixture before any geometry: a trigger only while queries hit
// triggers, a collider with a game object, the game object's layer in the mask and the z of its
// world position within the depth range (inclusive). Plain value; main thread only (it reads
// game objects and transforms).
struct Physics2DQueryFilter
{
    int layerMask = -1;
    float minDepth = -3.4028235e38f;
    float maxDepth = 3.4028235e38f;
    bool hitTriggers = true;

    // The range made finite (-inf is -FLT_MAX, +inf FLT_MAX) and ordered: a minimum not below
    // the maximum is swapped with it.
    static Physics2DQueryFilter Make(int layerMask, float minDepth, float maxDepth);

    // The fixture's collider when it passes, else null.
    Collider2D* Accept(const b2Fixture& fixture) const;
};

// The z of the collider's game object's world position (the query depth).
float ColliderDepth(const Collider2D& collider);
// Ascending by depth, keeping the order of equals (the queries promise no tie-break).
void SortCollidersByDepth(std::vector<Collider2D*>& colliders);
