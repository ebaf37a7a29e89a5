#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Rigidbody;

// One per body whose interpolation mode is not none while its actor is in the scene: owned by the
// body, listed by the physics manager. The manager stores the pose before each step and clears
// `disabled` at every fixed step; the body sets it on every teleport so the next interpolation
// pass leaves that body's transform alone.
struct RigidbodyInterpolationInfo
{
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity;
    Rigidbody* body = nullptr;
    int disabled = 1;
};
