#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
ParticleSystemEmissionData RateData(float rate)
{
    ParticleSystemEmissionData data;
    data.rate.SetScalar(rate);
    return data;
}

void AddBurst(ParticleSystemEmissionData& data, float time, uint16_t lo, uint16_t hi)
{
    data.burstTime[data.burstCount] = time;
    data.burstParticleCount[data.burstCount] = lo;
    data.burstParticleMaxCount[data.burstCount] = hi;
    ++data.burstCount;
}

struct Window
{
    uint32_t total;
    uint32_t continuous;
};

Window EmitOnce(const ParticleSystemEmissionData& data, ParticleSystemEmissionState& state, float from, float to,
                float length = 5.0f, const Vector3f& velocity = Vector3f::zero)
{
    Rand random(1);
    Window w = {99, 99};
    EmissionModule::Emit(state, w.total, w.continuous, random, data, velocity, from, to, 0.05f, length);
    return w;
}
}

TEST(EmissionModule, TenPerSecondInSteps)
{
    const ParticleSystemEmissionData data = RateData(10.0f);
    ParticleSystemEmissionState state;
    for (int i = 0; i < 8; ++i)
    {
        const float from = 0.05f * i;
        const Window w = EmitOnce(data, state, from, from + 0.05f);
        EXPECT_EQ(uint32_t(i % 2), w.continuous) << i;
        EXPECT_EQ(w.continuous, w.total);
        EXPECT_NEAR(i % 2 ? 0.0f : 0.5f, state.emitRemainder, 1e-5f) << i;
        EXPECT_NEAR(2.0f, state.emitSpacing, 1e-4f);
    }
}

TEST(EmissionModule, BurstWindows)
{
    ParticleSystemEmissionData data = RateData(0.0f);
    AddBurst(data, 0.0f, 30, 30);
    AddBurst(data, 5.0f, 7, 7);  // at the loop's length
    const struct
    {
        float from, to;
        uint32_t total;
    } cases[] = {
        {0.0f, 0.1f, 30},   // the first window holds time 0
        {0.1f, 0.2f, 0},
        {4.9f, 5.0f, 0},    // a window ending at the length never fires the burst at it
        {4.9f, 0.1f, 37},   // wrapped: [0, 0.1) and [4.9, length + 0.0001)
    };
    for (const auto& c : cases)
    {
        ParticleSystemEmissionState state;
        const Window w = EmitOnce(data, state, c.from, c.to);
        EXPECT_EQ(c.total, w.total) << c.from << " " << c.to;
        EXPECT_EQ(0u, w.continuous);
        EXPECT_EQ(1.0f, state.emitSpacing);
    }
}

TEST(EmissionModule, BurstCountsAndDraws)
{
    const struct
    {
        uint16_t lo, hi;
        uint32_t min, max;
        bool draws;
    } cases[] = {
        {30, 30, 30, 30, false},
        {10, 20, 10, 19, true},
        {40, 30, 31, 40, true},
    };
    for (const auto& c : cases)
    {
        ParticleSystemEmissionData data = RateData(0.0f);
        AddBurst(data, 0.0f, c.lo, c.hi);
        for (uint32_t seed = 0; seed < 200; ++seed)
        {
            Rand random(seed);
            const Rand before = random;
            const uint32_t n = AccumulateBursts(data, 0.0f, 1.0f, random);
            EXPECT_GE(n, c.min);
            EXPECT_LE(n, c.max);
            EXPECT_EQ(c.draws, before.w != random.w);
        }
    }
}

TEST(EmissionModule, DistanceEmission)
{
    ParticleSystemEmissionData data = RateData(4.0f);
    data.type = kEmissionTypeDistance;
    AddBurst(data, 0.0f, 30, 30);
    ParticleSystemEmissionState still;
    EXPECT_EQ(0u, EmitOnce(data, still, 0.0f, 0.1f).total);
    ParticleSystemEmissionState moving;
    // 4 per unit × 0.05 s × 10 units per second = 2, and never a burst.
    const Window w = EmitOnce(data, moving, 0.0f, 0.1f, 5.0f, Vector3f(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(2u, w.total);
    EXPECT_EQ(2u, w.continuous);
}

TEST(EmissionModule, MaximumActiveParticles)
{
    ParticleSystemEmissionData data = RateData(0.0f);
    AddBurst(data, 0.0f, 30, 30);
    AddBurst(data, 1.0f, 20, 20);
    AddBurst(data, 4.0f, 50, 50);
    MinMaxCurve lifetime;
    lifetime.SetScalar(2.0f);
    EXPECT_EQ(50u, CalculateMaxActiveParticles(data, lifetime));
    data.rate.SetScalar(10.0f);
    EXPECT_EQ(70u, CalculateMaxActiveParticles(data, lifetime));
}

TEST(EmissionModule, ConsistencyClamps)
{
    EmissionModule module;
    ParticleSystemEmissionData& data = module.GetEmissionData();
    data.rate.SetScalar(-3.0f);
    AddBurst(data, -2.0f, 10, 20);
    AddBurst(data, -2.0f, 40, 30);
    data.burstTime[2] = -1.0f;  // an unused slot is left as it is
    module.CheckConsistency();
    EXPECT_EQ(0.0f, data.rate.GetScalar());
    EXPECT_EQ(0.0f, data.burstTime[0]);
    EXPECT_EQ(0.0f, data.burstTime[1]);
    EXPECT_EQ(-1.0f, data.burstTime[2]);
    EXPECT_EQ(20, data.burstParticleMaxCount[0]);
    EXPECT_EQ(40, data.burstParticleMaxCount[1]);

    // A stored count beyond the four slots is held to four.
    data.burstCount = 200;
    module.CheckConsistency();
    EXPECT_EQ(4, data.burstCount);
    Rand random(3);
    EXPECT_LE(AccumulateBursts(data, 0.0f, 1.0f, random), 20u + 40u + 60u);
}

TEST(EmissionModule, StoredFormRoundTrips)
{
    EmissionModule written;
    ParticleSystemEmissionData& data = written.GetEmissionData();
    data.type = kEmissionTypeDistance;
    data.rate.SetScalar(12.0f);
    AddBurst(data, 0.5f, 3, 9);
    AddBurst(data, 1.5f, 4, 4);
    written.SetEnabled(false);
    const sertest::Bytes bytes = sertest::WriteToBytes(written);
    EXPECT_EQ(0u, bytes.size() % 4);
    EmissionModule read;
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, read));
    const ParticleSystemEmissionData& r = read.GetEmissionData();
    EXPECT_FALSE(read.GetEnabled());
    EXPECT_EQ(data.type, r.type);
    EXPECT_TRUE(data.rate == r.rate);
    EXPECT_EQ(2, r.burstCount);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data.burstTime[i], r.burstTime[i]);
        EXPECT_EQ(data.burstParticleCount[i], r.burstParticleCount[i]);
        EXPECT_EQ(data.burstParticleMaxCount[i], r.burstParticleMaxCount[i]);
    }
}
