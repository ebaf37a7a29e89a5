#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"

struct SkinMeshInfo;

// Operations on a mesh's blend shapes (morph targets): frames of per-vertex offsets, grouped in
// named channels whose frames apply fully at increasing weights. Frames store only the vertices
// that move. Main thread, except ApplyBlendShapes, which the skinning job runs on the data its
// task holds a reference to.

// An offset longer than this moves its vertex (1e-5: below it a frame does not store the vertex).
inline constexpr float kBlendShapeSignificantOffset = 0.00001f;
// Channel and frame weights at or below this are not applied.
inline constexpr float kBlendShapeMinimumWeight = 0.0001f;

// Appends the frame's significant vertices to `vertices` and records them in `frame`
// (firstVertex, vertexCount, hasNormals, hasTangents). Normal and tangent offsets may be null.
void SetBlendShapeVertices(const Vector3f* positionOffsets, const Vector3f* normalOffsets,
                           const Vector3f* tangentOffsets, dynamic_array<BlendShapeVertex>& vertices, BlendShape& frame,
                           int vertexCount);
// Dense per-vertex offsets of a frame: vertexCount entries zeroed, then the frame's stored
// vertices at their indices (normals and tangents only when the frame has them and an output is
// given). Stored entries outside `vertices` or with an index past vertexCount are passed over.
void GetBlendShapeVertices(Vector3f* positionOffsets, Vector3f* normalOffsets, Vector3f* tangentOffsets,
                           const dynamic_array<BlendShapeVertex>& vertices, const BlendShape& frame, int vertexCount);

void InitializeChannel(const char* name, int frameIndex, int frameCount, BlendShapeChannel& channel);
// The channel's name, or "" for an index outside the channels.
const char* GetChannelName(const BlendShapeData& data, int index);
// The first channel with that name (byte-wise) or name hash (CRC-32 of the name), or -1.
int GetChannelIndex(const BlendShapeData& data, const char* name);
int GetChannelIndex(const BlendShapeData& data, std::uint32_t nameHash);
void ClearBlendShapes(BlendShapeData& data);

// destination = the task's input vertices (inStride x vertexCount bytes) plus every active
// channel's frames at the task's weights (below the task's blend shape count), in channel order.
void ApplyBlendShapes(const SkinMeshInfo& task, std::uint8_t* destination);
// Adds one frame at `weight` (capped at 1; nothing at or below 0.0001) to the vertices at
// `destination`, laid out with the task's input stride and offsets.
void ApplyBlendShape(const BlendShape& frame, const dynamic_array<BlendShapeVertex>& vertices, float weight,
                     const SkinMeshInfo& task, std::uint8_t* destination);
