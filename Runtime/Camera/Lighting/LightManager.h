#pragma once

#include <vector>

#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/GameCode/LinkedList.h"

class Light;

// The lights that are enabled and whose game objects are active, in the order they were last
// registered. Culling, the sun lookup and the script API walk it. Main thread only; culling jobs
// get arrays of light pointers, never the list.
class LightManager
{
public:
    typedef List<ListElement> LightList;

    static void InitializeClass();
    static void CleanupClass();

    // Unlinks the light first when it is already in a list, then appends it.
    void AddLight(Light* light);
    // Null and unlinked lights are fine.
    void RemoveLight(Light* light);
    std::vector<Light*> GetLights(LightType type, int layer);

    LightList& GetAllLights() { return m_Lights; }
    // The light of a list element of GetAllLights.
    static Light& LightOf(ListElement& element);

private:
    LightList m_Lights;
};

LightManager& GetLightManager();
LightManager* GetLightManagerPtr();
