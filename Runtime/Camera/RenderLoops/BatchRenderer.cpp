/*
 * Gathers consecutive draws that share channels and renderer type into one list and hands them to
 * a renderer or node callback together, while carrying per-object built-in values to the device. A
 * value set through the batch lands both in the device's built-in block and in a property sheet,
 * and Queue or RenderSingle sends that sheet before drawing. Because pending draws read device
 * state when they are finally drawn, the batch has to be flushed before a value changes. The
 * ambient, lightmap and reflection caches do that flush themselves and skip it when nothing
 * changed, which is what lets batches grow.
 */
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RendererProbes.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Render is given no transform, so the world matrix has to be on the device before the call.
void DrawOne(const BatchInstanceData& instance, const ChannelAssigns& channels)
{
    GetGfxDevice().SetWorldMatrixAndType(instance.worldMatrix, (TransformType)instance.transformType);
    instance.renderer->Render(instance.subsetIndex, channels);
}

// The property named after built-in vector `param` (names made on first use, main thread).
DuvoraDod::FastPropertyName BuiltinVectorName(int param)
{
    // Indexed without a check here: SetBuiltinVector rejects a param outside 0 to kShaderVecCount
    // - 1 before asking for the name.
    static DuvoraDod::FastPropertyName names[kShaderVecCount];
    static bool made[kShaderVecCount] = {};
    if (!made[param])
    {
        names[param].Init(GetBuiltinVectorParamName(param));
        made[param] = true;
    }
    return names[param];
}

int Keyword(const char* name)
{
    return keywords::Create(name);
}

// The built-in vector of that name (the device's table), -1 when it has none.
int BuiltinVector(const char* name)
{
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        const char* n = GetBuiltinVectorParamName(i);
        if (n != nullptr && std::strcmp(n, name) == 0)
            return i;
    }
    return -1;
}

int BuiltinTexEnv(const char* name)
{
    int index = -1;
    return IsTexEnvBuiltinParam(name, &index) ? index : -1;
}

// Device slots found by name. A name the device lacks stays -1, which the setters ignore, so
// callers need no test of their own. The specCube entries index the texture table and the rest the
// vector table, so the two kinds must not be swapped between SetBuiltinTexture and
// SetBuiltinVector.
struct InstanceVectors
{
    int lightmapST = BuiltinVector("derud_LightmapST");
    int dynamicLightmapST = BuiltinVector("derud_DynamicLightmapST");
    int shA[3] = {BuiltinVector("derud_SHAr"), BuiltinVector("derud_SHAg"), BuiltinVector("derud_SHAb")};
    int shB[3] = {BuiltinVector("derud_SHBr"), BuiltinVector("derud_SHBg"), BuiltinVector("derud_SHBb")};
    int shC = BuiltinVector("derud_SHC");
    int hdr[2] = {BuiltinVector("derud_SpecCube0_HDR"), BuiltinVector("derud_SpecCube1_HDR")};
    int boxMax[2] = {BuiltinVector("derud_SpecCube0_BoxMax"), BuiltinVector("derud_SpecCube1_BoxMax")};
    int boxMin[2] = {BuiltinVector("derud_SpecCube0_BoxMin"), BuiltinVector("derud_SpecCube1_BoxMin")};
    int position[2] = {BuiltinVector("derud_SpecCube0_ProbePosition"), BuiltinVector("derud_SpecCube1_ProbePosition")};
    int specCube[2] = {BuiltinTexEnv("derud_SpecCube0"), BuiltinTexEnv("derud_SpecCube1")};
};

const InstanceVectors& Vectors()
{
    // Resolved once, on first use: each vector lookup is a string search through the whole table,
    // too slow to repeat per object.
    static const InstanceVectors vectors;
    return vectors;
}
}

ApplyBuiltinInstanceProperty::ApplyBuiltinInstanceProperty() : m_Properties(kMemRenderer)
{
}

void ApplyBuiltinInstanceProperty::Init(GfxDevice& device)
{
    m_Device = &device;
}

