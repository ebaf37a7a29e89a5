#pragma once
// The script ContactPoint's mirror and the script Collision a collision message hands script code.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

struct Collision;

// The script ContactPoint as native code writes it into script arrays (32 bytes: two vectors and
// two instance ids).
struct ScriptingContactPoint
{
    Vector3f point;
    Vector3f normal;
    int32_t thisColliderId;
    int32_t otherColliderId;
};
static_assert(sizeof(ScriptingContactPoint) == 32, "the script ContactPoint is 32 bytes");

// A new script Collision for the receiving side of `collision` (its `flipped`: false side 0,
// true side 1): the other side's body and collider wrappers (stored through the write barrier,
// null stays null), the relative velocity as seen from the receiver (negated for side 0), the
// impulse as recorded, and one contact per recorded point with the receiver's collider as
// thisCollider and, for side 1, the normal negated. Null when the script classes are missing.
// Main thread (the collision messages are delivered there).
ScriptingObject* ConvertContactToMono(const Collision& collision);
