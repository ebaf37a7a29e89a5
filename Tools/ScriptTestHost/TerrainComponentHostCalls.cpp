// Native bodies of Runner/EngineTerrainComponent.cs: the terrain module's manager (the host runs
// no module set-up of its own), made and dropped as the module does it.
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Terrain/TerrainManager.h"

namespace
{
void StartTerrainManager()
{
    if (GetTerrainManager() == nullptr)
        SetTerrainManager(new TerrainManager());
}

void StopTerrainManager()
{
    TerrainManager* manager = GetTerrainManager();
    SetTerrainManager(nullptr);
    delete manager;
}

void RegisterTerrainComponentHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::StartTerrainManager", (const void*)&StartTerrainManager);
    scripting_add_internal_call("DerudTesting.Engine::StopTerrainManager", (const void*)&StopTerrainManager);
}
InternalCallRegistration sTerrainComponentHostCalls(&RegisterTerrainComponentHostCalls);
}