void ApplyBuiltinInstanceProperty::SetBuiltinVector(int param, const Vector4f& value)
{
    // Covers three cases: no device yet, a built-in the device does not have (-1), and an index
    // past the table. The value is then dropped from both the device block and the sheet, so the
    // two stay in step.
    if (m_Device == nullptr || param < 0 || param >= kShaderVecCount)
        return;
    m_Device->GetBuiltinParamValues().SetVectorParam(param, value);
    m_Properties.SetVector(BuiltinVectorName(param), value, false);
}

void ApplyBuiltinInstanceProperty::SetBuiltinTexture(int param, TextureID texture, TextureDimension dimension)
{
    if (m_Device == nullptr || param < 0 || param >= kShaderTexEnvCount)
        return;
    // Read, change, write back: the entry's other fields keep what they held.
    DuvoraDod::TexEnv env = m_Device->GetBuiltinParamValues().GetTexEnvParam(param);
    env.textureID = texture;
    env.texDim = dimension;
    m_Device->GetBuiltinParamValues().SetTexEnvParam(param, env);
    ShaderTextureInfo info;
    info.textureID = info.unscaledTextureID = texture;
    info.dimension = dimension;
    DuvoraDod::FastPropertyName name;
    name.Init(GetBuiltinTexEnvParamName(param));
    // An invalid texture puts a null info in the sheet, while the device block above takes the ID
    // as it is.
    m_Properties.SetTexture(name, texture.IsValid() ? &info : nullptr);
}

void ApplyBuiltinInstanceProperty::PerformFlushProperties()
{
    if (m_Device == nullptr || !HasInstanceProperties())
        return;
    // The sheet is emptied straight after this call, so the device must have taken the values by
    // the time it returns.
    m_Device->SetShaderPropertiesCopied(&m_Properties);
    m_Properties.Clear(true);
    ++m_FlushCount;
}

BatchRenderer::BatchRenderer() : m_Instances(kMemRenderer)
{
    m_Instances.reserve(128);
    // Without a device m_Device stays null, and the setters and PerformFlushProperties do nothing
    // until Init is called.
    if (IsGfxDevice())
        Init(GetGfxDevice());
}

void BatchRenderer::Add(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
                        const ChannelAssigns* channels)
{
    if (channels == nullptr)
        return;
    BatchInstanceData instance;
    instance.worldMatrix = worldMatrix;
    instance.renderer = &renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = transformType;
    Queue(instance, renderer.GetRendererType(), renderer.AllowsBatching(), channels);
}

void BatchRenderer::Add(unsigned nodeIndex, int subsetIndex, const ChannelAssigns* channels)
{
    if (m_NodeQueue == nullptr || channels == nullptr || nodeIndex >= m_NodeQueue->GetNodeCount())
        return;
    const RenderNode& node = m_NodeQueue->GetNode(int(nodeIndex));
    BatchInstanceData instance;
    instance.worldMatrix = node.worldMatrix;
    instance.renderer = node.renderer;
    instance.nodeIndex = int(nodeIndex);
    instance.subsetIndex = subsetIndex;
    instance.transformType = node.transformType;
    Queue(instance, node.rendererType, (node.flags & RenderNode::kAllowsBatching) != 0, channels);
}

// Keeps the channels pointer, not a copy, so the ChannelAssigns must live until the batch is
// flushed. Channels are also compared by address: two equal sets at different addresses split a
// batch.
void BatchRenderer::Queue(const BatchInstanceData& instance, int key, bool allowsBatching, const ChannelAssigns* channels)
{
    // The sheet goes out before the Flush below, so draws still pending would see the new values
    // too. That is why code that changes a value calls Flush first, leaving the list empty by the
    // time the sheet has anything in it.
    if (HasInstanceProperties())
        PerformFlushProperties();
    // Only draws that carry positions can be combined.
    const bool canBatch = allowsBatching && (channels->GetSourceMap() & 1u) != 0;
    // A draw that cannot batch also ends the pending run. Take three draws of one type and
    // channels where the second cannot batch: the first is flushed, the second is drawn at once,
    // and the third starts a new list, so the order holds.
    if (channels != m_CurrentChannels || key != m_CurrentBatchKey || !canBatch)
    {
        Flush();
        m_CurrentChannels = channels;
        m_CurrentBatchKey = key;
    }
    if (!canBatch)
    {
        DrawInstance(instance, *channels);
        return;
    }
    m_Instances.push_back(instance);
}

