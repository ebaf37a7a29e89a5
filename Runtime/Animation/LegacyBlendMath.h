#pragma once

#include <cstddef>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// The per-target arithmetic of the legacy blend: how weighted rotations accumulate and how an
// additive state offsets a pose from its clip's first key. Pure functions.

// The rotation an Euler curve's value (degrees) stands for, in the given order (the legacy blend
// always takes Z first, then X, then Y).
Quaternionf EulerCurveValueToQuaternion(const Vector3f& degrees, math::RotationOrder order = math::kRotationOrderZXY);

// Adds `weight` * `rotation` to `sum`, or subtracts it when it points away from the sum so far:
// q and -q are the same rotation, and a blend of the two must not cancel out.
void AccumulateRotation(Quaternionf& sum, const Quaternionf& rotation, float weight);
// The accumulated rotation normalized, or the identity when its length is below 0.00001.
Quaternionf FinishRotation(const Quaternionf& sum);

// An additive state's offset at weight w (clamped to [0, 1]): the pose moves by w times the
// difference between the sample and the reference (the curve's first key).
Vector3f AddAdditiveOffset(const Vector3f& value, float weight, const Vector3f& sample, const Vector3f& reference);
// For rotations the difference is conjugate(reference) * sample, taken the short way round and
// scaled toward the identity by w; the pose is multiplied by it. The caller normalizes the
// result once all additive states are applied (FinishRotation).
Quaternionf AddAdditiveRotation(const Quaternionf& value, float weight, const Quaternionf& sample, const Quaternionf& reference);
