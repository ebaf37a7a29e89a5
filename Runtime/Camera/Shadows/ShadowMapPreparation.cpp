/*
 * Works out the size, format and matrices of a shadow map without drawing anything.
 * PrepareShadowMapLayout comes first: it resets the layout, then settles cascade count, splits,
 * size, format and memory fit, in that order because later steps use earlier results. The matrix
 * functions then fill the same layout: six faces for a point light, one view for a spot light, up
 * to four cascades for a directional one. FitShadowCascades fits each cascade to its slice of the
 * camera frustum and to the depth of casters and receivers. PlaceShadowCascadesInAtlas has to
 * follow it, as it turns the per-cascade matrices into atlas ones.
 */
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
// These values index supportsRenderTextureFormat and are cast to RenderTextureFormat, so they have
// to stay equal to that enumeration's.
constexpr int kFormatColor32 = 0;
constexpr int kFormatDepth = 1;
constexpr int kFormatShadowMap = 3;
constexpr int kFormatRGFloat = 12;
constexpr int kFormatRFloat = 14;
constexpr int kFormatRHalf = 15;

// Maps clip coordinates from -1..1 to the 0..1 of a texture, depth included: -1 gives 0, 0 gives
// 0.5 and 1 gives 1. It is multiplied on the left, so that it applies after the projection.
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

// Texels of border around each cell of a cascade atlas: the filter of one cell stays out of its
// neighbour.
constexpr float kCascadeBorderTexels = 10.0f;
// How far behind the casters' bounds the light's frame starts, in caster radii.
constexpr float kLightFrameBackOff = 1.2f;
// The cascade's view in half depths of its casters and receivers: it starts 1.1 behind their
// middle, so its near and far planes leave a tenth of a half depth free on either side.
constexpr float kViewBackOffHalfDepths = 1.1f;
// For a half depth of 10 the view starts 11 behind the middle: the contents lie 1 to 21 in front
// of it, and the planes stand at 1 and 22.
constexpr float kNearHalfDepths = 0.1f;
constexpr float kFarHalfDepths = 2.2f;

// The fraction of the projection's depth range the shadows cover: the shadow distance, pushed
// out on a stable fit so that the bounding sphere of the last cascade reaches it.
float ShadowedDepthFraction(const ShadowCascadeFitInput& in, bool stable)
{
    const ShadowCullData& cull = *in.cullData;
    float z = 1.0f;
    if (stable)
    {
        // c is the distance from the camera to the far plane's corner, relative to the far
        // distance. With a sphere offset of 0 and c = 1.25, z is 1.25 / 1.5625 = 0.8. The check on
        // w avoids a division by zero and leaves z at 1.
        const Vector4f corner = in.inverseImplicitProjection.MultiplyVector4(Vector4f(1, 1, 1, 1));
        if (std::fabs(corner.w) > 1e-7f)
        {
            const float c = Magnitude(Vector3f(corner.x, corner.y, corner.z) / corner.w) / cull.projectionFar;
            const float o = in.sphereOffset;
            z = (o + std::sqrt(o * o + c * c * (1.0f - 2.0f * o))) / (c * c);
        }
    }
    // With z = 1, near 1, far 1001 and a shadow distance of 101 the fraction is 100 / 1000 = 0.1.
    // Zero or less means the shadows end before the near plane, which FitCascade refuses.
    return (cull.shadowDistance * z - cull.projectionNear) / (cull.projectionFar - cull.projectionNear);
}

// The light's frame of one cascade: its origin behind the casters, and its axes.
struct LightFrame
{
    Vector3f origin, right, up, forward;

    float X(const Vector3f& p) const { return Dot(p - origin, right); }
    float Y(const Vector3f& p) const { return Dot(p - origin, up); }
};

struct LightRect
{
    float minX, maxX, minY, maxY;
};

