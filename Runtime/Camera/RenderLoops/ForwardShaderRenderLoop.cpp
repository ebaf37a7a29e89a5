#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Lighting/ForwardLightSetup.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"

namespace
{
constexpr int kForwardRenderPathSlot = 2;
constexpr uint32_t kFirstPassBit = 1u << 24;
constexpr uint32_t kMultiPassBit = 1u << 25;
// Per-pixel lights per object while no quality level is loaded (the default levels' middle).
constexpr int kDefaultPixelLightCount = 4;
constexpr size_t kReservedLightsPerBlock = 3;
// Sorting 3,000 passes takes about 0.15 ms, less than the camera waited on the sort's fence.
constexpr size_t kMostPassesSortedOnCallingThread = 4096;

float SortDistance(const RenderLoopContext& context, const AABB& bounds)
{
    const Vector3f& c = bounds.GetCenter();
    if (context.orthographicSort)
        return context.worldToCamera.Get(2, 0) * c.x + context.worldToCamera.Get(2, 1) * c.y +
               context.worldToCamera.Get(2, 2) * c.z + context.worldToCamera.Get(2, 3);
    return -SqrMagnitude(c - context.cameraPosition);
}
}

namespace
{
// A material reference resolved with its shader and queue. Neighbouring renderers mostly share
// their material, and nothing in the list building creates, destroys or changes objects, so a run
// of references to one material resolves it once. Only a material and shader that resolved as
// referenced are reused: a missing object or one of the wrong class is looked up (and reported)
// again for every reference, as without the reuse.
struct ResolvedMaterial
{
    int id = 0;
    Derud::Material* material = nullptr;
    Shader* shader = nullptr;
    int queue = 0;
};

const ResolvedMaterial& ResolveMaterial(const PPtr<Derud::Material>& reference, ResolvedMaterial& last)
{
    const int id = reference.GetInstanceID();
    if (id != 0 && id == last.id)
        return last;
    last = ResolvedMaterial();
    Derud::Material* material = reference;
    const bool referenced = material != nullptr;
    if (material == nullptr)
        material = Derud::Material::GetDefault();
    last.material = material;
    last.shader = material != nullptr ? material->GetShader() : nullptr;
    if (last.shader == nullptr || last.shader->GetShaderLabShader() == nullptr)
        return last;
    last.queue = material->GetActualRenderQueue();
    if (referenced && last.shader->GetInstanceID() == material->GetShaderPPtr().GetInstanceID())
        last.id = id;
    return last;
}
}

void BuildRenderObjectLists(RenderLoop& loop, CullResults& results)
{
    Shader* replacement = results.shaderReplaceData.replacementShader;
    const int tag = results.shaderReplaceData.replacementTagId;
    ResolvedMaterial last;
    for (const VisibleNode& node : results.nodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || renderer->GetCastShadows() == 3)
            continue;
        const float distance = SortDistance(loop, node.worldAABB) - renderer->GetSortingFudge();
        const Vector3f& c = node.worldAABB.GetCenter();
        const float viewDepth = -(loop.worldToCamera.Get(2, 0) * c.x + loop.worldToCamera.Get(2, 1) * c.y +
                                  loop.worldToCamera.Get(2, 2) * c.z + loop.worldToCamera.Get(2, 3));
        const int count = renderer->GetMaterialCount();
        for (int i = 0; i < count; ++i)
        {
            const ResolvedMaterial& resolved = ResolveMaterial(renderer->GetMaterial(i), last);
            Derud::Material* material = resolved.material;
            Shader* shader = resolved.shader;
            if (shader == nullptr || shader->GetShaderLabShader() == nullptr)
                continue;
            RenderObjectData data;
            int queue = resolved.queue;
            if (replacement != nullptr)
            {
                const int sub = CalculateSubShaderIndexToUse(shader, replacement, tag, material->GetOverrideTag(tag));
                if (sub < 0)
                    continue;
                data.subShaderIndex = (uint16_t)sub;
                if (material->GetCustomRenderQueue() < 0 && replacement->GetShaderLabShader() != nullptr)
                    queue = replacement->GetShaderLabShader()->GetRenderQueue(sub);
                shader = replacement;
            }
            // Bit 15 carries the node's mirroring: the loops set the world-transform sign by it.
            if ((node.transformType & kTransformTypeOddNegativeScale) != 0)
                data.subShaderIndex = (uint16_t)(data.subShaderIndex | 0x8000);
            data.material = material;
            data.queue = (int16_t)queue;
            data.subsetIndex = (uint16_t)renderer->GetSubsetIndex(i);
            data.materialIndex = (uint16_t)i;
            data.lightmapIndices = (uint32_t)(uint16_t)renderer->GetLightmapIndexInt(kStaticLightmap) |
                                   ((uint32_t)(uint16_t)renderer->GetLightmapIndexInt(kDynamicLightmap) << 16);
            data.staticBatchIndex = renderer->GetStaticBatchIndex();
            data.distance = distance;
            data.distanceAlongView = viewDepth;
            data.visibleNode = &node;
            data.shader = shader;
            data.distanceSortPriority = (uint16_t)renderer->GetDistanceSortPriority();
            data.globalLayeringData = renderer->GetSortingKey();
            loop.m_Objects[queue <= 2500 ? 0 : 1].push_back(data);
        }
    }
}

bool IsPassSuitable(uint32_t renderOptions, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps,
                    bool vertexLit, bool hasAdditionalLights)
{
    if ((requiredOptions & renderOptions) != requiredOptions)
        return false;
    if (lightMode == DuvoraDod::kPassAlways)
        return true;
    if (vertexLit)
    {
        switch (lightMode)
        {
        case DuvoraDod::kPassVertex: return !lightmapped;
        case DuvoraDod::kPassVertexLM: return lightmapped && !rgbmLightmaps;
        case DuvoraDod::kPassVertexLMRGBM: return lightmapped && rgbmLightmaps;
        default: return false;
        }
    }
    if (lightMode == DuvoraDod::kPassForwardBase)
        return true;
    return lightMode == DuvoraDod::kPassForwardAdd && hasAdditionalLights;
}

