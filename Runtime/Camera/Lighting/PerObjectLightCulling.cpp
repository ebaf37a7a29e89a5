/*
 * Works out which lights touch each visible node and stores them as one flat list with an offset
 * per node. The nodes are split into ranges; each range fills its own light array and its own
 * slice of offsets, so ranges can run in parallel without locks. A combine step then joins the
 * arrays in range order, makes the offsets global and deletes the shared data. Small workloads run
 * the same steps directly on the calling thread, larger ones go through the job system under the
 * results' fence.
 */
#include "Runtime/Camera/Lighting/PerObjectLightCulling.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/LightCullingInterface.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RendererProbes.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"

namespace
{
// A job handles about this many node-light pairs.
constexpr int kPairsPerJob = 500;
// Measured: about 7 ns a pair, so 32,768 pairs take about 0.25 ms, less than the render loop
// waited on the jobs' fence for 18,000 (2,000 cubes under nine lights).
constexpr int kMostPerObjectLightPairsCulledOnCallingThread = 32768;
// Room per node in a job's array before it has to grow.
constexpr int kExpectedLightsPerNode = 5;
// The queue above which objects are drawn forward on the deferred paths.
constexpr int kLastDeferredQueue = 2500;


// Deferred paths light opaque deferred-capable objects themselves; the others need lights.
bool NeedsPerObjectLights(const BaseRenderer& renderer, int renderPath)
{
    // Every path below the pre-pass one lights objects individually, so the materials needn't be
    // looked at.
    if (renderPath < kRenderPathPrePass)
        return true;
    const int slot = renderPath == kRenderPathPrePass ? 3 : 4;
    const int count = renderer.GetMaterialCount();
    // One material that can't be drawn deferred is enough to need lights. An empty slot is judged
    // by the default material, and skipped if there is none.
    for (int i = 0; i < count; ++i)
    {
        const Derud::Material* material = renderer.GetMaterial(i).Resolve();
        if (material == nullptr)
            material = Derud::Material::GetDefault();
        if (material == nullptr)
            continue;
        if (material->GetActualRenderQueue() > kLastDeferredQueue)
            return true;
        const Shader* shader = material->GetShader();
        const DuvoraDod::IntShader* lab = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        // The slot belongs to the current path, and -1 in it counts as having no subshader for
        // that path.
        if (lab != nullptr && lab->m_SubShaderForPath[slot] == -1)
            return true;
    }
    return false;
}

bool SpotTouchesNode(const SharedLightData& light, const ActiveLight& active, const VisibleNode& node)
{
    // The cheap test of the world boxes comes first, so most distant nodes never reach the matrix
    // work below.
    if (!IntersectAABBAABB(MinMaxAABB(node.worldAABB.GetMin(), node.worldAABB.GetMax()),
                           MinMaxAABB(active.boundingBox.GetMin(), active.boundingBox.GetMax())))
        return false;
    Matrix4x4f projection;
    // The near plane follows the range but never falls below 0.0001: a range of 20 gives 0.0002, a
    // range of 5 gives 0.0001.
    projection.SetPerspectiveCotan(light.m_CotanHalfSpotAngle, std::max(light.m_Range * 0.00001f, 0.0001f), light.m_Range);
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1, 1, -1));
    // Read from the right: node space to world, to light space, z flipped for the projection, then
    // clip space. Planes extracted from this product are in the node's own space, which is why the
    // local box is tested against them.
    const Matrix4x4f clip = projection * flipZ * light.m_WorldToLocal * node.worldMatrix;
    Plane planes[6];
    ExtractProjectionPlanes(clip, planes);
    return IntersectAABBFrustumFull(node.localAABB, planes);
}

bool PointTouchesNode(const ActiveLight& active, const VisibleNode& node)
{
    const Sphere sphere(Vector3f(active.boundingSphere.x, active.boundingSphere.y, active.boundingSphere.z), active.boundingSphere.w);
    // The world box is a quick rejection; it can be larger than a rotated object, so the local box
    // under its transform decides.
    return IntersectAABBSphere(node.worldAABB, sphere) &&
           IntersectTransformedAABBSphere(node.localAABB, node.worldMatrix, (TransformType)node.transformType, sphere);
}

