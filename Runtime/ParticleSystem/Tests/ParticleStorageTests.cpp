#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
ParticleSystemParticle MakeRecord(float x, float lifetime, float startLifetime)
{
    ParticleSystemParticle r = {};
    r.position = Vector3f(x, 2.0f * x, 3.0f * x);
    r.velocity = Vector3f(1.0f, 0.0f, 0.0f);
    r.animatedVelocity = Vector3f(0.0f, 9.0f, 0.0f);
    r.axisOfRotation = Vector3f(1.0f, 0.0f, 0.0f);
    r.rotation = Vector3f(0.1f, 0.2f, 0.3f);
    r.angularVelocity = Vector3f(1.1f, 1.2f, 1.3f);
    r.size = 0.5f + x;
    r.color = ColorRGBA32(10, 20, 30, 40);
    r.randomSeed = 1000u + (uint32_t)x;
    r.lifetime = lifetime;
    r.startLifetime = startLifetime;
    r.emitAccumulator[0] = 0.25f;
    r.emitAccumulator[1] = 0.75f;
    return r;
}

// Every present channel as long as the positions, every absent one empty.
void ExpectConsistent(const ParticleSystemParticles& p)
{
    const size_t n = p.array_size();
    EXPECT_EQ(n, p.velocity.size());
    EXPECT_EQ(n, p.animatedVelocity.size());
    EXPECT_EQ(n, p.rotation.size());
    EXPECT_EQ(n, p.size.size());
    EXPECT_EQ(n, p.color.size());
    EXPECT_EQ(n, p.randomSeed.size());
    EXPECT_EQ(n, p.ageInPercent.size());
    EXPECT_EQ(n, p.invStartLifetime.size());
    EXPECT_EQ(p.usesInitialVelocity ? n : 0, p.initialVelocity.size());
    EXPECT_EQ(p.usesAxisOfRotation ? n : 0, p.axisOfRotation.size());
    EXPECT_EQ(p.uses3DRotation ? n : 0, p.rotationX.size());
    EXPECT_EQ(p.uses3DRotation ? n : 0, p.rotationY.size());
    EXPECT_EQ(p.usesRotationalSpeed ? n : 0, p.angularVelocity.size());
    const bool xySpeed = p.usesRotationalSpeed && p.uses3DRotation;
    EXPECT_EQ(xySpeed ? n : 0, p.angularVelocityX.size());
    EXPECT_EQ(xySpeed ? n : 0, p.angularVelocityY.size());
}
}

// ---- generator and utilities ----

TEST(ParticleRand, SeedZeroGivesTheFixedSequence)
{
    Rand r;
    EXPECT_EQ(0u, r.x);
    EXPECT_EQ(1u, r.y);
    EXPECT_EQ(0x6C078966u, r.z);
    EXPECT_EQ(0x714ACB3Fu, r.w);
    const uint32_t expected[] = {0x714AC516u, 0x714AC336u, 0x215638C0u, 0x06621CE6u};
    for (uint32_t e : expected)
        EXPECT_EQ(e, r.Get());

    Rand a(77), b(77);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Get(), b.Get());
    EXPECT_EQ(Rand(5).GetFloat(), FirstRandomFloat(5));
}

TEST(ParticleRand, FloatReachesBothEnds)
{
    // With x = y = z = 0 the next value is w ^ (w >> 19).
    Rand r;
    r.x = r.y = r.z = r.w = 0;
    EXPECT_EQ(0.0f, r.GetFloat());
    r.x = r.y = r.z = 0;
    r.w = 0x7FFFF0u;  // next value 0x7FFFF0 ^ 0xF: the low 23 bits all set
    EXPECT_EQ(1.0f, r.GetFloat());
    EXPECT_EQ(255u, Rand::GetByte(0xFFFFFFFFu));
    EXPECT_EQ(1u, Rand::GetByte(1u << 15));
}

