/*
 * Turns the render state of a pass into device state blocks and, when the pass is applied, chooses
 * a variant for each stage and binds everything. State values are numbers or property references;
 * the ToGfx methods resolve them, and BuildDeviceStates keeps the resulting blocks under a key.
 * Variants that one stage cannot use are gathered in a list shared by the stages, and
 * RemoveUnsupportedPrograms takes them out of all of them. FindPropsAffectingStateBlocks decides
 * beforehand whether ApplyShaderState must compute the key from current property values or can use
 * the one it is given.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/MurmurHash2A.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace DuvoraDod
{
namespace
{
// Shared by all shader states and null until set. Both hooks are tested before use, so either may
// stay unset.
ShaderState::FallbackProgramsFunction s_FallbackPrograms = nullptr;
ShaderState::MarkShaderFunction s_MarkShader = nullptr;

// Bounds the search in FindSubProgramsToUse: the tenth unsupported answer brings the count to 10
// and ends in the fallback programs.
constexpr int kMaxVariantRestarts = 10;

// Converting a float that does not fit into an int is undefined in C++, and property values can be
// anything, so NaN becomes 0 and large values stop at the int limits. Other values are cut toward
// zero: 2.9 gives 2 and -0.5 gives 0.
int ToInt(float v)
{
    if (!(v == v))
        return 0;
    // As a float this constant is 2147483648, one past the largest int, so whatever passes the
    // test below it fits.
    if (v >= 2147483647.0f)
        return 0x7FFFFFFF;
    if (v <= -2147483648.0f)
        return (int)0x80000000;
    return (int)v;
}

// Limits the resolved value to 0..maximum, so that the callers' casts to uint8_t lose nothing:
// with a maximum of 10, 12 gives 10 and -3 gives 0.
int Clamped(const FloatVal& value, const ShaderPropertySheet* material, const ShaderPropertySheet* global, int maximum)
{
    int v = ToInt(ResolveFloatVal(value, material, global));
    if (v < 0)
        return 0;
    return v > maximum ? maximum : v;
}

// True for a value read from a named property, which can differ between materials. Literals and
// built-in references are excluded.
bool IsOrdinary(const FloatVal& value)
{
    return value.ref.IsValid() && !value.ref.IsBuiltin();
}
} // namespace

// A literal is returned without touching the sheets, so both may be null for it. A reference is
// looked up with the material ahead of the global sheet, and the location found is not kept.
float ResolveFloatVal(const FloatVal& value, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    if (!value.ref.IsValid())
        return value.val;
    shaderprops::PropertyLocation location;
    return shaderprops::GetFloat(material, global, value.ref, location);
}

void ShaderBlendStateDesc::ToGfxBlendState(const ShaderPropertySheet* m, const ShaderPropertySheet* g, GfxBlendState& out) const
{
    out.srcBlend = (uint8_t)Clamped(srcBlend, m, g, 10);
    out.dstBlend = (uint8_t)Clamped(dstBlend, m, g, 10);
    out.srcBlendAlpha = (uint8_t)Clamped(srcBlendAlpha, m, g, 10);
    out.dstBlendAlpha = (uint8_t)Clamped(dstBlendAlpha, m, g, 10);
    // The limit of 35 is also the upper end of the operations that IsShaderStateSupported tests;
    // the two have to change together.
    out.blendOp = (uint8_t)Clamped(blendOp, m, g, 35);
    out.blendOpAlpha = (uint8_t)Clamped(blendOpAlpha, m, g, 35);
    out.renderTargetWriteMask = (uint32_t)Clamped(writeMask, m, g, 15);
    // Any value other than 0 turns this on, so 0.5 counts as on rather than being cut to 0.
    out.alphaToMask = ResolveFloatVal(alphaToMask, m, g) != 0.0f ? 1 : 0;
}

void ShaderDepthStateDesc::ToGfxDepthState(const ShaderPropertySheet* m, const ShaderPropertySheet* g, GfxDepthState& out) const
{
    out.depthWrite = ResolveFloatVal(depthWrite, m, g) != 0.0f ? 1 : 0;
    out.depthFunc = (uint8_t)Clamped(depthFunc, m, g, 8);
}

void ShaderRasterStateDesc::ToGfxRasterState(const ShaderPropertySheet* m, const ShaderPropertySheet* g, GfxRasterState& out) const
{
    out.cullMode = Clamped(cullMode, m, g, 2);
    // The constant bias is a whole number here, so 1.7 becomes 1, while the slope factor below
    // keeps its fraction.
    out.depthBias = ToInt(ResolveFloatVal(depthBias, m, g));
    out.slopeScaledDepthBias = ResolveFloatVal(slopeScaledDepthBias, m, g);
}

// A face whose operations equal these values is treated as not set: ToGfxStencilState does not
// write it and does not enable the stencil test for it.
bool ShaderStencilStateDesc::OpDesc::IsDefault() const
{
    return comp == FloatVal(8.0f) && pass == FloatVal(0.0f) && fail == FloatVal(0.0f) && zFail == FloatVal(0.0f);
}

// Combines the general operations with those for front and back faces. It needs the raster state
// already resolved, because the cull mode decides which face the general operations apply to. A
// face left at its defaults is not written, so out keeps the values it came with.
void ShaderStencilStateDesc::ToGfxStencilState(const ShaderPropertySheet* m, const ShaderPropertySheet* g, const GfxRasterState& raster, GfxStencilState& out) const
{
    // The masks keep their low eight bits instead of being clamped: 256 gives 0 and -1 gives 255,
    // where Clamped would give 255 and 0.
    out.readMask = (uint8_t)(ToInt(ResolveFloatVal(readMask, m, g)) & 0xFF);
    out.writeMask = (uint8_t)(ToInt(ResolveFloatVal(writeMask, m, g)) & 0xFF);
    const OpDesc* frontOps = &front;
    const OpDesc* backOps = &back;
    if (!ops.IsDefault())
    {
        // General operations replace those of the faces that are drawn: both with culling off, the
        // back when front faces are culled, and the front otherwise. The face that is not drawn
        // keeps its own operations.
        if (raster.cullMode == kCullOff)
            frontOps = backOps = &ops;
        else if (raster.cullMode == kCullFront)
            backOps = &ops;
        else
            frontOps = &ops;
    }
    if (!frontOps->IsDefault())
    {
        out.stencilFuncFront = (uint8_t)Clamped(frontOps->comp, m, g, 8);
        out.stencilPassOpFront = (uint8_t)Clamped(frontOps->pass, m, g, 7);
        out.stencilFailOpFront = (uint8_t)Clamped(frontOps->fail, m, g, 7);
        out.stencilZFailOpFront = (uint8_t)Clamped(frontOps->zFail, m, g, 7);
        out.stencilEnable = 1;
    }
    if (!backOps->IsDefault())
    {
        out.stencilFuncBack = (uint8_t)Clamped(backOps->comp, m, g, 8);
        out.stencilPassOpBack = (uint8_t)Clamped(backOps->pass, m, g, 7);
        out.stencilFailOpBack = (uint8_t)Clamped(backOps->fail, m, g, 7);
        out.stencilZFailOpBack = (uint8_t)Clamped(backOps->zFail, m, g, 7);
        out.stencilEnable = 1;
    }
}

// Reduces the current values of the named properties to a key for the device blocks. The values
// are hashed in list order, so keys can be compared only between calls with the same list. The
// bits are hashed, not the numbers: 0.0 and -0.0 give different input and may lead to two entries
// with equal blocks. An empty list gives 0.
uint32_t ComputeStateBlockValuesHash(const dynamic_array<int32_t>& names, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    if (names.empty())
        return 0;
    std::vector<float> values(names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        shaderprops::PropertyLocation location;
        values[i] = shaderprops::GetFloat(material, global, FastPropertyName(names[i]), location);
    }
    return MurmurHash2A(values.data(), values.size() * sizeof(float), kShaderHashSeed);
}

void ShaderState::SetFallbackProgramsFunction(FallbackProgramsFunction function)
{
    s_FallbackPrograms = function;
}

void ShaderState::SetMarkShaderFunction(MarkShaderFunction function)
{
    s_MarkShader = function;
}

ShaderState::ShaderState()
    : m_DeviceStates(kMemDynamicArray), m_UnsupportedVariants(kMemDynamicArray), m_StateProperties(kMemDynamicArray)
{
}

// Gives back the references that SetProgram took.
ShaderState::~ShaderState()
{
    for (int i = 0; i < kShaderTypeCount; ++i)
        if (m_Programs[i] != nullptr)
            m_Programs[i]->Release(kMemShader);
}

// The result points into m_DeviceStates, so it holds only until BuildDeviceStates adds another
// entry, which may move the array.
const ShaderState::DeviceStates* ShaderState::FindDeviceStates(uint32_t key) const
{
    for (size_t i = 0; i < m_DeviceStates.size(); ++i)
        if (m_DeviceStates[i].key == key)
            return &m_DeviceStates[i];
    return nullptr;
}

// The first call for a key decides its blocks; later calls with the same key return at once, even
// if the sheets have changed. A key must therefore stand for the values it was built from.
void ShaderState::BuildDeviceStates(uint32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    if (FindDeviceStates(key) != nullptr)
        return;
    GfxBlendState blend;
    GfxDepthState depth;
    depth.depthFunc = kFuncLess;
    GfxRasterState raster;
    GfxStencilState stencil;
    m_Blend.ToGfxBlendState(material, global, blend);
    m_Depth.ToGfxDepthState(material, global, depth);
    m_Raster.ToGfxRasterState(material, global, raster);
    // Comes after the raster state, whose resolved cull mode it reads.
    m_Stencil.ToGfxStencilState(material, global, raster, stencil);
    DeviceStates entry{key, nullptr, nullptr, nullptr, nullptr};
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        entry.blend = device->CreateBlendState(blend);
        entry.depth = device->CreateDepthState(depth);
        entry.raster = device->CreateRasterState(raster);
        entry.stencil = device->CreateStencilState(stencil);
    }
    m_DeviceStates.push_back(entry);
}

// Collects the distinct properties behind the state values of this pass and adds them to
// shaderWide, which is not cleared, so that calls for several passes build up one list without
// duplicates. The pass's own list and flag start afresh.
void ShaderState::FindPropsAffectingStateBlocks(const ShaderPropertySheet& defaults, dynamic_array<int32_t>& shaderWide)
{
    m_StateProperties.clear();
    m_NeedsPerDrawKey = false;
    // These are the values that go into the device blocks. A new one has to be listed here too, or
    // a change of its property would not change the key. The stencil reference is absent because
    // it is set apart from the blocks.
    const FloatVal* values[] = {
        &m_Blend.srcBlend, &m_Blend.dstBlend, &m_Blend.srcBlendAlpha, &m_Blend.dstBlendAlpha, &m_Blend.writeMask, &m_Blend.alphaToMask,
        &m_Blend.blendOp, &m_Blend.blendOpAlpha, &m_Depth.depthWrite, &m_Depth.depthFunc, &m_Raster.cullMode, &m_Raster.depthBias,
        &m_Raster.slopeScaledDepthBias, &m_Stencil.readMask, &m_Stencil.writeMask,
        &m_Stencil.ops.comp, &m_Stencil.ops.pass, &m_Stencil.ops.fail, &m_Stencil.ops.zFail,
        &m_Stencil.front.comp, &m_Stencil.front.pass, &m_Stencil.front.fail, &m_Stencil.front.zFail,
        &m_Stencil.back.comp, &m_Stencil.back.pass, &m_Stencil.back.fail, &m_Stencil.back.zFail,
    };
    for (const FloatVal* value : values)
    {
        if (!IsOrdinary(*value))
            continue;
        int32_t id = value->ref.index;
        bool present = false;
        for (size_t i = 0; i < m_StateProperties.size(); ++i)
            present = present || m_StateProperties[i] == id;
        if (!present)
            m_StateProperties.push_back(id);
        // A single property that the shader's defaults do not hold as a float is enough to make
        // ApplyShaderState hash the values at every apply. Otherwise the caller's key is used as
        // it is.
        if (defaults.FindPropertyOffset(value->ref, ShaderPropertySheet::kFloat) < 0)
            m_NeedsPerDrawKey = true;
    }
    for (size_t i = 0; i < m_StateProperties.size(); ++i)
    {
        bool present = false;
        for (size_t j = 0; j < shaderWide.size(); ++j)
            present = present || shaderWide[j] == m_StateProperties[i];
        if (!present)
            shaderWide.push_back(m_StateProperties[i]);
    }
}

void ShaderState::AddUnsupported(const ShaderKeywordSet& set)
{
    for (size_t i = 0; i < m_UnsupportedVariants.size(); ++i)
        if (m_UnsupportedVariants[i] == set)
            return;
    m_UnsupportedVariants.push_back(set);
}

// Keeps its own reference to the program and releases the one it replaces. A null program or a
// stage out of range is ignored. A program that is not supported is not stored but sets a flag,
// after which FindSubProgramsToUse ends in the fallback. The program's unsupported variants are
// only noted here; removing them is left to RemoveUnsupportedPrograms.
void ShaderState::SetProgram(ShaderType stage, Program* program)
{
    if (program == nullptr || stage < 0 || stage >= kShaderTypeCount)
        return;
    if (!program->IsSupported())
    {
        m_HasUnsupportedProgram = true;
        return;
    }
    for (size_t i = 0; i < program->GetUnsupportedVariants().size(); ++i)
        AddUnsupported(program->GetUnsupportedVariants()[i]);
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release(kMemShader);
    program->AddRef();
    m_Programs[stage] = program;
    program->ComputeSupportsShadows();
}

// Takes the listed variants out of all stages, so that none keeps a variant another stage cannot
// use. The list itself is kept, and later calls apply it again together with what was added since.
// A stage that is no longer supported afterwards marks the whole state as unsupported.
void ShaderState::RemoveUnsupportedPrograms()
{
    if (m_UnsupportedVariants.empty())
        return;
    std::vector<ShaderKeywordSet> sets(m_UnsupportedVariants.begin(), m_UnsupportedVariants.end());
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        if (m_Programs[i] == nullptr)
            continue;
        m_Programs[i]->RemoveVariants(sets);
        if (!m_Programs[i]->IsSupported())
            m_HasUnsupportedProgram = true;
    }
}

bool ShaderState::IsShaderStateSupported() const
{
    if (m_HasUnsupportedProgram)
        return false;
    GfxBlendState b;
    // There is no material here, so blend values tied to a property are judged by the shared
    // properties alone.
    m_Blend.ToGfxBlendState(nullptr, g_SharedPassContext.GetPointer() != nullptr ? &g_SharedPassContext->properties : nullptr, b);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((b.srcBlend == kBlendSrcColor || b.srcBlend == kBlendOneMinusSrcColor || b.dstBlend == kBlendDstColor || b.dstBlend == kBlendOneMinusDstColor) &&
        !caps.hasBlendColorFactors)
        return false;
    // Equal settings for color and alpha need no separate support, so such a pass goes through
    // even without the capability.
    if (!caps.hasSeparateAlphaBlend && (b.srcBlend != b.srcBlendAlpha || b.dstBlend != b.dstBlendAlpha || b.blendOp != b.blendOpAlpha))
        return false;
    for (int op : {(int)b.blendOp, (int)b.blendOpAlpha})
    {
        if ((op == 1 || op == 2) && !caps.hasBlendSub)
            return false;
        if ((op == 3 || op == 4) && !caps.hasBlendMinMax)
            return false;
    }
    if (b.blendOp >= 5 && b.blendOp <= 20 && !caps.hasBlendLogicOps)
        return false;
    // Operations from 21 to 35 must be the same for color and alpha. With 21 for color and 0 for
    // alpha this test fails; the reverse, 0 and 21, is caught by the next one.
    if (b.blendOp >= 21 && b.blendOp <= 35 && (!caps.hasBlendAdvanced || b.blendOpAlpha != b.blendOp))
        return false;
    if (b.blendOpAlpha >= 21 && b.blendOpAlpha <= 35 && b.blendOp != b.blendOpAlpha)
        return false;
    return true;
}

bool ShaderState::GetSupportsFullForwardShadows() const
{
    for (int i = 0; i < kShaderTypeCount; ++i)
        if (m_Programs[i] != nullptr && m_Programs[i]->SupportsShadows())
            return true;
    return false;
}

// Fills out with one variant per stage for the requested keywords and returns how often the search
// was restarted. If a stage reports its variant as unsupported, that variant is removed from all
// stages and the search begins again, so the final choices come from one pass over the stages. An
// error, or a stage left without support, replaces the whole set with the fallback programs.
int ShaderState::FindSubProgramsToUse(const void* shader, SubProgram* out[kShaderTypeCount], const ShaderPassContext& context)
{
    const ShaderKeywordSet& requested = context.keywords;
    bool error = false;
    int restarts = 0;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        out[stage] = nullptr;
        if (m_Programs[stage] == nullptr)
            continue;
        ShaderKeywordSet matched;
        ShaderSnippetResult result;
        out[stage] = m_Programs[stage]->GetMatchingSubProgram(requested, matched, result);
        // An error does not end the loop: the remaining stages are still asked, and the fallback
        // replaces their answers afterwards.
        if (result == kShaderSnippetError)
            error = true;
        if (result != kShaderSnippetUnsupported)
            continue;
        for (int s = 0; s < kShaderTypeCount; ++s)
        {
            if (m_Programs[s] != nullptr)
            {
                // The match can differ from the request, so both sets are marked; otherwise the
                // same request could lead back to the same variant.
                m_Programs[s]->MarkVariantAsUnsupported(requested);
                m_Programs[s]->MarkVariantAsUnsupported(matched);
            }
            out[s] = nullptr;
        }
        // The marked variants go from every stage before any stage is asked again, never after
        // the answers are in: a stage may answer from its cache with a variant marked since, and
        // a set one stage alone had marked is removed from all of them. The removal empties the
        // caches, so the search sees only what is left.
        for (int s = 0; s < kShaderTypeCount; ++s)
            if (m_Programs[s] != nullptr)
                for (size_t i = 0; i < m_Programs[s]->GetUnsupportedVariants().size(); ++i)
                    AddUnsupported(m_Programs[s]->GetUnsupportedVariants()[i]);
        RemoveUnsupportedPrograms();
        if (++restarts >= kMaxVariantRestarts)
        {
            error = true;
            break;
        }
        // The loop's increment turns -1 into stage 0.
        stage = -1; // restart at the first stage
    }
    // The flag may have been set during this very call, when RemoveUnsupportedPrograms left a
    // stage without support.
    bool fallback = error || m_HasUnsupportedProgram;
    // A combined OpenGL ES program holds both stages in the vertex slot: a fragment variant of
    // one chosen without its vertex variant cannot draw.
    if (!fallback && out[kShaderVertex] == nullptr && out[kShaderFragment] != nullptr)
    {
        const GpuProgram* fragment = out[kShaderFragment]->GetGpuProgram();
        const ShaderGpuProgramType type = fragment != nullptr ? fragment->GetGpuProgramType() : out[kShaderFragment]->GetProgramType();
        // Relies on the OpenGL ES types lying next to each other in the enum, from
        // kShaderGpuProgramGLES31AEP up to kShaderGpuProgramGLES.
        fallback = type >= kShaderGpuProgramGLES31AEP && type <= kShaderGpuProgramGLES;
    }
    if (fallback)
    {
        for (int s = 0; s < kShaderTypeCount; ++s)
            out[s] = nullptr;
        // Without a default shader the draw gets no programs; the asset is marked all the same.
        if (s_FallbackPrograms != nullptr)
            s_FallbackPrograms(out);
        // The second argument tells whether the search had to drop unsupported variants before it
        // came to the fallback.
        if (s_MarkShader != nullptr)
            s_MarkShader(shader, restarts > 0);
    }
    return restarts;
}

// Binds programs, parameters, state blocks and the stencil reference for one pass. It returns the
// channels of the vertex variant, which belong to that variant, or null without a device or a
// vertex variant. Variants are chosen before the device is checked, so unsupported ones are
// removed and the shader is marked even without a device.
const ChannelAssigns* ShaderState::ApplyShaderState(uint32_t key, const ShaderPropertySheet* material, const ShaderPassContext& context, const void* shader)
{
    SubProgram* chosen[kShaderTypeCount];
    FindSubProgramsToUse(shader, chosen, context);
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return nullptr;
    GpuProgram* programs[kShaderTypeCount] = {};
    GpuProgramParameters* params[kShaderTypeCount] = {};
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        if (chosen[s] == nullptr)
            continue;
        programs[s] = chosen[s]->GetGpuProgram();
        params[s] = &chosen[s]->GetParams();
    }
    // A threadable device gets the values packed into a buffer up front, while the other path
    // hands over the sheets themselves. The positions refer to that buffer, so it has to live
    // until the call below returns.
    if (device->IsThreadable())
    {
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        // Room for a lit pass's values at once: grown from empty, the buffer was reallocated some
        // eight times on every pass applied.
        buffer.reserve(2048);
        const uint8_t* positions[kShaderTypeCount] = {};
        PrepareShaderParameterBuffer(buffer, programs, params, positions, material, &context.properties);
        // A separate array is needed because C++ does not convert an array of pointers to one of
        // pointers to const.
        const GpuProgramParameters* constParams[kShaderTypeCount];
        for (int s = 0; s < kShaderTypeCount; ++s)
            constParams[s] = params[s];
        static_cast<GfxThreadableDevice*>(device)->SetShadersThreadable(programs, constParams, positions);
    }
    else
        device->SetShadersMainThread(programs, params, material, &context.properties);

    // The caller's key does not cover these properties, so it is replaced by a hash of their
    // current values. Blocks are created the first time a hash turns up and found again under it
    // later.
    if (m_NeedsPerDrawKey)
    {
        key = ComputeStateBlockValuesHash(m_StateProperties, material, &context.properties);
        BuildDeviceStates(key, material, &context.properties);
    }
    const DeviceStates* states = FindDeviceStates(key);
    // An unknown key uses the first entry built, so the pass is still drawn with some state. With
    // no entries, the device state is left as it was.
    if (states == nullptr && !m_DeviceStates.empty())
        states = &m_DeviceStates[0];
    if (states != nullptr)
    {
        device->SetBlendState(states->blend);
        device->SetDepthState(states->depth);
        device->SetRasterState(states->raster);
        // Resolved at each apply, so two materials can share a stencil block and differ in the
        // reference. The device receives the value even where the stencil state may not be
        // changed.
        int reference = ToInt(ResolveFloatVal(m_StencilRef, material, &context.properties));
        if (context.stencilStateAllowed)
            device->SetStencilState(states->stencil, reference);
        else
            device->SetStencilRefWhenStencilWasSkipped(reference);
    }
    return chosen[kShaderVertex] != nullptr ? &chosen[kShaderVertex]->GetChannels() : nullptr;
}
} // namespace DuvoraDod
