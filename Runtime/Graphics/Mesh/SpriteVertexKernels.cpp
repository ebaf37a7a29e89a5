/*
 * Turns packed 20-byte sprite vertices into world-space vertices of 24, 36 or 52 bytes. The
 * layouts with normals or tangents, and the scalar forms, are instantiations of one loop,
 * TransformSprite, which takes its position arithmetic as a type parameter. The plain XYZ layout
 * instead has SSE2 and AVX2 loops built on spritexyz, and SpriteVertexKernelXYZ chooses between
 * them from a cached processor check and a process-wide switch. That switch is the only mutable
 * state kept here, so it has to be set before a caller fetches the function pointer.
 */
#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "Runtime/Graphics/Mesh/Float4SSE2.h"
#include "Runtime/Graphics/Mesh/KernelLoop.h"
#include "Runtime/Graphics/Mesh/SpriteVertexXYZ.h"
#include "Runtime/Math/Matrix4x4.h"

using namespace kernelloop;

namespace
{
// What is the same for every vertex: the normal -c2 and the tangent (c0.xyz, -1), both computed
// once by plain float negation (a sign flip, identical in both flavours).
struct SpriteConstants
{
    // TransformSprite copies sizeof each array and then steps 3 or 4 floats, so these lengths and
    // those steps must change together.
    float normal[3];
    float tangent[4];

    explicit SpriteConstants(const Matrix4x4f& matrix)
    {
        // The matrix is stored by columns: 0-2 is the first axis, 8-10 the third. Identity gives
        // normal (-0, -0, -1) and tangent (1, 0, 0, -1); the negative zeros count in a bitwise
        // comparison.
        const float* m = matrix.GetPtr();
        normal[0] = -m[8];
        normal[1] = -m[9];
        normal[2] = -m[10];
        tangent[0] = m[0];
        tangent[1] = m[1];
        tangent[2] = m[2];
        tangent[3] = -1.0f;
    }
};

struct SSE2Position
{
    float4sse2::Columns m;
    explicit SSE2Position(const Matrix4x4f& matrix) : m(float4sse2::LoadColumns(matrix.GetPtr())) {}
    void operator()(const float* p, float* out) const
    {
        float4sse2::Store3(out, float4sse2::MultiplyPoint3(m, float4sse2::Load3(p)));
    }
};

struct ScalarPosition
{
    // Points into the caller's matrix and is read again for each vertex, so the destination must
    // not overlap the matrix.
    const float* m;
    explicit ScalarPosition(const Matrix4x4f& matrix) : m(matrix.GetPtr()) {}
    void operator()(const float* p, float* out) const
    {
        const float x = p[0], y = p[1], z = p[2];
        // The grouping is part of the result: float addition is not associative, so regrouping, or
        // fusing a multiply with an add, could change the last bit and break equality with the
        // SSE2 path.
        for (int r = 0; r < 3; ++r)
            out[r] = ((m[r] * x + m[4 + r] * y) + m[8 + r] * z) + m[12 + r];
    }
};

// The write cursor moves through the fields in destination order, so the stride follows from the
// flags: 6 floats (24 bytes), plus 3 for a normal (36), plus 4 for a tangent (52).
template<class Position, bool kNormal, bool kTangent>
void TransformSprite(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix,
    void* destination, std::uint32_t packedColor)
{
    const std::size_t count = VertexCount(sourceBegin, sourceEnd, kSpriteSourceVertexSize);
    const Position position(matrix);
    const SpriteConstants constants(matrix);
    const std::uint8_t* source = Bytes(sourceBegin);
    float* out = static_cast<float*>(destination);
    for (std::size_t i = 0; i < count; ++i, source += kSpriteSourceVertexSize)
    {
        const float* in = reinterpret_cast<const float*>(source);
        position(in, out);
        out += 3;
        if constexpr (kNormal)
        {
            std::memcpy(out, constants.normal, sizeof(constants.normal));
            out += 3;
        }
        // Copied as bytes because assigning the integer to a float would convert its value and
        // lose the colour's bit pattern.
        std::memcpy(out, &packedColor, sizeof(packedColor));
        out += 1;
        // Read after the position has been written, so source and destination must not overlap.
        std::memcpy(out, in + 3, 2 * sizeof(float));
        out += 2;
        if constexpr (kTangent)
        {
            std::memcpy(out, constants.tangent, sizeof(constants.tangent));
            out += 4;
        }
    }
}
}

