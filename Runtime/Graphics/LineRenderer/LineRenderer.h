#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Graphics/LineRenderer/RibbonGeometry.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"

class Camera;

// A polyline drawn as a camera-facing ribbon (class 120). Its geometry depends on the camera:
// after culling, the visible line renderers of a camera become geometry jobs writing one
// dynamic-buffer chunk; each renderer then draws one triangle strip from it. Built once per
// renderer, camera and frame.
//
// Threads: main thread; the geometry jobs run on job workers over copies of the points and
// parameters, so the component may change while they run.
class LineRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(LineRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }

    // A negative count is reported and taken as 0; points added are zero.
    void SetVertexCount(int count);
    int GetVertexCount() const { return (int)m_Positions.size(); }
    void SetPosition(int index, const Vector3f& position);
    void SetPositions(const Vector3f* positions, int count);
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    void SetWidth(float start, float end);
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool worldSpace);
    const LineParameters& GetParameters() const { return m_Parameters; }

    // The renderer type's static callbacks, registered per type by its own class (they cannot be
    // virtual), and the accessors they read from this class's ribbon. The twin: TrailRenderer.
    // The culling-output callback of renderer type 7: geometry jobs for the renderers whose
    // geometry is not current for `camera`.
    static void RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera);
    static void RenderGeometryJob(void* jobData);

    const DynamicVBOChunkHandle& GetChunkHandle() const { return m_Geometry.chunk; }
    uint32_t GetVertexByteOffset() const { return m_Geometry.vertexByteOffset; }

protected:
    ~LineRenderer() override = default;

private:
    static GeometryJobData* MakeGeometryJob(BaseRenderer& renderer, const Matrix4x4f& worldToCamera,
                                            const Matrix4x4f& cameraToWorld, uint32_t& pointCount);
    static RibbonGeometry& GeometryOf(BaseRenderer& renderer);

    bool m_UseWorldSpace = true;
    LineParameters m_Parameters;
    dynamic_array<Vector3f> m_Positions;
    RibbonGeometry m_Geometry;
};

// Widths first, then the two colours; the rest is filled per job and never stored.
template<class TransferFunction>
void LineParameters::Transfer(TransferFunction& transfer)
{
    const TransferMetaFlags kStored = (TransferMetaFlags)2048u;
    transfer.Transfer(startWidth, "startWidth", kStored);
    transfer.Transfer(endWidth, "endWidth", kStored);
    transfer.Transfer(startColor, "m_StartColor", kStored);
    transfer.Transfer(endColor, "m_EndColor", kStored);
}

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        const TransferMetaFlags kStored = (TransferMetaFlags)2048u;
        transfer.Transfer(m_Positions, "m_Positions", kStored);
        transfer.Transfer(m_Parameters, "m_Parameters", kStored);
        transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
        transfer.Align();
    }
}
