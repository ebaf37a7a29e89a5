// Native bodies of Runner/EngineRealtimeGI.cs: the realtime GI runtime switched off and on as the
// player's start-up and shut-down do, a terrain mapped onto realtime GI chunk systems, and the
// systems the runtime has been asked to render materials for. Main thread.

#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Terrain/Terrain.h"

namespace
{
// Off: as before start-up (no runtime); on: a fresh runtime with nothing scheduled.
void SetRealtimeGIRuntime(unsigned char on)
{
    if (EnlightenRuntimeManager::IsAvailable())
        EnlightenRuntimeManager::CleanupClass();
    if (on != 0)
        EnlightenRuntimeManager::InitializeClass(nullptr);
}

// The terrain as the main chunk of chunksX x chunksY systems (row by row), replacing the scene
// mapping; false without lightmap settings or terrain.
bool MapTerrainToRealtimeGI(ReadOnlyScriptingObjectOfType<Terrain> terrain, int chunksX, int chunksY)
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    Terrain* target = terrain.GetPtr();
    if (settings == nullptr || target == nullptr || chunksX < 1 || chunksY < 1)
        return false;
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    mapping.Clear();
    for (int i = 0; i < chunksX * chunksY; ++i)
    {
        EnlightenRendererInformation entry;
        entry.renderer = PPtr<Object>(target);
        entry.systemId = i;
        mapping.m_Renderers.push_back(entry);
        EnlightenSystemInformation system;
        system.inputSystemHash.hash = Hash128(0x6e, static_cast<uint64_t>(i + 1));
        system.radiositySystemHash.hash = system.inputSystemHash.hash;
        system.rendererIndex = static_cast<unsigned int>(i);
        system.rendererSize = 1;
        mapping.m_Systems.push_back(system);
    }
    EnlightenTerrainChunksInformation chunks;
    chunks.firstSystemId = 0;
    chunks.numChunksInX = chunksX;
    chunks.numChunksInY = chunksY;
    mapping.m_TerrainChunks.push_back(chunks);
    mapping.BuildRemapTables();
    return true;
}

int RealtimeGIMaterialUpdateCount()
{
    return EnlightenRuntimeManager::IsAvailable() ? static_cast<int>(EnlightenRuntimeManager::Get()->GetMaterialUpdateSystems().size()) : 0;
}

void RegisterRealtimeGIHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::SetRealtimeGIRuntime", (const void*)&SetRealtimeGIRuntime);
    scripting_add_internal_call("DerudTesting.Engine::MapTerrainToRealtimeGI", (const void*)&MapTerrainToRealtimeGI);
    scripting_add_internal_call("DerudTesting.Engine::RealtimeGIMaterialUpdateCount", (const void*)&RealtimeGIMaterialUpdateCount);
}

InternalCallRegistration sRealtimeGIHostCalls(&RegisterRealtimeGIHostCalls);
}
