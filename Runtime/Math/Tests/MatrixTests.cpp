/*
 * Checks the 3x3 and 4x4 float matrices, the transform classifier and the bulk point transforms
 * against hand-computed numbers, a slower reference or a second route to the same result. The
 * tests share no mutable state: small helpers build the inputs, and random input comes from an
 * engine seeded with a constant inside the test, so tests can run alone or in any order. Zero
 * tolerances and EXPECT_EQ demand equal values, while wider tolerances leave room for two routes
 * that round differently. Matrices are stored by columns and multiply column vectors, which the
 * expected numbers rely on throughout.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Tests/MathTestExpectations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

using mathtest::MatrixNear;
using mathtest::VectorNear;

namespace
{
    // Fills all 16 elements, bottom row included, so the result is a general matrix and not an
    // affine one. It advances the caller's engine, so successive calls give different matrices.
    Matrix4x4f RandomMatrix(std::mt19937& rng)
    {
        std::uniform_real_distribution<float> dist(-4.0f, 4.0f);
        Matrix4x4f m;
        for (float& e : m.m_Data)
            e = dist(rng);
        return m;
    }

    // Plain double-precision product, the reference for the kernel.
    Matrix4x4f ReferenceProduct(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                // Summing in double and rounding to float once at the end keeps the reference's
                // own error far below the tolerance it is compared with.
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += static_cast<double>(a.Get(r, k)) * b.Get(k, c);
                out.Get(r, c) = static_cast<float>(sum);
            }
        return out;
    }

    // Returns the matrix by value so that a transform can be built inside a larger expression or a
    // const initialiser.
    Matrix4x4f TRS(const Vector3f& t, const Quaternionf& r, const Vector3f& s)
    {
        Matrix4x4f m;
        m.SetTRS(t, r, s);
        return m;
    }
}

// --- Layout ----------------------------------------------------------------------------------

TEST(Matrix4x4f, IsColumnMajorWithTranslationInElementsTwelveToFourteen)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5, 6, 7));
    EXPECT_EQ(5.0f, m[12]);
    EXPECT_EQ(6.0f, m[13]);
    EXPECT_EQ(7.0f, m[14]);
    EXPECT_TRUE(VectorNear(Vector3f(6, 8, 10), m.MultiplyPoint3(Vector3f(1, 2, 3)), 0.0f));
    // Get takes row then column and returns a writable reference: row 1, column 2 is storage index
    // 1 + 4 * 2 = 9.
    m.Get(1, 2) = 42.0f;
    EXPECT_EQ(42.0f, m[1 + 4 * 2]);
    EXPECT_EQ(Vector3f(1, 2, 3), Matrix4x4f::identity.MultiplyVector3(Vector3f(1, 2, 3)));
}

TEST(Matrix3x3f, IsColumnMajorAndTheConstructorTakesRows)
{
    // The arguments read as rows, but storage runs down the columns, so m[1] is row 1 of column 0,
    // the 4.
    const Matrix3x3f m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(2.0f, m.Get(0, 1));
    EXPECT_EQ(4.0f, m[1]);
    EXPECT_EQ(Vector3f(1, 4, 7), m.GetColumn(0));
    // Each result element is a row dotted with the vector, the first being 1*1 + 2*2 + 3*3 = 14.
    // The transposed form uses columns instead: 1*1 + 4*2 + 7*3 = 30.
    EXPECT_EQ(Vector3f(14, 32, 50), m.MultiplyVector3(Vector3f(1, 2, 3)));
    EXPECT_EQ(Vector3f(30, 36, 42), m.MultiplyVector3Transpose(Vector3f(1, 2, 3)));
}

TEST(Matrix3x3f, ConvertsToAndFromFourByFour)
{
    const Matrix3x3f m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix4x4f m4(m3);
    // Listed in storage order, one column per group of four: the 3x3 columns padded with 0, then
    // the column (0, 0, 0, 1).
    const float expected[16] = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1};
    EXPECT_TRUE(MatrixNear(Matrix4x4f(expected), m4, 0.0f));

    // Going back to 3x3 must drop the fourth row and column, so a translation and a stray value in
    // the bottom row are planted first to show that neither leaks through.
    Matrix4x4f withTranslation = m4;
    withTranslation.SetPosition(Vector3f(10, 11, 12));
    withTranslation.Get(3, 0) = 99.0f;
    EXPECT_TRUE(MatrixNear(m3, Matrix3x3f(withTranslation), 0.0f));
}

// --- Products --------------------------------------------------------------------------------

TEST(MultiplyMatrices4x4, MatchesADoublePrecisionProduct)
{
    std::mt19937 rng(1);
    for (int i = 0; i < 50; ++i)
    {
        const Matrix4x4f a = RandomMatrix(rng), b = RandomMatrix(rng);
        Matrix4x4f out;
        MultiplyMatrices4x4(&a, &b, &out);
        // Elements can reach 4 * 4 * 4 = 64 in size, where neighbouring floats are several
        // millionths apart, so 1e-4 covers the rounding of a float kernel but not a wrong term.
        EXPECT_TRUE(MatrixNear(ReferenceProduct(a, b), out, 1e-4f));
    }
}

TEST(MultiplyMatrices4x4, OutputMayAliasEitherInput)
{
    std::mt19937 rng(2);
    const Matrix4x4f a = RandomMatrix(rng), b = RandomMatrix(rng);
    // Computed into a separate matrix before the aliased calls. The comparisons below are exact,
    // so a kernel that stored a result element before it had finished reading the inputs would
    // fail.
    const Matrix4x4f expected = a * b;

    Matrix4x4f lhs = a;
    MultiplyMatrices4x4(&lhs, &b, &lhs);
    EXPECT_TRUE(MatrixNear(expected, lhs, 0.0f));

    Matrix4x4f rhs = b;
    MultiplyMatrices4x4(&a, &rhs, &rhs);
    EXPECT_TRUE(MatrixNear(expected, rhs, 0.0f));

    // The hardest case: both factors and the destination are the same object.
    Matrix4x4f self = a;
    self *= self;
    EXPECT_TRUE(MatrixNear(a * a, self, 0.0f));
}

TEST(MultiplyMatrices4x4, TheRightFactorActsFirst)
{
    const Matrix4x4f translate = Matrix4x4f().SetTranslate(Vector3f(1, 0, 0));
    const Matrix4x4f scale = Matrix4x4f().SetScale(Vector3f(2, 2, 2));
    // Scale first, then translate.
    EXPECT_EQ(Vector3f(3, 0, 0), (translate * scale).MultiplyPoint3(Vector3f(1, 0, 0)));
    // Here the point moves first, 1 + 1 = 2, and is then doubled to 4, while the other order gives
    // 1 * 2 + 1 = 3.
    EXPECT_EQ(Vector3f(4, 0, 0), (scale * translate).MultiplyPoint3(Vector3f(1, 0, 0)));
}

TEST(MultiplyMatrices3x4, IgnoresTheInputBottomRowsAndWritesAnAffineRow)
{
    std::mt19937 rng(4);
    Matrix4x4f a = RandomMatrix(rng), b = RandomMatrix(rng);
    // These copies get a clean affine bottom row and go through the full 4x4 product as the
    // reference. The call under test receives a and b with their random bottom rows, so any use of
    // those rows would show up as a difference.
    Matrix4x4f affineA = a, affineB = b;
    for (Matrix4x4f* m : {&affineA, &affineB})
        m->SetRow(3, Vector4f(0, 0, 0, 1));

    Matrix4x4f out;
    MultiplyMatrices3x4(a, b, out);
    EXPECT_TRUE(MatrixNear(affineA * affineB, out, 1e-5f));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), out.GetRow(3));
}

TEST(Matrix3x3f, ProductAndScale)
{
    // The last element is 10 and not 9 because 1 to 9 would make the matrix singular. The
    // determinant is 1 * (50 - 48) - 2 * (40 - 42) + 3 * (32 - 35) = -3.
    const Matrix3x3f a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    Matrix3x3f scaled = a;
    // Scale multiplies on the right, so it stretches columns: column 0 goes from (1, 4, 7) to (2,
    // 8, 14). Small integers are exact in float, which permits the zero tolerance.
    scaled.Scale(Vector3f(2, 3, 4));
    EXPECT_TRUE(MatrixNear(a * Matrix3x3f().SetScale(Vector3f(2, 3, 4)), scaled, 0.0f));
    Matrix3x3f self = a;
    self *= self;
    EXPECT_TRUE(MatrixNear(a * a, self, 0.0f));
    EXPECT_EQ(-3.0f, a.GetDeterminant());
}

// --- Setters ---------------------------------------------------------------------------------

TEST(Matrix4x4f, BasisSettersPlaceAxesInColumnsOrRows)
{
    const Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9);
    Matrix4x4f m;
    m.SetBasis(x, y, z);
    EXPECT_EQ(y, m.GetAxisY());
    EXPECT_EQ(Vector4f(0, 0, 0, 1), m.GetColumn(3));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), m.GetRow(3));

    // The same matrix is reused without a reset, so each setter also has to overwrite what the
    // previous one left behind. Here y = (4, 5, 6) moves from column 1 to row 1.
    m.SetBasisTransposed(x, y, z);
    EXPECT_EQ(Vector4f(4, 5, 6, 0), m.GetRow(1));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), m.GetColumn(3));

    // The axes are not normalised.
    m.SetPositionAndOrthoNormalBasis(Vector3f(-1, -2, -3), x, y, z);
    EXPECT_EQ(z, m.GetAxisZ());
    EXPECT_EQ(Vector4f(-1, -2, -3, 1), m.GetColumn(3));
}

TEST(Matrix4x4f, ScaleAndTranslateMultiplyOnTheRight)
{
    std::mt19937 rng(6);
    // The bottom row is random too, so Scale and Translate must update all four rows to agree with
    // the full product.
    const Matrix4x4f m = RandomMatrix(rng);
    const Vector3f v(1.5f, -2.0f, 0.25f);

    Matrix4x4f scaled = m;
    scaled.Scale(v);
    EXPECT_TRUE(MatrixNear(m * Matrix4x4f().SetScale(v), scaled, 1e-6f));

    Matrix4x4f translated = m;
    translated.Translate(v);
    // Translate sums four products for each element of column 3, whereas Scale does one
    // multiplication per element, so rounding has more room here.
    EXPECT_TRUE(MatrixNear(m * Matrix4x4f().SetTranslate(v), translated, 1e-5f));
}

TEST(Matrix4x4f, TranslateOfAProjectionAlsoChangesTheWRow)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    // The check after Translate is only meaningful if this element starts at zero, hence an ASSERT
    // that ends the test otherwise.
    ASSERT_EQ(0.0f, projection.Get(3, 3));
    projection.Translate(Vector3f(1, 2, 3));
    // Row 3 is (0, 0, -1, 0), so element (3, 3) gains -v.z.
    EXPECT_EQ(-3.0f, projection.Get(3, 3));
}

TEST(Matrix4x4f, SetTRSIsTranslationTimesRotationTimesScale)
{
    // The scale is uneven and mirrors z, so applying rotation before scale would give a different
    // point.
    const Vector3f t(1, 2, 3), s(2, 0.5f, -1);
    const Quaternionf r = AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.7f);
    const Matrix4x4f m = TRS(t, r, s);
    const Vector3f p(0.5f, -1.0f, 4.0f);
    EXPECT_TRUE(VectorNear(t + RotateVectorByQuat(r, Scale(s, p)), m.MultiplyPoint3(p), 1e-5f));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), m.GetRow(3));
}

TEST(Matrix4x4f, SetTRInverseUndoesSetTR)
{
    const Vector3f t(-4, 2.5f, 10);
    const Quaternionf r = AxisAngleToQuaternion(Normalize(Vector3f(-1, 2, 0.5f)), 2.1f);
    Matrix4x4f tr, inverse;
    tr.SetTR(t, r);
    // Takes the same t and r as SetTR; the caller must not invert them beforehand.
    inverse.SetTRInverse(t, r);
    EXPECT_TRUE((inverse * tr).IsIdentity(1e-5f));
    EXPECT_TRUE((tr * inverse).IsIdentity(1e-5f));
}

TEST(Matrix4x4f, TransposeInPlace)
{
    std::mt19937 rng(8);
    const Matrix4x4f m = RandomMatrix(rng);
    // The original stays untouched for the comparison. Transposing moves values without
    // arithmetic, so equality is exact.
    Matrix4x4f t = m;
    t.Transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.Get(r, c), t.Get(c, r));
}

TEST(Matrix4x4f, DeterminantInDoublePrecision)
{
    EXPECT_EQ(24.0f, Matrix4x4f().SetScale(Vector3f(2, 3, 4)).GetDeterminant());
    std::mt19937 rng(9);
    const Matrix4x4f a = RandomMatrix(rng), b = RandomMatrix(rng);
    // Uses det(a * b) = det(a) * det(b). Determinants of random matrices vary widely in size, so
    // the tolerance is relative, and std::fabs keeps it positive when the product is negative.
    const float product = a.GetDeterminant() * b.GetDeterminant();
    EXPECT_NEAR(product, (a * b).GetDeterminant(), std::fabs(product) * 1e-4f);
    // Swapping two columns flips the sign.
    Matrix4x4f swapped = a;
    // Both columns are read from a, because swapped loses its old column 0 in this step.
    swapped.SetColumn(0, a.GetColumn(2));
    swapped.SetColumn(2, a.GetColumn(0));
    EXPECT_EQ(-a.GetDeterminant(), swapped.GetDeterminant());
}

// --- Projections -----------------------------------------------------------------------------

TEST(Matrix4x4f, PerspectiveMapsNearAndFarToTheClipRange)
{
    Matrix4x4f m;
    // A 90 degree field of view gives cot(45) = 1 for y, and the aspect of 2 halves it to 0.5 for
    // x. The depth terms are (100 + 1) / (1 - 100) and 2 * 100 * 1 / (1 - 100).
    m.SetPerspective(90.0f, 2.0f, 1.0f, 100.0f);
    EXPECT_NEAR(0.5f, m.Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.0f, m.Get(1, 1), 1e-6f);
    EXPECT_FLOAT_EQ(101.0f / -99.0f, m.Get(2, 2));
    EXPECT_FLOAT_EQ(200.0f / -99.0f, m.Get(2, 3));
    EXPECT_EQ(-1.0f, m.Get(3, 2));
    EXPECT_EQ(0.0f, m.Get(3, 3));

    // The view looks down negative z, so w is -z. At z = -1 the depth is (101 - 200) / 99 = -1
    // with w = 1; at z = -100 it is (10100 - 200) / 99 = 100, and dividing by w = 100 gives 1.
    Vector3f clip;
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), clip));
    EXPECT_NEAR(-1.0f, clip.z, 1e-6f);
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(0, 0, -100), clip));
    EXPECT_NEAR(1.0f, clip.z, 1e-6f);

    Matrix4x4f cotan;
    // This form takes the cotangent directly and has no aspect, so x keeps the full factor 1. Near
    // and far match the matrix above, so the depth terms must be identical.
    cotan.SetPerspectiveCotan(1.0f, 1.0f, 100.0f);
    EXPECT_EQ(1.0f, cotan.Get(0, 0));
    EXPECT_EQ(m.Get(2, 2), cotan.Get(2, 2));
}

TEST(Matrix4x4f, OrthoMapsTheBoxToTheClipCube)
{
    Matrix4x4f m;
    // Near and far are distances, so the box spans z from -0.5 to -10.5. For x the map is 0.25 * x
    // - 0.5, which takes -2 to -1 and 6 to 1.
    m.SetOrtho(-2, 6, -1, 3, 0.5f, 10.5f);
    EXPECT_TRUE(VectorNear(Vector3f(-1, -1, -1), m.MultiplyPoint3(Vector3f(-2, -1, -0.5f)), 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3f(1, 1, 1), m.MultiplyPoint3(Vector3f(6, 3, -10.5f)), 1e-6f));
    EXPECT_EQ(1.0f, m.Get(3, 3));
}

TEST(Matrix4x4f, FrustumPerspectiveDividesTheYTermsByY0MinusY1)
{
    Matrix4x4f m;
    // The third and fourth arguments are y0 = -2 and y1 = 4. The y scale is 2 * near / (y0 - y1) =
    // 2 / -6 and its offset (y0 + y1) / (y0 - y1) = 2 / -6, so bounds given in this order turn y
    // upside down.
    m.SetPerspective(-1.0f, 3.0f, -2.0f, 4.0f, 1.0f, 9.0f);
    EXPECT_EQ(2.0f / 4.0f, m.Get(0, 0));
    EXPECT_EQ(2.0f / 4.0f, m.Get(0, 2));
    EXPECT_EQ(2.0f / -6.0f, m.Get(1, 1));
    EXPECT_EQ(2.0f / -6.0f, m.Get(1, 2));
    EXPECT_EQ(-10.0f / 8.0f, m.Get(2, 2));
    EXPECT_EQ(-18.0f / 8.0f, m.Get(2, 3));
    EXPECT_EQ(-1.0f, m.Get(3, 2));
    EXPECT_EQ(0.0f, m.Get(3, 3));
}

TEST(Matrix4x4f, PerspectiveMultiplyWithZeroWReportsFailure)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    // Starts with a recognisable value to prove that a failed call overwrites it with zero. A
    // point at z = 0 has w = 0, and callers cannot count on keeping their old output.
    Vector3f out(7, 7, 7);
    EXPECT_FALSE(m.PerspectiveMultiplyPoint3(Vector3f(1, 1, 0), out));
    EXPECT_EQ(Vector3f(0, 0, 0), out);
}

// --- Classification and comparison -----------------------------------------------------------

TEST(ComputeTransformType, Cases)
{
    const Quaternionf rotation = AxisAngleToQuaternion(Normalize(Vector3f(1, -2, 3)), 1.3f);
    struct Case { Vector3f scale; TransformType expected; };
    // A zero length makes the scale non-uniform even when all three lengths agree, as in (0, 0,
    // 0). The rotation and translation applied below must not affect the class.
    const Case cases[] = {
        {Vector3f(1, 1, 1), kTransformTypeNoScale},
        {Vector3f(2, 2, 2), kTransformTypeUniformScale},
        {Vector3f(0.5f, 0.5f, 0.5f), kTransformTypeUniformScale},
        {Vector3f(1, 1, 0), kTransformTypeNonUniformScale},
        {Vector3f(0, 0, 0), kTransformTypeNonUniformScale},
        // Only lengths count: a mirror in every axis has no scale.
        {Vector3f(-1, -1, -1), kTransformTypeNoScale},
        {Vector3f(-3, 3, -3), kTransformTypeUniformScale},
        {Vector3f(2, 2, 2.1f), kTransformTypeNonUniformScale},
        {Vector3f(1, 1, 1.000001f), kTransformTypeNoScale},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ComputeTransformType(TRS(Vector3f(5, 6, 7), rotation, c.scale)))
            << mathtest::Describe(c.scale);
}

TEST(ComputeTransformType, ToleranceWidensTheBands)
{
    // The x length is 0.05 away from 1, outside a band of 0.01 but inside one of 0.1. No scale is
    // the answer when both that and uniform scale would fit.
    const Matrix4x4f m = Matrix4x4f().SetScale(Vector3f(1.05f, 1.0f, 1.0f));
    EXPECT_EQ(kTransformTypeNonUniformScale, ComputeTransformType(m, 0.01f));
    EXPECT_EQ(kTransformTypeNoScale, ComputeTransformType(m, 0.1f));
    const Matrix4x4f twice = Matrix4x4f().SetScale(Vector3f(2.1f, 2.0f, 2.0f));
    EXPECT_EQ(kTransformTypeUniformScale, ComputeTransformType(twice, 0.1f));
    // With unequal lengths the answer is 3, neither an average nor the smallest length.
    EXPECT_EQ(3.0f, ComputeUniformScale(Matrix4x4f().SetScale(Vector3f(3, 1, 1))));
}

TEST(CompareApproximately, ADifferenceEqualToTheToleranceIsAccepted)
{
    Matrix4x4f m;
    // 0.25 is exact in binary, so the difference from the identity's 0 equals the tolerance
    // exactly and tests the boundary itself.
    m.Get(2, 1) = 0.25f;
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, m, 0.25f));
    EXPECT_FALSE(CompareApproximately(Matrix4x4f::identity, m, 0.2499f));
    EXPECT_TRUE(m.IsIdentity(0.25f));
    EXPECT_FALSE(m.IsIdentity(0.2499f));

    // Comparisons with NaN are false, so the check must accept on "difference <= tolerance".
    // Rejecting on "difference > tolerance" would let NaN pass as equal.
    m.Get(3, 3) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(CompareApproximately(m, m, 1e30f));
    EXPECT_FALSE(m.IsIdentity(1e30f));
}

// --- Quaternion to matrix and point transforms -------------------------------------------------

TEST(QuaternionToMatrix, AgreesWithRotatingByTheQuaternion)
{
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    for (int i = 0; i < 50; ++i)
    {
        // Not normalised on purpose: both use the same unnormalised terms.
        const Quaternionf q(dist(rng), dist(rng), dist(rng), dist(rng));
        Matrix4x4f m;
        // m has to come out complete, not just its 3x3 part, as the checks on row 3 and column 3
        // show.
        QuaternionToMatrix(q, m);
        const Vector3f v(dist(rng), dist(rng), dist(rng));
        EXPECT_TRUE(VectorNear(RotateVectorByQuat(q, v), m.MultiplyVector3(v), 1e-4f));
        EXPECT_EQ(Vector4f(0, 0, 0, 1), m.GetRow(3));
        EXPECT_EQ(Vector4f(0, 0, 0, 1), m.GetColumn(3));
    }
}

TEST(TransformPoints, ThreeByThreeIgnoresTranslationAndWorksInPlace)
{
    const Matrix4x4f m = TRS(Vector3f(10, 20, 30), AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI), Vector3f(2, 2, 2));
    Vector3f points[2] = {Vector3f(1, 0, 0), Vector3f(0, 1, 1)};
    // Source and destination are the same array. The first point becomes (2, 0, 0) by scale and
    // (0, 2, 0) by the quarter turn; (10, 20, 30) must not appear.
    TransformPoints3x3(m, points, points, 2);
    EXPECT_TRUE(VectorNear(Vector3f(0, 2, 0), points[0], 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3f(-2, 0, 2), points[1], 1e-6f));
}

TEST(TransformPoints, StridedFormsSkipTheOtherFields)
{
    struct Vertex { Vector3f position; float tag; };
    Vertex vertices[3] = {{Vector3f(1, 0, 0), 1.0f}, {Vector3f(0, 1, 0), 2.0f}, {Vector3f(0, 0, 1), 3.0f}};
    const Matrix4x4f m = TRS(Vector3f(10, 20, 30), Quaternionf::identity, Vector3f(2, 3, 4));

    // Strides are in bytes and separate for input and output. The first position becomes 1 * 2 +
    // 10 = 12 in x, and the tag check catches a write that runs past the three floats.
    TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 3);
    EXPECT_EQ(Vector3f(12, 20, 30), vertices[0].position);
    EXPECT_EQ(Vector3f(10, 23, 30), vertices[1].position);
    EXPECT_EQ(Vector3f(10, 20, 34), vertices[2].position);
    EXPECT_EQ(2.0f, vertices[1].tag);

    Vector3f packed[3];
    TransformPoints3x3(m, &vertices[0].position, sizeof(Vertex), packed, sizeof(Vector3f), 3);
    // The positions were transformed above: (12, 20, 30) scaled by (2, 3, 4), no translation.
    EXPECT_EQ(Vector3f(24, 60, 120), packed[0]);
}

TEST(TransformPoints, CountBelowOneDoesNothing)
{
    Vector3f point(1, 2, 3);
    const Matrix4x4f m = Matrix4x4f().SetScale(Vector3f(5, 5, 5));
    TransformPoints3x3(m, &point, &point, 0);
    // A negative count must act like zero; treated as unsigned it would become a huge loop.
    TransformPoints3x4(m, &point, sizeof(Vector3f), &point, sizeof(Vector3f), -3);
    EXPECT_EQ(Vector3f(1, 2, 3), point);
}

// The bulk forms give, bit for bit, what MultiplyPoint3 and MultiplyVector3 give one point at a
// time (including infinities, NaN and signed zeros among the inputs).
TEST(TransformPoints, BulkFormsAreBitForBitTheSinglePointProducts)
{
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
    const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e-38f};
    for (int trial = 0; trial < 20; ++trial)
    {
        Matrix4x4f m;
        // The bottom row is random as well, so the bulk and single-point forms must treat it
        // alike.
        for (int i = 0; i < 16; ++i)
            m[i] = dist(rng);
        // 37 is odd and no multiple of 4 or 8, so an implementation that works in groups also has
        // to get its remainder right.
        std::vector<Vector3f> in(37);
        // Special values land at indices 4, 13, 22 and 31. Index 13, for example, gets x =
        // specials[3], the NaN, and y = specials[4], a subnormal number.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = i % 9 == 4 ? Vector3f(specials[i % 5], specials[(i + 1) % 5], dist(rng))
                               : Vector3f(dist(rng), dist(rng), dist(rng));
        std::vector<Vector3f> points(in.size()), directions(in.size());
        TransformPoints3x4(m, in.data(), sizeof(Vector3f), points.data(), sizeof(Vector3f), int(in.size()));
        TransformPoints3x3(m, in.data(), sizeof(Vector3f), directions.data(), sizeof(Vector3f), int(in.size()));
        for (size_t i = 0; i < in.size(); ++i)
        {
            const Vector3f p = m.MultiplyPoint3(in[i]), d = m.MultiplyVector3(in[i]);
            // Bytes are compared because == would reject matching NaNs and accept 0 against -0.
            // Reordering the additions or fusing a multiply with an add in one form alone can
            // break this equality.
            EXPECT_EQ(0, std::memcmp(&p, &points[i], sizeof(Vector3f))) << trial << " point " << i;
            EXPECT_EQ(0, std::memcmp(&d, &directions[i], sizeof(Vector3f))) << trial << " direction " << i;
        }
    }
}
