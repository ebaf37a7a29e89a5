/*
 * Computes the poses shown between fixed steps, either by blending the last two poses or by moving
 * the current one onwards.
 */
#include "Runtime/Dynamics/InterpolatedPose.h"

#include <algorithm>
#include <cmath>

float InterpolationFraction(double frameTime, double fixedTime, float fixedDeltaTime)
{
    const float t = float(frameTime) - float(fixedTime);
    // Without a positive step length the fraction is 1, which selects the current pose. With a
    // step of 0.02, a frame 0.01 after it gives 0.5.
    const float fraction = fixedDeltaTime > 0 ? t / fixedDeltaTime : 1.0f;
    return fraction > 0 ? std::min(fraction, 1.0f) : 0.0f;
}

BodyPose InterpolatePose(const BodyPose& previous, const BodyPose& current, float fraction)
{
    BodyPose p;
    p.position = previous.position * (1 - fraction) + current.position * fraction;
    p.rotation = Slerp(previous.rotation, current.rotation, fraction);
    return p;
}

BodyPose ExtrapolatePose(const BodyPose& current, const Vector3f& velocity, const Vector3f& angularVelocity, float t)
{
    BodyPose p;
    p.position = current.position + velocity * t;
    Quaternionf step = Quaternionf::identity;
    const float speed = Magnitude(angularVelocity);
    // Guards the division that yields the axis.
    if (speed > Vector3f::epsilon)
    {
        const Vector3f axis = angularVelocity / speed;
        const float half = speed * t * 0.5f;
        const float s = std::sin(half);
        const Quaternionf turn(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
        // Rounding can leave the quaternion slightly off unit length, so it is normalised before
        // use.
        const float length = Magnitude(turn);
        step = length < Vector3f::epsilon ? Quaternionf::identity : turn / length;
    }
    p.rotation = step * current.rotation;
    return p;
}
