/*
 * Builds a camera's list of active lights from the light manager's list and later attaches shadow
 * caster culling to it. CullLights runs the stages in order: gather and split the lights, append
 * the directional ones, cull the local ones by their spheres in jobs, wait, then append the
 * survivors. The finished list holds the directional lights (the main one first), on-screen spots,
 * on-screen points, off-screen spots and off-screen points. Between the stages a local light is
 * known by its candidate index, which is the same in the light, sphere, shadow flag and screen
 * info arrays.
 */
#include "Runtime/Camera/Lighting/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/LightCullingInterface.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/LightHull.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Geometry/SpotLightBounds.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const char* const kUnsupportedLightType = "Unsupported light type";

// Score for choosing the main light. Casting shadows weighs sixteenfold: a shadowed light of
// luminance 1 scores 16 and beats an unshadowed one of luminance 10.
float DirectionalLightValue(const SharedLightData& data)
{
    const float value = CalculateLightLuminance(data);
    return data.m_Shadows.m_Type != kShadowNone ? value * 16.0f : value;
}

// The fields every active light copies from its record.
void FillCommonFields(const SharedLightData& data, ActiveLight& out)
{
    // The entry holds its own reference. If the light is changed later it sees a shared record and
    // copies it, so this entry keeps the values it was culled with.
    data.AddRef();
    out.lightData = const_cast<SharedLightData*>(&data);
    out.lightmapMode = CalculateActiveLightmapMode(data);
    out.cullingMask = data.m_CullingMask;
    out.hasCookie = data.m_HasCookie;
    out.renderMode = data.m_RenderMode;
    out.lightType = data.m_Type;
    out.luminance = CalculateLightLuminance(data);
}

LocalLightCullingParameters MakeLocalLightCullingParameters(const ShadowCullData& data)
{
    LocalLightCullingParameters params;
    const Vector3f position = data.camera != nullptr ? data.camera->GetPosition() : data.eyePosition;
    // The plane passes through the eye and faces along the view, so the distance of a point to it
    // is the point's view depth. Without a camera the eye position stands in, the near and far
    // distances are 0 and the mask accepts all layers.
    params.eyePlane = Plane(data.viewDirection, -Dot(data.viewDirection, position));
    params.farDistance = data.camera != nullptr ? data.camera->GetFar() : 0.0f;
    const float nearClip = data.camera != nullptr ? data.camera->GetNear() : 0.0f;
    params.shadowsPossible = data.shadowDistance > nearClip;
    params.cullingMask = data.camera != nullptr ? data.camera->GetCullingMask() : 0xFFFFFFFFu;
    return params;
}

void LocalLightCullJob(void* data, unsigned index)
{
    FrustumAndOcculusionCullLocalLightsJob(static_cast<LocalLightCullJobData*>(data), index);
}

void LocalLightCombineJob(void* data)
{
    FrustumAndOcculusionCullLocalLightsCombineJob(static_cast<LocalLightCullJobData*>(data));
}

// Passed to the cull results as a plain function pointer. The delete must name the same memory
// label as the allocation in ScheduleShadowCasterCulling.
void DestroyShadowedLightRecord(void* record)
{
    ShadowedLight* light = static_cast<ShadowedLight*>(record);
    DestroyShadowedLight(*light);
    DERUD_DELETE(light, kMemCulling);
}

// Hides an entry but leaves it in the list, so the light counts and the positions of other entries
// stay as they are. ScheduleShadowCasterCulling skips such entries.
void DropFromScreen(ActiveLight& out)
{
    out.visibleOnScreen = false;
    out.screenRect = Rectf(0, 0, 0, 0);
}
} // namespace

// Rejects point and spot lights too small to light anything. A spot needs both a range and an
// angle, since a zero in either leaves a cone without volume; other types have no size to check.
bool IsLightValidToRender(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    if (data.m_Type == kLightPoint)
        return data.m_Range >= 1e-8f;
    if (data.m_Type == kLightSpot)
        return data.m_Range >= 0.001f && data.m_SpotAngle >= 0.001f;
    return true;
}

