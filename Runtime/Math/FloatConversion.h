#pragma once

// Scalar helpers every math type builds on. All are pure functions of their arguments and may
// be called from any thread. The file is compiled without -ffast-math, so the NaN tests below
// are real tests.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

inline constexpr float kPI = 3.14159265358979323846264338327950288419716939937510f;
inline constexpr float kTwoPI = 2.0f * kPI;
inline constexpr float kHalfPI = 0.5f * kPI;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;
inline constexpr float kBiggestFloatSmallerThanOne = 0.99999994f;

inline float Deg2Rad(float degrees) { return degrees * kDeg2Rad; }
inline float Rad2Deg(float radians) { return radians * kRad2Deg; }

inline float Abs(float v) { return std::fabs(v); }
inline double Abs(double v) { return std::fabs(v); }
inline int Abs(int v) { return v < 0 ? -v : v; }

inline float Sqrt(float v) { return std::sqrt(v); }
inline double Sqrt(double v) { return std::sqrt(v); }

inline float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

template<class T>
inline T clamp(T value, T lo, T hi)
{
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return value;
}

inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

inline float Lerp(float from, float to, float t) { return to * t + from * (1.0f - t); }

// Inverse of Lerp; 0 when the range is empty.
inline float InverseLerp(float from, float to, float value)
{
    if (from < to)
    {
        if (value < from)
            return 0.0f;
        if (value > to)
            return 1.0f;
        return (value - from) / (to - from);
    }
    if (from > to)
    {
        if (value < to)
            return 1.0f;
        if (value > from)
            return 0.0f;
        return 1.0f - (value - to) / (from - to);
    }
    return 0.0f;
}

// Absolute tolerance; a difference exactly equal to the tolerance passes, NaN never does.
inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f)
{
    return std::fabs(a - b) <= epsilon;
}

inline bool IsNAN(float v) { return v != v; }
inline bool IsNAN(double v) { return v != v; }
inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(double v) { return std::isfinite(v); }

inline std::uint32_t FloatAsBits(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

inline float BitsAsFloat(std::uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

inline int FloorfToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilfToInt(float f) { return static_cast<int>(std::ceil(f)); }
// Halves round up (towards +infinity), as floor(f + 0.5).
inline int RoundfToInt(float f) { return FloorfToInt(f + 0.5f); }
inline float Roundf(float f) { return std::floor(f + 0.5f); }

// Wraps t into [0, length); the result has the sign convention of floor, not of fmod.
inline float Repeat(float t, float length) { return t - std::floor(t / length) * length; }

// Ping-pongs t between 0 and length.
inline float PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Signed difference of two angles in radians, in (-pi, pi].
inline float DeltaAngleRad(float current, float target)
{
    float delta = Repeat(target - current, kTwoPI);
    if (delta > kPI)
        delta -= kTwoPI;
    return delta;
}

inline float SmoothStep(float from, float to, float t)
{
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

inline bool IsPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

inline std::uint32_t NextPowerOfTwo(std::uint32_t v)
{
    if (v == 0)
        return 1;
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}
