/*
 * Tests the steps from a normalized time to root motion: mapping time to clip time and cycle,
 * raising a transform to a whole power, taking the motion between two times, and adjusting the
 * root by the clip's settings. The motion tests use a clip in which one channel rises from 0 to 1
 * along a line, so the expected distance can be worked out by hand. Clip data comes from a chained
 * allocator on the test's heap, while the evaluation memory is created and destroyed on the heap
 * itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Runtime/dizozud/Float4Trig.h"
#include "Runtime/dizozud/TrsXMath.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

using namespace muscletest;
using math::float4;
using math::trsX;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void ExpectNear(const float4& expected, const float4& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// A quaternion holds the sine and cosine of half the angle: 90 degrees gives about (0, 0.7071, 0,
// 0.7071). Results for angles 360 degrees apart have opposite signs though they are the same turn:
// 270 gives w = -0.7071 and -90 gives w = 0.7071.
float4 RotationY(float degrees)
{
    const float half = degrees * 0.017453292f * 0.5f;
    return float4(0.0f, std::sin(half), 0.0f, std::cos(half));
}

// A looping clip of one second whose channel `channel` moves linearly from 0 to 1 (a streamed
// curve with slope 1), for root-motion steps.
ClipMuscleConstant* MakeLinearClip(memory::Allocator& allocator, int channel)
{
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    // One key at time 0 with slope 1 and value 0, so the curve's value equals the time. The
    // closing frame lies at 2, beyond the one second that is played, so the line holds up to the
    // clip's end.
    SetArray<uint32_t>(allocator, clip->m_StreamedClip.dataSize, clip->m_StreamedClip.data,
                       {Word(0.0f), 1u, 0u, Word(0.0f), Word(0.0f), Word(1.0f), Word(0.0f), Word(2.0f), 0u});
    clip->m_StreamedClip.curveCount = 1;
    constant->m_IndexArray[channel] = 0;
    // The start and stop values must match the curve at both ends of the clip, because a step
    // across the loop point is put together from them.
    SetArray<ValueDelta>(allocator, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta, {ValueDelta{0.0f, 1.0f}});
    constant->m_LoopTime = true;
    constant->m_KeepOriginalPositionY = false;
    return constant;
}
}

// The clip runs from 2 to 4, so a normalized time n within it maps to 2 + 2n. With a cycle offset,
// 2.25 + 0.5 = 2.75 gives cycle 2 and time 2 + 0.75 * 2 = 3.5. A speed of -1 turns 0.2 into 0.8.
// Times that are not finite fall back to the start of the clip with cycle 0.
TEST(ClipTimeTest, MapsNormalizedTimesToClipTimesAndCycles)
{
    struct Case
    {
        const char* what;
        float time, offset;
        bool loop;
        float speed;
        bool reverse;
        float expectedClipTime, expectedCycle;
        bool cycleSignBit;
    };
    const Case cases[] = {
        {"past the end of a clip that does not loop", 1.7f, 0.0f, false, 1.0f, false, 4.0f, 1.0f, false},
        {"before its start", -0.2f, 0.0f, false, 1.0f, false, 2.0f, -0.0f, true},
        {"a loop with a cycle offset", 2.25f, 0.5f, true, 1.0f, false, 2.0f + 0.75f * 2.0f, 2.0f, false},
        {"a loop played in reverse", -0.25f, 0.0f, true, 1.0f, true, 2.0f + 0.75f * 2.0f, -0.0f, true},
        {"a negative speed", 0.2f, 0.0f, true, -1.0f, false, 2.0f + 0.8f * 2.0f, 0.0f, false},
        {"an infinite time", kInfinity, 0.0f, true, 1.0f, false, 2.0f, 0.0f, false},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f, false, 1.0f, false, 2.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        float normalized = -1.0f;
        // No case expects a cycle of -1, so a call that leaves the output unwritten fails.
        float cycle = -1.0f;
        const float clipTime = ComputeClipTime(c.time, 2.0f, 4.0f, c.offset, c.loop, c.speed, normalized, cycle, c.reverse);
        EXPECT_NEAR(c.expectedClipTime, clipTime, 1e-5f) << c.what;
        EXPECT_EQ(c.expectedCycle, cycle) << c.what;
        // 0.0f and -0.0f compare equal, so the sign of a zero cycle needs its own check.
        EXPECT_EQ(c.cycleSignBit, std::signbit(cycle)) << c.what;
    }
    // The difference is an int: an infinite operand gives 0 and a value too large for int stops at
    // INT_MAX, since converting such floats directly is undefined.
    EXPECT_EQ(0, CycleDifference(kInfinity, 0.0f));
    EXPECT_EQ(INT_MAX, CycleDifference(1e30f, 0.0f));
    EXPECT_EQ(-3, CycleDifference(-1.0f, 2.0f));
}

TEST(RootMotionTest, PowersComposeBySquaringAndStayIdentityAtOrBelowZero)
{
    const trsX quarterTurn(float4(1, 0, 0, 0), RotationY(90.0f), float4(2, 2, 2, 1));
    // A count of zero or less gives the identity and not an inverse. INT_MIN is included because
    // its negation does not fit an int.
    for (int n : {0, -1, INT_MIN})
    {
        const trsX identity = math::xformPow(quarterTurn, n);
        EXPECT_EQ(float4(0, 0, 0, 0), identity.t) << n;
        EXPECT_EQ(float4(0, 0, 0, 1), identity.q) << n;
    }
    trsX unitScale = quarterTurn;
    // The power ignores scale and returns a scale of 1. The product used for comparison must
    // therefore start from unit scale, or the factor 2 would build up to 8.
    unitScale.s = float4(1, 1, 1, 1);
    const trsX thrice = math::mul(math::mul(unitScale, unitScale), unitScale);
    const trsX power = math::xformPow(quarterTurn, 3);
    ExpectNear(thrice.t, power.t, 1e-5f);
    ExpectNear(thrice.q, power.q, 1e-5f);
    EXPECT_EQ(float4(1, 1, 1, 1), power.s);
    // 2^31 − 1 quarter turns are three of them; a huge count costs a few dozen steps.
    const trsX huge = math::xformPow(trsX(float4(), RotationY(90.0f), float4(1, 1, 1, 1)), INT_MAX);
    // 2^31 - 1 leaves 3 when divided by 4, hence 270 degrees. Repeated squaring may end on either
    // sign of the quaternion, so the expected one is aligned first, and the wider tolerance leaves
    // room for rounding that grows with each squaring.
    ExpectNear(math::quatAlign(RotationY(270.0f), huge.q), huge.q, 1e-3f);
}

TEST(RootMotionTest, LoopCrossingsAddTheStretchesToTheEndAndFromTheStart)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    memory::ChainedAllocator chain(heap);
    ClipMuscleConstant* constant = MakeLinearClip(chain, 0);   // MotionT.x
    struct Case
    {
        const char* what;
        float previous, current, speed;
        float expectedX;
    };
    // From 0.9 to 3.1 the motion is 0.1 to the end of the first cycle, two whole cycles of 1 each,
    // and 0.1 from the start of the last: 2.2. Without the cycle handling, the curve values alone
    // would give 0.1 - 0.9 = -0.8.
    const Case cases[] = {
        {"within one cycle", 0.25f, 0.5f, 1.0f, 0.25f},
        {"one loop crossing", 0.9f, 1.1f, 1.0f, 0.2f},
        {"three loop crossings", 0.9f, 3.1f, 1.0f, 2.2f},
        {"backwards across a boundary", 1.1f, 0.9f, 1.0f, -0.2f},
        {"an infinite step", 0.5f, kInfinity, 1.0f, -0.5f},
    };
    for (const Case& c : cases)
    {
        // Fresh evaluation memory for each case, so nothing held from one case can affect the
        // next.
        ClipMemory* memory = CreateClipMemory(*constant->m_Clip, 1, heap);
        ClipMuscleInput input;
        input.m_PreviousTime = c.previous;
        input.m_Time = c.current;
        input.m_Speed = c.speed;
        MotionOutput out;
        EvaluateClipRootMotionDeltaX(*constant, input, out, *memory);
        // An infinite step has no finite time difference to compare with. That case still runs the
        // evaluation and the check that no turn appears.
        if (std::isfinite(c.current))
        {
            EXPECT_NEAR(c.expectedX, MotionOutputGetDeltaPosition(out).x, 1e-4f) << c.what;
            EXPECT_NEAR(c.current - c.previous, out.m_DeltaTime, 1e-5f) << c.what;
        }
        EXPECT_EQ(0.0f, out.m_AngularVelocity.y) << c.what;
        DestroyClipMemory(memory, heap);
    }
}

TEST(RootMotionTest, AClipThatDoesNotLoopHasNoDeltaForARepeatedTime)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    memory::ChainedAllocator chain(heap);
    ClipMuscleConstant* constant = MakeLinearClip(chain, 0);
    constant->m_LoopTime = false;
    ClipMemory* memory = CreateClipMemory(*constant->m_Clip, 1, heap);
    ClipMuscleInput input;
    // Equal times make the time step zero. A velocity found by dividing by that step would be NaN,
    // which would fail the exact comparison with zero below.
    input.m_PreviousTime = input.m_Time = 0.5f;
    MotionOutput out;
    EvaluateClipRootMotionDeltaX(*constant, input, out, *memory);
    EXPECT_EQ(float4(), out.m_Velocity);
    EXPECT_EQ(0.0f, out.m_DeltaTime);
    DestroyClipMemory(memory, heap);
}

TEST(RootMotionTest, AnOrientationOffsetOf270DegreesActsAsMinus90)
{
    ClipMuscleConstant a;
    ClipMuscleConstant b;
    a.m_OrientationOffsetY = 270.0f;
    b.m_OrientationOffsetY = -90.0f;
    trsX transforms[2][4];
    for (int i = 0; i < 2; ++i)
    {
        for (trsX& x : transforms[i])
            x.q = RotationY(10.0f);
        AdjustRoot(i == 0 ? a : b, transforms[i][0], transforms[i][1], transforms[i][2], transforms[i][3]);
    }
    // The tolerance applies to each component, so the signs must agree as well as the turns. An
    // offset of 270 used without wrapping would give the negated quaternion.
    for (int j = 0; j < 4; ++j)
        ExpectNear(transforms[1][j].q, transforms[0][j].q, 1e-6f);
    // The start heading of 10 degrees plus the offset of -90 makes -80.
    ExpectNear(RotationY(-80.0f), transforms[0][3].q, 2e-3f);
}

TEST(RootMotionTest, TheRootAdjustmentKeepsOnlyTheHeadingAndAppliesTheKeepOffsets)
{
    ClipMuscleConstant constant;
    constant.m_Level = 0.5f;
    constant.m_KeepOriginalPositionY = true;
    constant.m_KeepOriginalPositionXZ = true;
    constant.m_KeepOriginalOrientation = true;
    trsX start(float4(1, 2, 3, 0), math::quatNormalize(float4(0.3f, 0.2f, 0, 0.9f)), float4(1, 1, 1, 1));
    // The four transforms are equal except that cur is moved by 1 along x, so a difference between
    // the results comes from that move.
    trsX stop = start, prev = start, cur = start;
    cur.t = float4(2, 2, 3, 0);
    AdjustRoot(constant, start, stop, prev, cur);
    // The start becomes the origin in x and z, and its height of 2 becomes m_Level. Its own
    // heading is taken out as well, which leaves no rotation.
    ExpectNear(float4(0, 0.5f, 0, 0), start.t, 1e-6f);
    ExpectNear(float4(0, 0, 0, 1), start.q, 2e-3f);
    // The step of 1 along x from start to cur survives, at the same height of 0.5.
    ExpectNear(float4(1, 0.5f, 0, 0), cur.t, 1e-6f);
    // Exact zeros: the tilt that came from the x component of 0.3 has to be gone, not just small.
    EXPECT_EQ(0.0f, cur.q.x);
    EXPECT_EQ(0.0f, cur.q.z);
}
