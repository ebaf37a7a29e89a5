#pragma once

// The XYZ sprite vertex (position, colour, texture coordinate; 24 bytes) written from its 20-byte
// source, for the kernels and for loops that write many sprites without a call for each: one
// store of (x, y, z, colour), then the texture coordinate. The source's first 16 bytes are its
// position and u. x86 only (SSE2, and AVX2 where the caller has checked for it).

#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "Runtime/Graphics/Mesh/Float4SSE2.h"
#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"

namespace spritexyz
{
// One vertex: ((c0 x + c1 y) + c2 z) + c3, the colour after it.
inline __attribute__((always_inline)) void Vertex(const float4sse2::Columns& m, __m128 color, const std::uint8_t* source,
                                                  std::uint8_t* out)
{
    const __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(source));
    const __m128 r = float4sse2::MultiplyPoint3(m, p);
    // (x, y, z, colour): z and the colour side by side, then under x and y.
    const __m128 zc = _mm_unpackhi_ps(r, color);
    _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_movelh_ps(r, zc));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + 12)));
}

// count vertices, two a step, one in each 128-bit half, each computed exactly as Vertex computes
// it (the same products and sums in the same order; no fused multiply-add).
inline __attribute__((target("avx2"), always_inline)) void VerticesAVX2(const float* matrix, std::uint32_t packedColor,
                                                                       const std::uint8_t* source, std::size_t count,
                                                                       std::uint8_t* out)
{
    const __m256 c0 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(matrix));
    const __m256 c1 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(matrix + 4));
    const __m256 c2 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(matrix + 8));
    const __m256 c3 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(matrix + 12));
    const __m256 color = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(packedColor)));
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2, source += 2 * kSpriteSourceVertexSize, out += 2 * kSpriteVertexSizeXYZ)
    {
        const __m256 p = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(reinterpret_cast<const float*>(source))),
                                              _mm_loadu_ps(reinterpret_cast<const float*>(source + kSpriteSourceVertexSize)), 1);
        __m256 r = _mm256_add_ps(_mm256_mul_ps(c0, _mm256_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0))),
                                 _mm256_mul_ps(c1, _mm256_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1))));
        r = _mm256_add_ps(r, _mm256_mul_ps(c2, _mm256_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))));
        r = _mm256_add_ps(r, c3);
        const __m256 v = _mm256_shuffle_ps(r, _mm256_unpackhi_ps(r, color), _MM_SHUFFLE(1, 0, 1, 0));
        _mm_storeu_ps(reinterpret_cast<float*>(out), _mm256_castps256_ps128(v));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + 12)));
        _mm_storeu_ps(reinterpret_cast<float*>(out + kSpriteVertexSizeXYZ), _mm256_extractf128_ps(v, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + kSpriteVertexSizeXYZ + 16),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + kSpriteSourceVertexSize + 12)));
    }
    if (i < count)
        Vertex(float4sse2::LoadColumns(matrix), _mm256_castps256_ps128(color), source, out);
}
}  // namespace spritexyz

#endif
