#pragma once

#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/Vector3.h"

// A rotation quaternion stored (x, y, z, w): the vector part first, the scalar last. Products
// are Hamilton products; in a * b the rotation b acts on a vector first. Nothing here
// normalises its input: rotations are expected to be unit quaternions. A value type.
struct Quaternionf
{
    float x, y, z, w;

    constexpr Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    explicit Quaternionf(const float* p) : x(p[0]), y(p[1]), z(p[2]), w(p[3]) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Quaternionf& operator+=(const Quaternionf& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
    Quaternionf& operator-=(const Quaternionf& q) { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
    Quaternionf& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Quaternionf& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    Quaternionf& operator*=(const Quaternionf& q);
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    // Exact component equality; q and -q are the same rotation but compare unequal here.
    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const Quaternionf identity;
};

static_assert(sizeof(Quaternionf) == 4 * sizeof(float), "Quaternionf must stay four packed floats");

inline constexpr Quaternionf Quaternionf::identity = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// Hamilton product.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline Quaternionf& Quaternionf::operator*=(const Quaternionf& q)
{
    *this = *this * q;
    return *this;
}

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }

// The multiplicative inverse; equals the conjugate for a unit quaternion.
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) / SqrMagnitude(q); }

inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }

// Normalises, or gives the identity when the length is below Vector3f::epsilon.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float mag = Magnitude(q);
    if (mag < Vector3f::epsilon)
        return Quaternionf::identity;
    return q / mag;
}

// Rotates v by q; q is used without normalisation, with the same terms as QuaternionToMatrix,
// so the two always agree.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f(
        (1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
        (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
        (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

inline Vector3f InverseRotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    return RotateVectorByQuat(Conjugate(q), v);
}

// The component-wise blend along the shorter arc, normalised.
inline Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf end = Dot(a, b) < 0.0f ? -b : b;
    return Normalize(a + (end - a) * t);
}

// Rotation of angle radians about a unit axis.
inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float halfAngle = angle * 0.5f;
    const float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

// Axis and angle (radians, 0..2pi) of a unit quaternion; a rotation by (nearly) nothing gives
// the axis (1, 0, 0).
inline void QuaternionToAxisAngle(const Quaternionf& q, Vector3f* axis, float* angle)
{
    const float w = clamp(q.w, -1.0f, 1.0f);
    *angle = 2.0f * std::acos(w);
    const float s = std::sqrt(1.0f - w * w);
    if (s < Vector3f::epsilon)
        *axis = Vector3f::xAxis;
    else
        *axis = Vector3f(q.x, q.y, q.z) / s;
}

// The angle in radians between two unit rotations, 0..pi.
inline float AngularDistance(const Quaternionf& a, const Quaternionf& b)
{
    const float d = std::fabs(Dot(a, b));
    if (d >= kBiggestFloatSmallerThanOne)
        return 0.0f;
    return 2.0f * std::acos(d);
}

// True when a and b are the same rotation within epsilon (q and -q count as equal).
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = Vector3f::epsilon)
{
    const Quaternionf diff = a - b;
    const Quaternionf sum = a + b;
    return SqrMagnitude(diff) <= epsilon * epsilon || SqrMagnitude(sum) <= epsilon * epsilon;
}

inline bool IsFinite(const Quaternionf& q) { return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w); }

// Spherical interpolation along the shorter arc; t is not clamped, so it extrapolates outside
// [0, 1]. Callers offering a clamped form clamp t themselves.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

// result = (q1 * q2) * q3, also returned.
Quaternionf CreateQuaternionFromAxisQuaternions(const Quaternionf& q1, const Quaternionf& q2, const Quaternionf& q3,
    Quaternionf& result);

// Euler angles in radians about X, Y and Z, composed in the given order. An order outside
// 0..5 gives the identity (and QuaternionToEuler gives zero angles).
Quaternionf EulerToQuaternion(const Vector3f& euler, math::RotationOrder order = math::kRotationOrderDefault);

// Angles lie between -0.0001 and about 2pi. In gimbal lock the angle applied first is 0.
Vector3f QuaternionToEuler(const Quaternionf& q, math::RotationOrder order = math::kRotationOrderDefault);
