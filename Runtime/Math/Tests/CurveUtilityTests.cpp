/*
 * Tests the key-editing helpers that work on animation curves: tangent smoothing, key insertion
 * and moving, quaternion sign continuity, clipping, combining components and closing loops. Most
 * tests build a small curve, run one helper, then compare keys exactly or sample the result
 * against the source curve. The numbers are chosen so that slopes can be worked out by hand, and
 * several sit just on either side of a time threshold. Each test builds its own curves, so nothing
 * carries over between them.
 */
#include "Runtime/Math/CurveUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// An infinite slope marks a stepped segment in the in-between tests, which expect the left value
// to be held. The NaN below serves as an invalid clip bound.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

typedef AnimationCurve::Keyframe Key;

// AddKey is expected to return the index of the new key, and a negative result means refusal.
// EXPECT rather than ASSERT is used because ASSERT macros cannot return from a function with a
// non-void result; after a refusal the curve comes back with fewer keys and the test is marked
// failed.
AnimationCurve MakeCurve(std::initializer_list<Key> keys)
{
    AnimationCurve curve;
    for (const Key& k : keys)
        EXPECT_GE(curve.AddKey(k), 0);
    return curve;
}

// Four sloped keys at 0, 1, 2, 3.
AnimationCurve MakeFourKeyCurve()
{
    // Key arguments are time, value, incoming slope, outgoing slope. The two slopes differ at
    // several keys, so a helper that swaps or merges them changes the shape.
    return MakeCurve({Key(0.0f, 1.0f, 0.0f, 2.0f), Key(1.0f, 3.0f, 1.0f, -0.5f), Key(2.0f, 0.5f, 0.0f, 0.0f),
        Key(3.0f, 2.0f, 1.5f, 1.0f)});
}

// Samples 101 evenly spaced times, both ends included. The offset is the time in expected that
// corresponds to zero in actual: with offset 0.5, expected at 1.0 is compared with actual at 0.5.
void ExpectSameShape(const AnimationCurve& expected, const AnimationCurve& actual, float from, float to, float offset,
    float tolerance, const char* what)
{
    for (int i = 0; i <= 100; ++i)
    {
        const float t = from + (to - from) * i / 100.0f;
        EXPECT_NEAR(expected.EvaluateClamp(t), actual.EvaluateClamp(t - offset), tolerance) << what << " t " << t;
    }
}

TEST(CurveUtilityTest, SafeDeltaDivideTreatsTinyStepsAsZero)
{
    // The limit lies between 0.00001, which still yields zero for either sign, and 0.00002, which
    // divides normally: 5 / 0.00002 is about 250000.
    const Quaternionf delta(1, -2, 3, 4);
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), SafeDeltaDivide(delta, 0.0f));
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), SafeDeltaDivide(delta, 0.00001f));
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), SafeDeltaDivide(delta, -0.00001f));
    EXPECT_EQ(Quaternionf(2, -4, 6, 8), SafeDeltaDivide(delta, 0.5f));
    EXPECT_EQ(0.0f, SafeDeltaDivide(5.0f, 0.000009f));
    EXPECT_FLOAT_EQ(5.0f / 0.00002f, SafeDeltaDivide(5.0f, 0.00002f));
}

TEST(CurveUtilityTest, SmoothTangentBiasLeansOnOneNeighbour)
{
    struct Case
    {
        float bias;
        float slope;
    };
    // The segments around key 1 have slopes 0 and 2. Bias 0 averages them to 1, bias 1 takes only
    // the left slope, bias -1 only the right, and bias 0.5 weights them 0.75 and 0.25, giving 0.5.
    const Case cases[] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 2.0f}, {0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 0.0f), Key(2.0f, 2.0f)});
        RecalculateSplineSlopeT(curve, 1, c.bias);
        EXPECT_FLOAT_EQ(c.slope, curve.GetKey(1).inSlope) << c.bias;
        EXPECT_FLOAT_EQ(c.slope, curve.GetKey(1).outSlope) << c.bias;
    }
}

