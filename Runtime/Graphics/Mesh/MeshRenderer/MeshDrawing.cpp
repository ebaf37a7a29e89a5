/*
 * Issues the draw call for one sub-mesh, taken from a live mesh, a mesh snapshot or a render node
 * that carries a snapshot. Each path fetches the device buffers for the channels the shader reads,
 * clamps the sub-mesh index and ends in the same single-range draw. The node path first sets the
 * world matrix and the node's custom properties; the other two expect that state on the device
 * already.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
void Draw(MeshBuffers& buffers, const SubMesh& sm, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    // The range depends on the program bound at this moment, so the shader pass must be set before
    // the draw is requested.
    const DrawBuffersRange range = SubMeshDrawRange(sm, device);
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1, buffers.vertexDecl, channels);
}
} // namespace

DrawBuffersRange SubMeshDrawRange(const SubMesh& sm, const GfxDevice& device)
{
    return SubMeshDrawBuffersRange(sm, IsTessellating(device));
}

void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex, int, Mesh* additional)
{
    // A renderer with more materials than sub-meshes draws its last sub-mesh again for each
    // extra one, as the batched path does.
    const uint32_t count = mesh.GetSubMeshCount();
    // With no sub-meshes, count - 1 would wrap to 4294967295 and the clamp below would let an
    // invalid index through.
    if (count == 0)
        return;
    MeshBuffers buffers;
    if (!mesh.GetMeshBuffers(buffers, channels.GetSourceMap(), additional))
        return;
    // Negative indices are raised to 0 before the cast, since -1 cast to unsigned would pick the
    // last sub-mesh. With 3 sub-meshes, index 5 draws 2 and index -1 draws 0.
    Draw(buffers, mesh.GetSubMesh(std::min((uint32_t)std::max(subsetIndex, 0), count - 1)), channels);
}

void DrawMeshRenderingData(const MeshRenderingData& data, const ChannelAssigns& channels, int subsetIndex)
{
    // Clamped as `DrawMeshRaw` does, so a node draws a renderer's extra material as the
    // renderer's own draw and the batched path do.
    if (data.meshData == nullptr || data.meshData->m_SubMeshes.empty())
        return;
    MeshBuffers buffers;
    if (!data.ExtractMeshBuffers(channels.GetSourceMap(), buffers))
        return;
    const size_t count = data.meshData->m_SubMeshes.size();
    Draw(buffers, data.meshData->m_SubMeshes[std::min((size_t)std::max(subsetIndex, 0), count - 1)], channels);
}

void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns* channels, int subsetIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    // A negative offset marks a node without data of its own; 0 is a valid offset.
    if (channels == nullptr || node.rendererDataOffset < 0)
        return;
    // The bytes are reinterpreted without a type check, so this callback fits only nodes whose
    // data was constructed as a MeshRenderingData.
    const MeshRenderingData& data = *reinterpret_cast<const MeshRenderingData*>(queue.GetAdditionalData(node.rendererDataOffset));
    GetGfxDevice().SetWorldMatrixAndType(node.worldMatrix, TransformType(node.transformType));
    if (node.customProperties != nullptr && data.meshData != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(node.customProperties);
    DrawMeshRenderingData(data, *channels, subsetIndex);
}

void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, int nodeIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    if (node.rendererDataOffset < 0)
        return;
    MeshRenderingData& data = *reinterpret_cast<MeshRenderingData*>(queue.GetAdditionalData(node.rendererDataOffset));
    data.Cleanup();
}
