/*
 * Keeps one installed function and forwards bounds queries to it; on failure the zero box replaces
 * anything that function wrote to result.
 */
#include "Runtime/Geometry/GameObjectLocalBounds.h"

namespace
{
GameObjectLocalBoundsFunction gLocalBounds = nullptr;
}

void SetGameObjectLocalBoundsFunction(GameObjectLocalBoundsFunction function) { gLocalBounds = function; }

bool CalculateGameObjectLocalBounds(Derud::GameObject* gameObject, AABB& result)
{
    if (gameObject != nullptr && gLocalBounds != nullptr && gLocalBounds(*gameObject, result))
        return true;
    result = AABB::zero;
    return false;
}
