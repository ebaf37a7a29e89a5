/*
 * Adds force curves and wind to particle velocities, either step by step or, for procedural
 * systems, in closed form from the age. The stepped and the procedural force paths seed a
 * generator per particle in the same way and draw x, y, z in that order, so both give a particle
 * the same random numbers; randomizePerFrame uses the module's own generator instead. Wind takes
 * two stages: an Allocate call fills state.windZoneCache, then Update applies the cached zones
 * until FreeCache empties them.
 */
#include "Runtime/ParticleSystem/Modules/ForceModules.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/ParticleSystem/Modules/AxisCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
template<int kMode>
void AddForce(const ForceModule& m, bool transform, const Matrix4x4f& matrix, ParticleSystemParticles& particles,
              size_t from, size_t to, float dt)
{
    // A constant force is the same for the whole range, so it is transformed and scaled by dt
    // once, outside the loop.
    if constexpr (kMode == kEvalScalar)
    {
        Vector3f force(m.x.GetScalar(), m.y.GetScalar(), m.z.GetScalar());
        if (transform)
            force = matrix.MultiplyVector3(force);
        const Vector3f change = force * dt;
        for (size_t q = from; q < to; ++q)
            particles.velocity[q] += change;
        return;
    }
    for (size_t q = from; q < to; ++q)
    {
        const float t = particles.ageInPercent[q] * 0.01f;
        float r[3] = {0.0f, 0.0f, 0.0f};
        // The comparison depends on the order of the enumerators: modes that need random numbers
        // must not sort below kEvalOptimizedMinMax.
        if constexpr (kMode >= kEvalOptimizedMinMax)
        {
            // Reseeding from the particle's own seed repeats the same three numbers each step, so
            // a particle keeps its place between the curves instead of jittering.
            Rand random(particles.randomSeed[q] + kForceSeedOffset);
            for (float& v : r)
                v = random.GetFloat();
        }
        Vector3f force(EvaluateCurveForParticle<kMode>(m.x, t, r[0]), EvaluateCurveForParticle<kMode>(m.y, t, r[1]),
                       EvaluateCurveForParticle<kMode>(m.z, t, r[2]));
        if (transform)
            force = matrix.MultiplyVector3(force);
        particles.velocity[q] += force * dt;
    }
}

}

void ForceModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, size_t from, size_t to, float dt)
{
    Matrix4x4f matrix;
    // The matrix is used only when this returns true. It is applied with MultiplyVector3 because a
    // force has a direction but no position.
    const bool transform =
        GetTransformationMatrix(matrix, !readOnly.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    if (randomizePerFrame)
    {
        for (size_t q = from; q < to; ++q)
        {
            const float t = particles.ageInPercent[q] * 0.01f;
            // Separate statements fix the draw order, which C++ leaves open for function
            // arguments. The generator runs on from particle to particle, so the result depends on
            // how many are updated and in what order.
            const float rx = m_Random.GetFloat();
            const float ry = m_Random.GetFloat();
            const float rz = m_Random.GetFloat();
            Vector3f force(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
            if (transform)
                force = matrix.MultiplyVector3(force);
            particles.velocity[q] += force * dt;
        }
        return;
    }
    switch (JointEvalMode(x, y, z))
    {
    case kEvalScalar:
        AddForce<kEvalScalar>(*this, transform, matrix, particles, from, to, dt);
        break;
    case kEvalOptimized:
        AddForce<kEvalOptimized>(*this, transform, matrix, particles, from, to, dt);
        break;
    case kEvalOptimizedMinMax:
        AddForce<kEvalOptimizedMinMax>(*this, transform, matrix, particles, from, to, dt);
        break;
    default:
        AddForce<kEvalSlow>(*this, transform, matrix, particles, from, to, dt);
        break;
    }
}

void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool transform =
        GetTransformationMatrix(matrix, !readOnly.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const bool optimized = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    const IntegratedAxis axes[3] = {IntegratedAxis(x, optimized), IntegratedAxis(y, optimized),
                                    IntegratedAxis(z, optimized)};
    for (size_t q = 0; q < particles.array_size(); ++q)
    {
        // The store keeps the reciprocal of the lifetime; the integrals below need the lifetime
        // itself.
        const float lifetime = 1.0f / particles.invStartLifetime[q];
        const float t = particles.ageInPercent[q] * 0.01f;
        Rand random(particles.randomSeed[q] + kForceSeedOffset);
        Vector3f p, v;
        for (int a = 0; a < 3; ++a)
        {
            const float r = random.GetFloat();
            p[a] = axes[a].Position(t, r);
            v[a] = axes[a].Velocity(t, r);
        }
        // The curves are integrated over normalized age, so velocity scales with the lifetime and
        // position with its square. A constant force of 2 with lifetime 3 at t = 0.5 gives
        // velocity 2 * 0.5 * 3 = 3 and offset 2 * 0.125 * 9 = 2.25, as 1.5 seconds of that force
        // would.
        p = p * (lifetime * lifetime);
        v = v * lifetime;
        if (transform)
        {
            p = matrix.MultiplyVector3(p);
            v = matrix.MultiplyVector3(v);
        }
        // Both values cover the whole life since birth, not one step, so adding them twice to the
        // same position and velocity would count the force twice.
        particles.position[q] += p;
        particles.velocity[q] += v;
    }
}

void ForceModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const
{
    const float l2 = maxLifetime * maxLifetime;
    const Vector2f rx = x.FindMinMaxDoubleIntegrated(), ry = y.FindMinMaxDoubleIntegrated(),
                   rz = z.FindMinMaxDoubleIntegrated();
    const MinMaxAABB box(Vector3f(rx.x, ry.x, rz.x) * l2, Vector3f(rx.y, ry.y, rz.y) * l2);
    if (!inWorldSpace)
    {
        bounds = box;
        return;
    }
    // The box holds displacements, not places, so the matrix's translation must stay out of it.
    TransformBoxWithoutTranslation(box, matrix, bounds);
}

float WindZoneStrength(float main, float pulseMagnitude, float pulseFrequency, float time)
{
    const float theta = time * 3.14159265f * pulseFrequency;
    // At time 0 the three cosines sum to 3, so main 2 with pulse magnitude 0.5 gives 2 * (1 + 0.5
    // * 0.999) = 2.999. Their differing rates make the pattern repeat only after 80 /
    // pulseFrequency.
    return main * (1.0f + pulseMagnitude * (std::cos(theta) + std::cos(0.375f * theta) + std::cos(0.05f * theta)) * 0.333f);
}

void ExternalForcesModule::Allocate(ParticleSystemState& state, const CachedWindZone* zones, size_t count)
{
    // The old zones are replaced, not added to, so repeated calls do not pile up wind.
    state.windZoneCache.assign(zones, zones + count);
}

void ExternalForcesModule::AllocateFromScene(ParticleSystemState& state, float time)
{
    dynamic_array<WindZoneDescription> zones(kMemTempAlloc);
    // Without a terrain manager the list stays empty, and the Allocate call below then clears any
    // earlier zones.
    if (ITerrainManager* terrain = GetITerrainManager())
        terrain->CollectWindZones(zones);
    dynamic_array<CachedWindZone> cached(kMemTempAlloc);
    cached.reserve(zones.size());
    for (const WindZoneDescription& zone : zones)
    {
        CachedWindZone c;
        c.position = zone.position;
        c.direction = zone.direction;
        c.mode = zone.mode;
        c.radius = zone.radius;
        // The turbulence is for trees; particles feel only the main wind and its pulse.
        c.strength = WindZoneStrength(zone.windMain, zone.windPulseMagnitude, zone.windPulseFrequency, time);
        cached.push_back(c);
    }
    Allocate(state, cached.data(), cached.size());
}

void ExternalForcesModule::FreeCache(ParticleSystemState& state)
{
    state.windZoneCache.clear();
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                                  ParticleSystemParticles& particles, size_t from, size_t to, float dt) const
{
    const AABB box(state.bounds.GetCenter(), state.bounds.GetExtent());
    // Zones are cached in world space; particles that move with the transform need them in its
    // local space.
    const Matrix4x4f m = readOnly.moveWithTransform ? state.worldToLocal : Matrix4x4f();
    for (const CachedWindZone& zone : state.windZoneCache)
    {
        const float strength = zone.strength * multiplier;
        const Vector3f position = m.MultiplyPoint3(zone.position);
        // Mode 0 reaches every particle in the range, mode 1 only near its centre, and other modes
        // do nothing. The sphere test just saves the loop, as the radial force is zero beyond the
        // radius; for that, state.bounds must enclose the particles in their own space.
        if (zone.mode == 0)
            ApplyDirectionalForce(particles, from, to, m.MultiplyVector3(zone.direction), strength, dt);
        else if (zone.mode == 1 && IntersectAABBSphere(box, Sphere(position, zone.radius)))
            ApplyRadialForce(particles, from, to, position, zone.radius, strength, dt);
    }
}

void ApplyDirectionalForce(ParticleSystemParticles& particles, size_t from, size_t to, const Vector3f& direction,
                           float strength, float dt)
{
    const Vector3f change = direction * (strength * dt);
    for (size_t q = from; q < to; ++q)
        particles.velocity[q] += change;
}

void ApplyRadialForce(ParticleSystemParticles& particles, size_t from, size_t to, const Vector3f& centre, float radius,
                      float strength, float dt)
{
    for (size_t q = from; q < to; ++q)
    {
        // The vector points from the particle to the centre, so positive strength pulls inwards
        // and negative strength pushes out.
        const Vector3f d = centre - particles.position[q];
        const float distance = Magnitude(d);
        // At the centre there is no way to pull; a zone of radius 0 would give 0/0 below.
        if (!(distance > Vector3f::epsilon))
            continue;
        const Vector3f unit = d / distance;
        // The pull fades with the square of this ratio: at distance 5 of radius 10 it is 0.5,
        // leaving 1 - 0.25 = 0.75 of the strength. From the radius outwards it is clamped to 1 and
        // the force is zero.
        const float x = std::clamp(distance / radius, 0.0f, 1.0f);
        particles.velocity[q] += unit * (strength * (1.0f - x * x) * dt);
    }
}