void PerObjectJob(void* data, unsigned index)
{
    CullAllPerObjectLightsJob(static_cast<CullAllPerObjectLightsJobData*>(data), index);
}

void PerObjectCombineJob(void* data)
{
    CullAllPerObjectLightsCombineJob(static_cast<CullAllPerObjectLightsJobData*>(data));
}
} // namespace

// Takes the squared distance divided by the squared range. From 0.64 (80% of the range) the curve
// is faded linearly to reach 0 at 1: at 0.82 the fade factor is 0.5.
float LightAttenuateNormalized(float distSqr)
{
    const float kFadeStart = 0.8f * 0.8f;
    const float a = 1.0f / (1.0f + 25.0f * distSqr);
    if (distSqr < kFadeStart)
        return a;
    if (distSqr > 1.0f)
        return 0.0f;
    return a * (1.0f - (distSqr - kFadeStart) / (1.0f - kFadeStart));
}

float LightAttenuateApprox(float distSqr, float range)
{
    // Without the fade, this doesn't reach zero at the range but 1/26. At half the range it is 1 /
    // 7.25, about 0.14. The range must not be zero.
    return 1.0f / (1.0f + 25.0f * distSqr / (range * range));
}

float GetRenderModeSortBias(LightRenderMode mode)
{
    static const float kRenderModeSortBias[3] = {0.0f, 1000.0f, -1000.0f};
    // The mode indexes the table, so values outside 0 to 2 get no bias instead of reading past it.
    return mode >= 0 && mode < 3 ? kRenderModeSortBias[mode] : 0.0f;
}

int CalculatePerObjectLightNodesPerJob(int nodeCount, int lightCount)
{
    // Widened before multiplying so that large scenes can't overflow an int. 2,000 nodes under 9
    // lights are 18,000 pairs, which asks for 36 jobs of 55 nodes. Many lights on few nodes could
    // round down to 0 nodes, hence the minimum of 1.
    const long long pairs = (long long)nodeCount * lightCount;
    const long long jobsWanted = std::max(1LL, (pairs + kPairsPerJob - 1) / kPairsPerJob);
    return std::max(1, (int)(nodeCount / jobsWanted));
}

CullAllPerObjectLightsJobData::~CullAllPerObjectLightsJobData()
{
    // The arrays live as long as the shared data and are freed under the label they were allocated
    // with.
    for (dynamic_array<CulledLight>* lights : jobLights)
        if (lights != nullptr)
            DERUD_DELETE(lights, kMemTempJobAlloc);
}

namespace
{
// The jobs' shared data with every job's range and output array; null with no nodes or no lights.
CullAllPerObjectLightsJobData* MakePerObjectLightsJobData(int renderPath, const dynamic_array<VisibleNode>& nodes,
                                                          const ActiveLights& lights, dynamic_array<CulledLight>& outLights,
                                                          dynamic_array<unsigned int>& outOffsets)
{
    const int nodeCount = (int)nodes.size();
    const int lightCount = (int)lights.lights.size();
    if (nodeCount == 0 || lightCount == 0)
        return nullptr;
    CullAllPerObjectLightsJobData* data = DERUD_NEW_ALIGNED(CullAllPerObjectLightsJobData, kMemTempJobAlloc, 16)();
    // Only pointers are kept, so the nodes, the lights and both output arrays must stay in place
    // until the combine step has run.
    data->nodes = &nodes;
    data->lights = &lights;
    data->renderPath = renderPath;
    // The settings are asked once here, and the jobs read the two copied flags.
    if (const LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        data->hasProbeTetrahedra = settings->HasLightProbeTetrahedra();
        data->probesBaked = settings->AreLightProbesBaked();
    }
    data->outLights = &outLights;
    data->outOffsets = &outOffsets;

    data->jobCount =
        ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, nodeCount, CalculatePerObjectLightNodesPerJob(nodeCount, lightCount));

