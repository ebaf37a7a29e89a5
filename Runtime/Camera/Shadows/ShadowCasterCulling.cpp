/*
 * Finds the renderers that can throw a shadow into a view and reports them. For each light the
 * view's planes become caster planes, which replace the culling planes in a copy of the camera's
 * parameters; jobs then filter each renderer list in blocks and a final job closes the gaps.
 * Directional casters can afterwards be narrowed to single cascades with the same plane
 * construction. The jobs read the light's record through pointers, so its fence must be complete
 * before the caster lists are read or destroyed.
 */
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"

#include <cmath>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Camera/Culling/CullDynamicScene.h"
#include "Runtime/Camera/Culling/CullingLoops.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/GlobalCallbacks.h"

const bool kShadowPlanesNoneTested[6] = {false, false, false, false, false, false};

namespace
{
// The side planes as a ring (left, bottom, right, top): neighbours share an edge.
const int kCamera4Sides[4] = {0, 2, 1, 3};
// Each of these two faces meets all four sides, which gives eight edges; the side ring gives the
// other four of the frustum's twelve.
const int kCameraNearFar[2] = {4, 5};
// Outward normals of the clip cube's faces by plane index; three of them sum to a corner.
const Vector3f kSideOffsets[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                  Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};

constexpr int kMinCastersPerJob = 4096;
// Sizes both arrays in CasterJobData, so a list must never be cut into more ranges than this.
constexpr int kMaxCullRanges = 16;

// Inputs shared by the edge helpers during one CalculateShadowCasterCull call. The pointers refer
// to that call's arguments, and lightVector is a direction or a position depending on directional.
struct CasterCullInput
{
    bool orthographic;
    const Plane* planes;
    const Matrix4x4f* clipToWorld;
    Vector3f eye;
    float nearScale;
    float farScale;
    bool directional;
    Vector3f lightVector;
};

// Unprojects a corner of the clip cube and, for a perspective view, slides it along its eye ray.
// Scaling the offset from the eye scales the view depth by the same factor, so a corner at depth
// 0.5 with scale 20 lands at depth 10 on the same ray.
Vector3f ClipCornerToWorld(const CasterCullInput& in, const Vector3f& clip)
{
    const Vector4f h = in.clipToWorld->MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
    const float w = h.w;
    Vector3f p(0, 0, 0);
    // A w this close to zero has no usable quotient; the point then stays at the origin instead of
    // becoming infinite.
    if (std::fabs(w) > 1e-7f)
        p = Vector3f(h.x / w, h.y / w, h.z / w);
    if (!in.orthographic)
    {
        // Clip z is -1 on the near face and 1 on the far face, matching kSideOffsets.
        const float s = clip.z < 0.0f ? in.nearScale : in.farScale;
        p = in.eye + (p - in.eye) * s;
    }
    return p;
}

// The plane through the clip-cube edge shared by faces p and q (running along face r's axis),
// containing the light direction (or the light), facing the frustum side.
bool AddShadowCasterCullPlane(const CasterCullInput& in, int p, int q, int r, Plane& out)
{
    // The sum is the middle of the shared edge, and stepping along r gives its ends. For left (0),
    // bottom (2) and r = 5 the middle is (-1, -1, 0) and the ends are (-1, -1, -1) and (-1, -1,
    // 1).
    const Vector3f c = kSideOffsets[p] + kSideOffsets[q];
    const Vector3f a = ClipCornerToWorld(in, c - kSideOffsets[r]);
    const Vector3f b = ClipCornerToWorld(in, c + kSideOffsets[r]);
    Vector3f e = b - a;
    Vector3f n;
    if (in.directional)
    {
        // With the edge at unit length, the length of the cross product below depends on the angle
        // to the light and not on the size of the frustum. A collapsed edge becomes zero and is
        // rejected by the same test.
        const float length = Magnitude(e);
        e = length > 1e-5f ? e / length : Vector3f(0, 0, 0);
        n = Cross(e, in.lightVector);
        const float nl = Magnitude(n);
        // An edge parallel to the light sweeps out a line, not a plane.
        if (nl < 0.001f)
            return false;
        n = n / nl;
    }
    else
    {
        // Here the plane goes through both ends of the edge and the light's position.
        n = NormalizeSafe(Cross(e, in.lightVector - a));
    }
    out = Plane(n, -Dot(n, a));
    // The cross product's sign depends on which way the edge runs. Both face normals point
    // inwards, so their sum points into the frustum and tells which side to keep.
    if (Dot(n, in.planes[p].normal + in.planes[q].normal) < 0.0f)
        out = Plane(-out.normal, -out.distance);
    return true;
}

// Dereferences node.renderer for spot lights, so IsShadowCasterCandidate, which rejects null
// renderers, has to pass first. Light types other than spot and point have no reach limit here.
bool IsWithinLightReach(const SceneNode& node, const AABB& bounds, const ShadowCasterCullContext& context)
{
    if (context.lightType == kLightSpot)
    {
        // The cached world box rejects most distant renderers before the matrix product and plane
        // extraction below are paid for.
        if (!IntersectAABBFrustumFull(bounds, context.spotPlanes))
            return false;
        // World bounds of a rotated renderer are loose; its own bounds in its own space are tight.
        const BaseRenderer& renderer = *node.renderer;
        Matrix4x4f toClip;
        MultiplyMatrices4x4(&context.spotProjectionView, &renderer.GetWorldMatrix(), &toClip);
        Plane local[6];
        ExtractProjectionPlanes(toClip, local);
        return IntersectAABBFrustumFull(renderer.GetCachedLocalAABB(), local);
    }
    if (context.lightType == kLightPoint)
    {
        const Vector4f& s = context.pointSphere;
        return IntersectAABBSphere(bounds, Sphere(Vector3f(s.x, s.y, s.z), s.w));
    }
    return true;
}

// Shared by all range jobs of one renderer list. Each job writes its own survivors entry and its
// own part of the output, so no locking is needed; CombineShadowCastersJob frees the record.
struct CasterJobData
{
    const SceneCullingParameters* params;
    ShadowCasterCullContext context;
    int rendererList;
    IndexList* output;
    int rangeCount;
    BlockRange ranges[kMaxCullRanges];
    int survivors[kMaxCullRanges];
};

// Filters one range in place. The slice is a window into the list's output that begins at the
// range's first index, so a range starting at 5000 writes from output slot 5000 and cannot touch
// its neighbours.
void CullShadowCastersJob(void* userData, unsigned index)
{
    CasterJobData& data = *static_cast<CasterJobData*>(userData);
    const BlockRange& range = data.ranges[index];
    const RendererCullData& renderers = data.params->renderers[data.rendererList];
    const int first = (int)range.startIndex;
    IndexList slice;
    slice.indices = data.output->indices + first;
    slice.reservedSize = (int)range.rangeSize;
    CullShadowCastersWithoutUmbra(slice, *data.params, renderers.bounds, first, first + (int)range.rangeSize);
    ProcessIndexListIsNodeVisibleInOut(*data.params, renderers.nodes, renderers.bounds, slice);
    int kept = 0;
    for (int i = 0; i < slice.size; ++i)
    {
        // Indices count from the start of the whole list, not of the range, so they address nodes
        // and bounds directly.
        const int node = slice.indices[i];
        // The candidate test comes first because it also rules out null renderers. Writing to kept
        // is harmless to the scan, as kept never passes i.
        if (IsShadowCasterCandidate(renderers.nodes[node], renderers.bounds[node], data.context) &&
            IsWithinLightReach(renderers.nodes[node], renderers.bounds[node], data.context))
            slice.indices[kept++] = node;
    }
    slice.size = kept;
    if (data.context.lightType == kLightDirectional && data.params->customCullCallback != nullptr)
        data.params->customCullCallback(renderers.nodes, renderers.bounds, slice, data.params->customCullUserData);
    // Read after the callback, so that entries it removes from the slice are not counted.
    data.survivors[index] = slice.size;
}

// Runs once the list's range jobs are done and closes the gaps between their results. If two
// ranges kept 10 and 5 casters, the second range's five move to slots 10 to 14.
void CombineShadowCastersJob(void* userData)
{
    CasterJobData* data = static_cast<CasterJobData*>(userData);
    CombineBlockRanges(*data->output, data->ranges, data->survivors, data->rangeCount);
    // The record was built with placement new, so its destructor is called by hand before the
    // memory goes back under the label it was allocated with.
    data->~CasterJobData();
    DERUD_FREE(kMemTempJobAlloc, data);
}
}

