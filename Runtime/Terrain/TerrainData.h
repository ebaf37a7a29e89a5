#pragma once

#include <set>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

// The asset a terrain is made of (class 156): height field, texture layers, details and trees,
// shared by any number of terrains. The game objects using it are its users; every change is
// announced to each of them as "OnTerrainChanged" with the kind of change, so the terrain, its
// renderers and its collider rebuild what they derived from the data.
//
// Threads: main thread, except the read and AwakeFromLoadThreaded on the loading thread on an
// asset no one else holds yet. Notifications are synchronous.
class TerrainData : public NamedObject
{
    REGISTER_DERIVED_CLASS(TerrainData, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum ChangedFlags
    {
        kHeightsChanged = 1,
        kTreesChanged = 2,
        kHeightsChangedLodDeferred = 4,
        kFlushAll = 8,
        kDetailLayerChanged = 16,
        kDataDestroyed = 256
    };

    TerrainData(MemLabelIdentifier label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    void CheckConsistency() override;

    // A null object counts as instance id 0.
    void AddUser(Derud::GameObject* user);
    void RemoveUser(Derud::GameObject* user);
    bool HasUser(Derud::GameObject* user) const;
    // Users in ascending instance-id order; a user that no longer exists is skipped.
    void NotifyUsers(int flags);
    void NotifyUsersOnTreeUpdated(int treeIndex);

    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }
    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    const TreeDatabase& GetTreeDatabase() const { return m_TreeDatabase; }

protected:
    ~TerrainData() override;

private:
    void SendToUsers(int flags, int treeIndex);

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<int> m_Users;
};

template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", (TransferMetaFlags)1);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", (TransferMetaFlags)1);
    transfer.Transfer(m_Heightmap, "m_Heightmap", (TransferMetaFlags)1);
}
