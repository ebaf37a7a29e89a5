/*
 * Checks the 4x4 matrix multiply, copy and transpose kernels by running the SSE2 and scalar
 * versions on the same seeded random matrices and comparing the results bit for bit. Since two
 * versions could agree on a wrong answer, some tests also compare against a double-precision
 * product, hand-worked translations or a product with identities. Others cover outputs that alias
 * inputs, counts below one, and buffers that end at an inaccessible page. Each test builds its own
 * data, with a fixed seed where it is random, so failures repeat and order does not matter.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/MatrixKernels.h"
#include "Runtime/Graphics/Mesh/Tests/GuardedBuffer.h"
#include "Runtime/Graphics/Mesh/Tests/KernelTestData.h"

namespace
{
// a x b in double precision: an independent reference for the float kernels.
void MultiplyReference(const float* a, const float* b, double* out)
{
    // Element (r, c) lives at r + 4c, so columns are contiguous. For instance out[12], row 0 of
    // column 3, is a[0]b[12] + a[4]b[13] + a[8]b[14] + a[12]b[15].
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            double sum = 0.0;
            // Casting one factor makes the multiplication double. The product of two floats fits a
            // double exactly, so only the additions can round.
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a[r + 4 * k]) * b[k + 4 * c];
            out[r + 4 * c] = sum;
        }
}

void ExpectNear(const double* expected, const float* actual, double tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "element " << i;
}

TEST(MatrixKernels, MultiplyMatchesScalarBitForBitAndDoubleReference)
{
    KernelRandom random(11);
    for (int trial = 0; trial < 200; ++trial)
    {
        const Matrix4x4f a = random.Matrix(), b = random.Matrix();
        float sse[16], scalar[16];
        MultiplyMatrices4x4_SSE2(a.GetPtr(), b.GetPtr(), sse);
        MultiplyMatrices4x4_Scalar(a.GetPtr(), b.GetPtr(), scalar);
        // ASSERT ends the test at the first mismatch, so a broken kernel does not report up to 200
        // failures.
        ASSERT_TRUE(SameBits(sse, scalar, sizeof(sse))) << "trial " << trial;
        double reference[16];
        MultiplyReference(a.GetPtr(), b.GetPtr(), reference);
        // Inputs lie within 3 of zero, so an element is at most 4 x 9 = 36 in size, where
        // neighbouring floats are about 4e-6 apart. The tolerance leaves room for several
        // roundings but not for a wrong term.
        ExpectNear(reference, sse, 1e-4);
    }
}

TEST(MatrixKernels, MultiplyAppliesRightOperandFirst)
{
    // a translates by (1, 2, 3), b scales by 2: a x b scales first, so the translation stays.
    Matrix4x4f a, b;
    a.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    b.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    Matrix4x4f out;
    MultiplyMatrices4x4_SSE2(a.GetPtr(), b.GetPtr(), out.GetPtr());
    EXPECT_EQ(out.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // The scale must show up too; otherwise a kernel that merely returned a would pass the
    // position check.
    EXPECT_EQ(out.Get(0, 0), 2.0f);
    // With the operands swapped the scale acts on the translation, 2 x (1, 2, 3) = (2, 4, 6), so a
    // kernel that confuses its operands fails.
    MultiplyMatrices4x4_SSE2(b.GetPtr(), a.GetPtr(), out.GetPtr());
    EXPECT_EQ(out.GetPosition(), Vector3f(2.0f, 4.0f, 6.0f));
}

TEST(MatrixKernels, MultiplyInPlaceOnEitherOperand)
{
    KernelRandom random(12);
    const Matrix4x4f a = random.Matrix(), b = random.Matrix();
    float expected[16];
    // Computed into separate storage first, so the reference itself never depends on aliasing.
    MultiplyMatrices4x4_Scalar(a.GetPtr(), b.GetPtr(), expected);

    using Multiply = void (*)(const float*, const float*, float*);
    for (Multiply multiply : { Multiply(&MultiplyMatrices4x4_SSE2), Multiply(&MultiplyMatrices4x4_Scalar) })
    {
        Matrix4x4f left = a;
        // Output over the left operand is demanding: each result column needs all four columns of
        // a, so storing column 0 before the others are computed or loaded would corrupt them.
        multiply(left.GetPtr(), b.GetPtr(), left.GetPtr());
        EXPECT_TRUE(SameBits(left.GetPtr(), expected, sizeof(expected)));
        Matrix4x4f right = b;
        // Over the right operand, a result column needs only the same column of b, but that whole
        // column must be read before any of it is overwritten.
        multiply(a.GetPtr(), right.GetPtr(), right.GetPtr());
        EXPECT_TRUE(SameBits(right.GetPtr(), expected, sizeof(expected)));
        // Here both inputs are a, so the expected value is a x a and needs its own reference.
        Matrix4x4f both = a;
        float squared[16];
        MultiplyMatrices4x4_Scalar(a.GetPtr(), a.GetPtr(), squared);
        multiply(both.GetPtr(), both.GetPtr(), both.GetPtr());
        EXPECT_TRUE(SameBits(both.GetPtr(), squared, sizeof(squared)));
    }
}

TEST(MatrixKernels, CopyAndTransposeIncludingInPlace)
{
    KernelRandom random(13);
    const Matrix4x4f m = random.Matrix();
    float copy[16], transposed[16], transposedScalar[16];
    CopyMatrix_SSE2(m.GetPtr(), copy);
    EXPECT_TRUE(SameBits(copy, m.GetPtr(), sizeof(copy)));
    CopyMatrix_Scalar(m.GetPtr(), copy);
    EXPECT_TRUE(SameBits(copy, m.GetPtr(), sizeof(copy)));

    TransposeMatrix4x4_SSE2(m.GetPtr(), transposed);
    TransposeMatrix4x4_Scalar(m.GetPtr(), transposedScalar);
    EXPECT_TRUE(SameBits(transposed, transposedScalar, sizeof(transposed)));
    // Ties the layout to the matrix accessor, since the two kernels could share an indexing
    // mistake. Element (0, 3) of m, for example, must land at index 3 + 4 x 0 = 3.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(transposed[c + 4 * r], m.Get(r, c));

    Matrix4x4f inPlace = m;
    TransposeMatrix4x4_SSE2(inPlace.GetPtr(), inPlace.GetPtr());
    EXPECT_TRUE(SameBits(inPlace.GetPtr(), transposed, sizeof(transposed)));
    // Restored from m because transposing the already transposed matrix would give back the
    // original.
    inPlace = m;
    TransposeMatrix4x4_Scalar(inPlace.GetPtr(), inPlace.GetPtr());
    EXPECT_TRUE(SameBits(inPlace.GetPtr(), transposed, sizeof(transposed)));
}

TEST(MatrixKernels, ArrayFormsMatchScalarForSeveralCounts)
{
    KernelRandom random(14);
    // One, odd, even and larger counts, so a loop that handled several matrices per step would
    // also have to get its leftovers right.
    for (int count : { 1, 2, 3, 7, 64 })
    {
        std::vector<float> a = random.Floats(16 * count, -3.0f, 3.0f);
        std::vector<float> b = random.Floats(16 * count, -3.0f, 3.0f);
        const Matrix4x4f base = random.Matrix();
        std::vector<float> sse(16 * count), scalar(16 * count);

        MultiplyMatrixArray4x4_SSE2(a.data(), b.data(), sse.data(), count);
        MultiplyMatrixArray4x4_Scalar(a.data(), b.data(), scalar.data(), count);
        EXPECT_TRUE(SameBits(sse.data(), scalar.data(), sse.size() * 4)) << "count " << count;
        // Links the array form to the single multiply. With the SSE2 array already equal to the
        // scalar one, this covers both.
        for (int i = 0; i < count; ++i)
        {
            float single[16];
            MultiplyMatrices4x4_Scalar(&a[16 * i], &b[16 * i], single);
            EXPECT_TRUE(SameBits(single, &scalar[16 * i], sizeof(single)));
        }

        // Reuses the output vectors, so the checks on the plain array product have to come before
        // this call.
        MultiplyMatrixArrayWithBase4x4_SSE2(base.GetPtr(), a.data(), b.data(), sse.data(), count);
        MultiplyMatrixArrayWithBase4x4_Scalar(base.GetPtr(), a.data(), b.data(), scalar.data(), count);
        EXPECT_TRUE(SameBits(sse.data(), scalar.data(), sse.size() * 4)) << "count " << count;
        // The order is base x (a x b). Computing (base x a) x b is equal in exact arithmetic but
        // rounds differently, so it would generally fail the bit comparison.
        for (int i = 0; i < count; ++i)
        {
            float ab[16], expected[16];
            MultiplyMatrices4x4_Scalar(&a[16 * i], &b[16 * i], ab);
            MultiplyMatrices4x4_Scalar(base.GetPtr(), ab, expected);
            EXPECT_TRUE(SameBits(expected, &scalar[16 * i], sizeof(expected)));
        }
    }
}

TEST(MatrixKernels, WithBaseOfIdentitiesReturnsBase)
{
    KernelRandom random(15);
    const Matrix4x4f base = random.Matrix();
    const Matrix4x4f identity;
    float out[16];
    // Relies on a default-constructed Matrix4x4f being the identity. Multiplying by 1 and adding
    // zero products leaves a nonzero float unchanged, so exact bits can be demanded.
    MultiplyMatrixArrayWithBase4x4_SSE2(base.GetPtr(), identity.GetPtr(), identity.GetPtr(), out, 1);
    EXPECT_TRUE(SameBits(out, base.GetPtr(), sizeof(out)));
    MultiplyMatrixArrayWithBase4x4_Scalar(base.GetPtr(), identity.GetPtr(), identity.GetPtr(), out, 1);
    EXPECT_TRUE(SameBits(out, base.GetPtr(), sizeof(out)));
}

TEST(MatrixKernels, CountBelowOneWritesNothing)
{
    const Matrix4x4f identity;
    float out[16];
    // An identity product holds only 0 and 1, so a matrix written by mistake would replace the
    // 42s.
    for (float& f : out)
        f = 42.0f;
    // -1 catches a loop that stops only at exactly zero or treats the count as unsigned.
    for (int count : { 0, -1 })
    {
        MultiplyMatrixArray4x4_SSE2(identity.GetPtr(), identity.GetPtr(), out, count);
        MultiplyMatrixArray4x4_Scalar(identity.GetPtr(), identity.GetPtr(), out, count);
        MultiplyMatrixArrayWithBase4x4_SSE2(identity.GetPtr(), identity.GetPtr(), identity.GetPtr(), out, count);
        MultiplyMatrixArrayWithBase4x4_Scalar(identity.GetPtr(), identity.GetPtr(), identity.GetPtr(), out, count);
    }
    for (float f : out)
        EXPECT_EQ(f, 42.0f);
}

TEST(MatrixKernels, ArraysEndingAtAPageBoundaryAreNotOverrun)
{
    KernelRandom random(16);
    const int count = 5;
    // 5 matrices x 64 bytes = 320, so the data starts 320 bytes before the guard page and is still
    // 16-byte aligned. This exercises overruns, not misaligned access.
    const std::size_t bytes = 16 * sizeof(float) * count;
    GuardedBuffer a(bytes), b(bytes), out(bytes), base(16 * sizeof(float));
    // Fill copies the bytes before the temporary vector is destroyed at the end of the statement.
    a.Fill(random.Floats(16 * count).data());
    b.Fill(random.Floats(16 * count).data());
    base.Fill(random.Matrix().GetPtr());
    std::vector<float> expected(16 * count);
    MultiplyMatrixArray4x4_SSE2(a.Get<float>(), b.Get<float>(), out.Get<float>(), count);
    MultiplyMatrixArray4x4_Scalar(a.Get<float>(), b.Get<float>(), expected.data(), count);
    EXPECT_TRUE(SameBits(out.Get(), expected.data(), bytes));
    MultiplyMatrixArrayWithBase4x4_SSE2(base.Get<float>(), a.Get<float>(), b.Get<float>(), out.Get<float>(), count);
    MultiplyMatrixArrayWithBase4x4_Scalar(base.Get<float>(), a.Get<float>(), b.Get<float>(), expected.data(), count);
    EXPECT_TRUE(SameBits(out.Get(), expected.data(), bytes));
    // The single-matrix kernels on a matrix that is the last thing in its page.
    MultiplyMatrices4x4_SSE2(base.Get<float>(), base.Get<float>(), base.Get<float>());
    TransposeMatrix4x4_SSE2(base.Get<float>(), base.Get<float>());
    // Targets the fifth matrix, at float 64, whose last byte touches the guard page. These last
    // calls have no value checks; an access past the end faults.
    CopyMatrix_SSE2(base.Get<float>(), out.Get<float>() + 16 * (count - 1));
}
}