void BatchRenderer::DrawInstance(const BatchInstanceData& instance, const ChannelAssigns& channels) const
{
    // The node is looked up again at draw time, so the node queue must keep its nodes unchanged in
    // place until the flush. A node without a draw callback falls through to its renderer, and
    // with neither nothing is drawn.
    if (instance.nodeIndex >= 0 && m_NodeQueue != nullptr)
    {
        const RenderNode& node = m_NodeQueue->GetNode(instance.nodeIndex);
        if (node.draw != nullptr)
        {
            GetGfxDevice().SetWorldMatrixAndType(instance.worldMatrix, (TransformType)instance.transformType);
            node.draw(*m_NodeQueue, instance.nodeIndex, &channels, instance.subsetIndex);
            return;
        }
    }
    if (instance.renderer != nullptr)
        DrawOne(instance, channels);
}

void BatchRenderer::RenderSingle(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
                                 const ChannelAssigns* channels)
{
    if (channels == nullptr)
        return;
    if (HasInstanceProperties())
        PerformFlushProperties();
    BatchInstanceData instance;
    instance.worldMatrix = worldMatrix;
    instance.renderer = &renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = transformType;
    DrawOne(instance, *channels);
}

void BatchRenderer::RenderSingle(unsigned nodeIndex, int subsetIndex, const ChannelAssigns* channels)
{
    if (m_NodeQueue == nullptr || channels == nullptr || nodeIndex >= m_NodeQueue->GetNodeCount())
        return;
    if (HasInstanceProperties())
        PerformFlushProperties();
    const RenderNode& node = m_NodeQueue->GetNode(int(nodeIndex));
    BatchInstanceData instance;
    instance.worldMatrix = node.worldMatrix;
    instance.renderer = node.renderer;
    instance.nodeIndex = int(nodeIndex);
    instance.subsetIndex = subsetIndex;
    instance.transformType = node.transformType;
    DrawInstance(instance, *channels);
}

namespace
{
// A build may turn dynamic batching off as a whole; static batches are merged all the same.
bool BuildAllowsDynamicBatching()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    // With no build settings at all, batching counts as allowed.
    return build == nullptr || build->enableDynamicBatching;
}
}

void BatchRenderer::Flush()
{
    // Makes Flush free to call when nothing is pending, as the value setters do before each
    // change. Past this point m_CurrentChannels is not null, since Queue stores it before adding
    // an instance.
    if (m_Instances.empty())
        return;
    // A lone instance takes the ordinary single-draw path, so the multi-draw callbacks get two
    // entries or more.
    if (m_Instances.size() == 1)
    {
        DrawInstance(m_Instances[0], *m_CurrentChannels);
        m_Instances.resize_uninitialized(0);
        return;
    }
    // Every instance of a batch has the first one's renderer type (or node key), so its node's
    // multi-draw or its renderer draws them all.
    RenderMultipleMeshData data;
    // Points into m_Instances rather than copying it, so the list is emptied only after the draw,
    // and nothing may be added to this batch while the callback runs.
    data.entries = m_Instances.data();
    data.count = (int)m_Instances.size();
    data.batching = m_AllowDynamicBatching && BuildAllowsDynamicBatching();
    const BatchInstanceData& first = m_Instances[0];
    const RenderNode* node = first.nodeIndex >= 0 && m_NodeQueue != nullptr ? &m_NodeQueue->GetNode(first.nodeIndex) : nullptr;
    if (node != nullptr && node->drawMultiple != nullptr)
        node->drawMultiple(*m_NodeQueue, data, m_CurrentChannels);
    else if (first.renderer != nullptr)
        first.renderer->RenderMultiple(data, *m_CurrentChannels);
    m_Instances.resize_uninitialized(0);
}

