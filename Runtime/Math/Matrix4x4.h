#pragma once

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>

// Scale classification of a transform. ComputeTransformType yields 0, 1 or 2; the transform
// hierarchy adds kTransformTypeOddNegativeScale when an odd number of axes are negative.
enum TransformType
{
    kTransformTypeNoScale = 0,
    kTransformTypeUniformScale = 1,
    kTransformTypeNonUniformScale = 2,
    kTransformTypeOddNegativeScale = 4
};

inline TransformType operator|(TransformType a, TransformType b)
{
    return static_cast<TransformType>(static_cast<int>(a) | static_cast<int>(b));
}
inline TransformType operator&(TransformType a, TransformType b)
{
    return static_cast<TransformType>(static_cast<int>(a) & static_cast<int>(b));
}

// Sixteen floats in column-major order: element (r, c) at m_Data[r + 4c]. Transforms column
// vectors (p' = M p); the translation is m_Data[12..14]; an affine matrix has the bottom row
// (0, 0, 0, 1). A value type with no alignment requirement (the kernels load unaligned).
class Matrix4x4f
{
public:
    float m_Data[16];

    // Identity.
    constexpr Matrix4x4f()
        : m_Data{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    // Sixteen floats in storage (column-major) order.
    explicit Matrix4x4f(const float data[16])
    {
        for (int i = 0; i < 16; ++i)
            m_Data[i] = data[i];
    }
    // Upper-left 3x3 copied, element 15 = 1, the rest 0.
    explicit Matrix4x4f(const Matrix3x3f& other) { *this = other; }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetAxisX(const Vector3f& v) { m_Data[0] = v.x; m_Data[1] = v.y; m_Data[2] = v.z; }
    void SetAxisY(const Vector3f& v) { m_Data[4] = v.x; m_Data[5] = v.y; m_Data[6] = v.z; }
    void SetAxisZ(const Vector3f& v) { m_Data[8] = v.x; m_Data[9] = v.y; m_Data[10] = v.z; }
    void SetPosition(const Vector3f& v) { m_Data[12] = v.x; m_Data[13] = v.y; m_Data[14] = v.z; }

    Vector4f GetColumn(int c) const { return Vector4f(m_Data + 4 * c); }
    Vector4f GetRow(int r) const { return Vector4f(m_Data[r], m_Data[r + 4], m_Data[r + 8], m_Data[r + 12]); }
    void SetColumn(int c, const Vector4f& v)
    {
        m_Data[4 * c] = v.x; m_Data[4 * c + 1] = v.y; m_Data[4 * c + 2] = v.z; m_Data[4 * c + 3] = v.w;
    }
    void SetRow(int r, const Vector4f& v)
    {
        m_Data[r] = v.x; m_Data[r + 4] = v.y; m_Data[r + 8] = v.z; m_Data[r + 12] = v.w;
    }

    Matrix4x4f& operator=(const Matrix3x3f& other);
    // this = this * other through a temporary, so other may be this.
    Matrix4x4f& operator*=(const Matrix4x4f& other);

    // M (p, 1) without perspective division.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(
            m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
            m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
            m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // Upper 3x3 times v (no translation).
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(
            m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
            m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(
            m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
            m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
            m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }
    // M (p, 1) divided by w. A w of exactly 0 writes (0, 0, 0) and returns false.
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;
    // As above without the translation column.
    bool PerspectiveMultiplyVector3(const Vector3f& v, Vector3f& out) const;
    // Inverse of MultiplyPoint3 for a matrix whose upper 3x3 is a pure rotation.
    Vector3f InverseMultiplyPoint3Affine(const Vector3f& p) const;
    Vector3f InverseMultiplyVector3Affine(const Vector3f& v) const;

    // True when every element is within threshold of the identity's (NaN gives false).
    bool IsIdentity(float threshold = Vector3f::epsilon) const;
    // Full cofactor expansion in double precision, rounded to float.
    float GetDeterminant() const;

    // In place; on failure the matrix becomes all zeros and false is returned.
    bool Invert_Full();
    bool Invert_General3D();
    Matrix4x4f& Transpose();

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetBasis(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    Matrix4x4f& SetBasisTransposed(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    // The axes are used as given, without normalising them.
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& inPosition, const Vector3f& inX,
        const Vector3f& inY, const Vector3f& inZ);
    Matrix4x4f& SetScale(const Vector3f& s);
    // M = M * diag(s.x, s.y, s.z, 1).
    Matrix4x4f& Scale(const Vector3f& s);
    // M = M * T(v); on a projection matrix the w row changes as well.
    Matrix4x4f& Translate(const Vector3f& v);
    Matrix4x4f& SetTranslate(const Vector3f& v);
    // M = T(position) R.
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    // M = T(position) R S.
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // M = R^-1 T(-position), the inverse of SetTR for a unit rotation.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);

    // Projections map depth to the -1..1 clip range (OpenGL convention).
    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspective(float x0, float x1, float y0, float y1, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity = Matrix4x4f();

inline Matrix4x4f& Matrix4x4f::operator=(const Matrix3x3f& other)
{
    m_Data[0] = other.m_Data[0]; m_Data[1] = other.m_Data[1]; m_Data[2] = other.m_Data[2]; m_Data[3] = 0.0f;
    m_Data[4] = other.m_Data[3]; m_Data[5] = other.m_Data[4]; m_Data[6] = other.m_Data[5]; m_Data[7] = 0.0f;
    m_Data[8] = other.m_Data[6]; m_Data[9] = other.m_Data[7]; m_Data[10] = other.m_Data[8]; m_Data[11] = 0.0f;
    m_Data[12] = 0.0f; m_Data[13] = 0.0f; m_Data[14] = 0.0f; m_Data[15] = 1.0f;
    return *this;
}

// out = lhs * rhs; out may equal lhs or rhs. SSE2 on x86-64; every lane sums in the same
// order as the scalar form, so both give identical bits.
void MultiplyMatrices4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out);

inline Matrix4x4f operator*(const Matrix4x4f& lhs, const Matrix4x4f& rhs)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(&lhs, &rhs, &result);
    return result;
}

inline Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    MultiplyMatrices4x4(this, &other, this);
    return *this;
}

// Affine product: rows 0..2 of out from lhs and rhs taken with bottom rows (0, 0, 0, 1); the
// inputs' bottom rows are not read; out's bottom row is (0, 0, 0, 1). out must be distinct
// from both inputs.
void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);

// Gaussian elimination with partial pivoting. A singular matrix zeroes all 16 elements of out
// and returns false. out may equal in.
bool InvertMatrix4x4_Full(const float* in, float* out);
// For affine matrices (the bottom row of in is not read; out's is (0, 0, 0, 1)). A 3x3
// determinant whose square is below 1e-25 zeroes out and returns false. out may equal in.
bool InvertMatrix4x4_General3D(const float* in, float* out);

// source and destination may be the same matrix.
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);