// Works in two steps: each view plane is classed by whether it faces the light, then each edge
// between a facing and a non-facing plane gets a plane swept towards the light. The second step
// relies on the flags of all six planes, including those already tested.
void CalculateShadowCasterCull(bool orthographic, const Plane planes[6], const Matrix4x4f& clipToWorld,
                               const Vector3f& eyePosition, float nearScale, float farScale, int lightType,
                               const Vector3f& lightVector, ShadowCasterCull& out, const bool alreadyTested[6])
{
    const CasterCullInput in = {orthographic, planes, &clipToWorld, eyePosition, nearScale, farScale,
                                lightType == kLightDirectional, lightVector};
    out.planeCount = 0;
    bool facing[6];
    bool valid[6];
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = planes[i];
        bool add;
        if (in.directional)
        {
            // The normals point inwards, so a negative product means the light leaves the view
            // through this plane, and what lies beyond it cannot shadow the view. With light going
            // down (0, -1, 0), the bottom plane (0, 1, 0) gives -1 and is kept; the top plane
            // gives 1 and is dropped, as casters above the view matter.
            facing[i] = Dot(plane.normal, lightVector) < 0.0f;
            valid[i] = true;
            add = facing[i];
        }
        else
        {
            // Positive when the light's position is on the inner side of the plane.
            const float dist = plane.GetDistanceToPoint(lightVector);
            if (dist <= -0.01f)
            {
                // The light is outside this plane: nothing behind it can shadow the view.
                facing[i] = false;
                valid[i] = true;
                add = false;
            }
            else
            {
                // Within 0.01 of the plane the light lies on it as far as silhouettes go.
                facing[i] = true;
                // A light this near the plane would give edge planes that are almost the plane
                // itself or badly defined, so its edges are left out.
                valid[i] = dist >= 0.01f;
                // Moves the local copy outwards until it touches the light: at a distance of
                // -0.004 the plane's distance grows by 0.004 and the light ends up exactly on it.
                if (dist < 0.0f)
                    plane.distance -= dist;
                add = true;
            }
        }
        if (add && !alreadyTested[i])
        {
            out.planes[out.planeCount++] = plane;
            // Stopping early is conservative: each plane can only remove casters, so a missing one
            // keeps too many and never too few.
            if (out.planeCount == ShadowCasterCull::kMaxPlanes)
                return;
        }
    }

    // Walks the four edges between neighbouring sides; the modulo pairs top with left at the end.
    // These edges run from near to far, hence axis 5.
    for (int j = 0; j < 4; ++j)
    {
        const int p = kCamera4Sides[j];
        const int q = kCamera4Sides[(j + 1) % 4];
        // Equal flags mean the edge is not on the outline as the light sees it, so no plane is
        // needed there.
        if (alreadyTested[p] || facing[p] == facing[q] || !valid[p] || !valid[q])
            continue;
        // The plane is written to the first free slot but counted only on success, so a rejected
        // edge's slot is reused. Returning at the limit keeps that slot inside the array.
        if (AddShadowCasterCullPlane(in, p, q, 5, out.planes[out.planeCount]) &&
            ++out.planeCount == ShadowCasterCull::kMaxPlanes)
            return;
    }

    for (int k = 0; k < 2; ++k)
    {
        const int p = kCameraNearFar[k];
        // Only the near or far plane's own flag counts here. A cascade marks all four sides as
        // tested, yet its own near and far faces still need planes through the edges they share
        // with those sides.
        if (alreadyTested[p])
            continue;
        for (int l = 0; l < 4; ++l)
        {
            const int q = kCamera4Sides[l];
            // The next side in the ring lies on the other axis, which is the one the edge runs
            // along: the near-left edge (4, 0) takes r = 2 and runs along y.
            const int r = kCamera4Sides[(l + 1) % 4];
            if (facing[p] == facing[q] || !valid[p] || !valid[q])
                continue;
            if (AddShadowCasterCullPlane(in, p, q, r, out.planes[out.planeCount]) &&
                ++out.planeCount == ShadowCasterCull::kMaxPlanes)
                return;
        }
    }
}

