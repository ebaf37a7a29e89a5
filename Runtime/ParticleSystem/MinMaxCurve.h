#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

enum MinMaxCurveState
{
    kMMCScalar = 0,         // "scalar" itself
    kMMCCurve = 1,          // "maxCurve"(t) × "scalar"
    kMMCTwoCurves = 2,      // random between "minCurve" and "maxCurve"
    kMMCTwoConstants = 3    // random between the first keys' values
};

// The two polynomial curves a value lies between, in either polynomial form: integrated
// together, and the range of their integrals the union of both.
template<class Curve>
struct MinMaxPolyCurvePair
{
    Curve max;
    Curve min;

    void Integrate()
    {
        max.Integrate();
        min.Integrate();
    }
    void DoubleIntegrate()
    {
        max.DoubleIntegrate();
        min.DoubleIntegrate();
    }
    Vector2f FindMinMaxIntegrated() const { return Union(max.FindMinMaxIntegrated(), min.FindMinMaxIntegrated()); }
    Vector2f FindMinMaxDoubleIntegrated() const
    {
        return Union(max.FindMinMaxDoubleIntegrated(), min.FindMinMaxDoubleIntegrated());
    }

private:
    static Vector2f Union(const Vector2f& a, const Vector2f& b) { return Vector2f(std::min(a.x, b.x), std::max(a.y, b.y)); }
};

struct MinMaxOptimizedPolyCurves : MinMaxPolyCurvePair<OptimizedPolynomialCurve>
{
    float Evaluate(float t, float r) const { return (1.0f - r) * min.Evaluate(t) + r * max.Evaluate(t); }
};

struct MinMaxPolyCurves : MinMaxPolyCurvePair<PolynomialCurve>
{
};

struct MinMaxAnimationCurves
{
    AnimationCurve max;
    AnimationCurve min;
};

// Builds both optimized curves (the minimum from "minCurve" in the two random modes, else a copy
// of the maximum); whether both could be built.
bool BuildCurves(MinMaxOptimizedPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar,
                 short mode);
void BuildCurves(MinMaxPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short mode);
bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, short mode);
// Keys (0, value) and (1, value), and the optimized curve built from them with scale 1.
void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& polyCurve, float value);

// An animatable number of a particle system: a constant, a curve over normalized time, or a
// random choice between two curves or two constants. Keeps the optimized form beside the
// authored curves whenever the curves allow it (`isOptimized`); per-particle loops evaluate that.
//
// Stored form: "scalar", "maxCurve", "minCurve", "minMaxState" ("SInt16"), aligned to 4; the
// optimized form is rebuilt after every read.
class MinMaxCurve
{
public:
    static const char* GetTypeString() { return "MinMaxCurve"; }

    MinMaxOptimizedPolyCurves polyCurves;

    MinMaxCurve();

    float GetScalar() const { return m_Scalar; }
    void SetScalar(float scalar)
    {
        m_Scalar = scalar;
        Rebuild();
    }
    short GetMode() const { return m_MinMaxState; }
    void SetMode(short mode)
    {
        m_MinMaxState = mode;
        Rebuild();
    }
    bool IsOptimized() const { return m_IsOptimized; }
    // Whether per-particle loops may evaluate the optimized curves for this mode.
    bool OptimizedFormFollowsMode() const;
    const AnimationCurve& GetMaxCurve() const { return m_Curves.max; }
    const AnimationCurve& GetMinCurve() const { return m_Curves.min; }
    const MinMaxAnimationCurves& GetCurves() const { return m_Curves; }
    // Replaces the curves; the optimized form follows.
    void SetCurves(const AnimationCurve& maxCurve, const AnimationCurve& minCurve)
    {
        m_Curves.max = maxCurve;
        m_Curves.min = minCurve;
        Rebuild();
    }

    // The value at normalized time t with random r in [0, 1].
    float Evaluate(float t, float r = 1.0f) const;
    // How per-particle loops evaluate this curve.
    ParticleSystemCurveEvalMode GetEvalMode() const;

    // Over the authored keys, times "scalar" (no swap when it is negative).
    Vector2f FindMinMax() const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

    bool operator==(const MinMaxCurve& other) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Scalar, "scalar");
        transfer.Transfer(m_Curves.max, "maxCurve");
        transfer.Transfer(m_Curves.min, "minCurve");
        transfer.Transfer(m_MinMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            Rebuild();
    }

private:
    void Rebuild() { m_IsOptimized = BuildCurves(polyCurves, m_Curves, m_Scalar, m_MinMaxState); }

    float m_Scalar;
    short m_MinMaxState;
    bool m_IsOptimized;
    MinMaxAnimationCurves m_Curves;
};

// The per-axis curves of a module as "x", "y", "z".
template<class TransferFunction>
void TransferAxisCurves(TransferFunction& transfer, MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
}

// Keeps the curve's "scalar" within [low, high] (NaN and anything below low become low) and
// rebuilds the optimized form from the kept value.
inline void ClampCurveScalar(MinMaxCurve& curve, float low, float high)
{
    const float scalar = curve.GetScalar();
    curve.SetScalar(scalar > low ? (scalar < high ? scalar : high) : low);
}

// The value of a curve for one particle in a loop specialized by the evaluation mode (chosen
// once per loop with GetEvalMode): modes 0 and 1 never look at the random.
template<int kMode>
inline float EvaluateCurveForParticle(const MinMaxCurve& curve, float t, float r)
{
    if constexpr (kMode == kEvalScalar)
        return curve.GetScalar();
    else if constexpr (kMode == kEvalOptimized)
        return curve.polyCurves.max.Evaluate(t);
    else if constexpr (kMode == kEvalOptimizedMinMax)
        return curve.polyCurves.Evaluate(t, r);
    else
        // Two random constants over curves without the optimized form come here too: they
        // blend the curves' first keys by the random, as Evaluate does.
        return curve.Evaluate(t, r);
}

// Calls f with the curve's evaluation mode as a compile-time constant (std::integral_constant).
template<class F>
inline void DispatchCurveEvalMode(const MinMaxCurve& curve, F&& f)
{
    switch (curve.GetEvalMode())
    {
    case kEvalScalar:
        f(std::integral_constant<int, kEvalScalar>());
        break;
    case kEvalOptimized:
        f(std::integral_constant<int, kEvalOptimized>());
        break;
    case kEvalOptimizedMinMax:
        f(std::integral_constant<int, kEvalOptimizedMinMax>());
        break;
    default:
        f(std::integral_constant<int, kEvalSlow>());
        break;
    }
}