void SetupLODFade(GfxDevice& device, ShaderPassContext& context, float fade)
{
    device.SetLODFade(fade < 0.0f ? -fade : fade);
    static const int crossFade = Keyword("LOD_FADE_CROSSFADE");
    static const int percentage = Keyword("LOD_FADE_PERCENTAGE");
    if (fade > 0.0f)
        context.keywords.Enable(crossFade);
    else
        context.keywords.Disable(crossFade);
    if (fade < 0.0f)
        context.keywords.Enable(percentage);
    else
        context.keywords.Disable(percentage);
}

void SetupOddNegativeScale(GfxDevice& device, bool oddNegativeScale)
{
    // Edits w in place and leaves x, y and z alone. The write takes effect at once and does not
    // pass through the batch, so draws still pending must be flushed first.
    Vector4f& params = device.GetBuiltinParamValues().GetWritableVectorParam(kShaderVecWorldTransformParams);
    params.w = oddNegativeScale ? -1.0f : 1.0f;
}

void SetSHConstants(BatchRenderer& batch, const SphericalHarmonicsL2& sh)
{
    batch.Flush();
    // Three shA, three shB and one shC vector.
    batch.ReserveProperties(7);
    const InstanceVectors& v = Vectors();
    for (int c = 0; c < 3; ++c)
    {
        // Coefficients lie channel after channel, so k points at the start of channel c.
        const float* k = &sh.sh[c * SphericalHarmonicsL2::kCoeffCount];
        // The sixth coefficient belongs to a term of the form 3z² - 1. Its constant part moves
        // into shA.w and its z² part into shB.z. With k[0] = 1 and k[6] = 0.2, w is 0.8 and shB.z
        // is 0.6; at z = 1 they add up to 1.4, the same as 1 + 0.2 * (3 - 1).
        batch.SetBuiltinVector(v.shA[c], Vector4f(k[3], k[1], k[2], k[0] - k[6]));
        batch.SetBuiltinVector(v.shB[c], Vector4f(k[4], k[5], 3.0f * k[6], k[7]));
    }
    batch.SetBuiltinVector(v.shC, Vector4f(sh.GetCoefficient(0, 8), sh.GetCoefficient(1, 8), sh.GetCoefficient(2, 8), 1.0f));
}

SHConstantCache::SHConstantCache(BatchRenderer& batch) : m_Batch(batch)
{
    // Uploading at once makes the device agree with m_Current. Without it, a first Apply equal to
    // the starting value would be skipped while the device still held an earlier loop's ambient.
    // The cache sees only its own uploads, so other code setting these vectors would leave it out
    // of date.
    SetSHConstants(m_Batch, m_Current);
}

void SHConstantCache::Apply(const SphericalHarmonicsL2& sh)
{
    if (sh == m_Current)
        return;  // consecutive objects in the same ambient upload nothing
    m_Current = sh;
    SetSHConstants(m_Batch, sh);
}

// Scale 1, 1 and offset 0, 0 for both lightmaps. Does not flush, so a direct caller must have no
// draws pending; Apply flushes before calling it.
void LightmapSTCache::ApplyIdentity()
{
    m_Batch.SetBuiltinVector(Vectors().lightmapST, Vector4f(1, 1, 0, 0));
    m_Batch.SetBuiltinVector(Vectors().dynamicLightmapST, Vector4f(1, 1, 0, 0));
    m_IdentityApplied = true;
}

void LightmapSTCache::Apply(const BaseRenderer& renderer, bool useIdentity)
{
    // 0xFFFE is reserved as well as the stored none (0xFFFF, read as -1).
    auto absent = [](int index) { return index < 0 || index >= 0xFFFE; };
    // Both lightmaps must be absent. An object with no static lightmap but dynamic index 3 still
    // uploads its own values.
    const bool none = absent(renderer.GetLightmapIndexInt(kStaticLightmap)) && absent(renderer.GetLightmapIndexInt(kDynamicLightmap));
    if (useIdentity || none)
    {
        // Returning without a flush is what keeps a run of objects without lightmaps in one batch.
        if (m_IdentityApplied)
            return;
        m_Batch.Flush();
        ApplyIdentity();
        return;
    }
    // Lightmapped objects are not compared with the previous one: each Apply ends the batch, even
    // when the scale and offset are equal.
    m_Batch.Flush();
    m_Batch.SetBuiltinVector(Vectors().lightmapST, renderer.GetLightmapST(kStaticLightmap));
    m_Batch.SetBuiltinVector(Vectors().dynamicLightmapST, renderer.GetLightmapST(kDynamicLightmap));
    m_IdentityApplied = false;
}

