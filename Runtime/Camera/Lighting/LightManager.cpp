/*
 * Keeps the one global light manager and the list of registered lights it hands out.
 * InitializeClass must run before GetLightManager, which dereferences the instance unchecked;
 * GetLightManagerPtr returns null before that and again after CleanupClass.
 */
#include "Runtime/Camera/Lighting/LightManager.h"

#include "Runtime/Camera/Lighting/Light.h"

namespace
{
LightManager* gLightManager = nullptr;
}

void LightManager::InitializeClass()
{
    if (gLightManager == nullptr)
        gLightManager = DERUD_NEW(LightManager, kMemDefault)();
}

void LightManager::CleanupClass()
{
    if (gLightManager != nullptr)
        DERUD_DELETE(gLightManager, kMemDefault);
    gLightManager = nullptr;
}

LightManager& GetLightManager()
{
    return *gLightManager;
}

LightManager* GetLightManagerPtr()
{
    return gLightManager;
}

Light& LightManager::LightOf(ListElement& element)
{
    // The list links lights through their ListElement base, so this downcast holds only for
    // elements that are lights.
    return static_cast<Light&>(element);
}

void LightManager::AddLight(Light* light)
{
    m_Lights.push_back(*light);
}

void LightManager::RemoveLight(Light* light)
{
    if (light != nullptr)
        light->RemoveFromList();
}

std::vector<Light*> LightManager::GetLights(LightType type, int layer)
{
    std::vector<Light*> result;
    // A shift past the mask's 32 bits has no meaning (and no defined value): no light is on
    // such a layer.
    if (layer < 0 || layer > 31)
        return result;
    for (ListElement& element : m_Lights)
    {
        Light& light = LightOf(element);
        const SharedLightData& data = light.GetLightData();
        // The mask has one bit per layer: layer 3 tests 1u << 3 = 8, so a mask of 12 includes it.
        if (data.m_Type == type && (data.m_CullingMask & (1u << layer)) != 0)
            result.push_back(&light);
    }
    return result;
}
