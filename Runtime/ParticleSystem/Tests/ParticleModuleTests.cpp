/*
 * Runs the particle state and the velocity and rotation modules on stores of a single particle and
 * compares the result with worked numbers. A test sets up a module with simple curves, fills the
 * store through OneParticle, calls Update over the range 0 to 1 and reads back the channel that
 * the module writes. The particle's own velocity and its animated velocity are kept apart:
 * clamping changes the first, inheriting writes the second. Optional channels have to be switched
 * on before a module or a test uses them. Stored settings go through RoundTrip and then
 * CheckConsistency, which pulls them into range.
 */
#include <gtest/gtest.h>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/Modules/RotationModules.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestCurves.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
using particletest::Constant;
using particletest::Falling;

// The age is a percentage from 0 to 100, not a share. The animated velocity is cleared, so tests
// that need one set it after this call.
void OneParticle(ParticleSystemParticles& p, const Vector3f& velocity, float age = 0.0f, uint32_t seed = 42)
{
    p.array_resize(1);
    p.position[0] = Vector3f::zero;
    p.velocity[0] = velocity;
    p.animatedVelocity[0] = Vector3f::zero;
    p.ageInPercent[0] = age;
    // The inverse of a lifetime of 5 seconds.
    p.invStartLifetime[0] = 0.2f;
    p.randomSeed[0] = seed;
    p.rotation[0] = 0.0f;
    p.size[0] = 1.0f;
}



// Writes the value and reads it into a fresh object, which must use up exactly the bytes written.
// The result is not yet made consistent; callers do that themselves. An EXPECT is used because
// gtest's ASSERT macros need a function returning void.
template<class T>
T RoundTrip(T& written)
{
    const sertest::Bytes bytes = sertest::WriteToBytes(written);
    T read;
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, read));
    return read;
}
}

// ---- state ----

TEST(ParticleState, TickWrapsOnceAndStopsWithoutLooping)
{
    ParticleSystemReadOnlyState ro;
    ro.lengthInSec = 1.0f;
    const struct
    {
        bool looping;
        float from, dt, t;
        int loops;
    } cases[] = {
        {true, 0.9f, 0.3f, 0.2f, 1},
        {true, 0.0f, 2.5f, 1.5f, 1},  // one subtraction only
        {true, 0.2f, 0.3f, 0.5f, 0},
        {false, 0.9f, 0.3f, 1.0f, 0},
    };
    for (const auto& c : cases)
    {
        ro.looping = c.looping;
        ParticleSystemState s;
        s.t = c.from;
        // With looping, 0.9 + 0.3 = 1.2 passes the length of 1, so t becomes 0.2 and one loop is
        // counted. Without it, t stops at the length and no loop is counted.
        s.Tick(ro, c.dt);
        EXPECT_NEAR(c.t, s.t, 1e-6f);
        EXPECT_EQ(c.loops, s.numLoops);
    }
}