    // Sized in full before the loop hands out pointers into it; resizing it afterwards would leave
    // every job's offsets pointer dangling.
    data->scratchOffsets.resize_initialized((size_t)nodeCount, 0u);
    for (int job = 0; job < data->jobCount; ++job)
    {
        data->jobLights[job] = DERUD_NEW(dynamic_array<CulledLight>, kMemTempJobAlloc)(kMemTempJobAlloc);
        data->jobLights[job]->reserve(data->ranges[job].rangeSize * kExpectedLightsPerNode);
        data->jobOffsets[job] = data->scratchOffsets.data() + data->ranges[job].startIndex;
    }
    data->needsLights.resize_initialized((size_t)nodeCount, 0);
    // Materials and shaders are resolved here, before any job starts, so the jobs read one flag
    // per node. A node without a renderer gets 0, which also keeps the job from dereferencing it.
    for (int i = 0; i < nodeCount; ++i)
        data->needsLights[(size_t)i] = nodes[(size_t)i].renderer != nullptr && NeedsPerObjectLights(*nodes[(size_t)i].renderer, renderPath);
    return data;
}
} // namespace

void CullAllPerObjectLights(JobFence& fence, int renderPath, const dynamic_array<VisibleNode>& nodes, const ActiveLights& lights,
                            dynamic_array<CulledLight>& outLights, dynamic_array<unsigned int>& outOffsets)
{
    if (CullAllPerObjectLightsJobData* data = MakePerObjectLightsJobData(renderPath, nodes, lights, outLights, outOffsets))
        ScheduleJobForEachInternal(fence, &PerObjectJob, data, data->jobCount, &PerObjectCombineJob, 0);
}

void CullAllPerObjectLightsNow(int renderPath, const dynamic_array<VisibleNode>& nodes, const ActiveLights& lights,
                               dynamic_array<CulledLight>& outLights, dynamic_array<unsigned int>& outOffsets)
{
    CullAllPerObjectLightsJobData* data = MakePerObjectLightsJobData(renderPath, nodes, lights, outLights, outOffsets);
    // No nodes or no lights: the output arrays are left as they were.
    if (data == nullptr)
        return;
    for (int job = 0; job < data->jobCount; ++job)
        CullAllPerObjectLightsJob(data, (unsigned int)job);
    // Needed here too, as it both fills the outputs and frees the data.
    CullAllPerObjectLightsCombineJob(data);
}

void CullAllPerObjectLightsJob(CullAllPerObjectLightsJobData* data, unsigned int job)
{
    const BlockRange& range = data->ranges[job];
    dynamic_array<CulledLight>& out = *data->jobLights[job];
    const ActiveLights& active = *data->lights;
    // Group boundaries in the order of ActiveLights::lights.
    const int dirEnd = active.numDirLights;
    // The order is directional, spot, point, offscreen spot, offscreen point. With 1, 2, 3 and 1
    // of the first four, the groups end at 1, 3, 6 and 7, and the rest are offscreen points.
    const int spotEnd = dirEnd + active.numSpotLights;
    const int pointEnd = spotEnd + active.numPointLights;
    const int offSpotEnd = pointEnd + active.numOffscreenSpotLights;
    const int lightCount = (int)active.lights.size();
    // Nodes are written by this job only; the array itself is the camera's.
    VisibleNode* nodes = const_cast<VisibleNode*>(data->nodes->data());
    for (size_t k = 0; k < range.rangeSize; ++k)
    {
        const size_t n = range.startIndex + k;
        // Written before the node can be skipped, so a node without lights still gets a valid,
        // empty range. The value counts from the start of this job's array.
        data->jobOffsets[job][k] = (unsigned int)out.size();
        VisibleNode& node = nodes[n];
        if (!data->needsLights[n])
        {
            node.hasOffscreenLights = 0;
            continue;
        }
        const BaseRenderer& renderer = *node.renderer;
        const uint32_t layerMask = 1u << renderer.GetLayer();
        // A node lit by a lightmap, or by light probes on any path but 0, leaves out the lights
        // whose lightmap mode is 1.
        const bool baked = renderer.IsLightmapped(kStaticLightmap) ||
                           (IsUsingLightProbesForRendering(&renderer, data->hasProbeTetrahedra, data->probesBaked) && data->renderPath != 0);
        const Vector3f center = node.worldAABB.GetCenter();
        const size_t first = out.size();
        bool offscreen = false;
        for (int i = 0; i < lightCount; ++i)
        {
            const ActiveLight& light = active.lights[(size_t)i];
            if ((baked && light.lightmapMode == 1) || (light.cullingMask & layerMask) == 0)
                continue;
            const SharedLightData& record = *light.lightData;
            float f;
            // Directional lights reach every node, so no shape is tested and a fixed factor
            // replaces the attenuation; a shadowed one weighs 16 times as much as one without
            // shadows.
            if (i < dirEnd)
                f = record.m_Shadows.m_Type != kShadowNone ? 16.0f : 1.0f;
            else
            {
                const bool spot = (i < spotEnd) || (i >= pointEnd && i < offSpotEnd);
                if (spot ? !SpotTouchesNode(record, light, node) : !PointTouchesNode(light, node))
                    continue;
                // Measured from the centre of the node's world box, so it is one estimate for the
                // whole object.
                f = LightAttenuateApprox(SqrMagnitude(center - record.GetWorldPosition()), record.m_Range);
            }
            // The light is stored as its index in ActiveLights::lights, so that array must keep
            // its order while the results are in use.
            out.push_back(CulledLight{(uint32_t)i, light.luminance * f + GetRenderModeSortBias((LightRenderMode)light.renderMode)});
            if (i >= pointEnd)
                offscreen = true;
        }
        // Starts at this node's first light; sorting the whole array would mix in the lights of
        // earlier nodes.
        std::sort(out.begin() + first, out.end());
        node.hasOffscreenLights = offscreen ? 1 : 0;
    }
}

