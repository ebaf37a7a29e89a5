#include "Runtime/Camera/Shadows/ShadowMapPreparation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/LightHull.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
constexpr int kFormatColor32 = 0;
constexpr int kFormatDepth = 1;
constexpr int kFormatShadowMap = 3;
constexpr int kFormatRGFloat = 12;
constexpr int kFormatRFloat = 14;
constexpr int kFormatRHalf = 15;

Matrix4x4f MakeTextureBias()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = 0.5f;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.5f;
    return m;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}

bool CanRender(const GraphicsCaps& caps, int format)
{
    return format >= 0 && format < kRTFormatCount && caps.supportsRenderTextureFormat[format];
}

// One cascade cell; false leaves the cascade disabled.
bool FitCascade(const ShadowCascadeFitInput& in, ShadowMapLayout& layout, int i)
{
    ShadowCascadeInfo& cascade = layout.cascades[i];
    const ShadowCullData& cull = *in.cullData;
    if (!in.casterBounds.IsValid())
        return false;
    const bool stable = in.shadowProjection == 1;
    const float projNear = cull.projectionNear, projFar = cull.projectionFar;

    float z = 1.0f;
    if (stable)
    {
        const Vector4f corner = in.inverseImplicitProjection.MultiplyVector4(Vector4f(1, 1, 1, 1));
        if (std::fabs(corner.w) > 1e-7f)
        {
            const float c = Magnitude(Vector3f(corner.x, corner.y, corner.z) / corner.w) / projFar;
            const float o = in.sphereOffset;
            z = (o + std::sqrt(o * o + c * c * (1.0f - 2.0f * o))) / (c * c);
        }
    }
    const float frac = (cull.shadowDistance * z - projNear) / (projFar - projNear);
    if (!(frac > 1e-5f))
        return false;

    Vector3f corners[8];
    GetFrustumPoints(stable ? in.inverseImplicitProjection : cull.clipToWorld, corners);
    cascade.nearDistance = projNear + (projFar - projNear) * frac * layout.splitRatios[i];
    cascade.farDistance = projNear + (projFar - projNear) * frac * layout.splitRatios[i + 1];
    Vector3f slice[8];
    GetFrustumPortion(corners, frac * layout.splitRatios[i], frac * layout.splitRatios[i + 1], slice);

    dynamic_array<Vector3f> hull(kMemTempAlloc);
    if (!stable)
    {
        CalculateFocusedLightHull(slice, in.lightDirection, in.receiverBounds, hull);
        if (hull.empty())
            return false;
    }

    const Vector3f right = in.lightLocalToWorld.GetAxisX();
    const Vector3f up = in.lightLocalToWorld.GetAxisY();
    const Vector3f forward = in.lightLocalToWorld.GetAxisZ();
    const float casterRadius = Magnitude(in.casterBounds.GetExtent());
    const Vector3f pos0 = in.casterBounds.GetCenter() - forward * (1.2f * casterRadius);
    cascade.lightToWorld.SetPositionAndOrthoNormalBasis(pos0, right, up, forward);

    MinMaxAABB all = in.casterBounds;
    all.Encapsulate(in.receiverBounds);
    Vector3f box[8];
    all.CalculateVertices(box);
    float minZ = INFINITY, maxZ = -INFINITY;
    for (const Vector3f& p : box)
    {
        const float d = Dot(p - pos0, forward);
        minZ = std::min(minZ, d);
        maxZ = std::max(maxZ, d);
    }
    const float zHalf = (maxZ - minZ) * 0.5f;
    const float zMid = (minZ + maxZ) * 0.5f;

    float minX, maxX, minY, maxY;
    if (stable)
    {
        Vector3f centre;
        float r;
        CalculateBoundingSphereFromFrustumPoints(slice, centre, r);
        cascade.farDistance = std::min(std::fabs(centre.z) + r, cull.shadowDistance);
        const Vector3f world = in.cameraToWorld.MultiplyPoint3(centre);
        cascade.sphereCenter = world;
        cascade.sphereRadius = r;
        const float x = Dot(world - pos0, right), y = Dot(world - pos0, up);
        minX = x - r;
        maxX = x + r;
        minY = y - r;
        maxY = y + r;
    }
    else
    {
        minX = minY = INFINITY;
        maxX = maxY = -INFINITY;
        for (const Vector3f& p : hull)
        {
            const float x = Dot(p - pos0, right), y = Dot(p - pos0, up);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }

    float rangeX = maxX - minX, rangeY = maxY - minY;
    if (layout.cascadeCount > 1)
    {
        // Ten texels of border keep the filter of one cell out of its neighbour.
        rangeX += 10.0f * rangeX / (float)layout.cascadeWidth;
        rangeY += 10.0f * rangeY / (float)layout.cascadeHeight;
    }
    cascade.texelSizeX = rangeX / (float)layout.cascadeWidth;
    cascade.texelSizeY = rangeY / (float)layout.cascadeHeight;

    // Snapping the centre to whole texels keeps the map from crawling as the camera moves.
    const Vector3f centre = pos0 + right * ((minX + maxX) * 0.5f) + up * ((minY + maxY) * 0.5f) + forward * zMid;
    const double cx = std::fmod((double)Dot(centre, right), (double)cascade.texelSizeX);
    const double cy = std::fmod((double)Dot(centre, up), (double)cascade.texelSizeY);
    const Vector3f snapped(
        (float)((double)centre.x - ((double)right.x * cx + (double)up.x * cy)),
        (float)((double)centre.y - ((double)right.y * cx + (double)up.y * cy)),
        (float)((double)centre.z - ((double)right.z * cx + (double)up.z * cy)));
    cascade.lightToWorld.SetPosition(snapped - forward * (1.1f * zHalf));

    cascade.orthoNear = 0.1f * zHalf - std::max(0.0f, in.shadowNearPlaneOffset);
    cascade.orthoFar = 2.2f * zHalf;
    cascade.projMatrix.SetOrtho(-rangeX * 0.5f, rangeX * 0.5f, -rangeY * 0.5f, rangeY * 0.5f, cascade.orthoNear,
                                cascade.orthoFar);

    // The view looks along the light's forward: its z axis flipped before inverting.
    Matrix4x4f flipped = cascade.lightToWorld;
    flipped.SetAxisZ(-flipped.GetAxisZ());
    cascade.viewMatrix = flipped;
    cascade.viewMatrix.Invert_Full();
    cascade.viewProjMatrix = Multiply(cascade.projMatrix, cascade.viewMatrix);
    cascade.worldToShadow = Multiply(kShadowTextureBias, cascade.viewProjMatrix);
    return true;
}
}

