/*
 * Holds the name and cost of each navigation area, restores the built-in ones on reset and looks
 * areas up by name. A changed cost is stored first and then passed to the navigation manager, so
 * it is kept even when no manager exists.
 */
#include "Runtime/AI/NavMeshAreas.h"

#include "Runtime/AI/NavMeshManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(NavMeshAreas)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshAreas)
DEFINE_MANAGER_ACCESSORS(NavMeshAreas, ManagerContext::kNavMeshAreas)

NavMeshAreas::NavMeshAreas(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

NavMeshAreas::~NavMeshAreas() = default;

void NavMeshAreas::Reset()
{
    Super::Reset();
    for (NavMeshAreaData& area : m_Areas)
        area.cost = 1.0f;
    m_Areas[0].name = "Walkable";
    m_Areas[1].name = "Not Walkable";
    m_Areas[2].name = "Jump";
    m_Areas[2].cost = 2.0f;
}

void NavMeshAreas::SetAreaCost(unsigned int index, float cost)
{
    // A negative index converted by the caller becomes a huge value and is refused here as well.
    if (index >= unsigned(kAreaCount))
    {
        ErrorString("Index out of bounds");
        return;
    }
    m_Areas[index].cost = cost;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UpdateAllNavMeshAgentCosts(int(index), cost);
}

float NavMeshAreas::GetAreaCost(unsigned int index) const
{
    if (index >= unsigned(kAreaCount))
    {
        ErrorString("Index out of bounds");
        return 0;
    }
    return m_Areas[index].cost;
}

int NavMeshAreas::GetAreaFromName(const DerudStr& name) const
{
    for (int i = 0; i < kAreaCount; ++i)
        if (m_Areas[i].name == name)
            return i;
    // Tested after the loop, so an area really named "Default" is found first.
    if (name == "Default")
    {
        WarningString("The area name 'Default' is obsolete, please use 'Walkable' instead.");
        return 0;
    }
    return -1;
}
