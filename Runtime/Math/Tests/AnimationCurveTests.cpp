/*
 * Checks animation curves of floats, vectors and quaternions: evaluation, wrap modes, caching,
 * stepped keys, editing and key search. Most evaluation tests build a curve through MakeCurve or
 * MakeSlopedCurve and compare up to three routes, Evaluate, EvaluateClamp and
 * EvaluateWithoutCache, with a closed formula or with ReferenceHermite. The cache tests read the
 * cached segment's bounds after a call, so the order of evaluations and edits inside them matters.
 * Curves are local to each test, and no state passes from one test to another.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Infinity has two roles below: as a slope it marks a stepped key, and as a cache start time it
// marks a cache that holds nothing.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A refused key is reported but does not stop the test, so the curve may come back with fewer
// keys. ASSERT_GE could not be used here, because it needs a function that returns void.
AnimationCurve MakeCurve(std::initializer_list<AnimationCurve::Keyframe> keys)
{
    AnimationCurve curve;
    for (const AnimationCurve::Keyframe& k : keys)
        EXPECT_GE(curve.AddKey(k), 0);
    return curve;
}

// An asymmetric curve with sloped keys: (1, 2), (2, 5), (4, 3).
AnimationCurve MakeSlopedCurve()
{
    // The middle key arrives with slope 2 and leaves with slope -1, and the segments are 1 and 2
    // long, so mixing up the two slopes or forgetting to scale by the segment length changes the
    // result.
    return MakeCurve({
        AnimationCurve::Keyframe(1.0f, 2.0f, 0.5f, 1.5f),
        AnimationCurve::Keyframe(2.0f, 5.0f, 2.0f, -1.0f),
        AnimationCurve::Keyframe(4.0f, 3.0f, 0.25f, -0.75f),
    });
}

// The Hermite segment written out in double precision, from the key values alone: the
// reference the curve's cached and uncached evaluations are held against.
double ReferenceHermite(const AnimationCurve& curve, double t)
{
    // Wrap modes are not consulted: callers pass a time already wrapped into the key range. The
    // curve needs at least one key.
    const int n = curve.GetKeyCount();
    // These two exits leave only times strictly between the first and last key, which is what
    // makes the search below stop before the last key. A NaN passes both, so it must not be given.
    if (t <= curve.GetKey(0).time)
        return curve.GetKey(0).value;
    if (t >= curve.GetKey(n - 1).time)
        return curve.GetKey(n - 1).value;
    // A time equal to a key's time moves on to the segment that starts there.
    int i = 0;
    while (!(t < curve.GetKey(i + 1).time))
        ++i;
    const AnimationCurve::Keyframe& a = curve.GetKey(i);
    const AnimationCurve::Keyframe& b = curve.GetKey(i + 1);
    const double dx = b.time - a.time;
    const double s = (t - a.time) / dx;
    // The slopes are per unit of time and s runs from 0 to 1, hence the factor dx. On the sloped
    // curve t = 1.5 gives s = 0.5 and dx = 1: 0.5 * 2 + 0.125 * 1.5 + 0.5 * 5 - 0.125 * 2 =
    // 3.4375.
    return (2 * s * s * s - 3 * s * s + 1) * a.value + (s * s * s - 2 * s * s + s) * a.outSlope * dx +
        (3 * s * s - 2 * s * s * s) * b.value + (s * s * s - s * s) * b.inSlope * dx;
}

TEST(AnimationCurveTest, NewCurveHasClampModesZXYOrderAndInvalidCaches)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.GetKeyCount());
    EXPECT_EQ(kWrapClamp, curve.GetPreInfinityInternal());
    EXPECT_EQ(kWrapClamp, curve.GetPostInfinityInternal());
    EXPECT_EQ(math::kRotationOrderZXY, curve.GetRotationOrder());
    EXPECT_EQ(0, curve.GetCache().index);
    // Later tests look for this same infinite start time to tell whether an edit has dropped the
    // cache.
    EXPECT_EQ(kInf, curve.GetCache().time);
    EXPECT_EQ(0, curve.GetClampCache().index);
    EXPECT_EQ(kInf, curve.GetClampCache().time);
}

TEST(AnimationCurveTest, EmptyCurveEvaluatesToZeroAndHasInvertedRange)
{
    AnimationCurve curve;
    EXPECT_EQ(0.0f, curve.Evaluate(0.3f));
    EXPECT_EQ(0.0f, curve.EvaluateClamp(0.3f));
    // Starts at a value other than the expected one, so the check also proves that the output is
    // written.
    float out = 7.0f;
    curve.EvaluateWithoutCache(0.3f, out);
    EXPECT_EQ(0.0f, out);
    // With no keys the range is (+inf, -inf), first above second, so no time lies inside it.
    EXPECT_EQ(kInf, curve.GetRange().first);
    EXPECT_EQ(-kInf, curve.GetRange().second);
    EXPECT_EQ(-1, curve.FindIndex(0.0f));

    AnimationCurveQuat quatCurve;
    const Quaternionf q = quatCurve.EvaluateClamp(1.0f);
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.w);   // all zeros, not the identity
}

TEST(AnimationCurveTest, OneKeyEvaluatesToItsValueEverywhere)
{
    AnimationCurve curve = MakeCurve({AnimationCurve::Keyframe(2.0f, 7.5f, 3.0f, 3.0f)});
    // With one key the range has length 0, so looping or ping-ponging has no period to divide by.
    // The modes are set to show that the key's value and time still come back.
    curve.SetPreInfinity(kExternalWrapPingPong);
    curve.SetPostInfinity(kExternalWrapLoop);
    for (float t : {-100.0f, 1.0f, 2.0f, 3.0f, 1000.0f})
    {
        EXPECT_EQ(7.5f, curve.Evaluate(t)) << t;
        EXPECT_EQ(7.5f, curve.EvaluateClamp(t)) << t;
        float out = 0.0f;
        curve.EvaluateWithoutCache(t, out);
        EXPECT_EQ(7.5f, out) << t;
        EXPECT_EQ(2.0f, curve.WrapTime(t)) << t;
    }
}

TEST(AnimationCurveTest, FlatKeysGiveSmoothStep)
{
    // The two-argument key has zero slopes, which reduces the Hermite segment to 3s^2 - 2s^3: at s
    // = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    AnimationCurve curve = MakeCurve({AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(1.0f, 1.0f)});
    EXPECT_FLOAT_EQ(0.5f, curve.Evaluate(0.5f));
    for (int i = 0; i <= 20; ++i)
    {
        const float s = i / 20.0f;
        const float expected = 3 * s * s - 2 * s * s * s;
        EXPECT_NEAR(expected, curve.Evaluate(s), 1e-6f) << s;
        EXPECT_NEAR(expected, curve.EvaluateClamp(s), 1e-6f) << s;
        float out = 0.0f;
        curve.EvaluateWithoutCache(s, out);
        EXPECT_NEAR(expected, out, 1e-6f) << s;
    }
}

TEST(AnimationCurveTest, InRangeMatchesHermiteReference)
{
    AnimationCurve curve = MakeSlopedCurve();
    for (int i = 0; i <= 300; ++i)
    {
        // Steps of 0.01 cover both ends and, at i = 100, the middle key, where the evaluation
        // changes segment.
        const float t = 1.0f + 3.0f * i / 300.0f;
        const double expected = ReferenceHermite(curve, t);
        EXPECT_NEAR(expected, curve.Evaluate(t), 2e-5) << t;
        EXPECT_NEAR(expected, curve.EvaluateClamp(t), 2e-5) << t;
        float out = 0.0f;
        curve.EvaluateWithoutCache(t, out);
        EXPECT_NEAR(expected, out, 2e-5) << t;
    }
}

// Wrap modes: each case gives the external mode set before or after, a time outside the key
// range [1, 4] (length 3) and the time inside the range it must evaluate like.
struct WrapCase
{
    const char* name;
    // True sets the mode before the first key, false the one after the last key; the other side
    // keeps its default clamp.
    bool pre;
    int externalMode;
    float time;
    // The expected result of WrapTime, and the time at which the reference is evaluated.
    float wrapped;
};

// Loop takes the offset from the first key modulo 3: 10.25 is 9.25 past it, leaving 0.25, so 1.25;
// -7.25 is at offset -8.25, which becomes 0.75, so 1.75. Ping-pong has period 6 and mirrors
// offsets above 3: 5 has offset 4, which mirrors to 2, so 3.
const WrapCase kWrapCases[] = {
    {"post clamp", false, kExternalWrapClampForever, 10.0f, 4.0f},
    {"post once", false, kExternalWrapOnce, 5.0f, 4.0f},
    {"pre clamp", true, kExternalWrapClampForever, -3.0f, 1.0f},
    {"post loop", false, kExternalWrapLoop, 4.5f, 1.5f},
    {"post loop two periods", false, kExternalWrapLoop, 10.25f, 1.25f},
    {"pre loop", true, kExternalWrapLoop, 0.5f, 3.5f},
    {"pre loop far", true, kExternalWrapLoop, -7.25f, 1.75f},
    {"post default repeats", false, kExternalWrapDefault, 5.5f, 2.5f},
    {"pre default repeats", true, kExternalWrapDefault, -0.5f, 2.5f},
    {"post ping-pong back", false, kExternalWrapPingPong, 5.0f, 3.0f},
    {"post ping-pong forth", false, kExternalWrapPingPong, 7.5f, 1.5f},
    {"pre ping-pong", true, kExternalWrapPingPong, 0.0f, 2.0f},
    {"pre ping-pong forth", true, kExternalWrapPingPong, -3.5f, 2.5f},
};

TEST(AnimationCurveTest, WrapModesEvaluateLikeTheWrappedTime)
{
    for (const WrapCase& c : kWrapCases)
    {
        // A new curve for each case, so that neither a mode nor a cached segment carries over from
        // the case before.
        AnimationCurve curve = MakeSlopedCurve();
        if (c.pre)
            curve.SetPreInfinity(c.externalMode);
        else
            curve.SetPostInfinity(c.externalMode);

        EXPECT_NEAR(c.wrapped, curve.WrapTime(c.time), 1e-5f) << c.name;
        // The reference knows nothing of wrapping, so it gets the wrapped time and not c.time.
        const double expected = ReferenceHermite(curve, c.wrapped);
        EXPECT_NEAR(expected, curve.Evaluate(c.time), 2e-5) << c.name;
        // Evaluate again: now from the cache where the mode caches.
        EXPECT_NEAR(expected, curve.Evaluate(c.time), 2e-5) << c.name;
        float out = 0.0f;
        curve.EvaluateWithoutCache(c.time, out);
        EXPECT_NEAR(expected, out, 2e-5) << c.name;
        // EvaluateClamp ignores the wrap modes.
        const float clamped = c.time < 1.0f ? 2.0f : 3.0f;
        // Each case lies outside [1, 4], so the answer is the value of the nearer end key: 2 on
        // the left or 3 on the right. Equality is exact because no cubic should be involved.
        EXPECT_EQ(clamped, curve.EvaluateClamp(c.time)) << c.name;
    }
}

TEST(AnimationCurveTest, RepeatGivesFirstValueAtTheEndAndRepeatsSegments)
{
    AnimationCurve curve = MakeCurve({AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(1.0f, 1.0f)});
    curve.SetPostInfinity(kExternalWrapLoop);
    // Under loop the last key's time already belongs to the next repetition, so the result is the
    // first key's 0 and not the last key's 1.
    EXPECT_EQ(0.0f, curve.Evaluate(1.0f));
    AnimationCurve reference = MakeCurve({AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(1.0f, 1.0f)});
    EXPECT_NEAR(reference.Evaluate(0.25f), curve.Evaluate(1.25f), 1e-6f);
    // The repeated segment is cached at its shifted position.
    EXPECT_FLOAT_EQ(1.0f, curve.GetCache().time);
    // Time 1.25 falls in the second repetition, so segment [0, 1] is stored moved by one period of
    // 1, as [1, 2]. Later times can then be compared with these bounds without being wrapped
    // first.
    EXPECT_FLOAT_EQ(2.0f, curve.GetCache().timeEnd);
}

TEST(AnimationCurveTest, RepeatAtTheLastKeyTime)
{
    // The cached form starts the next repetition at the last key's time; WrapTime keeps a time
    // inside [first, last] as it is, so the uncached form still gives the last key there.
    AnimationCurve curve = MakeSlopedCurve();
    curve.SetPostInfinity(kExternalWrapLoop);
    EXPECT_EQ(2.0f, curve.Evaluate(4.0f));
    EXPECT_EQ(4.0f, curve.WrapTime(4.0f));
    float out = 0.0f;
    curve.EvaluateWithoutCache(4.0f, out);
    EXPECT_EQ(3.0f, out);
    // Time 7 is two whole periods of 3 after the first key, so both forms agree on the first key
    // here; they part only at time 4 itself.
    EXPECT_EQ(2.0f, curve.Evaluate(7.0f));
    EXPECT_FLOAT_EQ(1.0f, curve.WrapTime(7.0f));
}

TEST(AnimationCurveTest, CacheHitsEqualFreshEvaluationsInRange)
{
    AnimationCurve curve = MakeSlopedCurve();
    // This second curve has its caches dropped before each call, so it rebuilds the segment every
    // time, while the first may reuse what it has.
    AnimationCurve fresh = MakeSlopedCurve();
    for (int i = 0; i < 400; ++i)
    {
        // The factor 2.999 keeps the samples below the last key: the largest is about 3.99.
        const float t = 1.0f + 2.999f * i / 400.0f;
        const float cached = curve.Evaluate(t);
        fresh.InvalidateCache();
        // Exact equality is meant: a reused segment must give the very same float as one built for
        // this call, or results would depend on the history of calls.
        EXPECT_EQ(fresh.Evaluate(t), cached) << t;

        const float cachedClamp = curve.EvaluateClamp(t);
        fresh.InvalidateCache();
        EXPECT_EQ(fresh.EvaluateClamp(t), cachedClamp) << t;
    }
}

TEST(AnimationCurveTest, CachedEvaluationAgreesWithUncachedInEveryMode)
{
    // The sweep below runs for each of the 25 pairs of modes, so a cache filled under one side's
    // rule is also left behind when the sweep crosses to the other side.
    const int modes[] = {kExternalWrapDefault, kExternalWrapOnce, kExternalWrapLoop, kExternalWrapPingPong,
        kExternalWrapClampForever};
    for (int pre : modes)
    {
        for (int post : modes)
        {
            AnimationCurve curve = MakeSlopedCurve();
            curve.SetPreInfinity(pre);
            curve.SetPostInfinity(post);
            for (int i = 0; i <= 500; ++i)
            {
                // Forward sweep over several periods on both sides, so repeated segments are
                // built once and then hit. The offset keeps t off the last key's time, where
                // the two forms differ by design (see RepeatAtTheLastKeyTime).
                const float t = -8.0f + 20.0f * i / 500.0f + 0.0123f;
                float uncached = 0.0f;
                curve.EvaluateWithoutCache(t, uncached);
                // The two forms wrap the time by different float arithmetic, so they are compared
                // with a tolerance and not for equality.
                EXPECT_NEAR(uncached, curve.Evaluate(t), 5e-5f) << "pre " << pre << " post " << post << " t " << t;
            }
        }
    }
}

TEST(AnimationCurveTest, SuccessiveTimesInOneSegmentHitTheCache)
{
    AnimationCurve curve = MakeSlopedCurve();
    curve.Evaluate(2.5f);
    // A copy, not a reference, so that it keeps the old bounds while the curve goes on evaluating.
    const AnimationCurve::Cache before = curve.GetCache();
    EXPECT_EQ(1, before.index);
    EXPECT_EQ(2.0f, before.time);
    EXPECT_EQ(4.0f, before.timeEnd);
    curve.Evaluate(3.9f);
    EXPECT_EQ(before.time, curve.GetCache().time);
    // The next segment to the left replaces it.
    curve.Evaluate(1.5f);
    // Time 1.5 lies before the cached start of 2, so the cache is rebuilt for the segment from 1
    // to 2.
    EXPECT_EQ(0, curve.GetCache().index);
    EXPECT_EQ(1.0f, curve.GetCache().time);
}

TEST(AnimationCurveTest, PreClampCacheCoversOnlyAThousandSeconds)
{
    AnimationCurve curve = MakeSlopedCurve();
    EXPECT_EQ(2.0f, curve.Evaluate(-5.0f));
    // The start is the evaluated time less 1000, here -5 - 1000, and the end is the first key's
    // time.
    EXPECT_EQ(-1005.0f, curve.GetCache().time);
    EXPECT_EQ(1.0f, curve.GetCache().timeEnd);
    EXPECT_EQ(2.0f, curve.Evaluate(-2000.0f));
    // Time -2000 lies before the cached start of -1005, so the entry is rebuilt around the new
    // time: -2000 - 1000.
    EXPECT_EQ(-3000.0f, curve.GetCache().time);

    EXPECT_EQ(3.0f, curve.Evaluate(50.0f));
    EXPECT_EQ(4.0f, curve.GetCache().time);
    // After the last key there is no such limit: under clamp one entry serves all later times.
    EXPECT_EQ(kInf, curve.GetCache().timeEnd);
}

TEST(AnimationCurveTest, ClampEvaluationUsesItsOwnCache)
{
    AnimationCurve curve = MakeSlopedCurve();
    curve.Evaluate(1.5f);
    const AnimationCurve::Cache evaluateCache = curve.GetCache();
    EXPECT_EQ(3.0f, curve.EvaluateClamp(8.0f));
    // EvaluateClamp must leave the other cache alone: under a repeating mode the same time can
    // mean a different value to the two methods.
    EXPECT_EQ(evaluateCache.time, curve.GetCache().time);
    EXPECT_EQ(4.0f, curve.GetClampCache().time);
    EXPECT_EQ(2.0f, curve.EvaluateClamp(0.0f));
    // The same rule as for Evaluate: 0 - 1000.
    EXPECT_EQ(-1000.0f, curve.GetClampCache().time);
}

TEST(AnimationCurveTest, SteppedKeysHoldTheLeftValue)
{
    // A step may be marked on either side of a segment: by an infinite out slope on its left key,
    // or by an infinite in slope on its right key. Both curves must behave alike.
    AnimationCurve out = MakeCurve({AnimationCurve::Keyframe(0.0f, 0.0f, 0.0f, kInf), AnimationCurve::Keyframe(1.0f, 1.0f)});
    AnimationCurve in = MakeCurve({AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(1.0f, 1.0f, kInf, 0.0f)});
    for (AnimationCurve* curve : {&out, &in})
    {
        for (float t : {0.0f, 0.5f, 0.999f})
        {
            EXPECT_EQ(0.0f, curve->Evaluate(t)) << t;
            EXPECT_EQ(0.0f, curve->EvaluateClamp(t)) << t;
            float value = -1.0f;
            curve->EvaluateWithoutCache(t, value);
            EXPECT_EQ(0.0f, value) << t;
        }
        // The step ends at the right key's own time, where that key's value takes over.
        EXPECT_EQ(1.0f, curve->Evaluate(1.0f));
    }
}

TEST(AnimationCurveTest, VectorCurvesStepPerComponent)
{
    AnimationCurveVec3 curve;
    // Only y leaves this key with an infinite slope, so only y may hold; x and z must still follow
    // the smooth curve to 0.5 at the middle.
    curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, kInf, 0)));
    curve.AddKey(AnimationCurveVec3::Keyframe(1.0f, Vector3f(1, 1, 1)));
    const Vector3f v = curve.EvaluateClamp(0.5f);
    EXPECT_FLOAT_EQ(0.5f, v.x);
    EXPECT_EQ(0.0f, v.y);
    EXPECT_FLOAT_EQ(0.5f, v.z);
}

TEST(AnimationCurveTest, QuaternionCurvesStepAsAWhole)
{
    AnimationCurveQuat curve;
    const Quaternionf zero(0, 0, 0, 0);
    curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1), zero, zero));
    // A single infinite component, z of the in slope, is enough to hold the entire quaternion at
    // the left key, unlike vectors, which step one component at a time.
    curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, Quaternionf(1, 0, 0, 0), Quaternionf(0, 0, kInf, 0), zero));
    const Quaternionf q = curve.EvaluateClamp(0.5f);
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(1.0f, q.w);

    // Without the step the result is the component-wise cubic, not normalised.
    curve.GetKey(1).inSlope = zero;
    // GetKey hands out a reference, so the curve cannot notice the change of slope. Without this
    // call the held value could still come from the cache.
    curve.InvalidateCache();
    const Quaternionf blend = curve.EvaluateClamp(0.5f);
    // The result (0.5, 0, 0, 0.5) has length of about 0.707, so code that needs a rotation has to
    // normalise it.
    EXPECT_FLOAT_EQ(0.5f, blend.x);
    EXPECT_FLOAT_EQ(0.5f, blend.w);
}

TEST(AnimationCurveTest, SteppedHelpersFollowTheirPerTypeRules)
{
    const Quaternionf zero(0, 0, 0, 0);
    KeyframeTpl<Quaternionf> lk(0.0f, Quaternionf(1, 2, 3, 4), zero, Quaternionf(0, kInf, 0, 0));
    KeyframeTpl<Quaternionf> rk(1.0f, Quaternionf(5, 6, 7, 8), zero, zero);
    Quaternionf value(9, 9, 9, 9);
    HandleSteppedCurve(lk, rk, value);
    // The starting value of nines must be replaced in all four components, although only y of the
    // slope is infinite.
    EXPECT_EQ(lk.value, value);
    Quaternionf slope(1, 1, 1, 1);
    HandleSteppedTangent(lk, rk, slope);
    // For tangents the rule differs from that for values: only the component with the infinite
    // slope becomes infinite, and the rest keep what they had.
    EXPECT_EQ(Quaternionf(1, kInf, 1, 1), slope);
    Quaternionf coeff[4] = {Quaternionf(1, 1, 1, 1), Quaternionf(1, 1, 1, 1), Quaternionf(1, 1, 1, 1), Quaternionf(1, 1, 1, 1)};
    SetupStepped(coeff, lk, rk);
    EXPECT_EQ(zero, coeff[0]);
    EXPECT_EQ(zero, coeff[2]);
    // The coefficients run from the highest power down, so the last one is the constant term: a
    // held segment is a cubic that is just the left key's value.
    EXPECT_EQ(lk.value, coeff[3]);

    KeyframeTpl<float> flk(0.0f, 3.0f, 0.0f, 1.0f);
    // The in slope here is negative infinity, which must leave f untouched.
    KeyframeTpl<float> frk(1.0f, 4.0f, -kInf, 0.0f);
    float f = 2.0f;
    HandleSteppedCurve(flk, frk, f);
    EXPECT_EQ(2.0f, f);   // only +inf marks a step
}

TEST(AnimationCurveTest, AddKeyKeepsOrderAndRefusesDuplicateTimes)
{
    AnimationCurve curve;
    // The return value is the index at which the key landed. Time 1 goes in front of 2 and so also
    // gets 0; time 3 is appended at 2; time 1.5 lands between, at 1.
    EXPECT_EQ(0, curve.AddKey(AnimationCurve::Keyframe(2.0f, 1.0f)));
    EXPECT_EQ(0, curve.AddKey(AnimationCurve::Keyframe(1.0f, 1.0f)));
    EXPECT_EQ(2, curve.AddKey(AnimationCurve::Keyframe(3.0f, 1.0f)));
    EXPECT_EQ(1, curve.AddKey(AnimationCurve::Keyframe(1.5f, 1.0f)));

    curve.Evaluate(1.2f);
    // Makes sure that the cache is filled, otherwise the later check for an invalid cache would
    // prove nothing.
    EXPECT_NE(kInf, curve.GetCache().time);
    EXPECT_EQ(-1, curve.AddKey(AnimationCurve::Keyframe(1.5f, 9.0f)));
    EXPECT_EQ(4, curve.GetKeyCount());
    // The key already at time 1.5 keeps its value; the refused key's 9 must not overwrite it.
    EXPECT_EQ(1.0f, curve.GetKey(1).value);
    // Refused, but the caches are invalidated all the same.
    EXPECT_EQ(kInf, curve.GetCache().time);

    const float times[] = {1.0f, 1.5f, 2.0f, 3.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(times[i], curve.GetKey(i).time);

    // Non-finite times would break the key order.
    EXPECT_EQ(-1, curve.AddKey(AnimationCurve::Keyframe(kNaN, 1.0f)));
    EXPECT_EQ(-1, curve.AddKey(AnimationCurve::Keyframe(kInf, 1.0f)));
    EXPECT_EQ(-1, curve.AddKey(AnimationCurve::Keyframe(-kInf, 1.0f)));
    EXPECT_EQ(4, curve.GetKeyCount());
}

TEST(AnimationCurveTest, EditsInvalidateTheCaches)
{
    AnimationCurve curve = MakeSlopedCurve();
    curve.Evaluate(1.5f);
    // A moved key must not be evaluated from the stale cubic.
    curve.GetKey(0).value = 10.0f;
    // Writing through GetKey bypasses the curve, so whoever edits a key this way has to drop the
    // caches.
    curve.InvalidateCache();
    // The reference reads the keys directly and so sees the edit: raising the first value from 2
    // to 10 lifts the result at 1.5 from 3.4375 to 7.4375.
    EXPECT_NEAR(ReferenceHermite(curve, 1.5), curve.Evaluate(1.5f), 2e-5);

    // Each edit needs a filled cache before it, hence the repeated evaluations; otherwise the
    // infinite start time could be left over from the previous step.
    curve.Evaluate(1.5f);
    curve.SetPostInfinity(kExternalWrapLoop);
    EXPECT_EQ(kInf, curve.GetCache().time);
    curve.Evaluate(1.5f);
    curve.RemoveKeys(curve.GetKeys().begin(), curve.GetKeys().begin() + 1);
    EXPECT_EQ(kInf, curve.GetCache().time);
}

TEST(AnimationCurveTest, RemoveKeysErasesAHalfOpenRangeInOrder)
{
    AnimationCurve curve;
    for (int i = 0; i < 6; ++i)
        curve.AddKey(AnimationCurve::Keyframe((float)i, (float)i * 10));
    // Removes the keys at indices 1 and 2; the one at index 3 stays because the end is exclusive.
    curve.RemoveKeys(curve.GetKeys().begin() + 1, curve.GetKeys().begin() + 3);
    ASSERT_EQ(4, curve.GetKeyCount());
    const float times[] = {0.0f, 3.0f, 4.0f, 5.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(times[i], curve.GetKey(i).time);

    // An empty range is valid and removes nothing.
    curve.RemoveKeys(curve.GetKeys().begin() + 2, curve.GetKeys().begin() + 2);
    EXPECT_EQ(4, curve.GetKeyCount());
    // A reversed range is refused rather than corrupting the array.
    curve.RemoveKeys(curve.GetKeys().begin() + 3, curve.GetKeys().begin() + 1);
    EXPECT_EQ(4, curve.GetKeyCount());
}

TEST(AnimationCurveTest, StripInvalidKeysDropsNonFiniteTimesAndValuesOnly)
{
    AnimationCurveVec3 curve;
    // Keys are pushed straight into the container because AddKey refuses non-finite times, and
    // such keys could then never reach StripInvalidKeys.
    AnimationCurveVec3::KeyframeContainer& keys = curve.GetKeys();
    keys.push_back(AnimationCurveVec3::Keyframe(0.0f, Vector3f(1, 2, 3)));
    keys.push_back(AnimationCurveVec3::Keyframe(kNaN, Vector3f(1, 2, 3)));
    keys.push_back(AnimationCurveVec3::Keyframe(2.0f, Vector3f(1, kNaN, 3)));
    keys.push_back(AnimationCurveVec3::Keyframe(3.0f, Vector3f(1, 2, -kInf)));
    // This key has to survive: an infinite slope is the mark of a step, so treating it as invalid
    // would lose stepped keys.
    keys.push_back(AnimationCurveVec3::Keyframe(4.0f, Vector3f(1, 2, 3), Vector3f(kInf, 0, 0), Vector3f(kNaN, 0, 0)));
    keys.push_back(AnimationCurveVec3::Keyframe(kInf, Vector3f(1, 2, 3)));
    curve.StripInvalidKeys();
    // The keys at times 0 and 4 remain. One bad component is enough to drop a vector key.
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(4.0f, curve.GetKey(1).time);   // slopes are not tested
}

TEST(AnimationCurveTest, WrapModeNumbersTranslateBetweenScriptAndStoredValues)
{
    struct Case
    {
        int external;
        int internal;
        int readBack;
    };
    // The translation loses information: 1, 3, 8 and the unknown numbers are all stored as clamp
    // and read back as 8, so a script that sets 1 does not get 1 back. Only 0, 2, 4 and 8 survive
    // the round trip.
    const Case cases[] = {
        {0, kWrapDefault, 0}, {1, kWrapClamp, 8}, {2, kWrapRepeat, 2}, {3, kWrapClamp, 8},
        {4, kWrapPingPong, 4}, {8, kWrapClamp, 8}, {-1, kWrapClamp, 8}, {5, kWrapClamp, 8}, {99, kWrapClamp, 8},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.external);
        curve.SetPostInfinity(c.external);
        EXPECT_EQ(c.internal, curve.GetPreInfinityInternal()) << c.external;
        EXPECT_EQ(c.internal, curve.GetPostInfinityInternal()) << c.external;
        EXPECT_EQ(c.readBack, curve.GetPreInfinity()) << c.external;
        EXPECT_EQ(c.readBack, curve.GetPostInfinity()) << c.external;
    }
    // A stored value above 3 reads back as clamp-forever.
    AnimationCurve curve;
    curve.SetPreInfinityInternal(7);
    EXPECT_EQ(8, curve.GetPreInfinity());
    curve.SetPostInfinityInternal(-2);
    EXPECT_EQ(8, curve.GetPostInfinity());
}

TEST(AnimationCurveTest, UnknownStoredModesStillEvaluateSafely)
{
    AnimationCurve curve = MakeSlopedCurve();
    // The internal setters are used because the script-facing ones turn unknown numbers into
    // clamp, so those could not produce such a mode.
    curve.SetPreInfinityInternal(42);
    curve.SetPostInfinityInternal(-7);
    // Evaluated uncached with the repeat rule.
    EXPECT_NEAR(ReferenceHermite(curve, 1.5), curve.Evaluate(4.5f), 2e-5);
    // With a period of 3, time 4.5 wraps to 1.5, and 0.5, which is half a second before the first
    // key, wraps to half a second before the last, 3.5.
    EXPECT_NEAR(ReferenceHermite(curve, 3.5), curve.Evaluate(0.5f), 2e-5);
}

TEST(AnimationCurveTest, KeysCloserThanMinimumSegmentUseTheMinimumLength)
{
    // The keys are 0.00005 apart, half the minimum length of 0.0001 by which the cubic is built.
    AnimationCurve curve = MakeCurve({AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(0.00005f, 1.0f)});
    const float value = curve.Evaluate(0.00002f);
    const AnimationCurve::Cache& cache = curve.GetCache();
    EXPECT_EQ(0.0f, cache.time);
    // The cached bounds are still the real key times; only the length that goes into the
    // coefficients is raised.
    EXPECT_EQ(0.00005f, cache.timeEnd);
    // dx = 0.0001: a = -2 dy / dx^3, b = 3 dy / dx^2.
    const float dx = 0.0001f;
    EXPECT_FLOAT_EQ(((-1.0f - 1.0f) / (dx * dx)) / dx, cache.coeff[0]);
    EXPECT_FLOAT_EQ(3.0f / (dx * dx), cache.coeff[1]);
    EXPECT_TRUE(std::isfinite(value));
    const double u = 0.00002;
    // This comes to 0.12 - 0.016 = 0.104. With the real key distance s would be 0.4 and the result
    // 0.352, so the check tells the two lengths apart.
    const double expected = (3.0 / (1e-4 * 1e-4)) * u * u - (2.0 / (1e-4 * 1e-4 * 1e-4)) * u * u * u;
    EXPECT_NEAR(expected, value, 1e-3);
}

TEST(AnimationCurveTest, FindIndexReturnsInteriorSegmentsOnly)
{
    AnimationCurve curve;
    for (int i = 0; i < 4; ++i)
        curve.AddKey(AnimationCurve::Keyframe((float)i, 0.0f));
    struct Case
    {
        float time;
        int index;
    };
    // A key's time counts as the end of the segment to its left: 1 gives 0 and 2 gives 1. The
    // first and last key times, like times outside the keys, give -1.
    const Case cases[] = {{-1.0f, -1}, {0.0f, -1}, {0.25f, 0}, {1.0f, 0}, {1.5f, 1}, {2.0f, 1}, {2.99f, 2}, {3.0f, -1}, {9.0f, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, curve.FindIndex(c.time)) << c.time;
}

TEST(AnimationCurveTest, FindIndexWithAHintAgreesAwayFromKeyTimes)
{
    AnimationCurve curve;
    // The spacing is uneven, 0.6, 0.6 and 0.3 in turn, so an index cannot be had by dividing the
    // time.
    for (int i = 0; i < 10; ++i)
        curve.AddKey(AnimationCurve::Keyframe(i * 0.5f + (i % 3) * 0.1f, 0.0f));
    const float last = curve.GetRange().second;
    // The hints go from -1 to 11, although ten keys have only segments 0 to 8: a hint may be stale
    // or absent and must then change neither the result nor which keys may be read.
    for (int hint = -1; hint < 12; ++hint)
    {
        AnimationCurve::Cache cache;
        cache.index = hint;
        for (int i = -5; i <= 105; ++i)
        {
            // The offset keeps each sample off the key times, and i runs past both ends so that
            // times outside the keys are covered as well.
            const float t = last * i / 100.0f + 0.013f;
            EXPECT_EQ(curve.FindIndex(t), curve.FindIndex(cache, t)) << "hint " << hint << " t " << t;
        }
    }
}

TEST(AnimationCurveTest, FindIndexForSamplingAgreesForEveryHint)
{
    AnimationCurve curve;
    for (int i = 0; i < 9; ++i)
        curve.AddKey(AnimationCurve::Keyframe(i * 1.0f + (i % 2) * 0.25f, 0.0f));
    const std::pair<float, float> range = curve.GetRange();
    std::vector<float> times;
    for (int i = 0; i <= 200; ++i)
        times.push_back(range.first + (range.second - range.first) * i / 200.0f);
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        times.push_back(curve.GetKey(i).time);   // exact key times too

    AnimationCurve::Cache noHint;
    // An index of -1 means no hint, so this cache gives the reference result of the plain search.
    noHint.index = -1;
    for (int hint = -1; hint < 12; ++hint)
    {
        AnimationCurve::Cache cache;
        cache.index = hint;
        for (float t : times)
        {
            // No valid index is -9, so an output that was never written shows up in the
            // comparisons.
            int lhs = -9, rhs = -9, lhsRef = -9, rhsRef = -9;
            curve.FindIndexForSampling(cache, t, lhs, rhs);
            curve.FindIndexForSampling(noHint, t, lhsRef, rhsRef);
            EXPECT_EQ(lhsRef, lhs) << "hint " << hint << " t " << t;
            EXPECT_EQ(rhsRef, rhs) << "hint " << hint << " t " << t;
            // Here a key's time belongs to the segment that starts at it, the opposite of
            // FindIndex. Only at the end of the range is there no later key, and rhs is then the
            // last key.
            EXPECT_LE(curve.GetKey(lhs).time, t);
            if (t < range.second)
                EXPECT_LT(t, curve.GetKey(rhs).time);
            else
                EXPECT_EQ(curve.GetKeyCount() - 1, rhs);
        }
    }
}

TEST(AnimationCurveTest, ScaleCurveTimeStretchesTimesAndSlopes)
{
    AnimationCurve curve = MakeSlopedCurve();
    const AnimationCurve original = MakeSlopedCurve();
    ScaleCurveTime(curve, 2.0f);
    EXPECT_EQ(2.0f, curve.GetKey(0).time);
    // Slopes are value per time, so stretching the time by 2 halves them: 0.5 becomes 0.25.
    // Without this the curve would change shape and not just speed.
    EXPECT_EQ(0.25f, curve.GetKey(0).inSlope);
    EXPECT_EQ(0.75f, curve.GetKey(0).outSlope);
    for (int i = 0; i <= 30; ++i)
    {
        const float t = 1.0f + 3.0f * i / 30.0f;
        // Time 1.5 on the original corresponds to 3 on the stretched curve.
        EXPECT_NEAR(original.Evaluate(t), curve.Evaluate(2.0f * t), 2e-5f) << t;
    }
    // Zero would put all keys at one time, a negative factor would reverse their order, and a NaN
    // or infinite one would make the times unusable, so the curve must stay as it was.
    for (float bad : {0.0f, -1.0f, kNaN, kInf})
    {
        ScaleCurveTime(curve, bad);
        EXPECT_EQ(2.0f, curve.GetKey(0).time) << bad;
    }
}

TEST(AnimationCurveTest, NonFiniteTimesDoNotBreakEvaluation)
{
    AnimationCurve curve = MakeSlopedCurve();
    EXPECT_TRUE(std::isnan(curve.Evaluate(kNaN)));
    EXPECT_EQ(3.0f, curve.Evaluate(kInf));
    // The start of the cached span is the time less 1000, which for -inf is still -inf; measuring
    // a later finite time from such a start would give infinity.
    EXPECT_EQ(2.0f, curve.Evaluate(-kInf));
    // -inf must not leave a cache that poisons later evaluations.
    EXPECT_EQ(2.0f, curve.Evaluate(-5.0f));
    EXPECT_EQ(3.0f, curve.EvaluateClamp(kInf));
    EXPECT_EQ(2.0f, curve.EvaluateClamp(-kInf));
    EXPECT_EQ(2.0f, curve.EvaluateClamp(-5.0f));
    // A repeating mode has no meaningful position for an infinite time, so no value is checked
    // from here on, only that the calls return.
    curve.SetPostInfinity(kExternalWrapLoop);
    curve.SetPreInfinity(kExternalWrapPingPong);
    (void)curve.Evaluate(kInf);
    (void)curve.Evaluate(-kInf);
    (void)curve.Evaluate(kNaN);
    float out = 0.0f;
    curve.EvaluateWithoutCache(kInf, out);
    SUCCEED();
}

TEST(AnimationCurveTest, VectorAndQuaternionCurvesEvaluateComponentWise)
{
    AnimationCurveVec3 vec;
    vec.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 10, -2)));
    vec.AddKey(AnimationCurveVec3::Keyframe(2.0f, Vector3f(2, 20, -4)));
    // With zero slopes the middle of a segment is the mean of its two values: y is (10 + 20) / 2 =
    // 15.
    const Vector3f mid = vec.EvaluateClamp(1.0f);
    EXPECT_FLOAT_EQ(1.0f, mid.x);
    EXPECT_FLOAT_EQ(15.0f, mid.y);
    EXPECT_FLOAT_EQ(-3.0f, mid.z);
    EXPECT_EQ(Vector3f(2, 20, -4), vec.EvaluateClamp(5.0f));
    EXPECT_EQ(Vector3f(0, 10, -2), vec.EvaluateClamp(-5.0f));

    AnimationCurve x;
    x.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f));
    x.AddKey(AnimationCurve::Keyframe(2.0f, 2.0f));
    for (int i = 0; i <= 20; ++i)
    {
        const float t = i / 10.0f;
        // Exact equality: the x component has to go through the same arithmetic as a scalar curve
        // with the same keys.
        EXPECT_EQ(x.EvaluateClamp(t), vec.EvaluateClamp(t).x) << t;
    }
}
}
