#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// One vertex of a sprite's geometry: position in local units relative to the pivot (z always 0)
// and texture coordinates 0..1. The packed 20-byte layout is what the sprite vertex kernels
// (Runtime/Graphics/Mesh/SpriteVertexKernels.h) read and what the stored form streams.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;
};
static_assert(sizeof(SpriteVertex) == 20, "SpriteVertex is the kernels' packed 20-byte source vertex");

// A sprite mesh addresses its vertices with 16-bit indices.
inline constexpr int kMaxSpriteVertexCount = 65535;