bool IsPassSuitableForward(int lightMode, bool hasAdditionalLights)
{
    return IsPassSuitable(0, 0, lightMode, false, false, false, hasAdditionalLights);
}

ForwardPassRules GetForwardPassRules(int renderPath)
{
    ForwardPassRules rules;
    rules.renderOptions = GetCurrentRenderOptions();
    rules.vertexLitPath = renderPath == kRenderPathVertex;
    const GraphicsCaps& caps = GetGraphicsCaps();
    rules.rgbmLightmaps = caps.shaderCaps >= 30 && caps.hasRGBMLightmaps;
    return rules;
}

bool UseDistanceBuckets(int opaqueSortMode)
{
    if (opaqueSortMode == 1)
        return true;
    if (opaqueSortMode == 2)
        return false;
    return !GetGraphicsCaps().hasHiddenSurfaceRemovalGPU;
}

namespace
{
// The coarse distance of the bucketed sort: the sign, the exponent and one mantissa bit of the
// sort distance, read as an unsigned number (nearer objects have the smaller bucket).
uint32_t DistanceBucket(float distance)
{
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return bits >> 24;
}

// The keys that keep passes of one state together, both queues sort by them: first passes first,
// then (with buckets) the coarse distance, lightmaps, static batches (later batches first),
// shader, material, pass. -1 when `a` goes first, 1 when `b` does, 0 when they tie.
int CompareStateKeys(const RenderPassData& a, const RenderPassData& b, const RenderObjectData& x, const RenderObjectData& y,
                     bool distanceBuckets)
{
    const bool firstA = (a.flags & kFirstPassBit) != 0, firstB = (b.flags & kFirstPassBit) != 0;
    if (firstA != firstB)
        return firstA ? -1 : 1;
    if (distanceBuckets)
    {
        const uint32_t bucketX = DistanceBucket(x.distance), bucketY = DistanceBucket(y.distance);
        if (bucketX != bucketY)
            return bucketX < bucketY ? -1 : 1;
    }
    if (x.lightmapIndices != y.lightmapIndices)
        return x.lightmapIndices < y.lightmapIndices ? -1 : 1;
    if (x.staticBatchIndex != y.staticBatchIndex)
        return x.staticBatchIndex > y.staticBatchIndex ? -1 : 1;
    if (x.shader != y.shader)
        return x.shader->GetInstanceID() < y.shader->GetInstanceID() ? -1 : 1;
    if (x.material != y.material)
        return x.material->GetInstanceID() < y.material->GetInstanceID() ? -1 : 1;
    if ((a.flags & 0xFF) != (b.flags & 0xFF))
        return (a.flags & 0xFF) < (b.flags & 0xFF) ? -1 : 1;
    return 0;
}
} // namespace

bool RenderPassLess(const RenderPassData& a, const RenderPassData& b, const RenderObjectData* objects, bool opaque,
                    bool distanceBuckets)
{
    const RenderObjectData& x = objects[a.objectIndex];
    const RenderObjectData& y = objects[b.objectIndex];
    if (x.globalLayeringData != y.globalLayeringData)
        return x.globalLayeringData < y.globalLayeringData;
    if (x.queue != y.queue)
        return x.queue < y.queue;
    if (opaque)
    {
        if (const int state = CompareStateKeys(a, b, x, y, distanceBuckets))
            return state < 0;
        if (x.distance != y.distance)
            return x.distance > y.distance;  // near before far
        if (x.distanceSortPriority != y.distanceSortPriority)
            return x.distanceSortPriority > y.distanceSortPriority;
        return a.objectIndex < b.objectIndex;
    }
    if (x.distance != y.distance)
        return x.distance < y.distance;  // far before near
    if (x.distanceSortPriority != y.distanceSortPriority)
        return x.distanceSortPriority < y.distanceSortPriority;
    if (x.materialIndex != y.materialIndex)
        return x.materialIndex < y.materialIndex;
    if (const int state = CompareStateKeys(a, b, x, y, distanceBuckets))
        return state < 0;
    return a.objectIndex < b.objectIndex;
}

namespace
{
constexpr int kRenderPathBitForward = 1 << kForwardRenderPathSlot;
constexpr int kRenderPathBitsVertex = (1 << 0) | (1 << 1);

bool IsLightmapped(const RenderObjectData& object)
{
    return (object.lightmapIndices & 0xFFFF) < 0xFFFE;
}

// The sub-shader the forward loop draws the object with, chosen once and written back into the
// object; null when there is none. On the vertex-lit path every object the loop chooses for
// takes its vertex-lit sub-shader.
DuvoraDod::SubShader* ChooseForwardSubShader(RenderObjectData& object, bool vertexLitPath)
{
    DuvoraDod::IntShader* form = object.shader->GetShaderLabShader();
    int sub = object.subShaderIndex & 0x7FFF;
    if (sub == 0x7FFF)
    {
        sub = vertexLitPath ? -1 : form->m_SubShaderForPath[kForwardRenderPathSlot];
        if (sub < 0)
            sub = form->m_SubShaderForPath[IsLightmapped(object) ? 1 : 0];
        if (sub < 0)
            return nullptr;
        object.subShaderIndex = (uint16_t)((object.subShaderIndex & 0x8000) | sub);
    }
    return sub < form->GetSubShaderCount() ? &form->GetSubShader(sub) : nullptr;
}

// Whether the object takes vertex-lit passes and lights: on the vertex-lit path the sub-shader
// chosen is the shader's vertex-lit one; otherwise a sub-shader with vertex-lit passes and no
// forward ones is drawn by those.
bool IsVertexLitObject(const DuvoraDod::SubShader& subShader, const RenderObjectData& object, bool vertexLitPath)
{
    if (vertexLitPath)
    {
        const DuvoraDod::IntShader* form = object.shader->GetShaderLabShader();
        const int sub = object.subShaderIndex & 0x7FFF;
        return sub == form->m_SubShaderForPath[IsLightmapped(object) ? 1 : 0];
    }
    return (subShader.m_RenderPathBits & kRenderPathBitForward) == 0 && (subShader.m_RenderPathBits & kRenderPathBitsVertex) != 0;
}

bool HasAddPass(const DuvoraDod::SubShader& subShader)
{
    for (int p = 0; p < subShader.GetPassCount(); ++p)
        if (subShader.GetPass(p).GetLightMode() == DuvoraDod::kPassForwardAdd)
            return true;
    return false;
}
}

