/*
 * Covers how many particles an emission step produces, how large the particle arrays may have to
 * be, and how stored or out-of-range settings are repaired. Most tests build their data with
 * RateData and AddBurst and run one time window through EmitOnce, which calls
 * EmissionModule::Emit. The emission state carries the fraction of a particle from one window to
 * the next, so a test shares it between calls to follow a sequence and takes a fresh one to look
 * at a window alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// The type keeps its default, under which the rate counts particles per second.
ParticleSystemEmissionData RateData(float rate)
{
    ParticleSystemEmissionData data;
    data.rate.SetScalar(rate);
    return data;
}

// Appends at burstCount, which must be below four on entry because the burst arrays have four
// slots.
void AddBurst(ParticleSystemEmissionData& data, float time, uint16_t lo, uint16_t hi)
{
    data.burstTime[data.burstCount] = time;
    data.burstParticleCount[data.burstCount] = lo;
    data.burstParticleMaxCount[data.burstCount] = hi;
    ++data.burstCount;
}

// The total includes the continuous part; the difference is what bursts added.
struct Window
{
    uint32_t total;
    uint32_t continuous;
};

Window EmitOnce(const ParticleSystemEmissionData& data, ParticleSystemEmissionState& state, float from, float to,
                float length = 5.0f, const Vector3f& velocity = Vector3f::zero)
{
    // A new generator with a fixed seed for each call, so no window depends on draws made by an
    // earlier one.
    Rand random(1);
    // Values that no test expects, so an output that Emit left unwritten would fail.
    Window w = {99, 99};
    // The step is 0.05 s whatever the window's width. Continuous emission follows the step, while
    // from and to decide which bursts fire.
    EmissionModule::Emit(state, w.total, w.continuous, random, data, velocity, from, to, 0.05f, length);
    return w;
}
}

TEST(EmissionModule, TenPerSecondInSteps)
{
    const ParticleSystemEmissionData data = RateData(10.0f);
    // Shared by all eight steps, because the remainder of one step is the start of the next.
    ParticleSystemEmissionState state;
    for (int i = 0; i < 8; ++i)
    {
        const float from = 0.05f * i;
        const Window w = EmitOnce(data, state, from, from + 0.05f);
        // Each step adds 10 × 0.05 = 0.5. Step 0 keeps 0.5 and emits nothing, step 1 reaches 1,
        // emits one and keeps 0, and the pair repeats.
        EXPECT_EQ(uint32_t(i % 2), w.continuous) << i;
        EXPECT_EQ(w.continuous, w.total);
        EXPECT_NEAR(i % 2 ? 0.0f : 0.5f, state.emitRemainder, 1e-5f) << i;
        // The spacing is the inverse of the amount per step: 1 / 0.5 = 2, one particle every two
        // steps.
        EXPECT_NEAR(2.0f, state.emitSpacing, 1e-4f);
    }
}

TEST(EmissionModule, BurstWindows)
{
    // With a rate of zero, whatever is emitted comes from bursts.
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
    // A window holds its start but not its end, so neighbouring windows cannot both fire one
    // burst. When to is below from the loop has wrapped: 30 from the burst at 0 and 7 from the
    // burst at 5 make 37.
    for (const auto& c : cases)
    {
        ParticleSystemEmissionState state;
        const Window w = EmitOnce(data, state, c.from, c.to);
        EXPECT_EQ(c.total, w.total) << c.from << " " << c.to;
        EXPECT_EQ(0u, w.continuous);
        // A zero rate has no inverse, so the spacing falls back to 1.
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
    // Equal counts are used as they are. Otherwise the first count can be drawn and the second
    // cannot: 10 and 20 give 10 to 19, and the reversed pair 40 and 30 gives 31 to 40.
    for (const auto& c : cases)
    {
        ParticleSystemEmissionData data = RateData(0.0f);
        AddBurst(data, 0.0f, c.lo, c.hi);
        for (uint32_t seed = 0; seed < 200; ++seed)
        {
            Rand random(seed);
            // A copy of the generator taken before the call; comparing its state afterwards tells
            // whether a number was drawn. A burst of fixed size must leave it alone, or it would
            // shift the draws that follow.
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
    // This burst lies inside both windows below and would fire under time-based emission.
    AddBurst(data, 0.0f, 30, 30);
    // With no velocity there is no distance covered, so nothing is emitted although time passes.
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
    // Only bursts less than a lifetime apart count together. Those at 0 and 1 give 30 + 20 = 50,
    // the one at 4 gives 50 alone, and adding up all three would give 100.
    EXPECT_EQ(50u, CalculateMaxActiveParticles(data, lifetime));
    data.rate.SetScalar(10.0f);
    // Continuous emission adds rate × lifetime, 10 × 2 = 20, to the 50 from bursts.
    EXPECT_EQ(70u, CalculateMaxActiveParticles(data, lifetime));
}

// Rates and lifetimes whose product no unsigned count holds saturate instead of wrapping (or
// converting a value that is no number, which is undefined).
TEST(EmissionModule, MaximumActiveParticlesSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float rate, lifetime;
        uint32_t expected;  // with one burst of 30
    } cases[] = {
        {1e10f, 1.0f, UINT32_MAX},
        {4294967000.0f, 2.0f, UINT32_MAX},
        {inf, 2.0f, UINT32_MAX},
        {nan, 2.0f, 30u},
        {10.0f, nan, 30u},
        {-inf, 2.0f, 30u},
        {10.0f, 2.0f, 50u},
    };
    // The second rate still fits an unsigned count, but doubled by the lifetime it does not.
    // Adding the burst must not wrap either, since UINT32_MAX + 30 would come out as 29. A product
    // that is no number or is negative counts as nothing, which leaves the burst's 30.
    for (const Case& c : cases)
    {
        ParticleSystemEmissionData data = RateData(c.rate);
        AddBurst(data, 0.0f, 30, 30);
        MinMaxCurve lifetime;
        lifetime.SetScalar(c.lifetime);
        EXPECT_EQ(c.expected, CalculateMaxActiveParticles(data, lifetime)) << c.rate << " x " << c.lifetime;
    }
}

// A stored rate that is no finite number, as a damaged file holds it: the read's consistency
// check leaves a rate whose range and values are numbers.
TEST(EmissionModule, ARateThatIsNoNumberReadsAsANumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        short mode;
        float scalar, key;
        float expected;  // the rate read back at any time
    } cases[] = {
        {"infinite constant", kMMCScalar, inf, 1.0f, 0.0f},
        {"curve with a key that is no number", kMMCCurve, 5.0f, nan, 0.0f},
        {"curve with an infinite key", kMMCCurve, 5.0f, inf, 0.0f},
        {"constant over a key that is no number", kMMCScalar, 5.0f, nan, 5.0f},
    };
    for (const Case& c : cases)
    {
        EmissionModule written;
        MinMaxCurve& rate = written.GetEmissionData().rate;
        AnimationCurve keys;
        keys.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
        // The first key is sound and the damage sits in the second, so a repair cannot pass by
        // looking at the start of the curve.
        keys.AddKey(AnimationCurve::Keyframe(1.0f, c.key));
        rate.SetCurves(keys, AnimationCurve());
        rate.SetMode(c.mode);
        rate.SetScalar(c.scalar);
        const sertest::Bytes bytes = sertest::WriteToBytes(written);
        EmissionModule read;
        // Stops the test at a failed read, since the checks below would then say nothing about the
        // repair.
        ASSERT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, read)) << c.name;
        read.CheckConsistency();
        const MinMaxCurve& got = read.GetEmissionData().rate;
        const Vector2f range = got.FindMinMax();
        EXPECT_TRUE(std::isfinite(range.x) && std::isfinite(range.y)) << c.name << ": " << range.x << ", " << range.y;
        // A damaged curve in use gives 0 at every tested time, even at 0 where its key was sound.
        // In constant mode the damaged curve plays no part, so the 5 survives.
        for (float t : {0.0f, 0.5f, 1.0f})
            EXPECT_EQ(c.expected, got.Evaluate(t)) << c.name << " at " << t;
        MinMaxCurve lifetime;
        lifetime.SetScalar(2.0f);
        // There are no bursts, so the capacity is the rate times two seconds: 0 for a rate reset
        // to 0, and 10 for the constant 5.
        EXPECT_EQ((uint32_t)std::ceil(c.expected * 2.0f), CalculateMaxActiveParticles(read.GetEmissionData(), lifetime)) << c.name;
    }
}

TEST(EmissionModule, ConsistencyClamps)
{
    EmissionModule module;
    ParticleSystemEmissionData& data = module.GetEmissionData();
    data.rate.SetScalar(-3.0f);
    AddBurst(data, -2.0f, 10, 20);
    // A maximum below its minimum, which the check raises to the minimum, 40.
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
    // At most 20 and 40 from the two bursts set above, and 30 from each of the two slots that the
    // larger count brings into use.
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
    // The last field is a single byte, so the record has to be padded for its size to stay a
    // multiple of four.
    EXPECT_EQ(0u, bytes.size() % 4);
    EmissionModule read;
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, read));
    const ParticleSystemEmissionData& r = read.GetEmissionData();
    EXPECT_FALSE(read.GetEnabled());
    EXPECT_EQ(data.type, r.type);
    EXPECT_TRUE(data.rate == r.rate);
    EXPECT_EQ(2, r.burstCount);
    // Goes through all four slots, not just the two in use, because the stored form keeps the
    // unused ones too.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data.burstTime[i], r.burstTime[i]);
        EXPECT_EQ(data.burstParticleCount[i], r.burstParticleCount[i]);
        EXPECT_EQ(data.burstParticleMaxCount[i], r.burstParticleMaxCount[i]);
    }
}
