#pragma once

#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Collider;

// One hit of a physics query. The script struct "RaycastHit" has the same fields, order and
// widths, except that its last field holds the collider's script object where this one holds the
// native collider: 48 bytes on a 64-bit target, the collider at offset 40. Native code never
// writes this record into script memory as it is (the collector would see a native pointer in a
// reference field): the plain fields are copied and the wrapper is stored through the barrier.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // A triangle mesh's triangle index in its source mesh; 0xFFFFFFFF on every other shape.
    uint32_t faceID = 0xFFFFFFFFu;
    float distance = 0.0f;
    // Barycentric (u, v) of a ray hit; (0, 0) for sweeps.
    Vector2f uv;
    Collider* collider = nullptr;
};

static_assert(sizeof(void*) != 8 || sizeof(RaycastHit) == 48, "RaycastHit mirrors the script struct");
