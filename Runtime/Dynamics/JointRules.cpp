/*
 * Brings joint settings into ranges the SDK can take, and converts angles, break thresholds and
 * contact distances for it. The Enforce functions build on Clamp and its two inline forms, so NaN
 * and infinity are dealt with in one place; they either edit a record in place or return a
 * corrected copy.
 */
#include "Runtime/Dynamics/JointRules.h"

#include <algorithm>
#include <cmath>

namespace joint_rules
{
float Clamp(float value, float lo, float hi)
{
    // The negated test is what catches NaN: `value < lo` would be false for it and let it through.
    if (!(value >= lo))
        return lo;
    return value > hi ? hi : value;
}

float Radians(float degrees)
{
    return degrees / 360.0f * (2.0f * 3.14159265358979f);
}

float BreakThreshold(float value)
{
    // Negative infinity and finite values pass unchanged.
    return std::isinf(value) && value > 0 ? kFloatMax : value;
}

void EnforceJointMotorConsistency(JointMotor& motor)
{
    motor.targetVelocity = ClampSigned(motor.targetVelocity);
    motor.force = ClampPositive(motor.force);
}

void EnforceJointLimitsConsistency(JointLimits& limits)
{
    limits.min = ClampSigned(limits.min);
    limits.max = ClampSigned(limits.max);
    // Compared after clamping, so NaN is already gone. min 30 and max -10 become -10 and 30.
    if (limits.max < limits.min)
        std::swap(limits.min, limits.max);
    limits.bounciness = ClampPositive(limits.bounciness);
    limits.bounceMinVelocity = ClampPositive(limits.bounceMinVelocity);
    limits.contactDistance = ClampPositive(limits.contactDistance);
}

void EnforceJointSpringConsistency(JointSpring& spring)
{
    spring.spring = ClampPositive(spring.spring);
    spring.damper = ClampPositive(spring.damper);
    spring.targetPosition = Clamp(spring.targetPosition, -180.0f, 180.0f);
}

void EnforceSoftJointLimitSpringConsistency(SoftJointLimitSpring& spring)
{
    spring.spring = ClampPositive(spring.spring);
    spring.damper = ClampPositive(spring.damper);
}

SoftJointLimit EnforceTwistLimitConsistencyDetail(const SoftJointLimit& low, const SoftJointLimit& high, bool wantLow)
{
    SoftJointLimit l = low, h = high;
    for (SoftJointLimit* s : {&l, &h})
    {
        s->limit = Clamp(s->limit, -177.0f, 177.0f);
        s->bounciness = Clamp(s->bounciness, 0.0f, 1.0f);
        s->contactDistance = ClampPositive(s->contactDistance);
    }
    SoftJointLimit result = wantLow ? l : h;
    // Only the limit values trade places: low 50 and high -20 give a low result of -20 that keeps
    // low's bounciness and contact distance.
    result.limit = wantLow ? std::min(l.limit, h.limit) : std::max(l.limit, h.limit);
    return result;
}

void EnforceSwingLimitConsistency(SoftJointLimit& limit)
{
    limit.bounciness = Clamp(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = ClampPositive(limit.contactDistance);
    // Exactly 0 is exempt; 1, a negative limit and NaN all become 3.
    if (limit.limit != 0.0f)
        limit.limit = Clamp(limit.limit, 3.0f, 177.0f);
}

void EnforceLinearLimitConsistency(SoftJointLimit& limit)
{
    limit.bounciness = Clamp(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = ClampPositive(limit.contactDistance);
    if (limit.limit != 0.0f)
        limit.limit = Clamp(limit.limit, 0.001f, kClampCeiling);
}

void EnforceJointDriveConsistency(JointDrive& drive)
{
    drive.positionSpring = ClampPositive(drive.positionSpring);
    drive.positionDamper = ClampPositive(drive.positionDamper);
    // The FLT_MAX default comes out as kClampCeiling, one float lower.
    drive.maximumForce = ClampPositive(drive.maximumForce);
}

Vector3f EnforceTargetVector(const Vector3f& v)
{
    return Vector3f(ClampSigned(v.x), ClampSigned(v.y), ClampSigned(v.z));
}

Quaternionf EnforceTargetRotation(const Quaternionf& q)
{
    // One bad component discards the whole rotation, since the other three mean nothing alone.
    // Finite input is not normalised.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return Quaternionf(0, 0, 0, 1);
    return q;
}

float LimitContactDistance(float userDistance, float candidate, float fallback, float bounciness)
{
    const float c = userDistance > 0 ? candidate : fallback;
    // Bounciness overrides even a distance the user set. Without it, a fallback of 0.05 is raised
    // to 0.2 and a candidate of 0.5 stays.
    return bounciness > 0 ? 1e-5f : std::max(0.2f, c);
}
}
