/*
 * Checks the modules that change velocity: the force module, stepped and in closed form, and the
 * wind zones of the external forces module. Particles start at rest, so after one Update a
 * particle's velocity is the acceleration times the step and can be compared directly. The
 * emitter's matrices and the simulation space come from the state objects, which each test fills
 * before it calls Update.
 */
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/ForceModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestCurves.h"

namespace
{
using particletest::Constant;
using particletest::TwoConstants;

// Gives every particle the same age in percent. With a life of two seconds the default of 50 means
// one second has passed. Seeds differ so that random forces can differ between particles.
void Particles(ParticleSystemParticles& p, std::initializer_list<Vector3f> positions, float age = 50.0f)
{
    p.array_resize(positions.size());
    size_t q = 0;
    for (const Vector3f& position : positions)
    {
        p.position[q] = position;
        p.velocity[q] = Vector3f::zero;
        p.animatedVelocity[q] = Vector3f::zero;
        p.ageInPercent[q] = age;
        p.invStartLifetime[q] = 0.5f;  // two seconds
        p.randomSeed[q] = 100u + (uint32_t)q;
        ++q;
    }
}



// An emitter turned 90 degrees about z.
void RotateAboutZ(ParticleSystemState& state)
{
    // Local x turns into world y and local y into world -x, so a local (x, y) becomes (-y, x).
    state.localToWorld.SetIdentity();
    state.localToWorld.Get(0, 0) = 0.0f;
    state.localToWorld.Get(0, 1) = -1.0f;
    state.localToWorld.Get(1, 0) = 1.0f;
    state.localToWorld.Get(1, 1) = 0.0f;
    state.worldToLocal = state.localToWorld;
    // The inverse has to follow the rotation set above; a stale one would make the two directions
    // of conversion disagree.
    state.worldToLocal.Invert_Full();
}
}

TEST(ForceModule, LocalForceOnAWorldSystemFollowsTheEmitter)
{
    ForceModule m;
    m.x = Constant(0.0f);
    m.y = Constant(-10.0f);
    m.z = Constant(0.0f);
    ParticleSystemReadOnlyState ro;
    // Velocities are kept in world space, so a local force has to be turned by the emitter before
    // it is added.
    ro.moveWithTransform = false;
    ParticleSystemState state;
    RotateAboutZ(state);
    ParticleSystemParticles p;
    Particles(p, {Vector3f::zero, Vector3f(5, 5, 5)});
    m.Update(ro, state, p, 0, 2, 0.1f);
    for (size_t q = 0; q < 2; ++q)
    {
        // The local force (0, -10) becomes (10, 0) in the world, and 10 × 0.1 s = 1. The second
        // particle gets the same, as the position does not matter.
        EXPECT_NEAR(1.0f, p.velocity[q].x, 1e-5f);
        EXPECT_NEAR(0.0f, p.velocity[q].y, 1e-5f);
    }
}

TEST(ForceModule, RandomPerParticleOrPerStep)
{
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    for (bool perFrame : {false, true})
    {
        ForceModule m;
        m.x = TwoConstants(1.0f, 9.0f);
        m.y = TwoConstants(1.0f, 9.0f);
        m.z = TwoConstants(1.0f, 9.0f);
        m.randomizePerFrame = perFrame;
        ParticleSystemParticles p;
        Particles(p, {Vector3f::zero});
        // A step of one second makes the change in velocity equal to the force itself.
        m.Update(ro, state, p, 0, 1, 1.0f);
        const Vector3f first = p.velocity[0];
        m.Update(ro, state, p, 0, 1, 1.0f);
        // With an unchanged force the velocity is exactly twice the first value, so the
        // subtraction returns it without rounding and the exact comparison below holds.
        const Vector3f second = p.velocity[0] - first;
        EXPECT_GE(first.x, 1.0f);
        EXPECT_LE(first.x, 9.0f);
        // By default the draw follows from the particle and repeats at each step; with
        // randomizePerFrame a new one is taken each time.
        if (perFrame)
            EXPECT_NE(first, second);
        else
            EXPECT_EQ(first, second);
    }
}

