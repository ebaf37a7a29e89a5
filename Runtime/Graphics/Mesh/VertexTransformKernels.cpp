/*
 * Runs a vertex stream through a matrix into a packed destination, with one loop shared by two
 * arithmetic back ends. TransformStrided walks the source and hands each field to its Vertex
 * parameter, SSE2Vertex or ScalarVertex, while template flags fix the layout at compile time. Two
 * thin wrappers give the loop the signatures of the public function types. Callers reach them
 * through the tables at the end, indexed by the extra word count.
 */
#include "Runtime/Graphics/Mesh/VertexTransformKernels.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/Float4SSE2.h"
#include "Runtime/Graphics/Mesh/KernelLoop.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

using namespace kernelloop;

namespace
{
// The SSE2 work for one vertex. Fields are written in destination order, each exactly its size.
struct SSE2Vertex
{
    float4sse2::Columns m;

    explicit SSE2Vertex(const Matrix4x4f& matrix) : m(float4sse2::LoadColumns(matrix.GetPtr())) {}

    void Position(const float* p, float* out) const
    {
        float4sse2::Store3(out, float4sse2::MultiplyPoint3(m, float4sse2::Load3(p)));
    }
    void Normal(const float* n, float* out) const
    {
        float4sse2::Store3(out, float4sse2::MultiplyVector3(m, float4sse2::Load3(n)));
    }
    void Tangent(const float* t, float* out) const
    {
        const __m128 tangent = float4sse2::Load4(t);
        float4sse2::Store4(out, float4sse2::WithW(float4sse2::MultiplyVector3(m, tangent), tangent));
    }
};

// The scalar reference, summing in the SSE2 lanes' order: ((c0 x + c1 y) + c2 z) + c3.
struct ScalarVertex
{
    // Column by column: element (row r, column c) is m[4 * c + r], so the translation is
    // m[12..14]. The bottom row, m[3], m[7], m[11] and m[15], is not read.
    const float* m;

    explicit ScalarVertex(const Matrix4x4f& matrix) : m(matrix.GetPtr()) {}

    void Position(const float* p, float* out) const
    {
        // The grouping below must stay as it is, since float addition is not associative: (1e8 -
        // 1e8) + 1 is 1, but 1e8 + (-1e8 + 1) is 0, and the bits would no longer match the SSE2
        // path.
        const float x = p[0], y = p[1], z = p[2];
        for (int r = 0; r < 3; ++r)
            out[r] = ((m[r] * x + m[4 + r] * y) + m[8 + r] * z) + m[12 + r];
    }
    void Normal(const float* n, float* out) const
    {
        const float x = n[0], y = n[1], z = n[2];
        for (int r = 0; r < 3; ++r)
            out[r] = (m[r] * x + m[4 + r] * y) + m[8 + r] * z;
    }
    void Tangent(const float* t, float* out) const
    {
        // w travels as an integer so that any bit pattern, NaN included, arrives unchanged. It is
        // read before Normal writes, which keeps it intact even when out overlaps t.
        std::uint32_t w;
        std::memcpy(&w, t + 3, sizeof(w));
        Normal(t, out);
        std::memcpy(out + 3, &w, sizeof(w));
    }
};

template<class Vertex, bool kNormal, bool kTangent, int kExtraWords>
void TransformStrided(const void* sourceBegin, const void* sourceEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, int sourceStride, const void* tangentSource)
{
    AssertMsg(sourceStride > 0, "TransformVertices: the source stride must be positive");
    const std::size_t count = VertexCount(sourceBegin, sourceEnd, sourceStride);
    const Vertex vertex(matrix);
    const std::uint8_t* source = Bytes(sourceBegin);
    const std::uint8_t* extra = Bytes(extraSource);
    const std::uint8_t* tangent = Bytes(tangentSource);
    float* out = static_cast<float*>(destination);
    for (std::size_t i = 0; i < count; ++i)
    {
        // One offset serves position, extra words and tangent, so the three streams share a
        // stride; at stride 32 vertex 3 starts 96 bytes into each. The product is formed in size_t
        // because it may exceed an int.
        const std::size_t offset = i * static_cast<std::size_t>(sourceStride);
        const float* position = reinterpret_cast<const float*>(source + offset);
        vertex.Position(position, out);
        // out moves on by the floats of each field written: a normal, 2 extra words and a tangent
        // make 3 + 3 + 2 + 4 = 12 floats, or 48 bytes a vertex.
        out += 3;
        if constexpr (kNormal)
        {
            vertex.Normal(position + 3, out);
            out += 3;
        }
        // With no extra words this block is compiled out and extra is not touched, so a caller may
        // then pass null.
        if constexpr (kExtraWords > 0)
        {
            std::memcpy(out, extra + offset, 4 * kExtraWords);
            out += kExtraWords;
        }
        if constexpr (kTangent)
        {
            vertex.Tangent(reinterpret_cast<const float*>(tangent + offset), out);
            out += 4;
        }
    }
}

template<class Vertex, bool kNormal, int kExtraWords>
void TransformNoTangents(const void* sourceBegin, const void* sourceEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, int sourceStride)
{
    TransformStrided<Vertex, kNormal, false, kExtraWords>(sourceBegin, sourceEnd, extraSource, matrix,
        destination, sourceStride, nullptr);
}

template<class Vertex, int kExtraWords>
void TransformTangents(const void* sourceBegin, const void* sourceEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, int sourceStride, const void* tangentSource)
{
    TransformStrided<Vertex, true, true, kExtraWords>(sourceBegin, sourceEnd, extraSource, matrix,
        destination, sourceStride, tangentSource);
}
}

