/*
 * Evaluates a value that is a constant, a curve, or a blend between two curves or two constants,
 * and finds its range, also after one or two integrations. The authored curves, the scalar and the
 * mode are the source; the polynomial curves are built from them with the scalar already
 * multiplied in. The optimized flag decides which form is read, and the evaluation mode tells
 * callers which path fits the current state.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include <algorithm>
#include <limits>

namespace
{
bool UsesMinCurve(short mode)
{
    return mode == kMMCTwoCurves || mode == kMMCTwoConstants;
}

float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

void SetTwoKeys(AnimationCurve& curve, float value)
{
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, value),
                                              AnimationCurve::Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}
}


// When the mode has no min curve, min is built from max, so a blend of the two gives the same
// value whatever r is. On false the pair may be half built and must not be evaluated.
bool BuildCurves(MinMaxOptimizedPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short mode)
{
    if (!polyCurves.max.BuildOptimizedCurve(curves.max, scalar))
        return false;
    return polyCurves.min.BuildOptimizedCurve(UsesMinCurve(mode) ? curves.min : curves.max, scalar);
}

void BuildCurves(MinMaxPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short mode)
{
    polyCurves.max.BuildCurve(curves.max, scalar);
    polyCurves.min.BuildCurve(UsesMinCurve(mode) ? curves.min : curves.max, scalar);
}

bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, short mode)
{
    if (!PolynomialCurve::IsValidCurve(curves.max))
        return false;
    return !UsesMinCurve(mode) || PolynomialCurve::IsValidCurve(curves.min);
}

void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& polyCurve, float value)
{
    SetTwoKeys(curve, value);
    curve.StripInvalidKeys();
    curve.InvalidateCache();
    polyCurve.BuildOptimizedCurve(curve, 1.0f);
}

// A constant needs no optimized form: each optimized curve is built from its own authored curve,
// and the first setter, mode change or read builds them for the mode.
MinMaxCurve::MinMaxCurve() : m_Scalar(1.0f), m_MinMaxState(kMMCScalar), m_IsOptimized(false)
{
    SetPolynomialCurveToValue(m_Curves.max, polyCurves.max, 1.0f);
    SetPolynomialCurveToValue(m_Curves.min, polyCurves.min, 0.0f);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (m_MinMaxState)
    {
    case kMMCScalar:
        return m_Scalar;
    case kMMCTwoConstants:
        // r = 0 gives min and r = 1 gives max. First keys of 2 and 6 with r = 0.25 and a scalar of
        // 0.5 give (1.5 + 1.5) x 0.5 = 1.5.
        return ((1.0f - r) * FirstKeyValue(m_Curves.min) + r * FirstKeyValue(m_Curves.max)) * m_Scalar;
    case kMMCCurve:
    case kMMCTwoCurves:
        // BuildCurves puts the scalar into the polynomials, so only the authored curves below are
        // multiplied by it.
        if (m_IsOptimized)
            return polyCurves.Evaluate(t, r);
        if (m_MinMaxState == kMMCCurve)
            return m_Curves.max.Evaluate(t) * m_Scalar;
        return (1.0f - r) * m_Curves.min.Evaluate(t) * m_Scalar + r * m_Curves.max.Evaluate(t) * m_Scalar;
    default:
        // A stored mode outside 0 to 3 counts as the constant.
        return m_Scalar;
    }
}

// A flat segment has nothing but its constant term, coeff[3], which must also equal the first
// segment's: constants of 3 and 3 pass, 3 and 4 do not.
bool MinMaxCurve::OptimizedFormFollowsMode() const
{
    if (!m_IsOptimized)
        return false;
    if (m_MinMaxState != kMMCTwoConstants)
        return true;
    // Two random constants take the first keys; the optimized curves give those only when flat.
    for (const OptimizedPolynomialCurve* c : {&polyCurves.max, &polyCurves.min})
        for (const auto& s : c->segments)
            if (s.coeff[0] != 0.0f || s.coeff[1] != 0.0f || s.coeff[2] != 0.0f || s.coeff[3] != c->segments[0].coeff[3])
                return false;
    return true;
}

ParticleSystemCurveEvalMode MinMaxCurve::GetEvalMode() const
{
    if (m_MinMaxState == kMMCScalar)
        return kEvalScalar;
    if (!OptimizedFormFollowsMode())
        return kEvalSlow;
    return m_MinMaxState == kMMCCurve ? kEvalOptimized : kEvalOptimizedMinMax;
}

Vector2f MinMaxCurve::FindMinMax() const
{
    // Starts inverted, so that the first value met sets both ends; the min curve then widens the
    // same range.
    Vector2f range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    CalculateCurveRangesValue(range, m_Curves.max);
    if (UsesMinCurve(m_MinMaxState))
        CalculateCurveRangesValue(range, m_Curves.min);
    return Vector2f(range.x * m_Scalar, range.y * m_Scalar);
}

Vector2f MinMaxCurve::FindMinMaxIntegrated() const
{
    if (m_IsOptimized)
    {
        // Integrate changes the curves in place, so it runs on a copy and the members stay fit for
        // Evaluate.
        MinMaxOptimizedPolyCurves curves = polyCurves;
        curves.Integrate();
        return curves.FindMinMaxIntegrated();
    }
    MinMaxPolyCurves curves;
    BuildCurves(curves, m_Curves, m_Scalar, m_MinMaxState);
    curves.Integrate();
    return curves.FindMinMaxIntegrated();
}

Vector2f MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (m_IsOptimized)
    {
        MinMaxOptimizedPolyCurves curves = polyCurves;
        curves.DoubleIntegrate();
        return curves.FindMinMaxDoubleIntegrated();
    }
    MinMaxPolyCurves curves;
    BuildCurves(curves, m_Curves, m_Scalar, m_MinMaxState);
    curves.DoubleIntegrate();
    return curves.FindMinMaxDoubleIntegrated();
}

// The sizes are compared first because this form of std::equal takes no end for the second list
// and would read past a shorter one. The polynomials are left out, being derived from the fields
// compared here.
bool MinMaxCurve::operator==(const MinMaxCurve& o) const
{
    return m_Scalar == o.m_Scalar && m_MinMaxState == o.m_MinMaxState && m_Curves.max.GetKeys().size() ==
           o.m_Curves.max.GetKeys().size() && m_Curves.min.GetKeys().size() == o.m_Curves.min.GetKeys().size() &&
           std::equal(m_Curves.max.GetKeys().begin(), m_Curves.max.GetKeys().end(), o.m_Curves.max.GetKeys().begin()) &&
           std::equal(m_Curves.min.GetKeys().begin(), m_Curves.min.GetKeys().end(), o.m_Curves.min.GetKeys().begin());
}
