#pragma once

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class Shader;
struct ShaderReplaceData;

// How far shadows reach in one camera render: the frustum cut at the shadow distance, the
// optional shadow sphere, the layer distances and the projection values. Filled once per camera
// render on the main thread, read-only afterwards (culling and shadow jobs read it unlocked).
struct ShadowCullData
{
    Camera* camera = nullptr;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    Matrix4x4f cullingWorldToClip = Matrix4x4f::identity;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Vector3f eyePosition = Vector3f(0, 0, 0);
    Vector3f viewDirection = Vector3f(0, 0, 0);
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float baseFarDistance = 0.0f;
    Plane cameraCullPlanes[6];
    Plane shadowCullPlanes[6];
    Vector3f shadowCullCenter = Vector3f(0, 0, 0);
    float shadowCullRadius = 1e15f;
    float shadowCullSquareRadius = 1e30f;
    bool useSphereCulling = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float farPlaneScale = 0.0f;
    const SceneCullingParameters* sceneCullParameters = nullptr;
    int replacementTagId = -1;
    Shader* replacementShader = nullptr;
};

// The quality level's shadow distance, at most the camera's far clip (0 without quality
// settings).
float CalculateShadowDistance(const Camera& camera);
void SetupShadowCullData(Camera& camera, const Vector3f& eyePosition, const ShaderReplaceData& replaceData,
                         const SceneCullingParameters* sceneCullParameters, ShadowCullData& out);
// The forward offset fraction of the shadow sphere: 0.4 orthographic, else 0.4 x (1 - fov / 180)
// held to [0, 0.4].
float CalculateShadowSphereOffset(const Camera& camera, float fieldOfView);
// Where shadows fade from: with a stable fit the shadow sphere's centre (out = centre, 1) and its
// radius as the range, else the camera's position (out = position, 0) and the shadow distance.
// Returns the type (1 or 0). Both distances go to CalculateLightShadowFade.
float CalculateLightShadowCenterAndType(const Camera& camera, Vector4f& outCenterAndType, float& outShadowDistance,
                                        float& outShadowRange);
// (1 - strength, far / distance, 1 / (0.2 distance), -(range - 0.2 distance) / (0.2 distance)):
// the fade band is a fifth of the shadow distance wide and ends at the range; a range of 0 or
// less gives (1 - strength, +inf, 0, 1).
void CalculateLightShadowFade(const Camera& camera, float strength, float shadowDistance, float shadowRange, Vector4f& out);