bool IsValidRenderingLight(const Light& light, LightType, unsigned int cullingMask)
{
    const SharedLightData& data = light.GetLightData();
    if (data.m_Type == kLightArea)
        return false;
    // The light of a fully baked lamp is in the lightmaps already, so drawing it again would count
    // it twice. Mixed lights pass, because they may still have a shadow to draw.
    if (data.m_ActuallyLightmapped && data.m_Lightmapping != kLightmappingMixed)
        return false;
    // One shared layer bit is enough: masks 0b0110 and 0b0100 pass, 0b0110 and 0b1000 do not.
    if ((data.m_CullingMask & cullingMask) == 0)
        return false;
    if (data.m_Intensity < 0.001f)
        return false;
    return IsLightValidToRender(light);
}

// Appends to its outputs without clearing them. The three local arrays grow together, one element
// each per light, which is what keeps the candidate index common to them.
void FindActiveLights(dynamic_array<const Light*>& directionalLights, dynamic_array<const Light*>& localLights,
                      dynamic_array<Vector4f>& localSpheres, dynamic_array<int>& localShadowFlags, const ShadowCullData& data)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return;
    const uint32_t cullingMask = data.camera != nullptr ? data.camera->GetCullingMask() : 0xFFFFFFFFu;
    for (ListElement& element : manager->GetAllLights())
    {
        const Light& light = LightManager::LightOf(element);
        const SharedLightData& record = light.GetLightData();
        if (!IsValidRenderingLight(light, (LightType)record.m_Type, cullingMask))
            continue;
        switch (record.m_Type)
        {
            case kLightDirectional:
                directionalLights.push_back(&light);
                break;
            case kLightSpot:
            case kLightPoint:
            {
                const Vector3f p = record.GetWorldPosition();
                // The slanted edge of a cone is longer than its range, so the sphere around the
                // apex must reach further. With a range of 10 and a half angle of 60 degrees the
                // factor is 2 and the radius 20.
                const float radius = record.m_Type == kLightSpot ? record.m_Range * record.m_InvCosHalfSpotAngle : record.m_Range;
                localSpheres.push_back(Vector4f(p.x, p.y, p.z, radius));
                localLights.push_back(&light);
                localShadowFlags.push_back(record.m_Shadows.m_Type != kShadowNone ? 1 : 0);
                break;
            }
            // Area lights were turned away by IsValidRenderingLight, so just a type outside the
            // four known ones gets here.
            default:
                ErrorStringObject(kUnsupportedLightType, light.GetInstanceID());
                break;
        }
    }
}

// Returns -1 for an empty array or when every light is marked as not important. The comparison is
// strict, so of two equal scores the earlier light wins, and the start value of -1 lets a light
// with luminance 0 be chosen.
int GetBrightestDirectionalLightIndex(const Light* const* lights, unsigned long count)
{
    int best = -1;
    float bestValue = -1.0f;
    for (unsigned long i = 0; i < count; ++i)
    {
        const SharedLightData& data = lights[i]->GetLightData();
        if (data.m_RenderMode == kLightRenderModeNotImportant)
            continue;
        const float value = DirectionalLightValue(data);
        if (value > bestValue)
        {
            bestValue = value;
            best = (int)i;
        }
    }
    return best;
}

void SetupActiveDirectionalLight(const Light& light, ActiveLight& out)
{
    FillCommonFields(light.GetLightData(), out);
    out.insideShadowRange = true;
    out.visibleOnScreen = true;
    // A directional light has no position or reach, so its box is infinite and its rectangle
    // covers the whole screen; no bounds test can then exclude it.
    out.boundingBox = AABB(Vector3f(0, 0, 0), Vector3f::infinityVec);
    out.screenRect = Rectf(0, 0, 1, 1);
    out.isOffscreen = false;
    out.visibilityFade = 1.0f;
}

// The main light goes in first and the rest follow in their given order: with three lights and the
// brightest at index 2, the list becomes 2, 0, 1. A light marked as not important is still added,
// it just cannot be the main one.
void AddDirectionalLights(const Light* const* lights, unsigned long count, ActiveLights& out)
{
    out.hasShadowedDirectionalLight = false;
    const int brightest = GetBrightestDirectionalLightIndex(lights, count);
    if (brightest != -1)
    {
        SetupActiveDirectionalLight(*lights[brightest], out.lights.emplace_back());
        out.hasMainLight = true;
    }
    else
        out.hasMainLight = false;
    for (unsigned long i = 0; i < count; ++i)
    {
        if (lights[i]->GetLightData().m_Shadows.m_Type != kShadowNone)
            out.hasShadowedDirectionalLight = true;
        if ((int)i != brightest)
            SetupActiveDirectionalLight(*lights[i], out.lights.emplace_back());
    }
    // Takes the size of the whole list, so it is the number of directional lights only if the list
    // was empty on entry and no local light has been added yet.
    out.numDirLights = (int)out.lights.size();
}

