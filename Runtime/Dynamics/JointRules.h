#pragma once
// The consistency rules joint fields and setters share, and the conversions on the way to the
// SDK. The clamp ceiling is the float one step below FLT_MAX (bit pattern 0x7F7FFFFE), so that a
// clamped value never reads back as the "no limit" FLT_MAX.

#include "Runtime/Dynamics/JointRecords.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace joint_rules
{
inline constexpr float kClampCeiling = 3.40282326e38f;
inline constexpr float kFloatMax = 3.40282347e38f;

// Values below lo become lo, above hi become hi; NaN becomes lo, so no NaN reaches the SDK.
float Clamp(float value, float lo, float hi);
inline float ClampPositive(float value) { return Clamp(value, 0.0f, kClampCeiling); }
inline float ClampSigned(float value) { return Clamp(value, -kClampCeiling, kClampCeiling); }
// (value / 360) × 2π in single precision.
float Radians(float degrees);
// +infinity becomes FLT_MAX: the SDK takes no infinite threshold.
float BreakThreshold(float value);

void EnforceJointMotorConsistency(JointMotor& motor);
void EnforceJointLimitsConsistency(JointLimits& limits);
void EnforceJointSpringConsistency(JointSpring& spring);
void EnforceSoftJointLimitSpringConsistency(SoftJointLimitSpring& spring);
// Both limits into [-177, 177], bounciness into [0, 1]; the low result is the smaller limit with
// the low bounciness and contact distance, the high result the larger with the high ones.
SoftJointLimit EnforceTwistLimitConsistencyDetail(const SoftJointLimit& low, const SoftJointLimit& high, bool wantLow);
// 0 stays 0 (the axis locks); any other limit into [3, 177].
void EnforceSwingLimitConsistency(SoftJointLimit& limit);
// 0 stays 0 (the limited axes lock); below 0.001 becomes 0.001; capped at the ceiling.
void EnforceLinearLimitConsistency(SoftJointLimit& limit);
void EnforceJointDriveConsistency(JointDrive& drive);
Vector3f EnforceTargetVector(const Vector3f& v);
// Any component infinite or NaN: the identity.
Quaternionf EnforceTargetRotation(const Quaternionf& q);

// The SDK contact distance of a limit: `candidate` when the user's distance is above 0 (already
// converted and clamped by the caller), else `fallback`; then 1e-5 with bounciness, else at
// least 0.2.
float LimitContactDistance(float userDistance, float candidate, float fallback, float bounciness);
}