// First prepares a projected sphere and a plane set per cascade, then clears bits caster by
// caster. The local arrays hold four cascades, so cascadeCount must not exceed that.
void CullDirectionalCascades(ShadowCasterData* casters, int casterCount, const ShadowCascadeInfo* cascades,
                             int cascadeCount, const Matrix4x4f& lightMatrix, const Vector3f& lightDirection,
                             const ShadowCullData& cullData, int shadowProjection)
{
    // The casters keep the visibleCascades they came with, which is bit 0 by default.
    if (cascadeCount == 1 && shadowProjection == 0)
        return;
    const bool stable = shadowProjection == 1;
    const bool orthographic = cullData.sceneCullParameters != nullptr && cullData.sceneCullParameters->isOrthographic;
    // These two axes span the plane across the light. Comparing positions on them alone ignores
    // the distance along the light, so a caster far upstream of a cascade is still kept.
    const Vector3f right = lightMatrix.GetAxisX();
    const Vector3f up = lightMatrix.GetAxisY();
    const float nearClip = cullData.camera != nullptr ? cullData.camera->GetNear() : cullData.projectionNear;
    float sphereX[4] = {}, sphereY[4] = {}, sphereR[4] = {};
    ShadowCasterCull culls[4];
    for (int i = 0; i < cascadeCount; ++i)
    {
        const ShadowCascadeInfo& cascade = cascades[i];
        if (!cascade.enabled)
            continue;
        if (stable)
        {
            sphereX[i] = Dot(cascade.sphereCenter, right);
            sphereY[i] = Dot(cascade.sphereCenter, up);
            sphereR[i] = cascade.sphereRadius;
        }
        // A single cascade spans the whole shadow range, which the light's own cull has covered;
        // the plane test below is skipped for it as well.
        if (cascadeCount == 1)
        {
            culls[i].planeCount = 0;
            continue;
        }
        Plane planes[6];
        for (int p = 0; p < 6; ++p)
            planes[p] = cullData.shadowCullPlanes[p];
        // The shadow range's near plane lies at the camera's near clip, wherever a script's
        // projection puts its own near plane.
        planes[kPlaneFrustumNear].distance -= cascade.nearDistance - nearClip;
        // Normals point inwards, so a smaller distance pulls the far plane towards the eye. With a
        // shadow distance of 100 and a cascade ending at 20, it changes by -80 and the plane moves
        // from depth 100 to 20.
        planes[kPlaneFrustumFar].distance += cascade.farDistance - cullData.shadowDistance;
        // Shared side planes and the outer ends were tested by the light's own caster cull.
        bool tested[6] = {true, true, true, true, i == 0, i == cascadeCount - 1};
        // The clip matrix belongs to the full projection, so its corners are scaled to the
        // cascade's depths: a projection near of 0.5 and a cascade near of 10 give 20. A zero
        // projection distance falls back to 1, which leaves the corners in place.
        const float nearScale = cullData.projectionNear != 0.0f ? cascade.nearDistance / cullData.projectionNear : 1.0f;
        const float farScale = cullData.projectionFar != 0.0f ? cascade.farDistance / cullData.projectionFar : 1.0f;
        CalculateShadowCasterCull(orthographic, planes, cullData.clipToWorld, cullData.eyePosition, nearScale, farScale,
                                  kLightDirectional, lightDirection, culls[i], tested);
    }

    // One low bit per cascade: four cascades give 15.
    const uint32_t all = (1u << cascadeCount) - 1u;
    for (int c = 0; c < casterCount; ++c)
    {
        ShadowCasterData& caster = casters[c];
        // Every bit starts set and the tests only clear bits. Both skip disabled cascades, whose
        // bits therefore stay set.
        caster.visibleCascades = all;
        const AABB& bounds = *caster.worldBounds;
        if (stable)
        {
            // Radius of the sphere around the box, so the test holds for any orientation of the
            // light.
            const float radius = Magnitude(bounds.GetExtent());
            const float x = Dot(bounds.GetCenter(), right);
            const float y = Dot(bounds.GetCenter(), up);
            for (int i = 0; i < cascadeCount; ++i)
            {
                if (!cascades[i].enabled)
                    continue;
                const float dx = x - sphereX[i], dy = y - sphereY[i];
                const float reach = radius + sphereR[i];
                // Compares squares to avoid a root. A caster of radius 1 at offset 12 from a
                // cascade of radius 10 gives 144 > 121 and loses the bit.
                if (dx * dx + dy * dy > reach * reach)
                    caster.visibleCascades &= ~(1u << i);
            }
        }
        if (cascadeCount >= 2)
        {
            for (int i = 0; i < cascadeCount; ++i)
            {
                // A bit the sphere test has already cleared needs no plane test.
                if (cascades[i].enabled && (caster.visibleCascades & (1u << i)) != 0 &&
                    !IntersectAABBPlaneBounds(bounds, culls[i].planes, culls[i].planeCount))
                    caster.visibleCascades &= ~(1u << i);
            }
        }
    }
}