// Schedules the work and returns before it is done. The job data keeps pointers into the caller's
// arrays, lists and parameters, so all of them must stay alive and must not be resized until the
// fence completes. With no lights nothing is scheduled and the fence is left as it was.
void CullLocalLights(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& cullingParameters,
                     const dynamic_array<Vector4f>& spheres, const dynamic_array<int>& shadowFlags, IndexList& visible,
                     IndexList& offscreen, dynamic_array<float>& offscreenFades, dynamic_array<LightScreenInfo>& screenInfos,
                     const Light* const* lights, const ShadowCullData& data)
{
    const int count = (int)spheres.size();
    if (count == 0)
        return;
    // Not freed here, since the jobs still need it: the combine job deletes it after its last
    // read.
    LocalLightCullJobData* job = DERUD_NEW_ALIGNED(LocalLightCullJobData, kMemTempJobAlloc, 16)();
    job->cullingParameters = &cullingParameters;
    job->spheres = spheres.data();
    job->sphereCount = count;
    job->shadowFlags = shadowFlags.data();
    job->lights = lights;
    job->shadowCullData = &data;
    job->visibleList = &visible;
    job->offscreenList = &offscreen;
    job->offscreenFades = offscreenFades.data();
    job->screenInfos = screenInfos.data();
    job->jobCount = ConfigureBlockRangesWithMinIndicesPerJob(job->ranges, count, kMinLightsPerJob);
    // The combine job runs once all blocks are finished, and the fence covers it as well.
    ScheduleJobForEachDependsInternal(fence, &LocalLightCullJob, job, job->jobCount, dependsOn, &LocalLightCombineJob, 0);
}

// Culls one block of candidates. Results are written from the block's own start index onwards, and
// a block cannot yield more entries than it has lights, so jobs share the output arrays without
// locking. The gaps this leaves are closed by the combine job.
void FrustumAndOcculusionCullLocalLightsJob(LocalLightCullJobData* data, unsigned int job)
{
    BlockRange& range = data->ranges[job];
    const size_t start = range.startIndex;
    const size_t end = start + range.rangeSize;
    const SceneCullingParameters& params = *data->cullingParameters;
    int visibleCount = 0, offscreenCount = 0;
    for (size_t i = start; i < end; ++i)
    {
        LightScreenInfo& info = data->screenInfos[i];
        info.onScreen = false;
        const Vector4f& sphere = data->spheres[i];
        const float d = PointDistanceToFrustum(sphere, params.cullingPlanes, params.cullingPlaneCount);
        const float r = sphere.w;
        // A sphere closer to the frustum than its radius reaches into it. A light that passes here
        // but gets no screen rectangle is moved to the off-screen list later, in
        // AddActiveLocalLights.
        if (d < r)
        {
            data->visibleList->indices[start + visibleCount++] = (int)i;
            const Light& light = *data->lights[i];
            const int type = light.GetLightData().m_Type;
            if (type == kLightSpot || type == kLightPoint)
                info.onScreen = CalculateLightScreenBounds(*data->shadowCullData, light, light.GetLightData().m_LocalToWorld, info.screenRect);
        }
        else if (d < 2.0f * r)
        {
            data->offscreenList->indices[start + offscreenCount] = (int)i;
            // The fade falls from 1 where the sphere touches the frustum to 0 one radius further
            // out. With r = 4 and d = 6 it is 1 - 2 / 4 = 0.5.
            data->offscreenFades[start + offscreenCount] = 1.0f - (d - r) / r;
            ++offscreenCount;
        }
    }
    // From here on the range size means the number of visible lights in the block, no longer the
    // number of candidates. The occlusion step and the combine job both rely on that, so it must
    // follow the loop.
    range.rangeSize = (size_t)visibleCount;
    data->offscreenCounts[job] = offscreenCount;
    if (IUmbra* umbra = GetIUmbra())
        umbra->OcclusionCullLocalLights(*data, range);
}

