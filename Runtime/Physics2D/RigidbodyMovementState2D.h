#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Rigidbody2D;

// What the world and a 2D body remember between steps about the body's pose and pending moves:
// the transform pose as last seen or written, the pose the world wrote last and the one an
// interpolation starts from, and the velocities a MovePosition / MoveRotation set aside for the
// one step the move lasts. Plain data with its flags; main thread only.
struct RigidbodyMovementState2D
{
    struct Pose
    {
        Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf rotation = Quaternionf::identity;
    };

    Rigidbody2D* owner = nullptr;
    Pose interpolationSource;
    Pose current;
    Pose lastWritten;
    Vector2f savedLinearVelocity = Vector2f(0.0f, 0.0f);
    float savedAngularVelocity = 0.0f;   // radians per second
    bool beingWritten = false;
    bool interpolationValid = false;
    bool linearMovePending = false;
    bool angularMovePending = false;

    // Before a step of an interpolated body: the interpolation starts from the last written pose.
    void SetInterpolationState()
    {
        interpolationSource = lastWritten;
        interpolationValid = true;
    }
    // With `copyPose`, the interpolation's poses restart at the current pose.
    void ResetInterpolationState(bool copyPose)
    {
        interpolationValid = false;
        if (copyPose)
            interpolationSource = lastWritten = current;
    }
};
