/*
 * Keeps the instance ids of the game objects that use one terrain asset, and hands loading,
 * checking and cleanup on to the databases it owns. Both notify methods end in SendToUsers, which
 * turns stored ids back into objects at the moment of sending, so no pointer to a user is held
 * between calls. Loading and cleanup announce themselves the same way and therefore reach just the
 * users registered by then.
 */
#include "Runtime/Terrain/TerrainData.h"

#include <vector>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Terrain/Terrain.h"

// Members are built in their declared order, which puts m_TreeDatabase before the m_DetailDatabase
// that receives its address; reordering them in the class would change that.
TerrainData::TerrainData(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase), m_Heightmap(this)
{
}

TerrainData::~TerrainData() = default;

void TerrainData::AddUser(Derud::GameObject* user)
{
    // A set keeps one entry per id, so adding a user twice is undone by one removal.
    m_Users.insert(user != nullptr ? user->GetInstanceID() : 0);
}

void TerrainData::RemoveUser(Derud::GameObject* user)
{
    m_Users.erase(user != nullptr ? user->GetInstanceID() : 0);
}

bool TerrainData::HasUser(Derud::GameObject* user) const
{
    return m_Users.count(user != nullptr ? user->GetInstanceID() : 0) != 0;
}

void TerrainData::SendToUsers(int flags, int treeIndex)
{
    // A handler may add or remove users: walk a copy.
    const std::vector<int> users(m_Users.begin(), m_Users.end());
    for (int id : users)
    {
        Derud::GameObject* user = PPtr<Derud::GameObject>(id).Resolve();
        if (user == nullptr)
            continue;
        // The terrain hears first, directly; the collider and scripts by message.
        if (Terrain* terrain = user->QueryComponent<Terrain>())
        {
            if (treeIndex >= 0)
                terrain->OnTreeUpdated(treeIndex);
            else
                terrain->OnTerrainChanged(flags);
        }
        // Looked up again because the terrain's handler may have destroyed the game object.
        user = PPtr<Derud::GameObject>(id).Resolve();
        if (user == nullptr)
            continue;
        MessageData data;
        data.SetInt(flags);
        user->SendMessageAny(kTerrainChanged, data);
    }
}

void TerrainData::NotifyUsers(int flags)
{
    SendToUsers(flags, -1);
}

void TerrainData::NotifyUsersOnTreeUpdated(int treeIndex)
{
    SendToUsers(kTreesChanged, treeIndex);
}

void TerrainData::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_SplatDatabase.AwakeFromLoadThreaded();
    m_DetailDatabase.AwakeFromLoadThreaded();
}

void TerrainData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_SplatDatabase.AwakeFromLoad();
    m_DetailDatabase.AwakeFromLoad();
    // Prototypes are refreshed before the flush, so users that rebuild synchronously see the
    // current ones.
    m_TreeDatabase.RefreshPrototypes();
    NotifyUsers(kFlushAll);
    m_Heightmap.AwakeFromLoad();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.ValidateTrees();
    m_DetailDatabase.ValidateDetails();
}

void TerrainData::MainThreadCleanup()
{
    // Users drop what they derived before any texture goes.
    NotifyUsers(kDataDestroyed);
    m_SplatDatabase.MainThreadCleanup();
    m_TreeDatabase.MainThreadCleanup();
    m_DetailDatabase.MainThreadCleanup();
    m_Users.clear();
    Super::MainThreadCleanup();
}

IMPLEMENT_CLASS(TerrainData)
IMPLEMENT_OBJECT_SERIALIZE(TerrainData)
