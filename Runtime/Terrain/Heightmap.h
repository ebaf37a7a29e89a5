#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Interfaces/TerrainHeightFieldDescription.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class Heightmap;
class TerrainData;
struct PhysicsModuleHeightField;

// Something that stands on a heightmap's physics height field (the terrain collider, in a module
// above this one): it links itself in while it has a shape and is rebuilt after every edit. The
// link belongs to its owner; a heightmap going away unlinks every link, and a link going away
// unlinks itself.
class HeightmapColliderLink
{
public:
    HeightmapColliderLink() = default;
    HeightmapColliderLink(const HeightmapColliderLink&) = delete;
    HeightmapColliderLink& operator=(const HeightmapColliderLink&) = delete;

    // Rebuilds the owner's shapes from the heightmap's current height field.
    virtual void RebuildFromHeightmap() = 0;
    void UnlinkFromHeightmap();
    bool IsLinkedToHeightmap() const { return m_Heightmap != nullptr; }

protected:
    virtual ~HeightmapColliderLink() { UnlinkFromHeightmap(); }

private:
    friend class Heightmap;
    Heightmap* m_Heightmap = nullptr;
    HeightmapColliderLink* m_Previous = nullptr;
    HeightmapColliderLink* m_Next = nullptr;
};

// The height field of a terrain data asset: a square grid of 16-bit samples (0 to 32766, sample
// (x, y) at x * height + y; x runs along world X, y along world Z) with the per-patch data of the
// renderer's level-of-detail quadtree: the largest height error and the lowest and highest height
// of every patch at every level, stored, not recomputed on load. A patch is 16 x 16 cells;
// level 0 is the finest (2^L patches a side), level L one patch over the map. Edits recompute the
// patches their rectangle meets, refresh the physics height field and tell the owner's users.
//
// Loaded data is checked as a whole: a grid that is not (16 << L) + 1 square for its levels, or
// arrays of another length than the grid and the levels need, is refused with an error and the
// heightmap stays empty, since every query indexes those arrays by the grid it claims.
//
// Threads: main thread; the read runs on the loading thread on an asset no one else holds.
class Heightmap
{
public:
    DECLARE_SERIALIZE(Heightmap)

    static constexpr int kMaxHeight = 32766;
    static constexpr int kPatchSize = 16;
    static constexpr int kMaxLevels = 11;

    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    virtual void AwakeFromLoad();

    // The grid for a requested resolution (r / 17 rounded up to a power of two, 2 ≤ . ≤ 2048):
    // all heights 0.
    void SetResolution(int resolution);
    // What SetResolution would choose, changing nothing.
    static int GetAdjustedSize(int size);
    void SetSize(const Vector3f& size);
    Vector3f GetSize() const;
    void SetThickness(float thickness);
    float GetThickness() const { return m_Thickness; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    bool IsEmpty() const { return m_Heights.empty(); }

    // World height of one sample, coordinates clamped into the grid; 0 for an empty grid.
    float GetHeight(int x, int y) const;
    int16_t GetRawHeight(int x, int y) const;
    // Normalized heights, out[j * width + i] = sample(xBase + i, yBase + j) / 32766. The caller
    // keeps the rectangle inside the grid (only the linear index is clamped).
    void GetHeights(int xBase, int yBase, int width, int height, float* out) const;
    void SetHeights(int xBase, int yBase, int width, int height, const float* in, bool deferLod);

    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    float GetSteepness(float u, float v) const;

    int GetPatchIndex(int px, int py, int level) const;
    int GetPatchCount() const { return PatchCountForLevels(m_Levels); }
    float GetMaximumHeightError(int px, int py, int level) const;
    AABB GetBounds(int px, int py, int level) const;
    AABB GetBounds() const;
    // The 17 x 17 vertices of one patch, vertex i * 17 + j for sample ((16 px + i) << level,
    // (16 py + j) << level), positions relative to the terrain's origin. `neighbours` (left,
    // right, bottom, top; each may be null) supply the heights the border normals read across.
    void FillPatchVertices(Vector3f* vertices, Vector3f* normals, Vector2f* uvs, int px, int py, int level,
                           const Heightmap* const neighbours[4]) const;
    // Finishes deferred edits: computes every patch whose error is +infinity and lists it.
    void RecomputeInvalidPatches(dynamic_array<int>& recomputed);

    PhysicsModuleHeightField* GetPxHeightField();
    // Links a collider in (moving it from another heightmap's list); every edit rebuilds it.
    void AttachCollider(HeightmapColliderLink& link);
    int GetAttachedColliderCount() const;

    const dynamic_array<int16_t>& GetHeightSamples() const { return m_Heights; }
    const dynamic_array<float>& GetPrecomputedError() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }

    // Σ (k = 0 … levels) 4^k.
    static int PatchCountForLevels(int levels);
    // Null when the loaded fields fit together, else why they do not.
    const char* FindLoadedDataError() const;

private:
    void ComputePatch(int px, int py, int level, bool deferred);
    float ComputeMaximumHeightError(int px, int py, int level) const;
    void RecomputePatches(int x0, int y0, int width, int height, bool deferred);
    Vector3f SobelNormal(int x, int y, const Heightmap* const* neighbours) const;
    float HeightAcrossBorders(int x, int y, const Heightmap* const* neighbours) const;
    void RefreshPhysics();
    void ReleasePhysics();
    void RebuildColliders();
    void UnlinkAllColliders();
    void Notify(int flags);
    void RefuseBadLoadedData();
    void Clear();

    TerrainData* m_Owner;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    PhysicsModuleHeightField* m_HeightField = nullptr;
    HeightmapColliderLink* m_FirstCollider = nullptr;
    friend class HeightmapColliderLink;
};

template<class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale");
    if constexpr (TransferFunction::IsReading())
        RefuseBadLoadedData();
}