const Matrix4x4f kShadowTextureBias = MakeTextureBias();

ShadowMapLayout::ShadowMapLayout()
{
    for (Matrix4x4f& m : worldToShadow)
        m.SetZero();
    for (Vector4f& s : splitSpheres)
        s = Vector4f(0, 0, 0, -INFINITY);
    for (int f = 0; f < 6; ++f)
    {
        faceViews[f].SetIdentity();
        faceProjections[f].SetIdentity();
        faceDirections[f] = Vector3f(0, 0, 0);
    }
}

int ShadowMapPowerOfTwo(int v)
{
    if (v <= 0)
        return 0;
    uint32_t x = (uint32_t)v - 1u;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return (int)(x + 1u);
}

int CalculateShadowCascadeCount(int lightType, bool orthographicCamera, bool useScreenSpaceShadows, int qualityCascades)
{
    if (lightType != kLightDirectional || orthographicCamera || !useScreenSpaceShadows)
        return 1;
    return qualityCascades == 2 || qualityCascades == 4 ? qualityCascades : 1;
}

void CalculateShadowSplits(int n, float nearClip, float shadowDistance, float cascade2Split,
                           const Vector3f& cascade4Split, float outDistances[5], float outRatios[5])
{
    outDistances[0] = nearClip;
    outDistances[n] = shadowDistance;
    outRatios[0] = 0.0f;
    outRatios[n] = 1.0f;
    if (n == 4)
    {
        outRatios[1] = cascade4Split.x;
        outRatios[2] = cascade4Split.y;
        outRatios[3] = cascade4Split.z;
    }
    else if (n == 2)
    {
        outRatios[1] = cascade2Split;
    }
    for (int i = 1; i < n; ++i)
        outDistances[i] = nearClip + (shadowDistance - nearClip) * outRatios[i];
    for (int k = n + 1; k <= 4; ++k)
    {
        outDistances[k] = outDistances[k - 1] * 1.01f;
        outRatios[k] = outRatios[k - 1] * 1.01f;
    }
}

