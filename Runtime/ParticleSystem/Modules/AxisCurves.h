#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"

// The evaluation mode of three per-axis curves taken together: one loop serves all three, so
// it is only as fast as the slowest curve allows.
inline int JointEvalMode(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    bool allScalar = true, allOptimized = true, allRandom = true;
    for (const MinMaxCurve* c : curves)
    {
        allScalar = allScalar && c->GetMode() == kMMCScalar;
        allOptimized = allOptimized && c->OptimizedFormFollowsMode();
        allRandom = allRandom && (c->GetMode() == kMMCTwoCurves || c->GetMode() == kMMCTwoConstants);
    }
    if (allScalar)
        return kEvalScalar;
    if (allOptimized)
        return allRandom ? kEvalOptimizedMinMax : kEvalOptimized;
    return kEvalSlow;
}

// Once and twice integrated copies of one axis, in the optimized or the general form.
struct IntegratedAxis
{
    bool optimized;
    MinMaxOptimizedPolyCurves once, twice;
    MinMaxPolyCurves generalOnce, generalTwice;

    IntegratedAxis(const MinMaxCurve& curve, bool useOptimized) : optimized(useOptimized)
    {
        if (optimized)
        {
            once = twice = curve.polyCurves;
            once.Integrate();
            twice.DoubleIntegrate();
        }
        else
        {
            BuildCurves(generalOnce, curve.GetCurves(), curve.GetScalar(), curve.GetMode());
            generalTwice = generalOnce;
            generalOnce.Integrate();
            generalTwice.DoubleIntegrate();
        }
    }

    float Velocity(float t, float r) const
    {
        return optimized ? (1.0f - r) * once.min.EvaluateIntegrated(t) + r * once.max.EvaluateIntegrated(t)
                         : (1.0f - r) * generalOnce.min.EvaluateIntegrated(t) + r * generalOnce.max.EvaluateIntegrated(t);
    }
    float Position(float t, float r) const
    {
        return optimized
            ? (1.0f - r) * twice.min.EvaluateDoubleIntegrated(t) + r * twice.max.EvaluateDoubleIntegrated(t)
            : (1.0f - r) * generalTwice.min.EvaluateDoubleIntegrated(t) + r * generalTwice.max.EvaluateDoubleIntegrated(t);
    }
};
