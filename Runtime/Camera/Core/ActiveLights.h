#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class Texture;

// The light records the render loops read. The lighting module (light components, the light
// manager, shadow maps) is not in this system: the culling leaves the list empty and tests build
// records by hand; with no shadow maps a light is always drawn without shadows.
enum LightType : int
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

// What a light component shares with the render loops.
struct SharedLightData
{
    int type = kLightPoint;
    ColorRGBAf finalColor = ColorRGBAf(1, 1, 1, 1);
    float range = 10.0f;
    float spotAngle = 30.0f;
    float cotanHalfSpotAngle = 3.7320508f;  // cot(15 degrees)
    float cookieSize = 10.0f;
    Texture* cookie = nullptr;
    int shadowType = 0;  // 0 none, 1 hard, 2 soft
    float shadowStrength = 1.0f;
    int lightmapping = 4;
    bool actuallyLightmapped = false;
    int instanceID = 0;
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f direction = Vector3f(0, 0, 1);
    Matrix4x4f worldToLight = Matrix4x4f::identity;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
};

// One light that lights the camera's view this frame.
struct ActiveLight
{
    const SharedLightData* light = nullptr;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int lightType = kLightPoint;
    int renderMode = 0;  // 0 automatic, 1 important, 2 not important
    bool hasCookie = false;
    bool hasShadows = false;
    bool isVisibleForLighting = true;
    bool intersectsNear = false;  // the volume reaches in front of the near plane
    bool intersectsFar = false;   // ... and beyond the far plane
    Rectf screenRect = Rectf(0, 0, 1, 1);  // viewport units
};

struct ActiveLights
{
    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;  // the first light is the main (directional) light
};
