#pragma once

#include <vector>

#include "Runtime/Math/Rect.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Graphics/Texture/Texture2D.h"

class Mesh;
class TerrainData;

enum DetailRenderMode
{
    DetailCameraFacing = 0,
    DetailMeshLit = 1,
    DetailTerrainLit = 2
};

// One square patch of the detail grid: the prototype of each local layer and, per local layer
// k, S x S counts with cell (lx, ly) at k * S * S + ly * S + lx.
struct DetailPatch
{
    DECLARE_SERIALIZE(DetailPatch)

    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;
    bool dirty = false;
};

template<class TransferFunction>
void DetailPatch::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(bounds, "bounds");
    transfer.Transfer(layerIndices, "layerIndices");
    transfer.Align();
    transfer.Transfer(numberOfObjects, "numberOfObjects");
    transfer.Align();
}

struct DetailPrototype
{
    DECLARE_SERIALIZE(DetailPrototype)
    static constexpr int kSerializeVersion = 2;

    PPtr<Derud::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    int renderMode = DetailTerrainLit;
    int usePrototypeMesh = 0;

    // Not saved: the geometry of one instance, uvs already placed in the atlas. Empty when the
    // prototype yields no details.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;
};

template<class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor");
    transfer.Transfer(dryColor, "dryColor");
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    // The first form had no flag: a prototype game object meant a mesh prototype.
    if (transfer.IsOldVersion(1))
        usePrototypeMesh = prototype.IsValid() ? 1 : 0;
}

// The grass and detail meshes of a terrain data asset: prototypes, and a grid of P x P patches of
// S x S cells holding per-prototype counts. The record also carries the trees (saved inside it)
// and the waving-grass settings.
//
// Threads: main thread; the read runs on the loading thread on an asset no one else holds.
class DetailDatabase
{
public:
    DECLARE_SERIALIZE(DetailDatabase)
    static constexpr int kSerializeVersion = 2;

    DetailDatabase(TerrainData* owner, TreeDatabase* trees);

    // P = clamp(resolution / perPatch, 0, 10000), S = clamp(perPatch, 8, 1000); P² empty
    // patches. A per-patch value of 0 or less gives no patches (the division has no result).
    void SetDetailResolution(int resolution, int resolutionPerPatch);
    void SetLayer(int xBase, int yBase, int width, int height, int layer, const int* map);
    void GetLayer(int xBase, int yBase, int width, int height, int layer, int* out) const;
    int GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const;
    // A patch outside the grid (one of a grid the resolution replaced) is empty and dirty: it
    // holds nothing, and nothing cached for it may be kept.
    bool IsPatchEmpty(int px, int py) const;
    bool IsPatchDirty(int px, int py) const;
    void ResetDirtyDetails();
    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    void RemoveDetailPrototype(int index);
    // Drops local layers of unknown prototypes, one message per distinct index.
    void ValidateDetails();
    // Builds each prototype's geometry (a grass quad, or a copy of its mesh) and packs their
    // textures into the atlas.
    void RefreshPrototypes();
    void UpdateDetailPrototypesIfDirty();
    // Loading thread, after the read: the prototypes are marked dirty and, when every texture
    // the stored list names is already loaded, the atlas is packed into a texture not yet
    // registered (no upload), which the next RefreshPrototypes registers and uploads.
    void AwakeFromLoadThreaded();
    void GenerateTextureAtlasThreaded();
    void AwakeFromLoad() { RefreshPrototypes(); }
    void MainThreadCleanup();
    bool HasThreadedAtlas() const { return m_ThreadedAtlas != nullptr; }
    const std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() const { return m_PreloadTextureAtlasData; }
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture.Resolve(); }

    // The mesh of one patch for one render mode (null when it holds nothing); the caller owns it.
    Mesh* BuildMesh(int px, int py, const Vector3f& size, DetailRenderMode mode, float density);
    void ComputeVertexAndTriangleCount(const DetailPatch& patch, DetailRenderMode mode, float density, int* vertexCount,
                                       int* indexCount) const;
    void GenerateMesh(Mesh& mesh, int px, int py, const Vector3f& size, DetailRenderMode mode, float density, int vertexCount,
                      int indexCount);
    // Instances a cell of count c yields at (lx, ly): the count scaled by the density with an
    // ordered 8 x 8 dither.
    static int InstancesOfCell(int count, float density, int lx, int ly);

    bool IsPatchInGrid(int px, int py) const { return px >= 0 && py >= 0 && px < m_PatchCount && py < m_PatchCount; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    int GetResolution() const { return m_PatchCount * m_PatchSamples; }
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }

    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;

private:
    // Visits the patches a sample rectangle touches; false, after the error, when the terrain has
    // no detail resolution.
    template<class Visit>
    bool ForEachPatchInRange(int xBase, int yBase, int width, int height, Visit visit) const;
    // Patches whose grid or counts do not fit the stored patch count and samples per patch
    // (every layer edit and mesh indexes them by those): refused after a read.
    void RefuseBadLoadedPatches();
    void Notify(int flags);

    TerrainData* m_Owner;
    TreeDatabase* m_TreeDatabase;
    bool m_IsPrototypesDirty = true;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    // Held by id: a teardown may destroy it before the asset.
    PPtr<Texture2D> m_AtlasTexture;
    // Packed on the loading thread, without an instance id until the main thread takes it;
    // its rectangles pair with the prototypes in order.
    Texture2D* m_ThreadedAtlas = nullptr;
    std::vector<Rectf> m_PreloadTextureAtlasUVLayout;
};

template<class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializeVersion);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        m_TreeDatabase->TransferInline(transfer);
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }
    else
    {
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        transfer.Transfer(m_RandomRotations, "m_RandomRotations");
        transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        m_TreeDatabase->TransferInline(transfer);
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
        // Records of the first form kept prefab scales out of the trees.
        if (transfer.IsOldVersion(1))
            m_TreeDatabase->SetIgnorePrefabScale(true);
        if constexpr (TransferFunction::IsReading())
            RefuseBadLoadedPatches();
    }
}
