#pragma once

#include <cstdint>

#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

// One light as one camera sees it this frame. Holds one counted reference to the light's
// record, released by the cull results that own the list (ReleaseActiveLights).
struct ActiveLight
{
    SharedLightData* lightData = nullptr;
    void* shadowedLight = nullptr;  // the light's shadow-map entry (ShadowedLight); null when it casts none this frame
    bool insideShadowRange = false;
    bool visibleOnScreen = false;  // the light lights the visible area; screenRect is valid
    int lightmapMode = 0;          // 0 realtime, 1 mixed, 2 baked
    uint32_t cullingMask = 0xFFFFFFFFu;
    bool intersectsNear = false;  // the volume may reach in front of the near plane
    bool intersectsFar = false;   // ... or beyond the far plane
    AABB boundingBox;
    Rectf screenRect = Rectf(0, 0, 0, 0);  // viewport units
    bool hasCookie = false;
    int renderMode = kLightRenderModeAuto;
    int lightType = kLightPoint;
    int lightIndex = 0;  // local lights: the index in this frame's local-light arrays
    Vector4f boundingSphere = Vector4f(0, 0, 0, 0);
    float luminance = 0.0f;
    bool isOffscreen = false;  // kept because it is just outside the view
    float visibilityFade = 1.0f;
};

// One camera's lights, grouped: directional (main light first), on-screen spot, on-screen point,
// offscreen spot, offscreen point.
struct ActiveLights
{
    dynamic_array<ActiveLight> lights = dynamic_array<ActiveLight>(kMemCulling);
    bool hasMainLight = false;
    int numDirLights = 0;
    int numSpotLights = 0;
    int numPointLights = 0;
    int numOffscreenSpotLights = 0;
    int numOffscreenPointLights = 0;
    bool hasShadowedDirectionalLight = false;
    dynamic_array<Vector4f> localLightSpheres = dynamic_array<Vector4f>(kMemCulling);
};

// One light that touches one object, with its importance for the object (render-mode bias
// included). Sorted most important first.
struct CulledLight
{
    uint32_t lightIndex = 0;  // into ActiveLights::lights
    float importance = 0.0f;
    bool operator<(const CulledLight& other) const { return importance > other.importance; }
};

// Drops the record reference of every listed light and empties the list. Any thread that owns
// the list.
inline void ReleaseActiveLights(ActiveLights& lights)
{
    for (ActiveLight& light : lights.lights)
    {
        if (light.lightData != nullptr)
            light.lightData->Release();
        light.lightData = nullptr;
    }
    lights.lights.clear();
}

// `lightmapMode` of an active light: 2 for area lights and baked lights, 1 for mixed baked
// lights, 0 for realtime lights.
inline int CalculateActiveLightmapMode(const SharedLightData& data)
{
    if (data.m_Type == kLightArea)
        return 2;
    if (data.m_ActuallyLightmapped)
        return data.m_Lightmapping == kLightmappingMixed ? 1 : 2;
    return 0;
}