int CalculateShadowMapSize(int lightType, const Rectf& rect, float viewWidth, float viewHeight, int shift,
                           float videoMemoryMB, int maxRenderTextureSize, int maxCubeMapSize)
{
    const bool big = videoMemoryMB >= 480.0f;
    int s, lower, upper;
    switch (lightType)
    {
        case kLightDirectional:
            s = ShadowMapPowerOfTwo((int)((float)(int)std::max(viewWidth, viewHeight) * 3.8f)) >> shift;
            lower = 32;
            upper = std::min(big ? 4096 : 2048, maxRenderTextureSize);
            break;
        case kLightSpot:
            s = ShadowMapPowerOfTwo((int)(2.0f * std::max(rect.width * viewWidth, rect.height * viewHeight))) >> shift;
            lower = 16;
            upper = std::min(big ? 2048 : 1024, maxRenderTextureSize);
            break;
        case kLightPoint:
            s = ShadowMapPowerOfTwo((int)std::max(rect.width * viewWidth, rect.height * viewHeight)) >> shift;
            lower = 16;
            upper = std::min(big ? 1024 : 512, maxCubeMapSize);
            break;
        default:
            return 128;
    }
    if (s < lower)
        return lower;
    return s > upper ? upper : s;
}

bool ChooseShadowMapFormat(int lightType, int cascadeCount, const GraphicsCaps& caps, int& height, int& outFormat,
                           bool& outCubemap)
{
    if (lightType == kLightPoint)
    {
        if (!caps.hasRenderToTexture || !caps.hasRenderToCubemapDepth)
            return false;
        outCubemap = true;
        if (caps.isOpenGLES)
        {
            // Depth packed into 32-bit colour: the one cube format every ES device renders to.
            if (!CanRender(caps, kFormatColor32))
                return false;
            outFormat = kFormatColor32;
            return true;
        }
        for (int format : {kFormatRFloat, kFormatRGFloat, kFormatRHalf})
        {
            if (CanRender(caps, format))
            {
                outFormat = format;
                return true;
            }
        }
        return false;
    }
    if (cascadeCount == 2)
        height /= 2;
    outFormat = caps.hasNativeShadowMap ? kFormatShadowMap : kFormatDepth;
    outCubemap = false;
    return true;
}

bool FitShadowMapToMemoryBudget(int& width, int& height, int format, bool isCubemap, float videoMemoryMB, int64_t usedKB)
{
    const int64_t budget = (int64_t)((float)((int64_t)(videoMemoryMB * 1024.0f) - usedKB) * 0.3f);
    for (;;)
    {
        const int64_t estimate =
            (int64_t)(EstimateRenderTextureSize(width, height, 1, (RenderTextureFormat)format, (DepthBufferFormat)1,
                                                isCubemap ? kTexDimCUBE : kTexDim2D, false) /
                      1024);
        if (estimate < budget)
            break;
        const int oldWidth = width, oldHeight = height;
        width /= 2;
        height /= 2;
        if (oldWidth < 10 || oldHeight < 10)
            break;
    }
    return width >= 5 && height >= 5;
}

float CalculateLocalShadowNearPlane(float lightNearPlane, float lightRange)
{
    return std::max(lightNearPlane, std::min(0.1f, 0.01f * lightRange));
}

void CalculatePointLightShadowFaces(const Vector3f& lightPosition, float lightRange, float nearPlane,
                                    ShadowMapLayout& layout)
{
    Matrix4x4f translate;
    translate.SetTranslate(-lightPosition);
    for (int f = 0; f < 6; ++f)
    {
        const Vector3f* b = kCubemapOrthoBases[f];
        Matrix4x4f basis;
        basis.SetBasisTransposed(b[0], b[1], b[2]);
        layout.faceViews[f] = Multiply(basis, translate);
        layout.faceDirections[f] = -b[2];
        layout.faceProjections[f].SetPerspective(90.0f, 1.0f, nearPlane, 1.01f * lightRange);
    }
}

