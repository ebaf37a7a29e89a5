#pragma once

#include <cmath>
#include <emmintrin.h>

#include "Runtime/dizozud/DizozudMath.h"

// The kernel's vector arithmetic on SSE2. Every result is computed in one fixed order of
// operations (no fused multiply-add; -ffp-contract=off), so it does not depend on the compiler's
// choices or on libm. Quaternions are (x, y, z, w); a ⊗ b applies b first.
namespace math
{
inline __m128 Load(const float4& v)
{
    return _mm_load_ps(&v.x);
}

inline float4 Store(__m128 v)
{
    float4 result;
    _mm_store_ps(&result.x, v);
    return result;
}

inline float4 operator+(const float4& a, const float4& b)
{
    return Store(_mm_add_ps(Load(a), Load(b)));
}
inline float4 operator-(const float4& a, const float4& b)
{
    return Store(_mm_sub_ps(Load(a), Load(b)));
}
inline float4 operator*(const float4& a, const float4& b)
{
    return Store(_mm_mul_ps(Load(a), Load(b)));
}
inline float4 operator*(const float4& a, float s)
{
    return Store(_mm_mul_ps(Load(a), _mm_set1_ps(s)));
}
inline float4 operator*(float s, const float4& a)
{
    return a * s;
}
inline float4 operator-(const float4& a)
{
    return Store(_mm_xor_ps(Load(a), _mm_set1_ps(-0.0f)));
}
inline bool operator==(const float4& a, const float4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// ((x·x + y·y) + z·z) + w·w.
inline float dot(const float4& a, const float4& b)
{
    return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
}
// (x·x + y·y) + z·z.
inline float dot3(const float4& a, const float4& b)
{
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

// 1/sqrt(x): the SSE estimate refined by two Newton steps y = y·(1.5 − (0.5·x)·y·y).
inline float rsqrt(float x)
{
    const __m128 v = _mm_set_ss(x);
    __m128 y = _mm_rsqrt_ss(v);
    const __m128 half = _mm_mul_ss(_mm_set_ss(0.5f), v);
    const __m128 threeHalves = _mm_set_ss(1.5f);
    for (int step = 0; step < 2; ++step)
        y = _mm_mul_ss(y, _mm_sub_ss(threeHalves, _mm_mul_ss(_mm_mul_ss(half, y), y)));
    return _mm_cvtss_f32(y);
}

// a scaled to unit length over four components; a zero-length (or non-finite) vector turns
// into the identity quaternion instead of NaN.
inline float4 quatNormalize(const float4& q)
{
    const float length2 = dot(q, q);
    if (!(length2 > 0.0f) || length2 == __builtin_inff())
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    return q * rsqrt(length2);
}

// a scaled to unit length over x, y, z (w kept 0); a zero-length vector stays zero.
inline float4 normalize3(const float4& v)
{
    const float length2 = dot3(v, v);
    if (!(length2 > 0.0f) || length2 == __builtin_inff())
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float s = rsqrt(length2);
    return float4(v.x * s, v.y * s, v.z * s, 0.0f);
}

inline float4 quatConj(const float4& q)
{
    return float4(-q.x, -q.y, -q.z, q.w);
}

// The Hamilton product a ⊗ b.
inline float4 quatMul(const float4& a, const float4& b)
{
    return float4(((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y,
                  ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z,
                  ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x,
                  ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z);
}

inline float4 cross3(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

// v rotated by the unit quaternion q on x, y, z: v + 2w(q × v) + q × (2 q × v); w is 0.
inline float4 quatMulVec(const float4& q, const float4& v)
{
    const float4 twoCross = cross3(q, v) * 2.0f;
    const float4 r = v + twoCross * q.w + cross3(q, twoCross);
    return float4(r.x, r.y, r.z, 0.0f);
}

// b, or −b when it lies in the other hemisphere than a (the sign bit of their dot product).
inline float4 quatAlign(const float4& a, const float4& b)
{
    return std::signbit(dot(a, b)) ? -b : b;
}

inline float4 lerp(const float4& a, const float4& b, float t)
{
    return a + (b - a) * t;
}
}