void CollectRenderPasses(dynamic_array<RenderObjectData>& objects, dynamic_array<RenderPassData>& passes, const int* addLightCounts,
                         const ForwardPassRules& rules)
{
    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderObjectData& object = objects[i];
        DuvoraDod::SubShader* subShaderPtr = ChooseForwardSubShader(object, rules.vertexLitPath);
        if (subShaderPtr == nullptr)
            continue;  // nothing this loop can draw
        DuvoraDod::SubShader& subShader = *subShaderPtr;
        const bool vertexLit = IsVertexLitObject(subShader, object, rules.vertexLitPath);
        const bool lightmapped = IsLightmapped(object);
        const size_t first = passes.size();
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            DuvoraDod::Pass& pass = subShader.GetPass(p);
            const int addLights = addLightCounts != nullptr ? std::min(addLightCounts[i], kMaxAddLightsPerObject) : 0;
            if (!IsPassSuitable(rules.renderOptions, pass.GetRequiredOptions(), pass.GetLightMode(), lightmapped, rules.rgbmLightmaps,
                                vertexLit, addLights > 0))
                continue;
            // An additive pass draws once per per-pixel light, the light's place in bits 16-23.
            const int repeats = pass.GetLightMode() == DuvoraDod::kPassForwardAdd ? addLights : 1;
            for (int light = 0; light < repeats; ++light)
            {
                RenderPassData data;
                data.pass = &pass;
                data.objectIndex = (int)i;
                data.flags = (uint32_t)p | ((uint32_t)pass.GetLightMode() << 8) | ((uint32_t)light << 16) |
                             (passes.size() == first ? kFirstPassBit : 0);
                passes.push_back(data);
            }
        }
        if (passes.size() - first > 1)
        {
            for (size_t k = first; k < passes.size(); ++k)
                passes[k].flags |= kMultiPassBit;
        }
    }
}

namespace
{
// What RenderPassLess reads of a pass and its object, side by side: sorting these compares
// without reaching through the object list or asking objects for their instance ids.
struct PassSortKey
{
    uint32_t layering;
    int16_t queue;
    uint16_t distanceSortPriority;
    uint32_t lightmapIndices;
    int32_t staticBatchIndex;
    const Shader* shader;
    const Derud::Material* material;
    int32_t shaderID;
    int32_t materialID;
    float distance;
    uint16_t materialIndex;
    uint8_t first;
    uint8_t bucket;  // the coarse distance, read only with distance buckets
    uint8_t passIndex;
    int32_t objectIndex;
    int32_t position;  // where the pass stood before the sort
};

// The pass's own state below layering and queue (first pass, the coarse distance with buckets,
// lightmaps, static batch, shader, material, pass index): true where the two differ, with `less`
// their order.
inline bool PassStateDiffers(const PassSortKey& x, const PassSortKey& y, bool buckets, bool& less)
{
    if (x.first != y.first)
        less = x.first != 0;
    else if (buckets && x.bucket != y.bucket)
        less = x.bucket < y.bucket;
    else if (x.lightmapIndices != y.lightmapIndices)
        less = x.lightmapIndices < y.lightmapIndices;
    else if (x.staticBatchIndex != y.staticBatchIndex)
        less = x.staticBatchIndex > y.staticBatchIndex;
    else if (x.shader != y.shader)
        less = x.shaderID < y.shaderID;
    else if (x.material != y.material)
        less = x.materialID < y.materialID;
    else if (x.passIndex != y.passIndex)
        less = x.passIndex < y.passIndex;
    else
        return false;
    return true;
}

// RenderPassLess on the keys: the same answer for every pair, so the sort makes the same order.
bool KeyLess(const PassSortKey& x, const PassSortKey& y, bool opaque, bool buckets)
{
    if (x.layering != y.layering)
        return x.layering < y.layering;
    if (x.queue != y.queue)
        return x.queue < y.queue;
    if (opaque)
    {
        bool less;
        if (PassStateDiffers(x, y, buckets, less))
            return less;
        if (x.distance != y.distance)
            return x.distance > y.distance;
        if (x.distanceSortPriority != y.distanceSortPriority)
            return x.distanceSortPriority > y.distanceSortPriority;
        return x.objectIndex < y.objectIndex;
    }
    if (x.distance != y.distance)
        return x.distance < y.distance;
    if (x.distanceSortPriority != y.distanceSortPriority)
        return x.distanceSortPriority < y.distanceSortPriority;
    if (x.materialIndex != y.materialIndex)
        return x.materialIndex < y.materialIndex;
    bool less;
    if (PassStateDiffers(x, y, buckets, less))
        return less;
    return x.objectIndex < y.objectIndex;
}
}