void s_TransformSpriteVertices_XYZ_SSE2(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor)
{
    const std::size_t count = VertexCount(sourceBegin, sourceEnd, kSpriteSourceVertexSize);
    const float4sse2::Columns m = float4sse2::LoadColumns(matrix.GetPtr());
    // A bit cast, not a numeric conversion. Vertex takes the colour from lane 2, which the
    // broadcast fills along with the others.
    const __m128 color = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(packedColor)));
    const std::uint8_t* source = Bytes(sourceBegin);
    std::uint8_t* out = Bytes(destination);
    for (std::size_t i = 0; i < count; ++i, source += kSpriteSourceVertexSize, out += kSpriteVertexSizeXYZ)
        spritexyz::Vertex(m, color, source, out);
}

#if defined(__x86_64__) || defined(__i386__)
// The target attribute permits AVX2 instructions in this function alone and lets the always_inline
// loop be inlined here. With 5 vertices, that loop takes two pairs and hands the last one to
// Vertex.
__attribute__((target("avx2"))) void s_TransformSpriteVertices_XYZ_AVX2(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor)
{
    spritexyz::VerticesAVX2(matrix.GetPtr(), packedColor, Bytes(sourceBegin),
                            VertexCount(sourceBegin, sourceEnd, kSpriteSourceVertexSize), Bytes(destination));
}

namespace
{
bool s_MayUseAVX2 = true;
}

bool SpriteVertexKernelsHaveAVX2()
{
    // The processor is queried on the first call only, while the switch is read on each call, so a
    // later change still takes effect.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported && s_MayUseAVX2;
}

// Passing true cannot enable AVX2 on a processor without it, and pointers already fetched keep
// their kernel. The flag is unsynchronised, so change it while no other thread is selecting a
// kernel.
void SetSpriteVertexKernelsMayUseAVX2(bool allowed)
{
    s_MayUseAVX2 = allowed;
}
#else
void SetSpriteVertexKernelsMayUseAVX2(bool)
{
}

bool SpriteVertexKernelsHaveAVX2()
{
    return false;
}
#endif

TransformSpriteVerticesFunc SpriteVertexKernelXYZ()
{
#if defined(__x86_64__) || defined(__i386__)
    if (SpriteVertexKernelsHaveAVX2())
        return &s_TransformSpriteVertices_XYZ_AVX2;
#endif
    return &s_TransformSpriteVertices_XYZ_SSE2;
}

void s_TransformSpriteVertices_XYZN_SSE2(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor)
{
    TransformSprite<SSE2Position, true, false>(sourceBegin, sourceEnd, matrix, destination, packedColor);
}

void s_TransformSpriteVertices_XYZNT_SSE2(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor)
{
    TransformSprite<SSE2Position, true, true>(sourceBegin, sourceEnd, matrix, destination, packedColor);
}

// Shares no loop code with the SSE2 XYZ kernel, so comparing the two also checks the field layout.
void s_TransformSpriteVertices_XYZ_Scalar(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor)
{
    TransformSprite<ScalarPosition, false, false>(sourceBegin, sourceEnd, matrix, destination, packedColor);
}

void s_TransformSpriteVertices_XYZN_Scalar(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor)
{
    TransformSprite<ScalarPosition, true, false>(sourceBegin, sourceEnd, matrix, destination, packedColor);
}

void s_TransformSpriteVertices_XYZNT_Scalar(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor)
{
    TransformSprite<ScalarPosition, true, true>(sourceBegin, sourceEnd, matrix, destination, packedColor);
}