TEST(ForceModule, ProceduralFormIsTheClosedFormOfAConstantForce)
{
    ForceModule m;
    m.x = Constant(2.0f);
    m.y = Constant(0.0f);
    m.z = Constant(-4.0f);
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    ParticleSystemParticles p;
    Particles(p, {Vector3f(1, 1, 1)}, 50.0f);  // one second into a two-second life
    m.UpdateProcedural(ro, state, p);
    // Half of acceleration times time squared, at one second: x goes from 1 to 2, and z from 1 to
    // -1.
    EXPECT_NEAR(1.0f + 0.5f * 2.0f, p.position[0].x, 1e-5f);
    EXPECT_NEAR(1.0f - 0.5f * 4.0f, p.position[0].z, 1e-5f);
    EXPECT_NEAR(2.0f, p.velocity[0].x, 1e-5f);
    EXPECT_NEAR(-4.0f, p.velocity[0].z, 1e-5f);

    MinMaxAABB bounds;
    // Covers the whole path of a two-second life. A constant force moves a particle one way only,
    // so the extremes are the start at 0 and the end, which for z is 0.5 × -4 × 4 = -8.
    m.CalculateProceduralBounds(bounds, Matrix4x4f(), 2.0f);
    EXPECT_NEAR(0.0f, bounds.m_Min.x, 1e-5f);
    EXPECT_NEAR(4.0f, bounds.m_Max.x, 1e-4f);   // 0.5 × 2 × 2²
    EXPECT_NEAR(-8.0f, bounds.m_Min.z, 1e-4f);
}

TEST(ExternalForces, WindZones)
{
    ParticleSystemParticles p;
    Particles(p, {Vector3f(5, 0, 0), Vector3f(10, 0, 0), Vector3f(12, 0, 0)});
    ApplyRadialForce(p, 0, 3, Vector3f::zero, 10.0f, 2.0f, 0.5f);
    // The pull toward the centre fades with the square of the distance: at 5 of 10 it is 1 - 0.25
    // = 0.75, and at the radius it is 0.
    EXPECT_NEAR(-2.0f * 0.75f * 0.5f, p.velocity[0].x, 1e-6f);
    EXPECT_EQ(Vector3f::zero, p.velocity[1]);
    EXPECT_EQ(Vector3f::zero, p.velocity[2]);
    // A sphere of radius 0 has no way to pull a particle at its very centre; one beside it
    // is beyond its reach.
    ParticleSystemParticles centre;
    Particles(centre, {Vector3f(1, 2, 3), Vector3f(2, 2, 3)});
    // Dividing by the radius, or normalizing a zero offset, would give values that are no numbers,
    // and these would stay in the velocity from then on.
    ApplyRadialForce(centre, 0, 2, Vector3f(1, 2, 3), 0.0f, 2.0f, 0.5f);
    EXPECT_EQ(Vector3f::zero, centre.velocity[0]);
    EXPECT_EQ(Vector3f::zero, centre.velocity[1]);

    ParticleSystemReadOnlyState ro;
    ro.moveWithTransform = false;
    ParticleSystemState state;
    state.bounds = MinMaxAABB(Vector3f(4, -1, -1), Vector3f(12, 1, 1));
    const CachedWindZone zones[] = {
        {Vector3f(100, 0, 0), Vector3f(0, 0, 1), 0, 0.0f, 3.0f},    // directional: everyone
        {Vector3f(-50, 0, 0), Vector3f(0, 0, 1), 1, 10.0f, 5.0f},   // spherical, far from the box
    };
    ExternalForcesModule m;
    m.multiplier = 2.0f;
    // Update takes its zones from the cache in the state, so Allocate comes first.
    ExternalForcesModule::Allocate(state, zones, 2);
    ParticleSystemParticles q;
    Particles(q, {Vector3f(5, 0, 0), Vector3f(12, 0, 0)});
    m.Update(ro, state, q, 0, 2, 0.5f);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Vector3f(0, 0, 3.0f), q.velocity[i]);
    ExternalForcesModule::FreeCache(state);
    EXPECT_TRUE(state.windZoneCache.empty());
    m.Update(ro, state, q, 0, 2, 0.5f);  // no zones: nothing
    EXPECT_EQ(Vector3f(0, 0, 3.0f), q.velocity[0]);

    // Comes to 2 × 1.4995 = 2.999; the three parts of 0.333 add up to 0.999, not to a full 1.
    EXPECT_FLOAT_EQ(2.0f * (1.0f + 0.5f * 3.0f * 0.333f), WindZoneStrength(2.0f, 0.5f, 1.0f, 0.0f));
}
