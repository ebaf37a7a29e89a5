#pragma once

#include "Runtime/Camera/Core/ActiveLights.h"
#include "Runtime/Camera/Core/ShadowCullData.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Rect.h"

struct CullResults;

class Light;
class AABB;

// Which lights matter for one camera: the steps CullLights runs on the main thread, and the
// jobs that test local lights against the view on the workers.

// Filled by the local-light jobs, one per candidate.
struct LightScreenInfo
{
    Rectf screenRect = Rectf(0, 0, 0, 0);
    bool onScreen = false;
};

struct LocalLightCullingParameters
{
    Plane eyePlane;  // its value at a point is the point's depth along the view
    float farDistance = 0.0f;
    bool shadowsPossible = false;
    uint32_t cullingMask = 0;
};

// At most this many local-light jobs, each with at least kMinLightsPerJob candidates.
constexpr int kMaxLocalLightJobs = 16;
constexpr int kMinLightsPerJob = 16;

struct LocalLightCullJobData
{
    const SceneCullingParameters* cullingParameters = nullptr;
    const Vector4f* spheres = nullptr;
    int sphereCount = 0;
    const int* shadowFlags = nullptr;
    const Light* const* lights = nullptr;
    const ShadowCullData* shadowCullData = nullptr;
    IndexList* visibleList = nullptr;
    IndexList* offscreenList = nullptr;
    float* offscreenFades = nullptr;
    LightScreenInfo* screenInfos = nullptr;
    BlockRange ranges[kMaxLocalLightJobs];
    int offscreenCounts[kMaxLocalLightJobs] = {};
    int jobCount = 0;
};

bool IsLightValidToRender(const Light& light);
bool IsValidRenderingLight(const Light& light, LightType type, unsigned int cullingMask);

// Sorts the light manager's renderable lights into directional and local ones; each local light
// gets a bounding sphere (a spot light's reaches the cone's far corners) and a shadow flag.
void FindActiveLights(dynamic_array<const Light*>& directionalLights, dynamic_array<const Light*>& localLights,
                      dynamic_array<Vector4f>& localSpheres, dynamic_array<int>& localShadowFlags, const ShadowCullData& data);
// The brightest directional light (shadowed lights count 16 times), never a force-vertex one;
// the first of equals; -1 for none.
int GetBrightestDirectionalLightIndex(const Light* const* lights, unsigned long count);
void SetupActiveDirectionalLight(const Light& light, ActiveLight& out);
void AddDirectionalLights(const Light* const* lights, unsigned long count, ActiveLights& out);

// Schedules the local-light jobs into `fence` after `dependsOn`; both lists must hold every
// candidate. Complete the fence before reading the outputs.
void CullLocalLights(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& cullingParameters,
                     const dynamic_array<Vector4f>& spheres, const dynamic_array<int>& shadowFlags, IndexList& visible,
                     IndexList& offscreen, dynamic_array<float>& offscreenFades, dynamic_array<LightScreenInfo>& screenInfos,
                     const Light* const* lights, const ShadowCullData& data);
void FrustumAndOcculusionCullLocalLightsJob(LocalLightCullJobData* data, unsigned int job);
void FrustumAndOcculusionCullLocalLightsCombineJob(LocalLightCullJobData* data);

bool CalculateLightScreenBounds(const ShadowCullData& data, const Light& light, const Matrix4x4f& lightMatrix, Rectf& out);

void AddActiveLocalLights(const ShadowCullData& data, const Light* const* lights, const Vector4f* spheres,
                          const IndexList& visible, float* offscreenFades, IndexList& offscreen, ActiveLights& out,
                          LightScreenInfo* screenInfos);
void AddActiveLocalLights(const LocalLightCullingParameters& params, const ShadowCullData& data, const Vector4f* spheres,
                          const Light* const* lights, const IndexList& visible, float* offscreenFades, IndexList& offscreen,
                          ActiveLights& out, LightScreenInfo* screenInfos);
void SetupActiveLocalLight(const LocalLightCullingParameters& params, const ShadowCullData& data, const Light& light,
                           Matrix4x4f lightMatrix, const Vector4f& sphere, Rectf screenRect, bool onScreen, float fade,
                           int lightIndex, ActiveLight& out);

// The brightest registered directional light (renderableOnly: only those valid to render on
// every layer), or null.
Light* FindBrightestDirectionalLight(bool renderableOnly);
bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds);