// The position in the list is the extra word count, so the order matters. The list must also grow
// with kTransformVerticesMaxExtraWords: a larger array with these six entries would end in null
// pointers.
#define DERUD_STRIDED_TABLE(Vertex, kNormal) \
    { &TransformNoTangents<Vertex, kNormal, 0>, &TransformNoTangents<Vertex, kNormal, 1>, \
      &TransformNoTangents<Vertex, kNormal, 2>, &TransformNoTangents<Vertex, kNormal, 3>, \
      &TransformNoTangents<Vertex, kNormal, 4>, &TransformNoTangents<Vertex, kNormal, 5> }
#define DERUD_STRIDED_TANGENT_TABLE(Vertex) \
    { &TransformTangents<Vertex, 0>, &TransformTangents<Vertex, 1>, &TransformTangents<Vertex, 2>, \
      &TransformTangents<Vertex, 3>, &TransformTangents<Vertex, 4>, &TransformTangents<Vertex, 5> }

namespace TransformSSE2
{
const TransformVerticesStridedFunc TransformXYZ[kTransformVerticesMaxExtraWords + 1] = DERUD_STRIDED_TABLE(SSE2Vertex, false);
const TransformVerticesStridedFunc TransformXYZN[kTransformVerticesMaxExtraWords + 1] = DERUD_STRIDED_TABLE(SSE2Vertex, true);
const TransformVerticesStridedTangentsFunc TransformXYZNT[kTransformVerticesMaxExtraWords + 1] = DERUD_STRIDED_TANGENT_TABLE(SSE2Vertex);
}

namespace TransformScalar
{
const TransformVerticesStridedFunc TransformXYZ[kTransformVerticesMaxExtraWords + 1] = DERUD_STRIDED_TABLE(ScalarVertex, false);
const TransformVerticesStridedFunc TransformXYZN[kTransformVerticesMaxExtraWords + 1] = DERUD_STRIDED_TABLE(ScalarVertex, true);
const TransformVerticesStridedTangentsFunc TransformXYZNT[kTransformVerticesMaxExtraWords + 1] = DERUD_STRIDED_TANGENT_TABLE(ScalarVertex);
}

#undef DERUD_STRIDED_TABLE
#undef DERUD_STRIDED_TANGENT_TABLE
