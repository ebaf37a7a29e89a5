/*
 * Copies, transposes and multiplies 4x4 matrices, once with SSE2 registers and once with plain
 * floats. The SSE2 products go through MultiplyColumn, which builds one result column from a whole
 * matrix and one column of the right operand; the scalar products go through MultiplyScalar, which
 * sums in the same order. The array forms repeat the single product while stepping 16 floats per
 * matrix. Results are gathered in registers or a local array before the first store, which is what
 * lets an output matrix be one of its own a or b operands.
 */
#include "Runtime/Graphics/Mesh/MatrixKernels.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/Float4SSE2.h"

using namespace float4sse2;

// ---- SSE2 ----

void CopyMatrix_SSE2(const float* source, float* destination)
{
    __m128 c0 = Load4(source), c1 = Load4(source + 4), c2 = Load4(source + 8), c3 = Load4(source + 12);
    Store4(destination, c0);
    Store4(destination + 4, c1);
    Store4(destination + 8, c2);
    Store4(destination + 12, c3);
}

void TransposeMatrix4x4_SSE2(const float* source, float* destination)
{
    __m128 c0 = Load4(source), c1 = Load4(source + 4), c2 = Load4(source + 8), c3 = Load4(source + 12);
    // The macro rewrites its four arguments in place, so from here c0 to c3 hold the rows of the
    // source. They were loaded before any store, so an in-place transpose works.
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    Store4(destination, c0);
    Store4(destination + 4, c1);
    Store4(destination + 8, c2);
    Store4(destination + 12, c3);
}

namespace
{
// Both operands are read whole before anything is stored: this is what makes aliasing safe.
inline void MultiplyInRegisters(const Columns& a, const float* b, float* out)
{
    __m128 b0 = Load4(b), b1 = Load4(b + 4), b2 = Load4(b + 8), b3 = Load4(b + 12);
    __m128 r0 = MultiplyColumn(a, b0);
    __m128 r1 = MultiplyColumn(a, b1);
    __m128 r2 = MultiplyColumn(a, b2);
    __m128 r3 = MultiplyColumn(a, b3);
    Store4(out, r0);
    Store4(out + 4, r1);
    Store4(out + 8, r2);
    Store4(out + 12, r3);
}
}

void MultiplyMatrices4x4_SSE2(const float* a, const float* b, float* out)
{
    MultiplyInRegisters(LoadColumns(a), b, out);
}

void MultiplyMatrixArray4x4_SSE2(const float* a, const float* b, float* out, int count)
{
    for (int i = 0; i < count; ++i, a += 16, b += 16, out += 16)
        MultiplyInRegisters(LoadColumns(a), b, out);
}

void MultiplyMatrixArrayWithBase4x4_SSE2(const float* base, const float* a, const float* b, float* out, int count)
{
    // Loaded once, ahead of any store. The scalar form reads base again for each element, so a
    // base inside out would make the two disagree.
    const Columns baseColumns = LoadColumns(base);
    for (int i = 0; i < count; ++i, a += 16, b += 16, out += 16)
    {
        const Columns ac = LoadColumns(a);
        // The four columns of a x b are complete before the first store below, since out may be a
        // or b. Multiplying base in afterwards keeps the grouping base x (a x b), which the scalar
        // form shares; another grouping could round differently.
        __m128 ab0 = MultiplyColumn(ac, Load4(b));
        __m128 ab1 = MultiplyColumn(ac, Load4(b + 4));
        __m128 ab2 = MultiplyColumn(ac, Load4(b + 8));
        __m128 ab3 = MultiplyColumn(ac, Load4(b + 12));
        Store4(out, MultiplyColumn(baseColumns, ab0));
        Store4(out + 4, MultiplyColumn(baseColumns, ab1));
        Store4(out + 8, MultiplyColumn(baseColumns, ab2));
        Store4(out + 12, MultiplyColumn(baseColumns, ab3));
    }
}

// ---- Scalar reference ----

void CopyMatrix_Scalar(const float* source, float* destination)
{
    // memmove rather than memcpy, because it also allows overlapping ranges, as the SSE2 form does
    // by loading everything first.
    std::memmove(destination, source, 16 * sizeof(float));
}

void TransposeMatrix4x4_Scalar(const float* source, float* destination)
{
    // Writing straight to destination would overwrite elements still to be read when both are the
    // same matrix. For r = 0 and c = 1, t[1] takes source[4].
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[c + 4 * r] = source[r + 4 * c];
    std::memcpy(destination, t, sizeof(t));
}

namespace
{
// Element (r, c) summed as (((a(r,0) b(0,c) + a(r,1) b(1,c)) + a(r,2) b(2,c)) + a(r,3) b(3,c)),
// the order of the SSE2 column form.
inline void MultiplyScalar(const float* a, const float* b, float* out)
{
    float t[16];
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            // For c = 1 and r = 2 the three statements give t[6] = ((a[2] b[4] + a[6] b[5]) +
            // a[10] b[6]) + a[14] b[7]. Regrouping the sum could change the last bits.
            float sum = a[r] * b[4 * c] + a[r + 4] * b[4 * c + 1];
            sum = sum + a[r + 8] * b[4 * c + 2];
            t[r + 4 * c] = sum + a[r + 12] * b[4 * c + 3];
        }
    }
    std::memcpy(out, t, sizeof(t));
}
}

void MultiplyMatrices4x4_Scalar(const float* a, const float* b, float* out)
{
    MultiplyScalar(a, b, out);
}

void MultiplyMatrixArray4x4_Scalar(const float* a, const float* b, float* out, int count)
{
    for (int i = 0; i < count; ++i, a += 16, b += 16, out += 16)
        MultiplyScalar(a, b, out);
}

void MultiplyMatrixArrayWithBase4x4_Scalar(const float* base, const float* a, const float* b, float* out, int count)
{
    for (int i = 0; i < count; ++i, a += 16, b += 16, out += 16)
    {
        float ab[16];
        MultiplyScalar(a, b, ab);
        MultiplyScalar(base, ab, out);
    }
}
