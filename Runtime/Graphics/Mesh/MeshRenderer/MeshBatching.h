#pragma once

#include <cstdint>

struct RenderMultipleMeshData;
class ChannelAssigns;
class SharedMeshData;
class RenderNodeQueue;

// Batched drawing of renderers that share a pass and draw a mesh (the batch renderer's runs;
// each instance's mesh is its renderer's GetMeshUsedForRendering): statically batched instances
// of one combined mesh in one draw with a range each, small meshes merged by the device's dynamic
// batching, the rest one by one. Main thread.

// The pass's channel mask with its colour and texture-coordinate bits made contiguous (every
// bit between the lowest and highest set one of that group): meshes are compared and batched
// with it.
uint32_t GetBatchChannelMask(uint32_t sourceMask);

// At most 300 vertices, CPU indices present, and vertices x channels of the mask at most 900.
bool CanUseDynamicBatching(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount);

// Draws the run's instances. The first instance's custom properties apply to the whole run
// (shared or copied to the device as the flag says).
void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool sharedProperties);

// The same over render nodes: entry i of data (matrix, renderer, sub-mesh, type) is node
// nodeIndices[i] of the queue. The run's custom properties are its first node's; an instance
// drawn alone applies its own node's properties and draws through the node's callback. Static
// batches drawn here add no statistics.
void RenderMultipleMeshes(const RenderNodeQueue& queue, const int* nodeIndices, const RenderMultipleMeshData& data,
                          const ChannelAssigns& channels, bool sharedProperties);
// A mesh node's multi-draw callback: the record's entries name their nodes.
void RenderMultipleMeshesFromNodeQueue(const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns* channels);

// The thresholds of dynamic batching.
constexpr uint32_t kDynamicBatchingMaxVertices = 300;
constexpr uint32_t kDynamicBatchingMaxVertexChannels = 900;
constexpr uint32_t kDynamicBatchingMaxIndices = 32000;
constexpr uint32_t kDynamicBatchingVertexLimit = 65536;
