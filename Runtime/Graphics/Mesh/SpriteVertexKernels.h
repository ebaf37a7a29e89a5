#pragma once

// Sprite vertex kernels: a sprite's packed vertices placed in the world for batching.
//
// Source vertex, packed 20 bytes: position (3 floats), texture coordinate (2 floats).
// Destination vertex, packed:
//   XYZ   (24 bytes): position, colour, texture coordinate;
//   XYZN  (36 bytes): position, normal, colour, texture coordinate;
//   XYZNT (52 bytes): position, normal, colour, texture coordinate, tangent.
// Position = M (p, 1); normal = -c2 (the negated third matrix column, the same for every
// vertex); tangent = (c0.x, c0.y, c0.z, -1); the texture coordinate is copied bit for bit and
// the colour is written as given.
//
// packedColor holds the four bytes of a ColorRGBA32 (r, g, b, a in memory order), written to
// the destination unchanged. Vertices are processed while the source pointer is below
// sourceEnd; an empty range processes none. Exactly the bytes of each field are read and
// written; no alignment is required. Pure functions, callable from any thread.
//
// The caller picks XYZNT when both normals and tangents are wanted, XYZN when only normals are,
// else XYZ.

#include <cstdint>

class Matrix4x4f;

using TransformSpriteVerticesFunc = void (*)(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor);

inline constexpr int kSpriteSourceVertexSize = 20;
inline constexpr int kSpriteVertexSizeXYZ = 24;
inline constexpr int kSpriteVertexSizeXYZN = 36;
inline constexpr int kSpriteVertexSizeXYZNT = 52;

void s_TransformSpriteVertices_XYZ_SSE2(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor);
void s_TransformSpriteVertices_XYZN_SSE2(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor);
void s_TransformSpriteVertices_XYZNT_SSE2(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor);

#if defined(__x86_64__) || defined(__i386__)
// The XYZ kernel two vertices at a time in 256-bit registers: the same bytes as the SSE2 kernel.
// Only where the processor has AVX2 (SpriteVertexKernelsHaveAVX2).
void s_TransformSpriteVertices_XYZ_AVX2(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor);
#endif
bool SpriteVertexKernelsHaveAVX2();
// Tests: false keeps sprite vertices to the SSE2 kernels even where the processor has AVX2.
void SetSpriteVertexKernelsMayUseAVX2(bool allowed);
// The fastest XYZ kernel this processor runs.
TransformSpriteVerticesFunc SpriteVertexKernelXYZ();

// The scalar reference: the same results bit for bit.
void s_TransformSpriteVertices_XYZ_Scalar(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor);
void s_TransformSpriteVertices_XYZN_Scalar(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor);
void s_TransformSpriteVertices_XYZNT_Scalar(const void* sourceBegin, const void* sourceEnd,
    const Matrix4x4f& matrix, void* destination, std::uint32_t packedColor);
