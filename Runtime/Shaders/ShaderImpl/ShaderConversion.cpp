// Turns the parsed model of a shader text into the runtime shader: subshaders, passes, render
// states, stage programs and their variants.
#include <cstring>
#include <string>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Word.h"

namespace DuvoraDod
{
namespace
{
FastPropertyName PropertyName(const std::string& text)
{
    return FastPropertyName(GetFastPropertyIndexByName(text.c_str()));
}

// `owner`: the instance id of the shader being converted, which its warnings name (0: none).
bool IsGpuProgramUsable(int type, int owner)
{
    // Zero is the one status that lets a program through. Status 2 rejects it with a warning, and
    // other values reject it without a message.
    int status = CheckGpuProgramUsable((ShaderGpuProgramType)type);
    if (status == 2)
        DebugStringToFile(Format("Failed to create a shader variant in '%s'. You probably have precompiled shader asset from an old Derud version.",
                                 g_LastParsedShaderName().empty() ? "<unknown shader>" : g_LastParsedShaderName().c_str()).c_str(),
                          0, __FILE__, __LINE__, kLogModeWarning, owner);
    return status == 0;
}

// Shared by the parameters that stand alone and by those inside a constant buffer, whose lists
// have the same shape. A cbIndex of -1 means no buffer; otherwise it is the index that
// AddConstantBuffer returned. The row count of a matrix comes from the record, while its column
// count is fixed at 4.
template<typename Vectors, typename Matrices>
void AddGpuProgramParameters(GpuProgramParameters& params, const Matrices& matrices, const Vectors& vectors, int cbIndex, PropertyNamesSet* names)
{
    for (const auto& v : vectors)
        params.AddVectorParam(v.m_Index, (ShaderParamType)v.m_Type, v.m_Dim, v.m_Name.c_str(), cbIndex, names);
    for (const auto& m : matrices)
        params.AddMatrixParam(m.m_Index, (ShaderParamType)m.m_Type, m.m_Name.c_str(), m.m_RowCount, 4, cbIndex, names);
}

// The format must hold exactly one %s, which takes the shader's name. This is a warning and does
// not stop the conversion: the caller goes on with what the parsed record itself holds.
void WarnAboutProgramData(const char* format, int owner)
{
    DebugStringToFile(Format(format, g_LastParsedShaderName().empty() ? "<unknown shader>" : g_LastParsedShaderName().c_str()).c_str(),
                      0, __FILE__, __LINE__, kLogModeWarning, owner);
}

// Builds one variant, or returns null if the device cannot use its program type, in which case the
// caller leaves the variant out. An index other than -1 points to a compiled record in blobs,
// which is loaded and passed to this same function. If that lookup or load fails, control falls
// through to the type and code of the parsed record itself.
SubProgram* CreateSubProgram(const ParserSubProgram& parsed, PropertyNamesSet* names, const GpuProgramBlobSource* blobs, int owner)
{
    if (parsed.m_GpuProgramIndex != -1)
    {
        // The compiled records come with the shader asset; a text-only shader has none. A
        // negative index other than -1 is out of range as an unsigned one.
        const unsigned char* data = nullptr;
        unsigned size = 0;
        if (blobs != nullptr && blobs->GetBlobData(static_cast<unsigned>(parsed.m_GpuProgramIndex), data, size) && data != nullptr)
        {
            // The type is read ahead of the full record, so a program the device cannot use is
            // turned down before its parameters and code are parsed. Type 0 skips this check and
            // leaves the decision to the read below.
            const int type = GetGpuProgramTypeFromData(data, data + size);
            if (type != 0 && !IsGpuProgramUsable(type, owner))
                return nullptr;
            // The block outlives the loaded record, whose code the runtime sub-program copies.
            ParserSubProgram loaded;
            if (ReadGpuProgramFromData(data, data + size, loaded, true))
            {
                // The loaded record has no index of its own, so this cannot recurse further.
                return CreateSubProgram(loaded, names, nullptr, owner);
            }
            WarnAboutProgramData("Failed to load GpuProgram from binary shader data in '%s'.", owner);
        }
        else
            WarnAboutProgramData("Failed to find expected binary shader data in '%s'.", owner);
    }
    // Also reached by a loaded record in the nested call, so the type found by the full read is
    // checked too, including when the early look gave 0.
    if (!IsGpuProgramUsable(parsed.m_GpuProgramType, owner))
        return nullptr;
    SubProgram* sub = DERUD_NEW(SubProgram, kMemShader)((ShaderGpuProgramType)parsed.m_GpuProgramType, parsed.m_Code, names);
    sub->SetKeywords(parsed.m_KeywordSet);
    ChannelAssigns& channels = sub->GetChannels();
    // The recorded channels are used only when the new sub-program has no targets yet. If the
    // record has none either, the position is bound to the vertex input, so that the target map
    // does not stay empty.
    if (channels.GetTargetMap() == 0)
    {
        // The whole recorded table: replaying the bound targets alone would lose the channels
        // the program reads without an input of their own.
        channels.Assign(parsed.m_Channels.m_SourceMap, parsed.m_Channels.m_TargetMask, parsed.m_Channels.m_SourceMask);
        if (channels.GetTargetMap() == 0)
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    GpuProgramParameters& params = sub->GetParams();
    AddGpuProgramParameters(params, parsed.m_MatrixParams, parsed.m_VectorParams, -1, names);
    for (size_t i = 0; i < parsed.m_ConstantBuffers.size(); ++i)
    {
        const ParserSubProgram::ConstantBuffer& cb = parsed.m_ConstantBuffers[i];
        // Stays -1 when no binding carries the buffer's name. The loop does not stop at a match,
        // so with duplicate names the last one wins.
        int bind = -1;
        for (const ParserSubProgram::BufferBinding& binding : parsed.m_ConstantBufferBindings)
            if (binding.m_Name == cb.m_Name)
                bind = binding.m_Index;
        // Rounds up to a multiple of 16: 20 becomes 35 & ~15 = 32, while 32 gives 47 & ~15 = 32
        // and stays as it is. The parameters and the device must be given this same rounded size.
        int size = (cb.m_Size + 15) & ~15;
        int index = params.AddConstantBuffer(cb.m_Name.c_str(), size, bind);
        // Conversion also runs without a device; the buffer is then recorded in the parameters
        // alone.
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->SetConstantBufferInfo(PropertyName(cb.m_Name).index, size);
        AddGpuProgramParameters(params, cb.m_MatrixParams, cb.m_VectorParams, index, names);
    }
    params.MakeReady();
    for (const ParserSubProgram::TextureParameter& t : parsed.m_TextureParams)
        params.AddTextureParam(t.m_Index, t.m_SamplerIndex, t.m_Name.c_str(), (TextureDimension)t.m_Dim, names);
    // Counts the recorded entries, not distinct units: two textures that share an index count as
    // two.
    sub->SetTextureUnitCount((int)parsed.m_TextureParams.size());
    for (const ParserSubProgram::BufferBinding& b : parsed.m_BufferParams)
        params.AddBufferParam(b.m_Index, b.m_Name.c_str(), names, -1, -1);
    return sub;
}

// Builds the program of one stage from the variants that can be used. Skipped and rejected
// variants leave no gap or placeholder, so positions in the result can differ from those in the
// parsed list, and the program may end up with no variants at all. The caller owns the returned
// reference and must release it.
Program* CreateProgram(const ParserProgram& parsed, ShaderType stage, int gpuProgramID, PropertyNamesSet* names, int renderer,
                       const GpuProgramBlobSource* blobs)
{
    Program* program = DERUD_NEW(Program, kMemShader)((int)parsed.m_SubPrograms.size(), stage, gpuProgramID);
    // The null renderer counts as having native shadow maps, so it keeps those variants whatever
    // the device caps say.
    bool nativeShadows = renderer == kRendererNull || GetParserDeviceCaps().hasNativeShadowMap;
    for (size_t i = 0; i < parsed.m_SubPrograms.size(); ++i)
    {
        const ParserSubProgram& sp = *parsed.m_SubPrograms[i];
        if (!nativeShadows && sp.m_KeywordSet.IsEnabled(keywords::kShadowsNative))
            continue;
        SubProgram* sub = CreateSubProgram(sp, names, blobs, blobs != nullptr ? blobs->GetOwnerInstanceID() : 0);
        if (sub == nullptr)
            continue;
        // The index is that of the parsed list, not of the variants added. If entry 0 was skipped
        // or rejected, no other variant is compiled here in its place.
        if (i == 0)
            sub->EnsureCompiled();
        program->AddSubProgram(sub);
    }
    return program;
}

void CopyOp(const ParsedStencilOp& from, ShaderStencilStateDesc::OpDesc& to)
{
    to.comp = from.comp;
    to.pass = from.pass;
    to.fail = from.fail;
    to.zFail = from.zFail;
}

// Copies the values as they were parsed, numbers and property references alike; references are
// resolved when the device blocks are built or the pass is applied. The blocks are built last,
// because they take their values from the fields filled in above them.
void FromParsedShaderState(const ParserShaderState& s, ShaderState& out, PassPropertyNames& names)
{
    out.m_Raster.cullMode = s.m_Culling;
    out.m_Raster.slopeScaledDepthBias = s.m_OffsetFactor;
    out.m_Raster.depthBias = s.m_OffsetUnits;
    out.m_Blend.srcBlend = s.m_SrcBlend;
    out.m_Blend.dstBlend = s.m_DstBlend;
    out.m_Blend.srcBlendAlpha = s.m_SrcBlendAlpha;
    out.m_Blend.dstBlendAlpha = s.m_DstBlendAlpha;
    out.m_Blend.writeMask = s.m_ColorMask;
    out.m_Blend.alphaToMask = s.m_AlphaToMask;
    out.m_Blend.blendOp = s.m_BlendOp;
    out.m_Blend.blendOpAlpha = s.m_BlendOpAlpha;
    out.m_Depth.depthFunc = s.m_ZTest;
    out.m_Depth.depthWrite = s.m_ZWrite;
    out.m_StencilRef = s.m_StencilRef;
    out.m_Stencil.readMask = s.m_StencilReadMask;
    out.m_Stencil.writeMask = s.m_StencilWriteMask;
    CopyOp(s.m_StencilOp, out.m_Stencil.ops);
    CopyOp(s.m_StencilOpFront, out.m_Stencil.front);
    CopyOp(s.m_StencilOpBack, out.m_Stencil.back);
    out.m_GpuProgramID = s.m_GpuProgramID;
    // A shadow caster's conventional "Offset 1, 1" would fight the shadow bias: drop it.
    auto mode = s.m_Tags.find(shadertag::kLightMode);
    // Both offsets have to be 1 and the pass has to be tagged as a shadow caster: "Offset 1, 2" is
    // kept, and so is "Offset 1, 1" on a pass with another light mode. This must come before
    // BuildDeviceStates, which puts the bias into the raster block.
    if (out.m_Raster.slopeScaledDepthBias == FloatVal(1.0f) && out.m_Raster.depthBias == FloatVal(1.0f) && mode != s.m_Tags.end() &&
        mode->second == shadertag::kShadowCaster)
    {
        out.m_Raster.slopeScaledDepthBias = FloatVal(0.0f);
        out.m_Raster.depthBias = FloatVal(0.0f);
    }
    // The stencil reference is no part of the device blocks and is resolved again at each apply,
    // so the property behind it is recorded among the names of the pass. Literals and built-in
    // values have no name to record.
    if (s.m_StencilRef.ref.IsValid() && !s.m_StencilRef.ref.IsBuiltin())
        names.Insert(s.m_StencilRef.ref.index);
    const ShaderPropertySheet* global = g_SharedPassContext.GetPointer() != nullptr ? &g_SharedPassContext->properties : nullptr;
    // No material exists yet, so the shared properties stand in for it, and both are null without
    // a shared context. This entry gets key 0 and comes first in the list, which makes it the one
    // ApplyShaderState falls back to for an unknown key.
    out.BuildDeviceStates(0, global, global);
}

// Returns null for a deferred pass on a device without deferred support; the caller then leaves
// out this pass but keeps the subshader. The state is filled in before the programs are attached,
// and both add to the same set of property names.
Pass* CreatePassFromParsed(const ParserPass& parsed, int renderer, const GpuProgramBlobSource* blobs)
{
    static const int lightModeTag = shadertag::GetShaderTagID("LightMode");
    static const int deferredTag = shadertag::GetShaderTagID("Deferred");
    auto mode = parsed.m_State.m_Tags.find(lightModeTag);
    if (!GetParserDeviceCaps().hasDeferred && mode != parsed.m_State.m_Tags.end() && mode->second == deferredTag)
        return nullptr;
    Pass* pass = DERUD_NEW(Pass, kMemShader)(Pass::kPassNormal);
    FromParsedShaderState(parsed.m_State, pass->GetState(), pass->GetPropertyNames());
    pass->GetTags() = TagMap(parsed.m_State.m_Tags.begin(), parsed.m_State.m_Tags.end());
    // A pass with lighting on and no LightMode tag is treated as vertex lit. A tag written in the
    // shader takes precedence.
    if (parsed.m_State.m_Lighting && pass->GetTags().count(shadertag::kLightMode) == 0)
        pass->GetTags()[shadertag::kLightMode] = shadertag::kVertex;
    pass->SetName(DerudStr(parsed.m_State.m_Name.c_str()));
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (parsed.m_Programs[stage] == nullptr)
            continue;
        Program* program = CreateProgram(*parsed.m_Programs[stage], (ShaderType)stage, parsed.m_State.m_GpuProgramID, &pass->GetPropertyNames(),
                                         renderer, blobs);
        pass->GetState().SetProgram((ShaderType)stage, program);
        // Gives up the reference from creation. SetProgram has taken its own if it kept the
        // program; one it turned down as unsupported is let go here.
        program->Release(kMemShader);
    }
    // Has to wait until the last stage is set: a variant that a later stage reports as unsupported
    // must also be taken out of the stages attached before it.
    pass->GetState().RemoveUnsupportedPrograms();
    return pass;
}

Pass* CreateGrabPassFromParsed(const ParserGrabPass& parsed)
{
    Pass* pass = DERUD_NEW(Pass, kMemShader)(Pass::kPassGrab);
    pass->SetName(DerudStr(parsed.m_Name.c_str()));
    pass->GetTags() = TagMap(parsed.m_Tags.begin(), parsed.m_Tags.end());
    if (!parsed.m_TextureName.empty())
        pass->SetGrabTextureName(PropertyName(parsed.m_TextureName));
    return pass;
}

// Returns null when a UsePass entry brings no pass, which drops the whole subshader and not just
// that entry. A normal pass that the device does not support is simply skipped.
SubShader* CreateSubShaderFromParsed(const ParserSubShader& parsed, ShaderErrors& errors, int renderer,
                                     const GpuProgramBlobSource* blobs)
{
    SubShader* sub = DERUD_NEW(SubShader, kMemShader)();
    // A UsePass may bring several passes; the usual one pass for each entry is reserved.
    sub->ReservePasses(parsed.m_Passes.size());
    for (const ParserBasePass* base : parsed.m_Passes)
    {
        if (base->m_Type == ParserBasePass::kNormal)
        {
            if (Pass* pass = CreatePassFromParsed(*static_cast<const ParserPass*>(base), renderer, blobs))
                sub->AddPass(pass);
        }
        else if (base->m_Type == ParserBasePass::kGrab)
            sub->AddPass(CreateGrabPassFromParsed(*static_cast<const ParserGrabPass*>(base)));
        else
        {
            const std::string& name = static_cast<const ParserUsePass*>(base)->m_Name;
            // Shader names may contain slashes themselves, so the last one separates the pass:
            // "A/B/MAIN" means pass "MAIN" of shader "A/B". A slash at position 0 would leave the
            // shader name empty and is reported like a missing one.
            size_t slash = name.rfind('/');
            std::vector<Pass*> found;
            if (slash == std::string::npos || slash == 0)
                errors.AddShaderError(("UsePass: unable to separate shader/passname part in '" + name + "'").c_str(), -1, false);
            else if (IntShader* other = IntShader::FindShader(name.substr(0, slash)))
            {
                // Passes are looked up in the first subshader of the other shader, not in its
                // later ones.
                if (other->GetSubShaderCount() > 0)
                    other->GetSubShader(0).FindNamedPasses(DerudStr(name.substr(slash + 1).c_str()), found);
            }
            // Covers a malformed name, an unknown shader and a pass that was not found. Of these,
            // the malformed name is the one that has added an error.
            if (found.empty())
            {
                DERUD_DELETE(sub, kMemShader);
                return nullptr;
            }
            for (Pass* pass : found)
                sub->AddPass(pass);
        }
    }
    sub->GetTags() = TagMap(parsed.m_Tags.begin(), parsed.m_Tags.end());
    sub->m_LOD = parsed.m_LOD;
    return sub;
}

// Returns a shader even if none of its subshaders could be converted; ParseShader checks for that
// and destroys it. Errors met on the way are collected in errors and do not end the conversion.
IntShader* CreateFromParsedShader(const ParserShader& parsed, ShaderErrors& errors, int renderer, const GpuProgramBlobSource* blobs)
{
    IntShader* shader = DERUD_NEW(IntShader, kMemShader)();
    // A shader that names itself as its fallback gets an error, and the name is not stored, so
    // ResolveFallback does not see it.
    if (!parsed.m_FallbackName.empty() && parsed.m_FallbackName == parsed.m_Name)
        errors.AddShaderError(Format("can't fallback to the same shader name '%s'", parsed.m_Name.c_str()).c_str(), 0, true);
    else
        shader->m_FallbackName = parsed.m_FallbackName;
    shader->m_CustomEditorName = parsed.m_CustomEditorName;
    shader->m_Dependencies.assign(parsed.m_Dependencies.begin(), parsed.m_Dependencies.end());
    shader->m_DefaultProperties = DERUD_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    // The sheet grows its value block one property at a time: size it once from the model (a
    // texture brings its three auxiliary vectors).
    size_t propertyCount = 0, valueBytes = 0;
    for (const ParserProperty& p : parsed.m_Properties)
    {
        const bool texture = p.m_Type == ParserProperty::kTexture;
        const bool scalar = p.m_Type == ParserProperty::kFloat || p.m_Type == ParserProperty::kRange;
        // A texture, a float and a color make 4 + 1 + 1 = 6 properties, with room for one
        // TextureProperty, four vectors and one float.
        propertyCount += texture ? 4 : 1;
        valueBytes += texture ? sizeof(ShaderPropertySheet::TextureProperty) + 3 * sizeof(Vector4f) : scalar ? sizeof(float) : sizeof(Vector4f);
    }
    shader->m_DefaultProperties->ReservePropertyCount(propertyCount, valueBytes);
    for (const ParserProperty& p : parsed.m_Properties)
    {
        FastPropertyName id = PropertyName(p.m_Name);
        bool gamma = (p.m_Flags & ParserProperty::kGamma) != 0;
        switch (p.m_Type)
        {
        case ParserProperty::kFloat:
        case ParserProperty::kRange: shader->m_DefaultProperties->SetFloat(id, p.m_DefValue[0], gamma); break;
        case ParserProperty::kTexture: shader->m_DefaultProperties->AddTextureFromInfo(id, &p.m_DefTexture); break;
        // Colors pass true whatever their flags say, whereas floats, ranges and vectors follow the
        // kGamma flag.
        case ParserProperty::kColor: shader->m_DefaultProperties->SetVector(id, Vector4f(p.m_DefValue), true); break;
        case ParserProperty::kVector: shader->m_DefaultProperties->SetVector(id, Vector4f(p.m_DefValue), gamma); break;
        }
    }
    shader->GetSubShaders().reserve(parsed.m_SubShaders.size());
    // Dropped subshaders leave no gap, so an index in the runtime list can differ from the one in
    // the parsed list.
    for (const ParserSubShader* parsedSub : parsed.m_SubShaders)
        if (SubShader* sub = CreateSubShaderFromParsed(*parsedSub, errors, renderer, blobs))
            shader->GetSubShaders().push_back(sub);
    shader->ResolveFallback();
    shader->LinkShader();
    return shader;
}
} // namespace

// Returns null if the text cannot be parsed, if parsing reported errors, or if no subshader is
// left after conversion. With parsedOut the caller takes over the parsed model, also when the
// result is null; without it the model is destroyed before returning.
IntShader* ParseShader(const char* text, size_t length, ShaderErrors& errors, int renderer, bool persistent, ParserShader** parsedOut,
                       const GpuProgramBlobSource* blobs)
{
    errors.ClearNonProgramErrors();
    ParserShader* parsed = PreParseShader(text, length, renderer, errors);
    if (parsedOut != nullptr)
        *parsedOut = parsed;
    if (parsed == nullptr)
        return nullptr;
    IntShader* shader = nullptr;
    // Errors from parsing prevent the conversion. Errors added during the conversion do not
    // discard the shader by themselves; an empty subshader list does.
    if (!errors.HasErrors())
    {
        shader = CreateFromParsedShader(*parsed, errors, renderer, blobs);
        if (shader->GetSubShaderCount() == 0)
        {
            // A shader with its fallback turned off may end up empty without an error, but the
            // result is still null.
            if (!parsed->m_FallbackOff)
                errors.AddShaderError(persistent ? "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"
                                                 : "Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?",
                                      -1, true);
            DestroyIntShader(shader);
            shader = nullptr;
        }
    }
    if (parsedOut == nullptr)
        DestroyParsedShader(parsed);
    return shader;
}
} // namespace DuvoraDod