bool IsShadowCasterCandidate(const SceneNode& node, const AABB& bounds, const ShadowCasterCullContext& context)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->GetCastShadows() == 0)
        return false;
    if (context.excludeLightmapped && renderer->IsLightmapped(kStaticLightmap))
        return false;
    // Masking with 31 keeps the shift within the 32 bits of the mask; layer 3 tests bit value 8.
    if ((context.cullingMask & (1u << (node.layer & 31))) == 0)
        return false;
    const ShadowCullData* cull = context.cullData;
    if (cull == nullptr)
        return true;
    const float distance = cull->layerCullDistances[node.layer & 31];
    // Zero or less means that the layer has no distance limit.
    if (distance <= 0.0f)
        return true;
    // Measures to the centre of the box alone, whereas the planar test below also allows for its
    // extent.
    if (cull->layerCullSpherical)
        return SqrMagnitude(bounds.GetCenter() - cull->eyePosition) <= distance * distance;
    // Along the view axis: a plane with the far plane's normal at the layer's distance.
    const Plane& far = cull->shadowCullPlanes[kPlaneFrustumFar];
    const Plane limit(far.normal, cull->baseFarDistance + distance);
    const Vector3f& e = bounds.GetExtent();
    // Half the box's size along the plane normal. With normal (0, 0, -1) and extent z of 2, a box
    // whose centre is 1.5 past the limit still passes, since -1.5 + 2 >= 0.
    const float reach = std::fabs(far.normal.x) * e.x + std::fabs(far.normal.y) * e.y + std::fabs(far.normal.z) * e.z;
    return limit.GetDistanceToPoint(bounds.GetCenter()) + reach >= 0.0f;
}

