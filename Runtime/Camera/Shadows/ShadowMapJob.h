#pragma once

#include <cstdint>

#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/Shadows/ShadowMapPreparation.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Shaders/ShaderPassContext.h"

class Camera;
class RenderTexture;
class Shader;
struct ActiveLight;
struct CullResults;
struct SharedLightData;
namespace Derud
{
class SharedMaterialData;
}

// One drawable part of a caster: the material slot's subset, drawn with the shadow-caster pass
// of `shader`'s sub-shader.
struct ShadowCasterPartData
{
    int32_t subsetIndex = 0;
    int32_t subShaderIndex = 0;
    Shader* shader = nullptr;
    Derud::SharedMaterialData* material = nullptr;
};

// Everything one light's shadow map is drawn from in one camera render: made by
// PrepareShadowMaps on the main thread, filled by its job (casters, parts, matrices), drawn by
// RenderShadowMaps after the fence, released by the render loop (kMemTempJobAlloc). The layout
// holds the size, format, cascades, faces and world-to-shadow matrices.
struct ShadowMapJobHeader : public ThreadSharedObject
{
    ShadowMapJobHeader(const CullResults* cullResults, const ActiveLight* activeLight, const MinMaxAABB* receiverBounds);
    ~ShadowMapJobHeader() override;

    const CullResults* cullResults;
    const ActiveLight* activeLight;
    ShadowCullData cullData;
    const MinMaxAABB* receiverBounds;
    MinMaxAABB casterBounds;
    dynamic_array<ShadowCasterData> casters = dynamic_array<ShadowCasterData>(kMemTempJobAlloc);
    dynamic_array<ShadowCasterPartData> casterParts = dynamic_array<ShadowCasterPartData>(kMemTempJobAlloc);
    int32_t lightType = 0;
    float lightRange = 0.0f;
    int32_t shadowType = 0;
    float shadowBias = 0.0f;
    float shadowNormalBias = 0.0f;
    Vector3f lightPosition = Vector3f(0, 0, 0);
    Vector3f lightDirection = Vector3f(0, 0, 1);
    RenderNodeQueue renderNodes;
    ShadowMapLayout layout;
    RenderTexture* shadowMap = nullptr;
    ShaderPassContext passContext;
    JobFence fence;
    float cameraFieldOfView = 0.0f;
    float cameraAspect = 1.0f;
    // The camera values the cascade fit reads, taken on the main thread.
    bool orthographicCamera = false;
    Matrix4x4f inverseImplicitProjection = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    float sphereOffset = 0.0f;
    // Quality values the job reads (copied on the main thread).
    int32_t shadowProjection = 1;
    float shadowNearPlaneOffset = 0.0f;
    bool useScreenSpaceShadows = false;
};

// Whether the light gets a shadow map in this render: waits for its caster culling, turns the
// casters into render nodes, sizes the map and schedules the job that fits the views. Null for
// no map (no record, empty receivers, no casters, no target, no memory). The receiver bounds
// must outlive the job. Main thread.
ShadowMapJobHeader* PrepareShadowMaps(const CullResults& cullResults, const ActiveLight& light,
                                      const MinMaxAABB& receiverBounds);
// The job's work, callable directly (the tests do): casters and their parts, the caster bounds,
// and the light's views and world-to-shadow matrices.
void PrepareShadowMapsJob(ShadowMapJobHeader* header);
// Releases the header's reference (null accepted).
void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header);

