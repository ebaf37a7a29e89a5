#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;
struct Quaternionf;

// Nine floats in column-major order: element (row r, column c) lives at m_Data[r + 3c], so
// m_Data[0..2] is the first column. Applies to column vectors (v' = M v). A value type.
class Matrix3x3f
{
public:
    float m_Data[9];

    // Identity.
    constexpr Matrix3x3f() : m_Data{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    // Elements given row by row, as the matrix is written on paper.
    constexpr Matrix3x3f(float m00, float m01, float m02,
                         float m10, float m11, float m12,
                         float m20, float m21, float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22} {}
    // The upper-left 3x3 of a 4x4 matrix.
    explicit Matrix3x3f(const Matrix4x4f& other);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(m_Data[3 * c], m_Data[3 * c + 1], m_Data[3 * c + 2]); }
    Vector3f GetRow(int r) const { return Vector3f(m_Data[r], m_Data[r + 3], m_Data[r + 6]); }
    void SetColumn(int c, const Vector3f& v) { m_Data[3 * c] = v.x; m_Data[3 * c + 1] = v.y; m_Data[3 * c + 2] = v.z; }
    void SetRow(int r, const Vector3f& v) { m_Data[r] = v.x; m_Data[r + 3] = v.y; m_Data[r + 6] = v.z; }

    Matrix3x3f& operator=(const Matrix4x4f& other);
    // this = this * other; safe when other is this.
    Matrix3x3f& operator*=(const Matrix3x3f& other);
    Matrix3x3f& operator*=(float s);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(
            m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
            m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
            m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }
    // Multiplies by the transpose (the inverse, for a rotation).
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(
            m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
            m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
            m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    float GetDeterminant() const;
    Matrix3x3f& Transpose();

    // In place. A singular matrix becomes all zeros and false is returned.
    bool Invert();
    // Invert, then transpose; a singular matrix ends as all zeros (nothing is reported).
    void InvertTranspose();

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // x, y, z become columns 0, 1, 2.
    Matrix3x3f& SetBasis(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    // x, y, z become rows 0, 1, 2.
    Matrix3x3f& SetBasisTransposed(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    Matrix3x3f& SetScale(const Vector3f& s);
    // M = M * diag(s).
    Matrix3x3f& Scale(const Vector3f& s);

    // Rotation of angle radians about a unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& rotationAxis, float radians);
    // The rotation taking the unit vector from to the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    bool IsIdentity(float threshold = Vector3f::epsilon) const;

    static const Matrix3x3f zero;
    static const Matrix3x3f identity;
};

inline constexpr Matrix3x3f Matrix3x3f::zero = Matrix3x3f(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr Matrix3x3f Matrix3x3f::identity = Matrix3x3f();

inline Vector3f operator*(const Matrix3x3f& m, const Vector3f& v) { return m.MultiplyVector3(v); }
Matrix3x3f operator*(const Matrix3x3f& lhs, const Matrix3x3f& rhs);

bool CompareApproximately(const Matrix3x3f& lhs, const Matrix3x3f& rhs, float tolerance = Vector3f::epsilon);

// q is used without normalisation.
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);

// Nine floats in column-major order; the axis must have unit length. A positive angle turns
// counter-clockwise when looking down the axis towards the origin.
void GetRotMatrixNormVec(float* out, const float* inVec, float radians);

// Unit vectors in, the rotation taking from to to out, indexed [row][column].
void fromToRotation(const float from[3], const float to[3], float mtx[3][3]);

// Rotation applying Z first, then X, then Y (the order kRotationOrderZXY).
void EulerToMatrix(const Vector3f& euler, Matrix3x3f& matrix);

// Columns x, y, z with z along view and y as close to up as possible. A zero view, or an up
// parallel to view, writes the identity and returns false; an up so nearly parallel that the
// basis loses precision returns false and leaves m unchanged.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m);
