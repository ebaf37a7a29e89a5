#pragma once

// Strided vertex transform kernels: dynamic batching and mesh baking push a vertex stream through
// a matrix into a packed destination.
//
// Source (every pointer advances by sourceStride bytes per vertex):
//   position, 3 floats, at the vertex start; normal, 3 floats, right after it (XYZN, XYZNT);
//   k extra 32-bit words through extraSource; the tangent, 4 floats, through tangentSource.
// Destination, packed: position (M (p, 1)), normal (M3 n, XYZN and XYZNT), the k extra words
//   copied bit for bit, tangent (M3 t.xyz, then t.w's bits unchanged; XYZNT).
//   Destination stride = 12 + 12 (normal) + 4k + 16 (tangent) bytes.
// Transformed normals and tangents are not normalised; there is no division by w.
//
// Vertices are processed while the position pointer is below sourceEnd; sourceBegin >= sourceEnd
// processes none. Exactly the bytes of each field are read and written, so buffers may end right
// after their last vertex. No alignment is required. A sourceStride below 1 is a caller error:
// it is reported and nothing is written. Pure functions, callable from any thread.
//
// The tables are indexed by k = byte size of the copied channels / 4, 0..5; wider copies are
// the caller's job. Each flavour's tables have one kernel per k.

#include <cstddef>

class Matrix4x4f;

using TransformVerticesStridedFunc = void (*)(const void* sourceBegin, const void* sourceEnd,
    const void* extraSource, const Matrix4x4f& matrix, void* destination, int sourceStride);
using TransformVerticesStridedTangentsFunc = void (*)(const void* sourceBegin, const void* sourceEnd,
    const void* extraSource, const Matrix4x4f& matrix, void* destination, int sourceStride,
    const void* tangentSource);

inline constexpr int kTransformVerticesMaxExtraWords = 5;

// Destination bytes per vertex of a strided kernel.
constexpr int GetTransformVerticesStridedDestinationStride(bool hasNormal, bool hasTangent, int extraWords)
{
    return 12 + (hasNormal ? 12 : 0) + 4 * extraWords + (hasTangent ? 16 : 0);
}

namespace TransformSSE2
{
extern const TransformVerticesStridedFunc TransformXYZ[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesStridedFunc TransformXYZN[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesStridedTangentsFunc TransformXYZNT[kTransformVerticesMaxExtraWords + 1];
}

// The scalar reference: the same results bit for bit.
namespace TransformScalar
{
extern const TransformVerticesStridedFunc TransformXYZ[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesStridedFunc TransformXYZN[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesStridedTangentsFunc TransformXYZNT[kTransformVerticesMaxExtraWords + 1];
}