TEST(ParticleUtils, GlobalSeedCounterStartsAt4920)
{
    // Systems made by other tests of this binary draw from the counter: the first draws are
    // checked in a fresh run of the binary (the thread-safe death-test style re-executes it).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const uint32_t first = GetGlobalRandomSeed();
            const uint32_t second = GetGlobalRandomSeed();
            std::exit(first == 4920u && second == 4921u ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ParticleUtils, TransformationMatrixChoice)
{
    Matrix4x4f m1, m2;
    m1.m_Data[12] = 1.0f;
    m2.m_Data[12] = 2.0f;
    const struct
    {
        bool a, b, applies;
        float translation, inverseTranslation;
    } cases[] = {
        {true, true, false, 0.0f, 0.0f},
        {false, false, false, 0.0f, 0.0f},
        {true, false, true, 1.0f, 2.0f},
        {false, true, true, 2.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        Matrix4x4f out, inverse;
        out.m_Data[12] = inverse.m_Data[12] = 99.0f;
        EXPECT_EQ(c.applies, GetTransformationMatrix(out, c.a, c.b, m1, m2));
        EXPECT_EQ(c.translation, out.m_Data[12]);
        EXPECT_EQ(1.0f, out.m_Data[0]);
        EXPECT_EQ(c.applies, GetTransformationMatrices(out, inverse, c.a, c.b, m1, m2));
        EXPECT_EQ(c.translation, out.m_Data[12]);
        EXPECT_EQ(c.inverseTranslation, inverse.m_Data[12]);
    }
}

TEST(ParticleUtils, InverseLerpOffsetScale)
{
    const Vector2f so = CalculateInverseLerpOffsetScale(Vector2f(2.0f, 6.0f));
    EXPECT_FLOAT_EQ(0.0f, 2.0f * so.x + so.y);
    EXPECT_FLOAT_EQ(1.0f, 6.0f * so.x + so.y);
    EXPECT_TRUE(std::isinf(CalculateInverseLerpOffsetScale(Vector2f(3.0f, 3.0f)).x));
}

// ---- storage ----

TEST(ParticleStorage, RecordLayoutMatchesTheScriptStruct)
{
    EXPECT_EQ(112u, sizeof(ParticleSystemParticle));
    EXPECT_EQ(88u, offsetof(ParticleSystemParticle, color));
    EXPECT_EQ(96u, offsetof(ParticleSystemParticle, lifetime));
}

TEST(ParticleStorage, ChannelSwitchesInEitherOrderCreateAllSpeedChannels)
{
    for (bool rotationFirst : {false, true})
    {
        ParticleSystemParticles p;
        p.array_resize(5);
        if (rotationFirst)
        {
            p.SetUses3DRotation();
            p.SetUsesRotationalSpeed();
        }
        else
        {
            p.SetUsesRotationalSpeed();
            p.SetUses3DRotation();
        }
        ExpectConsistent(p);
        ASSERT_EQ(5u, p.angularVelocityX.size());
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(0.0f, p.angularVelocityX[i]);
            EXPECT_EQ(0.0f, p.angularVelocityY[i]);
            EXPECT_EQ(0.0f, p.angularVelocity[i]);
            EXPECT_EQ(0.0f, p.rotationX[i]);
        }
    }
}

TEST(ParticleStorage, SwitchedOnValues)
{
    ParticleSystemParticles p;
    p.array_resize(3);
    p.SetUsesAxisOfRotation();
    p.SetUsesInitialVelocity();
    ExpectConsistent(p);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), p.axisOfRotation[i]);
        EXPECT_EQ(Vector3f::zero, p.initialVelocity[i]);
    }
}