namespace
{
// The opaque order in two numbers: the rank of the pass's state (layering, queue, first pass,
// lightmaps, static batch, shader, material, pass index) among the states present, the distance
// (nearer first) and the priority (higher first) in `high`, then the object. The comparison
// gives the same order whenever no distance is NaN (every other pair of values compares as the
// ordered bit patterns do, once the zeros share one sign) and the states rank in 16 bits.
struct PackedPassKey
{
    uint64_t high;
    int32_t objectIndex;
    int32_t position;
};

bool StateLess(const PassSortKey& x, const PassSortKey& y)
{
    if (x.layering != y.layering)
        return x.layering < y.layering;
    if (x.queue != y.queue)
        return x.queue < y.queue;
    bool less;
    return PassStateDiffers(x, y, false, less) && less;
}

bool SameState(const PassSortKey& x, const PassSortKey& y)
{
    return x.layering == y.layering && x.queue == y.queue && x.first == y.first && x.lightmapIndices == y.lightmapIndices &&
           x.staticBatchIndex == y.staticBatchIndex && x.shader == y.shader && x.material == y.material && x.passIndex == y.passIndex;
}

// False (nothing packed) with a NaN distance or more states than the search below keeps.
bool PackOpaqueKeys(const dynamic_array<PassSortKey>& keys, dynamic_array<PackedPassKey>& packed)
{
    constexpr size_t kMaxStates = 64;
    const PassSortKey* states[kMaxStates];
    uint16_t stateOf[kMaxStates];
    size_t stateCount = 0;
    packed.resize_uninitialized(keys.size());
    size_t last = 0;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const PassSortKey& key = keys[i];
        if (key.distance != key.distance)
            return false;
        // Passes of one state mostly follow each other: the last state found is tried first.
        size_t state = stateCount != 0 && SameState(*states[last], key) ? last : stateCount;
        for (size_t k = 0; state == stateCount && k < stateCount; ++k)
            if (SameState(*states[k], key))
                state = k;
        if (state == stateCount)
        {
            if (stateCount == kMaxStates)
                return false;
            states[stateCount++] = &key;
        }
        last = state;
        packed[i].high = state;  // the state's index for now; its rank below
        const float distance = key.distance == 0.0f ? 0.0f : key.distance;
        uint32_t bits;
        std::memcpy(&bits, &distance, 4);
        const uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
        packed[i].high |= ((uint64_t)(~ascending) << 16 | (uint64_t)(0xFFFFu - key.distanceSortPriority)) << 8;
        packed[i].objectIndex = key.objectIndex;
        packed[i].position = key.position;
    }
    // Rank the states by their own comparison (few of them).
    uint16_t order[kMaxStates];
    for (size_t k = 0; k < stateCount; ++k)
        order[k] = (uint16_t)k;
    std::sort(order, order + stateCount, [&](uint16_t a, uint16_t b) { return StateLess(*states[a], *states[b]); });
    for (size_t r = 0; r < stateCount; ++r)
        stateOf[order[r]] = (uint16_t)r;
    for (PackedPassKey& key : packed)
    {
        const size_t state = (size_t)(key.high & 0xFFu);
        key.high = (key.high & ~uint64_t(0xFF)) | ((uint64_t)stateOf[state] << 56);
    }
    return true;
}
}

void SortRenderPasses(dynamic_array<RenderPassData>& passes, const RenderObjectData* objects, bool opaque, bool distanceBuckets)
{
    const size_t count = passes.size();
    if (count < 2)
        return;
    dynamic_array<PassSortKey> keys(kMemTempAlloc);
    keys.resize_uninitialized(count);
    // Instance ids asked once per run of passes sharing a shader or material, not per comparison.
    const Shader* lastShader = nullptr;
    const Derud::Material* lastMaterial = nullptr;
    int32_t lastShaderID = 0, lastMaterialID = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const RenderPassData& pass = passes[i];
        const RenderObjectData& object = objects[pass.objectIndex];
        PassSortKey& key = keys[i];
        key.layering = object.globalLayeringData;
        key.queue = object.queue;
        key.distanceSortPriority = object.distanceSortPriority;
        key.lightmapIndices = object.lightmapIndices;
        key.staticBatchIndex = object.staticBatchIndex;
        key.shader = object.shader;
        key.material = object.material;
        if (object.shader != lastShader || i == 0)
        {
            lastShader = object.shader;
            lastShaderID = object.shader != nullptr ? object.shader->GetInstanceID() : 0;
        }
        if (object.material != lastMaterial || i == 0)
        {
            lastMaterial = object.material;
            lastMaterialID = object.material != nullptr ? object.material->GetInstanceID() : 0;
        }
        key.shaderID = lastShaderID;
        key.materialID = lastMaterialID;
        key.distance = object.distance;
        key.materialIndex = object.materialIndex;
        key.first = (pass.flags & kFirstPassBit) != 0 ? 1 : 0;
        key.bucket = (uint8_t)DistanceBucket(object.distance);
        key.passIndex = (uint8_t)(pass.flags & 0xFF);
        key.objectIndex = pass.objectIndex;
        key.position = (int32_t)i;
    }
    dynamic_array<RenderPassData> sorted(kMemTempAlloc);
    sorted.resize_uninitialized(count);
    dynamic_array<PackedPassKey> packed(kMemTempAlloc);
    // The packed keys rank whole states, which the coarse distance would split: with buckets the
    // passes sort on their keys as they are.
    if (opaque && !distanceBuckets && PackOpaqueKeys(keys, packed))
    {
        std::sort(packed.begin(), packed.end(), [](const PackedPassKey& a, const PackedPassKey& b) {
            return a.high != b.high ? a.high < b.high : a.objectIndex < b.objectIndex;
        });
        for (size_t i = 0; i < count; ++i)
            sorted[i] = passes[(size_t)packed[i].position];
    }
    else
    {
        std::sort(keys.begin(), keys.end(),
                  [opaque, distanceBuckets](const PassSortKey& a, const PassSortKey& b) { return KeyLess(a, b, opaque, distanceBuckets); });
        for (size_t i = 0; i < count; ++i)
            sorted[i] = passes[(size_t)keys[i].position];
    }
    for (size_t i = 0; i < count; ++i)
        passes[i] = sorted[i];
}

namespace
{
struct SortJobData
{
    dynamic_array<RenderPassData>* passes;
    const RenderObjectData* objects;
    bool opaque;
    bool distanceBuckets;
};

void SortRenderPassDataJob(void* userData)
{
    SortJobData& data = *static_cast<SortJobData*>(userData);
    SortRenderPasses(*data.passes, data.objects, data.opaque, data.distanceBuckets);
}

// Draws the camera renderables whose keys lie in [from, to] (to inclusive when inclusive),
// each once per loop call.
void DrawRenderables(RenderLoopContext& context, RenderManager::Renderables::const_iterator& next,
                     RenderManager::Renderables::const_iterator end, int to, bool inclusive, BatchRenderer& batch)
{
    if (context.skipRenderables || context.cullResults == nullptr)
        return;
    while (next != end && (inclusive ? next->first <= to : next->first < to))
    {
        if (next->first >= context.renderQueueStart)
        {
            batch.Flush();
            next->second->RenderRenderable(*context.cullResults, *g_SharedPassContext);
        }
        ++next;
    }
}
}

