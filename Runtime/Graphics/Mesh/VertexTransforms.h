#pragma once

// The engine's entry points to the vertex kernels: transforming a vertex stream into a packed
// batch (dynamic batching, mesh baking), placing sprite vertices in the world, and smooth
// normals from triangles. Each entry picks the SSE2 kernel where its layout allows and the
// portable loop otherwise; the two give the same bytes. Pure functions; any thread.

#include <cstdint>

class Matrix4x4f;
struct Vector3f;

// Flags of TransformVerticesStrided*.
enum TransformVerticesFlags : std::uint32_t
{
    kTransformVerticesWhiteColor = 2,      // write a colour 0xFFFFFFFF after the normal
    kTransformVerticesZeroUV = 4,          // then two zero floats
    kTransformVerticesNormalInvTranspose = 0x10,  // normals through the inverse transpose
};

// Writes vertexCount packed vertices to output: position (matrix (p, 1)), the normal
// (normalOffset >= 0; the upper 3x3, inverse-transposed with flag 0x10), with flag 2 a white
// colour, with flag 4 two zero floats, copyByteCount / 4 words from copySource (advancing by
// copyStride; none when copySource is null), the tangent (tangentOffset >= 0; xyz by the upper
// 3x3 of the matrix, w as it is). Input vertices advance by inputStride.
//
// The SSE2 kernels run when the copy is below 24 bytes, the flags are 0, the copy source (when
// there is one) advances by the input's stride, tangents come only with normals and the normal
// follows the position (offset 12, the layout the kernels read); otherwise the portable loop.
void TransformVerticesStridedARM(void* output, const Matrix4x4f& matrix, int vertexCount, const void* input,
                                 int normalOffset, int tangentOffset, int inputStride, const void* copySource,
                                 int copyStride, int copyByteCount, std::uint32_t flags);
// The portable loop of the same contract.
void TransformVerticesStridedREF(void* output, const Matrix4x4f& matrix, int vertexCount, const void* input,
                                 int normalOffset, int tangentOffset, int inputStride, const void* copySource,
                                 int copyStride, int copyByteCount, std::uint32_t flags);

// Sprite vertices (20 bytes: position, uv) to 52-byte vertices with normals and tangents, 36
// with normals only, else 24 (see SpriteVertexKernels.h). packedColor: a ColorRGBA32's bytes.
void TransformSpriteVerticesNEON(void* output, const Matrix4x4f& matrix, int inputByteCount, const void* spriteVertices,
                                 std::uint32_t packedColor, bool withNormals, bool withTangents);

// Area-weighted smooth normals: the cross products of every triangle summed at its corners,
// then normalised (a zero sum stays zero). Triangles with an index not below vertexCount are
// passed over.
void CalculateNormals(const Vector3f* positions, const std::uint32_t* triangles, int vertexCount, int triangleCount,
                      Vector3f* normals);
