/*
 * Checks what a new particle receives, the gravity applied to it afterwards, and the limits on the
 * stored settings. StartParticles appends particles and has the module's Start fill them, drawing
 * from the generator that the module owns. That generator moves on with each start, so results
 * depend on the seed and on how many particles were started before.
 */
#include <gtest/gtest.h>

#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/SerializeTraitsGradient.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// Can be called repeatedly on one set: earlier particles stay, and the new ones follow them. The
// states are made anew each time, so between calls only the module and the particles carry
// anything over.
void StartParticles(InitialModule& m, ParticleSystemParticles& p, size_t count,
                    const Matrix4x4f& matrix = Matrix4x4f())
{
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    state.emitterVelocity = Vector3f(1.0f, 2.0f, 3.0f);
    // Has to be read before the resize, since Start fills from this index on.
    const size_t from = p.array_size();
    p.array_resize(from + count);
    m.Start(ro, state, p, matrix, from, 0.0f);
}
}

TEST(InitialModule, EveryParticleTakesFiveDraws)
{
    InitialModule m;
    m.GetRandom().SetSeed(123);
    ParticleSystemParticles p;
    StartParticles(m, p, 3);
    Rand reference(123);
    for (int i = 0; i < 15; ++i)
        reference.Get();
    // Three particles at five draws each. Equal generator states prove the number of draws, which
    // must stay fixed: one more or less would change all later particles of a given seed.
    EXPECT_EQ(reference.w, m.GetRandom().w);
    // The fifth draw of each particle is its seed.
    Rand seeds(123);
    for (int q = 0; q < 3; ++q)
    {
        for (int k = 0; k < 4; ++k)
            seeds.Get();
        EXPECT_EQ(seeds.Get(), p.randomSeed[q]);
    }
}

TEST(InitialModule, StartValues)
{
    InitialModule m;
    m.startLifetime.SetScalar(4.0f);
    m.startSize.SetScalar(-2.0f);  // raised to 0
    m.startRotation.SetScalar(0.5f);
    ParticleSystemParticles p;
    // The optional arrays are switched on before StartParticles resizes the set, so that Start has
    // room for their values.
    p.SetUses3DRotation();
    p.SetUsesRotationalSpeed();
    p.SetUsesInitialVelocity();
    p.SetUsesAxisOfRotation();
    p.SetUsesEmitAccumulator(1);
    Matrix4x4f matrix;
    // The translation column gives the start position, and the z axis gives the direction.
    matrix.Get(0, 3) = 7.0f;
    matrix.Get(2, 2) = 3.0f;  // a scaled z axis is normalized
    StartParticles(m, p, 2, matrix);
    for (size_t q = 0; q < 2; ++q)
    {
        EXPECT_EQ(Vector3f(7.0f, 0.0f, 0.0f), p.position[q]);
        // Without normalizing, the axis of length 3 would make the speed 3 instead of 1.
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), p.velocity[q]);
        // The inverse is stored: 1 / 4 = 0.25.
        EXPECT_EQ(0.25f, p.invStartLifetime[q]);
        EXPECT_EQ(0.0f, p.size[q]);
        EXPECT_EQ(0.5f, p.rotation[q]);
        EXPECT_EQ(0.0f, p.rotationX[q]);  // rotation3D is off
        EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), p.initialVelocity[q]);
        EXPECT_EQ(Vector3f::zAxis, p.axisOfRotation[q]);
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), p.color[q]);
    }
    // A lifetime too short to step through dies in the first step.
    m.startLifetime.SetScalar(0.0f);
    StartParticles(m, p, 1);
    // The inverse of 0 would be infinite, so the lifetime is held to at least 0.00001, whose
    // inverse is 100000. The particle was appended at index 2.
    EXPECT_EQ(100000.0f, p.invStartLifetime[2]);

    // Every particle mirrored.
    m.randomizeRotationDirection = 1.0f;
    StartParticles(m, p, 1);
    // At 1 the mirroring applies whatever the draw, so 0.5 has to become -0.5; a smaller factor
    // would make it a matter of chance.
    EXPECT_EQ(-0.5f, p.rotation[3]);
}

TEST(InitialModule, SameSeedSameStartValues)
{
    ParticleSystemReadOnlyState ro;
    ro.randomSeed = 99;
    InitialModule a, b;
    a.startSize.SetCurves(AnimationCurve(), AnimationCurve());
    a.startSize.SetMode(kMMCTwoConstants);
    b.startSize = a.startSize;
    // Both modules are reseeded from the same state before either starts a particle. Each has its
    // own generator, so the draws of one do not disturb the other.
    a.ResetSeed(ro);
    b.ResetSeed(ro);
    ParticleSystemParticles pa, pb;
    StartParticles(a, pa, 10);
    StartParticles(b, pb, 10);
    for (size_t q = 0; q < 10; ++q)
    {
        EXPECT_EQ(pa.randomSeed[q], pb.randomSeed[q]);
        EXPECT_EQ(pa.size[q], pb.size[q]);
    }
}