// Packs the blocks' results to the front of each list in block order. If block 0 starts at 0 with
// three visible lights and block 1 starts at 8 with two, the entries at 8 and 9 move to 3 and 4.
// Off-screen indices and their fades are moved alike, because they are matched by position.
void FrustumAndOcculusionCullLocalLightsCombineJob(LocalLightCullJobData* data)
{
    int visible = 0, offscreen = 0;
    for (int job = 0; job < data->jobCount; ++job)
    {
        const size_t start = data->ranges[job].startIndex;
        const int visibleCount = (int)data->ranges[job].rangeSize;
        std::copy_n(data->visibleList->indices + start, visibleCount, data->visibleList->indices + visible);
        visible += visibleCount;
        const int offscreenCount = data->offscreenCounts[job];
        std::copy_n(data->offscreenList->indices + start, offscreenCount, data->offscreenList->indices + offscreen);
        std::copy_n(data->offscreenFades + start, offscreenCount, data->offscreenFades + offscreen);
        offscreen += offscreenCount;
    }
    data->visibleList->size = visible;
    data->offscreenList->size = offscreen;
    DERUD_DELETE(data, kMemTempJobAlloc);
}

// Finds the screen rectangle of a spot or point light by describing its volume as polygons,
// cutting them at the near plane and bounding what is left after projection. A spot uses 4 + 4 * 3
// = 16 vertices, a point light's cube 6 * 4 = 24, which is the size of the array.
bool CalculateLightScreenBounds(const ShadowCullData& data, const Light& light, const Matrix4x4f& lightMatrix, Rectf& out)
{
    const SharedLightData& record = light.GetLightData();
    Vector3f vertices[24];
    uint8_t counts[6];
    uint8_t polygons = 0;
    int n = 0;
    auto addPolygon = [&](std::initializer_list<Vector3f> points) {
        for (const Vector3f& p : points)
            vertices[n++] = p;
        counts[polygons++] = (uint8_t)points.size();
    };
    if (record.m_Type == kLightSpot)
    {
        SpotLightBounds b;
        CalculateSpotLightBounds(record.m_Range, record.m_CotanHalfSpotAngle, lightMatrix, b);
        const Vector3f* p = b.points;
        // The base first, then the four sides, which all meet at the apex p[0].
        addPolygon({p[4], p[3], p[2], p[1]});
        addPolygon({p[0], p[1], p[2]});
        addPolygon({p[0], p[2], p[3]});
        addPolygon({p[0], p[3], p[4]});
        addPolygon({p[0], p[4], p[1]});
    }
    else if (record.m_Type == kLightPoint)
    {
        const Vector3f c = lightMatrix.GetPosition();
        const float r = record.m_Range;
        Vector3f corner[8];
        for (int i = 0; i < 8; ++i)
        {
            // c0..c7: (-,-,-) (+,-,-) (+,+,-) (-,+,-) then the same at +z.
            const float sx = (i % 4 == 1 || i % 4 == 2) ? r : -r;
            const float sy = (i % 4 >= 2) ? r : -r;
            const float sz = i >= 4 ? r : -r;
            corner[i] = c + Vector3f(sx, sy, sz);
        }
        // Corners are repeated for each face, because the hull routine takes separate polygons,
        // and each face lists them in order around its edge.
        addPolygon({corner[0], corner[1], corner[2], corner[3]});
        addPolygon({corner[7], corner[6], corner[5], corner[4]});
        addPolygon({corner[0], corner[3], corner[7], corner[4]});
        addPolygon({corner[1], corner[5], corner[6], corner[2]});
        addPolygon({corner[4], corner[5], corner[1], corner[0]});
        addPolygon({corner[6], corner[7], corner[3], corner[2]});
    }
    const Vector3f v = data.viewDirection;
    const Vector3f q = data.eyePosition + v * data.projectionNear;
    const float t = Dot(v, q);
    // The cut lies slightly beyond the near plane, by an amount that grows with the numbers
    // involved as their rounding error does. With a range of 90 and t = 10 it is 0.01. Geometry
    // behind the eye has to be cut away before the projection, where its divide would give
    // meaningless positions.
    const Plane clip(v, -t - 0.0001f * (record.m_Range + std::fabs(t)));
    MinMaxAABB bounds;
    CalcHullBounds(vertices, counts, polygons, clip, data.worldToClip, bounds);
    const Vector3f& mn = bounds.m_Min;
    const Vector3f& mx = bounds.m_Max;
    // Maps clip space, -1 to 1, to screen space, 0 to 1. Bounds from -0.5 to 0.5 give a start of
    // 0.25 and a size of 0.5.
    out = Rectf((mn.x + 1.0f) * 0.5f, (mn.y + 1.0f) * 0.5f, (mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f);
    // Extent on one axis is enough here; AddActiveLocalLights later drops rectangles that are too
    // thin on either.
    if (mx.x > mn.x)
        return true;
    return mx.y > mn.y;
}

void AddActiveLocalLights(const ShadowCullData& data, const Light* const* lights, const Vector4f* spheres,
                          const IndexList& visible, float* offscreenFades, IndexList& offscreen, ActiveLights& out,
                          LightScreenInfo* screenInfos)
{
    // The overloads take the light and sphere arrays in opposite order, so the two arguments swap
    // places in this call.
    AddActiveLocalLights(MakeLocalLightCullingParameters(data), data, spheres, lights, visible, offscreenFades, offscreen, out,
                         screenInfos);
}

void AddActiveLocalLights(const LocalLightCullingParameters& params, const ShadowCullData& data, const Vector4f* spheres,
                          const Light* const* lights, const IndexList& visible, float* offscreenFades, IndexList& offscreen,
                          ActiveLights& out, LightScreenInfo* screenInfos)
{
    const int kTypes[2] = {kLightSpot, kLightPoint};
    int* onScreenCounts[2] = {&out.numSpotLights, &out.numPointLights};
    int* offscreenCounts[2] = {&out.numOffscreenSpotLights, &out.numOffscreenPointLights};
    // One pass per type keeps spots ahead of points in the list, which the separate counts depend
    // on.
    for (int t = 0; t < 2; ++t)
    {
        int added = 0;
        for (int k = 0; k < visible.size; ++k)
        {
            const int i = visible.indices[k];
            const Light& light = *lights[i];
            if (light.GetLightData().m_Type != kTypes[t])
                continue;
            const LightScreenInfo& info = screenInfos[i];
            if (!info.onScreen)
            {
                // Its sphere touches the frustum but its volume has no screen rectangle, so it
                // joins the off-screen lights at full strength. The list has room: it was made for
                // all candidates, and each one is in just one of the two lists.
                offscreen.indices[offscreen.size] = i;
                offscreenFades[offscreen.size] = 1.0f;
                ++offscreen.size;
            }
            else if (!(info.screenRect.width > 1e-5f) || !(info.screenRect.height > 1e-5f))
                continue;
            else
            {
                SetupActiveLocalLight(params, data, light, light.GetLightData().m_LocalToWorld, spheres[i], info.screenRect, true,
                                      1.0f, i, out.lights.emplace_back());
                ++added;
            }
        }
        *onScreenCounts[t] = added;
    }
    // Has to wait until both passes above are through, since they may still append to the
    // off-screen list.
    for (int t = 0; t < 2; ++t)
    {
        int added = 0;
        for (int k = 0; k < offscreen.size; ++k)
        {
            const int i = offscreen.indices[k];
            const Light& light = *lights[i];
            if (light.GetLightData().m_Type != kTypes[t])
                continue;
            // The fade is looked up by position in the off-screen list (k), the sphere and the
            // light by candidate index (i).
            SetupActiveLocalLight(params, data, light, light.GetLightData().m_LocalToWorld, spheres[i], Rectf(0, 0, 0, 0), false,
                                  offscreenFades[k], i, out.lights.emplace_back());
            ++added;
        }
        *offscreenCounts[t] = added;
    }
}

// Fills one entry for a spot or point light, then decides from its nearest depth and its bounds
// whether it can show shadows. The sphere passed in is the one used for culling; for a spot it is
// larger than the bounding sphere stored in the entry, whose radius is the plain range.
void SetupActiveLocalLight(const LocalLightCullingParameters& params, const ShadowCullData& data, const Light& light,
                           Matrix4x4f lightMatrix, const Vector4f& sphere, Rectf screenRect, bool onScreen, float fade,
                           int lightIndex, ActiveLight& out)
{
    const SharedLightData& record = light.GetLightData();
    FillCommonFields(record, out);
    out.shadowedLight = nullptr;
    out.visibleOnScreen = onScreen;
    out.isOffscreen = !onScreen;
    out.screenRect = screenRect;
    out.visibilityFade = fade;
    out.lightIndex = lightIndex;
    const Vector3f position = record.GetWorldPosition();
    out.boundingSphere = Vector4f(position.x, position.y, position.z, record.m_Range);

    const Vector3f center(sphere.x, sphere.y, sphere.z);
    const float depth = params.eyePlane.GetDistanceToPoint(center);
    const float r = sphere.w;
    // The near limit is moved out and the far limit in by a thousandth, so a light that only just
    // touches a clip plane counts as crossing it.
    const float nearLimit = (data.camera != nullptr ? data.camera->GetNear() : 0.0f) * 1.001f;
    const float farLimit = (data.camera != nullptr ? data.camera->GetFar() : 0.0f) * 0.999f;
    float minDepth;
    if (record.m_Type != kLightSpot)
    {
        out.boundingBox = AABB(center, Vector3f(r, r, r));
        // Tests with an enlarged radius and so errs towards crossing: with r = 10 at depth 12 the
        // sphere starts at 2, but 12 - 12.7 is -0.7 and the light is marked as crossing the near
        // plane.
        out.intersectsNear = depth - 1.27f * r <= nearLimit;
        out.intersectsFar = depth + 1.27f * r >= farLimit;
        minDepth = depth - r;
    }
    else
    {
        SpotLightBounds b;
        CalculateSpotLightBounds(record.m_Range, record.m_CotanHalfSpotAngle, lightMatrix, b);
        minDepth = std::numeric_limits<float>::infinity();
        float maxDepth = -std::numeric_limits<float>::infinity();
        MinMaxAABB box;
        for (const Vector3f& p : b.points)
        {
            const float value = params.eyePlane.GetDistanceToPoint(p);
            minDepth = std::min(minDepth, value);
            maxDepth = std::max(maxDepth, value);
            box.Encapsulate(p);
        }
        // Both values are lower bounds on the light's depth, one from the corner points and one
        // from the sphere, so the larger is the tighter one.
        minDepth = std::max(minDepth, depth - r);
        out.intersectsNear = minDepth <= nearLimit;
        out.intersectsFar = maxDepth >= farLimit;
        if (minDepth > params.farDistance)
            DropFromScreen(out);
        out.boundingBox = AABB(box);
    }

    bool hasShadow = true;
    // With a shadow distance of 50, a point light at depth 60 with r = 8 begins at 52 and gets no
    // shadow; with r = 12 it begins at 48 and goes on to the tests below.
    if (minDepth >= data.shadowDistance)
    {
        out.insideShadowRange = false;
        hasShadow = false;
    }
    else
    {
        out.insideShadowRange = params.shadowsPossible;
        if (!params.shadowsPossible)
            hasShadow = false;
        else if (data.useSphereCulling)
        {
            // Two spheres are apart when their centres are further away than both radii together;
            // comparing squares avoids the root. With radii 5 and 40 the limit is 45 * 45 = 2025.
            // The box test follows because a spot's box can be much smaller than its sphere.
            const float reach = r + data.shadowCullRadius;
            if (SqrMagnitude(center - data.shadowCullCenter) > reach * reach || !IsObjectWithinShadowRange(data, out.boundingBox))
            {
                out.insideShadowRange = false;
                hasShadow = false;
            }
        }
    }
    // A mixed light's light is in the lightmaps already: in real time it only draws what the
    // lightmaps lack, its shadow, so outside the shadow range it leaves the screen.
    if (out.lightmapMode == 1 && !hasShadow)
        DropFromScreen(out);
}

// Null when there is no manager, no matching light, or when all matching lights are marked as not
// important. With renderableOnly set, the full mask means that a light is refused on layers only
// if its own mask is empty.
Light* FindBrightestDirectionalLight(bool renderableOnly)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return nullptr;
    dynamic_array<const Light*> lights(kMemTempAlloc);
    for (ListElement& element : manager->GetAllLights())
    {
        const Light& light = LightManager::LightOf(element);
        if (light.GetLightData().m_Type != kLightDirectional)
            continue;
        if (renderableOnly && !IsValidRenderingLight(light, kLightDirectional, 0xFFFFFFFFu))
            continue;
        lights.push_back(&light);
    }
    const int index = GetBrightestDirectionalLightIndex(lights.data(), lights.size());
    return index >= 0 ? const_cast<Light*>(lights[(size_t)index]) : nullptr;
}

bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds)
{
    if (data.useSphereCulling)
    {
        // A box whose centre is inside the sphere surely meets it, which spares the full test for
        // most nearby objects.
        if (SqrMagnitude(bounds.GetCenter() - data.shadowCullCenter) < data.shadowCullSquareRadius)
            return true;
        return IntersectAABBSphere(bounds, Sphere(data.shadowCullCenter, data.shadowCullRadius));
    }
    return IntersectAABBPlaneBounds(bounds, &data.shadowCullPlanes[5], 1);
}

// One caster culling record per shadow-casting light the camera sees (directional lights come
// first in the list, so their records do too), when the culling parameters ask for caster
// culling. A sun keeps its record whatever the quality level says (the render loops decide
// whether its map is drawn); local lights get one only when the camera can draw shadows and the
// path is not vertex-lit. The camera calls this after its scene cull (LightCullingInterface.h).
void ScheduleShadowCasterCulling(const SceneCullingParameters& cullingParameters, CullResults& results)
{
    const ShadowCullData& data = results.shadowCullData;
    if (data.camera == nullptr || cullingParameters.cullShadowCasters == 0)
        return;
    // Worked out once, as it depends on the camera and render path and not on the light.
    const bool localShadows = data.camera->CalculateCanDoShadows() && cullingParameters.renderPath != kRenderPathVertex;
    ActiveLights& lights = results.activeLights;
    for (size_t i = 0; i < lights.lights.size(); ++i)
    {
        ActiveLight& light = lights.lights[i];
        // Relies on the flags set while the list was built: a light dropped from the screen or
        // found outside the shadow range gets no record.
        if (light.lightData == nullptr || !light.visibleOnScreen || light.isOffscreen || !light.insideShadowRange ||
            light.lightData->m_Shadows.m_Type == kShadowNone || light.lightType == kLightArea)
            continue;
        if (light.lightType != kLightDirectional && !localShadows)
            continue;
        ShadowedLight* record = DERUD_NEW(ShadowedLight, kMemCulling)();
        // This is the position in the active light list, unlike the entry's own lightIndex, which
        // is the candidate index among the local lights.
        record->lightIndex = (int)i;
        ScheduleShadowedLightCulling(*light.lightData, data, cullingParameters, data.camera->GetOrthographic(),
                                     cullingParameters.excludeLightmappedCasters, JobFence(), *record);
        light.shadowedLight = record;
        // The results own the record and free it through the function set below; the pointer in
        // the light entry only refers to it.
        results.shadowedLights.push_back(record);
        results.destroyShadowedLight = &DestroyShadowedLightRecord;
    }
}

