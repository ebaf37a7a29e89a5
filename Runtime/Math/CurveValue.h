#pragma once

#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Component access for the value types a keyframed curve can hold (float, Vector3f,
// Quaternionf). Curve code that must treat each component on its own (stepped keys, key
// stripping, merging a float curve into one component) goes through these instead of
// depending on the operators a value type happens to offer. Pure functions, any thread.
template<class T>
struct CurveValueTraits;

template<>
struct CurveValueTraits<float>
{
    static constexpr int kComponentCount = 1;
    static float& Component(float& v, int) { return v; }
    static float Component(const float& v, int) { return v; }
    static float Zero() { return 0.0f; }
};

template<>
struct CurveValueTraits<Vector3f>
{
    static constexpr int kComponentCount = 3;
    static float& Component(Vector3f& v, int i) { return v[i]; }
    static float Component(const Vector3f& v, int i) { return v[i]; }
    static Vector3f Zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
};

template<>
struct CurveValueTraits<Quaternionf>
{
    static constexpr int kComponentCount = 4;
    static float& Component(Quaternionf& v, int i) { return v[i]; }
    static float Component(const Quaternionf& v, int i) { return v[i]; }
    // Not the identity: an empty quaternion curve evaluates to all zeros.
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

// True when every component is finite (no infinity, no NaN: exponent bits not all ones).
template<class T>
inline bool IsCurveValueFinite(const T& v)
{
    for (int i = 0; i < CurveValueTraits<T>::kComponentCount; ++i)
    {
        if (!IsFinite(CurveValueTraits<T>::Component(v, i)))
            return false;
    }
    return true;
}

// The same scalar in every component.
template<class T>
inline T CurveValueFill(float s)
{
    T v = CurveValueTraits<T>::Zero();
    for (int i = 0; i < CurveValueTraits<T>::kComponentCount; ++i)
        CurveValueTraits<T>::Component(v, i) = s;
    return v;
}

// Cubic Hermite form of one segment at s in [0, 1]: v0 and v1 are the end values, m1 and m2 the
// end tangents already scaled by the segment's length. The evaluation order is fixed, so the
// curve's uncached evaluation and the in-between keys of the curve utilities agree bit for bit.
template<class T>
inline T CurveHermiteValue(float s, const T& v0, const T& m1, const T& v1, const T& m2)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    const float h11 = s3 - s2;
    return v0 * h00 + m1 * h10 + v1 * h01 + m2 * h11;
}
