#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"

#include <vector>

namespace PhysicsSDK
{
class RigidStatic;
}

// Makes a terrain solid (class 154): the terrain data's physics height field as a shape at the
// terrain's position (its rotation and scale are ignored), and, while the world plays, static
// copies of the box, sphere and capsule colliders of the tree prototypes' prefabs on every tree,
// scaled like the tree. Trees are grouped on one static actor per cell of a square grid of
// about 64 trees a cell.
//
// It stands on the heightmap through a link: every edit of the heights, size, thickness or
// resolution rebuilds it (trees too, while playing); the data's destruction ("OnTerrainChanged"
// with DataDestroyed alone) releases everything. Changes of the tree instances alone rebuild
// nothing.
//
// Threads: main thread.
class TerrainCollider : public Collider
{
    REGISTER_DERIVED_CLASS(TerrainCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void MainThreadCleanup() override;

    bool SupportsTrigger() const override { return false; }
    // Terrains are never triggers: a warning, and nothing changes.
    void SetIsTrigger(bool trigger) override;
    // Stored data may still say trigger; the height field never is one.
    bool GetIsTrigger() const override { return false; }

    void SetTerrainData(PPtr<TerrainData> data);
    TerrainData* GetTerrainData() const;
    PPtr<TerrainData> GetTerrainDataPtr() const { return m_TerrainData; }
    void SetEnableTreeColliders(bool enable) { m_EnableTreeColliders = enable; }
    bool GetEnableTreeColliders() const { return m_EnableTreeColliders; }

    void Create(const Rigidbody* ignore) override;
    // The terrain ignores scale.
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int mask) override;
    // The height field's own actor and every tree actor to the transform's position, unrotated.
    void FetchPoseFromTransform() override;

    void CreateTrees();
    void CleanupTreeColliders();
    // One entry per grid cell, null for a cell without trees.
    const std::vector<PhysicsSDK::RigidStatic*>& GetTreeActors() const { return m_TreeActors; }
    const Vector3f& GetInverseTerrainSize() const { return m_InverseTerrainSize; }
    // The height map's coordinate under the point: its place over the terrain's x and z extent
    // from the terrain's corner, the same for either channel.
    bool CalculateRaycastTexcoord(const Vector2f& uv, const Vector3f& point, uint32_t triangle, int channel,
                                  Vector2f& texcoord) const override;

    void OnTerrainChanged(int flags);

protected:
    ~TerrainCollider() override;

private:
    struct HeightmapLink : HeightmapColliderLink
    {
        explicit HeightmapLink(TerrainCollider& collider) : owner(collider) {}
        void RebuildFromHeightmap() override { owner.Create(nullptr); }
        TerrainCollider& owner;
    };

    PPtr<TerrainData> m_TerrainData;
    bool m_EnableTreeColliders = true;
    HeightmapLink m_Link;
    std::vector<PhysicsSDK::RigidStatic*> m_TreeActors;
    Vector3f m_InverseTerrainSize = Vector3f(1.0f, 1.0f, 1.0f);
};

// The grid of tree actors for n trees: ceil(sqrt(n / 64)) cells a side, so a cell holds about 64.
int TerrainTreeColliderGridSize(size_t treeCount);
// The cell of a tree at normalised (x, z): row from z, column from x, clamped into the grid.
int TerrainTreeColliderCell(int grid, float x, float z);

template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_EnableTreeColliders, "m_EnableTreeColliders");
    transfer.Align();
}