// The casters' and receivers' depth along the light: half the extent and the middle.
void CasterReceiverDepth(const ShadowCascadeFitInput& in, const LightFrame& frame, float& zHalf, float& zMid)
{
    // The corners of the joint box are projected onto the light's direction, measured from the
    // frame's origin. Depths from 4 to 24 give zHalf = 10 and zMid = 14.
    MinMaxAABB all = in.casterBounds;
    all.Encapsulate(in.receiverBounds);
    Vector3f box[8];
    all.CalculateVertices(box);
    float minZ = INFINITY, maxZ = -INFINITY;
    for (const Vector3f& p : box)
    {
        const float d = Dot(p - frame.origin, frame.forward);
        minZ = std::min(minZ, d);
        maxZ = std::max(maxZ, d);
    }
    zHalf = (maxZ - minZ) * 0.5f;
    zMid = (minZ + maxZ) * 0.5f;
}

// A stable cascade covers the bounding sphere of its slice, which also gives its far distance.
LightRect StableCascadeRect(const ShadowCascadeFitInput& in, const Vector3f (&slice)[8], const LightFrame& frame,
                            ShadowCascadeInfo& cascade)
{
    // The slice is in camera space here, so the depth is the absolute z and the centre still has
    // to go through cameraToWorld. The sphere's far end, capped at the shadow distance, replaces
    // the far distance FitCascade set.
    Vector3f centre;
    float r;
    CalculateBoundingSphereFromFrustumPoints(slice, centre, r);
    cascade.farDistance = std::min(std::fabs(centre.z) + r, in.cullData->shadowDistance);
    const Vector3f world = in.cameraToWorld.MultiplyPoint3(centre);
    cascade.sphereCenter = world;
    cascade.sphereRadius = r;
    const float x = frame.X(world), y = frame.Y(world);
    // A square of side 2r keeps its size however the camera turns, which the texel snapping relies
    // on for a steady grid.
    return LightRect{x - r, x + r, y - r, y + r};
}

// A focused cascade covers the light's hull of its slice.
LightRect HullRect(const dynamic_array<Vector3f>& hull, const LightFrame& frame)
{
    // Starts inside out so that the first point sets all four sides. FitCascade turns an empty
    // hull away beforehand, or the infinities would reach the projection.
    LightRect rect{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const Vector3f& p : hull)
    {
        const float x = frame.X(p), y = frame.Y(p);
        rect.minX = std::min(rect.minX, x);
        rect.maxX = std::max(rect.maxX, x);
        rect.minY = std::min(rect.minY, y);
        rect.maxY = std::max(rect.maxY, y);
    }
    return rect;
}