void ScheduleShadowCasterCulling(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& params,
                                 const ShadowCasterCullContext& context, CullingOutput& output)
{
    // The job set has to be told its number of schedules up front, so non-empty lists are counted
    // before any job is created.
    int lists = 0;
    for (const RendererCullData& data : params.renderers)
        lists += data.count != 0 ? 1 : 0;
    // Cleared for every list, because lists without renderers get no job that would set their
    // size.
    for (int list = 0; list < kVisibleListCount; ++list)
        output.visible[list].size = 0;
    // No job set is opened, and the fence stays as the caller passed it.
    if (lists == 0)
        return;
    BeginJobSet(fence, lists);
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const int count = (int)params.renderers[list].count;
        if (count == 0)
            continue;
        void* memory = DERUD_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CasterJobData), 16);
        CasterJobData* data = new (memory) CasterJobData();
        data->params = &params;
        // The context is copied into the record, while params is only pointed to and must stay in
        // place until the jobs end.
        data->context = context;
        data->rendererList = list;
        data->output = &output.visible[list];
        data->rangeCount = ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, count, kMinCastersPerJob);
        ScheduleJobForEachJobSetInternal(fence, &CullShadowCastersJob, data, data->rangeCount, dependsOn,
                                         &CombineShadowCastersJob, 0);
    }
    EndJobSet(fence, 0);
}

// Expects params to hold the camera's values already and overwrites just what differs for the
// light.
void PrepareShadowCasterCullParameters(const ShadowCullData& cullData, bool orthographic, int lightType,
                                       const Vector3f& lightVector, SceneCullingParameters& params)
{
    ShadowCasterCull cull;
    CalculateShadowCasterCull(orthographic, cullData.shadowCullPlanes, cullData.clipToWorld, cullData.eyePosition, 1.0f,
                              cullData.farPlaneScale, lightType, lightVector, cull, kShadowPlanesNoneTested);
    params.worldToClipMatrix = cullData.worldToClip;
    params.position = cullData.eyePosition;
    SetCullingPlanes(params, cull.planes, cull.planeCount);
    // The view's own layer test would measure against whichever caster plane took the far
    // plane's slot, or drop casters beyond the far clip that shadow the view: a caster's layer
    // distance is the caster test's, against the shadow range (IsShadowCasterCandidate).
    params.layerCull = kLayerCullNone;
    // Stored as the direction towards the light, the opposite of its forward axis. Local lights
    // leave the field as it was.
    if (lightType == kLightDirectional)
        params.lightDir = -lightVector;
}