namespace
{
struct LightmapKeywords
{
    int dirOff = Keyword("DIRLIGHTMAP_OFF");
    int dirCombined = Keyword("DIRLIGHTMAP_COMBINED");
    int dirSeparate = Keyword("DIRLIGHTMAP_SEPARATE");
    int staticOff = Keyword("LIGHTMAP_OFF");
    int staticOn = Keyword("LIGHTMAP_ON");
    int dynamicOff = Keyword("DYNAMICLIGHTMAP_OFF");
    int dynamicOn = Keyword("DYNAMICLIGHTMAP_ON");
    int bakedTextures[2] = {BuiltinTexEnv("derud_Lightmap"), BuiltinTexEnv("derud_LightmapInd")};
    int realtimeTextures[3] = {BuiltinTexEnv("derud_DynamicLightmap"), BuiltinTexEnv("derud_DynamicDirectionality"),
                               BuiltinTexEnv("derud_DynamicNormal")};
};

const LightmapKeywords& LightmapKeywordIds()
{
    static const LightmapKeywords ids;
    return ids;
}

// Writes straight to the device's built-in block, not to a batch's sheet, so it affects draws
// still pending. A slot the device lacks is skipped.
void Bind2D(BuiltinShaderParamValues& values, int param, TextureID texture)
{
    if (param < 0)
        return;
    DuvoraDod::TexEnv env = values.GetTexEnvParam(param);
    env.textureID = texture;
    env.texDim = kTexDim2D;
    values.SetTexEnvParam(param, env);
}

// Disables the rest of the group before enabling the choice, so no keyword of an earlier object
// stays on beside it.
void Choose(ShaderKeywordSet& keywords, int on, std::initializer_list<int> group)
{
    for (int k : group)
        if (k != on)
            keywords.Disable(k);
    keywords.Enable(on);
}
}

void SetupObjectLightmaps(const LightmapSettings* settings, uint32_t lightmapIndices, ShaderPassContext& context)
{
    const LightmapKeywords& k = LightmapKeywordIds();
    // For 0xFFFF0002, baked is 2 and realtime is 0xFFFF, so LIGHTMAP_ON goes with
    // DYNAMICLIGHTMAP_OFF and only the baked pair is bound.
    const uint32_t baked = lightmapIndices & 0xFFFFu, realtime = lightmapIndices >> 16;
    const bool hasBaked = settings != nullptr && baked < 0xFFFEu;
    const bool hasRealtime = settings != nullptr && realtime != 0xFFFFu;
    const int mode = settings != nullptr ? settings->GetLightmapsMode() : 0;
    int dir = k.dirOff;
    if (hasBaked || hasRealtime)
        dir = mode == 2 ? k.dirSeparate : mode == 1 ? k.dirCombined : k.dirOff;
    Choose(context.keywords, dir, {k.dirOff, k.dirCombined, k.dirSeparate});
    Choose(context.keywords, hasBaked ? k.staticOn : k.staticOff, {k.staticOn, k.staticOff});
    Choose(context.keywords, hasRealtime ? k.dynamicOn : k.dynamicOff, {k.dynamicOn, k.dynamicOff});
    // The keywords are chosen even without a device; only the texture binding needs one. An object
    // without a lightmap leaves the earlier textures bound and relies on its keywords.
    if (!IsGfxDevice())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (hasBaked)
    {
        // Past the list: the settings' zero pair.
        const std::vector<std::pair<TextureID, TextureID>>& list = settings->GetLightmapTextures();
        const std::pair<TextureID, TextureID> pair = baked < list.size() ? list[baked] : std::pair<TextureID, TextureID>();
        Bind2D(values, k.bakedTextures[0], pair.first);
        Bind2D(values, k.bakedTextures[1], pair.second);
    }
    if (hasRealtime)
    {
        // Past the atlases: the zero triple. Only the textures the mode's variants sample are
        // bound; the others keep what they held.
        const RealtimeLightmapIDData textures = settings->GetDynamicGILightmapTexture((int)realtime);
        Bind2D(values, k.realtimeTextures[0], textures.irradiance);
        if (mode != 0)
            Bind2D(values, k.realtimeTextures[1], textures.directional);
        if (mode == 2)
            Bind2D(values, k.realtimeTextures[2], textures.directionality);
    }
}

