/*
 * Turns a list of points into a camera-facing ribbon and draws it as one triangle strip. The
 * setters change the points and parameters and mark the bounds as changed where the box may be
 * affected; UpdateTransformInfo then rebuilds the local and world boxes. After culling,
 * RendererCullingOutputReady hands three static functions to ScheduleRibbonJobs, which calls
 * MakeGeometryJob to copy a line into a job that RenderGeometryJob later runs and frees. Render
 * and RenderMultiple draw from m_Geometry, which the scheduling step has filled, so scheduling
 * must come before a draw.
 */
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// One renderer's job for one camera: everything the job reads is copied in.
struct LineRendererGeometryJob
{
    // Must stay the first member: MakeGeometryJob hands out its address, and RenderGeometryJob
    // casts that pointer back to the whole job.
    GeometryJobData header;       // filled by the scheduler: vertex memory and 2 n
    Matrix4x4f localToWorld;      // only when the points are local
    LineParameters parameters;
    bool worldSpace;
    int pointCount;
    Vector3f points[1];           // pointCount points follow

    // Counts from the start of the array, so the one declared element is not added twice: 3 points
    // need the offset of points plus 36 bytes.
    static size_t SizeFor(int points) { return offsetof(LineRendererGeometryJob, points) + sizeof(Vector3f) * (size_t)points; }
};
} // namespace

LineRenderer::LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererLine, label, mode), m_Positions(label)
{
    m_Parameters.startColor = ColorRGBA32(0, 0, 0, 0);
    m_Parameters.endColor = ColorRGBA32(0, 0, 0, 0);
    // There are no points yet, so there is nothing to draw; Reset, AwakeFromLoad and
    // SetVertexCount set the visibility again once points exist.
    SetVisible(false);
}

void LineRenderer::InitializeClass()
{
    // Data stored under m_WorldSpace loads into the field that Transfer names m_UseWorldSpace.
    RegisterAllowNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    // EnsureRibbonForCurrentCamera invokes this same slot, so both the culling path and a single
    // draw reach the callback registered here.
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Register(&LineRenderer::RendererCullingOutputReady);
}

void LineRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Unregister(&LineRenderer::RendererCullingOutputReady);
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.resize_initialized(2, Vector3f(0, 0, 0));
    m_Positions[1] = Vector3f(0, 0, 1);
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded data can hold any number of points, and a ribbon needs at least two.
    SetVisible(m_Positions.size() > 1);
    if ((mode & 1) == 0)
        BoundsChanged();
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_BoundsDirty)
        BoundsChanged();
}

// Sets the size that SetPosition and SetPositions must stay within. A count of 1 keeps the point
// but hides the line; -3 is reported and empties it.
void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorString("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!");
        count = 0;
    }
    UpdateManagerState(true);
    m_Positions.resize_initialized((size_t)count, Vector3f(0, 0, 0));
    SetVisible(count > 1);
    BoundsChanged();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    UpdateManagerState(true);
    if (index >= 0 && (size_t)index < m_Positions.size())
        m_Positions[(size_t)index] = position;
    else
        ErrorString("LineRenderer.SetPosition index out of bounds!");
    BoundsChanged();
}

// Overwrites points from the front and never grows the line, so SetVertexCount has to come first.
// Passing 5 positions to a line of 3 points reports an error and copies the first 3; a count of
// zero or less copies nothing.
void LineRenderer::SetPositions(const Vector3f* positions, int count)
{
    UpdateManagerState(true);
    if (count > (int)m_Positions.size())
    {
        ErrorString("LineRenderer.SetPosition index out of bounds!");
        count = (int)m_Positions.size();
    }
    if (count > 0)
        std::memcpy(m_Positions.data(), positions, sizeof(Vector3f) * (size_t)count);
    BoundsChanged();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    BoundsChanged();
}

// Colours don't move the box, so the bounds stay as they are; the next geometry job copies the new
// values.
void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    m_Parameters.startColor = ColorRGBA32(start);
    m_Parameters.endColor = ColorRGBA32(end);
}

