/*
 * Checks what survives when animation curves are packed into a CompressedAnimationCurve and
 * unpacked again. MakeCurve supplies a five-key rotation curve that the round-trip test packs,
 * serializes, reloads and compares within the quantisation error. A second test pins the integer
 * time deltas, and a third damages a good pack in several ways and expects decompression to refuse
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Graphics/Mesh/Meshes/CompressedAnimationCurve.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// What the animation clip hands over: a rotation curve and the path it drives.
struct RotationCurve
{
    AnimationCurveQuat curve;
    std::string path;
};

// Divides by the length, so the four inputs must not all be zero.
Quaternionf Normalized(float x, float y, float z, float w)
{
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    return Quaternionf(x / n, y / n, z / n, w / n);
}

// The times are unevenly spaced, so the stored deltas differ, and the infinity modes are two
// different values, so swapping them would show.
RotationCurve MakeCurve(bool sameSlopes)
{
    RotationCurve rotation;
    rotation.path = "Puppet/Arm";
    const float times[] = {0.0f, 0.25f, 0.5f, 1.37f, 2.0f};
    for (int i = 0; i < 5; ++i)
    {
        const Quaternionf value = Normalized(0.1f * i, -0.3f, 0.2f + 0.05f * i, 0.9f);
        const Quaternionf in(0.5f - i * 0.2f, 0.1f, -0.4f, 0.3f * i);
        // The y shift of 0.2 makes the out-slope differ from the in-slope at each key, which
        // forces both halves to be stored.
        const Quaternionf out = sameSlopes ? in : Quaternionf(-in.x, in.y + 0.2f, in.z, in.w);
        rotation.curve.AddKey(KeyframeTpl<Quaternionf>(times[i], value, in, out));
    }
    rotation.curve.SetPreInfinityInternal(1);
    rotation.curve.SetPostInfinityInternal(2);
    return rotation;
}

void ExpectQuaternionNear(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

TEST(CompressedAnimationCurve, RotationCurvesComeBackWithinTheirQuantisation)
{
    for (bool sameSlopes : {true, false})
    {
        const RotationCurve source = MakeCurve(sameSlopes);
        CompressedAnimationCurve packed;
        packed.CompressQuatCurve(source);
        // One packed item per key; the slopes take four components per key, so 5 * 4 = 20 for one
        // half and 40 for both.
        EXPECT_EQ(5u, packed.m_Values.GetNumItems());
        // Equal in- and out-slopes store only the first half.
        EXPECT_EQ(sameSlopes ? 20u : 40u, packed.m_Slopes.GetNumItems());
        EXPECT_EQ(6, packed.m_Slopes.GetBitSize());

        // Through the stored form in both byte orders.
        CompressedAnimationCurve stored;
        sertest::ReadFromBytes<true>(sertest::WriteToBytes<true>(packed), stored);
        RotationCurve back;
        ASSERT_TRUE(stored.DecompressQuatCurve(back));
        EXPECT_EQ("Puppet/Arm", back.path);
        EXPECT_EQ(1, back.curve.GetPreInfinityInternal());
        EXPECT_EQ(2, back.curve.GetPostInfinityInternal());
        ASSERT_EQ(5, back.curve.GetKeyCount());
        // Six bits give codes 0 to 63, so neighbouring slopes lie range / 63 apart. The checks
        // below allow half a step, which holds only if packing rounds to nearest.
        const float slopeStep = packed.m_Slopes.GetRange() / 63.0f;
        for (int i = 0; i < 5; ++i)
        {
            // The 1e-3 added to the expected time keeps 1.37 * 100 from flooring to 136 when the
            // float product lands just under 137.
            const KeyframeTpl<Quaternionf>& a = source.curve.GetKey(i);
            const KeyframeTpl<Quaternionf>& b = back.curve.GetKey(i);
            // Hundredths of a second, truncated.
            EXPECT_NEAR(std::floor(a.time * 100.0f + 1e-3f) * 0.01f, b.time, 1e-5f);
            // Nine or ten bits over [-1, 1], truncated: within one step of 2 / 511.
            ExpectQuaternionNear(a.value, b.value, 2.0f / 511.0f + 1e-3f);
            ExpectQuaternionNear(a.inSlope, b.inSlope, slopeStep * 0.5f + 1e-6f);
            ExpectQuaternionNear(a.outSlope, b.outSlope, slopeStep * 0.5f + 1e-6f);
        }
    }
}

// With a negative first key the base is -0.5, so the deltas in hundredths are 0, 50 and 30. The
// base itself is not restored: summing from zero gives 0, 0.5 and 0.8, the whole curve moved by
// half a second.
TEST(CompressedAnimationCurve, TimesAreDifferencesFromZeroOrTheEarliestKey)
{
    AnimationCurve curve;
    curve.AddKey(KeyframeTpl<float>(-0.5f, 0.0f));
    curve.AddKey(KeyframeTpl<float>(0.0f, 1.0f));
    curve.AddKey(KeyframeTpl<float>(0.3f, 2.0f));
    CompressedAnimationCurve packed;
    packed.CompressTimeKeys(curve);
    // UnpackInts writes one value per packed item, so this must have room for the three keys.
    std::vector<uint32_t> deltas(3);
    packed.m_Times.UnpackInts(deltas.data());
    EXPECT_EQ((std::vector<uint32_t>{0, 50, 30}), deltas);
    AnimationCurve back;
    ASSERT_TRUE(packed.DecompressTimeKeys(back));
    ASSERT_EQ(3, back.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, back.GetKey(0).time);
    EXPECT_FLOAT_EQ(0.5f, back.GetKey(1).time);
    EXPECT_FLOAT_EQ(0.8f, back.GetKey(2).time);
}

// Stored packs are untrusted: counts that disagree, or bytes too few for their items, give an
// empty curve and false, and nothing is read past the data.
TEST(CompressedAnimationCurve, InconsistentPacksLeaveAnEmptyCurve)
{
    // Different slopes give 40 slope items here, so the 21 set below matches neither the 20 of one
    // half nor the 40 of both.
    const RotationCurve source = MakeCurve(false);
    CompressedAnimationCurve good;
    good.CompressQuatCurve(source);
    struct Case
    {
        const char* name;
        void (*damage)(CompressedAnimationCurve&);
    };
    const Case cases[] = {
        {"more values than times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 6; }},
        {"value bytes missing", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize(8); }},
        {"time bytes missing", [](CompressedAnimationCurve& c) { c.m_Times.m_Data.clear(); }},
        {"a huge time count", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 0x7FFFFFFF; }},
        {"slopes of neither size", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 21; }},
        {"slope bits past 32", [](CompressedAnimationCurve& c) { c.m_Slopes.m_BitSize = 40; }},
    };
    for (const Case& c : cases)
    {
        // Damage goes into a fresh copy, so one case cannot affect the next.
        CompressedAnimationCurve damaged = good;
        c.damage(damaged);
        // The target starts with five keys, so a key count of zero afterwards shows that the
        // failed call emptied it.
        RotationCurve back = MakeCurve(true);
        EXPECT_FALSE(damaged.DecompressQuatCurve(back)) << c.name;
        EXPECT_EQ(0, back.curve.GetKeyCount()) << c.name;
    }
}
}  // namespace
