#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Math/Matrix4x4.h"

class BaseRenderer;
class Camera;
class ShaderPropertySheet;
struct ChannelAssigns;

// The camera-dependent geometry one line or trail renderer keeps: the dynamic-buffer chunk it
// was written into, where its vertices start there, and the camera it was built for.
// Main thread only.
struct RibbonGeometry
{
    static constexpr uint32_t kVertexStride = 24;     // LineVertex
    static constexpr uint32_t kChannels = 0x0D;       // position, colour, first texture coordinate
    static constexpr int kMaxRenderersPerBatch = 128; // the size of the instruction array on the stack

    DynamicVBOChunkHandle chunk;
    uint32_t vertexByteOffset = 0;
    Matrix4x4f cachedWorldToCamera = Matrix4x4f::identity;

    // The chunk still exists and was built for exactly this matrix (bit for bit).
    bool IsCurrentFor(DynamicVBO& vbo, const Matrix4x4f& worldToCamera) const;
    // One triangle strip of 2 x pointCount vertices from the chunk, in world space.
    void Draw(uint32_t pointCount, const ChannelAssigns& channels, const ShaderPropertySheet* customProperties) const;
};

// What a renderer type hands the shared batching: for one renderer, its geometry record and,
// when it needs a new build, the job (its record starts with GeometryJobData) and the point count.
struct RibbonJobSource
{
    // Null when the renderer gets no job this time (too few points).
    typedef GeometryJobData* (*MakeJob)(BaseRenderer& renderer, const Matrix4x4f& worldToCamera,
                                        const Matrix4x4f& cameraToWorld, uint32_t& pointCount);
    typedef RibbonGeometry& (*GeometryOf)(BaseRenderer& renderer);

    MakeJob makeJob;
    GeometryOf geometryOf;
    GeometryJobFunc jobFunction;
};

// The culling-output step shared by lines and trails: walks the renderers in batches of at most
// 128; each batch gets one fence and one chunk, and each renderer whose geometry is not current
// for the camera one job writing its slice. Main thread.
void ScheduleRibbonJobs(BaseRenderer** renderers, int count, const Camera& camera, const RibbonJobSource& source);

// A job's parameters for one camera: the renderer's widths and colours (and gradient keys),
// the camera matrices, no gradient; the output pointers are set by WriteRibbon.
LineParameters MakeRibbonParameters(const LineParameters& stored, const Matrix4x4f& worldToCamera, const Matrix4x4f& cameraToWorld);
// The job side, on a worker: the ribbon of header.vertexAmount / 2 points into the job's vertex
// memory (the bounds Build3DLine grows are discarded). Nothing without vertex memory.
void WriteRibbon(const GeometryJobData& header, LineParameters& parameters, const Vector3f* points);

// Allocates a job record of `bytes` under the job allocator (alignment 16); freed by
// FreeRibbonJob on the worker.
void* AllocateRibbonJob(size_t bytes);
void FreeRibbonJob(void* job);

// The render-manager step of Render: invoke the culling-output callbacks of `type` for this one
// renderer and the camera rendering now, so its geometry exists for that camera.
void EnsureRibbonForCurrentCamera(BaseRenderer& renderer, int type);