// Switches run again on live stores: a channel that is on keeps its values, and only what is
// new (the x and y speeds when 3D rotation comes after the speeds, an accumulator beyond the count
// in use) starts at its switched-on value.
TEST(ParticleStorage, SwitchingAChannelOnAgainKeepsItsValues)
{
    ParticleSystemParticles p;
    p.array_resize(3);
    p.SetUsesAxisOfRotation();
    p.SetUsesInitialVelocity();
    p.SetUsesRotationalSpeed();
    p.SetUsesEmitAccumulator(2);
    for (size_t i = 0; i < 3; ++i)
    {
        p.axisOfRotation[i] = Vector3f(1.0f, 0.0f, 0.0f);
        p.initialVelocity[i] = Vector3f(2.0f, 3.0f, 4.0f);
        p.angularVelocity[i] = 5.0f;
        p.emitAccumulator[0][i] = p.emitAccumulator[1][i] = 0.5f;
    }
    p.SetUses3DRotation();
    ExpectConsistent(p);
    for (size_t i = 0; i < 3; ++i)
    {
        p.rotationX[i] = 6.0f;
        EXPECT_EQ(0.0f, p.angularVelocityX[i]);
        p.angularVelocityX[i] = 7.0f;
    }
    p.SetUsesAxisOfRotation();
    p.SetUsesInitialVelocity();
    p.SetUsesRotationalSpeed();
    p.SetUses3DRotation();
    p.SetUsesEmitAccumulator(1);
    p.SetUsesEmitAccumulator(2);
    ExpectConsistent(p);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), p.axisOfRotation[i]);
        EXPECT_EQ(Vector3f(2.0f, 3.0f, 4.0f), p.initialVelocity[i]);
        EXPECT_EQ(5.0f, p.angularVelocity[i]);
        EXPECT_EQ(6.0f, p.rotationX[i]);
        EXPECT_EQ(7.0f, p.angularVelocityX[i]);
        EXPECT_EQ(0.5f, p.emitAccumulator[0][i]);
        EXPECT_EQ(0.0f, p.emitAccumulator[1][i]);  // left behind by the shrink, new again
    }
}

TEST(ParticleStorage, EmitAccumulatorsShrinkWithoutFreeing)
{
    ParticleSystemParticles p;
    p.array_resize(4);
    p.SetUsesEmitAccumulator(2);
    EXPECT_EQ(4u, p.emitAccumulator[1].size());
    p.SetUsesEmitAccumulator(1);
    EXPECT_EQ(1, p.numEmitAccumulators);
    EXPECT_EQ(4u, p.emitAccumulator[1].size());
    // Only the used channel follows the particle count now.
    p.array_resize(6);
    EXPECT_EQ(6u, p.emitAccumulator[0].size());
    EXPECT_EQ(4u, p.emitAccumulator[1].size());
    // More than the store has slots for is held to two.
    p.SetUsesEmitAccumulator(7);
    EXPECT_EQ(2, p.numEmitAccumulators);
}

TEST(ParticleStorage, AddParticlesAppendsAfterTheExistingOnes)
{
    ParticleSystemParticles p;
    p.SetUsesInitialVelocity();
    p.SetUsesEmitAccumulator(2);
    std::vector<ParticleSystemParticle> first(10, MakeRecord(0.0f, 1.0f, 1.0f));
    p.AddParticles(first.data(), first.size(), Vector3f::zero);
    const ParticleSystemParticle more[3] = {MakeRecord(1.0f, 3.0f, 4.0f), MakeRecord(2.0f, 4.0f, 4.0f),
                                            MakeRecord(3.0f, 1.0f, 4.0f)};
    const Vector3f inherited(7.0f, 8.0f, 9.0f);
    p.AddParticles(more, 3, inherited);
    ASSERT_EQ(13u, p.array_size());
    ExpectConsistent(p);
    EXPECT_EQ(Vector3f::zero, p.initialVelocity[9]);
    const float ages[3] = {25.0f, 0.0f, 75.0f};
    for (int i = 0; i < 3; ++i)
    {
        const size_t q = 10 + i;
        EXPECT_EQ(inherited, p.initialVelocity[q]);
        EXPECT_EQ(more[i].position, p.position[q]);
        EXPECT_EQ(Vector3f::zero, p.animatedVelocity[q]);
        EXPECT_FLOAT_EQ(ages[i], p.ageInPercent[q]);
        EXPECT_FLOAT_EQ(0.25f, p.invStartLifetime[q]);
        EXPECT_FLOAT_EQ(0.3f, p.rotation[q]);
        EXPECT_EQ(0.0f, p.emitAccumulator[0][q]);
        EXPECT_EQ(more[i].randomSeed, p.randomSeed[q]);
    }
    EXPECT_GE(p.position.capacity(), 64u);
}

