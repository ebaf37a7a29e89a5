/*
 * Schedules, fills and draws camera-facing ribbons for any renderer type that supplies the three
 * functions of a RibbonJobSource. ScheduleRibbonJobs gathers the renderers whose ribbon is out of
 * date and places each batch in one shared chunk, recording the chunk, offset and view matrix in
 * each RibbonGeometry. The job function reaches Build3DLine through WriteRibbon, and Draw later
 * reads the recorded chunk and offset.
 */
#include "Runtime/Graphics/LineRenderer/RibbonGeometry.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Misc/GlobalCallbacks.h"

bool RibbonGeometry::IsCurrentFor(DynamicVBO& vbo, const Matrix4x4f& worldToCamera) const
{
    // Both tests are needed: the chunk may have expired, or it may have been built for another
    // view. The matrices are compared bit by bit, so the smallest camera change causes a rebuild.
    return vbo.IsHandleValid(chunk) && std::memcmp(&cachedWorldToCamera, &worldToCamera, sizeof(Matrix4x4f)) == 0;
}

void RibbonGeometry::Draw(uint32_t pointCount, const ChannelAssigns& channels, const ShaderPropertySheet* customProperties) const
{
    GfxDevice& device = GetGfxDevice();
    if (customProperties != nullptr)
        device.SetShaderPropertiesShared(customProperties);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kChannels);
    DynamicVBO::DrawParams params;
    params.stride = kVertexStride;
    // This is a byte offset into the shared chunk, as summed up by ScheduleRibbonJobs, not a
    // vertex index.
    params.firstVertex = vertexByteOffset;
    params.vertexCount = 2u * pointCount;
    device.GetDynamicVBO().DrawChunk(chunk, channels, kChannels, format->GetVertexDeclaration(channels.GetSourceMap(), nullptr), &params);
}

void ScheduleRibbonJobs(BaseRenderer** renderers, int count, const Camera& camera, const RibbonJobSource& source)
{
    if (count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Matrix4x4f worldToCamera = camera.GetWorldToCameraMatrix();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    GeometryJobInstruction instructions[RibbonGeometry::kMaxRenderersPerBatch];
    RibbonGeometry* built[RibbonGeometry::kMaxRenderersPerBatch];
    // The arrays above have a fixed size, so longer lists are split, each batch with its own fence
    // and chunk.
    for (int first = 0; first < count; first += RibbonGeometry::kMaxRenderersPerBatch)
    {
        const int end = std::min(count, first + RibbonGeometry::kMaxRenderersPerBatch);
        const UniqueSmallID fence = device.CreateGeometryJobFence();
        uint32_t byteOffset = 0;
        int jobs = 0;
        for (int i = first; i < end; ++i)
        {
            RibbonGeometry& geometry = source.geometryOf(*renderers[i]);
            if (geometry.IsCurrentFor(vbo, worldToCamera))
                continue;
            uint32_t points = 0;
            GeometryJobData* job = source.makeJob(*renderers[i], worldToCamera, cameraToWorld, points);
            if (job == nullptr)
                continue;
            // Indexed by jobs, not by i, so skipped renderers leave no gaps in the array.
            GeometryJobInstruction& instruction = instructions[jobs];
            instruction = GeometryJobInstruction();
            instruction.fence = fence;
            instruction.data = job;
            instruction.vertexStride = RibbonGeometry::kVertexStride;
            instruction.vertexCount = 2u * points;
            instruction.indexCount = 0;
            // Offsets follow the order of the instructions. With ribbons of 3 and 5 points, the
            // first starts at 0, the second at 2 * 24 * 3 = 144, and the sum ends at 384.
            geometry.vertexByteOffset = byteOffset;
            byteOffset += 2u * RibbonGeometry::kVertexStride * points;
            geometry.cachedWorldToCamera = worldToCamera;
            built[jobs++] = &geometry;
        }
        if (jobs > 0)
        {
            DynamicVBOChunkHandle handle;
            device.ScheduleDynamicVBOGeometryJobsInternal(source.jobFunction, instructions, jobs, kPrimitiveTriangleStrip, &handle);
            // The handle exists only after scheduling, so it is stored in a second pass over the
            // ribbons that got a job.
            for (int j = 0; j < jobs; ++j)
                built[j]->chunk = handle;
        }
        // Released even when the batch had no jobs, to pair with the creation above.
        device.PutGeometryJobFence(fence);
    }
}

// The two output pointers stay null here, since the vertex memory is known only when the job runs;
// WriteRibbon sets them.
LineParameters MakeRibbonParameters(const LineParameters& stored, const Matrix4x4f& worldToCamera, const Matrix4x4f& cameraToWorld)
{
    LineParameters parameters;
    parameters.colors = stored.colors;
    parameters.startColor = stored.startColor;
    parameters.endColor = stored.endColor;
    parameters.startWidth = stored.startWidth;
    parameters.endWidth = stored.endWidth;
    parameters.useGradient = false;
    parameters.worldToCamera = worldToCamera;
    parameters.cameraToWorld = cameraToWorld;
    return parameters;
}

void WriteRibbon(const GeometryJobData& header, LineParameters& parameters, const Vector3f* points)
{
    if (header.outputVertices == nullptr)
        return;
    // Build3DLine grows a box as it goes, so it is given a local one that is dropped on return.
    MinMaxAABB discarded;
    parameters.vertexOutput = header.outputVertices;
    parameters.boundsOutput = &discarded;
    // Two vertices per point: a vertexAmount of 10 means 5 points.
    Build3DLine(parameters, points, (int)(header.vertexAmount / 2));
}

// Returns raw memory: the caller constructs the job in it and destroys it before FreeRibbonJob,
// which uses the same memory label.
void* AllocateRibbonJob(size_t bytes)
{
    return malloc_internal(bytes, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
}

void FreeRibbonJob(void* job)
{
    free_alloc_internal(job, kMemTempJobAlloc);
}

void EnsureRibbonForCurrentCamera(BaseRenderer& renderer, int type)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || manager->GetCurrentCameraPtr() == nullptr)
        return;
    BaseRenderer* self = &renderer;
    // Runs the type's culling callback on a list of one. ScheduleRibbonJobs skips a ribbon that is
    // still current, so calling this before each draw does not rebuild it.
    GlobalCallbacks::Get().rendererCullingOutputReady[type].Invoke(&self, 1, manager->GetCurrentCameraPtr());
}
