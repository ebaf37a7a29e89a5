#pragma once

// CPU skinning kernels, one per number of bones per vertex (1, 2, 4) and vertex layout.
//
// Source and destination vertices share one packed layout: position (3 floats), then normal
// (3 floats) and tangent (4 floats) as the variant requires: 12 (NoNormals), 24 (normals) or
// 40 bytes (Tangents) per vertex.
//
// Per vertex, the blended matrix B = sum of weight[j] x bones[boneIndex[j]] over the vertex's
// influences (one bone: B = bones[index]), summed in influence order; weights are used as
// stored. Position -> B (p, 1); normal -> B3 n; tangent -> (B3 t.xyz, t.w with its bits
// unchanged). Nothing is normalised and there is no division by w.
//
// influences holds one entry per source vertex: an int32 bone index (one bone), a
// BoneInfluence2 (two) or a BoneInfluence (four). Vertices are processed while the source
// pointer is below sourceEnd; an empty range processes none. Exactly the bytes of the used
// vertices, influences and bone matrices are read, and of the destination vertices written, so
// buffers may end right after their last element; no alignment is required. Bone indices are
// not range-checked (see BoneInfluence.h). destination must not overlap the source. Pure
// functions, callable from any thread.

#include <cstdint>

#include "Runtime/Graphics/Mesh/BoneInfluence.h"

class Matrix4x4f;

inline constexpr int kSkinVertexSizeNoNormals = 12;
inline constexpr int kSkinVertexSizeNormals = 24;
inline constexpr int kSkinVertexSizeTangents = 40;

using SkinVertices1BoneFunc = void (*)(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const std::int32_t* boneIndices, void* destination);
using SkinVertices2BonesFunc = void (*)(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
using SkinVertices4BonesFunc = void (*)(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);

// The SSE2 kernels (x86-64 baseline).
void s_SkinVertices_NoNormals_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const std::int32_t* boneIndices, void* destination);
void s_SkinVertices_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const std::int32_t* boneIndices, void* destination);
void s_SkinVertices_Tangents_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const std::int32_t* boneIndices, void* destination);
void s_SkinVertices2Bones_NoNormals_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
void s_SkinVertices2Bones_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
void s_SkinVertices2Bones_Tangents_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
void s_SkinVertices4Bones_NoNormals_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);
void s_SkinVertices4Bones_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);
void s_SkinVertices4Bones_Tangents_SSE2(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);

// The scalar reference: the same results bit for bit.
void s_SkinVertices_NoNormals_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const std::int32_t* boneIndices, void* destination);
void s_SkinVertices_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const std::int32_t* boneIndices, void* destination);
void s_SkinVertices_Tangents_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const std::int32_t* boneIndices, void* destination);
void s_SkinVertices2Bones_NoNormals_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
void s_SkinVertices2Bones_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
void s_SkinVertices2Bones_Tangents_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
void s_SkinVertices4Bones_NoNormals_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);
void s_SkinVertices4Bones_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);
void s_SkinVertices4Bones_Tangents_Scalar(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);
