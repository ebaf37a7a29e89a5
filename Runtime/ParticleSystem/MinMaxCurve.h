#pragma once

#include <cstdint>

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

struct MinMaxOptimizedPolyCurves
{
    OptimizedPolynomialCurve max;
    OptimizedPolynomialCurve min;

    float Evaluate(float t, float r) const { return (1.0f - r) * min.Evaluate(t) + r * max.Evaluate(t); }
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
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct MinMaxPolyCurves
{
    PolynomialCurve max;
    PolynomialCurve min;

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
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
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
