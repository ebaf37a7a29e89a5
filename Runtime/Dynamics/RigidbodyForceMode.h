#pragma once
// The engine's force modes and what reaches the SDK: 0 force, 1 impulse, 2 velocity change,
// 5 acceleration; 3, 4 and any other mode act as a plain force.

#include "External/PhysicsSDK/RigidBody.h"
#include "Runtime/Math/Vector3.h"

// The SDK mode of a torque in engine mode `mode`: [impulse, velocity change, force, force,
// acceleration] for modes 1 to 5, force otherwise.
PhysicsSDK::ForceMode::Enum TorqueForceMode(int mode);

// A force's vector and SDK mode: acceleration becomes a force and velocity change an impulse, the
// vector times `mass` (the body's stored mass).
void ModeToForceOrImpulse(const Vector3f& vector, int mode, float mass, Vector3f& outVector,
                          PhysicsSDK::ForceMode::Enum& outMode);