void ScheduleShadowedLightCulling(const SharedLightData& light, const ShadowCullData& cullData,
                                  const SceneCullingParameters& cameraParameters, bool orthographic,
                                  bool excludeLightmappedCasters, const JobFence& dependsOn, ShadowedLight& out)
{
    // The copy comes first: the output is sized from its renderer lists, and the light's planes
    // then replace the camera's in it.
    out.cullParameters = cameraParameters;
    CreateCullingOutput(out.cullParameters.renderers, out.visibleCasters);
    const bool directional = light.m_Type == kLightDirectional;
    const Vector3f lightVector = directional ? light.GetForwardAxis() : light.GetWorldPosition();
    PrepareShadowCasterCullParameters(cullData, orthographic, light.m_Type, lightVector, out.cullParameters);

    ShadowCasterCullContext& context = out.context;
    // Resets every field, so a reused record carries over no cone, sphere or mask from an earlier
    // light.
    context = ShadowCasterCullContext();
    context.cullData = &cullData;
    // A layer must be in both masks to cast: 0b0110 and 0b0011 leave 0b0010.
    context.cullingMask = light.m_CullingMask & cameraParameters.cullingMask;
    context.excludeLightmapped = excludeLightmappedCasters && light.m_Type != kLightArea &&
                                 light.m_ActuallyLightmapped && light.m_Lightmapping == kLightmappingMixed;
    context.lightType = light.m_Type;
    if (light.m_Type == kLightSpot)
    {
        // Applied from right to left: world to light space, z negated, then the perspective
        // projection. The near distance is tiny but not zero, since a perspective matrix cannot be
        // built with a near plane at zero.
        Matrix4x4f projection, flip, view, cone;
        projection.SetPerspectiveCotan(light.m_CotanHalfSpotAngle, 0.0001f, light.m_Range);
        flip.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(&flip, &light.m_WorldToLocal, &view);
        MultiplyMatrices4x4(&projection, &view, &cone);
        ExtractProjectionPlanes(cone, context.spotPlanes);
        context.spotProjectionView = cone;
    }
    else if (light.m_Type == kLightPoint)
    {
        const Vector3f p = light.GetWorldPosition();
        context.pointSphere = Vector4f(p.x, p.y, p.z, light.m_Range);
    }
    // The jobs keep pointers into out, so the record must not move either, for instance through
    // growth of an array that holds it.
    ScheduleShadowCasterCulling(out.cullFence, dependsOn, out.cullParameters, out.context, out.visibleCasters);
}

void DestroyShadowedLight(ShadowedLight& light)
{
    // Running jobs still write to the caster lists, so they have to finish before the lists are
    // freed.
    CompleteFenceInternal(light.cullFence);
    DestroyCullingOutput(light.visibleCasters);
}

// Reads the finished lists, so the light's cull fence must be complete before the call.
void SendCullingCallbacks(const CullingOutput& casters, const SceneCullingParameters& params)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    bool any = false;
    // Looks for a listener first, so that the usual case without one costs no walk over the
    // casters.
    for (const auto& list : callbacks.rendererCullingOutputReady)
        any = any || list.GetNumRegistered() > 0;
    if (!any)
        return;
    // Temporary: the arrays live for this call only.
    dynamic_array<BaseRenderer*> byType[GlobalCallbacks::kRendererTypeCount];
    for (int k = 0; k < kVisibleListCount; ++k)
    {
        const IndexList& list = casters.visible[k];
        const RendererCullData& set = params.renderers[k];
        for (int i = 0; i < list.size; ++i)
        {
            // Skips entries that do not address a node of this set, such as when the set has no
            // nodes at all.
            if (set.nodes == nullptr || list.indices[i] < 0 || (size_t)list.indices[i] >= set.count)
                continue;
            BaseRenderer* renderer = set.nodes[list.indices[i]].renderer;
            if (renderer == nullptr)
                continue;
            const int type = (int)renderer->GetRendererType();
            if (type >= 0 && type < GlobalCallbacks::kRendererTypeCount &&
                callbacks.rendererCullingOutputReady[type].GetNumRegistered() > 0)
                byType[type].push_back(renderer);
        }
    }
    const RenderManager* manager = GetRenderManagerPtr();
    // Listeners receive a null camera when there is no render manager.
    const Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    for (int type = 0; type < GlobalCallbacks::kRendererTypeCount; ++type)
    {
        if (!byType[type].empty())
            callbacks.rendererCullingOutputReady[type].Invoke(byType[type].data(), (int)byType[type].size(), camera);
    }
}
