/*
 * Checks particle curves against independent references: numeric integration, hand-worked values
 * and the source AnimationCurve itself. The helpers build authored curves, the polynomial forms
 * are built from them with a scale baked in, and their evaluations, integrals and ranges are
 * compared with the reference. Later tests go through MinMaxCurve, which picks an evaluation path
 * from its mode and from whether its curves have an optimized form. Build calls come before
 * Integrate or DoubleIntegrate, and those before the matching integrated evaluation, because the
 * integration changes the curve it is called on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
AnimationCurve MakeCurve(std::initializer_list<AnimationCurve::Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

// Both tangents of both keys equal the chord's slope, which makes the cubic between them a
// straight line. From (0.2, 3) to (0.8, 5) the slope is 2 / 0.6, about 3.33. t0 and t1 must
// differ, since their difference is the divisor.
AnimationCurve Linear(float t0, float v0, float t1, float v1)
{
    const float slope = (v1 - v0) / (t1 - t0);
    return MakeCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// For tests where the key times decide the outcome: they settle which polynomial forms exist and
// how many segments are needed. The values t * t only keep the curve from being constant.
AnimationCurve KeysAt(std::vector<float> times)
{
    AnimationCurve curve;
    for (float t : times)
        curve.AddKey(AnimationCurve::Keyframe(t, t * t));
    return curve;
}

// Simpson's rule over the authored curve: the independent reference of the closed forms.
double NumericIntegral(const AnimationCurve& curve, float scale, double to)
{
    // Simpson's rule works on pairs of intervals, so n has to stay even.
    const int n = 2000;
    const double h = to / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i)
    {
        // Weights run 1, 4, 2, 4, ..., 2, 4, 1: the two ends count once, odd samples four times
        // and inner even samples twice.
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sum += w * curve.EvaluateClamp((float)(i * h)) * scale;
    }
    return sum * h / 3.0;
}

// Integrates the running integral, as position follows from acceleration. Each of the 401 outer
// samples runs a full inner integration of 2001 evaluations, so one call costs about 800,000 curve
// evaluations; keep the list of tested times short.
double NumericDoubleIntegral(const AnimationCurve& curve, float scale, double to)
{
    const int n = 400;
    const double h = to / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i)
    {
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sum += w * NumericIntegral(curve, scale, i * h);
    }
    return sum * h / 3.0;
}
}

TEST(ParticleCurves, WhichCurvesHaveWhichForm)
{
    const struct
    {
        std::vector<float> times;
        bool optimized;
        bool general;
        int segments;
        // Compared only in rows with an optimized form; the 0 in the other rows is a filler.
        float splitTime;
    } cases[] = {
        {{0.0f, 0.5f, 1.0f}, true, true, 2, 0.5f},
        {{0.0f, 1.0f}, true, true, 1, 1.0f},
        {{0.0f, 0.4f, 0.7f, 1.0f}, false, true, 3, 0.0f},
        {{0.2f, 0.8f}, false, true, 3, 0.0f},
        {{0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}, false, true, 8, 0.0f},
        {{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f}, false, false, 8, 0.0f},
        {{0.05f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}, false, false, 8, 0.0f},
        {{0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 0.95f}, false, false, 8, 0.0f},
        {{0.3f}, true, true, 1, 1.0f},
    };
    for (const auto& c : cases)
    {
        const AnimationCurve curve = KeysAt(c.times);
        SCOPED_TRACE(curve.GetKeyCount());
        OptimizedPolynomialCurve optimized;
        EXPECT_EQ(c.optimized, optimized.BuildOptimizedCurve(curve, 1.0f));
        if (c.optimized)
        {
            EXPECT_EQ(c.splitTime, optimized.splitTime);
        }
        // The general form has room for eight segments, counting the constant pads before a first
        // key after 0 and after a last key before 1. Nine keys from 0 to 1 just fit; nine keys
        // starting at 0.05 need a ninth segment for the leading pad and are refused.
        EXPECT_EQ(c.general, PolynomialCurve::IsValidCurve(curve));
        PolynomialCurve general;
        EXPECT_TRUE(general.BuildCurve(curve, 1.0f));  // never writes past eight segments
        // For curves that don't fit, the count stops at eight: ten keys would need nine segments.
        EXPECT_EQ(c.segments, general.segmentCount);
        // The last segment ends a little past 1, so t = 1 still lies inside it.
        EXPECT_EQ(1.01f, general.segmentEndTime[general.segmentCount - 1]);
    }
}

TEST(ParticleCurves, GeneralFormPadsWithConstants)
{
    const AnimationCurve curve = Linear(0.2f, 3.0f, 0.8f, 5.0f);
    PolynomialCurve p;
    p.BuildCurve(curve, 2.0f);
    ASSERT_EQ(3, p.segmentCount);
    EXPECT_EQ(0.2f, p.segmentEndTime[0]);
    EXPECT_EQ(0.8f, p.segmentEndTime[1]);
    // coeff[3] is the constant term and coeff[2] the linear one. The pads hold the end keys'
    // values times the scale: 3 * 2 = 6 before the first key and 5 * 2 = 10 after the last.
    EXPECT_EQ(6.0f, p.segments[0].coeff[3]);
    EXPECT_EQ(0.0f, p.segments[0].coeff[2]);
    EXPECT_EQ(10.0f, p.segments[2].coeff[3]);
}

TEST(ParticleCurves, OptimizedEvaluationMatchesTheAnimationCurve)
{
    const AnimationCurve curves[] = {
        Linear(0.0f, 1.0f, 1.0f, 3.0f),
        MakeCurve({{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, -2.0f, -1.0f, 0.0f}}),
    };
    for (const AnimationCurve& curve : curves)
    {
        OptimizedPolynomialCurve p;
        ASSERT_TRUE(p.BuildOptimizedCurve(curve, 2.0f));
        // The step 0.0625 is exact in binary, so the loop lands exactly on the split at 0.5 and on
        // 1.
        for (float t = 0.0f; t <= 1.0f; t += 0.0625f)
            EXPECT_NEAR(curve.EvaluateClamp(t) * 2.0f, p.Evaluate(t), 1e-5f) << t;
        // t = 1 is inside segment 0 for two keys and gives the last key's value.
        EXPECT_NEAR(curve.GetKey(curve.GetKeyCount() - 1).value * 2.0f, p.Evaluate(1.0f), 1e-5f);
    }
}

TEST(ParticleCurves, IntegralsMatchNumericIntegration)
{
    const AnimationCurve curves[] = {
        Linear(0.0f, 1.0f, 1.0f, 3.0f),
        MakeCurve({{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, -2.0f, -1.0f, 0.0f}}),
        MakeCurve({{0.2f, 1.0f, 0.0f, 2.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.7f, 2.0f, 1.0f, 1.0f}}),
    };
    const float scale = 1.5f;
    for (const AnimationCurve& curve : curves)
    {
        PolynomialCurve once, twice;
        once.BuildCurve(curve, scale);
        // Copied before Integrate, because the double integration has to start from the plain
        // coefficients.
        twice = once;
        once.Integrate();
        twice.DoubleIntegrate();
        OptimizedPolynomialCurve oOnce, oTwice;
        // False for the third curve, whose first key is at 0.2; its optimized pair is then left
        // out of the comparisons.
        const bool optimized = oOnce.BuildOptimizedCurve(curve, scale);
        oTwice = oOnce;
        oOnce.Integrate();
        oTwice.DoubleIntegrate();
        // For the third curve, 0.1 falls in the leading pad and 0.75 and 1 in the trailing one, so
        // the integral is also checked across the constant parts.
        for (float t : {0.1f, 0.35f, 0.5f, 0.75f, 1.0f})
        {
            const double i1 = NumericIntegral(curve, scale, t);
            const double i2 = NumericDoubleIntegral(curve, scale, t);
            EXPECT_NEAR(i1, once.EvaluateIntegrated(t), 1e-4) << t;
            EXPECT_NEAR(i2, twice.EvaluateDoubleIntegrated(t), 1e-4) << t;
            if (optimized)
            {
                EXPECT_NEAR(i1, oOnce.EvaluateIntegrated(t), 1e-4) << t;
                EXPECT_NEAR(i2, oTwice.EvaluateDoubleIntegrated(t), 1e-4) << t;
            }
        }
        // The range of the integral covers every sampled value of it.
        const Vector2f range = once.FindMinMaxIntegrated();
        for (float t = 0.0f; t <= 1.0f; t += 0.01f)
        {
            EXPECT_LE(range.x, once.EvaluateIntegrated(t) + 1e-5f);
            EXPECT_GE(range.y, once.EvaluateIntegrated(t) - 1e-5f);
        }
    }
    // Beyond every segment, and on a curve with none, the integrated forms give 1.
    PolynomialCurve p;
    p.segmentCount = 0;
    EXPECT_EQ(1.0f, p.EvaluateIntegrated(0.5f));
    PolynomialCurve q;
    q.BuildCurve(Linear(0.0f, 0.0f, 1.0f, 1.0f), 1.0f);
    q.Integrate();
    EXPECT_EQ(1.0f, q.EvaluateIntegrated(2.0f));
}

TEST(ParticleCurves, CubicRootFinder)
{
    const struct
    {
        // Coefficients from the highest power down: a x^3 + b x^2 + c x + d. Leading zeros make
        // the equation quadratic, linear or constant, as in 2x - 1 = 0, whose root is 0.5.
        double a, b, c, d;
        // Repeated roots are listed as often as they occur, so (x-1)^3 expects three entries.
        std::vector<float> roots;
    } cases[] = {
        {0.0, 0.0, 2.0, -1.0, {0.5f}},
        {0.0, 0.0, 0.0, 5.0, {}},
        {0.0, 1.0, 0.0, -4.0, {2.0f, -2.0f}},
        {0.0, 1.0, 0.0, 4.0, {}},
        {1.0, -6.0, 11.0, -6.0, {1.0f, 2.0f, 3.0f}},   // (x-1)(x-2)(x-3)
        {1.0, 0.0, 0.0, -8.0, {2.0f}},                  // one real root
        {2.0, 0.0, -2.0, 0.0, {-1.0f, 0.0f, 1.0f}},
        {1.0, 0.0, 0.0, 1.0, {-1.0f}},                  // x^3 + 1
        {1.0, 3.0, 3.0, 2.0, {-2.0f}},                  // (x+1)^3 + 1
        {1.0, -3.0, 3.0, -1.0, {1.0f, 1.0f, 1.0f}},     // (x-1)^3
        {1.0, 0.0, 3.0, 4.0, {-1.0f}},                  // (x+1)(x^2 - x + 4)
    };
    for (const auto& c : cases)
    {
        float roots[3] = {};
        const int n = CubicPolynomialRootsGeneric(roots, c.a, c.b, c.c, c.d);
        // Has to be an ASSERT: the loop below indexes the expected roots up to n.
        ASSERT_EQ((int)c.roots.size(), n) << c.a << " " << c.b << " " << c.c << " " << c.d;
        std::vector<float> found(roots, roots + n);
        // Both lists are sorted so that the order in which the finder returns its roots doesn't
        // matter.
        std::sort(found.begin(), found.end());
        std::vector<float> expected = c.roots;
        std::sort(expected.begin(), expected.end());
        // The tolerance is loose because a repeated root magnifies rounding: near a triple root,
        // an error in the polynomial moves the root by about its cube root.
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(expected[i], found[i], 1e-3f);
    }
}

// A default curve is the constant 1 and not optimized yet; its optimized curves come from their
// own authored curves. Switched to any mode it is optimized and gives that mode's value.
TEST(ParticleCurves, ADefaultCurveIsOptimizedOnlyOnceItsModeIsSet)
{
    const MinMaxCurve fresh;
    EXPECT_FALSE(fresh.IsOptimized());
    EXPECT_EQ(kEvalScalar, fresh.GetEvalMode());
    for (float t : {0.0f, 0.5f, 1.0f})
    {
        EXPECT_EQ(1.0f, fresh.Evaluate(t, 0.25f));
        EXPECT_EQ(1.0f, fresh.polyCurves.max.Evaluate(t));
        EXPECT_EQ(0.0f, fresh.polyCurves.min.Evaluate(t));
    }
    struct Case
    {
        short mode;
        float value;  // at r = 0.25: max 1 and min 0 blended for the random modes
        int evalMode;
    } const cases[] = {{kMMCScalar, 1.0f, kEvalScalar},
                       {kMMCCurve, 1.0f, kEvalOptimized},
                       {kMMCTwoCurves, 0.25f, kEvalOptimizedMinMax},
                       {kMMCTwoConstants, 0.25f, kEvalOptimizedMinMax}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Each mode starts from a copy of the untouched curve, so no case depends on the one
        // before.
        MinMaxCurve curve = fresh;
        curve.SetMode(c.mode);
        EXPECT_TRUE(curve.IsOptimized());
        EXPECT_EQ(c.evalMode, curve.GetEvalMode());
        for (float t : {0.0f, 0.5f, 1.0f})
            EXPECT_FLOAT_EQ(c.value, curve.Evaluate(t, 0.25f));
    }
}

TEST(ParticleCurves, MinMaxCurveRanges)
{
    MinMaxCurve c;
    EXPECT_FALSE(c.IsOptimized());
    EXPECT_EQ(kEvalScalar, c.GetEvalMode());
    c.SetScalar(5.0f);
    EXPECT_EQ(Vector2f(5.0f, 5.0f), c.FindMinMax());
    c.SetScalar(-2.0f);
    EXPECT_EQ(Vector2f(-2.0f, -2.0f), c.FindMinMax());
    // The scalar is still -2 and multiplies the curves: the maximum curve, rising from 0 to 1,
    // gives 0 to -2.
    c.SetCurves(Linear(0.0f, 0.0f, 1.0f, 1.0f), Linear(0.0f, 0.0f, 1.0f, 0.0f));
    c.SetMode(kMMCCurve);
    const Vector2f rising = c.FindMinMax();
    // Floating-point comparison treats -0 and 0 as equal, so the sign of this zero isn't checked.
    EXPECT_EQ(-0.0f, rising.x);
    EXPECT_EQ(-2.0f, rising.y);  // min above max: no swap
    EXPECT_EQ(kEvalOptimized, c.GetEvalMode());

    // A hump whose peak lies between keys: the derivative's root finds it.
    MinMaxCurve hump;
    // The cubic is 4t - 4t^2, which is 0 at both keys and 1 at t = 0.5; looking at the keys alone
    // would give a maximum of 0.
    hump.SetCurves(MakeCurve({{0.0f, 0.0f, 4.0f, 4.0f}, {1.0f, 0.0f, -4.0f, -4.0f}}), AnimationCurve());
    hump.SetMode(kMMCCurve);
    EXPECT_NEAR(hump.GetMaxCurve().EvaluateClamp(0.5f), hump.FindMinMax().y, 1e-5f);

    MinMaxCurve constants;
    constants.SetCurves(Linear(0.0f, 4.0f, 1.0f, 4.0f), Linear(0.0f, 2.0f, 1.0f, 2.0f));
    constants.SetMode(kMMCTwoConstants);
    EXPECT_EQ(Vector2f(2.0f, 4.0f), constants.FindMinMax());
    // 2 + 0.5 * (4 - 2) = 3, and the time 0.7 has no effect.
    EXPECT_FLOAT_EQ(3.0f, constants.Evaluate(0.7f, 0.5f));
    EXPECT_EQ(kEvalOptimizedMinMax, constants.GetEvalMode());

    MinMaxCurve slow;
    // Four keys have no optimized form but fit the general one, so evaluation is slow while
    // procedural use is still supported.
    slow.SetCurves(KeysAt({0.0f, 0.4f, 0.7f, 1.0f}), AnimationCurve());
    slow.SetMode(kMMCCurve);
    EXPECT_FALSE(slow.IsOptimized());
    EXPECT_EQ(kEvalSlow, slow.GetEvalMode());
    EXPECT_FLOAT_EQ(slow.GetMaxCurve().EvaluateClamp(0.55f), slow.Evaluate(0.55f));
    EXPECT_TRUE(CurvesSupportProcedural(slow.GetCurves(), kMMCCurve));
    // The integrated range of the general form and of the optimized form of the same rising line.
    EXPECT_NEAR(-1.0f, c.FindMinMaxIntegrated().x, 1e-5f);
    // The integral of -2t is -t^2, falling from 0 to -1 at t = 1. This optimized range stops at 1,
    // unlike the general one below.
    EXPECT_NEAR(0.0f, c.FindMinMaxIntegrated().y, 1e-5f);
    // Its values are never negative, so the integral peaks at the last segment's end, 1.01,
    // where the curve holds its last value 1.
    EXPECT_NEAR(NumericIntegral(slow.GetMaxCurve(), 1.0f, 1.0) + 0.01, slow.FindMinMaxIntegrated().y, 1e-4);
}

TEST(ParticleCurves, StoredFormRoundTripsAndRebuildsTheOptimizedCurves)
{
    MinMaxCurve written;
    written.SetCurves(MakeCurve({{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, -2.0f, -1.0f, 0.0f}}),
                      Linear(0.0f, -1.0f, 1.0f, 1.0f));
    written.SetScalar(3.0f);
    written.SetMode(kMMCTwoCurves);
    for (bool swapped : {false, true})
    {
        const sertest::Bytes bytes = swapped ? sertest::WriteToBytes<true>(written) : sertest::WriteToBytes<false>(written);
        EXPECT_EQ(0u, bytes.size() % 4);
        MinMaxCurve read;
        const size_t end = swapped ? sertest::ReadFromBytes<true>(bytes, read) : sertest::ReadFromBytes<false>(bytes, read);
        // The read must end exactly where the data does, neither short nor with bytes left over.
        EXPECT_EQ(bytes.size(), end);
        EXPECT_TRUE(read == written);
        // A default curve isn't optimized, so this state can only come from the read itself.
        EXPECT_TRUE(read.IsOptimized());
        for (float t : {0.0f, 0.3f, 0.8f})
            EXPECT_FLOAT_EQ(written.Evaluate(t, 0.25f), read.Evaluate(t, 0.25f));
    }
}

// A per-particle loop gives the value of the table of modes: two random constants read the
// first keys and blend by the random, whatever shape the stored curves have.
TEST(ParticleCurves, PerParticleLoopsFollowTheModeTable)
{
    struct Case
    {
        const char* name;
        short mode;
        AnimationCurve max, min;
        // t is the place on the curve and r the blend: the random modes give (1 - r) * min + r *
        // max, times the scalar.
        float t, r, expected;
    };
    // Four keys: no optimized form.
    const AnimationCurve fourKeys = MakeCurve({{0.0f, 2.0f}, {0.3f, 6.0f}, {0.6f, 6.0f}, {1.0f, 6.0f}});
    const Case cases[] = {
        // (1 - 0.25) * 2 * 3 + 0.25 * 10 * 3 = 4.5 + 7.5
        {"two constants, general curves", kMMCTwoConstants, MakeCurve({{0.0f, 10.0f}}), fourKeys, 0.5f, 0.25f,
         12.0f},
        // Optimized but rising curves: still the first keys, 0.75 * 0 * 3 + 0.25 * 4 * 3
        {"two constants, rising optimized curves", kMMCTwoConstants, Linear(0.0f, 4.0f, 1.0f, 8.0f),
         Linear(0.0f, 0.0f, 1.0f, 2.0f), 0.5f, 0.25f, 3.0f},
        // General curves, both random: 0.75 * minCurve(0.5) * 3 + 0.25 * maxCurve(0.5) * 3, where
        // minCurve holds 6 from 0.3 on (flat keys) and maxCurve is 10.
        {"two curves, general curves", kMMCTwoCurves, MakeCurve({{0.0f, 10.0f}}), fourKeys, 0.5f, 0.25f, 21.0f},
        // maxCurve(0.5) = 6 (linear 4 to 8) * 3
        {"curve, optimized", kMMCCurve, Linear(0.0f, 4.0f, 1.0f, 8.0f), fourKeys, 0.5f, 0.25f, 18.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MinMaxCurve curve;
        curve.SetCurves(c.max, c.min);
        curve.SetScalar(3.0f);
        curve.SetMode(c.mode);
        // No case expects -1, so the check below fails if the dispatcher never calls the lambda.
        float value = -1.0f;
        // The dispatcher hands the evaluation mode over as a type, so its value can be a template
        // argument and the mode is chosen once, outside the per-particle work.
        DispatchCurveEvalMode(curve, [&](auto mode) {
            value = EvaluateCurveForParticle<decltype(mode)::value>(curve, c.t, c.r);
        });
        EXPECT_NEAR(value, c.expected, 1e-4f);
        // The general entry point has to agree with the per-particle path on the same inputs.
        EXPECT_NEAR(curve.Evaluate(c.t, c.r), c.expected, 1e-4f);
    }
}
