#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"

// Curves the particle module tests build their cases from.
namespace particletest
{
inline MinMaxCurve Constant(float value)
{
    MinMaxCurve c;
    c.SetScalar(value);
    return c;
}

// A random value between lo and hi per particle.
inline MinMaxCurve TwoConstants(float lo, float hi)
{
    MinMaxCurve c;
    AnimationCurve a, b;
    a.AddKey(AnimationCurve::Keyframe(0.0f, hi));
    b.AddKey(AnimationCurve::Keyframe(0.0f, lo));
    c.SetCurves(a, b);
    c.SetMode(kMMCTwoConstants);
    return c;
}

// 1 at time 0 falling straight to 0 at time 1.
inline MinMaxCurve Falling()
{
    MinMaxCurve c;
    AnimationCurve falling;
    const AnimationCurve::Keyframe keys[2] = {{0.0f, 1.0f, -1.0f, -1.0f}, {1.0f, 0.0f, -1.0f, -1.0f}};
    falling.Assign(keys, keys + 2);
    c.SetCurves(falling, AnimationCurve());
    c.SetMode(kMMCCurve);
    return c;
}
}  // namespace particletest