namespace
{
// The forward light choice of every object, one block per visible node and kind of passes in
// `buffer`, at offsets[object]. Without cull results (or lights) every block holds the ambient
// alone, so a lit pass never reads another camera's lights.
void FindObjectLights(const RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, const ForwardPassRules& rules,
                      dynamic_array<unsigned char>& buffer, dynamic_array<size_t>& offsets, dynamic_array<int>& addLightCounts)
{
    offsets.resize_uninitialized(objects.size());
    addLightCounts.resize_uninitialized(objects.size());
    // Room for every object's block with three lights: appending then seldom moves the buffer.
    buffer.reserve(objects.size() * (sizeof(ForwardLightsBlock) + kReservedLightsPerBlock * sizeof(const ActiveLight*)));
    CullResults* results = context.cullResults;
    static const ActiveLights kNoLights;
    static const VisibleNode kNoNode;
    const ActiveLights* lights = &kNoLights;
    const VisibleNode* nodes = nullptr;
    size_t nodeCount = 0;
    if (results != nullptr)
    {
        CompleteFenceInternal(results->perObjectLightsFence);
        lights = &results->activeLights;
        if (results->perObjectLightOffsets.size() >= results->nodes.size() && !results->nodes.empty())
        {
            nodes = results->nodes.data();
            nodeCount = results->nodes.size();
        }
    }
    FindForwardLightsParams params;
    params.pixelLightCount = kDefaultPixelLightCount;
    if (const QualitySettings* quality = GetQualitySettingsPtr())
        if (const QualitySettings::QualitySetting* level = quality->GetCurrentPtr())
            params.pixelLightCount = level->pixelLightCount;
    // The vertex-lit path has no pixel lights.
    if (rules.vertexLitPath)
        params.pixelLightCount = 0;
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        params.ambientSH = settings->GetFinalAmbientProbe();
    if (const LightmapSettings* lightmaps = GetLightmapSettingsPtr())
    {
        params.canInterpolateProbes = lightmaps->HasLightProbeTetrahedra();
        params.probesBaked = lightmaps->AreLightProbesBaked();
    }

    // A node's objects (its materials) share its block while they take lights alike.
    struct NodeBlock
    {
        size_t offset = SIZE_MAX;
        uint8_t flags = 0;
    };
    dynamic_array<NodeBlock> nodeBlocks(kMemTempAlloc);
    nodeBlocks.resize_initialized(nodeCount, NodeBlock());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderObjectData& object = objects[i];
        const VisibleNode& node = object.visibleNode != nullptr ? *object.visibleNode : kNoNode;
        // How the object takes lights depends on the passes it is drawn with.
        const DuvoraDod::SubShader* subShader = object.shader != nullptr && object.shader->GetShaderLabShader() != nullptr
                                                    ? ChooseForwardSubShader(object, rules.vertexLitPath)
                                                    : nullptr;
        uint8_t flags = IsLightmapped(object) ? kForwardLightsLightmapped : 0;
        if (subShader != nullptr && IsVertexLitObject(*subShader, object, rules.vertexLitPath))
            flags |= kForwardLightsVertexLit;
        else if (subShader == nullptr || !HasAddPass(*subShader))
            flags |= kForwardLightsNoAddPass;

        const size_t n = nodes != nullptr && object.visibleNode != nullptr ? (size_t)(object.visibleNode - nodes) : SIZE_MAX;
        const bool listed = n < nodeCount;
        if (listed && nodeBlocks[n].offset != SIZE_MAX && nodeBlocks[n].flags == flags)
        {
            offsets[i] = nodeBlocks[n].offset;
            continue;
        }
        const CulledLight* culled = nullptr;
        unsigned int count = 0;
        if (listed)
        {
            const dynamic_array<unsigned int>& starts = results->perObjectLightOffsets;
            const unsigned int begin = starts[n];
            const unsigned int end = n + 1 < starts.size() ? starts[n + 1] : (unsigned int)results->perObjectLights.size();
            if (begin < end && end <= results->perObjectLights.size())
            {
                culled = results->perObjectLights.data() + begin;
                count = end - begin;
            }
        }
        params.flags = flags;
        offsets[i] = FindForwardLightsForObject(buffer, culled, count, *lights, node, params);
        if (listed)
            nodeBlocks[n] = NodeBlock{offsets[i], flags};
    }
    for (size_t i = 0; i < objects.size(); ++i)
        addLightCounts[i] = GetForwardLightsBlock(buffer, offsets[i]).addLightCount;
}

const SphericalHarmonicsL2 kNoAmbient;

// The passes of the vertex-lit sub-shaders, each lit by the object's vertex lights.
bool IsVertexLitMode(int lightMode)
{
    return lightMode == DuvoraDod::kPassVertex || lightMode == DuvoraDod::kPassVertexLM || lightMode == DuvoraDod::kPassVertexLMRGBM;
}

// What a pass's light set-up depends on, so passes of equal state share it: the object's light
// block and the pass's light (none, the base lights, or one additive light), and whether the
// object receives shadows (a receiver and a non-receiver of one light differ in shadow keywords).
uint64_t PassLightState(int lightMode, size_t lightOffset, int addLight, bool receives)
{
    uint64_t lightState = 0;
    if (lightMode == DuvoraDod::kPassForwardBase || IsVertexLitMode(lightMode))
        lightState = (uint64_t)lightOffset << 9 | 1;
    else if (lightMode == DuvoraDod::kPassForwardAdd)
        lightState = (uint64_t)lightOffset << 9 | (uint64_t)addLight << 1;
    if (receives && lightState != 0)
        lightState |= uint64_t(1) << 63;
    return lightState;
}