TEST(ParticleState, ReadOnlyConsistency)
{
    const struct
    {
        float length, speed, delay;
        float expectedLength, expectedSpeed, expectedDelay;
    } cases[] = {
        {0.0f, -1.0f, -3.0f, 0.1f, 0.0f, 0.0f},
        {1e9f, 2.0f, 1.0f, 100000.0f, 2.0f, 1.0f},
        {NAN, NAN, NAN, 0.1f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        ParticleSystemReadOnlyState ro;
        ro.lengthInSec = c.length;
        ro.speed = c.speed;
        ro.startDelay.SetScalar(c.delay);
        ro.CheckConsistency();
        // The exact compare works because a bad value is replaced by the bound itself: the length
        // is kept in 0.1 to 100000. A NaN that slipped through would equal nothing and fail here.
        EXPECT_EQ(c.expectedLength, ro.lengthInSec);
        EXPECT_EQ(c.expectedSpeed, ro.speed);
        EXPECT_EQ(c.expectedDelay, ro.startDelay.GetScalar());
    }
}

// ---- clamp velocity ----

TEST(ClampVelocity, SpeedLimit)
{
    // The dampening is the share of the excess speed removed per thirtieth of a second, so what
    // stays is (1 - dampen)^(30 × dt). From 6 with limit 2 the excess is 4: one thirtieth leaves 2
    // + 4 × 0.5 = 4, two leave 2 + 4 × 0.25 = 3. At dampen 1 the step length does not matter.
    const struct
    {
        float dampen, dt, speed, limit, expected;
    } cases[] = {
        {1.0f, 0.02f, 5.0f, 2.0f, 2.0f},
        {1.0f, 0.5f, 5.0f, 2.0f, 2.0f},
        {0.5f, 1.0f / 30.0f, 6.0f, 2.0f, 4.0f},     // the excess halved once
        {0.5f, 1.0f / 15.0f, 6.0f, 2.0f, 3.0f},     // and twice at double the step
        {0.0f, 0.1f, 6.0f, 2.0f, 6.0f},
        {1.0f, 0.1f, 1.5f, 2.0f, 1.5f},             // below the limit: untouched
        {1.0f, 0.1f, 0.0f, 2.0f, 0.0f},             // at rest
    };
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    for (const auto& c : cases)
    {
        ClampVelocityModule m;
        m.dampen = c.dampen;
        m.magnitude = Constant(c.limit);
        ParticleSystemParticles p;
        OneParticle(p, Vector3f(c.speed, 0.0f, 0.0f));
        p.animatedVelocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
        m.Update(ro, state, p, 0, 1, c.dt);
        EXPECT_NEAR(c.expected, p.velocity[0].x, 1e-4f) << c.dampen << " " << c.dt;
    }
    // The animated part stays; the total obeys the limit.
    ClampVelocityModule m;
    // Dampen keeps its default, which must remove the whole excess in one step for these numbers.
    // The total of 4 + 1 = 5 is cut to 2, and taking off the animated 1 leaves 1.
    m.magnitude = Constant(2.0f);
    ParticleSystemParticles p;
    OneParticle(p, Vector3f(4.0f, 0.0f, 0.0f));
    p.animatedVelocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
    m.Update(ro, state, p, 0, 1, 0.1f);
    EXPECT_NEAR(1.0f, p.velocity[0].x, 1e-5f);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), p.animatedVelocity[0]);
}

TEST(ClampVelocity, SeparateAxesKeepSigns)
{
    ClampVelocityModule m;
    m.separateAxis = true;
    m.x = Constant(1.0f);
    m.y = Constant(100.0f);
    m.z = Constant(100.0f);
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    ParticleSystemParticles p;
    // Only x is over its limit: -3 becomes -1 with the sign kept, while 50 is under 100.
    OneParticle(p, Vector3f(-3.0f, 0.0f, 50.0f));
    m.Update(ro, state, p, 0, 1, 0.1f);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 50.0f), p.velocity[0]);
}

