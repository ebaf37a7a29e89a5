/*
 * Turns rotation curves into per-particle spin, read over age by one module and over speed by the
 * other. Both Update methods go through UpdateAxes and AddSpeed, which add to the angular velocity
 * channels, so those must have been cleared earlier in the step. UpdateProcedural skips the speed
 * channels and adds the integral of the curve directly to the rotation. All random choices are
 * derived from the particle's seed plus a fixed offset, so they stay the same through its life and
 * take nothing from a shared generator.
 */
#include "Runtime/ParticleSystem/Modules/RotationModules.h"

#include <algorithm>

#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
// channel[q] += sign × the curve at timeOf(q), one loop per evaluation mode.
template<class TimeOf>
void AddSpeed(const MinMaxCurve& curve, dynamic_array<float>& channel, const ParticleSystemParticles& particles,
              float randomizeDirection, size_t from, size_t to, uint32_t seedOffset, TimeOf timeOf)
{
    // The mode is a compile-time constant inside the lambda, so the choice of evaluation is made
    // once per call and not per particle.
    DispatchCurveEvalMode(curve, [&](auto mode) {
        for (size_t q = from; q < to; ++q)
        {
            const uint32_t seed = particles.randomSeed[q];
            float r = 0.0f;
            // The modes below this one do not blend two curves, so they skip the hash and leave r
            // at 0.
            if constexpr (mode >= kEvalOptimizedMinMax)
                r = FirstRandomFloat(seed + seedOffset);
            channel[q] += RotationDirectionSign(seed, randomizeDirection) *
                          EvaluateCurveForParticle<mode>(curve, timeOf(q), r);
        }
    });
}

template<class Module, class TimeOf>
void UpdateAxes(const Module& m, ParticleSystemParticles& particles, float randomizeDirection, size_t from, size_t to,
                uint32_t seedOffset, TimeOf timeOf)
{
    // Without this flag the speed channels are not in use and must not be written.
    if (!particles.usesRotationalSpeed)
        return;
    // The x and y channels need both the module's setting and a store with 3D rotation. All axes
    // share one seed offset, so a particle blends at the same r on each of them.
    if (m.separateAxes && particles.uses3DRotation)
    {
        AddSpeed(m.x, particles.angularVelocityX, particles, randomizeDirection, from, to, seedOffset, timeOf);
        AddSpeed(m.y, particles.angularVelocityY, particles, randomizeDirection, from, to, seedOffset, timeOf);
    }
    AddSpeed(m.curve, particles.angularVelocity, particles, randomizeDirection, from, to, seedOffset, timeOf);
}

// The integrated speed of the particle's age, times its lifetime, added to its rotation.
void AddIntegratedRotation(const MinMaxCurve& curve, dynamic_array<float>& channel,
                           const ParticleSystemParticles& particles, float randomizeDirection)
{
    MinMaxOptimizedPolyCurves optimized;
    MinMaxPolyCurves general;
    const bool useOptimized = curve.IsOptimized();
    if (useOptimized)
    {
        // Integrate changes the polynomials in place, so it works on a local copy and the module's
        // curve stays as it was.
        optimized = curve.polyCurves;
        optimized.Integrate();
    }
    else
    {
        BuildCurves(general, curve.GetCurves(), curve.GetScalar(), curve.GetMode());
        general.Integrate();
    }
    for (size_t q = 0; q < particles.array_size(); ++q)
    {
        const uint32_t seed = particles.randomSeed[q];
        const float t = particles.ageInPercent[q] * 0.01f;
        // The offset is the one RotationModule::Update uses, so the stepped and the closed form
        // blend the two curves at the same point.
        const float r = FirstRandomFloat(seed + kRotationSeedOffset);
        const float integral = useOptimized
            ? (1.0f - r) * optimized.min.EvaluateIntegrated(t) + r * optimized.max.EvaluateIntegrated(t)
            : (1.0f - r) * general.min.EvaluateIntegrated(t) + r * general.max.EvaluateIntegrated(t);
        // The integral runs over normalized age, and dividing by the inverse lifetime turns it
        // into seconds. A constant speed of 2, half way through a life of 4, gives 1 / 0.25 = 4,
        // which is 2 per second for 2 seconds.
        channel[q] += RotationDirectionSign(seed, randomizeDirection) * integral / particles.invStartLifetime[q];
    }
}
}

float RotationDirectionSign(uint32_t seed, float randomizeRotationDirection)
{
    // At 0.25 the particles whose draw is above 0.25 keep +1 and the others turn the opposite way.
    // The sum with the offset may wrap, which is well defined for unsigned values.
    return FirstRandomFloat(seed + kRotationDirectionSeedOffset) > randomizeRotationDirection ? 1.0f : -1.0f;
}

void RotationModule::Update(ParticleSystemParticles& particles, float randomizeRotationDirection, size_t from,
                            size_t to) const
{
    UpdateAxes(*this, particles, randomizeRotationDirection, from, to, kRotationSeedOffset,
               [&](size_t q) { return particles.ageInPercent[q] * 0.01f; });
}

void RotationModule::UpdateProcedural(ParticleSystemParticles& particles, float randomizeRotationDirection) const
{
    if (separateAxes && particles.uses3DRotation)
    {
        AddIntegratedRotation(x, particles.rotationX, particles, randomizeRotationDirection);
        AddIntegratedRotation(y, particles.rotationY, particles, randomizeRotationDirection);
    }
    AddIntegratedRotation(curve, particles.rotation, particles, randomizeRotationDirection);
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, float randomizeRotationDirection, size_t from,
                                   size_t to) const
{
    // Computed once for all particles. A range of 2 to 6 means a scale of 0.25 and an offset of
    // -0.5, so speed 3 reads the curve at 0.25.
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    UpdateAxes(*this, particles, randomizeRotationDirection, from, to, kRotationBySpeedSeedOffset, [&](size_t q) {
        // The animated velocity counts too, so the modules that write it have to run before this
        // one in the step.
        const float speed = Magnitude(particles.velocity[q] + particles.animatedVelocity[q]);
        return std::clamp(speed * scaleOffset.x + scaleOffset.y, 0.0f, 1.0f);
    });
}

void RotationBySpeedModule::CheckConsistency()
{
    // The upper end moves and the lower one stays: 5 to 3 becomes 5 to 5.001. Without some width
    // the mapping would divide by zero.
    range.y = std::max(range.y, range.x + 0.001f);
    KeepSpeedRangeWidth(range);
}