TEST(CurveUtilityTest, EndKeysTakeTheSlopeOfTheirOnlySegment)
{
    // The first segment is flat and the last rises 4 over 2 seconds, so the end slopes are 0 and
    // 2. The incoming and outgoing tangents of the last key are both set, although only one has a
    // segment beside it.
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 0.0f), Key(3.0f, 4.0f)});
    RecalculateSplineSlope(curve, 0);
    RecalculateSplineSlope(curve, 2, 1.0f);   // the bias does not apply to end keys
    EXPECT_EQ(0.0f, curve.GetKey(0).outSlope);
    EXPECT_EQ(2.0f, curve.GetKey(2).inSlope);
    EXPECT_EQ(2.0f, curve.GetKey(2).outSlope);

    // A lone key has no segment to take a slope from, so its tangents must stay as they were, here
    // 7.
    AnimationCurve single = MakeCurve({Key(0.0f, 5.0f, 7.0f, 7.0f)});
    RecalculateSplineSlope(single, 0);
    EXPECT_EQ(7.0f, single.GetKey(0).inSlope);
    RecalculateSplineSlope(curve, 3);   // outside the curve: ignored
    RecalculateSplineSlope(curve, -1);
}

TEST(CurveUtilityTest, QuaternionSmoothTangentIgnoresTinyTimeSteps)
{
    AnimationCurveQuat curve;
    curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    // The step of 0.000005 s is below the divide limit. Divided normally, the jump of 1 in x would
    // give a slope of 200000 and, halved, 100000; the test requires 0 instead.
    curve.AddKey(AnimationCurveQuat::Keyframe(0.000005f, Quaternionf(1, 0, 0, 1)));
    curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, Quaternionf(1, 2, 0, 1)));
    RecalculateSplineSlopeT(curve, 1, 0.0f);
    // m1 counts as zero, m2 = (0, 2, 0, 0) / 0.999995.
    const Quaternionf slope = curve.GetKey(1).outSlope;
    EXPECT_FLOAT_EQ(0.0f, slope.x);
    EXPECT_FLOAT_EQ(0.5f * 2.0f / (1.0f - 0.000005f), slope.y);
    EXPECT_FLOAT_EQ(0.0f, slope.w);
}

TEST(CurveUtilityTest, AddKeySmoothTangentsSmoothsTheNewKeyAndItsNeighbours)
{
    // The old slopes of 9 make it visible that the neighbours are recomputed too. With the new key
    // at (1, 0) the segments have slopes 0 and 2, so the three keys end with 0, their average 1,
    // and 2.
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f, 9.0f, 9.0f), Key(2.0f, 2.0f, 9.0f, 9.0f)});
    EXPECT_EQ(1, AddKeySmoothTangents(curve, 1.0f, 0.0f));
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).outSlope);
    EXPECT_EQ(1.0f, curve.GetKey(1).inSlope);
    EXPECT_EQ(2.0f, curve.GetKey(2).inSlope);

    // A marker slope: the refused insert at an occupied time must not smooth anything, nor replace
    // the stored value 0 with 5.
    curve.GetKey(1).outSlope = 42.0f;
    EXPECT_EQ(-1, AddKeySmoothTangents(curve, 1.0f, 5.0f));
    EXPECT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(42.0f, curve.GetKey(1).outSlope);
    EXPECT_EQ(0.0f, curve.GetKey(1).value);

    AnimationCurve empty;
    EXPECT_EQ(0, AddKeySmoothTangents(empty, 3.0f, 1.0f));
    EXPECT_EQ(0.0f, empty.GetKey(0).inSlope);
}

TEST(CurveUtilityTest, MoveCurveKeyReordersOrFallsBackToTheOldTime)
{
    // The index names the key before the move, expectedIndex where it must be afterwards. A move
    // can change the index because the keys stay sorted by time.
    struct Case
    {
        const char* name;
        int index;
        float newTime;
        int expectedIndex;
        float expectedTime;
    };
    // A target about 0.000005 s from another key counts as occupied and the key returns to its old
    // time, while 0.00002 s away is accepted. In the first case, taking out key 0 leaves times 1,
    // 2, 3, so the key moved to 2.5 lands at index 2.
    const Case cases[] = {
        {"into an empty stretch", 0, 2.5f, 2, 2.5f},
        {"next to an interior key", 0, 2.000005f, 0, 0.0f},
        {"next to the last key", 1, 3.000005f, 1, 1.0f},
        {"exactly onto another key", 3, 1.0f, 3, 3.0f},
        {"next to the first key from outside", 2, -0.000005f, 2, 2.0f},
        {"past the end", 0, 7.0f, 3, 7.0f},
        {"before the start", 3, -1.0f, 0, -1.0f},
        {"far enough from a key", 0, 2.00002f, 2, 2.00002f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0.0f, 10.0f), Key(1.0f, 11.0f), Key(2.0f, 12.0f), Key(3.0f, 13.0f)});
        Key key = curve.GetKey(c.index);
        key.time = c.newTime;
        const int index = MoveCurveKey(curve, c.index, key);
        EXPECT_EQ(c.expectedIndex, index) << c.name;
        ASSERT_EQ(4, curve.GetKeyCount()) << c.name;
        EXPECT_EQ(c.expectedTime, curve.GetKey(index).time) << c.name;
        // Values are 10 plus the original index, so this proves that the returned index refers to
        // the key that was moved and not to one that took its place.
        EXPECT_EQ(10.0f + c.index, curve.GetKey(index).value) << c.name;
    }

    // With one key, indices 1 and -1 are out of range and must return -1 without changing the
    // curve; the last call then moves the only key freely.
    AnimationCurve curve = MakeCurve({Key(0.0f, 1.0f)});
    EXPECT_EQ(-1, MoveCurveKey(curve, 1, Key(5.0f, 1.0f)));
    EXPECT_EQ(-1, MoveCurveKey(curve, -1, Key(5.0f, 1.0f)));
    EXPECT_EQ(0, MoveCurveKey(curve, 0, Key(5.0f, 1.0f)));
    EXPECT_EQ(5.0f, curve.GetKey(0).time);
}

