/*
 * Provides a two-float vector with its operators, named constants and inline helpers for length,
 * interpolation and comparison. The helpers build on each other: Dot feeds SqrMagnitude and
 * Magnitude, and those feed normalisation and the approximate comparison. Apart from the compound
 * operators, Set and the mutable accessors, operations return new values.
 */
#pragma once

#include "Runtime/Math/FloatConversion.h"

// Two floats, no padding. A value type: safe to copy between threads, no shared state.
struct Vector2f
{
    // y must directly follow x: GetPtr and operator[] reach it by stepping from the address of x.
    float x, y;

    constexpr Vector2f() : x(0.0f), y(0.0f) {}
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}
    // p must point to at least two readable floats; explicit keeps a pointer from turning into a
    // vector unnoticed.
    explicit Vector2f(const float* p) : x(p[0]), y(p[1]) {}

    void Set(float inX, float inY) { x = inX; y = inY; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Valid indices are 0 and 1; nothing checks the range.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    // Exact comparison: 0 equals -0, and a vector holding a NaN is unequal even to itself.
    // CompareApproximately allows a tolerance.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    // Vector2f is still incomplete inside its own body, so constants of that type can only be
    // declared here. Their constexpr definitions follow the class, and inline lets many source
    // files include them.
    static const float epsilon;
    static const float infinity;
    static const Vector2f zero;
    static const Vector2f one;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
};

inline constexpr float Vector2f::epsilon = 0.00001f;
inline constexpr float Vector2f::infinity = std::numeric_limits<float>::infinity();
inline constexpr Vector2f Vector2f::zero = Vector2f(0.0f, 0.0f);
inline constexpr Vector2f Vector2f::one = Vector2f(1.0f, 1.0f);
inline constexpr Vector2f Vector2f::xAxis = Vector2f(1.0f, 0.0f);
inline constexpr Vector2f Vector2f::yAxis = Vector2f(0.0f, 1.0f);

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }

inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
// The z component of the 3D cross product: positive when b lies counter-clockwise of a.
inline float Cross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(Dot(v, v)); }
// A zero vector divides 0 by 0 and gives NaNs; NormalizeSafe covers that case.
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }

// Normalises, or returns defaultV when the length is at most Vector2f::epsilon.
inline Vector2f NormalizeSafe(const Vector2f& v, const Vector2f& defaultV = Vector2f::zero)
{
    float mag = Magnitude(v);
    // A NaN length fails this test too, so it also yields defaultV.
    if (mag > Vector2f::epsilon)
        return v / mag;
    return defaultV;
}

// t is not clamped: 0 gives from, 1 gives to, and 2 goes as far again beyond to.
inline Vector2f Lerp(const Vector2f& from, const Vector2f& to, float t) { return to * t + from * (1.0f - t); }
inline Vector2f Abs(const Vector2f& v) { return Vector2f(std::fabs(v.x), std::fabs(v.y)); }
// Works per component, so the result can mix a and b: (1, 5) and (3, 2) give (1, 2).
inline Vector2f min(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y); }
inline Vector2f max(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y); }

inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float maxDist = Vector2f::epsilon)
{
    // Comparing squares avoids the root. The limit is inclusive, and a NaN in either vector gives
    // false.
    return SqrMagnitude(b - a) <= maxDist * maxDist;
}

inline bool IsFinite(const Vector2f& v) { return IsFinite(v.x) && IsFinite(v.y); }
