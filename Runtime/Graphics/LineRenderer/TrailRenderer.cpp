#include "Runtime/Graphics/LineRenderer/TrailRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// One trail's job for one camera: its parameters and the live points, newest first, in world
// space (trail points are recorded there, so no matrix).
struct TrailRendererGeometryJob
{
    GeometryJobData header;
    LineParameters parameters;
    int pointCount;
    Vector3f points[1];  // pointCount points follow

    static size_t SizeFor(int points) { return offsetof(TrailRendererGeometryJob, points) + sizeof(Vector3f) * (size_t)points; }
};

void OnTrailTransformChanged(void* receiver, int, MessageData& data)
{
    TrailRenderer& trail = *static_cast<TrailRenderer*>(static_cast<Derud::Component*>(receiver));
    trail.TransformChanged(data.GetInt());
    trail.MarkMoved();
}
} // namespace

TrailRenderer::TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererTrail, label, mode), m_Points(label)
{
    m_Colors = GradientDeprecated5();
    m_Parameters.startColor = ColorRGBA32(0, 0, 0, 0);
    m_Parameters.endColor = ColorRGBA32(0, 0, 0, 0);
}

void TrailRenderer::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_TrailRenderer, kTransformChanged, &OnTrailTransformChanged, kMessageParameterInt);
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererTrail].Register(&TrailRenderer::RendererCullingOutputReady);
}

void TrailRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererTrail].Unregister(&TrailRenderer::RendererCullingOutputReady);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    for (int i = 0; i < 4; ++i)
        m_Colors.keys[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors.keys[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    m_Moved = true;
    Clear();
}

void TrailRenderer::Clear()
{
    m_Points.clear();
    m_Head = m_Tail = m_PointCount = 0;
}

dynamic_array<TrailRenderer::TrailPoint> TrailRenderer::GetPointsNewestFirst() const
{
    dynamic_array<TrailPoint> points(kMemTempAlloc);
    points.reserve(m_PointCount);
    const uint32_t ring = (uint32_t)m_Points.size();
    for (uint32_t i = 0; i < m_PointCount; ++i)
        points.push_back(m_Points[(m_Head + ring - i) % ring]);
    return points;
}

void TrailRenderer::ExpirePoints(float now)
{
    const uint32_t ring = (uint32_t)m_Points.size();
    while (m_PointCount > 0 && now > m_Points[m_Tail].time + m_Time)
    {
        m_Tail = (m_Tail + 1) % ring;
        --m_PointCount;
    }
}

// The ring is full: linearise it oldest first, grow the storage by one element (the array's
// capacity doubles) and continue with the tail at 0 and the head at the new slot.
void TrailRenderer::GrowRing()
{
    const size_t bytes = sizeof(TrailPoint) * (size_t)m_PointCount;
    TrailPoint stackCopy[kStackCopyBytes / sizeof(TrailPoint)];
    TrailPoint* saved = bytes < kStackCopyBytes
                            ? stackCopy
                            : static_cast<TrailPoint*>(malloc_internal(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    const uint32_t ring = (uint32_t)m_Points.size();
    for (uint32_t i = 0; i < m_PointCount; ++i)
        saved[i] = m_Points[(m_Tail + i) % ring];
    m_Points.push_back(TrailPoint());
    if (m_PointCount > 0)
        std::memcpy(m_Points.data(), saved, bytes);
    if (saved != stackCopy)
        free_alloc_internal(saved, kMemTempAlloc);
    m_Tail = 0;
    m_Head = m_PointCount;
}

void TrailRenderer::RecordPoint(const Vector3f& position, float now)
{
    if (m_PointCount == (uint32_t)m_Points.size())
        GrowRing();
    else
        m_Head = (m_Head + 1) % (uint32_t)m_Points.size();
    ++m_PointCount;
    m_Points[m_Head].position = position;
    m_Points[m_Head].time = now;
}

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? (float)time->GetCurTime() : 0.0f;
    ExpirePoints(now);
    if (m_Moved)
    {
        const Vector3f p = GetTransform().GetPosition();
        // The setting is compared with the squared distance as it stands: 0.1 means ~0.316 units.
        if (m_PointCount == 0 || SqrMagnitude(m_Points[m_Head].position - p) > m_MinVertexDistance)
            RecordPoint(p, now);
        const float half = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
        const Vector3f newest = m_Points[m_Head].position;
        m_Bounds.Encapsulate(newest - Vector3f(half, half, half));
        m_Bounds.Encapsulate(newest + Vector3f(half, half, half));
        BoundsChanged();
    }
    if (m_PointCount > 1)
        m_WasLong = true;
    else if (m_Autodestruct && m_WasLong && IsWorldPlaying())
        DestroyObjectDelayed(&GetGameObject(), -100.0f);
    UpdateManagerState(true);
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    m_TransformInfo.transformType = (int)transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    m_TransformInfo.worldAABB = AABB(m_Bounds.GetCenter(), m_Bounds.GetExtent());
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    InverseTransformAABB(m_TransformInfo.worldAABB, position, rotation, m_TransformInfo.localAABB);
}

GeometryJobData* TrailRenderer::MakeGeometryJob(BaseRenderer& renderer, const Matrix4x4f& worldToCamera,
                                                const Matrix4x4f& cameraToWorld, uint32_t& pointCount)
{
    TrailRenderer& trail = static_cast<TrailRenderer&>(static_cast<Renderer&>(renderer));
    const int n = (int)trail.m_PointCount;
    if (n < 2)
        return nullptr;
    TrailRendererGeometryJob* job = new (AllocateRibbonJob(TrailRendererGeometryJob::SizeFor(n))) TrailRendererGeometryJob();
    job->pointCount = n;
    const uint32_t ring = (uint32_t)trail.m_Points.size();
    for (int i = 0; i < n; ++i)
        job->points[i] = trail.m_Points[(trail.m_Head + ring - (uint32_t)i) % ring].position;
    job->parameters = MakeRibbonParameters(trail.m_Parameters, worldToCamera, cameraToWorld);
    job->parameters.colors = trail.m_Colors;
    job->parameters.useGradient = true;
    pointCount = (uint32_t)n;
    return &job->header;
}

RibbonGeometry& TrailRenderer::GeometryOf(BaseRenderer& renderer)
{
    return static_cast<TrailRenderer&>(static_cast<Renderer&>(renderer)).m_Geometry;
}

void TrailRenderer::RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera)
{
    if (camera == nullptr)
        return;
    const RibbonJobSource source = {&TrailRenderer::MakeGeometryJob, &TrailRenderer::GeometryOf, &TrailRenderer::RenderGeometryJob};
    ScheduleRibbonJobs(renderers, count, *camera, source);
}

void TrailRenderer::RenderGeometryJob(void* data)
{
    TrailRendererGeometryJob* job = static_cast<TrailRendererGeometryJob*>(data);
    WriteRibbon(job->header, job->parameters, job->points);
    job->~TrailRendererGeometryJob();
    FreeRibbonJob(job);
}

void TrailRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_PointCount < 2)
        return;
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
    EnsureRibbonForCurrentCamera(*this, kRendererTrail);
    m_Geometry.Draw(m_PointCount, channels, m_CustomProperties);
}

// The culling output already made every trail's geometry for this camera: only the draws are left.
void TrailRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
    for (int i = 0; i < data.count; ++i)
    {
        const TrailRenderer& trail = *static_cast<const TrailRenderer*>(static_cast<const Renderer*>(data.entries[i].renderer));
        if (trail.m_PointCount >= 2)
            trail.m_Geometry.Draw(trail.m_PointCount, channels, trail.m_CustomProperties);
    }
}

IMPLEMENT_CLASS_HAS_INIT(TrailRenderer)
IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)