void CullPerObjectLights(CullResults& results)
{
    // The render loop waits for these lights right after the camera's object lists are built: a
    // few node-light pairs are culled here in less time than the round trip through the workers.
    const size_t pairs = results.nodes.size() * results.activeLights.lights.size();
    // 2,000 nodes under 9 lights stay on this thread, while 5,000 are 45,000 pairs and go to the
    // jobs. In that case the lists may be read only once the fence has completed.
    if (pairs <= (size_t)kMostPerObjectLightPairsCulledOnCallingThread)
        CullAllPerObjectLightsNow(results.renderPath, results.nodes, results.activeLights, results.perObjectLights,
                                  results.perObjectLightOffsets);
    else
        CullAllPerObjectLights(results.perObjectLightsFence, results.renderPath, results.nodes, results.activeLights,
                               results.perObjectLights, results.perObjectLightOffsets);
}

void CullAllPerObjectLightsCombineJob(CullAllPerObjectLightsJobData* data)
{
    // Summed first so that the output is allocated once.
    size_t total = 0;
    for (int job = 0; job < data->jobCount; ++job)
        total += data->jobLights[job]->size();
    dynamic_array<CulledLight>& outLights = *data->outLights;
    dynamic_array<unsigned int>& outOffsets = *data->outOffsets;
    outLights.clear();
    outLights.reserve(total);
    const size_t nodeCount = data->nodes->size();
    // The extra entry closes the last node: the lights of node n run from offset n up to offset n
    // + 1.
    outOffsets.resize_initialized(nodeCount + 1, 0u);
    for (int job = 0; job < data->jobCount; ++job)
    {
        const BlockRange& range = data->ranges[job];
        // If earlier jobs put 7 lights in the output, a node at offset 3 of this job's array
        // starts at 10. The base must be read before this job's lights are added.
        const unsigned int base = (unsigned int)outLights.size();
        for (size_t k = 0; k < range.rangeSize; ++k)
            outOffsets[range.startIndex + k] = data->jobOffsets[job][k] + base;
        const dynamic_array<CulledLight>& lights = *data->jobLights[job];
        outLights.insert(outLights.end(), lights.begin(), lights.end());
    }
    outOffsets[nodeCount] = (unsigned int)outLights.size();
    // Last use of the data: this frees the job arrays and the scratch offsets with it.
    DERUD_DELETE(data, kMemTempJobAlloc);
}