TEST(CurveUtilityTest, QuaternionContinuityAlignsKeysWithTheirPredecessor)
{
    AnimationCurveQuat curve;
    const Quaternionf q(0.0f, 0.6f, 0.0f, 0.8f);
    curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, q));
    curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, -q));
    EnsureQuaternionContinuityAndRecalculateSlope(curve);
    // Key 0 is the one that flips, while key 1 keeps its sign. That fits key 0 taking the last key
    // as its predecessor: q and -q have a negative dot product, so key 0 becomes -q and key 1 then
    // already agrees.
    EXPECT_EQ(-q, curve.GetKey(0).value);
    EXPECT_EQ(-q, curve.GetKey(1).value);

    // A chain: each key is compared with its predecessor after that one's own correction.
    AnimationCurveQuat chain;
    const Quaternionf a(0.0f, 0.0f, 0.0f, 1.0f);
    const Quaternionf b(0.0f, 0.3826834f, 0.0f, 0.9238795f);
    // The three rotations are 0, 45 and 90 degrees about y. The stored -b opposes a and flips to
    // b; c then agrees with b and stays. Compared with the uncorrected -b, c would have been
    // flipped wrongly.
    const Quaternionf c(0.0f, 0.7071068f, 0.0f, 0.7071068f);
    chain.AddKey(AnimationCurveQuat::Keyframe(0.0f, a));
    chain.AddKey(AnimationCurveQuat::Keyframe(1.0f, -b));
    chain.AddKey(AnimationCurveQuat::Keyframe(2.0f, c));
    EnsureQuaternionContinuityAndRecalculateSlope(chain);
    EXPECT_EQ(a, chain.GetKey(0).value);
    EXPECT_EQ(b, chain.GetKey(1).value);
    EXPECT_EQ(c, chain.GetKey(2).value);
    // Every tangent recomputed with bias 0.
    const Quaternionf middle = chain.GetKey(1).inSlope;
    EXPECT_FLOAT_EQ(0.5f * (b.y - a.y) + 0.5f * (c.y - b.y), middle.y);
    EXPECT_FLOAT_EQ(c.w - b.w, chain.GetKey(2).outSlope.w);
}

TEST(CurveUtilityTest, LoopFrameContinuityFlipsOnlyTheLastKey)
{
    AnimationCurveQuat curve;
    const Quaternionf a(0.0f, 0.0f, 0.0f, 1.0f);
    const Quaternionf b(0.0f, 0.7071068f, 0.0f, 0.7071068f);
    curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, a));
    curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, b));
    // The same rotation as key 0 with the opposite sign. Left like this, the components would jump
    // from -a to a where the loop restarts, although the pose is the same.
    curve.AddKey(AnimationCurveQuat::Keyframe(2.0f, -a));
    EnsureQuaternionContinuityLoopFrame(curve);
    EXPECT_EQ(a, curve.GetKey(0).value);
    EXPECT_EQ(a, curve.GetKey(2).value);
    // The last key's looping tangent: from key 1 into it, and from it (= key 0) into key 1.
    const Quaternionf slope = curve.GetKey(2).outSlope;
    // The two halves cancel to 0, since y rises by 0.7071 into key 1 and falls by the same amount
    // after it, each over one second.
    EXPECT_FLOAT_EQ(0.5f * (a.y - b.y) + 0.5f * (b.y - a.y), slope.y);
}

