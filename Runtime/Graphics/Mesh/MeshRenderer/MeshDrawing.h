#pragma once

#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"

class Mesh;
struct ChannelAssigns;

// Draws one sub-mesh of a mesh (and the extra streams of `additional`) with the device's current
// state. Nothing when the mesh has no device data or the sub-mesh does not exist.
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex, int ownerInstanceID, Mesh* additional);

// The render-node forms: the node's own data is a MeshRenderingData snapshot.
void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns* channels, int subsetIndex);
void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, int nodeIndex);
