/*
 * Chooses how vertex data is transformed and builds smooth normals. TransformVerticesStridedARM
 * tests whether the requested layout fits the SSE2 tables and otherwise hands its arguments
 * unchanged to TransformVerticesStridedREF, which prepares a normal matrix and runs one of four
 * instantiations of a general loop. TransformSpriteVerticesNEON turns a byte count into a pointer
 * range for a sprite kernel. CalculateNormals stands apart: it takes no matrix and works in three
 * passes, clearing, summing and normalising.
 */
#include "Runtime/Graphics/Mesh/VertexTransforms.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"
#include "Runtime/Graphics/Mesh/VertexTransformKernels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// Sums in the order of the SSE2 lanes, so that both paths give the same bits:
// ((c0 x + c1 y) + c2 z) (+ c3).
void MultiplyVector(const float* m, const float* v, float* out)
{
    const float x = v[0], y = v[1], z = v[2];
    for (int r = 0; r < 3; ++r)
        out[r] = (m[r] * x + m[4 + r] * y) + m[8 + r] * z;
}

void MultiplyPoint(const float* m, const float* p, float* out)
{
    const float x = p[0], y = p[1], z = p[2];
    for (int r = 0; r < 3; ++r)
        out[r] = ((m[r] * x + m[4 + r] * y) + m[8 + r] * z) + m[12 + r];
}

template<bool kNormal, bool kTangent>
void TransformVerticesInnerLoop(std::uint8_t* out, const Matrix4x4f& matrix, const Matrix4x4f& normalMatrix,
                                int vertexCount, const std::uint8_t* in, int normalOffset, int tangentOffset,
                                int inputStride, const std::uint8_t* copy, int copyStride, int copyWords,
                                std::uint32_t flags)
{
    const float* m = matrix.GetPtr();
    const float* nm = normalMatrix.GetPtr();
    const std::uint32_t white = 0xFFFFFFFFu;
    const float zeros[2] = { 0.0f, 0.0f };
    for (int v = 0; v < vertexCount; ++v, in += inputStride)
    {
        float p[3];
        std::memcpy(p, in, sizeof(p));
        MultiplyPoint(m, p, reinterpret_cast<float*>(out));
        out += 12;
        if constexpr (kNormal)
        {
            float n[3], r[3];
            std::memcpy(n, in + normalOffset, sizeof(n));
            MultiplyVector(nm, n, r);
            std::memcpy(out, r, sizeof(r));
            out += 12;
        }
        if (flags & kTransformVerticesWhiteColor)
        {
            std::memcpy(out, &white, 4);
            out += 4;
        }
        if (flags & kTransformVerticesZeroUV)
        {
            std::memcpy(out, zeros, 8);
            out += 8;
        }
        // A null copy stands for no words. The copy source has its own stride, so a stride of 0
        // repeats the same words for each vertex.
        if (copy)
        {
            std::memcpy(out, copy, 4 * std::size_t(copyWords));
            out += 4 * copyWords;
            copy += copyStride;
        }
        if constexpr (kTangent)
        {
            float t[4], r[4];
            std::memcpy(t, in + tangentOffset, sizeof(t));
            // Tangents go through m, not nm: they lie in the surface and so follow the matrix
            // itself. MultiplyVector reads just the first three floats of t.
            MultiplyVector(m, t, r);
            std::memcpy(out, r, 12);
            std::memcpy(out + 12, in + tangentOffset + 12, 4);
            out += 16;
        }
    }
}
}  // namespace

void TransformVerticesStridedREF(void* output, const Matrix4x4f& matrix, int vertexCount, const void* input,
                                 int normalOffset, int tangentOffset, int inputStride, const void* copySource,
                                 int copyStride, int copyByteCount, std::uint32_t flags)
{
    if (vertexCount <= 0)
        return;
    Matrix4x4f normalMatrix = matrix;
    normalMatrix[12] = normalMatrix[13] = normalMatrix[14] = 0.0f;
    if (flags & kTransformVerticesNormalInvTranspose)
    {
        // Under a scale of (2, 1, 1) the surface direction (1, -1, 0) becomes (2, -1, 0). The
        // inverse transpose takes its normal (1, 1, 0) to (0.5, 1, 0), still perpendicular, where
        // the plain matrix would give (2, 1, 0). When the inversion fails, the plain matrix stays
        // in use.
        Matrix4x4f inverse;
        if (InvertMatrix4x4_General3D(normalMatrix.GetPtr(), inverse.GetPtr()))
            normalMatrix = inverse.Transpose();
    }
    // Whole words only: 10 bytes copy 2 words. A count below 4, negatives included, leaves copy
    // null.
    const int copyWords = copySource ? copyByteCount / 4 : 0;
    const std::uint8_t* copy = copyWords > 0 ? static_cast<const std::uint8_t*>(copySource) : nullptr;
    std::uint8_t* out = static_cast<std::uint8_t*>(output);
    const std::uint8_t* in = static_cast<const std::uint8_t*>(input);
    const bool normal = normalOffset >= 0, tangent = tangentOffset >= 0;
    auto run = [&](auto loop) {
        loop(out, matrix, normalMatrix, vertexCount, in, normalOffset, tangentOffset, inputStride, copy, copyStride,
             copyWords, flags);
    };
    if (normal && tangent)
        run(TransformVerticesInnerLoop<true, true>);
    else if (normal)
        run(TransformVerticesInnerLoop<true, false>);
    else if (tangent)
        run(TransformVerticesInnerLoop<false, true>);
    else
        run(TransformVerticesInnerLoop<false, false>);
}

