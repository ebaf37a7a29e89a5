#pragma once

#include "Runtime/Math/FloatConversion.h"

// Three floats packed without gaps: an array of Vector3f is a plain run of float triples, which
// vertex streams and the vertex kernels rely on. A value type with no shared state.
struct Vector3f
{
    float x, y, z;

    constexpr Vector3f() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* p) : x(p[0]), y(p[1]), z(p[2]) {}

    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }
    void Set(const float* p) { x = p[0]; y = p[1]; z = p[2]; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    // The common length threshold below which a vector counts as zero.
    static const float epsilon;
    static const float infinity;
    static const Vector3f infinityVec;
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "Vector3f must stay a packed float triple");

inline constexpr float Vector3f::epsilon = 0.00001f;
inline constexpr float Vector3f::infinity = std::numeric_limits<float>::infinity();
inline constexpr Vector3f Vector3f::infinityVec = Vector3f(std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
inline constexpr Vector3f Vector3f::zero = Vector3f(0.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::one = Vector3f(1.0f, 1.0f, 1.0f);
inline constexpr Vector3f Vector3f::xAxis = Vector3f(1.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::yAxis = Vector3f(0.0f, 1.0f, 0.0f);
inline constexpr Vector3f Vector3f::zAxis = Vector3f(0.0f, 0.0f, 1.0f);

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }
// No guard: a zero vector gives NaNs. Use NormalizeSafe or NormalizeRobust when it can be zero.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }

// Normalises, or returns defaultV when the length is at most Vector3f::epsilon.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& defaultV = Vector3f::zero)
{
    float mag = Magnitude(v);
    if (mag > Vector3f::epsilon)
        return v / mag;
    return defaultV;
}

inline bool IsNormalized(const Vector3f& v, float epsilon = Vector3f::epsilon)
{
    return std::fabs(SqrMagnitude(v) - 1.0f) <= epsilon;
}

inline Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t) { return to * t + from * (1.0f - t); }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
inline Vector3f min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

// Projection of v onto the line through the origin along onto (onto need not be unit length).
inline Vector3f Project(const Vector3f& v, const Vector3f& onto) { return onto * (Dot(v, onto) / Dot(onto, onto)); }
inline Vector3f ReflectVector(const Vector3f& v, const Vector3f& normal) { return v - 2.0f * Dot(v, normal) * normal; }

inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float maxDist = Vector3f::epsilon)
{
    return SqrMagnitude(b - a) <= maxDist * maxDist;
}

inline bool IsFinite(const Vector3f& v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }

// In place: a and b (and c) become unit length and mutually perpendicular; a keeps its
// direction. Degenerate inputs get fixed fall-backs, never NaNs.
void OrthoNormalize(Vector3f* a, Vector3f* b);
void OrthoNormalize(Vector3f* a, Vector3f* b, Vector3f* c);

// A vector perpendicular to n, of unit length when n has unit length.
Vector3f OrthoNormalVectorFast(const Vector3f& n);

// Moves current towards target by at most maxDelta; a negative maxDelta moves away.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDelta);

// Unit vector of v that keeps its precision for tiny and huge vectors; writes 1/|v| to
// inverseLength. A vector whose components are all within 0.00001 of zero gives (0, 1, 0)
// with inverseLength 0.
Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength);
Vector3f NormalizeRobust(const Vector3f& v);

// Turns current towards target by at most maxAngle radians while changing its length by at
// most maxMagnitude.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxAngle, float maxMagnitude);

// Spherical interpolation of direction and linear interpolation of length; t is not clamped.
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t);