TEST(CurveUtilityTest, InbetweenKeyAtTheEndsReproducesTheKeys)
{
    const Key lk(1.0f, 2.0f, 0.3f, 1.5f);
    const Key rk(3.0f, -1.0f, -2.0f, 0.0f);
    // At the left end the new key takes the outgoing slope 1.5 on both sides and not the incoming
    // 0.3, because only the outgoing slope shapes this segment. At the right end the incoming -2
    // is used for the same reason.
    const Key atLeft = CalculateInbetweenKey(lk, rk, 1.0f);
    EXPECT_EQ(1.0f, atLeft.time);
    EXPECT_FLOAT_EQ(2.0f, atLeft.value);
    EXPECT_FLOAT_EQ(1.5f, atLeft.outSlope);
    EXPECT_FLOAT_EQ(1.5f, atLeft.inSlope);
    const Key atRight = CalculateInbetweenKey(lk, rk, 3.0f);
    EXPECT_FLOAT_EQ(-1.0f, atRight.value);
    EXPECT_FLOAT_EQ(-2.0f, atRight.inSlope);

    // Beyond the segment: the nearer end's value, flat.
    const Key before = CalculateInbetweenKey(lk, rk, 0.5f);
    EXPECT_EQ(Key(0.5f, 2.0f, 0.0f, 0.0f), before);
    const Key after = CalculateInbetweenKey(lk, rk, 3.5f);
    EXPECT_EQ(Key(3.5f, -1.0f, 0.0f, 0.0f), after);
}

TEST(CurveUtilityTest, InbetweenKeyLeavesTheShapeUnchanged)
{
    const float times[] = {0.1f, 0.5f, 1.3f, 2.75f};
    for (float t : times)
    {
        const AnimationCurve original = MakeFourKeyCurve();
        AnimationCurve split = MakeFourKeyCurve();
        // FindIndex gives the key at the left of the segment, and f + 1 must exist. The sample
        // times all lie strictly inside 0..3, so it does.
        const int f = split.FindIndex(t);
        ASSERT_GE(f, 0);
        const Key key = CalculateInbetweenKey(split.GetKey(f), split.GetKey(f + 1), t);
        EXPECT_NEAR(original.EvaluateClamp(t), key.value, 1e-5f) << t;
        // Adding the key leaves the neighbours' slopes alone. A cubic is fixed by the values and
        // slopes at its two ends, so each half must follow the original curve once the new key has
        // its exact value and slope.
        ASSERT_GE(split.AddKey(key), 0);
        ExpectSameShape(original, split, 0.0f, 3.0f, 0.0f, 1e-4f, "split");
    }
}

TEST(CurveUtilityTest, InbetweenKeysOfVectorsAndQuaternionsWorkPerComponent)
{
    // Each component covers its own case: x is compared with a scalar curve of the same numbers, y
    // has an infinite outgoing slope and is stepped, and z must remain finite beside it.
    KeyframeTpl<Vector3f> lk(0.0f, Vector3f(0, 1, 2), Vector3f(0, 0, 0), Vector3f(1, kInf, -1));
    KeyframeTpl<Vector3f> rk(2.0f, Vector3f(2, 3, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 0));
    const KeyframeTpl<Vector3f> key = CalculateInbetweenKey(lk, rk, 1.0f);
    KeyframeTpl<float> lx(0.0f, 0.0f, 0.0f, 1.0f);
    KeyframeTpl<float> rx(2.0f, 2.0f, 1.0f, 0.0f);
    const KeyframeTpl<float> x = CalculateInbetweenKey(lx, rx, 1.0f);
    EXPECT_EQ(x.value, key.value.x);
    EXPECT_EQ(x.outSlope, key.outSlope.x);
    EXPECT_EQ(1.0f, key.value.y);       // stepped component holds the left value
    EXPECT_EQ(kInf, key.outSlope.y);
    EXPECT_TRUE(std::isfinite(key.outSlope.z));

    const Quaternionf zero(0, 0, 0, 0);
    // Only x has an infinite slope, yet the whole value must be held: a quaternion with some
    // components stepped and others interpolated would mix two rotations.
    KeyframeTpl<Quaternionf> lq(0.0f, Quaternionf(0, 0, 0, 1), zero, Quaternionf(kInf, 0, 0, 0));
    KeyframeTpl<Quaternionf> rq(1.0f, Quaternionf(1, 0, 0, 0), zero, zero);
    const KeyframeTpl<Quaternionf> q = CalculateInbetweenKey(lq, rq, 0.5f);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), q.value);   // stepped as a whole
    EXPECT_EQ(kInf, q.outSlope.x);                 // tangents step per component
    EXPECT_TRUE(std::isfinite(q.outSlope.w));
}