void TransformVerticesStridedARM(void* output, const Matrix4x4f& matrix, int vertexCount, const void* input,
                                 int normalOffset, int tangentOffset, int inputStride, const void* copySource,
                                 int copyStride, int copyByteCount, std::uint32_t flags)
{
    const bool normal = normalOffset >= 0, tangent = tangentOffset >= 0;
    const int copyBytes = copySource ? copyByteCount : 0;
    // Each test guards something the kernels assume. 24 bytes would be index 6, past the last
    // table entry; the streams share one stride, and there is no slot for a white colour or zero
    // UVs, no separate normal matrix and no table for tangents alone. A normal at offset 12 with 8
    // copied bytes at the input's stride runs TransformXYZN[2].
    const bool kernelLayout = copyBytes >= 0 && copyBytes < 24 && copyBytes % 4 == 0 && flags == 0 &&
                              (!copySource || copyStride == inputStride) && (!tangent || normal) &&
                              (!normal || normalOffset == 12) && inputStride > 0;
    if (!kernelLayout)
    {
        TransformVerticesStridedREF(output, matrix, vertexCount, input, normalOffset, tangentOffset, inputStride,
                                    copySource, copyStride, copyByteCount, flags);
        return;
    }
    // This has to come before the end pointer: with a count of 0, vertexCount - 1 would turn into
    // a huge size_t.
    if (vertexCount <= 0)
        return;
    const int words = copyBytes / 4;
    // With 3 vertices at stride 32, end is 2 * 32 + 1 = 65 bytes in, above the starts 0, 32 and
    // 64. Going by the last start keeps end within a buffer that stops right after the last
    // vertex's fields.
    const std::uint8_t* begin = static_cast<const std::uint8_t*>(input);
    // The last vertex's start plus one byte: the kernels count the vertices starting below it.
    const std::uint8_t* end = begin + std::size_t(vertexCount - 1) * std::size_t(inputStride) + 1;
    if (tangent)
        TransformSSE2::TransformXYZNT[words](begin, end, copySource, matrix, output, inputStride, begin + tangentOffset);
    else if (normal)
        TransformSSE2::TransformXYZN[words](begin, end, copySource, matrix, output, inputStride);
    else
        TransformSSE2::TransformXYZ[words](begin, end, copySource, matrix, output, inputStride);
}

void TransformSpriteVerticesNEON(void* output, const Matrix4x4f& matrix, int inputByteCount, const void* spriteVertices,
                                 std::uint32_t packedColor, bool withNormals, bool withTangents)
{
    if (inputByteCount <= 0)
        return;
    const std::uint8_t* begin = static_cast<const std::uint8_t*>(spriteVertices);
    const std::uint8_t* end = begin + inputByteCount;
    // Tangents asked for without normals fall to the last branch and are not written.
    if (withNormals && withTangents)
        s_TransformSpriteVertices_XYZNT_SSE2(begin, end, matrix, output, packedColor);
    else if (withNormals)
        s_TransformSpriteVertices_XYZN_SSE2(begin, end, matrix, output, packedColor);
    else
        SpriteVertexKernelXYZ()(begin, end, matrix, output, packedColor);
}

void CalculateNormals(const Vector3f* positions, const std::uint32_t* triangles, int vertexCount, int triangleCount,
                      Vector3f* normals)
{
    // normals must not share memory with positions, which are still read after this pass.
    for (int i = 0; i < vertexCount; ++i)
        normals[i] = Vector3f::zero;
    // A negative count becomes 0, so every index fails the test below; cast directly, -1 would let
    // nearly all through.
    const std::uint32_t n = vertexCount > 0 ? static_cast<std::uint32_t>(vertexCount) : 0;
    for (int t = 0; t < triangleCount; ++t)
    {
        const std::uint32_t a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        if (a >= n || b >= n || c >= n)
            continue;
        // The cross product is twice the triangle's area long, which gives the weighting: edges
        // (2, 0, 0) and (0, 1, 0) add (0, 0, 2) for an area of 1. Swapping two corners flips the
        // sign.
        const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (int i = 0; i < vertexCount; ++i)
    {
        const float length = Magnitude(normals[i]);
        // Vertices in no triangle, or whose faces cancel out, have length 0 and would divide by
        // zero.
        if (length > 0.0f)
            normals[i] = normals[i] / length;
    }
}
