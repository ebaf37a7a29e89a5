#pragma once
// What a body reads from and writes into the shapes of its actor. Each shape's user data is its
// collider.

#include "Runtime/Containers/dynamic_array.h"

#include <cstdint>

namespace PhysicsSDK
{
class RigidActor;
}

class Collider;

// The colliders of the actor's shapes, in the actor's shape order.
void CollectShapeColliders(const PhysicsSDK::RigidActor& actor, dynamic_array<Collider*>& out);
// Whether any shape takes part in the mass model (one that is not a trigger).
bool ActorHasNonTriggerShape(const PhysicsSDK::RigidActor& actor);
// Simulation word0 of every shape = its layer | reportBits; query records are left alone.
void SetShapeContactReportBits(PhysicsSDK::RigidActor& actor, uint32_t reportBits);
