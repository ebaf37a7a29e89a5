#pragma once

#include <cstdint>

#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

struct GraphicsCaps;

// Where one light's shadow map is drawn and how receivers read it: the map's size and format,
// the cascade borders and fits of a directional light, the cube faces of a point light and the
// cone of a spot light, and the world-to-shadow matrices (already placed in their atlas cells).
struct ShadowMapLayout
{
    int32_t width = 0, height = 0;
    bool isCubemap = false;
    int32_t resolutionShift = 0;
    int32_t format = 3;
    int32_t lightType = 0;
    Matrix4x4f worldToShadow[4];
    ShadowCascadeInfo cascades[4];
    Vector4f splitSpheres[4];
    float splitDistances[5] = {};
    float splitRatios[5] = {};
    int32_t atlasColumns = 1, atlasRows = 1;
    int32_t cascadeWidth = 0, cascadeHeight = 0;
    int32_t cascadeIndex = 0;
    int32_t cascadeCount = 1;
    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    Matrix4x4f spotView = Matrix4x4f::identity;
    Matrix4x4f spotProjection = Matrix4x4f::identity;

    ShadowMapLayout();
};

// Clip space -1..1 to texture space 0..1 on x, y and z.
extern const Matrix4x4f kShadowTextureBias;

// The smallest power of two not below v; 0 for 0.
int ShadowMapPowerOfTwo(int v);

// The cascade count of a light: the quality level's count for a directional light seen by a
// perspective camera with screen-space shadows, 1 otherwise.
int CalculateShadowCascadeCount(int lightType, bool orthographicCamera, bool useScreenSpaceShadows, int qualityCascades);

// The cascade borders as view distances and as fractions of the shadow range; the entries past
// the last cascade grow by 1 % each, so that every split stays above the previous one.
void CalculateShadowSplits(int cascadeCount, float nearClip, float shadowDistance, float cascade2Split,
                           const Vector3f& cascade4Split, float outDistances[5], float outRatios[5]);

// The square map size of a light before any format or memory rule: from the view size (and the
// light's screen rectangle, viewport units, for local lights), shifted right by resolutionShift
// and held between the type's bounds (the upper ones halve below 480 MB of video memory).
int CalculateShadowMapSize(int lightType, const Rectf& screenRect, float viewWidth, float viewHeight,
                           int resolutionShift, float videoMemoryMB, int maxRenderTextureSize, int maxCubeMapSize);

// The format of a light's map (and, for two cascades, half the height so both cells are
// square). False when the device cannot hold a shadow map for this light.
bool ChooseShadowMapFormat(int lightType, int cascadeCount, const GraphicsCaps& caps, int& height, int& outFormat,
                           bool& outCubemap);

// Halves the map until its estimated size is below 30 % of the free video memory; false when
// that leaves no map of at least 5 x 5. usedKB: what the device's textures and render textures
// already hold.
bool FitShadowMapToMemoryBudget(int& width, int& height, int format, bool isCubemap, float videoMemoryMB,
                                int64_t usedKB);

// The near plane of a local light's shadow projection.
float CalculateLocalShadowNearPlane(float lightNearPlane, float lightRange);

// The six face views and projections of a point light's cube.
void CalculatePointLightShadowFaces(const Vector3f& lightPosition, float lightRange, float nearPlane,
                                    ShadowMapLayout& layout);

// The view, projection and world-to-shadow matrix of a spot light.
void CalculateSpotLightShadowMatrices(const Matrix4x4f& worldToLocal, float cotanHalfSpotAngle, float lightRange,
                                      float nearPlane, ShadowMapLayout& layout);

// What the cascade fit of a directional light reads besides the layout.
struct ShadowCascadeFitInput
{
    const ShadowCullData* cullData = nullptr;
    int shadowProjection = 1;              // quality level: 0 close fit, 1 stable fit
    float shadowNearPlaneOffset = 0.0f;    // quality level
    Matrix4x4f inverseImplicitProjection;  // of the camera's implicit projection (stable fit)
    Matrix4x4f cameraToWorld;
    float sphereOffset = 0.0f;  // CalculateShadowSphereOffset of the camera
    Matrix4x4f lightLocalToWorld;
    Vector3f lightDirection = Vector3f(0, 0, 1);
    MinMaxAABB casterBounds;
    MinMaxAABB receiverBounds;
};

// Fits every cascade cell of the layout (atlas columns and rows from cascadeCount, splits
// already set): disabled when it cannot be fitted; then the world-to-shadow matrices as the
// receivers read them. The caster masks are a separate step (CullDirectionalCascades), between
// FitShadowCascades and PlaceShadowCascadesInAtlas.
void FitShadowCascades(const ShadowCascadeFitInput& input, ShadowMapLayout& layout);
void PlaceShadowCascadesInAtlas(ShadowMapLayout& layout);

// What deciding a light's shadow map reads: the light, the camera's cull data and view, the
// quality level's cascade values, the device and what its textures already hold, and what the
// culling found.
struct ShadowMapRequest
{
    int lightType = 1;
    Rectf screenRect;               // the light's on-screen rectangle, viewport units
    int finalShadowResolution = 0;  // 0 low .. 3 very high
    const ShadowCullData* cullData = nullptr;
    bool orthographicCamera = false;
    float nearClip = 0.3f;
    int qualityCascades = 1;
    float cascade2Split = 1.0f / 3.0f;
    Vector3f cascade4Split = Vector3f(1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f);
    bool useScreenSpaceShadows = false;
    const GraphicsCaps* caps = nullptr;
    int64_t usedTextureKB = 0;
    int casterCount = 0;
    MinMaxAABB receiverBounds;
};

// Whether the light gets a shadow map in this render and, if so, its size, format, cascade
// count and borders. False for empty receiver bounds, no culled casters, a device without a
// target for this light, or a memory budget that leaves less than 5 x 5.
bool PrepareShadowMapLayout(const ShadowMapRequest& request, ShadowMapLayout& layout);