TEST(CurveUtilityTest, InbetweenKeyOnAnAlmostEmptySegmentGetsTheSteepSlope)
{
    const Key lk(1.0f, 0.0f, 0.0f, 1.0f);
    // The gap is one float step above 1. Plain division of the value change by it would give
    // 8388608, but the expected slope on both sides is the finite 5729578, so this pins a special
    // path for nearly empty segments.
    const Key rk(1.0f + 1.1920929e-7f, 1.0f, 1.0f, 0.0f);
    const Key key = CalculateInbetweenKey(lk, rk, 1.0f);
    EXPECT_EQ(5729578.0f, key.inSlope);
    EXPECT_EQ(5729578.0f, key.outSlope);
}

TEST(CurveUtilityTest, FindClipKeyPicksTheNearestKeyEarlierOnTies)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 0.0f), Key(2.0f, 0.0f)});
    struct Case
    {
        float time;
        int index;
    };
    // Halfway times go to the earlier key: 0.5 picks key 0 and 1.5 picks key 1, while 1.51 already
    // picks key 2. Times outside the curve pick the nearest end key.
    const Case cases[] = {{-1.0f, 0}, {0.0f, 0}, {0.4f, 0}, {0.5f, 0}, {0.6f, 1}, {1.0f, 1}, {1.5f, 1}, {1.51f, 2}, {2.0f, 2}, {3.0f, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, FindClipKey(curve, c.time)) << c.time;
    // An empty curve has no nearest key, so callers must check for -1 before using the index.
    EXPECT_EQ(-1, FindClipKey(AnimationCurve(), 1.0f));
}

TEST(CurveUtilityTest, ClipBetweenKeysAddsInbetweenEnds)
{
    const AnimationCurve src = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 2.0f, 0.5f, 0.5f), Key(2.0f, 1.0f, -1.0f, -1.0f)});
    AnimationCurve dst;
    // Neither bound lies on a key, so both ends are computed in-between keys. Key 1 is kept
    // between them, and all times are moved back by 0.5.
    ASSERT_TRUE(ClipAnimationCurve(src, dst, 0.5f, 1.5f));
    ASSERT_EQ(3, dst.GetKeyCount());
    EXPECT_EQ(0.0f, dst.GetKey(0).time);
    EXPECT_EQ(0.5f, dst.GetKey(1).time);
    EXPECT_EQ(1.0f, dst.GetKey(2).time);
    // The middle key must be copied and not recomputed, so it is compared exactly after undoing
    // the shift; 1 - 0.5 + 0.5 has no rounding error.
    EXPECT_EQ(src.GetKey(1), Key(dst.GetKey(1).time + 0.5f, dst.GetKey(1).value, dst.GetKey(1).inSlope, dst.GetKey(1).outSlope));
    ExpectSameShape(src, dst, 0.5f, 1.5f, 0.5f, 1e-4f, "clip 0.5..1.5");
}

TEST(CurveUtilityTest, ClipKeepsShapeForManyRanges)
{
    struct Case
    {
        float begin;
        float end;
        int keyCount;
    };
    // The counts show when a bound snaps to a key. From 0.9995 to 2.5 the begin is within 0.001 of
    // key 1 and uses it, giving keys 1 and 2 plus a new end, three in all; without snapping there
    // would be four. Bounds beyond the curve are cut to it, so -5..1 gives just keys 0 and 1.
    const Case cases[] = {
        {0.0f, 3.0f, 4}, {0.25f, 2.75f, 4}, {1.0f, 2.0f, 2}, {0.9995f, 2.5f, 3}, {1.2f, 1.3f, 2}, {-5.0f, 1.0f, 2},
        {2.5f, 10.0f, 2},
    };
    for (const Case& c : cases)
    {
        const AnimationCurve src = MakeFourKeyCurve();
        AnimationCurve dst;
        ASSERT_TRUE(ClipAnimationCurve(src, dst, c.begin, c.end)) << c.begin << ".." << c.end;
        EXPECT_EQ(c.keyCount, dst.GetKeyCount()) << c.begin << ".." << c.end;
        // The shape is compared only where the range overlaps the source. The further inset of
        // 0.002 keeps the samples clear of an end that has snapped to a nearby key.
        const float b = std::max(c.begin, 0.0f);
        const float e = std::min(c.end, 3.0f);
        // The offset is the requested begin, not the cut value b, since the clip shifts by what
        // the caller asked for.
        ExpectSameShape(src, dst, b + 0.002f, e - 0.002f, c.begin, 2e-3f, "clip");
        for (int i = 1; i < dst.GetKeyCount(); ++i)
            EXPECT_LT(dst.GetKey(i - 1).time, dst.GetKey(i).time);
    }
}