TransformType ComputeTransformType(const Matrix4x4f& matrix, float epsilon = Vector3f::epsilon);
// The length of column 0's upper three elements.
float ComputeUniformScale(const Matrix4x4f& matrix);

// Every element pair within tolerance (a difference equal to the tolerance passes; NaN fails).
bool CompareApproximately(const Matrix4x4f& lhs, const Matrix4x4f& rhs, float tolerance = Vector3f::epsilon);

// q is used without normalisation; translation 0 and bottom row (0, 0, 0, 1).
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);

// out[i] = upper 3x3 * in[i]. Nothing happens for count < 1; each point is read whole before it
// is written, so out may equal in.
void TransformPoints3x3(const Matrix4x4f& matrix, const Vector3f* in, Vector3f* out, int count);
// Strides in bytes.
void TransformPoints3x3(const Matrix4x4f& matrix, const Vector3f* in, std::size_t inStride,
    Vector3f* out, std::size_t outStride, int count);
// out[i] = upper 3x3 * in[i] + translation; no perspective division. Strides in bytes.
void TransformPoints3x4(const Matrix4x4f& matrix, const Vector3f* in, std::size_t inStride,
    Vector3f* out, std::size_t outStride, int count);

// The rotation of a rotation matrix (upper-left 3x3 for the 4x4 form), normalised.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q);

// The rotation turning the direction of from into the direction of to; any lengths. A vector
// shorter than Vector3f::epsilon gives the identity.
Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to);

// On failure (see LookRotationToMatrix) returns false and leaves q unchanged.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* q);
