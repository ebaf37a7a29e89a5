#pragma once

// Loads and stores of the SSE2 kernels that touch exactly the bytes a field holds.
//
// A three-float field is read as 8 + 4 bytes and written the same way, never as a whole
// 16-byte group: a buffer may end right after its last vertex (at a page boundary, or under
// AddressSanitizer's redzone), and the kernels must not read or write past it. Every access
// is unaligned-tolerant; on current x86 cores an unaligned load of aligned data costs the same
// as an aligned one, so the kernels do not demand more alignment than the data has.
//
// Arithmetic helpers keep the operation order of the scalar reference kernels exactly
// (((c0 x + c1 y) + c2 z) + c3, no fused multiply-add), so the two agree bit for bit.

#include <emmintrin.h>

namespace float4sse2
{
// (p[0], p[1], p[2], 0) from exactly 12 bytes.
inline __m128 Load3(const float* p)
{
    __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    __m128 z = _mm_load_ss(p + 2);
    return _mm_movelh_ps(xy, z);
}

// Writes lanes x, y, z: exactly 12 bytes.
inline void Store3(float* p, __m128 v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
    _mm_store_ss(p + 2, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)));
}

inline __m128 Load4(const float* p)
{
    return _mm_loadu_ps(p);
}

inline void Store4(float* p, __m128 v)
{
    _mm_storeu_ps(p, v);
}

template<int lane>
inline __m128 Splat(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(lane, lane, lane, lane));
}

// The four columns of a column-major 4x4 matrix.
struct Columns
{
    __m128 c0, c1, c2, c3;
};

inline Columns LoadColumns(const float* m)
{
    return Columns { Load4(m), Load4(m + 4), Load4(m + 8), Load4(m + 12) };
}

// c0 v.x + c1 v.y + c2 v.z (no translation).
inline __m128 MultiplyVector3(const Columns& m, __m128 v)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, Splat<0>(v)), _mm_mul_ps(m.c1, Splat<1>(v)));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, Splat<2>(v)));
}

// c0 p.x + c1 p.y + c2 p.z + c3 (the point form; no division by w).
inline __m128 MultiplyPoint3(const Columns& m, __m128 p)
{
    return _mm_add_ps(MultiplyVector3(m, p), m.c3);
}

// (((c0 b.x + c1 b.y) + c2 b.z) + c3 b.w): one column of a product a x b, b's column given.
inline __m128 MultiplyColumn(const Columns& a, __m128 b)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(a.c0, Splat<0>(b)), _mm_mul_ps(a.c1, Splat<1>(b)));
    r = _mm_add_ps(r, _mm_mul_ps(a.c2, Splat<2>(b)));
    return _mm_add_ps(r, _mm_mul_ps(a.c3, Splat<3>(b)));
}

// (xyz.x, xyz.y, xyz.z, w.w): keeps w's bits untouched (a tangent's handedness).
inline __m128 WithW(__m128 xyz, __m128 w)
{
    __m128 zw = _mm_unpackhi_ps(xyz, w); // (xyz.z, w.z, xyz.w, w.w)
    return _mm_shuffle_ps(xyz, zw, _MM_SHUFFLE(3, 0, 1, 0));
}
}
