/*
 * Changes particle velocities over their life: one module limits the speed, one passes on emitter
 * motion and one adds velocity from curves. The last two accumulate into the animated velocity and
 * leave the particle's own velocity alone. The limiter measures the sum of both but writes only
 * the own velocity, so whatever is added to the animated part after it has run escapes the limit
 * for that step. Random values are drawn again from each particle's seed plus a per-module offset
 * instead of being stored.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/Modules/AxisCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
// Removes the share df of the excess over the limit: value 10, limit 4 and df 0.5 give 7. A value
// at or below the limit comes back unchanged, so nothing is ever sped up to it.
float DampenTowards(float value, float limit, float df)
{
    return value > limit ? (1.0f - df) * value + df * limit : value;
}

// |c| against the limit, sign kept.
float ClampComponent(float c, float limit, float df)
{
    const float clamped = DampenTowards(std::fabs(c), limit, df);
    return c < 0.0f ? -clamped : clamped;
}

void RaiseScalarToZero(MinMaxCurve& curve)
{
    // The negated comparison also turns a NaN scalar into 0.
    if (!(curve.GetScalar() > 0.0f))
        curve.SetScalar(0.0f);
}
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    // NaN passes through the clamp, since every comparison with it is false, and needs its own
    // test.
    if (std::isnan(dampen))
        dampen = 0.0f;
    RaiseScalarToZero(x);
    RaiseScalarToZero(y);
    RaiseScalarToZero(z);
    RaiseScalarToZero(magnitude);
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                                 ParticleSystemParticles& particles, size_t from, size_t to, float dt) const
{
    // The power makes damping independent of the step length. With dampen 0.5, a step of 1/30 s
    // gives df 0.5 and one of 1/15 s gives 0.75, the same as two short steps: 10 against a limit
    // of 4 goes to 7 and then 5.5, or to 5.5 at once.
    const float df = 1.0f - std::pow(1.0f - dampen, dt * 30.0f);
    if (!separateAxis)
    {
        DispatchCurveEvalMode(magnitude, [&](auto mode) {
            for (size_t q = from; q < to; ++q)
            {
                const Vector3f animated = particles.animatedVelocity[q];
                const Vector3f v = particles.velocity[q] + animated;
                const float t = particles.ageInPercent[q] * 0.01f;
                float speed = Magnitude(v);
                // A near-zero total has no usable direction; the zero vector avoids dividing by a
                // tiny length.
                const Vector3f direction = speed > Vector3f::epsilon ? v / speed : Vector3f::zero;
                float r = 0.0f;
                if constexpr (mode >= kEvalOptimizedMinMax)
                    r = FirstRandomFloat(particles.randomSeed[q] + kClampVelocitySeedOffset);
                speed = DampenTowards(speed, EvaluateCurveForParticle<mode>(magnitude, t, r), df);
                // Taking the animated part off again makes the total, not the own velocity, meet
                // the limit. An own velocity of 8 plus 2 animated along the same line, with limit
                // 4 and df 1, leaves an own velocity of 2.
                particles.velocity[q] = direction * speed - animated;
            }
        });
        return;
    }
    // The first matrix takes a vector of the module's space into the simulation's (as the force
    // and velocity modules use it); the limits are along the module's axes, so the total goes
    // through the second one to be clamped and comes back through the first.
    Matrix4x4f toSimulation, toModule;
    const bool transform = GetTransformationMatrices(toSimulation, toModule, !readOnly.moveWithTransform, inWorldSpace,
                                                     state.localToWorld, state.worldToLocal);
    for (size_t q = from; q < to; ++q)
    {
        const Vector3f animated = particles.animatedVelocity[q];
        Vector3f v = particles.velocity[q] + animated;
        if (transform)
            v = toModule.MultiplyVector3(v);
        const float t = particles.ageInPercent[q] * 0.01f;
        Rand random(particles.randomSeed[q] + kClampVelocitySeedOffset);
        // All three values are drawn in x, y, z order whatever the curve modes, so changing one
        // axis's curve does not shift the randoms of the others.
        const float f1 = random.GetFloat();
        const float f2 = random.GetFloat();
        const float f3 = random.GetFloat();
        const Vector3f clamped(ClampComponent(v.x, x.Evaluate(t, f1), df), ClampComponent(v.y, y.Evaluate(t, f2), df),
                               ClampComponent(v.z, z.Evaluate(t, f3), df));
        particles.velocity[q] = (transform ? toSimulation.MultiplyVector3(clamped) : clamped) - animated;
    }
}

void InheritVelocityModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles, size_t from, size_t to) const
{
    // Local-space particles move with the emitter anyway.
    if (readOnly.moveWithTransform)
        return;
    const bool constant = curve.GetMode() == kMMCScalar || curve.GetMode() == kMMCTwoConstants;
    // A constant share of the birth velocity was added once, at birth.
    if (mode == kInheritVelocityInitial && constant)
        return;
    const bool fromEmitter = mode == kInheritVelocityCurrent;
    // The birth velocities can be read only if the particles store them; without that array there
    // is nothing to inherit.
    if (!fromEmitter && !particles.usesInitialVelocity)
        return;
    DispatchCurveEvalMode(curve, [&](auto evalMode) {
        if constexpr (evalMode == kEvalScalar)
        {
            // Only reachable with the current emitter velocity: one vector for all.
            const Vector3f add = state.emitterVelocity * curve.GetScalar();
            for (size_t q = from; q < to; ++q)
                particles.animatedVelocity[q] += add;
        }
        else
        {
            for (size_t q = from; q < to; ++q)
            {
                const float t = particles.ageInPercent[q] * 0.01f;
                float r = 0.0f;
                if constexpr (evalMode >= kEvalOptimizedMinMax)
                    r = FirstRandomFloat(particles.randomSeed[q] + kInheritVelocitySeedOffset);
                // The curve scales either one emitter velocity shared by all particles this step
                // or the particle's own stored one, so in the second case later emitter motion has
                // no effect.
                const Vector3f source = fromEmitter ? state.emitterVelocity : particles.initialVelocity[q];
                particles.animatedVelocity[q] += source * EvaluateCurveForParticle<evalMode>(curve, t, r);
            }
        }
    });
}

namespace
{
// The three axis randoms of a particle: successive draws of one generator on its seed.
void AxisRandoms(uint32_t seed, float (&r)[3])
{
    // Both the stepped and the procedural update draw through here, so a particle with a given
    // seed gets the same three values in either, and on each call.
    Rand random(seed + kVelocitySeedOffset);
    for (float& v : r)
        v = random.GetFloat();
}
}

void VelocityModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, size_t from, size_t to) const
{
    Matrix4x4f matrix;
    const bool transform =
        GetTransformationMatrix(matrix, !readOnly.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    if (JointEvalMode(x, y, z) == kEvalScalar)
    {
        // Three constant axes give every particle the same vector, so it is built and transformed
        // once, outside the loop.
        Vector3f v(x.GetScalar(), y.GetScalar(), z.GetScalar());
        if (transform)
            v = matrix.MultiplyVector3(v);
        for (size_t q = from; q < to; ++q)
            particles.animatedVelocity[q] += v;
        return;
    }
    // Every other mode takes the curves' own rule: a two-constant axis blends by its random
    // whatever the other axes are.
    for (size_t q = from; q < to; ++q)
    {
        const float t = particles.ageInPercent[q] * 0.01f;
        float r[3];
        AxisRandoms(particles.randomSeed[q], r);
        Vector3f v(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        if (transform)
            v = matrix.MultiplyVector3(v);
        particles.animatedVelocity[q] += v;
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                                      ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool transform =
        GetTransformationMatrix(matrix, !readOnly.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    // The integration form is chosen for the three axes together: a single curve that is not
    // optimized switches all of them to the general form.
    const bool optimized = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    const IntegratedAxis axes[3] = {IntegratedAxis(x, optimized), IntegratedAxis(y, optimized), IntegratedAxis(z, optimized)};
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (size_t q = 0; q < particles.array_size(); ++q)
    {
        const float t = particles.ageInPercent[q] * 0.01f;
        float r[3];
        AxisRandoms(particles.randomSeed[q], r);
        Vector3f displacement, v;
        for (int a = 0; a < 3; ++a)
        {
            // The integral runs over normalized age, so dividing by the inverse lifetime turns it
            // into distance. A constant 3 at half of a 2 s life gives 1.5 / 0.5 = 3 units, which
            // is 3 per second for 1 s.
            displacement[a] = axes[a].Velocity(t, r[a]) / particles.invStartLifetime[q];
            v[a] = curves[a]->Evaluate(t, r[a]);
        }
        if (transform)
        {
            displacement = matrix.MultiplyVector3(displacement);
            v = matrix.MultiplyVector3(v);
        }
        // The displacement covers the whole age since birth, not one step. The position must
        // therefore come in without it; a second call on the same positions would add it twice.
        particles.position[q] += displacement;
        particles.animatedVelocity[q] += v;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const
{
    const Vector2f rx = x.FindMinMaxIntegrated(), ry = y.FindMinMaxIntegrated(), rz = z.FindMinMaxIntegrated();
    // Each axis's lowest and highest integral, scaled by the longest lifetime, become the box
    // corners: -1 to 2 over 5 s spans -5 to 10. A negative lifetime would swap the corners.
    const MinMaxAABB box(Vector3f(rx.x, ry.x, rz.x) * maxLifetime, Vector3f(rx.y, ry.y, rz.y) * maxLifetime);
    if (!inWorldSpace)
    {
        // Local curves need no turning, so the matrix is ignored; the box replaces what bounds
        // held instead of growing it.
        bounds = box;
        return;
    }
    TransformBoxWithoutTranslation(box, matrix, bounds);
}
