/*
 * Draws a set of objects again, either with a replacement shader or with shadow-caster passes that
 * lay down depth. Both passes work alike: each material slot to draw becomes a PassSource, the
 * prepare step drops unsuitable ones and turns the rest into records with a packed sort key, the
 * records are sorted on jobs, and the calling thread draws them in order. Records name their
 * culled node by index, and the node list points into the caller's data, which must stay alive and
 * unmoved until drawing ends. Both passes share gLastStats, and each starts it afresh.
 */
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Jobs/QSortMT.h"

namespace
{
// Above this queue a material is transparent: it writes no depth.
constexpr int kLastOpaqueQueue = 2500;
// A renderer that draws shadows only.
constexpr uint8_t kShadowsOnly = 3;

ReplacementPassStats gLastStats;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// One object to draw as a pass sees it: the culled node, one material slot, its distance.
struct PassSource
{
    const VisibleNode* node;
    Derud::Material* material;
    int materialIndex;
    float distance;
};

// View-space depth of the bounds centre (row 2 of the view matrix with its translation).
float ViewDepth(const Matrix4x4f& view, const AABB& bounds)
{
    const Vector3f& c = bounds.GetCenter();
    // For a view that only shifts z by -10, a centre at z = 4 comes out as -6.
    return view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
}

// The shared part of both passes: the node list (each renderer once) and the records, drawn
// after a sort on a job.
template<class Record>
struct PassData
{
    Matrix4x4f view = Matrix4x4f::identity;
    // Filled by CopyFrom before drawing, so the keywords and vectors a pass sets stay out of the
    // caller's context.
    ShaderPassContext context;
    dynamic_array<const VisibleNode*> nodes = dynamic_array<const VisibleNode*>(kMemTempAlloc);
    dynamic_array<Record> records = dynamic_array<Record>(kMemTempAlloc);
    std::map<BaseRenderer*, unsigned> nodeOfRenderer;  // lives only while preparing

    // The renderer's entry, listed at its first slot. Every renderer can be drawn here: the
    // batch renderer draws a node's renderer with the node's culled transform.
    unsigned NodeIndex(const VisibleNode& node)
    {
        // Later slots reuse the node listed for the first one: a renderer with three accepted
        // materials takes one node entry and three records.
        auto found = nodeOfRenderer.find(node.renderer);
        if (found != nodeOfRenderer.end())
            return found->second;
        const unsigned index = (unsigned)nodes.size();
        nodes.push_back(&node);
        nodeOfRenderer.emplace(node.renderer, index);
        return index;
    }

    // Sorted in place on job threads (split clamp(floor(log2 n) - 5, 0, 4) levels deep), waited
    // for before drawing: the device draws on this thread.
    template<class Less>
    void Sort(Less less)
    {
        qsort_internal::QSortMTHeader<Record, Less> header(less);
        // By that formula 40 records are sorted without a split, 100 split one level deep, and 512
        // or more split four levels deep.
        header.parallelDepth = qsort_internal::SortParallelDepth(records.size());
        JobFence done;
        qsort_internal::_QSortMT(header, records.begin(), records.end(), done);
        // The header lives on this stack frame and the jobs move the records in place, so Sort
        // must not return before they finish.
        CompleteFenceInternal(done);
    }
};

// The per-object device state the passes read: the LOD cross-fade and the winding of mirrored
// objects.
void SetupObjectState(GfxDevice& device, ShaderPassContext& context, const VisibleNode& node, float lodFade)
{
    SetupLODFade(device, context, lodFade);
    SetupOddNegativeScale(device, (node.transformType & kTransformTypeOddNegativeScale) != 0);
}

Derud::Material* SlotMaterial(const VisibleNode& node, int index)
{
    return node.renderer->GetMaterial(index);
}

// A culled node yields one source per material slot. Null materials are passed on, because the two
// passes treat them differently. The depth is worked out once per node, so all its slots share one
// distance.
template<class Visit>
void ForEachSource(const dynamic_array<VisibleNode>& nodes, const Matrix4x4f& view, bool skipShadowsOnly, Visit visit)
{
    for (const VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr || (skipShadowsOnly && node.renderer->GetCastShadows() == kShadowsOnly))
            continue;
        const float distance = ViewDepth(view, node.worldAABB);
        const int count = node.renderer->GetMaterialCount();
        for (int i = 0; i < count; ++i)
            visit(PassSource{&node, SlotMaterial(node, i), i, distance});
    }
}

