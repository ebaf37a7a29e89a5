/*
 * Turns render-state descriptions into shared objects and sends GL the calls that separate one
 * object from the next. The Create functions look a description up in a std::set of the
 * DeviceStateGLES record, the Update and Add functions derive a variant and pass it back through
 * Create, and the Apply functions record the new object as current and emit the differences. Equal
 * descriptions share one set element, so unchanged state shows as an equal pointer.
 * InitCommonState supplies the first current objects, which a null argument to the Update and Add
 * functions relies on; Invalidate rebuilds them after a context change.
 */
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

DeviceStateGLES* g_DeviceStateGLES = nullptr;

namespace
{
// With factors ONE and ZERO the blend sum is source * 1 + destination * 0, the plain source colour
// that GL also writes with blending disabled, so such a state needs no blending.
bool BlendingOff(const DeviceBlendStateGLES* s)
{
    return s->srcColor == GL_ONE && s->dstColor == GL_ZERO && s->srcAlpha == GL_ONE && s->dstAlpha == GL_ZERO;
}
}

namespace gles
{
// std::set nodes stay at their address while other elements come and go, so the returned pointer
// stays good as long as the element is in the set; nothing here erases one.
const DeviceDepthStateGLES* CreateDepthState(DeviceStateGLES& state, const GfxDepthState& desc)
{
    DeviceDepthStateGLES s;
    s.sourceState = desc;
    s.glFunc = TranslateGLES::Func(CompareFunction(desc.depthFunc));
    // insert returns the existing element when an equal description is already there, so a second
    // request drops `s` and gives the first pointer again.
    return &*state.depthStates.insert(s).first;
}

const DeviceStencilStateGLES* CreateStencilState(DeviceStateGLES& state, const GfxStencilState& desc)
{
    DeviceStencilStateGLES s;
    s.sourceState = desc;
    return &*state.stencilStates.insert(s).first;
}

const DeviceBlendStateGLES* CreateBlendState(DeviceStateGLES& state, const GfxBlendState& desc)
{
    DeviceBlendStateGLES s;
    s.sourceState = desc;
    // The GL enums are worked out once, when the object is made, so ApplyBlendState can compare
    // and send them without translating on each change.
    s.srcColor = TranslateGLES::BlendFactor(BlendMode(desc.srcBlend));
    s.dstColor = TranslateGLES::BlendFactor(BlendMode(desc.dstBlend));
    s.srcAlpha = TranslateGLES::BlendFactor(BlendMode(desc.srcBlendAlpha));
    s.dstAlpha = TranslateGLES::BlendFactor(BlendMode(desc.dstBlendAlpha));
    s.colorEquation = TranslateGLES::BlendEquation(BlendOp(desc.blendOp));
    s.alphaEquation = TranslateGLES::BlendEquation(BlendOp(desc.blendOpAlpha));
    auto isMinMax = [](uint8_t op) { return op == kBlendOpMin || op == kBlendOpMax; };
    auto isAdvanced = [](uint8_t op) { return op >= kBlendOpMultiply && op < kBlendOpCount; };
    // The kinds are bits that add up over colour and alpha: kBlendOpMin for colour with
    // kBlendOpMultiply for alpha gives 1 | 2 = 3. ApplyBlendState reads them to skip equations the
    // device has no support for.
    s.equationKind = static_cast<uint16_t>(((isMinMax(desc.blendOp) || isMinMax(desc.blendOpAlpha)) ? 1 : 0) |
                                           ((isAdvanced(desc.blendOp) || isAdvanced(desc.blendOpAlpha)) ? 2 : 0));
    return &*state.blendStates.insert(s).first;
}

// The cast relies on sourceState lying at the very start of DeviceRasterState; a field put before
// it would shift what AddDepthBias and ApplyRasterState read.
const DeviceRasterState* CreateRasterState(DeviceStateGLES& state, const GfxRasterState& desc)
{
    // DeviceRasterState is the description itself.
    return reinterpret_cast<const DeviceRasterState*>(&*state.rasterStates.insert(desc).first);
}

const DeviceBlendStateGLES* UpdateColorMask(DeviceStateGLES& state, const DeviceBlendStateGLES* blend, uint32_t mask)
{
    if (!blend)
        blend = state.blendState;
    // The same object comes back when the mask already matches, which lets ApplyBlendState stop at
    // its pointer comparison.
    if (blend->sourceState.renderTargetWriteMask == mask)
        return blend;
    GfxBlendState desc = blend->sourceState;
    desc.renderTargetWriteMask = mask;
    return CreateBlendState(state, desc);
}

const DeviceDepthStateGLES* UpdateDepthTest(DeviceStateGLES& state, const DeviceDepthStateGLES* depth, bool write)
{
    if (!depth)
        depth = state.depthState;
    // depthWrite is reduced to a bool before the comparison, so any non-zero value counts as
    // writing.
    if ((depth->sourceState.depthWrite != 0) == write)
        return depth;
    GfxDepthState desc = depth->sourceState;
    desc.depthWrite = write ? 1 : 0;
    return CreateDepthState(state, desc);
}

const DeviceStencilStateGLES* UpdateStencilMask(DeviceStateGLES& state, const DeviceStencilStateGLES* stencil, uint8_t writeMask)
{
    if (!stencil)
        stencil = state.stencilState;
    if (stencil->sourceState.writeMask == writeMask)
        return stencil;
    GfxStencilState desc = stencil->sourceState;
    desc.writeMask = writeMask;
    return CreateStencilState(state, desc);
}

// The bias adds up: feeding a result back in adds it a second time, so start from the object
// without it. The sum is cut towards zero, so 2 + 0.75 gives 2 and -2 - 0.75 gives -2, while the
// slope part keeps its fraction.
const DeviceRasterState* AddDepthBias(DeviceStateGLES& state, const DeviceRasterState* raster, float bias, float slopeBias)
{
    if (!raster)
        raster = state.rasterState;
    GfxRasterState desc = raster->sourceState;
    // The whole-number part, towards zero: bias units are integers.
    desc.depthBias = static_cast<int32_t>(static_cast<float>(desc.depthBias) + bias);
    desc.slopeScaledDepthBias += slopeBias;
    return CreateRasterState(state, desc);
}

const DeviceRasterState* AddForceCullMode(DeviceStateGLES& state, const DeviceRasterState* raster, CullMode cullMode)
{
    if (!raster)
        raster = state.rasterState;
    GfxRasterState desc = raster->sourceState;
    desc.cullMode = cullMode;
    return CreateRasterState(state, desc);
}

void ApplyBlendState(DeviceStateGLES& state, const DeviceBlendStateGLES* n)
{
    const DeviceBlendStateGLES* c = state.blendState;
    if (!n || n == c)
        return;
    ApiGLES& api = *state.api;
    // The new object becomes current before any GL call; `c` still holds the old one for the
    // comparisons below.
    state.blendState = n;
    const uint32_t nm = n->sourceState.renderTargetWriteMask;
    // Red is bit 8, green 4, blue 2 and alpha 1, so a mask of 9 writes red and alpha only.
    if (!c || nm != c->sourceState.renderTargetWriteMask)
        api.glColorMask((nm & 8) != 0, (nm & 4) != 0, (nm & 2) != 0, (nm & 1) != 0);
    const bool cOff = !c || BlendingOff(c);
    if (BlendingOff(n))
    {
        // Factors and equations are left as they were in GL, since they have no effect while
        // blending is disabled.
        if (!cOff)
            api.Disable(gl::kBlend);
    }
    else
    {
        if (cOff)
        {
            // While blending was off, GL kept the factors of some earlier object, so they are sent
            // in full here instead of being compared with `c`; the equations below follow the same
            // rule through cOff.
            api.Enable(gl::kBlend);
            api.glBlendFuncSeparate(n->srcColor, n->dstColor, n->srcAlpha, n->dstAlpha);
        }
        else if (n->srcColor != c->srcColor || n->dstColor != c->dstColor || n->srcAlpha != c->srcAlpha || n->dstAlpha != c->dstAlpha)
            api.glBlendFuncSeparate(n->srcColor, n->dstColor, n->srcAlpha, n->dstAlpha);
        if (cOff || n->colorEquation != c->colorEquation || n->alphaEquation != c->alphaEquation)
        {
            // Equations the device lacks are left as they are.
            const GraphicsCaps& caps = GetGraphicsCaps();
            // An advanced equation covers colour and alpha together and GL takes it only through
            // glBlendEquation, so the colour equation stands for both.
            if (n->equationKind & 2)
            {
                if (caps.hasBlendAdvanced && api.glBlendEquation)
                    api.glBlendEquation(n->colorEquation);
            }
            else if (!((n->equationKind & 1) && !caps.hasBlendMinMax))
                api.glBlendEquationSeparate(n->colorEquation, n->alphaEquation);
        }
    }
    if (n->sourceState.alphaToMask)
        api.Enable(gl::kSampleAlphaToCoverage);
    else
        api.Disable(gl::kSampleAlphaToCoverage);
}

void ApplyDepthState(DeviceStateGLES& state, const DeviceDepthStateGLES* n)
{
    const DeviceDepthStateGLES* c = state.depthState;
    if (!n || n == c)
        return;
    ApiGLES& api = *state.api;
    state.depthState = n;
    if (!c || n->sourceState.depthFunc != c->sourceState.depthFunc)
    {
        // kFuncDisabled has no GL function: it switches the depth test off. GL then writes no
        // depth either, whatever the depth mask says.
        if (n->sourceState.depthFunc == kFuncDisabled)
            api.Disable(gl::kDepthTest);
        else
        {
            if (!c || c->sourceState.depthFunc == kFuncDisabled)
                api.Enable(gl::kDepthTest);
            api.glDepthFunc(n->glFunc);
        }
    }
    if (!c || n->sourceState.depthWrite != c->sourceState.depthWrite)
        api.glDepthMask(n->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

void ApplyRasterState(DeviceStateGLES& state, const DeviceRasterState* raster, CullMode cullMode)
{
    const DeviceRasterState* c = state.rasterState;
    if (!raster || raster == c)
        return;
    ApiGLES& api = *state.api;
    state.rasterState = raster;
    const GfxRasterState& n = raster->sourceState;
    // The mode comes from the caller and not from the object, because mirroring can swap the
    // culled side.
    api.SetCullMode(cullMode);  // cached by the GL layer
    // The bias is compared as the float GL receives: 16777216 and 16777217 both become
    // 16777216.0f, so going from one to the other sends nothing.
    if (!c || n.slopeScaledDepthBias != c->sourceState.slopeScaledDepthBias ||
        static_cast<float>(n.depthBias) != static_cast<float>(c->sourceState.depthBias))
    {
        api.glPolygonOffset(n.slopeScaledDepthBias, static_cast<float>(n.depthBias));
        if (n.slopeScaledDepthBias == 0.0f && n.depthBias == 0)
            api.Disable(gl::kPolygonOffsetFill);
        else
            api.Enable(gl::kPolygonOffsetFill);
    }
}

void SetTexture(DeviceStateGLES& state, GLuint name, TextureDimension dim, int unit, BuiltinSamplerState builtinSampler)
{
    if (unit < 0 || unit >= DeviceStateGLES::kTextureUnitCount)
        return;
    ApiGLES& api = *state.api;
    TextureUnitStateGLES& entry = state.textures[unit];
    // A sampler object overrides the texture's own sampling parameters on its unit, and binding
    // sampler 0 hands control back to the texture. The four objects are created on first use and
    // then kept in builtinSamplers.
    if (builtinSampler != entry.builtinSampler && GetGraphicsCaps().hasComputeShaders)
    {
        GLuint sampler = 0;
        if (builtinSampler < kBuiltinSamplerCount)
        {
            GLuint& s = state.builtinSamplers[builtinSampler];
            if (s == 0)
            {
                const bool bilinear = builtinSampler == kBuiltinSamplerBilinearClamp || builtinSampler == kBuiltinSamplerBilinearRepeat;
                const bool clamp = builtinSampler == kBuiltinSamplerPointClamp || builtinSampler == kBuiltinSamplerBilinearClamp;
                s = api.CreateSampler(bilinear ? kTexFilterBilinear : kTexFilterNearest, clamp ? kTexWrapClamp : kTexWrapRepeat, 0);
            }
            sampler = s;
        }
        api.BindSampler(unit, sampler);
        entry.builtinSampler = builtinSampler;
    }
    // The count is one past the highest unit bound so far: binding unit 5 while it is 2 makes it
    // 6.
    if (unit >= state.validTextureUnits)
        state.validTextureUnits = unit + 1;
    // The unit and binding caches of the GL layer decide whether GL hears of it: they see every
    // bind, the upload and framebuffer code's and the shell's too, which this record does not.
    api.BindTexture(unit, name, dim);
    state.activeTextureUnit = unit;
    entry.texture = name;
    entry.dimension = dim;
}

void Invalidate(DeviceStateGLES& state, int unit)
{
    if (unit < 0 || unit >= DeviceStateGLES::kTextureUnitCount)
        return;
    state.textures[unit] = TextureUnitStateGLES();
}

void UseGLSLProgram(DeviceStateGLES& state, GLuint program, bool hasTessellation, int patchVertices)
{
    ApiGLES& api = *state.api;
    api.BindProgram(program, hasTessellation);
    if (hasTessellation && GetGraphicsCaps().gles.hasTessellationShader)
        api.SetPatchVertices(patchVertices);
    // Uniform values belong to the program object, so the matrices uploaded for the previous
    // program do not carry over to this one.
    state.transformDirtyFlags = kTransformDirtyAll;
}

void Invalidate(DeviceStateGLES& state, GLuint defaultFramebuffer, GLuint defaultVertexArray)
{
    for (int unit = 0; unit < DeviceStateGLES::kTextureUnitCount; ++unit)
        Invalidate(state, unit);
    state.validTextureUnits = 0;
    // The -1 values match no real unit, reference or flag, so the next comparison against them
    // sees a change; sRGBWriteApplied at -1, for example, equals neither 0 nor 1 in
    // UpdateSRGBWrite.
    state.activeTextureUnit = -1;
    state.activeProgram = nullptr;
    state.activeProgramParams = nullptr;
    state.stencilRef = -1;
    state.backface = false;
    state.sRGBWriteRequested = false;
    state.sRGBWriteApplied = -1;
    state.targetForbidsSRGB = -1;
    InvalidatePipelineStates(state, defaultFramebuffer, defaultVertexArray);
}

void InvalidatePipelineStates(DeviceStateGLES& state, GLuint defaultFramebuffer, GLuint defaultVertexArray)
{
    state.api->Invalidate(defaultFramebuffer, defaultVertexArray);
    // The objects that match GL's defaults, so the next change emits exactly the differences.
    state.depthState = state.defaultDepthState ? state.defaultDepthState : CreateDepthState(state, GfxDepthState{0, kFuncDisabled});
    state.blendState = CreateBlendState(state, GfxBlendState());
    GfxStencilState stencilOff;
    stencilOff.stencilEnable = 0;
    state.stencilState = CreateStencilState(state, stencilOff);
    state.rasterState = CreateRasterState(state, GfxRasterState());
    // Both raster pointers start at the same object, so a forced cull mode applied next starts
    // from a state without any added bias.
    state.requestedRasterState = state.rasterState;
    state.scissorEnabled = false;
}

void InitCommonState(DeviceStateGLES& state, GLuint defaultFramebuffer, GLuint defaultVertexArray)
{
    GfxDepthState depthOff;
    depthOff.depthWrite = 0;
    depthOff.depthFunc = kFuncDisabled;
    // This has to exist before InvalidatePipelineStates runs, which takes defaultDepthState as the
    // current depth object.
    state.defaultDepthState = CreateDepthState(state, depthOff);
    // No probed GPU needs the zero colour mask emulated by blending: mask 0, blending off.
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    state.noColorWriteBlendState = CreateBlendState(state, noColor);
    InvalidatePipelineStates(state, defaultFramebuffer, defaultVertexArray);
}

void UpdateSRGBWrite(DeviceStateGLES& state)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasSRGBReadWrite)
        return;
    bool wanted = state.sRGBWriteRequested;
    // Only a value of 1 forbids: 0 and the unknown -1 both let the request through.
    if (caps.requireSRGBCapableTarget)
        wanted = wanted && state.targetForbidsSRGB <= 0;
    if (static_cast<int>(wanted) == state.sRGBWriteApplied)
        return;
    if (caps.gles.hasSRGBWriteControl)
    {
        if (wanted)
            state.api->Enable(gl::kFramebufferSRGB);
        else
            state.api->Disable(gl::kFramebufferSRGB);
    }
    // Recorded even where GL offers no switch, so that repeated calls end at the comparison above.
    state.sRGBWriteApplied = wanted ? 1 : 0;
}

void ClearCurrentFramebuffer(ApiGLES& api, bool clearColor, bool clearDepth, bool clearStencil, const ColorRGBAf& color,
                             float depth, int stencil)
{
    // GL clears obey the colour, depth and stencil write masks, so each buffer's mask is opened
    // before its bit is added; with a closed mask the clear would leave that buffer unchanged. The
    // scissor test also limits a clear and is not touched here, so a caller that wants the whole
    // surface turns it off first, as ClearWhole does.
    DeviceStateGLES& state = *g_DeviceStateGLES;
    GLbitfield mask = 0;
    if (clearColor)
    {
        ApplyBlendState(state, UpdateColorMask(state, nullptr, kColorWriteAll));
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasCoverageSample)
            mask |= 0x8000;  // GL_COVERAGE_BUFFER_BIT_NV
    }
    if (clearDepth)
    {
        ApplyDepthState(state, UpdateDepthTest(state, nullptr, true));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearStencil)
    {
        // Goes through the device with the current reference value, so opening the mask changes
        // nothing else about the stencil state.
        GetRealGfxDevice().SetStencilState(reinterpret_cast<const DeviceStencilState*>(UpdateStencilMask(state, nullptr, 0xFF)),
                                           state.stencilRef);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask)
        api.Clear(mask, color, depth, stencil);
}
}  // namespace gles