// Whether two passes of one light mode load the same lights: what SetupPassLights reads of their
// blocks is equal (the base pass its main and vertex lights with their fades, an additive pass its
// one light and fade, a vertex-lit pass its vertex lights), and both receive shadows or neither.
// Neighbouring objects mostly take the same lights through blocks of their own: comparing what
// the blocks hold, not where they lie, lets such a pass keep the state set up for the one before.
bool SameLightSetup(int lightMode, const ForwardLightsBlock& a, int addA, bool receivesA, const ForwardLightsBlock& b, int addB,
                    bool receivesB)
{
    const bool base = lightMode == DuvoraDod::kPassForwardBase;
    const bool vertex = IsVertexLitMode(lightMode);
    const bool add = lightMode == DuvoraDod::kPassForwardAdd;
    if (!base && !vertex && !add)
        return true;  // the pass reads no lights
    if (receivesA != receivesB)
        return false;
    if (add)
    {
        const float blendA = addA == a.addLightCount - 1 ? a.lastAddLightBlend : 1.0f;
        const float blendB = addB == b.addLightCount - 1 ? b.lastAddLightBlend : 1.0f;
        return a.GetLights()[addA] == b.GetLights()[addB] && blendA == blendB;
    }
    // The most vertex lights each setup loads: four in the base pass, eight in a vertex-lit one.
    const int limit = base ? kMaxForwardVertexLights : 8;
    const int count = std::min(a.vertexLightCount, limit);
    if (count != std::min(b.vertexLightCount, limit))
        return false;
    for (int i = 0; i < count; ++i)
        if (a.GetVertexLights()[i] != b.GetVertexLights()[i])
            return false;
    if (vertex)
        return true;
    if (a.mainLight != b.mainLight)
        return false;
    return count == 0 || (a.lastAddLightBlend == b.lastAddLightBlend && a.lastVertexLightBlend == b.lastVertexLightBlend);
}

// Loads the pass's lights and their shadows: the base pass its main and vertex lights, an additive
// pass its one light, a vertex-lit pass its (up to eight) lights without shadows.
void SetupPassLights(RenderLoopContext& context, int lightMode, const ForwardLightsBlock& lights, int addLight,
                     bool receives)
{
    Camera& camera = *context.camera;
    if (lightMode == DuvoraDod::kPassForwardBase)
    {
        SetupForwardBaseLights(lights, *g_SharedPassContext);
        const ActiveLight* main = lights.mainLight;
        SetupPassShadows(camera, main, main != nullptr ? FindLightShadow(context.renderLoop, *main) : nullptr, receives,
                         *g_SharedPassContext);
    }
    else if (lightMode == DuvoraDod::kPassForwardAdd)
    {
        const float blend = addLight == lights.addLightCount - 1 ? lights.lastAddLightBlend : 1.0f;
        const ActiveLight* light = lights.GetLights()[addLight];
        SetupForwardAddLight(*light->lightData, blend, *g_SharedPassContext);
        // An additive pass only adds light where the light reaches: pixels outside its screen
        // bounds would add nothing, so they are not shaded at all.
        SetLightScissorRect(light->screenRect, context.renderRectangle, false, GetGfxDevice());
        SetupPassShadows(camera, light, FindLightShadow(context.renderLoop, *light), receives, *g_SharedPassContext);
    }
    else
    {
        SetNoShadowsKeywords(*g_SharedPassContext);
        if (IsVertexLitMode(lightMode))
            SetupVertexLights(lights.vertexLightCount, lights.GetVertexLights(), *g_SharedPassContext);
        else
            SetupVertexLightShaderParams(0, nullptr, *g_SharedPassContext);  // none left by a lit pass before
    }
}
}

namespace
{
// The light blocks of the loop's objects and their sorted passes, with the target cleared (when
// asked) and the command buffers before the loop run.
struct ForwardFrame
{
    dynamic_array<unsigned char> lightBlocks = dynamic_array<unsigned char>(kMemTempAlloc);
    dynamic_array<size_t> lightOffsets = dynamic_array<size_t>(kMemTempAlloc);
    dynamic_array<RenderPassData> passes = dynamic_array<RenderPassData>(kMemTempAlloc);
};

void PrepareForwardFrame(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque, bool clearFrameBuffer,
                         int renderFlags, const ForwardPassRules& rules, bool shadows, ForwardFrame& frame)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    dynamic_array<int> addLightCounts(kMemTempAlloc);
    FindObjectLights(context, objects, rules, frame.lightBlocks, frame.lightOffsets, addLightCounts);
    // The maps of the lights these objects take shadows from, drawn before the objects (whatever
    // path hands them over: the forward objects of a deferred camera receive them too). A map
    // this camera render drew already is taken from its cache.
    if (shadows && context.renderLoop != nullptr && context.cullResults != nullptr)
        RenderForwardShadowMaps(*context.renderLoop, *context.cullResults, objects, frame.lightBlocks, frame.lightOffsets,
                                *g_SharedPassContext);
    // The scene's ambient colours, and the colour space the spherical-harmonics ambient (always
    // linear) is turned back from in a gamma frame.
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    UpdateColorSpaceShaderProperties();
    frame.passes.reserve(objects.size());
    CollectRenderPasses(objects, frame.passes, addLightCounts.data(), rules);
    // A short list sorts here in less time than a worker takes to pick the job up; a long one
    // sorts on a worker while the target is cleared and the command buffers run.
    SortJobData sortData{&frame.passes, objects.data(), opaque, UseDistanceBuckets(camera.GetOpaqueSortMode())};
    JobFence sortFence;
    if (frame.passes.size() <= kMostPassesSortedOnCallingThread)
        SortRenderPassDataJob(&sortData);
    else
        ScheduleJobInternal(sortFence, &SortRenderPassDataJob, &sortData);

