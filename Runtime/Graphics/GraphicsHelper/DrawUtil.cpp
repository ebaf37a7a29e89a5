/*
 * Turns requests to draw a mesh or bare vertices into device draws with the pass that is already
 * set. The DrawMesh forms set the view and world matrices, fetch the mesh's buffers once and hand
 * them to DrawMeshBuffersRaw for each sub-mesh wanted, then restore the matrices. The raw forms
 * draw with whatever matrices the device holds. Procedural draws need no mesh: they check the
 * capabilities first, log an error and return when one is missing, and add themselves to the frame
 * statistics.
 */
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"

#include <algorithm>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"

// These are visible to other files only because the header declares them extern; a namespace-scope
// const pointer otherwise has internal linkage.
const char* const kCantDoInstancedDrawProceduralMessage = "Can't do instanced Graphics.DrawProcedural";
const char* const kCantDoIndirectDrawProceduralMessage = "Can't do indirect Graphics.DrawProcedural";
const char* const kDrawProceduralInvalidBufferMessage = "Graphics.DrawProcedural with invalid buffer";

namespace DrawUtil
{
void DrawMeshBuffersRaw(const MeshBuffers& buffers, const Mesh& mesh, const ChannelAssigns& channels, int subMesh)
{
    const uint32_t count = mesh.GetSubMeshCount();
    // This has to come before the clamp: with no sub-meshes, count - 1 would wrap to the largest
    // unsigned value.
    if (count == 0)
        return;
    // With two sub-meshes, -1 gives 0 and 5 gives 1. The sign is tested before the cast, since a
    // negative number made unsigned would be huge and select the last sub-mesh.
    const uint32_t index = subMesh < 0 ? 0u : std::min(uint32_t(subMesh), count - 1);
    GfxDevice& device = GetGfxDevice();
    const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(index, IsTessellating(device));
    // Both counts must be zero to skip the draw, so a range that has only vertices still reaches
    // the device.
    if (range.indexCount == 0 && range.vertexCount == 0)
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1, buffers.vertexDecl,
                               channels);
}

void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, Mesh* additional)
{
    MeshBuffers buffers;
    if (!mesh.GetMeshBuffers(buffers, channels.GetSourceMap(), additional) || buffers.vertexStreamCount == 0 ||
        buffers.vertexStreams[0].buffer == nullptr)
        return;
    DrawMeshBuffersRaw(buffers, mesh, channels, subMesh);
}

void DrawTextMeshRaw(const ChannelAssigns& channels, Mesh& mesh, uint32_t)
{
    DrawMeshRaw(channels, mesh, 0);
}

namespace
{
void DrawMeshAt(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, TransformType type, int subMesh)
{
    GfxDevice& device = GetGfxDevice();
    // These are copies, not references, so they keep the old values while the device's matrices
    // change below.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    if (Camera* camera = GetRenderManager().GetCurrentCameraPtr())
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    device.SetWorldMatrixAndType(matrix, type);
    MeshBuffers buffers;
    // A failure skips the draws but still falls through to the restore; an early return here would
    // leave the device with this mesh's matrices.
    if (mesh.GetMeshBuffers(buffers, channels.GetSourceMap()))
    {
        // The value -1 has to be handled here, because DrawMeshBuffersRaw would turn it into
        // sub-mesh 0.
        if (subMesh == -1)
        {
            const int count = int(mesh.GetSubMeshCount());
            for (int i = 0; i < count; ++i)
                DrawMeshBuffersRaw(buffers, mesh, channels, i);
        }
        else
            DrawMeshBuffersRaw(buffers, mesh, channels, subMesh);
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}
} // namespace

void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    DrawMeshAt(channels, mesh, matrix, kTransformTypeUniformScale, subMesh);
}

void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshAt(channels, mesh, matrix, kTransformTypeNoScale, subMesh);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // A count of 0 or 1 is accepted without instancing.
    if (instanceCount >= 2 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString(kCantDoInstancedDrawProceduralMessage);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    // The frame statistics count every vertex of every instance, in the triangle counters too.
    const int instances = instanceCount > 1 ? instanceCount : 1;
    // Six vertices in four instances add 24; ten vertices with an instance count of 0 add 10.
    device.GetFrameStats().AddDrawRange(vertexCount * instances, vertexCount * instances, true);
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset)
{
    // Capabilities are checked before the buffer, so a device lacking them reports that even when
    // the buffer is invalid too.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasComputeShaders)
    {
        ErrorString(kCantDoIndirectDrawProceduralMessage);
        return;
    }
    if (!buffer.IsValid())
    {
        ErrorString(kDrawProceduralInvalidBufferMessage);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, buffer, byteOffset);
    // The counts are on the GPU: the draw counts one of each.
    device.GetFrameStats().AddDrawRange(1, 1, true);
}
}
