#pragma once

#include "Runtime/Math/Vector3.h"

// Four floats, no padding. A value type with no shared state.
struct Vector4f
{
    float x, y, z, w;

    constexpr Vector4f() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}
    explicit Vector4f(const float* p) : x(p[0]), y(p[1]), z(p[2]), w(p[3]) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f xyz() const { return Vector3f(x, y, z); }

    Vector4f& operator+=(const Vector4f& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    Vector4f& operator-=(const Vector4f& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    Vector4f& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Vector4f& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    Vector4f operator-() const { return Vector4f(-x, -y, -z, -w); }

    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4f& v) const { return !(*this == v); }

    static const Vector4f zero;
    static const Vector4f one;
};

static_assert(sizeof(Vector4f) == 4 * sizeof(float), "Vector4f must stay four packed floats");

inline constexpr Vector4f Vector4f::zero = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr Vector4f Vector4f::one = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);

inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator*(const Vector4f& v, float s) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
inline Vector4f operator*(float s, const Vector4f& v) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
inline Vector4f operator/(const Vector4f& v, float s) { return Vector4f(v.x / s, v.y / s, v.z / s, v.w / s); }

inline Vector4f Scale(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Vector4f& v) { return Dot(v, v); }
inline float Magnitude(const Vector4f& v) { return std::sqrt(Dot(v, v)); }
inline Vector4f Normalize(const Vector4f& v) { return v / Magnitude(v); }
inline Vector4f Lerp(const Vector4f& from, const Vector4f& to, float t) { return to * t + from * (1.0f - t); }
inline Vector4f Abs(const Vector4f& v) { return Vector4f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)); }
inline Vector4f min(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w);
}
inline Vector4f max(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w);
}

inline bool CompareApproximately(const Vector4f& a, const Vector4f& b, float maxDist = Vector3f::epsilon)
{
    return SqrMagnitude(b - a) <= maxDist * maxDist;
}

inline bool IsFinite(const Vector4f& v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z) && IsFinite(v.w); }