void CullLights(const SceneCullingParameters& cullingParameters, CullResults& results)
{
    ActiveLights& out = results.activeLights;
    const ShadowCullData& data = results.shadowCullData;
    LightManager* manager = GetLightManagerPtr();
    // An upper limit for each group, so the arrays do not grow while the lights are gathered.
    // Without a manager it is 0, and the stages below still run, which resets the main light and
    // shadow flags.
    const size_t count = manager != nullptr ? manager->GetAllLights().size_slow() : 0;

    dynamic_array<const Light*> directional(kMemTempAlloc), local(kMemTempAlloc);
    dynamic_array<int> shadowFlags(kMemTempAlloc);
    directional.reserve(count);
    local.reserve(count);
    out.localLightSpheres.clear();
    out.localLightSpheres.reserve(count);
    FindActiveLights(directional, local, out.localLightSpheres, shadowFlags, data);
    AddDirectionalLights(directional.data(), directional.size(), out);

    const int candidates = (int)local.size();
    IndexList visible, offscreen;
    InitIndexList(visible, candidates);
    InitIndexList(offscreen, candidates);
    dynamic_array<float> fades(kMemTempAlloc);
    // May stay uninitialised, because a fade is written together with its off-screen index and
    // read only for indices in that list.
    fades.resize_uninitialized((size_t)candidates);
    dynamic_array<LightScreenInfo> screenInfos(kMemTempAlloc);
    screenInfos.resize_initialized((size_t)candidates);
    JobFence fence;
    CullLocalLights(fence, JobFence(), cullingParameters, out.localLightSpheres, shadowFlags, visible, offscreen, fades, screenInfos,
                    local.data(), data);
    // The lists and screen rectangles are complete only after this wait. It also has to come
    // before the temporary arrays go out of scope, as the jobs read and write them through raw
    // pointers.
    CompleteFenceInternal(fence);
    AddActiveLocalLights(data, local.data(), out.localLightSpheres.data(), visible, fades.data(), offscreen, out, screenInfos.data());
    DestroyIndexList(visible);
    DestroyIndexList(offscreen);
}
