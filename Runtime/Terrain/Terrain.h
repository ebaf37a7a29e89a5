/*
 * Declares the terrain component and defines its serialization, which must be a template in the
 * header. Most tuning values are public fields that are read and written directly, while those
 * with live dependents are private and go through setters. Transfer follows the same split: plain
 * values are read straight into their fields, but the data and template references go through
 * locals and then their setters. That way loading onto a live terrain swaps users, materials and
 * renderers just as a call from code would.
 */
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainOwnedObject.h"

class Camera;
class DetailRenderer;
class Mesh;
class TerrainRenderer;
class TreeRenderer;
namespace Derud { class Material; }

// Puts a terrain data asset into a scene (class 218): the per-object rendering settings, the
// splat materials while the behaviour is enabled, and one set of renderers (height field, trees,
// details) per camera that sees it, made lazily during culling and collected when a camera has
// not used them for more than 100 rendered frames. Data changes arrive through OnTerrainChanged
// and are applied at the next culling pass.
//
// Threads: main thread.
class Terrain : public Behaviour
{
    REGISTER_DERIVED_CLASS(Terrain, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Written with the data. Transfer treats version 2 and below as having no material type, so a
    // layout change that needs conversion has to raise this.
    static constexpr int kSerializeVersion = 3;
    static const char* const kNoDataMessage;
    static const char* const kLightmapIndexMessage;

    // The numbers are serialized through m_MaterialType, so existing ones must keep their meaning.
    enum MaterialType
    {
        kMaterialTypeStandard = 0,
        kMaterialTypeLegacyDiffuse = 1,
        kMaterialTypeLegacySpecular = 2,
        kMaterialTypeCustom = 3,
    };
    enum RenderFlags
    {
        kRenderHeightmap = 1,
        kRenderTrees = 2,
        kRenderDetails = 4,
        // The union of the three bits above: 1 + 2 + 4 = 7.
        kRenderAll = 7,
    };
    // Frames a renderer entry may go unused before it is collected.
    static constexpr std::uint32_t kRendererUnusedFrames = 100;

    // One camera's renderers. Copying an entry copies only the pointers, and there is no
    // destructor: the list in m_Renderers owns them and DestroyEntry frees them. A copy must not
    // be freed as well.
    struct RendererEntry
    {
        // Held as a reference by id, so a destroyed camera can be detected instead of leaving a
        // dangling pointer.
        PPtr<Camera> camera;
        TerrainRenderer* terrain = nullptr;
        TreeRenderer* trees = nullptr;  // null until the tree renderer is wired (TerrainTreeSeams.h)
        DetailRenderer* details = nullptr;
        // Rendered frame of the latest GetRenderer hit; the collector subtracts it from the
        // current frame.
        std::uint32_t lastUsedFrame = 0;
    };

    Terrain(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    // Protected, so outside code cannot delete a terrain directly or place one on the stack.
    ~Terrain() override;

public:
    static void InitializeClass() {}
    static void CleanupClass() {}

    void MainThreadCleanup() override;
    void Reset() override;
    void SmartReset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Flush();
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetTerrainData(PPtr<TerrainData> data);
    PPtr<Derud::Material> GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(PPtr<Derud::Material> material);
    int GetMaterialType() const { return m_MaterialType; }
    void SetMaterialType(int type);
    ColorRGBA32 GetLegacySpecular() const { return m_LegacySpecular; }
    void SetLegacySpecular(ColorRGBA32 color);
    float GetLegacyShininess() const { return m_LegacyShininess; }
    void SetLegacyShininess(float shininess);
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    void SetDetailObjectDensity(float density);
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    // Instance ids: left, right, bottom, top.
    const int* GetNeighborIDs() const { return m_Neighbors; }

    Vector3f GetPosition() const;
    AABB GetWorldAABB() const;
    float SampleHeight(const Vector3f& worldPosition) const;

    // The result points into m_Renderers. Creating another entry, collecting or flushing may
    // invalidate it, so it should not be held across those calls.
    RendererEntry* GetRenderer(Camera* camera, bool create);
    void GarbageCollectRenderers();
    void FlushDirty();
    void OnTerrainChanged(int flags);
    void OnTreeUpdated(int treeIndex);
    void AddTreeInstance(const TreeInstance& tree);
    void RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    void ApplyDelayedHeightmapModification();

    void SetLightmapIndex(int index, int lightmapType);
    void SetLightmapIndices(std::uint16_t staticIndex, std::uint16_t dynamicIndex);
    // 1 selects the dynamic lightmap and any other value the static one; the other lightmap
    // methods use the same rule.
    std::uint16_t GetLightmapIndex(int lightmapType) const { return lightmapType == 1 ? m_LightmapIndexDynamic : m_LightmapIndex; }
    void SetLightmapST(const Vector4f& scaleOffset, int lightmapType);
    Vector4f GetLightmapSTConsideringDynamicUVRect(int lightmapType) const;
    Derud::Material* TryGetSplatBaseMaterial() const;
    Mesh* GetEnlightenProxyMesh();

    SplatMaterials* GetSplatMaterials() const { return m_SplatMaterials; }
    const dynamic_array<RendererEntry>& GetRenderers() const { return m_Renderers; }
    bool IsAddedToManager() const { return m_Added; }
    int GetRenderFlags() const { return m_EditorRenderFlags; }
    // Only stores the mask; bits are neither checked nor passed to the renderers here.
    void SetRenderFlags(int flags) { m_EditorRenderFlags = flags; }
    // Change bits collected since the last FlushDirty, which sets them back to 0.
    int GetPendingChanges() const { return m_PendingChanges; }
    const Vector3f& GetRememberedPosition() const { return m_RememberedPosition; }
    void SetRememberedPosition(const Vector3f& position) { m_RememberedPosition = position; }
    bool GetCollectDetailPatches() const { return m_CollectDetailPatches; }
    void SetCollectDetailPatches(bool collect) { m_CollectDetailPatches = collect; }

    // The shader names of a material type (any unknown type: those of the legacy diffuse set).
    static SplatShaderNames GetShaderNames(int materialType);

    // Public settings have no setter, so a write to one notifies nobody. Code that uses them has
    // to read the current value each time.
    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    int m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_HeightmapPixelError;
    float m_SplatMapDistance;
    int m_HeightmapMaximumLOD;
    bool m_CastShadows;
    bool m_DrawHeightmap;
    bool m_DrawTreesAndFoliage;
    int m_ReflectionProbeUsage;
    bool m_BakeLightProbesForTrees;
    // Scale in x and y, offset in z and w. Existing renderers learn of a change only through
    // SetLightmapST, not from a direct write.
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    // Combined with the dynamic lightmap offset by GetLightmapSTConsideringDynamicUVRect; the
    // static lightmap ignores it.
    Vector4f m_DynamicUVST;
    Vector4f m_ChunkDynamicUVST;

private:
    void ResetDefaults();
    void DestroyEntry(RendererEntry& entry);
    PPtr<Derud::Material> TemplateForSplats() const;
    void ApplyToTerrainAndDetailRenderers(RendererEntry& entry);
    template<class TransferFunction>
    static bool DidRead(TransferFunction& transfer)
    {
        // Asks at compile time whether this transfer can report a missing property. Those without
        // the method count as having found it, so the same Transfer body compiles for every kind.
        if constexpr (requires { transfer.DidReadLastProperty(); })
            return transfer.DidReadLastProperty();
        return true;
    }

    PPtr<TerrainData> m_TerrainData;
    // SetDetailObjectDensity keeps this between 0 and 1; Transfer writes it directly, without that
    // clamp.
    float m_DetailObjectDensity;
    int m_MaterialType;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    PPtr<Derud::Material> m_MaterialTemplate;
    std::uint16_t m_LightmapIndex;
    std::uint16_t m_LightmapIndexDynamic;

    // Tells SetTerrainData whether a user registration has to move along with the data.
    bool m_Added = false;
    // Owned. Created in AddToManager and null while the terrain is not added, hence the null
    // checks before each use.
    SplatMaterials* m_SplatMaterials = nullptr;
    dynamic_array<RendererEntry> m_Renderers;
    TerrainOwnedObject<Mesh> m_EnlightenProxyMesh;
    int m_Neighbors[4] = {};
    int m_EditorRenderFlags = kRenderAll;
    int m_PendingChanges = 0;
    // NaN is unequal to every number, itself included, so no real position compares equal to it
    // until one has been stored.
    Vector3f m_RememberedPosition = Vector3f(NAN, NAN, NAN);
    bool m_CollectDetailPatches = true;
};

// One body serves reading, writing and reference remapping. The order of the calls is the order of
// the serialized layout, so fields must not be rearranged freely.
template<class TransferFunction>
void Terrain::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    // Read into a copy so that m_TerrainData still holds the old reference when SetTerrainData
    // compares the two. Reading into the member would make them equal, and the setter would return
    // without swapping users or flushing renderers.
    PPtr<TerrainData> data = m_TerrainData;
    transfer.Transfer(data, "m_TerrainData");
    // Has to come right after the transfer it asks about, since it reports on the last property
    // only.
    const bool dataFound = DidRead(transfer);
    transfer.Transfer(m_TreeDistance, "m_TreeDistance");
    transfer.Transfer(m_TreeBillboardDistance, "m_TreeBillboardDistance");
    transfer.Transfer(m_TreeCrossFadeLength, "m_TreeCrossFadeLength");
    transfer.Transfer(m_TreeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
    transfer.Transfer(m_DetailObjectDistance, "m_DetailObjectDistance");
    transfer.Transfer(m_DetailObjectDensity, "m_DetailObjectDensity");
    transfer.Transfer(m_HeightmapPixelError, "m_HeightmapPixelError");
    transfer.Transfer(m_SplatMapDistance, "m_SplatMapDistance");
    transfer.Transfer(m_HeightmapMaximumLOD, "m_HeightmapMaximumLOD");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_DrawHeightmap, "m_DrawHeightmap");
    transfer.Transfer(m_DrawTreesAndFoliage, "m_DrawTreesAndFoliage");
    // The three flags before this take one byte each, so padding is needed before the next int.
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_MaterialType, "m_MaterialType");
    transfer.Transfer(m_LegacySpecular, "m_LegacySpecular");
    transfer.Transfer(m_LegacyShininess, "m_LegacyShininess");
    // A copy for the same reason as the data above: SetMaterialTemplate has to see the old value
    // to notice a change.
    PPtr<Derud::Material> material = m_MaterialTemplate;
    transfer.Transfer(material, "m_MaterialTemplate");
    const bool materialFound = DidRead(transfer);
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", (TransferMetaFlags)0x800001);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", (TransferMetaFlags)0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", (TransferMetaFlags)0x800001);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", (TransferMetaFlags)0x800001);
    transfer.Transfer(m_BakeLightProbesForTrees, "m_BakeLightProbesForTrees");
    transfer.Align();
    transfer.Transfer(m_DynamicUVST, "m_DynamicUVST");
    transfer.Transfer(m_ChunkDynamicUVST, "m_ChunkDynamicUVST");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Remapping rewrites the references in place; no reload.
        m_TerrainData = data;
        m_MaterialTemplate = material;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // Older data had no material type: a template meant a custom material.
        if (transfer.IsVersionSmallerOrEqual(2))
            m_MaterialType = (materialFound ? material : m_MaterialTemplate).GetInstanceID() != 0 ? kMaterialTypeCustom
                                                                                               : kMaterialTypeLegacyDiffuse;
        // Runs after the type has been settled, because the setter looks at m_MaterialType to
        // decide whether the template is used. For version 2 data, a template with a non-zero id
        // gives type 3 and an empty one gives type 1.
        if (materialFound)
            SetMaterialTemplate(material);
        // A property absent from the input leaves the current data in place instead of clearing
        // it.
        if (dataFound)
            SetTerrainData(data);
    }
}
