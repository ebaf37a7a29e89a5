#pragma once

#include <cmath>

// The kernel's polynomial trigonometry: fixed polynomials in a fixed order of operations, so
// results are the same on every machine and never depend on libm. Errors are about 1e-3 radians
// (arc functions) and 1e-3 (sine and cosine); the joint conversions accept that.
namespace math
{
namespace trig_detail
{
constexpr float kInverseTwoPi = 0.159154937f;
constexpr float kTwoPi = 6.28318531f;

// sin(2π·t) for t in [−0.25, 0.25].
inline float SinQuarterPeriod(float t)
{
    const float t2 = t * t;
    return t * (kTwoPi + t2 * (-41.2831841f + 76.0354614f * t2));
}

// sin(2π·x) for any x: reduced to the nearest period, then folded onto [−0.25, 0.25].
inline float SinPeriods(float x)
{
    x = x - std::nearbyint(x);
    if (x > 0.25f)
        x = 0.5f - x;
    else if (x < -0.25f)
        x = -0.5f - x;
    return SinQuarterPeriod(x);
}
}

inline float sinPoly(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    return trig_detail::SinPeriods(angle * trig_detail::kInverseTwoPi);
}

// cos(a) = sin(a + quarter period).
inline float cosPoly(float angle)
{
    if (!std::isfinite(angle))
        return 1.0f;
    return trig_detail::SinPeriods(angle * trig_detail::kInverseTwoPi + 0.25f);
}

// atan(x) for |x| <= 1.
inline float atanUnit(float x)
{
    return x * (0.970562756f - 0.18951416f * (x * x));
}

// atan2(y, x): the smaller over the larger, the π/2 complement, then the quadrant by π.
inline float atan2Poly(float y, float x)
{
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    if (ax == 0.0f && ay == 0.0f)
        return 0.0f;
    float angle = ay <= ax ? atanUnit(ay / ax) : 1.57079633f - atanUnit(ax / ay);
    if (x < 0.0f)
        angle = 3.14159265f - angle;
    return y < 0.0f ? -angle : angle;
}

inline float atanPoly(float x)
{
    return atan2Poly(x, 1.0f);
}

// asin(x) for x in [−1, 1] (clamped); 1.57045996 (not π/2) is the fitted outer constant.
inline float asinPoly(float x)
{
    const float a = std::fmin(std::fabs(x), 1.0f);
    const float r = 1.57045996f - std::sqrt(1.0f - a) * (1.57045996f - 0.202755004f * a + 0.047259599f * (a * a));
    return x < 0.0f ? -r : r;
}
}
