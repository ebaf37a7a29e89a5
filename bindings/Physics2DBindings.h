#pragma once

#include <vector>

#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the script Physics2D's internal calls (settings, collision filters, contact
// tests and every query in its single, All and NonAlloc forms) over the 2D physics manager
// (Runtime/Physics2D). Main thread only, like all script calls. Collider arguments never raise
// here: a null or destroyed collider makes the call do nothing or answer false. Without a 2D
// module or settings the queries find nothing and the settings read their defaults.

// The script RaycastHit2D: the native record's fields with the collider as a script reference
// (40 bytes in this 64-bit build).
struct ScriptingRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    ScriptingObject* collider;
};

// The script ContactPoint2D: point, normal, the two colliders (32 bytes in this 64-bit build).
struct ScriptingContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    ScriptingObject* collider;
    ScriptingObject* otherCollider;
};

// A new script RaycastHit2D[] of the hits, each collider as its script wrapper; empty for none.
ScriptingArray* CreateManagedRaycastArrayFromNative(const std::vector<RaycastHit2D>& hits);
// Copies the first min(hits, length) hits into the script array, the wrappers through the write
// barrier, and returns how many; a null array holds none.
int CopyRaycastHitsToManagedArray(const std::vector<RaycastHit2D>& hits, ScriptingArray* array);
// The same for colliders, into a Collider2D[].
int CopyCollidersToManagedArray(const std::vector<class Collider2D*>& colliders, ScriptingArray* array);