TEST(CurveUtilityTest, ClipShiftsByTheRequestedBegin)
{
    const AnimationCurve src = MakeCurve({Key(0.0f, 1.0f), Key(2.0f, 3.0f)});
    AnimationCurve dst;
    // The range starts one second before the first key. That lead is kept: the key at 0 lands at
    // 1, and the in-between key for the end at 1 lands at 2.
    ASSERT_TRUE(ClipAnimationCurve(src, dst, -1.0f, 1.0f));
    EXPECT_EQ(1.0f, dst.GetKey(0).time);
    EXPECT_EQ(1.0f, dst.GetKey(0).value);
    EXPECT_EQ(2.0f, dst.GetKey(1).time);
}

TEST(CurveUtilityTest, ClipRefusesEmptyAndDegenerateRanges)
{
    const AnimationCurve src = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 1.0f), Key(2.0f, 0.0f)});
    const float ranges[][2] = {
        {0.9995f, 1.0005f},     // at most 0.001 s
        {5.0f, 6.0f},           // both beyond the last key
        {-3.0f, -2.0f},         // both before the first key
        {1.5f, 0.5f},           // reversed: would store keys out of order
        {kNaN, 1.0f},
        {0.0f, kNaN},
    };
    for (const auto& r : ranges)
    {
        // The destination starts with a recognisable key, so a refusal that had already cleared or
        // partly filled it would be caught.
        AnimationCurve dst = MakeCurve({Key(7.0f, 7.0f)});
        EXPECT_FALSE(ClipAnimationCurve(src, dst, r[0], r[1])) << r[0] << ".." << r[1];
        ASSERT_EQ(1, dst.GetKeyCount());
        EXPECT_EQ(7.0f, dst.GetKey(0).time);
    }
    AnimationCurve dst = MakeCurve({Key(7.0f, 7.0f)});
    EXPECT_FALSE(ClipAnimationCurve(AnimationCurve(), dst, 0.0f, 1.0f));
    EXPECT_EQ(1, dst.GetKeyCount());
}

TEST(CurveUtilityTest, ClipWithBothEndsSnappingToOneKeyKeepsItOnce)
{
    const AnimationCurve src = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 1.0f), Key(2.0f, 0.0f)});
    AnimationCurve dst;
    // The range is 0.0018 s long and so passes the minimum length, but both bounds are 0.0009 s
    // from key 1. Both snap to it, and storing it twice would give two keys at one time.
    ASSERT_TRUE(ClipAnimationCurve(src, dst, 0.9991f, 1.0009f));
    ASSERT_EQ(1, dst.GetKeyCount());
    EXPECT_EQ(1.0f, dst.GetKey(0).value);
}

TEST(CurveUtilityTest, ClipKeepsDestinationModesAndWorksInPlace)
{
    AnimationCurve curve = MakeFourKeyCurve();
    curve.SetPostInfinity(kExternalWrapPingPong);
    curve.SetRotationOrder(math::kRotationOrderXYZ);
    // A separate copy is needed because the next call overwrites its own source. Clipping in place
    // works only if the source keys are read before the destination is replaced.
    const AnimationCurve original = MakeFourKeyCurve();
    ASSERT_TRUE(ClipAnimationCurve(curve, curve, 0.5f, 2.5f));
    EXPECT_EQ(kWrapPingPong, curve.GetPostInfinityInternal());
    EXPECT_EQ(math::kRotationOrderXYZ, curve.GetRotationOrder());
    ExpectSameShape(original, curve, 0.5f, 2.5f, 0.5f, 2e-3f, "in place");
}

