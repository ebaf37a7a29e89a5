/*
 * Implements the 3x3 matrix declared in the header: conversion from 4x4, products, determinant,
 * inversion, builders for scale, basis and rotation, and tolerance comparisons. Elements are
 * mostly reached through Get(row, column), which hides the column-major storage. Mutators change
 * the matrix in place, and those returning a reference can be chained. Inversion has no
 * elimination of its own: it pads to 4x4, calls InvertMatrix4x4_Full and copies the corner back
 * through the 4x4 assignment. Rotations come from free functions whose output layouts differ, so
 * each caller handles the layout it receives.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cstring>
#include <utility>

Matrix3x3f::Matrix3x3f(const Matrix4x4f& other)
{
    *this = other;
}

Matrix3x3f& Matrix3x3f::operator=(const Matrix4x4f& other)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = other.Get(r, c);
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& lhs, const Matrix3x3f& rhs)
{
    Matrix3x3f result;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            result.Get(r, c) = lhs.Get(r, 0) * rhs.Get(0, c) + lhs.Get(r, 1) * rhs.Get(1, c) + lhs.Get(r, 2) * rhs.Get(2, c);
    return result;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    *this = *this * other;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(float s)
{
    for (float& e : m_Data)
        e *= s;
    return *this;
}

float Matrix3x3f::GetDeterminant() const
{
    // Expands along the top row, each element times the 2x2 minor left by removing its row and
    // column, with signs +, -, +. For diag(2, 3, 4) only the first term survives: 2 * (3 * 4 - 0)
    // = 24.
    const Matrix3x3f& m = *this;
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1))
         - m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0))
         + m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    // The identity is its own inverse, and the elimination below gives back exactly its bits
    // (+0 off the diagonal, 1 on it); re-parenting under unrotated, unscaled parents asks this
    // all the time. A -0 anywhere fails the byte comparison and takes the elimination.
    if (std::memcmp(m_Data, identity.m_Data, sizeof(m_Data)) == 0)
        return true;
    // Padded with an identity row and column, the 4x4 inverse holds the 3x3 inverse in its
    // upper-left corner; the general elimination keeps the singular case defined (all zeros).
    Matrix4x4f padded(*this);
    // Input and output may share the buffer because the elimination copies its input first. On
    // failure padded is all zeros, so the assignment back zeroes this matrix too.
    const bool success = InvertMatrix4x4_Full(padded.GetPtr(), padded.GetPtr());
    *this = padded;
    return success;
}

void Matrix3x3f::InvertTranspose()
{
    // The order is free mathematically, and a failed Invert leaves zeros that Transpose keeps.
    // diag(2, 1, 1) becomes diag(0.5, 1, 1), the form that keeps normals perpendicular under
    // non-uniform scale.
    Invert();
    Transpose();
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasis(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    SetColumn(0, inX);
    SetColumn(1, inY);
    SetColumn(2, inZ);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    SetRow(0, inX);
    SetRow(1, inY);
    SetRow(2, inZ);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    *this = zero;
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& s)
{
    // Each column is multiplied by one component, so the scale acts on a vector before the
    // existing matrix does.
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& rotationAxis, float radians)
{
    // The function writes column-major floats, matching m_Data, so no reordering is needed.
    GetRotMatrixNormVec(m_Data, rotationAxis.GetPtr(), radians);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    // This result is indexed [row][column], the opposite of m_Data; a raw memory copy would store
    // the transpose, which is the reverse rotation.
    float mtx[3][3];
    fromToRotation(from.GetPtr(), to.GetPtr(), mtx);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = mtx[r][c];
    return *this;
}

bool Matrix3x3f::IsIdentity(float threshold) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(Get(r, c) - (r == c ? 1.0f : 0.0f)) <= threshold))
                return false;
    return true;
}

bool CompareApproximately(const Matrix3x3f& lhs, const Matrix3x3f& rhs, float tolerance)
{
    // Two equal infinities also compare as different, since their difference is NaN and fails the
    // <= test.
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(lhs[i] - rhs[i]) <= tolerance))
            return false;
    return true;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    // A quarter turn about z has z = w = 0.7071 and x = y = 0: element (0, 0) is 1 - 2 * 0.5 = 0
    // and (1, 0) is 2 * 0.5 = 1, so the x axis turns onto y. An all-zero quaternion yields the
    // identity.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m.Get(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    m.Get(1, 0) = 2.0f * (x * y + w * z);
    m.Get(2, 0) = 2.0f * (x * z - w * y);
    m.Get(0, 1) = 2.0f * (x * y - w * z);
    m.Get(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    m.Get(2, 1) = 2.0f * (y * z + w * x);
    m.Get(0, 2) = 2.0f * (x * z + w * y);
    m.Get(1, 2) = 2.0f * (y * z - w * x);
    m.Get(2, 2) = 1.0f - 2.0f * (x * x + y * y);
}