// The per-axis limits hold along the module's axes: the total velocity is taken into the
// module's space to be clamped and the clamped total brought back into the system's.
TEST(ClampVelocity, SeparateAxesClampAlongTheModulesAxesWhenTheSpacesDiffer)
{
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.52359878f);   // 30 degrees
    Matrix4x4f localToWorld, worldToLocal;
    localToWorld.SetTR(Vector3f(5.0f, -2.0f, 1.0f), turn);
    worldToLocal.SetTRInverse(Vector3f(5.0f, -2.0f, 1.0f), turn);
    // Velocities are directions, so only the rotation applies to them; the translation in the
    // matrices is there to show up if it leaks in.
    const auto toWorld = [&](const Vector3f& v) { return localToWorld.MultiplyVector3(v); };
    const auto toLocal = [&](const Vector3f& v) { return worldToLocal.MultiplyVector3(v); };
    // The spaces differ when the two flags are equal: local particles with world limits, or world
    // particles with local ones. Only then is a turn needed. In the case with an animated part the
    // local total is 2.5 + 0.5 = 3, clamped to 1, and 1 - 0.5 = 0.5 remains.
    struct Case
    {
        bool localSystem;       // the particles live in the system's local space
        bool worldLimits;       // the module's limits are world axes
        Vector3f velocity, animated, expected;   // in the system's space
        const char* what;
    } const cases[] = {
        {true, true, Vector3f(1, 1, 0), Vector3f::zero, Vector3f(1, 1, 0), "within the world limits: kept"},
        {true, true, toLocal(Vector3f(3, 0.5f, 0)), Vector3f::zero, toLocal(Vector3f(1, 0.5f, 0)), "world x clamped"},
        {false, false, toWorld(Vector3f(3, 0.5f, 0)), Vector3f::zero, toWorld(Vector3f(1, 0.5f, 0)), "local x clamped"},
        {false, false, toWorld(Vector3f(-0.5f, 1, 0)), Vector3f::zero, toWorld(Vector3f(-0.5f, 1, 0)), "within the local limits: kept"},
        {false, false, toWorld(Vector3f(2.5f, 0, 0)), toWorld(Vector3f(0.5f, 0, 0)), toWorld(Vector3f(0.5f, 0, 0)),
         "the animated part stays out of the clamped total"},
        {false, true, Vector3f(-3, 0, 50), Vector3f::zero, Vector3f(-1, 0, 50), "both in the world: no turn"},
    };
    for (const Case& c : cases)
    {
        ClampVelocityModule m;
        m.separateAxis = true;
        m.inWorldSpace = c.worldLimits;
        m.x = Constant(1.0f);
        m.y = Constant(100.0f);
        m.z = Constant(100.0f);
        ParticleSystemReadOnlyState ro;
        ro.moveWithTransform = c.localSystem;
        ParticleSystemState state;
        state.localToWorld = localToWorld;
        state.worldToLocal = worldToLocal;
        ParticleSystemParticles p;
        OneParticle(p, c.velocity);
        p.animatedVelocity[0] = c.animated;
        m.Update(ro, state, p, 0, 1, 0.1f);
        // The velocity may go through two matrices and back, so it is compared within a tolerance;
        // the animated part is not written at all and must match exactly.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.expected[i], p.velocity[0][i], 1e-5f) << c.what << ", axis " << i;
        EXPECT_EQ(c.animated, p.animatedVelocity[0]) << c.what;
    }
}

TEST(ClampVelocity, StoredValuesAreMadeConsistent)
{
    const struct
    {
        float dampen, magnitude;
        float expectedDampen, expectedMagnitude;
    } cases[] = {{1.5f, 3.0f, 1.0f, 3.0f}, {-0.2f, -1.0f, 0.0f, 0.0f}, {NAN, 1.0f, 0.0f, 1.0f}};
    for (const auto& c : cases)
    {
        ClampVelocityModule m;
        m.dampen = c.dampen;
        m.magnitude.SetScalar(c.magnitude);
        ClampVelocityModule read = RoundTrip(m);
        // Reading alone does not correct anything that the test relies on; this call bounds dampen
        // to 0 to 1 and the magnitude to 0 or more, and turns a NaN dampen into 0.
        read.CheckConsistency();
        EXPECT_EQ(c.expectedDampen, read.dampen);
        EXPECT_EQ(c.expectedMagnitude, read.magnitude.GetScalar());
    }
}

// ---- inherit velocity ----