TEST(ParticleStorage, RecordsRoundTripWithEveryChannelOn)
{
    ParticleSystemParticles p;
    p.SetUsesAxisOfRotation();
    p.SetUses3DRotation();
    p.SetUsesRotationalSpeed();
    p.SetUsesInitialVelocity();
    p.SetUsesEmitAccumulator(2);
    ParticleSystemParticle in[2] = {MakeRecord(1.0f, 1.5f, 2.0f), MakeRecord(2.0f, 2.0f, 2.0f)};
    in[1].initialVelocity = Vector3f(4.0f, 5.0f, 6.0f);
    p.array_resize(2);
    p.CopyFromArrayAOS(in, 2);
    ParticleSystemParticle out[2] = {};
    p.CopyToArrayAOS(out, 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(in[i].position, out[i].position);
        EXPECT_EQ(in[i].animatedVelocity, out[i].animatedVelocity);
        EXPECT_EQ(in[i].initialVelocity, out[i].initialVelocity);
        EXPECT_EQ(in[i].axisOfRotation, out[i].axisOfRotation);
        EXPECT_EQ(in[i].rotation, out[i].rotation);
        EXPECT_EQ(in[i].angularVelocity, out[i].angularVelocity);
        EXPECT_FLOAT_EQ(in[i].lifetime, out[i].lifetime);
        EXPECT_FLOAT_EQ(in[i].startLifetime, out[i].startLifetime);
        EXPECT_EQ(in[i].emitAccumulator[1], out[i].emitAccumulator[1]);
    }
}

TEST(ParticleStorage, TwoDimensionalRecordsAndZeroStartLifetime)
{
    ParticleSystemParticles p;
    p.array_resize(1);
    ParticleSystemParticle in = MakeRecord(1.0f, 0.0f, 0.0f);
    p.CopyFromArrayAOS(&in, 1);
    EXPECT_EQ(0.0f, p.ageInPercent[0]);
    EXPECT_TRUE(std::isinf(p.invStartLifetime[0]));

    ParticleSystemParticle out = MakeRecord(5.0f, 1.0f, 1.0f);
    p.CopyToArrayAOS(&out, 1);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.3f), out.rotation);
    EXPECT_EQ(Vector3f::zero, out.initialVelocity);
    // Without rotational speed the caller's angular velocity stays.
    EXPECT_EQ(Vector3f(1.1f, 1.2f, 1.3f), out.angularVelocity);
}

TEST(ParticleStorage, SwapAssignAndMergeLeaveChannelsThatAreOff)
{
    ParticleSystemParticles p;
    const ParticleSystemParticle records[3] = {MakeRecord(1.0f, 1.0f, 1.0f), MakeRecord(2.0f, 1.0f, 1.0f),
                                               MakeRecord(3.0f, 1.0f, 1.0f)};
    p.AddParticles(records, 3, Vector3f::zero);
    p.element_swap(0, 2);
    EXPECT_EQ(records[2].position, p.position[0]);
    EXPECT_EQ(records[0].size, p.size[2]);
    size_t count = p.array_size();
    p.RemoveBySwapWithLast(0, count);
    p.array_resize(count);
    EXPECT_EQ(2u, p.array_size());
    EXPECT_EQ(records[0].position, p.position[0]);  // the last one moved into the freed slot
    ExpectConsistent(p);

    ParticleSystemParticles source;
    source.SetUsesAxisOfRotation();
    source.AddParticles(records, 2, Vector3f::zero);
    p.array_resize(4);
    p.array_merge_preallocated(source, 2, true, true);
    EXPECT_EQ(records[1].position, p.position[3]);
    ExpectConsistent(p);
}

TEST(ParticleStorage, LastReleaseFreesTheStore)
{
    ParticleSystemParticles* p = new ParticleSystemParticles;
    RetainParticles(p);
    ReleaseParticles(p);
    EXPECT_EQ(1, p->referenceCount.load());
    ReleaseParticles(p);  // frees; the leak checker of the sanitizer build sees the rest
}