    device.SetViewMatrix(context.worldToCamera);
    if (clearFrameBuffer)
        camera.ClearNoSkybox(false);
    else
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
    // The lens's invisible area is masked in depth before the opaque objects, unless the caller
    // draws into a target whose mask is drawn already.
    if (opaque && (renderFlags & kRenderFlagDontCopyTarget) == 0)
        if (IVRDevice* vr = GetIVRDevice())
            vr->RenderOcclusionMesh();
    ExecuteCameraCommandBuffers(camera, opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha,
                                *g_SharedPassContext);
    CompleteFenceInternal(sortFence);
}

// The scissor an additive pass sets is taken back before any other draw, to what the caller had
// (a camera drawing into part of its target may have one on).
class LightScissor
{
public:
    explicit LightScissor(GfxDevice& device)
        : m_Device(device), m_CallerScissor(device.IsScissorEnabled()), m_CallerRect(device.GetScissorRect())
    {
    }
    // The additive pass just set up has set the light's rectangle.
    void Began() { m_On = true; }
    void End()
    {
        if (m_On)
            ClearScissorRect(m_CallerScissor, m_CallerRect, m_Device);
        m_On = false;
    }

private:
    GfxDevice& m_Device;
    const bool m_CallerScissor;
    const RectInt m_CallerRect;
    bool m_On = false;
};

// What the loop keeps of the pass drawn before: a pass of the same state sets nothing up again.
struct PreviousPass
{
    const RenderObjectData* object = nullptr;  // null: set the next pass up whatever it is
    const DuvoraDod::Pass* pass = nullptr;
    const ChannelAssigns* channels = nullptr;
    uint64_t lightState = 0;
    const ForwardLightsBlock* lights = nullptr;
    int addLight = 0;
    bool receives = false;
    int disableBatchingMode = 0;  // the shader's batching rule, looked up once per state
};

// LOD fades compare in sixteenths, as the device quantises them.
int QuantizedLODFade(float fade)
{
    return (int)std::floor(fade * 16.0f);
}

// The pass's state without its lights, as the pass before left it.
bool SameMaterialState(const PreviousPass& previous, const RenderObjectData& object, const RenderPassData& passData)
{
    const RenderObjectData* before = previous.object;
    return before != nullptr && previous.pass == passData.pass && before->material == object.material &&
           before->shader == object.shader && before->subShaderIndex == object.subShaderIndex &&
           before->lightmapIndices == object.lightmapIndices &&
           QuantizedLODFade(before->visibleNode->lodFade) == QuantizedLODFade(object.visibleNode->lodFade) &&
           before->visibleNode->renderer->GetCustomProperties() == object.visibleNode->renderer->GetCustomProperties();
}

// Everything the draws of one loop share: the batch with its constant caches, the lightmaps and
// reflections, the renderables still to draw, the light scissor and the pass before.
//
// Lit passes load their object's lights before they are set: the base pass its main and vertex
// lights and the object's spherical harmonics, each additive pass its one light, a vertex-lit
// pass its (up to eight) lights. Each object draws with its own reflection sample, uploaded only
// when it differs from the one before.
class ForwardPassDrawer
{
public:
    ForwardPassDrawer(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects, const ForwardFrame& frame,
                      bool disableDynamicBatching, bool shadows)
        : m_Context(context), m_Objects(objects), m_Frame(frame), m_DisableDynamicBatching(disableDynamicBatching),
          m_Shadows(shadows),
          m_AmbientCache(m_Batch), m_LightmapCache(m_Batch), m_LightmapSettings(GetLightmapSettingsPtr()),
          m_DefaultReflection(GetDefaultReflectionSample()), m_ReflectionCache(m_Batch, m_DefaultReflection),
          m_Renderables(GetRenderManager().GetRenderables()), m_NextRenderable(m_Renderables.begin()),
          m_CurrentQueue(context.renderQueueStart), m_Scissor(GetGfxDevice())
    {
        SetupLightmaps(m_LightmapSettings, *g_SharedPassContext);
    }

    void Draw(const RenderPassData& passData)
    {
        const RenderObjectData& object = m_Objects[passData.objectIndex];
        if (object.queue > m_CurrentQueue)
            EnterQueue(object.queue);
        DrawPass(passData, object);
    }

    // The camera renderables left below the end of the queue range.
    void Finish()
    {
        m_Batch.Flush();
        SetNoShadowsKeywords(*g_SharedPassContext);
        m_Scissor.End();
        SetupObjectLightmaps(m_LightmapSettings, 0xFFFFFFFFu, *g_SharedPassContext);
        DrawRenderables(m_Context, m_NextRenderable, m_Renderables.end(), m_Context.renderQueueEnd, false, m_Batch);
    }

private:
    // Shadows fall on an object of a list that takes them (an opaque one, off the vertex-lit
    // path) whose renderer takes them and that lies within the shadow range. A transparent object
    // finds the opaque objects' maps in the camera's cache, yet receives none.
    bool Receives(const RenderObjectData& object) const
    {
        const VisibleNode& node = *object.visibleNode;
        if (!m_Shadows || !node.renderer->GetReceiveShadows())
            return false;
        return m_Context.cullResults == nullptr || IsObjectWithinShadowRange(m_Context.cullResults->shadowCullData, node.worldAABB);
    }

    // The camera renderables up to and including the object's queue draw before it.
    void EnterQueue(int queue)
    {
        m_Batch.Flush();
        m_Scissor.End();
        SetupObjectLightmaps(m_LightmapSettings, 0xFFFFFFFFu, *g_SharedPassContext);
        DrawRenderables(m_Context, m_NextRenderable, m_Renderables.end(), queue, true, m_Batch);
        m_CurrentQueue = queue;
        // The renderables drew with their own state, and the scissor is off: set up again.
        m_Previous.object = nullptr;
    }