TEST(InheritVelocity, Modes)
{
    ParticleSystemReadOnlyState world;
    world.moveWithTransform = false;
    ParticleSystemReadOnlyState local;
    ParticleSystemState moving;
    moving.emitterVelocity = Vector3f(4.0f, 0.0f, 0.0f);
    const struct
    {
        const ParticleSystemReadOnlyState* ro;
        int mode;
        bool falling;
        float age;
        float expectedX;
    } cases[] = {
        {&world, kInheritVelocityCurrent, false, 30.0f, 2.0f},  // constant 0.5 of the emitter
        {&local, kInheritVelocityCurrent, false, 30.0f, 0.0f},  // local space: nothing
        {&world, kInheritVelocityInitial, false, 30.0f, 0.0f},  // constant: added at birth instead
        {&world, kInheritVelocityInitial, true, 25.0f, 3.0f},   // birth velocity × k(0.25) = 4 × 0.75
        {&world, kInheritVelocityInitial, true, 100.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        InheritVelocityModule m;
        m.mode = c.mode;
        m.curve = c.falling ? Falling() : Constant(0.5f);
        ParticleSystemParticles p;
        OneParticle(p, Vector3f::zero, c.age);
        // The initial velocity is an optional channel and needs switching on before it is written.
        p.SetUsesInitialVelocity();
        p.initialVelocity[0] = Vector3f(4.0f, 0.0f, 0.0f);
        // A copy for each case, so the emitter stopped below does not stay stopped for the next
        // one.
        ParticleSystemState state = moving;
        if (c.mode == kInheritVelocityInitial)
            state.emitterVelocity = Vector3f::zero;  // the emitter has stopped since
        m.Update(*c.ro, state, p, 0, 1);
        // The inherited part goes into the animated velocity. With the emitter at rest, the
        // expected 3 can only come from the birth velocity: 4 × (1 - 0.25).
        EXPECT_NEAR(c.expectedX, p.animatedVelocity[0].x, 1e-5f) << c.mode << " " << c.age;
    }
}

// ---- rotation ----

TEST(RotationModules, SpeedSignAndAxes)
{
    RotationModule m;
    m.curve = Constant(2.0f);
    m.x = Constant(5.0f);
    ParticleSystemParticles noSpeed;
    OneParticle(noSpeed, Vector3f::zero);
    m.Update(noSpeed, 0.0f, 0, 1);  // no speed channels: nothing to write
    EXPECT_TRUE(noSpeed.angularVelocity.empty());

    ParticleSystemParticles p;
    OneParticle(p, Vector3f::zero);
    // Both switches are needed for the x channel: one for three axes, one for speeds.
    p.SetUses3DRotation();
    p.SetUsesRotationalSpeed();
    m.Update(p, 0.0f, 0, 1);
    const float sign = RotationDirectionSign(p.randomSeed[0], 0.0f);
    EXPECT_EQ(1.0f, sign);  // a draw is never below 0
    EXPECT_EQ(2.0f, p.angularVelocity[0]);
    EXPECT_EQ(0.0f, p.angularVelocityX[0]);  // x ignored without separate axes

    m.separateAxes = true;
    // This call adds to the speeds the first one left: 2 and the mirrored -2 cancel to 0, and x
    // goes from 0 to -5 now that it counts.
    m.Update(p, 1.0f, 0, 1);  // every particle mirrored
    EXPECT_EQ(0.0f, p.angularVelocity[0]);
    EXPECT_EQ(-5.0f, p.angularVelocityX[0]);
}

TEST(RotationModules, BySpeedTimes)
{
    RotationBySpeedModule m;
    m.range = Vector2f(0.0f, 10.0f);
    AnimationCurve rising;
    // A straight line from 0 to 1 with slope 1 at both keys, so the curve returns its own input.
    // Speed 5 in the range 0 to 10 gives 0.5, and 20 is held at the end, giving 1.
    const AnimationCurve::Keyframe keys[2] = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    rising.Assign(keys, keys + 2);
    m.curve.SetCurves(rising, AnimationCurve());
    m.curve.SetMode(kMMCCurve);
    const struct
    {
        float speed, expected;
    } cases[] = {{5.0f, 0.5f}, {20.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        ParticleSystemParticles p;
        OneParticle(p, Vector3f(0.0f, c.speed, 0.0f));
        p.SetUsesRotationalSpeed();
        m.Update(p, 0.0f, 0, 1);
        EXPECT_NEAR(c.expected, p.angularVelocity[0], 1e-5f) << c.speed;
    }
    RotationBySpeedModule narrow;
    // A range with equal ends has no width to divide the speed by, so the check moves the upper
    // end 0.001 past the lower.
    narrow.range = Vector2f(3.0f, 3.0f);
    RotationBySpeedModule read = RoundTrip(narrow);
    read.CheckConsistency();
    EXPECT_FLOAT_EQ(3.001f, read.range.y);
}

TEST(RotationModules, ProceduralRotation)
{
    RotationModule m;
    m.curve = Constant(2.0f);
    ParticleSystemParticles p;
    OneParticle(p, Vector3f::zero, 40.0f);  // 40 % of a 5-second lifetime
    p.rotation[0] = 0.5f;
    // The procedural path adds the whole turn since birth in one step: 40 % of 5 s is 2 s, times 2
    // is 4, on top of the starting 0.5. It needs no speed channel.
    m.UpdateProcedural(p, 0.0f);
    EXPECT_NEAR(0.5f + 4.0f, p.rotation[0], 1e-5f);
}
