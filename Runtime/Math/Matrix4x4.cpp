/*
 * Implements 4x4 transform arithmetic: products, two inversions, point and direction transforms,
 * builders for transforms and projections, and scale classification. Free functions do the heavy
 * work on matrices or raw column-major floats, and several members are thin wrappers that pass
 * their own storage as both input and output. Such calls rely on the kernels reading their input,
 * or building the result in a local, before writing. Affine routines assume a bottom row of (0, 0,
 * 0, 1), while the full inverse and the perspective multiplies use all four rows. SSE2 paths keep
 * the scalar order of additions.
 */
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
    // Below this squared 3x3 determinant an affine matrix counts as singular; a uniform scale
    // of 1e-4 (det^2 = 1e-24) still inverts, one of 1e-5 (det^2 = 1e-30) does not.
    const double kGeneral3DSingularThreshold = 1e-25;
}

void MultiplyMatrices4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out)
{
    // Column j of the product is sum_k column k of lhs times rhs(k, j), summed k = 0..3 in order.
    const float* a = lhs->GetPtr();
    const float* b = rhs->GetPtr();
    // The product is gathered locally because out may be an input: in the scalar loop, writing
    // straight into an aliased lhs would change a[0] before the later columns have used it.
    float result[16];
#if defined(__SSE2__)
    const __m128 a0 = _mm_loadu_ps(a + 0);
    const __m128 a1 = _mm_loadu_ps(a + 4);
    const __m128 a2 = _mm_loadu_ps(a + 8);
    const __m128 a3 = _mm_loadu_ps(a + 12);
    for (int j = 0; j < 4; ++j)
    {
        // Each of the four values in this rhs column is spread over a whole register and weights
        // one lhs column, so one pass yields a complete result column.
        const float* bc = b + 4 * j;
        __m128 sum = _mm_mul_ps(a0, _mm_set1_ps(bc[0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(a1, _mm_set1_ps(bc[1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_set1_ps(bc[2])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a3, _mm_set1_ps(bc[3])));
        _mm_storeu_ps(result + 4 * j, sum);
    }
#else
    for (int j = 0; j < 4; ++j)
        for (int r = 0; r < 4; ++r)
            result[r + 4 * j] = a[r] * b[4 * j] + a[r + 4] * b[4 * j + 1] + a[r + 8] * b[4 * j + 2] + a[r + 12] * b[4 * j + 3];
#endif
    std::memcpy(out->GetPtr(), result, sizeof(result));
}

void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = lhs.Get(r, 0) * rhs.Get(0, c) + lhs.Get(r, 1) * rhs.Get(1, c) + lhs.Get(r, 2) * rhs.Get(2, c);
        // The implied 1 at the bottom of rhs's translation column brings in lhs's own translation.
        // With pure translations of 1 and 2 along x this gives 1 * 2 + 0 + 0 + 1 = 3. Results go
        // directly into out, which is why it must not be one of the inputs.
        out.Get(r, 3) = lhs.Get(r, 0) * rhs.Get(0, 3) + lhs.Get(r, 1) * rhs.Get(1, 3) + lhs.Get(r, 2) * rhs.Get(2, 3)
                      + lhs.Get(r, 3);
    }
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    // Without the temporary, an in-place transpose would overwrite (0, 1) before (1, 0) had read
    // it.
    Matrix4x4f temp;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            temp.Get(r, c) = source->Get(c, r);
    *destination = temp;
}

namespace
{
    // One elimination step on the identity half: row -= factor * pivotRow, skipping terms
    // whose pivot-row element is exactly 0 (so an infinite factor does not turn 0 into NaN).
    void EliminateRightHalf(float* row, const float* pivotRow, float factor)
    {
        for (int c = 4; c < 8; ++c)
        {
            const float s = pivotRow[c];
            if (s != 0.0f)
                row[c] -= factor * s;
        }
    }

    // Brings the largest |row[column]| of rows[first..3] to rows[first], comparing neighbours
    // from the bottom up; a tie keeps the upper row.
    void PartialPivot(float* rows[4], int first, int column)
    {
        // Only the pointers move, so a swap carries both halves of the augmented row. With column
        // values 1, 3, 2 in rows 1 to 3, the 2 stays below the 3, then the 3 passes the 1, leaving
        // 3, 1, 2.
        for (int r = 3; r > first; --r)
            if (std::fabs(rows[r][column]) > std::fabs(rows[r - 1][column]))
                std::swap(rows[r], rows[r - 1]);
    }
}

bool InvertMatrix4x4_Full(const float* in, float* out)
{
    // Step 1: the augmented system [M | I], handled through swappable row pointers.
    float augmented[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // The input is column-major while the work array is indexed by row, since elimination
            // and swapping act on whole rows. After this loop the input is no longer read, which
            // allows out to be the same buffer.
            augmented[r][c] = in[r + 4 * c];
            augmented[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }
    float* rows[4] = {augmented[0], augmented[1], augmented[2], augmented[3]};

    // Steps 2 and 3: forward elimination.
    for (int j = 0; j < 4; ++j)
    {
        // Using the largest remaining element as pivot keeps the factors below at magnitude 1 or
        // less, which limits the growth of rounding errors.
        PartialPivot(rows, j, j);
        const float* pivotRow = rows[j];
        const float pivot = pivotRow[j];
        // The pivot is the largest candidate, so zero here means the rest of the column is zero
        // and no inverse exists. The test is exact: a tiny non-zero pivot still goes on.
        if (pivot == 0.0f)
        {
            // Step 5: singular.
            for (int i = 0; i < 16; ++i)
                out[i] = 0.0f;
            return false;
        }
        for (int r = j + 1; r < 4; ++r)
        {
            float* row = rows[r];
            const float factor = row[j] / pivot;
            // Column j itself is not cleared below the pivot; those stale values are never read
            // again, because back substitution uses only the diagonal and what lies to its right.
            for (int c = j + 1; c < 4; ++c)
                row[c] -= factor * pivotRow[c];
            EliminateRightHalf(row, pivotRow, factor);
        }
    }

    // Step 4: scale the last row, then substitute back upward.
    {
        float* r3 = rows[3];
        // The division cannot be by zero, since the last pass of the loop above has already tested
        // this element as a pivot.
        const float s = 1.0f / r3[3];
        for (int c = 4; c < 8; ++c)
            r3[c] *= s;
    }
    for (int j = 2; j >= 0; --j)
    {
        float* row = rows[j];
        const float s = 1.0f / row[j];
        for (int c = 4; c < 8; ++c)
        {
            float value = row[c];
            // Rows below j already hold finished rows of the inverse, so their share is removed
            // before dividing by the pivot. This is why the outer loop must run upward from row 2.
            for (int k = 3; k > j; --k)
                value -= rows[k][c] * row[k];
            row[c] = s * value;
        }
    }

    // Reading through the pointers gives the inverse rows in their right order. The swaps were
    // applied to the identity half as well, so no permutation has to be undone.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r + 4 * c] = rows[r][c + 4];
    return true;
}

bool InvertMatrix4x4_General3D(const float* in, float* out)
{
    // Read everything first: out may equal in.
    const float a00 = in[0], a10 = in[1], a20 = in[2];
    const float a01 = in[4], a11 = in[5], a21 = in[6];
    const float a02 = in[8], a12 = in[9], a22 = in[10];
    const float t0 = in[12], t1 = in[13], t2 = in[14];

    // Step 1: the six triple products, split by sign so the sum loses as little as possible.
    const float terms[6] = {
        a00 * a11 * a22, a10 * a21 * a02, a20 * a01 * a12,
        -a20 * a11 * a02, -a10 * a01 * a22, -a00 * a21 * a12};
    // Adding like-signed terms first leaves a single subtraction where cancellation can occur. For
    // diag(2, 3, 4), positive ends at 24 and negative at 0.
    float positive = 0.0f;
    float negative = 0.0f;
    for (float term : terms)
    {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    }
    const float det = positive + negative;

    // Step 2.
    const double det64 = det;
    // Squaring drops the sign, so a mirrored matrix is judged by size alone. The limit corresponds
    // to a determinant magnitude of about 3.2e-13.
    if (det64 * det64 < kGeneral3DSingularThreshold)
    {
        for (int i = 0; i < 16; ++i)
            out[i] = 0.0f;
        return false;
    }

    // Step 3: adjugate over determinant.
    const float invDet = 1.0f / det;
    // Each i value is named by its row and column in the inverse and comes from the cofactor at
    // the transposed position: i01 uses the minor left by removing row 1 and column 0.
    const float i00 = (a11 * a22 - a21 * a12) * invDet;
    const float i01 = -(a01 * a22 - a21 * a02) * invDet;
    const float i02 = (a01 * a12 - a11 * a02) * invDet;
    const float i10 = -(a10 * a22 - a20 * a12) * invDet;
    const float i11 = (a00 * a22 - a20 * a02) * invDet;
    const float i12 = -(a00 * a12 - a10 * a02) * invDet;
    const float i20 = (a10 * a21 - a20 * a11) * invDet;
    const float i21 = -(a00 * a21 - a20 * a01) * invDet;
    const float i22 = (a00 * a11 - a10 * a01) * invDet;

    // Step 4.
    out[0] = i00; out[1] = i10; out[2] = i20; out[3] = 0.0f;
    out[4] = i01; out[5] = i11; out[6] = i21; out[7] = 0.0f;
    out[8] = i02; out[9] = i12; out[10] = i22; out[11] = 0.0f;
    // The inverse of p' = A p + t is A^-1 p' - A^-1 t, so the new translation is the negated old
    // one passed through the inverted 3x3. With scale 2 and t.x = 4, i00 is 0.5 and out[12] is -2:
    // x = 1 maps to 6 and back to 0.5 * 6 - 2 = 1.
    out[12] = -(i00 * t0 + i01 * t1 + i02 * t2);
    out[13] = -(i10 * t0 + i11 * t1 + i12 * t2);
    out[14] = -(i20 * t0 + i21 * t1 + i22 * t2);
    out[15] = 1.0f;
    return true;
}

bool Matrix4x4f::Invert_Full()
{
    // This version reads all sixteen elements, so it also suits projection matrices.
    return InvertMatrix4x4_Full(m_Data, m_Data);
}

bool Matrix4x4f::Invert_General3D()
{
    // The bottom row is ignored and rewritten as (0, 0, 0, 1), so a projection matrix would lose
    // its w terms here; use Invert_Full for those.
    return InvertMatrix4x4_General3D(m_Data, m_Data);
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    TransposeMatrix4x4(this, this);
    return *this;
}

namespace
{
    // The divide by w after a projective multiply; w == 0 (a point at infinity) gives zero.
    bool PerspectiveDivide(const Vector4f& h, Vector3f& out)
    {
        if (h.w == 0.0f)
        {
            out = Vector3f::zero;
            return false;
        }
        const float invW = 1.0f / h.w;
        out = Vector3f(h.x * invW, h.y * invW, h.z * invW);
        return true;
    }
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    // With the perspective matrices built below, w is -z, so a point in the plane z = 0 takes the
    // failure path.
    return PerspectiveDivide(MultiplyVector4(Vector4f(p, 1.0f)), out);
}

bool Matrix4x4f::PerspectiveMultiplyVector3(const Vector3f& v, Vector3f& out) const
{
    // The input w of 0 cancels the translation column. Under an affine matrix the resulting w is
    // then 0 for any finite v, giving a zero vector and false, so this is useful only with
    // projective matrices.
    return PerspectiveDivide(MultiplyVector4(Vector4f(v, 0.0f)), out);
}

// The transpose equals the inverse only for a pure rotation. With a uniform scale of 2 this
// doubles the vector, where a true inverse would halve it.
Vector3f Matrix4x4f::InverseMultiplyVector3Affine(const Vector3f& v) const
{
    // Transpose of the upper 3x3.
    return Vector3f(
        m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
        m_Data[4] * v.x + m_Data[5] * v.y + m_Data[6] * v.z,
        m_Data[8] * v.x + m_Data[9] * v.y + m_Data[10] * v.z);
}

Vector3f Matrix4x4f::InverseMultiplyPoint3Affine(const Vector3f& p) const
{
    // MultiplyPoint3 rotates and then translates, so undoing it takes the translation off first.
    return InverseMultiplyVector3Affine(p - GetPosition());
}

bool Matrix4x4f::IsIdentity(float threshold) const
{
    // The test is a negated <= because comparisons with NaN are false; written as a plain > it
    // would accept NaN elements as identity.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(Get(r, c) - (r == c ? 1.0f : 0.0f)) <= threshold))
                return false;
    return true;
}

float Matrix4x4f::GetDeterminant() const
{
    // Every product and sum runs in double, so cancellation between large terms costs less
    // precision than it would in float.
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);

    // 2x2 minors of the bottom two rows, then the expansion along the top two.
    const double s0 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const double s1 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double s2 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double s3 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double s4 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double s5 = m[2][2] * m[3][3] - m[2][3] * m[3][2];

    // c0 to c3 are the 3x3 minors left by removing row 0 and the column of that number; the
    // alternating signs are applied in the final sum.
    const double c0 = m[1][1] * s5 - m[1][2] * s4 + m[1][3] * s3;
    const double c1 = m[1][0] * s5 - m[1][2] * s2 + m[1][3] * s1;
    const double c2 = m[1][0] * s4 - m[1][1] * s2 + m[1][3] * s0;
    const double c3 = m[1][0] * s3 - m[1][1] * s1 + m[1][2] * s0;

    return static_cast<float>(m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3);
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    // Element (3, 3) is cleared too, so the result is not affine. SetScale and SetOrtho put the 1
    // back afterwards, while the perspective builders leave it 0.
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    // All four columns are written, so any earlier translation or projection terms are discarded.
    SetColumn(0, Vector4f(inX, 0.0f));
    SetColumn(1, Vector4f(inY, 0.0f));
    SetColumn(2, Vector4f(inZ, 0.0f));
    SetColumn(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    // With orthonormal axes this is the inverse of what SetBasis builds from the same vectors.
    SetRow(0, Vector4f(inX, 0.0f));
    SetRow(1, Vector4f(inY, 0.0f));
    SetRow(2, Vector4f(inZ, 0.0f));
    SetRow(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& inPosition, const Vector3f& inX,
    const Vector3f& inY, const Vector3f& inZ)
{
    SetColumn(0, Vector4f(inX, 0.0f));
    SetColumn(1, Vector4f(inY, 0.0f));
    SetColumn(2, Vector4f(inZ, 0.0f));
    // The w of 1 completes the affine bottom row, the three axes having supplied its zeros.
    SetColumn(3, Vector4f(inPosition, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    // Row 3 is included so that the result is the exact product for projections as well. Column 3
    // is untouched, so an existing translation is not scaled.
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // The offset passes through the existing axes, so it is measured in the matrix's local space:
    // after a scale of 2, translating by 1 along x adds 2 to element (0, 3). Affine matrices have
    // zeros in row 3, which leaves their w unchanged.
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * v.x + Get(r, 1) * v.y + Get(r, 2) * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    SetIdentity();
    SetPosition(v);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    // The rotation must come first, because converting the quaternion rewrites the whole matrix
    // and resets the translation to 0.
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix(rotation, *this);
    // Scaling the columns makes the scale act before the rotation. The position is set afterwards
    // and stays unscaled.
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    // Negating x, y and z gives the conjugate, which is the inverse rotation only for a unit
    // quaternion. Translate then multiplies on the right, so a point has the position subtracted
    // before it is rotated back.
    QuaternionToMatrix(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    // Half the field of view is converted to radians: 90 degrees gives pi / 4 and a cotangent of
    // 1. The view direction is -z and w becomes -z. With near 1 and far 3, elements (2, 2) and (2,
    // 3) are -2 and -3, so z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1. The planes must
    // differ and the aspect must not be 0.
    const float halfAngle = ((fovyDegrees * 0.5f) / 360.0f) * 2.0f * kPI;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    const float deltaZ = zNear - zFar;
    SetZero();
    Get(0, 0) = cotangent / aspect;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / deltaZ;
    Get(2, 3) = 2.0f * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    // Depth terms match the field-of-view form, but x and y share one cotangent, as for an aspect
    // of 1.
    const float deltaZ = zNear - zFar;
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / deltaZ;
    Get(2, 3) = 2.0f * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float x0, float x1, float y0, float y1, float zNear, float zFar)
{
    // The y terms divide by (y0 - y1), the reverse of the x terms; callers pass y0 and y1 in
    // the order that yields their intended orientation.
    SetZero();
    // The window is given on the near plane: there x0 maps to -1 and x1 to 1, while y0 maps to 1
    // and y1 to -1. The (0, 2) and (1, 2) terms shift an off-centre window and vanish when its
    // edges are symmetric about 0.
    Get(0, 0) = 2.0f * zNear / (x1 - x0);
    Get(0, 2) = (x0 + x1) / (x1 - x0);
    Get(1, 1) = 2.0f * zNear / (y0 - y1);
    Get(1, 2) = (y0 + y1) / (y0 - y1);
    Get(2, 2) = -(zNear + zFar) / (zFar - zNear);
    Get(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    // Each axis is scaled to a width of 2 and then shifted: left 0 and right 10 give 0.2 x - 1, so
    // 0 maps to -1 and 10 to 1. The z scale is negative because the view looks along -z. Opposite
    // planes must not coincide, as their differences are divisors.
    Get(0, 0) = 2.0f / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(0, 3) = -(right + left) / (right - left);
    Get(1, 3) = -(top + bottom) / (top - bottom);
    Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

TransformType ComputeTransformType(const Matrix4x4f& matrix, float epsilon)
{
    // Lengths carry no sign, so a mirrored axis looks like an unmirrored one here; the
    // odd-negative flag has to come from elsewhere.
    const float sx = Magnitude(matrix.GetAxisX());
    const float sy = Magnitude(matrix.GetAxisY());
    const float sz = Magnitude(matrix.GetAxisZ());
    const float lo = std::min(sx, std::min(sy, sz));
    const float hi = std::max(sx, std::max(sy, sz));

    // Double precision keeps a very small epsilon from being rounded away when it is added to 1.
    const double e = epsilon;
    if (static_cast<double>(lo) >= 1.0 - e && static_cast<double>(hi) <= 1.0 + e)
        return kTransformTypeNoScale;
    // Must come before the ratio, which divides by lo. A matrix with all axes collapsed to zero is
    // therefore classed as non-uniform too.
    if (lo == 0.0f)
        return kTransformTypeNonUniformScale;
    const float ratio = hi / lo;
    if (static_cast<double>(ratio) < 1.0 + e)
        return kTransformTypeUniformScale;
    return kTransformTypeNonUniformScale;
}

float ComputeUniformScale(const Matrix4x4f& matrix)
{
    // Only the x axis is measured, so the value describes the whole matrix only when all axes
    // share one length; a scale of (2, 3, 4) reports 2.
    return Magnitude(matrix.GetAxisX());
}

bool CompareApproximately(const Matrix4x4f& lhs, const Matrix4x4f& rhs, float tolerance)
{
    // Matching infinities are rejected as well, because subtracting them gives NaN.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(lhs[i] - rhs[i]) <= tolerance))
            return false;
    return true;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(q, rotation);
    // The assignment from 3x3 fills in the zero translation and the affine bottom row.
    m = rotation;
}

namespace
{
    // Steps a pointer by bytes rather than elements, so points interleaved with other data can be
    // walked. The byte type follows the constness of T, which lets one template serve both input
    // and output.
    template<class T>
    T* Advance(T* p, std::size_t bytes)
    {
        using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + bytes);
    }
}

void TransformPoints3x3(const Matrix4x4f& matrix, const Vector3f* in, Vector3f* out, int count)
{
    // Tightly packed points are the strided case with a stride of one Vector3f.
    TransformPoints3x3(matrix, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

namespace
{
    // Points (kTranslate, MultiplyPoint3) or directions (MultiplyVector3), one at a time.
    // With SSE2 each coordinate is computed as those compute it: ((m0 x + m4 y) + m8 z) + m12,
    // four lanes at once. Exactly the 12 bytes of each point are read and written, the point
    // read before it is written.
    template<bool kTranslate>
    void TransformPointsStrided(const Matrix4x4f& matrix, const Vector3f* in, std::size_t inStride, Vector3f* out,
        std::size_t outStride, int count)
    {
#if defined(__SSE2__)
        const float* m = matrix.GetPtr();
        const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8), c3 = _mm_loadu_ps(m + 12);
        for (int i = 0; i < count; ++i)
        {
            const float* f = &in->x;
            const __m128 x = _mm_set1_ps(f[0]), y = _mm_set1_ps(f[1]), z = _mm_set1_ps(f[2]);
            __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y)), _mm_mul_ps(c2, z));
            // Resolved at compile time, so the direction version carries no test or translation
            // add inside the loop.
            if constexpr (kTranslate)
                r = _mm_add_ps(r, c3);
            float* o = &out->x;
            // The low 8 bytes hold x and y, and the next store adds z from lane 2. A full 16-byte
            // store would spill into whatever follows the point, which for packed in-place data is
            // the next input's x.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_castps_si128(r));
            _mm_store_ss(o + 2, _mm_shuffle_ps(r, r, _MM_SHUFFLE(2, 2, 2, 2)));
            in = Advance(in, inStride);
            out = Advance(out, outStride);
        }
#else
        for (int i = 0; i < count; ++i)
        {
            // Copied by value so that writing *out cannot alter the coordinates still being read
            // when both pointers meet.
            const Vector3f p = *in;
            if constexpr (kTranslate)
                *out = matrix.MultiplyPoint3(p);
            else
                *out = matrix.MultiplyVector3(p);
            in = Advance(in, inStride);
            out = Advance(out, outStride);
        }
#endif
    }
}

void TransformPoints3x3(const Matrix4x4f& matrix, const Vector3f* in, std::size_t inStride,
    Vector3f* out, std::size_t outStride, int count)
{
    TransformPointsStrided<false>(matrix, in, inStride, out, outStride, count);
}

void TransformPoints3x4(const Matrix4x4f& matrix, const Vector3f* in, std::size_t inStride,
    Vector3f* out, std::size_t outStride, int count)
{
    // The matrix's bottom row does not affect the result, so projections need
    // PerspectiveMultiplyPoint3 instead.
    TransformPointsStrided<true>(matrix, in, inStride, out, outStride, count);
}
