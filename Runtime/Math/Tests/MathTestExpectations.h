#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Descriptions so that failing expectations show values, and tolerant comparisons that report
// which component differs. Kept in their own namespace so that other suites of this module may
// have helpers of the same names.
namespace mathtest
{
inline std::string Describe(const Vector3f& v)
{
    std::ostringstream os;
    os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return os.str();
}

inline std::string Describe(const Quaternionf& q)
{
    std::ostringstream os;
    os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return os.str();
}

template<class M>
std::string DescribeMatrix(const M& m, int n)
{
    std::ostringstream os;
    os << "\n";
    for (int r = 0; r < n; ++r)
    {
        os << "  [";
        for (int c = 0; c < n; ++c)
            os << (c ? ", " : "") << m.Get(r, c);
        os << "]\n";
    }
    return os.str();
}

inline std::string Describe(const Matrix4x4f& m) { return DescribeMatrix(m, 4); }
inline std::string Describe(const Matrix3x3f& m) { return DescribeMatrix(m, 3); }

inline ::testing::AssertionResult VectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << "expected " << Describe(expected) << ", got " << Describe(actual);
    return ::testing::AssertionSuccess();
}

// Equal as rotations: q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& expected, const Quaternionf& actual, float tolerance)
{
    const float sign = Dot(expected, actual) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(expected[i] - sign * actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << "expected " << Describe(expected) << ", got " << Describe(actual);
    return ::testing::AssertionSuccess();
}

template<class M>
::testing::AssertionResult MatrixNear(const M& expected, const M& actual, float tolerance)
{
    constexpr int kCount = sizeof(M) / sizeof(float);
    for (int i = 0; i < kCount; ++i)
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << "element " << i << " differs; expected" << Describe(expected)
                                                 << "got" << Describe(actual);
    return ::testing::AssertionSuccess();
}

// A rotation about one axis (0, 1, 2 for X, Y, Z) written out by hand: an independent
// reference for the composed constructions.
inline Matrix3x3f AxisRotation(int axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    switch (axis)
    {
        case 0: return Matrix3x3f(1, 0, 0, 0, c, -s, 0, s, c);
        case 1: return Matrix3x3f(c, 0, s, 0, 1, 0, -s, 0, c);
        default: return Matrix3x3f(c, -s, 0, s, c, 0, 0, 0, 1);
    }
}
}
