#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class MinMaxAABB;
struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// How a per-particle loop evaluates its curve, chosen once per update from the curve's mode and
// whether it has the optimized form (see MinMaxCurve::GetEvalMode).
enum ParticleSystemCurveEvalMode
{
    kEvalScalar = 0,        // the scalar: no time, no random
    kEvalOptimized = 1,     // the maximum optimized curve
    kEvalOptimizedMinMax = 2,   // blend of the two optimized curves by the particle's random
    kEvalSlow = 3           // the animation curves times the scalar
};

// The process-wide seed counter (starts at 4919): increments and returns the new value. Main
// thread only; used when a system's stored seed is 0.
uint32_t GetGlobalRandomSeed();

// With a == b: identity and false (both spaces agree). Otherwise m1 when a is true, m2 when b
// is, and true. The second form also gives the other matrix (identity when a == b).
bool GetTransformationMatrix(Matrix4x4f& out, bool a, bool b, const Matrix4x4f& m1, const Matrix4x4f& m2);
bool GetTransformationMatrices(Matrix4x4f& out, Matrix4x4f& inverse, bool a, bool b, const Matrix4x4f& m1,
                               const Matrix4x4f& m2);

// (scale, offset) mapping range.x to 0 and range.y to 1; an empty range gives an infinite scale,
// callers clamp the mapped value.
Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range);

// A speed range (x mapped to 0, y to 1) kept at least 0.001 wide by lowering x. Values the float
// cannot keep apart that way (NaN, infinities, huge magnitudes) give the default range (0, 1).
void KeepSpeedRangeWidth(Vector2f& range);

// A particle's world-space position and velocity (its own plus the animated one): local-space
// systems carry them through the emitter matrix.
void CalculatePositionAndVelocity(Vector3f& position, Vector3f& velocity, const ParticleSystemReadOnlyState& readOnly,
                                  const ParticleSystemState& state, const ParticleSystemParticles& particles, size_t index);

// The box around the matrix applied to box with the matrix's translation left out: turned and
// scaled, never moved.
void TransformBoxWithoutTranslation(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& out);
