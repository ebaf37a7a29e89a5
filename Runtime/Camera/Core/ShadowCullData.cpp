/*
 * Works out how far and in what shape shadows reach for a camera, and gathers the planes, matrices
 * and sphere that shadow culling tests against. The shadow distance is the quality setting limited
 * by the camera's far plane, and a stable fit turns it into a sphere pushed ahead of the eye. The
 * light parameters and the cull data both take that range from the same helpers, so what is culled
 * and what is shaded agree. CalculateLightShadowFade expects the distance and range that
 * CalculateLightShadowCenterAndType produced.
 */
#include "Runtime/Camera/Core/ShadowCullData.h"

#include <algorithm>
#include <limits>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Graphics/QualitySettings.h"

namespace
{
const QualitySettings::QualitySetting* CurrentQuality()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrentPtr() : nullptr;
}

Vector3f ViewDirection(const Camera& camera)
{
    // The camera looks down its negative Z axis, hence the sign. A matrix with a collapsed axis
    // gives a zero vector instead of a division by zero.
    const Vector3f z = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(z);
    return length > Vector3f::epsilon ? -z / length : Vector3f(0, 0, 0);
}

// With a stable-fit projection the shadow range is a sphere whose far point lies at the shadow
// distance along the view; false (outputs untouched) with a close fit.
bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& center, float& radius)
{
    const QualitySettings::QualitySetting* quality = CurrentQuality();
    if (quality == nullptr || quality->shadowProjection == 0)
        return false;
    center = camera.GetPosition();
    radius = CalculateShadowDistance(camera);
    const float offset = CalculateShadowSphereOffset(camera, camera.GetFov());
    // The centre moves by the full distance before the radius shrinks, so the order matters. With
    // distance 150 and a 60 degree field of view the offset is about 0.267: the centre lies 40
    // ahead, the radius becomes 110, and the far point is 40 + 110 = 150.
    center += ViewDirection(camera) * (offset * radius);
    radius *= 1.0f - offset;
    return true;
}

// Whether the far corners are the near corners pushed out along rays from the eye.
bool IsPlainPerspectiveFromEye(const Matrix4x4f& clipToWorld, const Vector3f& eye, float ratio)
{
    Vector3f corners[8];
    GetFrustumPoints(clipToWorld, corners);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = eye + (corners[i] - eye) * ratio;
        // Both sides are squared, so 0.01 allows an error of a tenth of the near-to-far edge
        // length.
        if (SqrMagnitude(p - corners[i + 4]) > 0.01f * SqrMagnitude(corners[i + 4] - corners[i]))
            return false;
    }
    return true;
}
} // namespace

float CalculateShadowDistance(const Camera& camera)
{
    const QualitySettings::QualitySetting* quality = CurrentQuality();
    const float distance = quality != nullptr ? quality->shadowDistance : 0.0f;
    // Without quality settings the distance is 0, meaning no shadow range. A setting of 150 with a
    // far plane at 100 gives 100.
    return std::min(distance, camera.GetFar());
}

float CalculateShadowSphereOffset(const Camera& camera, float fieldOfView)
{
    if (camera.GetOrthographic())
        return 0.4f;
    // The wider the view, the closer the sphere stays to the eye: 90 degrees gives 0.2, 180 gives
    // 0. The checks below hold the result within 0 to 0.4 for angles outside 0 to 180.
    const float t = 1.0f - fieldOfView / 180.0f;
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 0.4f;
    return 0.4f * t;
}

float CalculateLightShadowCenterAndType(const Camera& camera, Vector4f& outCenterAndType, float& outShadowDistance,
                                        float& outShadowRange)
{
    outShadowDistance = outShadowRange = CalculateShadowDistance(camera);
    Vector3f center = camera.GetPosition();
    // A close fit leaves the centre at the camera and the range equal to the distance, with type
    // 0.
    const float type = CalculateSphericalShadowRange(camera, center, outShadowRange) ? 1.0f : 0.0f;
    outCenterAndType = Vector4f(center.x, center.y, center.z, type);
    return type;
}

void CalculateLightShadowFade(const Camera& camera, float strength, float shadowDistance, float shadowRange, Vector4f& out)
{
    out = Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    if (shadowRange > 0.0f)
    {
        out.y = camera.GetFar() / shadowDistance;
        out.z = 1.0f / (0.2f * shadowDistance);
        // z and w form a ramp d * z + w over the last fifth of the shadow distance. For distance
        // 100 and range 100, z is 0.05 and w is -4, giving 0 at 80 and 1 at 100. With no range the
        // defaults keep the ramp at 1 everywhere.
        out.w = -(shadowRange - 0.2f * shadowDistance) * out.z;
    }
}

void SetupShadowCullData(Camera& camera, const Vector3f& eyePosition, const ShaderReplaceData& replaceData,
                         const SceneCullingParameters* sceneCullParameters, ShadowCullData& out)
{
    const Rectf rect = camera.GetCameraRect();
    out.viewWidth = rect.width;
    out.viewHeight = rect.height;
    out.shadowDistance = CalculateShadowDistance(camera);
    out.viewDirection = ViewDirection(camera);
    out.camera = &camera;
    out.eyePosition = eyePosition;
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.farPlaneScale = out.projectionFar != 0.0f ? out.shadowDistance / out.projectionFar : 0.0f;
    out.worldToClip = camera.GetWorldToClipMatrix();
    out.clipToWorld = out.worldToClip;
    out.clipToWorld.Invert_Full();

    // A zero near plane gives ratio 1, which leaves the near corners where they are, so the
    // perspective test fails and the projection is rebuilt below.
    const float ratio = out.projectionNear != 0.0f ? out.projectionFar / out.projectionNear : 1.0f;
    if (camera.GetOrthographic() || !IsPlainPerspectiveFromEye(out.clipToWorld, eyePosition, ratio))
    {
        Matrix4x4f projection;
        camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar(), camera.GetFov(), camera.GetAspect(), projection);
        // Culling uses a projection rebuilt from the camera's plain settings, and clipToWorld is
        // replaced to match it. worldToClip keeps the camera's actual matrix.
        out.cullingWorldToClip = projection * camera.GetWorldToCameraMatrix();
        out.clipToWorld = out.cullingWorldToClip;
        out.clipToWorld.Invert_Full();
    }
    else
        out.cullingWorldToClip = out.worldToClip;

    camera.CalculateFrustumPlanes(out.shadowCullPlanes, out.cullingWorldToClip, out.shadowDistance, out.baseFarDistance, true);
    std::copy(out.shadowCullPlanes, out.shadowCullPlanes + 6, out.cameraCullPlanes);
    // Plane 5 is the far plane. The shadow planes end at the shadow distance, while the camera's
    // copy is moved out to its own far distance, using the base distance the call above wrote.
    out.cameraCullPlanes[5].distance = out.baseFarDistance + camera.GetFar();

    Vector3f center(0, 0, 0);
    // Without a sphere the radius is huge enough to exclude nothing, yet its square, 1e30, still
    // fits in a float.
    float radius = 1e15f;
    out.useSphereCulling = CalculateSphericalShadowRange(camera, center, radius);
    out.shadowCullCenter = center;
    out.shadowCullRadius = radius;
    out.shadowCullSquareRadius = radius * radius;

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.sceneCullParameters = sceneCullParameters;
    out.replacementShader = replaceData.replacementShader;
    out.replacementTagId = replaceData.replacementTagId;
}