// The cascade's texel size and matrices from its rectangle and depth, its centre snapped to
// whole texels.
void SetCascadeProjection(const ShadowCascadeFitInput& in, const ShadowMapLayout& layout, const LightFrame& frame,
                          const LightRect& rect, float zHalf, float zMid, ShadowCascadeInfo& cascade)
{
    float rangeX = rect.maxX - rect.minX, rangeY = rect.maxY - rect.minY;
    if (layout.cascadeCount > 1)
    {
        // Widens the range to keep the contents off the cell's edge: a range of 100 in a cell of
        // 1000 texels grows by 10 * 100 / 1000 = 1, and the texel size becomes 0.101.
        rangeX += kCascadeBorderTexels * rangeX / (float)layout.cascadeWidth;
        rangeY += kCascadeBorderTexels * rangeY / (float)layout.cascadeHeight;
    }
    cascade.texelSizeX = rangeX / (float)layout.cascadeWidth;
    cascade.texelSizeY = rangeY / (float)layout.cascadeHeight;

    // Snapping the centre to whole texels keeps the map from crawling as the camera moves.
    const Vector3f& right = frame.right;
    const Vector3f& up = frame.up;
    const Vector3f centre = frame.origin + right * ((rect.minX + rect.maxX) * 0.5f) + up * ((rect.minY + rect.maxY) * 0.5f) +
                            frame.forward * zMid;
    // Finds the remainder along each light axis: with a texel of 0.1 and a distance of 3.27 the
    // 0.07 is taken off and 3.2 stays. Distances count from the world origin, because the frame's
    // own origin moves with the casters and would shift the grid.
    const double cx = std::fmod((double)Dot(centre, right), (double)cascade.texelSizeX);
    const double cy = std::fmod((double)Dot(centre, up), (double)cascade.texelSizeY);
    const Vector3f snapped(
        (float)((double)centre.x - ((double)right.x * cx + (double)up.x * cy)),
        (float)((double)centre.y - ((double)right.y * cx + (double)up.y * cy)),
        (float)((double)centre.z - ((double)right.z * cx + (double)up.z * cy)));
    cascade.lightToWorld.SetPosition(snapped - frame.forward * (kViewBackOffHalfDepths * zHalf));

    // A positive offset pulls the near plane back towards the light, even behind the view's own
    // position, which an orthographic projection allows; a negative one counts as 0.
    cascade.orthoNear = kNearHalfDepths * zHalf - std::max(0.0f, in.shadowNearPlaneOffset);
    cascade.orthoFar = kFarHalfDepths * zHalf;
    cascade.projMatrix.SetOrtho(-rangeX * 0.5f, rangeX * 0.5f, -rangeY * 0.5f, rangeY * 0.5f, cascade.orthoNear,
                                cascade.orthoFar);

    // The view looks along the light's forward: its z axis flipped before inverting.
    Matrix4x4f flipped = cascade.lightToWorld;
    flipped.SetAxisZ(-flipped.GetAxisZ());
    cascade.viewMatrix = flipped;
    cascade.viewMatrix.Invert_Full();
    cascade.viewProjMatrix = Multiply(cascade.projMatrix, cascade.viewMatrix);
    cascade.worldToShadow = Multiply(kShadowTextureBias, cascade.viewProjMatrix);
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
    const float frac = ShadowedDepthFraction(in, stable);
    // Written as a negated comparison so that a NaN fraction is refused as well.
    if (!(frac > 1e-5f))
        return false;

    Vector3f corners[8];
    // The stable fit takes the corners in camera space and the focused fit in world space, so the
    // slice changes its space with the mode. StableCascadeRect and the light hull each count on
    // theirs.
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

    LightFrame frame;
    frame.right = in.lightLocalToWorld.GetAxisX();
    frame.up = in.lightLocalToWorld.GetAxisY();
    frame.forward = in.lightLocalToWorld.GetAxisZ();
    const float casterRadius = Magnitude(in.casterBounds.GetExtent());
    // The casters' box lies within one radius of its centre, so from this origin every caster has
    // a positive depth along the light.
    frame.origin = in.casterBounds.GetCenter() - frame.forward * (kLightFrameBackOff * casterRadius);
    cascade.lightToWorld.SetPositionAndOrthoNormalBasis(frame.origin, frame.right, frame.up, frame.forward);

    float zHalf, zMid;
    CasterReceiverDepth(in, frame, zHalf, zMid);
    const LightRect rect = stable ? StableCascadeRect(in, slice, frame, cascade) : HullRect(hull, frame);
    SetCascadeProjection(in, layout, frame, rect, zHalf, zMid, cascade);
    return true;
}
}

const Matrix4x4f kShadowTextureBias = MakeTextureBias();

ShadowMapLayout::ShadowMapLayout()
{
    for (Matrix4x4f& m : worldToShadow)
        m.SetZero();
    // A w of minus infinity is below any squared distance, so a slot no cascade fills encloses no
    // point.
    for (Vector4f& s : splitSpheres)
        s = Vector4f(0, 0, 0, -INFINITY);
    for (int f = 0; f < 6; ++f)
    {
        faceViews[f].SetIdentity();
        faceProjections[f].SetIdentity();
        faceDirections[f] = Vector3f(0, 0, 0);
    }
}

