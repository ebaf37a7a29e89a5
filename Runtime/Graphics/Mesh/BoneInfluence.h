#pragma once

// Per-vertex skin weights as meshes store them and the skinning kernels read them. The layouts
// are fixed (weights first, then indices, all 32-bit); weights are used as stored, without
// normalising. Every index must name an existing bone matrix: the kernels do not check it
// (the mesh validates its skin when it is loaded).

#include <cstdint>

// Four influences: 32 bytes, kept 16-byte aligned in mesh storage.
struct alignas(16) BoneInfluence
{
    float weight[4];
    std::int32_t boneIndex[4];
};

// Two influences: 16 bytes, 8-byte aligned.
struct alignas(8) BoneInfluence2
{
    float weight[2];
    std::int32_t boneIndex[2];
};

static_assert(sizeof(BoneInfluence) == 32, "BoneInfluence is a fixed 32-byte record");
static_assert(sizeof(BoneInfluence2) == 16, "BoneInfluence2 is a fixed 16-byte record");
