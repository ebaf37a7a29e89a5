#pragma once
// Ignoring or colliding two layers: the matrix changes and, when it did, the scene filters again
// every pair of each moving actor that has a shape on either layer. Static actors are not
// re-filtered themselves: their pairs with moving actors are reached through those actors.
//
// Threads: main thread, between steps.

#include "Runtime/Dynamics/LayerCollisionMatrix.h"

namespace PhysicsSDK
{
class Scene;
}

// Answers whether the matrix changed. Without a scene only the matrix changes.
bool IgnoreLayerCollision(LayerCollisionMatrix& matrix, PhysicsSDK::Scene* scene, int layer1, int layer2, bool ignore);