// A listed object already names its slot, so it yields one source and brings its own distance. The
// unnamed parameters keep the call the same for both kinds of input; neither the view nor the
// shadows-only choice has an effect here.
template<class Visit>
void ForEachSource(const dynamic_array<RenderObjectData>& objects, const Matrix4x4f&, bool, Visit visit)
{
    for (const RenderObjectData& object : objects)
    {
        if (object.visibleNode == nullptr || object.visibleNode->renderer == nullptr)
            continue;
        visit(PassSource{object.visibleNode, SlotMaterial(*object.visibleNode, object.materialIndex), object.materialIndex,
                         object.distance});
    }
}

// ---- the replacement pass ---------------------------------------------------------------

typedef PassData<RODataReplacement> ReplacementPass;

// Chooses the replacement sub-shader from the material's override tag. An empty slot still draws,
// with the default material and -1 as its tag; a material without a shader, or one for which no
// sub-shader is found, adds no record.
void PrepareReplacementSubset(ReplacementPass& pass, const PassSource& source, const ShaderReplaceData& data)
{
    Derud::Material* material = source.material;
    int overrideTag = -1;
    if (material != nullptr)
        overrideTag = material->GetOverrideTag(data.replacementTagId);
    else
        material = Derud::Material::GetDefault();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr)
        return;
    const int sub = CalculateSubShaderIndexToUse(shader, data.replacementShader, data.replacementTagId, overrideTag);
    if (sub < 0)
        return;
    BaseRenderer& renderer = *source.node->renderer;
    RODataReplacement record;
    record.sortKey = MakeReplacementSortKey(sub, renderer.GetStaticBatchIndex(), source.distance, material->GetInstanceID());
    // The node is entered only after the tests above have passed, so a renderer with no accepted
    // slot takes no place in the list.
    record.nodeIndex = pass.NodeIndex(*source.node);
    record.subShaderIndex = sub;
    record.shader = data.replacementShader;
    record.materialIndex = source.materialIndex;
    record.lodFade = source.node->lodFade;
    record.layering = renderer.GetSortingKey();
    record.distanceSortPriority = (uint16_t)renderer.GetDistanceSortPriority();
    pass.records.push_back(record);
}

// Has to fall back just as PrepareReplacementSubset did: a record made with the default material
// still has an empty slot when it is drawn.
Derud::Material* RecordMaterial(const VisibleNode& node, int materialIndex)
{
    Derud::Material* material = SlotMaterial(node, materialIndex);
    return material != nullptr ? material : Derud::Material::GetDefault();
}

// Every pass of the record's sub-shader, no light-mode filter, each object drawn on its own.
void DrawReplacementPass(ReplacementPass& pass)
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(pass.view);
    BatchRenderer batch;
    for (const RODataReplacement& record : pass.records)
    {
        const VisibleNode& node = *pass.nodes[record.nodeIndex];
        Derud::Material* material = RecordMaterial(node, record.materialIndex);
        DuvoraDod::IntShader* form = record.shader->GetShaderLabShader();
        if (material == nullptr || form == nullptr || record.subShaderIndex >= form->GetSubShaderCount())
            continue;
        DuvoraDod::SubShader& subShader = form->GetSubShader(record.subShaderIndex);
        const int subset = node.renderer->GetSubsetIndex(record.materialIndex);
        SetupObjectState(device, pass.context, node, record.lodFade);
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            const ChannelAssigns* channels = material->SetPassFast(&subShader.GetPass(p), pass.context, record.shader, p);
            ++gLastStats.appliedPasses;
            // A pass that yields no channels counts as applied but draws nothing, so appliedPasses
            // can be larger than batches.
            if (channels == nullptr)
                continue;
            batch.RenderSingle(*node.renderer, node.worldMatrix, node.transformType, subset, channels);
            ++gLastStats.batches;
        }
    }
}