// Rounds up to a power of two by copying the highest set bit of v - 1 into all lower bits: 1080
// becomes 1079, then 2047, then 2048. Taking 1 off first leaves 1024 as it is.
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
    // Entries past the last cascade keep rising by 1 percent, so the arrays stay ascending: two
    // cascades ending at 100 continue with 101 and 102.01.
    for (int k = n + 1; k <= 4; ++k)
    {
        outDistances[k] = outDistances[k - 1] * 1.01f;
        outRatios[k] = outRatios[k - 1] * 1.01f;
    }
}

// Takes the light's extent on screen, rounds it up to a power of two, halves it shift times and
// clamps it. A directional light in a 1920 by 1080 view starts from 7296, so 8192; a shift of 1
// leaves 4096 and a shift of 2 leaves 2048.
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
        // Render targets that are cubes, whatever they hold: on OpenGL ES the map is a colour cube.
        if (!caps.SupportsRenderToCubemap())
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
    // Two cascades sit side by side, so halving the height keeps their cells square: 2048 by 1024
    // holds two cells of 1024.
    if (cascadeCount == 2)
        height /= 2;
    outFormat = caps.hasNativeShadowMap ? kFormatShadowMap : kFormatDepth;
    outCubemap = false;
    return true;
}

bool FitShadowMapToMemoryBudget(int& width, int& height, int format, bool isCubemap, float videoMemoryMB, int64_t usedKB)
{
    // Three tenths of the memory not yet in use, in KB: 512 MB with 112 MB taken leaves 409600 KB
    // and a budget of 122880. With more in use than the device has, the budget is negative and no
    // size fits.
    const int64_t budget = (int64_t)((float)((int64_t)(videoMemoryMB * 1024.0f) - usedKB) * 0.3f);
    for (;;)
    {
        const int64_t estimate =
            (int64_t)(EstimateRenderTextureSize(width, height, 1, (RenderTextureFormat)format, (DepthBufferFormat)1,
                                                isCubemap ? kTexDimCUBE : kTexDim2D, false) /
                      1024);
        if (estimate < budget)
            break;
        // Both sides are halved together to keep the cells' shape. Testing the old size ends the
        // loop even when nothing fits: 16 goes to 8, then to 4, which the return refuses.
        const int oldWidth = width, oldHeight = height;
        width /= 2;
        height /= 2;
        if (oldWidth < 10 || oldHeight < 10)
            break;
    }
    return width >= 5 && height >= 5;
}

// A range of 5 gives at least 0.05, a range of 10 or more at least 0.1; a larger plane set on the
// light wins.
float CalculateLocalShadowNearPlane(float lightNearPlane, float lightRange)
{
    return std::max(lightNearPlane, std::min(0.1f, 0.01f * lightRange));
}

// Each view first moves the light to the origin, then turns into the face's axes. 90 degrees at
// aspect 1 make the six views meet at their edges, and the far plane lies 1 percent past the
// range.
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
    // The light shines along its local positive z while the projection looks along negative z, so
    // z is mirrored after worldToLocal. Only slot 0 of worldToShadow is filled.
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
            // w is the squared radius, ready to compare with a squared distance. The focused fit
            // sets no sphere, so its entries come from the defaults of ShadowCascadeInfo.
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
            // Scales the 0..1 square down to one cell and moves it there: cascade 3 of four, at
            // column 1 and row 1, covers 0.5 to 1 in both directions.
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
    // With no cascade fitted, slot 3 serves as the fill and is zero: the loop cleared it for four
    // cascades, and for fewer it still holds the constructor's zeros.
    for (int i = 0; i < 4; ++i)
    {
        if (!placed[i])
            layout.worldToShadow[i] = fill;
    }
}

// The first two refusals leave the layout as it was, later ones leave it partly filled, so it is
// usable only after a true result.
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
    // Resolution 3 is the full size and each step below it halves the map. It must not go above 3,
    // since a shift by a negative count is undefined.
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