void SetupLightmaps(const LightmapSettings* settings, ShaderPassContext& context)
{
    static DuvoraDod::FastPropertyName bakedDecode, realtimeDecode;
    // Both names are made together, so testing one covers the other.
    if (!bakedDecode.IsValid())
    {
        bakedDecode.Init("derud_Lightmap_HDR");
        realtimeDecode.Init("derud_DynamicLightmap_HDR");
    }
    context.properties.SetVector(bakedDecode, settings != nullptr ? settings->GetLightmapDecodeValues() : GetTextureDecodeValues(0, 0),
                                 false);
    context.properties.SetVector(realtimeDecode,
                                 settings != nullptr ? settings->GetRealtimeLightmapDecodeValues() : Vector4f(5.0f, 1.0f, 0, 0), false);
    // Both halves are 0xFFFF, meaning no lightmap: the three OFF keywords are enabled and no
    // texture is bound.
    SetupObjectLightmaps(settings, 0xFFFFFFFFu, context);
}

void SetReflections(BatchRenderer& batch, const ReflectionSample& sample)
{
    // Must come before the first setter, or pending draws would take the new probes.
    batch.Flush();
    const InstanceVectors& v = Vectors();
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionSample::Entry& entry = sample.entries[i];
        const Vector3f center = entry.bounds.GetCenter();
        const Vector3f extent = entry.bounds.GetExtent();
        // The extent is half the box's size: a centre x of 2 with an extent of 3 gives a maximum
        // of 5 and a minimum of -1.
        const Vector3f max = center + extent;
        const Vector3f min = center - extent;
        batch.SetBuiltinTexture(v.specCube[i], entry.texture, kTexDimCUBE);
        batch.SetBuiltinVector(v.hdr[i], entry.hdrDecode);
        batch.SetBuiltinVector(v.boxMax[i], Vector4f(max.x, max.y, max.z, 1.0f));
        batch.SetBuiltinVector(v.boxMin[i], Vector4f(min.x, min.y, min.z, i == 0 ? sample.blendFactor : 1.0f));
        batch.SetBuiltinVector(v.position[i], entry.probePosition);
    }
}

ReflectionSample BlackCubeReflectionSample()
{
    ReflectionSample sample;
    for (ReflectionSample::Entry& entry : sample.entries)
    {
        entry.texture = builtintex::GetBlackCubeTextureID();
        entry.hdrDecode = GetTextureDecodeValues(0, 0);
    }
    return sample;
}

ReflectionSample GetDefaultReflectionSample()
{
    const ReflectionProbes* probes = GetReflectionProbes();
    return probes != nullptr ? probes->GetDefaultSample() : BlackCubeReflectionSample();
}

ReflectionProbeCache::ReflectionProbeCache(BatchRenderer& batch, const ReflectionSample& start) : m_Batch(batch), m_Current(start)
{
    // Uploads without comparing, so the device matches m_Current before the first Apply may skip
    // anything.
    SetReflections(m_Batch, m_Current);
}

void ReflectionProbeCache::Apply(const ReflectionSample& sample)
{
    // A byte comparison can only err towards an extra upload: 0.0 and -0.0 count as different,
    // which costs a flush but draws the same.
    if (sample.SameBytes(m_Current))
        return;
    m_Current = sample;
    SetReflections(m_Batch, sample);
}

void ReflectionProbeCache::ApplyObject(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionSample& defaultSample)
{
    ReflectionSample sample;
    // The sample is worked out per object, but Apply uploads it only on a change, so neighbours
    // with the same probes can still share a batch.
    GetReflectionSample(&renderer, worldBounds, defaultSample, &sample);
    Apply(sample);
}