template<class Objects>
void RenderReplacement(const Objects& objects, const ShaderReplaceData& data, ShaderPassContext& context)
{
    // Reset ahead of the early return, so a call that draws nothing does not report the numbers of
    // the pass before it.
    gLastStats = ReplacementPassStats();
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (camera == nullptr || data.replacementShader == nullptr)
        return;
    ReplacementPass pass;
    pass.view = camera->GetWorldToCameraMatrix();
    pass.records.reserve(objects.size() / 4);
    ForEachSource(objects, pass.view, false, [&](const PassSource& source) { PrepareReplacementSubset(pass, source, data); });
    pass.nodeOfRenderer.clear();
    gLastStats.nodes = (int)pass.nodes.size();
    gLastStats.records = (int)pass.records.size();
    pass.context.CopyFrom(context);
    pass.Sort(&ROSorterReplacement);
    DrawReplacementPass(pass);
}

ShaderReplaceData MakeReplaceData(Shader* shader, const std::string& tag)
{
    ShaderReplaceData data;
    data.replacementShader = shader;
    // An empty tag is not looked up as a name; -1 goes in its place.
    data.replacementTagId = tag.empty() ? -1 : shadertag::GetShaderTagID(tag.c_str());
    return data;
}

// ---- the depth pass ---------------------------------------------------------------------

typedef PassData<RODataDepthPass> DepthPass;

// Stricter than the replacement pass: an empty slot is dropped instead of getting the default
// material, and so is a shader without a usable shadow-caster pass. A material in queue 2500 can
// still write depth, one in 2501 cannot.
void PrepareDepthSubset(DepthPass& pass, const PassSource& source, const ShaderReplaceData& data)
{
    Derud::Material* material = source.material;
    if (material == nullptr || material->GetActualRenderQueue() > kLastOpaqueQueue)
        return;
    Shader* own = material->GetShader();
    if (own == nullptr)
        return;
    const int sub = CalculateSubShaderIndexToUse(own, data.replacementShader, data.replacementTagId,
                                                 material->GetOverrideTag(data.replacementTagId));
    if (sub < 0)
        return;
    // Without a replacement shader the object draws with its own. The record stores this shader
    // beside the index, since a sub-shader number means nothing without the shader it counts in.
    Shader* shader = data.replacementShader != nullptr ? data.replacementShader : own;
    int passIndex = 0;
    if (shader->GetShadowCasterPassToUse(sub, passIndex) == nullptr)
        return;
    RODataDepthPass record;
    record.sortKey = MakeReplacementSortKey(sub, source.node->renderer->GetStaticBatchIndex(), source.distance,
                                            material->GetInstanceID());
    record.nodeIndex = pass.NodeIndex(*source.node);
    record.subShaderIndex = sub;
    record.shader = shader;
    record.materialIndex = source.materialIndex;
    record.lodFade = source.node->lodFade;
    pass.records.push_back(record);
}

void FlushCounted(BatchRenderer& batch)
{
    if (batch.GetPendingCount() > 0)
        ++gLastStats.batches;
    batch.Flush();
}

