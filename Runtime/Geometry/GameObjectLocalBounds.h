#pragma once

#include "Runtime/Geometry/AABB.h"

namespace Derud
{
class GameObject;
}

// A game object's bounds in its own local space, for modules that lie below the renderers and
// must fit themselves to what is drawn (a collider added to an object sizes itself to its
// renderer's bounds). The renderer class installs the answer at its initialisation
// (CalculateLocalAABB over the object's renderer); until then, or without renderers, no object
// has bounds. Main thread, like the components it reads.
typedef bool (*GameObjectLocalBoundsFunction)(Derud::GameObject& gameObject, AABB& result);
void SetGameObjectLocalBoundsFunction(GameObjectLocalBoundsFunction function);

// True and the bounds when the installed answer finds them; false and AABB::zero otherwise (a
// null game object, as a component not yet on one has, included).
bool CalculateGameObjectLocalBounds(Derud::GameObject* gameObject, AABB& result);
