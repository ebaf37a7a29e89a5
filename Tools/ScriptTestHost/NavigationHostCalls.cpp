// Native bodies of Runner/EngineNavigation.cs: the navigation suites' mesh. The player loads no
// navigation mesh, so the suites load the navigation tests' grid fixture into a manager of
// their own and remove it again. Main thread.

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/AI/NavMeshManager.h"
#include "Runtime/AI/Tests/NavMeshFixture.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <memory>

namespace
{
std::unique_ptr<NavMeshManager> s_Manager;
NavMeshAreas* s_Areas = nullptr; // the area table made here, when the host had none

// Components still registered keep handles into the manager: they are let go first, so none
// reaches into a manager that is gone (or into the next one).
void DetachComponents(NavMeshManager& manager)
{
    while (!manager.GetAgents().empty())
    {
        NavMeshAgent* agent = manager.GetAgents().back();
        agent->RemoveFromCrowdSystem();
        int handle = agent->GetManagerHandle();
        manager.UnregisterAgent(handle);
        agent->SetManagerHandle(-1);
    }
    while (!manager.GetObstacles().empty())
    {
        NavMeshObstacle* obstacle = manager.GetObstacles().back().obstacle;
        int handle = obstacle->GetManagerHandle();
        manager.UnregisterObstacle(handle);
        obstacle->SetManagerHandle(-1);
    }
    while (!manager.GetOffMeshLinks().empty())
    {
        OffMeshLink* link = manager.GetOffMeshLinks().back();
        int handle = link->GetManagerHandle();
        manager.UnregisterOffMeshLink(handle);
        link->SetManagerHandle(-1);
    }
}

void UnloadNavigationGrid()
{
    if (s_Manager)
    {
        DetachComponents(*s_Manager);
        SetNavMeshManager(nullptr);
        s_Manager.reset();
    }
    if (s_Areas != nullptr)
    {
        SetManagerPtrInContext(ManagerContext::kNavMeshAreas, nullptr);
        DestroySingleObject(s_Areas);
        s_Areas = nullptr;
    }
}

// A cellsX x cellsZ grid of unit cells at y = 0 with its corner at the origin; wall cells (no
// polygon) at x = wallX for z below wallDepth; cells with x >= areaFromX are area 2 (flag 4),
// the others area 0 (flag 1). The area table has its defaults ("Jump", area 2, costs 2).
unsigned char LoadNavigationGrid(int cellsX, int cellsZ, int wallX, int wallDepth, int areaFromX)
{
    UnloadNavigationGrid();
    if (cellsX <= 0 || cellsZ <= 0 || cellsX > 64 || cellsZ > 64)
        return false;
    navtest::GridSpec spec;
    spec.cellsPerTileX = cellsX;
    spec.cellsPerTileZ = cellsZ;
    spec.hole = [=](int cx, int cz) { return cx == wallX && cz < wallDepth; };
    spec.area = [=](int cx, int) { return uint8_t(cx >= areaFromX ? 2 : 0); };
    spec.flags = [=](int cx, int) { return cx >= areaFromX ? 4u : 1u; };
    navtest::Grid grid(spec);
    std::unique_ptr<NavMeshManager> manager(new NavMeshManager());
    manager->SetQueryExtents(Vector3f(0.3f, 1.0f, 0.3f));
    if (!manager->LoadNavMesh(grid.takeMesh(), 1024, nullptr))
        return false;
    if (GetNavMeshAreasPtr() == nullptr)
    {
        s_Areas = CreateObjectFromCode<NavMeshAreas>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kNavMeshAreas, s_Areas);
    }
    s_Manager = std::move(manager);
    SetNavMeshManager(s_Manager.get());
    return true;
}

void RegisterNavigationHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::LoadNavigationGrid", (const void*)&LoadNavigationGrid);
    scripting_add_internal_call("DerudTesting.Engine::UnloadNavigationGrid", (const void*)&UnloadNavigationGrid);
}

InternalCallRegistration sNavigationHostCalls(&RegisterNavigationHostCalls);
}