// The shadow-caster pass of each record, applied again only when the render state changes;
// equal states batch unless restricted.
void DrawDepthPass(DepthPass& pass, bool restrictBatching)
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(pass.view);
    BatchRenderer batch;
    DepthPassRenderState previous;
    const ChannelAssigns* channels = nullptr;
    for (const RODataDepthPass& record : pass.records)
    {
        const VisibleNode& node = *pass.nodes[record.nodeIndex];
        Derud::Material* material = SlotMaterial(node, record.materialIndex);
        if (material == nullptr)
            continue;
        DepthPassRenderState current;
        current.lodFade = record.lodFade;
        current.materialData = material;
        current.shader = record.shader;
        current.subShaderIndex = record.subShaderIndex;
        current.propertyBlock = node.renderer->GetCustomProperties();
        const bool restricted = restrictBatching && node.renderer->GetStaticBatchIndex() == 0;
        if (current != previous)
        {
            // What is pending was gathered under the old state, so it has to be drawn before the
            // lines below change that state.
            FlushCounted(batch);
            // Renewed only here, so each object is compared with the state really applied and not
            // with its neighbour: fades that creep up in small steps cannot drift away unnoticed.
            previous = current;
            SetupObjectState(device, pass.context, node, record.lodFade);
            int passIndex = 0;
            DuvoraDod::Pass* caster = record.shader->GetShadowCasterPassToUse(record.subShaderIndex, passIndex);
            channels = caster != nullptr ? material->SetPassFast(caster, pass.context, record.shader, passIndex) : nullptr;
            ++gLastStats.appliedPasses;
        }
        else if (restricted)
        {
            // The state still holds, so only the batch is broken: this object does not join those
            // before it, and no pass is applied again. Objects with a static batch index other
            // than 0 are not held back.
            FlushCounted(batch);
        }
        // The channels come from the last applied pass; when that gave none, the whole run of
        // objects sharing its state is left out.
        if (channels != nullptr)
            batch.Add(*node.renderer, node.worldMatrix, node.transformType, node.renderer->GetSubsetIndex(record.materialIndex),
                      channels);
    }
    // The last run has no state change after it that would draw it.
    FlushCounted(batch);
}

template<class Objects>
void RenderDepth(const Objects& objects, const ShaderReplaceData& data, bool restrictBatching, ShaderPassContext& context)
{
    gLastStats = ReplacementPassStats();
    // The view comes from the render manager's current camera, so that has to be the camera whose
    // targets are bound when this is called.
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (camera == nullptr)
        return;
    DepthPass pass;
    pass.view = camera->GetWorldToCameraMatrix();
    pass.records.reserve(objects.size() / 2);
    // Passing true leaves out culled nodes whose renderers draw shadows only: they are not seen,
    // so they must not appear in the camera's depth.
    ForEachSource(objects, pass.view, true, [&](const PassSource& source) { PrepareDepthSubset(pass, source, data); });
    pass.nodeOfRenderer.clear();
    gLastStats.nodes = (int)pass.nodes.size();
    gLastStats.records = (int)pass.records.size();
    // The casters draw with the pass's own copy of the context, as the casters of a hard-shadowed
    // directional light without bias: the keywords and bias a light's shadow map left would
    // otherwise pick another caster variant (a point light's writes distances) or push the
    // depth back.
    pass.context.CopyFrom(context);
    SetShadowShaderVector(pass.context, "derud_LightShadowBias", Vector4f(0, 0, 0, 0));
    SetShadowsKeywords(pass.context, kLightDirectional, kShadowHard, false, true);
    pass.Sort(&ROSorterDepthPass);
    DrawDepthPass(pass, restrictBatching);
}
}

