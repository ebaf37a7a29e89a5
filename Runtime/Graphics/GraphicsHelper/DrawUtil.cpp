#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"

const char* const kCantDoInstancedDrawProceduralMessage = "Can't do instanced Graphics.DrawProcedural";
const char* const kCantDoIndirectDrawProceduralMessage = "Can't do indirect Graphics.DrawProcedural";
const char* const kDrawProceduralInvalidBufferMessage = "Graphics.DrawProcedural with invalid buffer";

namespace DrawUtil
{
void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    if (Camera* camera = GetRenderManager().GetCurrentCameraPtr())
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    device.SetWorldMatrix(matrix);
    MeshBuffers buffers;
    if (mesh.GetMeshBuffers(buffers, channels.GetSourceMap()))
    {
        const uint32_t count = mesh.GetSubMeshCount();
        const uint32_t first = subMesh < 0 ? 0 : uint32_t(subMesh);
        const uint32_t last = subMesh < 0 ? count : first + 1;
        for (uint32_t i = first; i < last && i < count; ++i)
        {
            const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(i, false);
            if (range.indexCount == 0 && range.vertexCount == 0)
                continue;
            device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1, buffers.vertexDecl,
                               channels);
        }
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMesh(channels, mesh, matrix, subMesh);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (instanceCount >= 2 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString(kCantDoInstancedDrawProceduralMessage);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    const int instances = instanceCount > 1 ? instanceCount : 1;
    device.GetFrameStats().AddDrawRange(GetPrimitiveCount(vertexCount, topology) * instances, vertexCount * instances, true);
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset)
{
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
    // The counts are on the GPU: one call, nothing more is known.
    device.GetFrameStats().AddDrawRange(0, 0, true);
}
}
