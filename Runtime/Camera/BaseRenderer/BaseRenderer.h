#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class Mesh;
class RenderNodeQueue;
class ShaderPropertySheet;
class Transform;
struct ChannelAssigns;
struct RenderMultipleMeshData;
namespace Derud
{
class Material;
}

enum RendererType : uint8_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    // The values index the per-type culling hook lists and bound the shadow pass's range of
    // camera-facing renderers (particle to particle system); 3 names no renderer.
    kRendererSprite = 4,
    kRendererParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererIntermediate = 10,
    kRendererTypeCount
};

enum LightmapType : int
{
    kStaticLightmap = 0,
    kDynamicLightmap = 1,
    kLightmapTypeCount = 2,
};

// What culling and the render loops see of anything drawable: the cached world matrix and
// bounds, lightmap data, shadow flags, and flattening into a render node. The component side
// (Renderer) fills and maintains these fields.
//
// Threads: main thread; culling jobs read the bounds and flags of renderers nobody changes
// while a camera culls.
class BaseRenderer
{
public:
    static constexpr uint16_t kNoLightmap = 0xFFFF;
    static constexpr uint32_t kDefaultSortingKey = 0x80008000u;

    explicit BaseRenderer(RendererType type);

    // Draws each instance of a batch on its own: its matrix and transform type, then its
    // renderer's Render with its sub-mesh. For renderers that cannot combine a batch.
    static void RenderInstancesOneByOne(const RenderMultipleMeshData& data, const ChannelAssigns& channels);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // --- virtual operations, in slot order ---
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // The index of the node added to `queue`, or -1 when the renderer adds none.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag);
    virtual bool AllowsBatching() const { return false; }
    // Draws a batch of renderers of this one's type (the batch renderer's instances). Here one
    // by one, so a renderer that allows batching without a combined draw of its own loses none.
    virtual void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
    {
        RenderInstancesOneByOne(data, channels);
    }
    // The mesh whose sub-meshes the multiple-mesh drawing takes for this renderer, and the mesh
    // of extra vertex streams laid over it. None for a renderer that draws no mesh: such a
    // renderer in a run draws itself.
    virtual Mesh* GetMeshUsedForRendering() const { return nullptr; }
    virtual Mesh* GetAdditionalVertexStreams() const { return nullptr; }
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Derud::Material> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    virtual int GetStaticBatchIndex() const { return 0; }
    virtual uint32_t GetMeshIDSmall() const { return 0; }
    virtual int GetDistanceSortPriority() const { return 0; }
    // Brings the world matrix, transform type and both boxes up to date (the caller clears the
    // dirty flags).
    virtual void UpdateTransformInfo() = 0;
    // The renderer scene moved this renderer's node to `handle`.
    virtual void NotifySceneHandleChange(int) {}

    // Appends a node for `renderer` (this object): material records acquired per slot (the
    // default material for an empty slot), subset indices, custom properties with one more
    // reference. Returns the node's index.
    int FlattenToRenderQueue(RenderNodeQueue& queue, BaseRenderer& renderer, int callerValue1, int callerValue2, int replacementTag);

    void GetWorldAABB(AABB& out);
    void GetLocalAABB(AABB& out);
    // The local bounds as of the last transform update; for culling jobs, which run once the
    // renderers are up to date and may not update them.
    const AABB& GetCachedLocalAABB() const { return m_TransformInfo.localAABB; }
    const Matrix4x4f& GetWorldMatrix() const { return m_TransformInfo.worldMatrix; }
    int GetTransformType() const { return m_TransformInfo.transformType; }

    int GetLightmapIndexInt(LightmapType type) const { return m_LightmapIndex[type] == kNoLightmap ? -1 : (int)m_LightmapIndex[type]; }
    // 0xFFFE is reserved, and 0xFFFF stores none: neither names a lightmap.
    bool IsLightmapped(LightmapType type) const { return m_LightmapIndex[type] < 0xFFFE; }
    // -1 stores none; 0 to 65535 are stored; anything else stores none with an error. Marks
    // nothing dirty.
    void SetLightmapIndexIntNoDirty(int index, LightmapType type);
    const Vector4f& GetLightmapST(LightmapType type) const { return m_LightmapST[type]; }
    void SetLightmapSTNoDirty(const Vector4f& scaleOffset, LightmapType type) { m_LightmapST[type] = scaleOffset; }

    RendererType GetRendererType() const { return (RendererType)m_RendererType; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    uint8_t GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(uint8_t mode) { m_CastShadows = mode; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    const ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }
    // Probe use: reflection probes 0 off, 1 or more chosen by the probe manager; light probes
    // 0 off, 1 blended at the anchor or the bounds' centre, 2 one given probe (the index).
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    void SetReflectionProbeUsage(int usage) { m_ReflectionProbeUsage = usage; }
    PPtr<Transform> GetProbeAnchor() const { return m_ProbeAnchor; }
    void SetProbeAnchor(PPtr<Transform> anchor) { m_ProbeAnchor = anchor; }
    int GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(int usage) { m_LightProbeUsage = usage; }
    // For usage 1 the cell the last lookup ended in (its next walk starts there); for usage 2
    // the probe. -1 at first.
    int GetLightProbeIndex() const { return m_LightProbeIndex; }
    void SetLightProbeIndex(int index) { m_LightProbeIndex = index; }

protected:
    struct TransformInfo
    {
        Matrix4x4f worldMatrix = Matrix4x4f::identity;
        AABB worldAABB;
        AABB localAABB;
        int transformType = 0;
    };

    Vector4f m_LightmapST[kLightmapTypeCount];
    uint16_t m_LightmapIndex[kLightmapTypeCount];
    uint8_t m_RendererType;
    uint8_t m_CastShadows = 1;
    bool m_ReceiveShadows = true;
    bool m_IsVisibleInScene = false;
    int32_t m_ReflectionProbeUsage = 0;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    TransformInfo m_TransformInfo;
    // A thread-shared sheet allocated under kMemShader; render nodes take references.
    ShaderPropertySheet* m_CustomProperties = nullptr;
    uint32_t m_SortingKey = kDefaultSortingKey;
    int32_t m_LightProbeUsage = 0;
    int32_t m_LightProbeIndex = -1;
    PPtr<Transform> m_ProbeAnchor;

private:
    void UpdateTransformInfoIfDirty();
};