void CalculateSpotLightShadowMatrices(const Matrix4x4f& worldToLocal, float cotanHalfSpotAngle, float lightRange,
                                      float nearPlane, ShadowMapLayout& layout)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    layout.spotView = Multiply(flip, worldToLocal);
    layout.spotProjection.SetPerspectiveCotan(cotanHalfSpotAngle, nearPlane, lightRange);
    layout.worldToShadow[0] = Multiply(kShadowTextureBias, Multiply(layout.spotProjection, layout.spotView));
}

void FitShadowCascades(const ShadowCascadeFitInput& input, ShadowMapLayout& layout)
{
    const int n = layout.cascadeCount;
    layout.atlasColumns = n == 4 || n == 2 ? 2 : 1;
    layout.atlasRows = n == 4 ? 2 : 1;
    layout.cascadeWidth = layout.width / layout.atlasColumns;
    layout.cascadeHeight = layout.height / layout.atlasRows;
    layout.cascadeIndex = 0;
    for (int row = 0; row < layout.atlasRows; ++row)
    {
        for (int column = 0; column < layout.atlasColumns; ++column)
        {
            const int i = layout.cascadeIndex;
            ShadowCascadeInfo& cascade = layout.cascades[i];
            cascade = ShadowCascadeInfo();
            cascade.enabled = FitCascade(input, layout, i);
            layout.worldToShadow[i] = cascade.worldToShadow;
            layout.splitSpheres[i] =
                Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                         cascade.sphereRadius * cascade.sphereRadius);
            ++layout.cascadeIndex;
        }
    }
}

void PlaceShadowCascadesInAtlas(ShadowMapLayout& layout)
{
    const int columns = layout.atlasColumns, rows = layout.atlasRows;
    int lowest = -1;
    bool placed[4] = {};
    for (int row = 0, i = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column, ++i)
        {
            if (!layout.cascades[i].enabled)
            {
                layout.worldToShadow[i].SetZero();
                continue;
            }
            Matrix4x4f cell;
            cell.SetIdentity();
            cell.Get(0, 0) = 1.0f / (float)columns;
            cell.Get(1, 1) = 1.0f / (float)rows;
            cell.Get(0, 3) = (float)column / (float)columns;
            cell.Get(1, 3) = (float)row / (float)rows;
            layout.worldToShadow[i] = Multiply(cell, layout.cascades[i].worldToShadow);
            placed[i] = true;
            if (lowest < 0)
                lowest = i;
        }
    }
    // Receivers index the four slots by distance alone: unfitted cascades repeat a fitted one.
    const Matrix4x4f fill = layout.worldToShadow[lowest < 0 ? 3 : lowest];
    for (int i = 0; i < 4; ++i)
    {
        if (!placed[i])
            layout.worldToShadow[i] = fill;
    }
}

bool PrepareShadowMapLayout(const ShadowMapRequest& request, ShadowMapLayout& layout)
{
    const MinMaxAABB& receivers = request.receiverBounds;
    if (receivers.m_Min == Vector3f::infinityVec || receivers.m_Max == -Vector3f::infinityVec)
        return false;
    if (request.casterCount == 0)
        return false;
    const ShadowCullData& cull = *request.cullData;
    const GraphicsCaps& caps = *request.caps;
    layout = ShadowMapLayout();
    layout.lightType = request.lightType;
    layout.resolutionShift = 3 - request.finalShadowResolution;
    layout.cascadeCount = CalculateShadowCascadeCount(request.lightType, request.orthographicCamera,
                                                      request.useScreenSpaceShadows, request.qualityCascades);
    CalculateShadowSplits(layout.cascadeCount, request.nearClip, cull.shadowDistance, request.cascade2Split,
                          request.cascade4Split, layout.splitDistances, layout.splitRatios);
    const int size = CalculateShadowMapSize(request.lightType, request.screenRect, cull.viewWidth, cull.viewHeight,
                                            layout.resolutionShift, caps.videoMemoryMB, caps.maxRenderTextureSize,
                                            caps.maxCubeMapSize);
    layout.width = layout.height = size;
    int format = layout.format;
    bool cube = false;
    if (!ChooseShadowMapFormat(request.lightType, layout.cascadeCount, caps, layout.height, format, cube))
        return false;
    layout.format = format;
    layout.isCubemap = cube;
    return FitShadowMapToMemoryBudget(layout.width, layout.height, layout.format, layout.isCubemap, caps.videoMemoryMB,
                                      request.usedTextureKB);
}
