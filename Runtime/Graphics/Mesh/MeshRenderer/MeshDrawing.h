#pragma once

#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"

class GfxDevice;
class Mesh;
struct ChannelAssigns;
struct DrawBuffersRange;
struct SubMesh;
struct MeshRenderingData;

// The index range a sub-mesh draws with the device's current program: its patch form when the
// program tessellates (SubMeshDrawBuffersRange).
DrawBuffersRange SubMeshDrawRange(const SubMesh& sm, const GfxDevice& device);

// Draws one sub-mesh of a mesh (and the extra streams of `additional`) with the device's current
// state; an index past the last sub-mesh draws the last one. Nothing when the mesh has no device
// data or no sub-mesh.
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex, int ownerInstanceID, Mesh* additional);

// One sub-mesh of a mesh snapshot (its first stream possibly replaced, as a skinned mesh's is).
void DrawMeshRenderingData(const MeshRenderingData& data, const ChannelAssigns& channels, int subsetIndex);

// The render-node forms: the node's own data is a MeshRenderingData snapshot.
void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns* channels, int subsetIndex);
void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, int nodeIndex);