void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    m_UseWorldSpace = worldSpace;
    UpdateManagerState(true);
    BoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    // The matrix comes before the boxes because both branches below read it.
    if (m_TransformDirty)
        m_TransformInfo.transformType = (int)transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (!m_BoundsDirty)
        return;
    MinMaxAABB box;
    for (const Vector3f& p : m_Positions)
        box.Encapsulate(p);
    const AABB points(box.GetCenter(), box.GetExtent());
    // The box is exact in the space the points are stored in. The other box is that one put
    // through the matrix or its inverse, so it can be larger than the points need.
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = points;
        Matrix4x4f worldToLocal;
        InvertMatrix4x4_General3D(m_TransformInfo.worldMatrix.GetPtr(), worldToLocal.GetPtr());
        TransformAABB(points, worldToLocal, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = points;
        TransformAABB(points, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }
}

GeometryJobData* LineRenderer::MakeGeometryJob(BaseRenderer& renderer, const Matrix4x4f& worldToCamera,
                                               const Matrix4x4f& cameraToWorld, uint32_t& pointCount)
{
    LineRenderer& line = static_cast<LineRenderer&>(static_cast<Renderer&>(renderer));
    const int n = (int)line.m_Positions.size();
    // Null tells ScheduleRibbonJobs to pass over this renderer, which then takes no room in the
    // chunk.
    if (n < 2)
        return nullptr;
    // Construction has to precede the copy of the points, because it also initializes the first
    // element of the array.
    LineRendererGeometryJob* job = new (AllocateRibbonJob(LineRendererGeometryJob::SizeFor(n))) LineRendererGeometryJob();
    job->worldSpace = line.m_UseWorldSpace;
    job->pointCount = n;
    std::memcpy(job->points, line.m_Positions.data(), sizeof(Vector3f) * (size_t)n);
    // World-space points need no matrix, and the job reads it only when worldSpace is false.
    if (!line.m_UseWorldSpace)
        job->localToWorld = line.m_TransformInfo.worldMatrix;
    job->parameters = MakeRibbonParameters(line.m_Parameters, worldToCamera, cameraToWorld);
    pointCount = (uint32_t)n;
    return &job->header;
}

RibbonGeometry& LineRenderer::GeometryOf(BaseRenderer& renderer)
{
    return static_cast<LineRenderer&>(static_cast<Renderer&>(renderer)).m_Geometry;
}

void LineRenderer::RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera)
{
    // The camera is dereferenced below, and without one there are no view matrices to build for.
    if (camera == nullptr)
        return;
    const RibbonJobSource source = {&LineRenderer::MakeGeometryJob, &LineRenderer::GeometryOf, &LineRenderer::RenderGeometryJob};
    ScheduleRibbonJobs(renderers, count, *camera, source);
}

void LineRenderer::RenderGeometryJob(void* data)
{
    LineRendererGeometryJob* job = static_cast<LineRendererGeometryJob*>(data);
    // Moves the job's own copy to world space, leaving m_Positions untouched. Without output
    // memory the work is skipped, but the job must still be freed below.
    if (job->header.outputVertices != nullptr && !job->worldSpace)
        for (int i = 0; i < job->pointCount; ++i)
            job->points[i] = job->localToWorld.MultiplyPoint3(job->points[i]);
    WriteRibbon(job->header, job->parameters, job->points);
    // The job was built with placement new, so its destructor is called by hand before the memory
    // goes back; the pointer is dead afterwards.
    job->~LineRendererGeometryJob();
    FreeRibbonJob(job);
}

void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_Positions.size() < 2)
        return;
    // Builds the ribbon if the culling step did not do so for this camera; otherwise the existing
    // chunk is kept.
    EnsureRibbonForCurrentCamera(*this, kRendererLine);
    // The vertices are already in world space, so the object's own matrix would transform them a
    // second time.
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
    m_Geometry.Draw((uint32_t)m_Positions.size(), channels, m_CustomProperties);
}

// The culling output already made every line's geometry for this camera: only the draws are left.
void LineRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
    for (int i = 0; i < data.count; ++i)
    {
        const LineRenderer& line = *static_cast<const LineRenderer*>(static_cast<const Renderer*>(data.entries[i].renderer));
        // Lines this short got no job, so they have no geometry of their own to draw.
        if (line.m_Positions.size() >= 2)
            line.m_Geometry.Draw((uint32_t)line.m_Positions.size(), channels, line.m_CustomProperties);
    }
}

IMPLEMENT_CLASS_HAS_INIT(LineRenderer)
IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)