    void DrawPass(const RenderPassData& passData, const RenderObjectData& object)
    {
        // Which lights the pass reads: none, the object's block (base) or one of its lights (add).
        const int lightMode = (int)((passData.flags >> 8) & 0xFF);
        const size_t lightOffset = m_Frame.lightOffsets[passData.objectIndex];
        const ForwardLightsBlock& lights = GetForwardLightsBlock(m_Frame.lightBlocks, lightOffset);
        const int addLight = (int)((passData.flags >> 16) & 0xFF);
        const bool receives = Receives(object);
        const uint64_t lightState = PassLightState(lightMode, lightOffset, addLight, receives);
        const bool multiPass = (passData.flags & kMultiPassBit) != 0;
        const bool refuseBatching = object.staticBatchIndex == 0 && (m_DisableDynamicBatching || multiPass);
        // The batch still breaks wherever the object's light block does, as it always has.
        const bool sameMaterialState = SameMaterialState(m_Previous, object, passData);
        const bool sameState = sameMaterialState && m_Previous.lightState == lightState;
        // The lights and the pass set up for the pass before serve this one as they are.
        const bool sameSetup = sameState || (sameMaterialState && SameLightSetup(lightMode, *m_Previous.lights, m_Previous.addLight,
                                                                                 m_Previous.receives, lights, addLight, receives));
        if (!sameState)
        {
            const DuvoraDod::IntShader* form = object.shader != nullptr ? object.shader->GetShaderLabShader() : nullptr;
            m_Previous.disableBatchingMode = form != nullptr ? form->m_DisableBatching : 0;
        }
        const bool shaderDisablesBatching = m_Previous.disableBatchingMode == 1 ||
                                            (m_Previous.disableBatchingMode == 2 && object.visibleNode->lodFade != 0.0f);
        if (!sameState || refuseBatching || shaderDisablesBatching)
            m_Batch.Flush();
        if (!sameState)
        {
            GfxDevice& device = GetGfxDevice();
            SetupLODFade(device, *g_SharedPassContext, object.visibleNode->lodFade);
            SetupOddNegativeScale(device, (object.subShaderIndex & 0x8000) != 0);
        }
        // Only the base pass takes the object's ambient; every other pass finds none.
        if (lightMode == DuvoraDod::kPassForwardBase)
            m_AmbientCache.Apply(lights.sh);
        else
            m_AmbientCache.Apply(kNoAmbient);
        if (!sameSetup)
            SetupPass(passData, object, lightMode, lights, addLight, receives);
        m_Previous.object = &object;
        m_Previous.lightState = lightState;
        if (m_Previous.channels == nullptr)
            return;
        m_Batch.SetAllowDynamicBatching(!refuseBatching);
        const VisibleNode& node = *object.visibleNode;
        m_LightmapCache.Apply(*node.renderer, object.staticBatchIndex != 0);
        m_ReflectionCache.ApplyObject(*node.renderer, node.worldAABB, m_DefaultReflection);
        m_Batch.Add(*node.renderer, node.worldMatrix, node.transformType, object.subsetIndex, m_Previous.channels);
    }

    // The pass's lights, lightmaps and material pass, remembered for the passes after it.
    void SetupPass(const RenderPassData& passData, const RenderObjectData& object, int lightMode, const ForwardLightsBlock& lights,
                   int addLight, bool receives)
    {
        // An additive pass after another sets its own rectangle over the one before: the scissor
        // stays on between them instead of going off and on again around each draw (on llvmpipe
        // every such switch is a new rasterizer state).
        const bool additive = lightMode == DuvoraDod::kPassForwardAdd;
        if (!additive)
            m_Scissor.End();
        SetupPassLights(m_Context, lightMode, lights, addLight, receives);
        if (additive)
            m_Scissor.Began();
        SetupObjectLightmaps(m_LightmapSettings, object.lightmapIndices, *g_SharedPassContext);
        m_Previous.channels =
            object.material->SetPassFast(passData.pass, *g_SharedPassContext, object.shader, (int)(passData.flags & 0xFF));
        // The pass has taken its shadow variant: what draws next with a pass of its own (another
        // object's, a renderable's, the sky) must not find the receiver's shadows on.
        if (lightMode == DuvoraDod::kPassForwardBase || lightMode == DuvoraDod::kPassForwardAdd)
            SetNoShadowsKeywords(*g_SharedPassContext);
        m_Previous.pass = passData.pass;
        m_Previous.lights = &lights;
        m_Previous.addLight = addLight;
        m_Previous.receives = receives;
    }

    RenderLoopContext& m_Context;
    const dynamic_array<RenderObjectData>& m_Objects;
    const ForwardFrame& m_Frame;
    const bool m_DisableDynamicBatching;
    const bool m_Shadows;
    BatchRenderer m_Batch;
    SHConstantCache m_AmbientCache;
    LightmapSTCache m_LightmapCache;
    const LightmapSettings* m_LightmapSettings;
    const ReflectionSample m_DefaultReflection;
    ReflectionProbeCache m_ReflectionCache;
    const RenderManager::Renderables& m_Renderables;
    RenderManager::Renderables::const_iterator m_NextRenderable;
    int m_CurrentQueue;
    LightScissor m_Scissor;
    PreviousPass m_Previous;
};
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque,
                               bool disableDynamicBatching, bool clearFrameBuffer, int renderFlags)
{
    const ForwardPassRules rules = GetForwardPassRules(context.cullResults != nullptr ? context.cullResults->renderPath : kRenderPathForward);
    // Shadows fall on opaque lists only, never on the vertex-lit path.
    const bool shadows = opaque && !rules.vertexLitPath && context.camera->CalculateCanDoShadows();
    ForwardFrame frame;
    PrepareForwardFrame(context, objects, opaque, clearFrameBuffer, renderFlags, rules, shadows, frame);
    {
        ForwardPassDrawer drawer(context, objects, frame, disableDynamicBatching, shadows);
        for (const RenderPassData& passData : frame.passes)
            drawer.Draw(passData);
        drawer.Finish();
    }
    GetGfxDevice().SetViewMatrix(context.worldToCamera);
    ExecuteCameraCommandBuffers(*context.camera, opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha,
                                *g_SharedPassContext);
}
