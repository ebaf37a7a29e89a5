#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Math/Vector3.h"

// Merges vertices with identical positions (and, with skin, the same bone influences: weights
// within 1e-6, equal bone indices) so that triangles share them. The vertex arrays are compacted
// in place, the first occurrence of each distinct vertex keeping its relative order; `remap`
// receives each input vertex's index after welding and every index of `indices` is rewritten.
//
// True when at least one vertex merged. False leaves the vertices, skin and indices as they were
// (remap then the identity) and also refuses, changing nothing at all, input the 16-bit tables
// cannot describe: more than 65536 vertices, an index not below the vertex count, or a skin that
// is neither empty nor one entry per vertex. -0 equals +0; a NaN component never matches.
// Allocates its hash table under TempAlloc for the call. Any thread, one call per arrays.
bool WeldVertexArray(dynamic_array<Vector3f>& vertices, dynamic_array<BoneInfluence>& skin,
                     dynamic_array<std::uint16_t>& indices, dynamic_array<std::uint16_t>& remap);
bool WeldVertexArray(dynamic_array<Vector3f>& vertices, dynamic_array<std::uint16_t>& indices,
                     dynamic_array<std::uint16_t>& remap);

inline constexpr std::uint32_t kWeldMaxVertices = 65536;
