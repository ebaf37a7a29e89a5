/*
 * Checks three ways to invert a matrix: elimination with row swaps for general 4x4 matrices, a
 * shorter path that treats its input as affine, and the 3x3 inverse, which must match the
 * elimination bit for bit. Results are multiplied back to the identity or compared with another
 * path. Singular input must return false and leave the output all zeros, so outputs are often
 * filled with other numbers first. The random generators have fixed seeds, so a failing case comes
 * back on the next run.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Tests/MathTestExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using mathtest::MatrixNear;

namespace
{
    // Compares by value, so -0.0 counts as zero, while a NaN differs from 0 and makes the check
    // fail.
    bool IsAllZero(const float* data, int count)
    {
        for (int i = 0; i < count; ++i)
            if (data[i] != 0.0f)
                return false;
        return true;
    }

    // The scale factors are at least 1, 0.5 and 1 in size, so the determinant is at least about
    // 0.5 in magnitude and the matrix stays invertible. The z factor is negative, which makes each
    // matrix a mirroring one and covers negative determinants.
    Matrix4x4f RandomAffine(std::mt19937& rng)
    {
        std::uniform_real_distribution<float> dist(-3.0f, 3.0f);
        Matrix4x4f m;
        m.SetTRS(Vector3f(dist(rng), dist(rng), dist(rng)),
            Normalize(Quaternionf(dist(rng), dist(rng), dist(rng), dist(rng))),
            Vector3f(1.0f + std::fabs(dist(rng)), 0.5f + std::fabs(dist(rng)), -1.0f - std::fabs(dist(rng))));
        return m;
    }
}

// --- InvertMatrix4x4_Full --------------------------------------------------------------------

TEST(InvertMatrix4x4_Full, GeneralMatricesInvert)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    int inverted = 0;
    for (int i = 0; i < 100; ++i)
    {
        Matrix4x4f m;
        for (float& e : m.m_Data)
            e = dist(rng);
        if (std::fabs(m.GetDeterminant()) < 0.5f)
            continue; // keep to well-conditioned matrices
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4_Full(m.GetPtr(), inverse.GetPtr()));
        EXPECT_TRUE((m * inverse).IsIdentity(1e-4f)) << mathtest::Describe(m);
        ++inverted;
    }
    // Guards against an empty test: if the determinant filter skipped nearly all matrices, the
    // loop would pass without checking much.
    EXPECT_GT(inverted, 50);
}

TEST(InvertMatrix4x4_Full, PivotsPastAZeroDiagonal)
{
    // A permutation with zeros on the whole diagonal needs a row swap at every step.
    const float permutation[16] = {0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const Matrix4x4f m(permutation);
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_Full(m.GetPtr(), inverse.GetPtr()));
    // The inverse of a permutation matrix is its transpose. With only zeros and ones the
    // elimination has nothing to round, hence the tolerance of 0.
    Matrix4x4f transposed = m;
    transposed.Transpose();
    EXPECT_TRUE(MatrixNear(transposed, inverse, 0.0f));
}

TEST(InvertMatrix4x4_Full, InvertsAProjection)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.33f, 0.3f, 1000.0f);
    // Invert_Full works in place, so it runs on a copy and the original remains for the product
    // below.
    Matrix4x4f inverse = projection;
    ASSERT_TRUE(inverse.Invert_Full());
    EXPECT_TRUE((projection * inverse).IsIdentity(1e-4f));
}

TEST(InvertMatrix4x4_Full, ZeroColumnIsSingularAndZeroesTheOutput)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(2, 3, 4));
    m.SetColumn(1, Vector4f(0, 0, 0, 0));

    // Filled with a non-zero value so that zeros found afterwards must have been written by the
    // failing call.
    Matrix4x4f out;
    for (float& e : out.m_Data)
        e = 123.0f;
    EXPECT_FALSE(InvertMatrix4x4_Full(m.GetPtr(), out.GetPtr()));
    EXPECT_TRUE(IsAllZero(out.GetPtr(), 16));

    // In place, the matrix itself ends as all zeros.
    EXPECT_FALSE(m.Invert_Full());
    EXPECT_TRUE(IsAllZero(m.GetPtr(), 16));
}

TEST(InvertMatrix4x4_Full, DependentRowsAreSingular)
{
    // Elements are stored column by column, so index r + 4 * c is row r of column c. The loop
    // below makes row 1 twice row 0: it turns data[9] from 1 into 0 and data[13] from 0 into 10,
    // and the first two columns already fit.
    float data[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 2, 1};
    // Rows 0 and 1: column c holds (c0, 2 c0) in rows 0 and 1 for every column.
    for (int c = 0; c < 4; ++c)
        data[1 + 4 * c] = 2.0f * data[4 * c];
    float out[16];
    EXPECT_FALSE(InvertMatrix4x4_Full(data, out));
    EXPECT_TRUE(IsAllZero(out, 16));
}

TEST(Matrix3x3f, InvertAndInvertTranspose)
{
    // The determinant is 2 * 12 + 1 * 1 = 25, well away from singular.
    const Matrix3x3f m(2, 0, 1, 1, 3, 0, 0, 1, 4);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    EXPECT_TRUE((m * inverse).IsIdentity(1e-6f));

    Matrix3x3f inverseTranspose = m;
    inverseTranspose.InvertTranspose();
    EXPECT_TRUE(MatrixNear(Matrix3x3f(inverse).Transpose(), inverseTranspose, 0.0f));
}

// The 3x3 inverse is the padded 4x4 elimination, bit for bit, the identity's shortcut included:
// random, near-identity, signed-zero and singular matrices all come out as the elimination gives.
TEST(Matrix3x3f, InvertGivesTheEliminationsBitsForEveryMatrix)
{
    // Pads the 3x3 matrix to 4x4, inverts it in place and takes the 3x3 part back. The success
    // flag goes out through the reference, so failures are compared as well as values.
    auto eliminated = [](const Matrix3x3f& m, bool& success) {
        Matrix4x4f padded(m);
        success = InvertMatrix4x4_Full(padded.GetPtr(), padded.GetPtr());
        return Matrix3x3f(padded);
    };
    // Fixed cases around the identity: negative zeros, one element a single float step above 1, a
    // tiny off-diagonal 1e-30 and a flipped sign. A shortcut that matched the identity too loosely
    // would return wrong bits for some of them. The last two are singular, one with a zero row and
    // one with row 1 twice row 0.
    std::vector<Matrix3x3f> cases = {
        Matrix3x3f(),
        Matrix3x3f(1, -0.0f, 0, 0, 1, 0, 0, 0, 1),
        Matrix3x3f(1, 0, -0.0f, 0, 1, 0, 0, -0.0f, 1),
        Matrix3x3f(1, 0, 0, 0, 1, 0, -0.0f, 0, 1),
        Matrix3x3f(std::nextafter(1.0f, 2.0f), 0, 0, 0, 1, 0, 0, 0, 1),
        Matrix3x3f(1, 0, 0, 0, 1, 1e-30f, 0, 0, 1),
        Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, 1),
        Matrix3x3f(0, 0, 0, 0, 1, 0, 0, 0, 1),
        Matrix3x3f(1, 2, 3, 2, 4, 6, 0, 1, 1),
    };
    std::mt19937 rng(36);
    for (int i = 0; i < 200; ++i)
        cases.push_back(Matrix3x3f(RandomAffine(rng)));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        bool expectedSuccess = false;
        const Matrix3x3f expected = eliminated(cases[i], expectedSuccess);
        Matrix3x3f inverse = cases[i];
        EXPECT_EQ(expectedSuccess, inverse.Invert()) << i;
        // The bytes are compared because == treats 0.0 and -0.0 as equal and would hide a
        // difference in sign.
        EXPECT_EQ(0, std::memcmp(expected.GetPtr(), inverse.GetPtr(), sizeof(float) * 9)) << i;
    }
}

TEST(Matrix3x3f, SingularInvertLeavesAllZeros)
{
    Matrix3x3f m(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(m.Invert());
    EXPECT_TRUE(IsAllZero(m.GetPtr(), 9));

    Matrix3x3f n(1, 2, 3, 2, 4, 6, 0, 1, 1);
    // The return value is not looked at here; the zeroed matrix is what shows the failure.
    n.InvertTranspose();
    EXPECT_TRUE(IsAllZero(n.GetPtr(), 9));
}

// --- InvertMatrix4x4_General3D ---------------------------------------------------------------

TEST(InvertMatrix4x4_General3D, InvertsAffineTransforms)
{
    std::mt19937 rng(22);
    for (int i = 0; i < 50; ++i)
    {
        const Matrix4x4f m = RandomAffine(rng);
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4_General3D(m.GetPtr(), inverse.GetPtr()));
        EXPECT_TRUE((m * inverse).IsIdentity(1e-4f));
        // The general elimination serves as a second opinion. The two round differently, so they
        // agree only within a tolerance.
        Matrix4x4f full;
        ASSERT_TRUE(InvertMatrix4x4_Full(m.GetPtr(), full.GetPtr()));
        EXPECT_TRUE(MatrixNear(full, inverse, 1e-4f));
    }
}

TEST(InvertMatrix4x4_General3D, SingularThresholdOnTheSquaredDeterminant)
{
    struct Case { float scale; bool inverts; };
    // det = scale^3; the threshold is det^2 < 1e-25.
    const Case cases[] = {{1e-4f, true}, {1e-5f, false}, {0.0f, false}, {1.0f, true}};
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(c.scale, c.scale, c.scale));
        // The translation plays no part in the determinant, but it must be zeroed too when the
        // inversion fails.
        m.SetPosition(Vector3f(1, 2, 3));
        Matrix4x4f out;
        for (float& e : out.m_Data)
            e = 5.0f;
        EXPECT_EQ(c.inverts, InvertMatrix4x4_General3D(m.GetPtr(), out.GetPtr())) << c.scale;
        if (c.inverts)
            EXPECT_TRUE((m * out).IsIdentity(1e-3f)) << c.scale;
        else
            EXPECT_TRUE(IsAllZero(out.GetPtr(), 16)) << c.scale;
    }
}

TEST(InvertMatrix4x4_General3D, IgnoresANonAffineBottomRow)
{
    std::mt19937 rng(23);
    const Matrix4x4f affine = RandomAffine(rng);
    Matrix4x4f projective = affine;
    // Only the bottom row differs between the two inputs. Equal results with a tolerance of 0 show
    // that the row has no influence, and the output's bottom row is (0, 0, 0, 1) regardless.
    projective.SetRow(3, Vector4f(0.5f, -2.0f, 3.0f, 7.0f));

    Matrix4x4f fromAffine, fromProjective;
    ASSERT_TRUE(InvertMatrix4x4_General3D(affine.GetPtr(), fromAffine.GetPtr()));
    ASSERT_TRUE(InvertMatrix4x4_General3D(projective.GetPtr(), fromProjective.GetPtr()));
    EXPECT_TRUE(MatrixNear(fromAffine, fromProjective, 0.0f));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), fromProjective.GetRow(3));
}

TEST(InvertMatrix4x4_General3D, InPlace)
{
    std::mt19937 rng(24);
    const Matrix4x4f m = RandomAffine(rng);
    Matrix4x4f expected;
    ASSERT_TRUE(InvertMatrix4x4_General3D(m.GetPtr(), expected.GetPtr()));
    // Source and destination are now the same memory. An element overwritten before its last use
    // would change later terms, so the result must equal the separate-output one exactly.
    Matrix4x4f inPlace = m;
    ASSERT_TRUE(inPlace.Invert_General3D());
    EXPECT_TRUE(MatrixNear(expected, inPlace, 0.0f));
}