TEST(CurveUtilityTest, ClipOfVectorAndQuaternionCurves)
{
    AnimationCurveVec3 vec;
    vec.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
    vec.AddKey(AnimationCurveVec3::Keyframe(2.0f, Vector3f(2, 4, 6)));
    AnimationCurveVec3 clippedVec;
    ASSERT_TRUE(ClipAnimationCurve(vec, clippedVec, 1.0f, 2.0f));
    EXPECT_EQ(2, clippedVec.GetKeyCount());
    EXPECT_NEAR(vec.EvaluateClamp(1.0f).z, clippedVec.GetKey(0).value.z, 1e-5f);

    AnimationCurveQuat quat;
    quat.AddKey(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    quat.AddKey(AnimationCurveQuat::Keyframe(1.0f, Quaternionf(0, 1, 0, 0)));
    AnimationCurveQuat clippedQuat;
    // Time 0.75 in the source becomes 0.5 in the clip, hence the different sample times in the
    // last check.
    ASSERT_TRUE(ClipAnimationCurve(quat, clippedQuat, 0.25f, 0.75f));
    EXPECT_EQ(2, clippedQuat.GetKeyCount());
    EXPECT_NEAR(quat.EvaluateClamp(0.75f).y, clippedQuat.EvaluateClamp(0.5f).y, 1e-5f);
}

TEST(CurveUtilityTest, CombineIntoAnEmptyCurveCopiesOneComponent)
{
    AnimationCurve src = MakeCurve({Key(0.0f, 1.0f, 2.0f, 3.0f), Key(1.0f, 4.0f, 5.0f, 6.0f)});
    src.SetPreInfinity(kExternalWrapLoop);
    src.SetRotationOrder(math::kRotationOrderYXZ);
    AnimationCurveVec3 dst;
    // Into an empty curve the source keys are taken over with their times and slopes, the other
    // components being 0. The rotation order is copied whichever component is written.
    CombineCurve(src, 1, dst);
    ASSERT_EQ(2, dst.GetKeyCount());
    EXPECT_EQ(AnimationCurveVec3::Keyframe(1.0f, Vector3f(0, 4, 0), Vector3f(0, 5, 0), Vector3f(0, 6, 0)), dst.GetKey(1));
    EXPECT_EQ(math::kRotationOrderYXZ, dst.GetRotationOrder());
    // Wrap modes follow only component 0.
    EXPECT_EQ(kWrapClamp, dst.GetPreInfinityInternal());

    AnimationCurveQuat quat;
    CombineCurve(src, 0, quat);
    EXPECT_EQ(kWrapRepeat, quat.GetPreInfinityInternal());
    EXPECT_EQ(Quaternionf(1, 0, 0, 0), quat.GetKey(0).value);
}

TEST(CurveUtilityTest, CombineAddsKeysWithoutChangingTheOtherComponents)
{
    AnimationCurveVec3 dst;
    dst.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 7, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
    dst.AddKey(AnimationCurveVec3::Keyframe(2.0f, Vector3f(4, 7, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    AnimationCurveVec3 before = dst;
    // The three source keys test the three ways to match times: 0.0000015 merges into the existing
    // key at 0, 1 falls inside a segment, and 3 lies past the last key.
    const AnimationCurve src = MakeCurve({Key(0.0000015f, 10.0f), Key(1.0f, 20.0f, 1.0f, 1.0f), Key(3.0f, 30.0f)});

    CombineCurve(src, 1, dst);
    // Keys at 0 (src's first key lies within 0.000002 of it), 1 (in-between) and 3 (past the end).
    ASSERT_EQ(4, dst.GetKeyCount());
    EXPECT_EQ(0.0f, dst.GetKey(0).time);
    EXPECT_EQ(1.0f, dst.GetKey(1).time);
    EXPECT_EQ(2.0f, dst.GetKey(2).time);
    EXPECT_EQ(3.0f, dst.GetKey(3).time);

    // Component x keeps its shape over the old range and holds the last value after it.
    for (int i = 0; i <= 40; ++i)
    {
        const float t = i / 20.0f;
        EXPECT_NEAR(before.EvaluateClamp(t).x, dst.EvaluateClamp(t).x, 1e-4f) << t;
    }
    // Past its old end the destination has no x data, so the added key holds the last value 4 with
    // a zero slope and x stays flat.
    EXPECT_EQ(4.0f, dst.GetKey(3).value.x);
    EXPECT_EQ(0.0f, dst.GetKey(3).inSlope.x);

    // Component y takes src's value and slopes at every dst key.
    EXPECT_EQ(10.0f, dst.GetKey(0).value.y);
    EXPECT_EQ(20.0f, dst.GetKey(1).value.y);
    EXPECT_EQ(1.0f, dst.GetKey(1).outSlope.y);
    // The source has no key at 2, so y there has to be sampled from its segment between 1 and 3.
    EXPECT_NEAR(src.EvaluateClamp(2.0f), dst.GetKey(2).value.y, 1e-4f);
    EXPECT_EQ(30.0f, dst.GetKey(3).value.y);
}

TEST(CurveUtilityTest, CombineWithOneOrNoSourceKeys)
{
    AnimationCurveQuat dst;
    dst.AddKey(AnimationCurveQuat::Keyframe(0.5f, Quaternionf(0, 0, 0, 1)));
    // One source key stands for a constant: 0.25 goes into z of both keys, including the one at
    // 0.5, and the key's slopes of 9 are dropped in favour of 0.
    CombineCurve(MakeCurve({Key(2.0f, 0.25f, 9.0f, 9.0f)}), 2, dst);
    ASSERT_EQ(2, dst.GetKeyCount());   // a copy of dst's single key at the src key's time
    EXPECT_EQ(2.0f, dst.GetKey(1).time);
    EXPECT_EQ(Quaternionf(0, 0, 0.25f, 1), dst.GetKey(0).value);
    EXPECT_EQ(0.0f, dst.GetKey(0).outSlope.z);

    // An empty source writes 0 into the chosen component of the existing keys; z, which was
    // written before, must survive.
    CombineCurve(AnimationCurve(), 3, dst);
    EXPECT_EQ(0.0f, dst.GetKey(0).value.w);
    EXPECT_EQ(0.25f, dst.GetKey(0).value.z);

    const AnimationCurveQuat copy = dst;
    CombineCurve(MakeCurve({Key(1.0f, 1.0f)}), 4, dst);   // no component 4: ignored
    EXPECT_EQ(copy.GetKeys(), dst.GetKeys());
}

TEST(CurveUtilityTest, LoopingFrameMakesTheSeamSmooth)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 1.0f), Key(2.0f, 0.5f)});
    // Adds a key at time 3 with the first key's value, then gives both seam keys a tangent
    // computed as if the curve wrapped round.
    AddLoopingFrame(curve, 3.0f);
    ASSERT_EQ(4, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(3).value);
    // Across the seam: arriving from key 2 (0.5 -> 0 over 1 s) and leaving into key 1 (0 -> 1
    // over 1 s); both seam keys get the same tangent, so the loop has no kink.
    const float expected = 0.5f * (0.0f - 0.5f) / 1.0f + 0.5f * (1.0f - 0.0f) / 1.0f;
    EXPECT_FLOAT_EQ(expected, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(expected, curve.GetKey(3).inSlope);
    EXPECT_FLOAT_EQ(expected, curve.GetKey(3).outSlope);

    // Uneven spacing: the seam step is the length of the adjoining segment.
    AnimationCurve uneven = MakeCurve({Key(0.0f, 0.0f), Key(0.5f, 1.0f), Key(3.0f, 2.0f)});
    AddLoopingFrame(uneven, 4.0f);
    // The slopes are -2 / 1 and 1 / 0.5, which average to 0. Swapping the two step lengths would
    // give -1.5, so this catches a seam that uses the wrong neighbour's spacing.
    const float seam = 0.5f * (0.0f - 2.0f) / 1.0f + 0.5f * (1.0f - 0.0f) / 0.5f;
    EXPECT_FLOAT_EQ(seam, uneven.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(seam, uneven.GetKey(3).outSlope);

    // A refused duplicate time still recomputes the tangents.
    AnimationCurve duplicate = MakeCurve({Key(0.0f, 0.0f, 5.0f, 5.0f), Key(1.0f, 0.0f, 5.0f, 5.0f)});
    AddLoopingFrame(duplicate, 1.0f);
    EXPECT_EQ(2, duplicate.GetKeyCount());
    EXPECT_EQ(0.0f, duplicate.GetKey(0).outSlope);
    EXPECT_EQ(0.0f, duplicate.GetKey(1).outSlope);

    // Without a first key there is no value to repeat, so an empty curve stays empty.
    AnimationCurve empty;
    AddLoopingFrame(empty, 1.0f);
    EXPECT_EQ(0, empty.GetKeyCount());
}

TEST(CurveUtilityTest, LoopingFrameOfVectorAndQuaternionCurves)
{
    AnimationCurveVec3 vec;
    vec.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(1, 2, 3)));
    vec.AddKey(AnimationCurveVec3::Keyframe(1.0f, Vector3f(2, 2, 2)));
    AddLoopingFrame(vec, 2.0f);
    ASSERT_EQ(3, vec.GetKeyCount());
    EXPECT_EQ(Vector3f(1, 2, 3), vec.GetKey(2).value);
    EXPECT_EQ(vec.GetKey(0).outSlope, vec.GetKey(2).outSlope);

    AnimationCurveQuat quat;
    quat.AddKey(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    quat.AddKey(AnimationCurveQuat::Keyframe(1.0f, Quaternionf(0, 1, 0, 0)));
    AddLoopingFrame(quat, 2.0f);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), quat.GetKey(2).value);
    EXPECT_EQ(quat.GetKey(0).outSlope, quat.GetKey(2).outSlope);
}
}
