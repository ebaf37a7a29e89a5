#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// The record the animator's built-in move message carries (parameter class
// kMessageParameterAnimatorMove): this frame's root motion for whatever moves the game object. The
// first consumer (a rigid body) sets `applied`, so the motion is applied once.
struct RootMotionData
{
    Vector3f deltaPosition = Vector3f(0, 0, 0);
    Quaternionf targetRotation = Quaternionf::identity;
    // 1: the vertical (local Y) velocity stays the simulation's; 0: it follows the animation.
    float gravityWeight = 1;
    bool applied = false;
};
