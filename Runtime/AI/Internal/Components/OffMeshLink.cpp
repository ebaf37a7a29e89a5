/*
 * Keeps at most one off-mesh connection in the navigation mesh in step with two transforms and the
 * link's settings. UpdatePositions is the one place that builds it, always by removing the old
 * connection and adding a new one. Cost and activation can be changed on the live connection,
 * while a new area needs a rebuild. m_Connection is 0 whenever the link has no connection.
 */
#include "OffMeshLink.h"

#include "Runtime/AI/NavMeshManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_CLASS(OffMeshLink)
IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

OffMeshLink::OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

OffMeshLink::~OffMeshLink() = default;

void OffMeshLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdatePositions();
}

void OffMeshLink::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManager();
    // The handle check keeps a link that is already registered from being registered twice.
    if (manager && m_ManagerHandle == -1)
        manager->RegisterOffMeshLink(*this, m_ManagerHandle);
    m_NeedsUpdate = true;
}

void OffMeshLink::RemoveFromManager()
{
    // The connection goes first, while the link is still registered with the manager.
    RemoveConnection();
    if (NavMeshManager* manager = GetNavMeshManager(); manager && m_ManagerHandle != -1)
        manager->UnregisterOffMeshLink(m_ManagerHandle);
}

void OffMeshLink::UpdatePositions()
{
    // An inactive or disabled link keeps its m_NeedsUpdate as it was, so a pending update isn't
    // lost.
    if (!IsActive() || !GetEnabled())
        return;
    RemoveConnection();
    AddConnection();
    m_NeedsUpdate = false;
}

// Expects m_Connection to be 0, which UpdatePositions ensures by calling RemoveConnection first.
// With either transform missing, the link stays without a connection and keeps its old cached
// ends. The area is capped before it is narrowed to a byte, so 300 becomes 255 and doesn't wrap to
// 44.
void OffMeshLink::AddConnection()
{
    Transform* start = m_Start;
    Transform* end = m_End;
    if (!start || !end)
        return;
    NavMeshManager* manager = GetNavMeshManager();
    const Vector3f from = start->GetPosition(), to = end->GetPosition();
    // A "Not Walkable" link never gets a connection; its cache still follows its transforms.
    if (manager && m_AreaIndex != kNotWalkableArea)
        m_Connection = manager->AddOffMeshConnection(from, to, GetInstanceID(), m_BiDirectional, (unsigned char)std::min(m_AreaIndex, 255u));
    // A nonzero reference can only have come from the call above, so the manager isn't null here.
    if (m_Connection)
    {
        manager->SetOffMeshConnectionCostOverride(m_Connection, m_CostOverride);
        manager->SetOffMeshConnectionActive(m_Connection, m_Activated);
        manager->GetOffMeshConnection(m_Connection, &m_CachedStart, &m_CachedEnd, &m_CachedRadius);
    }
    else
    {
        m_CachedStart = from;
        m_CachedEnd = to;
    }
}

void OffMeshLink::RemoveConnection()
{
    if (!m_Connection)
        return;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RemoveOffMeshConnection(m_Connection);
    // Cleared even when the manager is gone, so a stale reference is never used later.
    m_Connection = 0;
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (cost == m_CostOverride)
        return;
    m_CostOverride = cost;
    // Without a connection the value is just stored, and AddConnection applies it to the next one.
    if (NavMeshManager* manager = GetNavMeshManager(); manager && m_Connection)
        manager->SetOffMeshConnectionCostOverride(m_Connection, cost);
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    m_Activated = activated;
    if (NavMeshManager* manager = GetNavMeshManager(); manager && m_Connection)
        manager->SetOffMeshConnectionActive(m_Connection, activated);
}

void OffMeshLink::SetArea(unsigned int area)
{
    if (area == m_AreaIndex)
        return;
    m_AreaIndex = area;
    UpdatePositions();
}

bool OffMeshLink::GetOccupied() const
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager && manager->IsOffMeshConnectionOccupied(m_Connection);
}

void OffMeshLink::SetStartTransform(Transform* transform)
{
    if (PPtr<Transform>(transform) == m_Start)
        return;
    m_Start = transform;
    m_NeedsUpdate = m_AutoUpdatePositions;
}

void OffMeshLink::SetEndTransform(Transform* transform)
{
    if (PPtr<Transform>(transform) == m_End)
        return;
    m_End = transform;
    m_NeedsUpdate = m_AutoUpdatePositions;
}