// Packs, from the top bit down, 5 bits of sub-shader, 8 of static batch, 10 of distance and 5 of
// material, so sub-shaders are grouped first. Sub-shader 1, batch 2, distance -1 and material 6
// give 0x08000000 | 0x00100000 | 0x0005FC00 | 0x30 = 0x0815FC30. Bits too high for their field are
// cut off, which affects only the order, since drawing does not read the key.
uint32_t MakeReplacementSortKey(int subShaderIndex, int staticBatchIndex, float distance, int materialInstanceID)
{
    // The shift by 22 leaves the distance's sign, exponent and top mantissa bit: -1 gives 766,
    // -1.5 gives 767 and -2 gives 768. Negative distances therefore sort nearest to zero first,
    // and close ones tie, which lets the material bits group them.
    return ((uint32_t)subShaderIndex & 0x1Fu) << 27 | ((uint32_t)staticBatchIndex & 0xFFu) << 19 |
           (FloatBits(distance) >> 22) << 9 | (((uint32_t)materialInstanceID >> 1) & 0x1Fu) << 4;
}

bool ROSorterReplacement(const RODataReplacement& a, const RODataReplacement& b)
{
    // Layering outranks the packed key, and among equal keys the higher priority is drawn first.
    if (a.layering != b.layering)
        return a.layering < b.layering;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.distanceSortPriority > b.distanceSortPriority;
}

bool ROSorterDepthPass(const RODataDepthPass& a, const RODataDepthPass& b)
{
    // Equal keys have no tie-break, so their order is open; DrawDepthPass compares the whole state
    // of neighbours and does not rely on the key.
    return a.sortKey < b.sortKey;
}

namespace
{
// 0 (any value whose bits other than the sign are zero), positive or negative.
int FadeClass(float fade)
{
    if ((FloatBits(fade) & 0x7FFFFFFFu) == 0)
        return 0;
    return fade > 0.0f ? 1 : -1;
}
}

bool DepthPassRenderState::operator==(const DepthPassRenderState& other) const
{
    if (this == &other)
        return true;
    if (materialData != other.materialData || shader != other.shader || subShaderIndex != other.subShaderIndex)
        return false;
    // The classes are compared first because a fade of 0 and one of 0.03 both floor to 0 below,
    // yet must not share a state.
    const int fadeClass = FadeClass(lodFade);
    if (fadeClass != FadeClass(other.lodFade))
        return false;
    // Negative fades have to agree to within 1e-6, while positive ones share steps of 1/16: 0.50
    // and 0.55 both give 8 and match, 0.57 gives 9 and does not.
    if (fadeClass < 0)
    {
        if (std::fabs(lodFade - other.lodFade) > 1e-6f)
            return false;
    }
    else if (std::floor(lodFade * 16.0f) != std::floor(other.lodFade * 16.0f))
    {
        return false;
    }
    return propertyBlock == other.propertyBlock;
}

// The four overloads differ only in the kind of object list and in how the replacement is named;
// they all end in RenderReplacement.
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const std::string& tag,
                                  ShaderPassContext& context)
{
    RenderReplacement(nodes, MakeReplaceData(shader, tag), context);
}

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data,
                                  ShaderPassContext& context)
{
    RenderReplacement(nodes, data, context);
}

void RenderSceneShaderReplacement(const dynamic_array<RenderObjectData>& objects, Shader* shader, const std::string& tag,
                                  ShaderPassContext& context)
{
    RenderReplacement(objects, MakeReplaceData(shader, tag), context);
}

void RenderSceneShaderReplacement(const dynamic_array<RenderObjectData>& objects, const ShaderReplaceData& data,
                                  ShaderPassContext& context)
{
    RenderReplacement(objects, data, context);
}

void RenderSceneDepthPass(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data, bool restrictBatching,
                          ShaderPassContext& context)
{
    RenderDepth(nodes, data, restrictBatching, context);
}

void RenderSceneDepthPass(const dynamic_array<RenderObjectData>& objects, const ShaderReplaceData& data,
                          bool restrictBatching, ShaderPassContext& context)
{
    RenderDepth(objects, data, restrictBatching, context);
}

// The reference is to the shared counters, which the next pass of either kind overwrites, so copy
// them to compare two passes.
const ReplacementPassStats& GetLastReplacementPassStats()
{
    return gLastStats;
}
