/*
 * Picks matrices between two spaces, maps value ranges, carries particles and boxes through
 * matrices and hands out seeds. Apart from the seed counter, the functions keep no state and work
 * on their arguments alone.
 */
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
uint32_t gGlobalRandomSeed = 4919;
}

uint32_t GetGlobalRandomSeed()
{
    return ++gGlobalRandomSeed;
}

bool GetTransformationMatrix(Matrix4x4f& out, bool a, bool b, const Matrix4x4f& m1, const Matrix4x4f& m2)
{
    if (a == b)
    {
        out.SetIdentity();
        return false;
    }
    out = a ? m1 : m2;
    return true;
}

bool GetTransformationMatrices(Matrix4x4f& out, Matrix4x4f& inverse, bool a, bool b, const Matrix4x4f& m1,
                               const Matrix4x4f& m2)
{
    if (a == b)
    {
        out.SetIdentity();
        inverse.SetIdentity();
        return false;
    }
    out = a ? m1 : m2;
    // The inverse is picked, not computed, so m1 and m2 must be inverses of each other.
    inverse = a ? m2 : m1;
    return true;
}

Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range)
{
    const float scale = 1.0f / (range.y - range.x);
    // Range (2, 4) gives scale 0.5 and offset -1: 2 maps to 0 and 4 to 1.
    return Vector2f(scale, -range.x * scale);
}

void KeepSpeedRangeWidth(Vector2f& range)
{
    // (3, 3) becomes (2.999, 3). Near 100000 floats lie further apart than 0.001, so x can stay
    // equal to y; the next test catches that.
    range.x = std::min(range.x, range.y - 0.001f);
    if (!(range.x < range.y) || !std::isfinite(range.x) || !std::isfinite(range.y))
        range = Vector2f(0.0f, 1.0f);
}

void CalculatePositionAndVelocity(Vector3f& position, Vector3f& velocity, const ParticleSystemReadOnlyState& readOnly,
                                  const ParticleSystemState& state, const ParticleSystemParticles& particles, size_t index)
{
    position = particles.position[index];
    velocity = particles.velocity[index] + particles.animatedVelocity[index];
    if (readOnly.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

void TransformBoxWithoutTranslation(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& out)
{
    Matrix4x4f rotation = matrix;
    rotation.Get(0, 3) = rotation.Get(1, 3) = rotation.Get(2, 3) = 0.0f;
    // The result is reset before box is read, so out must not be the same object as box.
    out = MinMaxAABB();
    TransformAABBSlow(box, rotation, out);
}
