#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Graphics/LineRenderer/RibbonGeometry.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"

class Camera;

// A ribbon behind a moving game object (class 96): every frame in which the transform moved
// far enough, the object's world position is recorded with the game time; points older than
// "m_Time" fall off; the live points are drawn newest first as a camera-facing ribbon whose
// width and five colour keys run from the head (the object) to the tail (the oldest point).
// Geometry is built per camera after culling, as for lines.
//
// Threads: main thread; the geometry jobs run on job workers over copies of the points and
// parameters.
class TrailRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(TrailRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct TrailPoint
    {
        Vector3f position;  // world space
        float time;         // game time when recorded
    };
    // The linearising copy of a growing ring stays on the stack below this many bytes.
    static constexpr size_t kStackCopyBytes = 2000;

    TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }

    float GetTime() const { return m_Time; }
    void SetTime(float seconds) { m_Time = seconds; }
    float GetStartWidth() const { return m_Parameters.startWidth; }
    void SetStartWidth(float width) { m_Parameters.startWidth = width; }
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetEndWidth(float width) { m_Parameters.endWidth = width; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool destroy) { m_Autodestruct = destroy; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    const GradientDeprecated5& GetColors() const { return m_Colors; }
    void SetColor(int key, ColorRGBA32 color) { m_Colors.keys[key] = color; }

    // Empties the ring; the bounds keep covering every point recorded so far.
    void Clear();
    uint32_t GetPointCount() const { return m_PointCount; }
    uint32_t GetRingLength() const { return (uint32_t)m_Points.size(); }
    // The live points, newest first (the order they are drawn in).
    dynamic_array<TrailPoint> GetPointsNewestFirst() const;
    const MinMaxAABB& GetTrailBounds() const { return m_Bounds; }
    bool GetWasLong() const { return m_WasLong; }
    void MarkMoved() { m_Moved = true; }

    // The renderer type's static callbacks, registered per type by its own class (they cannot be
    // virtual), and the accessors they read from this class's ribbon. The twin: LineRenderer.
    // The culling-output callback of renderer type 6.
    static void RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera);
    static void RenderGeometryJob(void* jobData);

    const DynamicVBOChunkHandle& GetChunkHandle() const { return m_Geometry.chunk; }
    uint32_t GetVertexByteOffset() const { return m_Geometry.vertexByteOffset; }

protected:
    ~TrailRenderer() override = default;

private:
    static GeometryJobData* MakeGeometryJob(BaseRenderer& renderer, const Matrix4x4f& worldToCamera,
                                            const Matrix4x4f& cameraToWorld, uint32_t& pointCount);
    static RibbonGeometry& GeometryOf(BaseRenderer& renderer);
    void ExpirePoints(float now);
    void RecordPoint(const Vector3f& position, float now);
    void GrowRing();

    bool m_Moved = false;
    bool m_WasLong = false;
    dynamic_array<TrailPoint> m_Points;
    uint32_t m_Head = 0;
    uint32_t m_Tail = 0;
    uint32_t m_PointCount = 0;
    MinMaxAABB m_Bounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    GradientDeprecated5 m_Colors;
    LineParameters m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    RibbonGeometry m_Geometry;
};

// The five keys as "m_Color[0]" .. "m_Color[4]" (the stored "Gradient").
template<class TransferFunction>
void GradientDeprecated5::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(keys[i], kNames[i]);
}

template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        const TransferMetaFlags kStored = (TransferMetaFlags)2048u;
        transfer.Transfer(m_Time, "m_Time", kStored);
        transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", kStored);
        transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", kStored);
        transfer.Transfer(m_Colors, "m_Colors", kStored);
        transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
        transfer.Transfer(m_Autodestruct, "m_Autodestruct");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            if (!m_Autodestruct)
                m_WasLong = false;
    }
}
