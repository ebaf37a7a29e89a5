#pragma once

#include <string>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Shaders/Material/Material.h"

class LODGroup;
struct GarbageCollectorThreadState;

// The component base of every renderer on a game object (class 25, abstract): material slots and
// their sub-mesh indexes, lightmap data, shadow and probe settings, sorting, the enable and
// visible switches, the per-renderer property sheet, the cached transform and bounds, and the
// renderer's node in the renderer scene. Two engine-wide lists hold the renderers to bring up to
// date before culling.
//
// Threads: main thread. The custom property sheet is thread-shared: render nodes hold
// references, so it is copied before a write while another holder exists.
class Renderer : public Derud::Component, public BaseRenderer
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Renderer, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void SmartReset() override;
    void SupportedMessagesDidChange(int bits) override;
    void Deactivate(Derud::DeactivateOperation operation) override;

    // --- renderer operations, in slot order ---
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    void UpdateTransformInfo() override;
    virtual void UpdateLocalAABB() {}
    int GetMaterialCount() const override { return (int)m_Materials.size(); }
    PPtr<Derud::Material> GetMaterial(int index) const override { return m_Materials[(size_t)index]; }
    int GetSubsetIndex(int index) const override;
    virtual void SetSubsetIndex(int slot, int subset);
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();
    void NotifySceneHandleChange(int handle) override { m_SceneHandle = handle; }

    // Brings every queued renderer up to date: once each per call; a request made during an
    // update waits for the next call with includeDeferred true.
    static void UpdateAllRenderersInternal(bool includeDeferred);

    void SetVisible(bool visible);
    bool GetVisible() const { return m_Visible; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    bool ShouldBeInScene() const;
    bool IsInScene() const { return m_SceneHandle != -1; }
    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInUpdateList() const { return m_UpdateNode.IsInList(); }
    void UpdateManagerState(bool needsUpdate);
    void UpdateSceneHandle();
    void UpdateLODGroup();
    void LayerMaskChanged();
    void BoundsChanged();
    void TransformChanged(int changeMask);
    // Set by the LOD group that lists this renderer (null, 0, 0 when it leaves one).
    void SetLODGroup(LODGroup* group, uint16_t groupIndex, uint32_t lodMask)
    {
        m_LODGroup = group;
        m_LODGroupIndex = groupIndex;
        m_LODMask = lodMask;
        UpdateLODGroup();
    }
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    uint32_t GetLODMask() const { return m_LODMask; }
    // What a renderer being destroyed tells the LOD group that lists it (installed by the LOD
    // groups' class, which stands above renderers).
    static void SetLODGroupRemovalCallback(void (*callback)(LODGroup& group, Renderer& renderer));

    Transform& GetTransform();
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrix();

    void SetMaterialCount(int count);
    // Slots at or past the count are ignored (script code and animation pass indexes).
    void SetMaterial(PPtr<Derud::Material> material, int slot);
    const dynamic_array<PPtr<Derud::Material>>& GetMaterials() const { return m_Materials; }
    // The unused-asset sweep's marking of what a renderer uses: its materials and its probe anchor.
    void MarkDependencies(GarbageCollectorThreadState& thread) const;
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void ClearSubsetIndices();
    void HealSubsetIndices();
    Derud::Material* GetAndAssignInstantiatedMaterial(int slot, bool allowInEditMode);
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }

    // -1 is none; 0 to 65534 are kept. Any other value (65535, how none is kept, included) is
    // stored as none with an error.
    void SetLightmapIndexInt(int index, LightmapType type);
    void SetLightmapST(const Vector4f& scaleOffset, LightmapType type);

    int GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(int id);
    std::string GetSortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int GetSortingLayerValue() const { return m_SortingLayerValue; }
    // (layer value + 32768) in the high half, (order + 32768) in the low half.
    static uint32_t CalculateSortingKey(int layerValue, int order);

    // The renderer's own writable sheet (made or unshared as needed); the caller recomputes its
    // hash after writing.
    ShaderPropertySheet& GetCustomPropertiesRememberToUpdateHash();
    void CopyCustomPropertiesFrom(const ShaderPropertySheet& sheet);
    void ClearCustomProperties();

    static Transform* GetIdentityTransform();

protected:
    ~Renderer() override;

    // Reads the cached transform and bounds, and refreshes them when dirty (Geometry/ObjectBounds.h).
    template<class RendererT, class GameObjectT>
    friend bool CalculateLocalAABB(GameObjectT& gameObject, AABB& result);

    // The object's event list numbers (InvokeEvent).
    enum { kBecameVisibleEvent = 0, kBecameInvisibleEvent = 1 };

private:
    void UpdateSortingKey() { m_SortingKey = CalculateSortingKey(m_SortingLayerValue, m_SortingOrder); }

    int m_SceneHandle = -1;
    dynamic_array<PPtr<Derud::Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    uint16_t m_LODGroupIndex = 0;
    uint32_t m_LODMask = 0;
    ListNode<Renderer> m_UpdateNode;
    bool m_Enabled = true;
    bool m_Visible = true;
    int m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayerValue = 0;
};

// The world bounds of a game object's renderer: false and AABB::zero when it has none or its
// world box has no extent (Geometry/ObjectBounds.h).
bool CalculateWorldAABB(Derud::GameObject& gameObject, AABB& result);

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The lightmap fields are recorded with these flags in the type tree; no transfer acts on them.
    // The scale-and-offset nodes also carry 0x200000, as other stored vector values do.
    const TransferMetaFlags kLightmapFlags = (TransferMetaFlags)0x800001u;
    const TransferMetaFlags kLightmapVectorFlags = (TransferMetaFlags)(0x800001u | 0x200000u);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Align();
    transfer.Transfer(m_LightmapIndex[kStaticLightmap], "m_LightmapIndex", kLightmapFlags);
    transfer.Transfer(m_LightmapIndex[kDynamicLightmap], "m_LightmapIndexDynamic", kLightmapFlags);
    transfer.Transfer(m_LightmapST[kStaticLightmap], "m_LightmapTilingOffset", kLightmapVectorFlags);
    transfer.Transfer(m_LightmapST[kDynamicLightmap], "m_LightmapTilingOffsetDynamic", kLightmapVectorFlags);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kHideInEditorMask);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMask);
    // Stored as a bool: 1 stays 1, every other usage becomes 0.
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    m_LightProbeUsage = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kHideInEditorMask);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHideInEditorMask);
    transfer.Align();
}