TEST(InitialModule, GravityAndItsOneWarning)
{
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    InitialModule m;
    // The warning is given once and then remembered, so a test that ran earlier could have used it
    // up.
    ResetParticleGravityWarningForTests();
    ScopedLogCapture log;
    // No modifier: no physics, no warning.
    EXPECT_EQ(Vector3f::zero, m.GetGravity(ro, state));
    EXPECT_EQ(0, log.Count(kParticleGravityWarning));

    IPhysics* saved = GetIPhysics();
    // Without physics the gravity falls back to -9.81 along y, which the modifier doubles to
    // -19.62. The saved pointer is put back before the log is checked.
    SetIPhysics(nullptr);
    m.gravityModifier = 2.0f;
    // Local space: an emitter turned 90 degrees about z sees gravity along -x.
    state.worldToLocal.SetIdentity();
    // The inverse of the emitter's turn: a world (x, y) becomes a local (y, -x), which takes (0,
    // -19.62) to (-19.62, 0).
    state.worldToLocal.Get(0, 0) = 0.0f;
    state.worldToLocal.Get(0, 1) = 1.0f;
    state.worldToLocal.Get(1, 0) = -1.0f;
    state.worldToLocal.Get(1, 1) = 0.0f;
    const Vector3f local = m.GetGravity(ro, state);
    EXPECT_NEAR(-19.62f, local.x, 1e-4f);
    EXPECT_NEAR(0.0f, local.y, 1e-4f);
    ro.moveWithTransform = false;
    EXPECT_NEAR(-19.62f, m.GetGravity(ro, state).y, 1e-4f);
    SetIPhysics(saved);
    // Twice without physics, one warning.
    EXPECT_EQ(1, log.Count(kParticleGravityWarning));

    ParticleSystemParticles p;
    p.array_resize(1);
    p.velocity[0] = Vector3f::zero;
    // Set to something other than zero so that the last check can tell that Update clears it.
    p.animatedVelocity[0] = Vector3f(5.0f, 5.0f, 5.0f);
    SetIPhysics(nullptr);
    m.Update(ro, state, p, 0, 1, 0.5f, false);
    SetIPhysics(saved);
    // Half a second of -19.62 is -9.81. The state was switched to world space above, so the pull
    // is along y.
    EXPECT_NEAR(-9.81f, p.velocity[0].y, 1e-4f);
    EXPECT_EQ(Vector3f::zero, p.animatedVelocity[0]);
}

TEST(InitialModule, ConsistencyAndStoredForm)
{
    const struct
    {
        float lifetime, size, randomize;
        int32_t maxParticles;
        float expectedLifetime, expectedSize, expectedRandomize;
        int32_t expectedMax;
    } cases[] = {
        {0.0f, -1.0f, 2.0f, -5, 0.05f, 0.0f, 1.0f, 0},
        {1e9f, 3.0f, -1.0f, 10, 100000.0f, 3.0f, 0.0f, 10},
    };
    // The lifetime is held to 0.05 through 100000, the size and the particle count to 0 or more,
    // and the mirroring factor to 0 through 1. Values already inside, such as size 3 and count 10,
    // pass unchanged.
    for (const auto& c : cases)
    {
        InitialModule m;
        m.startLifetime.SetScalar(c.lifetime);
        m.startSize.SetScalar(c.size);
        m.randomizeRotationDirection = c.randomize;
        m.maxNumParticles = c.maxParticles;
        m.rotation3D = true;
        m.startColor.maxColor = ColorRGBA32(1, 2, 3, 4);
        // Written before any check, so the bytes hold the values that are out of range and the
        // limits apply to the module read back.
        const sertest::Bytes bytes = sertest::WriteToBytes(m);
        InitialModule read;
        EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, read));
        EXPECT_TRUE(read.rotation3D);
        EXPECT_TRUE(read.startColor == m.startColor);
        read.CheckConsistency();
        EXPECT_EQ(c.expectedLifetime, read.startLifetime.GetScalar());
        EXPECT_EQ(c.expectedSize, read.startSize.GetScalar());
        EXPECT_EQ(c.expectedRandomize, read.randomizeRotationDirection);
        EXPECT_EQ(c.expectedMax, read.maxNumParticles);
    }
}
