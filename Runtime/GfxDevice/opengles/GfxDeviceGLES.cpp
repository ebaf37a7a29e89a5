#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/PixelConversionGLES.h"
#include "Runtime/Graphics/Mesh/Meshes/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
int s_HeadlessWidth = 640;
int s_HeadlessHeight = 480;
GfxDeviceLevelGL g_RequestedGLLevel = kGfxLevelUninitialized;

bool BlendingOff(const DeviceBlendStateGLES* s)
{
    return s->srcColor == GL_ONE && s->dstColor == GL_ZERO && s->srcAlpha == GL_ONE && s->dstAlpha == GL_ZERO;
}
}

class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsInfo& i) : info(i) {}
    VertexChannelsInfo info;
};

class GfxDeviceGLES::DeclarationCache : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& info) override { return new VertexDeclarationGLES(info); }
    void DestroyVertexDeclaration(VertexDeclaration* decl) override { delete decl; }
};

GfxDeviceGLES::GfxDeviceGLES() : m_DeclarationCache(new DeclarationCache()) {}

GfxDeviceGLES::~GfxDeviceGLES()
{
    // The mesh formats' cached declarations are this device's: forget them with it.
    GetMeshVertexFormatManager().ClearDeclarationCaches();
    CleanupSharedBuffers();
    EndGeometryJobFrame();
    // The dynamic VBO deletes its pooled buffers itself: before the sweep of what is left.
    DeleteDynamicVBO();
    for (int t = 0; t < 2; ++t)
        while (GfxBuffer* b = m_BufferLists[t])
            DeleteBuffer(b);
    m_DeclarationCache->Clear();
    delete m_DeclarationCache;
    m_ConstantBuffers.Clear();
    ReleaseBufferManagerGLES();
    // The master's objects live in the master context: make it current to delete them.
    if (m_Contexts && m_Contexts->GetInstanceCount() > 0)
        m_Framebuffer = m_Contexts->MakeCurrent(GfxContextGLES::kMasterContextKey).framebuffer;
    delete m_Contexts;
    m_Contexts = nullptr;
    m_Framebuffer = nullptr;
    m_Api.DeleteFramebuffer(m_HeadlessFramebuffer, 0);
    m_Api.DeleteRenderbuffer(m_HeadlessColor);
    m_Api.DeleteRenderbuffer(m_HeadlessDepth);
    if (m_BackBufferColor)
        DeallocRenderSurface(m_BackBufferColor);
    if (m_BackBufferDepth)
        DeallocRenderSurface(m_BackBufferDepth);
    if (GetUncheckedGfxDevice() == this)
        SetGfxDevice(nullptr);
    ContextGLES::Destroy();
}

void GfxDeviceGLES::SetHeadlessFramebufferSize(int width, int height)
{
    s_HeadlessWidth = width;
    s_HeadlessHeight = height;
}

bool GfxDeviceGLES::Init(GfxDeviceLevelGL level)
{
    g_RequestedGLLevel = level;
    ContextGLES::Create(level == kGfxLevelES2 ? 2 : 3);
    if (level == kGfxLevelES2)
        m_Renderer = kGfxRendererOpenGLES20;
    else if (IsGfxLevelES3(level))
        m_Renderer = kGfxRendererOpenGLES3x;
    else if (IsGfxLevelCore(level))
        m_Renderer = kGfxRendererOpenGLCore;
    m_Api.m_TransformDirtyBits = &m_TransformDirty;
    m_Api.Init(level);
    m_Level = level;
    SetGLSLGpuProgramFactory(&CreateGlslGpuProgramGLES);
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    m_BackBufferColor->backBuffer = m_BackBufferDepth->backBuffer = 1;
    m_BackBufferDepthFormat = kDepthFormat24;
    // The master context's objects: its default framebuffer is the window system's (name 0)
    // until the shell (or the headless set-up below) registers its own.
    m_Contexts = new GfxContextGLES(m_Api, this);
    SetActiveContext(GfxContextGLES::kMasterContextKey);
    m_Api.debug.Log("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const GraphicsCaps& caps = GetGraphicsCaps();
    printf_console("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsGfxLevelES(level) ? " ES " : " ",
                   caps.gles.majorVersion, caps.gles.minorVersion);
    GLContextBackend* backend = GetGLContextBackend();
    if (!backend || !backend->HasDefaultFramebuffer())
        CreateHeadlessFramebuffer();
    InvalidateState();
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    m_DeviceInitialized = true;
    return true;
}

void GfxDeviceGLES::CreateHeadlessFramebuffer()
{
    // No window: the back buffer is an RGBA8 + D24S8 framebuffer made here and registered as the
    // default one, as the phone's shell registers its layer's framebuffer.
    m_HeadlessColor = m_Api.CreateRenderbuffer(1, gl::kTexFormatRGBA8, s_HeadlessWidth, s_HeadlessHeight);
    m_HeadlessDepth = m_Api.CreateRenderbuffer(1, gl::kTexFormatDepth24Stencil8, s_HeadlessWidth, s_HeadlessHeight);
    m_HeadlessFramebuffer = m_Api.CreateFramebuffer();
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_HeadlessFramebuffer);
    m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_HeadlessColor);
    m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_HeadlessDepth);
    m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_HeadlessDepth);
    m_Api.CheckFramebuffer(m_HeadlessFramebuffer, true);
    UpdateDefaultFramebuffer(m_HeadlessFramebuffer, s_HeadlessWidth, s_HeadlessHeight);
}

void GfxDeviceGLES::SetActiveContext(void* context)
{
    GfxContextGLES::Instance& instance = m_Contexts->MakeCurrent(context ? context : GfxContextGLES::kMasterContextKey);
    m_Framebuffer = instance.framebuffer;
    InvalidateState();
    ProcessPendingMipGens();
    m_Framebuffer->ActiveContextChanged(gles::Surface(m_BackBufferColor), gles::Surface(m_BackBufferDepth));
}

void GfxDeviceGLES::UpdateDefaultFramebuffer(GLuint framebuffer, int width, int height)
{
    for (RenderSurfaceBase* rs : {m_BackBufferColor, m_BackBufferDepth})
    {
        rs->width = width;
        rs->height = height;
        rs->samples = 1;
        rs->dim = kTexDim2D;
        rs->backBuffer = 1;
    }
    gles::Surface(m_BackBufferColor)->format = gl::kTexFormatRGBA8;
    gles::Surface(m_BackBufferDepth)->format = gl::kTexFormatDepth24Stencil8;
    m_Framebuffer->UpdateDefaultFramebuffer(*gles::Surface(m_BackBufferColor), *gles::Surface(m_BackBufferDepth), framebuffer);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    m_Api.BindFramebuffer(gl::kReadFramebuffer, framebuffer);
    m_Framebuffer->Activate(GfxFramebufferGLES::kDefault, false);
    m_Framebuffer->Prepare();
    SetViewport(RectInt(0, 0, width, height));
}

// ---- state ----

DrawImmediate& GfxDeviceGLES::GetImmediate()
{
    if (!m_Immediate)
        m_Immediate = std::make_unique<DrawImmediate>(*this);
    return *m_Immediate;
}

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    if (m_Immediate)
        m_Immediate->Invalidate();
    m_TransformDirty = 7;
    m_StencilRef = -1;
    m_Backface = false;
    m_SRGBWriteRequested = m_SRGBWriteApplied = false;
    InvalidatePipelineStates();
}

void GfxDeviceGLES::InvalidatePipelineStates()
{
    m_Api.Invalidate(m_Contexts->GetDefaultFBO(), m_Contexts->GetDefaultVertexArray());
    m_Api.BindFramebuffer(gl::kReadFramebuffer, GetDefaultFramebuffer());
    // GL's binding and viewport were reset behind the framebuffer cache: bind again at the next use.
    if (m_Framebuffer)
        m_Framebuffer->InvalidateActiveFramebufferState();
    GfxDepthState depthOff;
    depthOff.depthWrite = 0;
    depthOff.depthFunc = kFuncDisabled;
    m_CurrentDepth = reinterpret_cast<const DeviceDepthStateGLES*>(CreateDepthState(depthOff));
    m_CurrentBlend = reinterpret_cast<const DeviceBlendStateGLES*>(CreateBlendState(GfxBlendState()));
    GfxStencilState stencilOff;
    stencilOff.stencilEnable = 0;
    m_CurrentStencil = reinterpret_cast<const DeviceStencilStateGLES*>(CreateStencilState(stencilOff));
    GfxRasterState raster;
    m_CurrentRaster = &*m_RasterStates.insert(raster).first;
    m_RequestedRaster = m_CurrentRaster;
    m_ScissorEnabled = false;
}

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    DeviceBlendStateGLES s;
    s.sourceState = state;
    s.srcColor = TranslateGLES::BlendFactor(BlendMode(state.srcBlend));
    s.dstColor = TranslateGLES::BlendFactor(BlendMode(state.dstBlend));
    s.srcAlpha = TranslateGLES::BlendFactor(BlendMode(state.srcBlendAlpha));
    s.dstAlpha = TranslateGLES::BlendFactor(BlendMode(state.dstBlendAlpha));
    s.colorEquation = TranslateGLES::BlendEquation(BlendOp(state.blendOp));
    s.alphaEquation = TranslateGLES::BlendEquation(BlendOp(state.blendOpAlpha));
    auto isMinMax = [](uint8_t op) { return op == kBlendOpMin || op == kBlendOpMax; };
    auto isAdvanced = [](uint8_t op) { return op >= kBlendOpMultiply && op < kBlendOpCount; };
    s.equationKind = static_cast<uint16_t>(((isMinMax(state.blendOp) || isMinMax(state.blendOpAlpha)) ? 1 : 0) |
                                           ((isAdvanced(state.blendOp) || isAdvanced(state.blendOpAlpha)) ? 2 : 0));
    return reinterpret_cast<DeviceBlendState*>(const_cast<DeviceBlendStateGLES*>(&*m_BlendStates.insert(s).first));
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    DeviceDepthStateGLES s;
    s.sourceState = state;
    s.glFunc = TranslateGLES::Func(CompareFunction(state.depthFunc));
    return reinterpret_cast<DeviceDepthState*>(const_cast<DeviceDepthStateGLES*>(&*m_DepthStates.insert(s).first));
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    DeviceStencilStateGLES s;
    s.sourceState = state;
    return reinterpret_cast<DeviceStencilState*>(const_cast<DeviceStencilStateGLES*>(&*m_StencilStates.insert(s).first));
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return reinterpret_cast<DeviceRasterState*>(const_cast<GfxRasterState*>(&*m_RasterStates.insert(state).first));
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    const DeviceBlendStateGLES* n = reinterpret_cast<const DeviceBlendStateGLES*>(state);
    const DeviceBlendStateGLES* c = m_CurrentBlend;
    if (!n || n == c)
        return;
    m_CurrentBlend = n;
    const uint32_t nm = n->sourceState.renderTargetWriteMask;
    if (!c || nm != c->sourceState.renderTargetWriteMask)
        m_Api.glColorMask((nm & 8) != 0, (nm & 4) != 0, (nm & 2) != 0, (nm & 1) != 0);
    const bool cOff = !c || BlendingOff(c);
    if (BlendingOff(n))
    {
        if (!cOff)
            m_Api.Disable(gl::kBlend);
    }
    else
    {
        if (cOff)
        {
            m_Api.Enable(gl::kBlend);
            m_Api.glBlendFuncSeparate(n->srcColor, n->dstColor, n->srcAlpha, n->dstAlpha);
        }
        else if (n->srcColor != c->srcColor || n->dstColor != c->dstColor || n->srcAlpha != c->srcAlpha || n->dstAlpha != c->dstAlpha)
            m_Api.glBlendFuncSeparate(n->srcColor, n->dstColor, n->srcAlpha, n->dstAlpha);
        if (cOff || n->colorEquation != c->colorEquation || n->alphaEquation != c->alphaEquation)
        {
            const GraphicsCaps& caps = GetGraphicsCaps();
            if (n->equationKind & 2)
            {
                if (caps.hasBlendAdvanced && m_Api.glBlendEquation)
                    m_Api.glBlendEquation(n->colorEquation);
            }
            else if (!((n->equationKind & 1) && !caps.hasBlendMinMax))
                m_Api.glBlendEquationSeparate(n->colorEquation, n->alphaEquation);
        }
    }
    if (n->sourceState.alphaToMask)
        m_Api.Enable(gl::kSampleAlphaToCoverage);
    else
        m_Api.Disable(gl::kSampleAlphaToCoverage);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    const DeviceDepthStateGLES* n = reinterpret_cast<const DeviceDepthStateGLES*>(state);
    const DeviceDepthStateGLES* c = m_CurrentDepth;
    if (!n || n == c)
        return;
    m_CurrentDepth = n;
    if (!c || n->sourceState.depthFunc != c->sourceState.depthFunc)
    {
        if (n->sourceState.depthFunc == kFuncDisabled)
            m_Api.Disable(gl::kDepthTest);
        else
        {
            if (!c || c->sourceState.depthFunc == kFuncDisabled)
                m_Api.Enable(gl::kDepthTest);
            m_Api.glDepthFunc(n->glFunc);
        }
    }
    if (!c || n->sourceState.depthWrite != c->sourceState.depthWrite)
        m_Api.glDepthMask(n->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int ref)
{
    const DeviceStencilStateGLES* n = reinterpret_cast<const DeviceStencilStateGLES*>(state);
    if (!n || (n == m_CurrentStencil && ref == m_StencilRef))
        return;
    m_CurrentStencil = n;
    m_StencilRef = ref;
    m_Api.BindStencilState(&n->sourceState, ref);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    if (!state)
        return;
    m_RequestedRaster = &state->sourceState;
    const GfxRasterState* raster = &state->sourceState;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        GfxRasterState biased = *raster;
        biased.depthBias = static_cast<int>(static_cast<float>(raster->depthBias) + m_GlobalDepthBias);
        biased.slopeScaledDepthBias = raster->slopeScaledDepthBias + m_GlobalSlopeDepthBias;
        raster = &*m_RasterStates.insert(biased).first;
    }
    ApplyRasterState(reinterpret_cast<const DeviceRasterState*>(raster));
}

void GfxDeviceGLES::ApplyRasterState(const DeviceRasterState* state)
{
    const GfxRasterState* raster = &state->sourceState;
    if (m_ForceCullMode != kCullUnknown)
    {
        GfxRasterState forced = *raster;
        forced.cullMode = m_ForceCullMode;
        raster = &*m_RasterStates.insert(forced).first;
    }
    const GfxRasterState* c = m_CurrentRaster;
    if (raster == c)
        return;
    m_CurrentRaster = raster;
    if (!c || raster->cullMode != c->cullMode)
    {
        CullMode mode = CullMode(raster->cullMode);
        // Mirrored transforms and the user's flip swap which faces count as front, and so does an
        // inverted projection (render textures): its y flip reverses every triangle's winding.
        const bool flipped = (m_Backface != m_UserBackfaceMode) != GetInvertProjectionMatrix();
        if (flipped && (mode == kCullFront || mode == kCullBack))
            mode = mode == kCullFront ? kCullBack : kCullFront;
        m_Api.SetCullMode(mode);
    }
    if (!c || raster->slopeScaledDepthBias != c->slopeScaledDepthBias ||
        static_cast<float>(raster->depthBias) != static_cast<float>(c->depthBias))
    {
        m_Api.glPolygonOffset(raster->slopeScaledDepthBias, static_cast<float>(raster->depthBias));
        if (raster->slopeScaledDepthBias == 0.0f && raster->depthBias == 0)
            m_Api.Disable(gl::kPolygonOffsetFill);
        else
            m_Api.Enable(gl::kPolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_SRGBWriteRequested = enable;
    UpdateSRGBWrite();
}

void GfxDeviceGLES::UpdateSRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasSRGBReadWrite || m_SRGBWriteRequested == m_SRGBWriteApplied)
        return;
    if (caps.gles.hasSRGBWriteControl)
    {
        if (m_SRGBWriteRequested)
            m_Api.Enable(gl::kFramebufferSRGB);
        else
            m_Api.Disable(gl::kFramebufferSRGB);
    }
    m_SRGBWriteApplied = m_SRGBWriteRequested;
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasSRGBReadWrite && caps.gles.hasSRGBWriteControl && m_SRGBWriteRequested;
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    m_CurrentRaster = nullptr;
    if (m_RequestedRaster)
        ApplyRasterState(reinterpret_cast<const DeviceRasterState*>(m_RequestedRaster));
}

void GfxDeviceGLES::SetInvertProjectionMatrix(bool enable)
{
    if (enable == GetInvertProjectionMatrix())
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    m_CurrentRaster = nullptr;
    if (m_RequestedRaster)
        ApplyRasterState(reinterpret_cast<const DeviceRasterState*>(m_RequestedRaster));
}

void GfxDeviceGLES::SetForceCullMode(CullMode mode)
{
    m_ForceCullMode = mode;
    if (m_RequestedRaster)
        ApplyRasterState(reinterpret_cast<const DeviceRasterState*>(m_RequestedRaster));
}

void GfxDeviceGLES::SetBackfaceMode(bool backface)
{
    if (m_Backface == backface)
        return;
    m_Backface = backface;
    // The cull face flips for mirrored transforms: re-apply the requested raster state.
    m_CurrentRaster = nullptr;
    if (m_RequestedRaster)
        ApplyRasterState(reinterpret_cast<const DeviceRasterState*>(m_RequestedRaster));
}

void GfxDeviceGLES::Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    m_Framebuffer->Clear(flags, color, depth, static_cast<int>(stencil));
}

void GfxDeviceGLES::ClearCurrentFramebuffer(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil)
{
    // GL clears through the write masks: open the ones the clear needs.
    if (mask & GL_COLOR_BUFFER_BIT)
    {
        GfxBlendState write = m_CurrentBlend->sourceState;
        write.renderTargetWriteMask = kColorWriteAll;
        SetBlendState(CreateBlendState(write));
    }
    if (mask & GL_DEPTH_BUFFER_BIT)
    {
        GfxDepthState d = m_CurrentDepth->sourceState;
        d.depthWrite = 1;
        SetDepthState(CreateDepthState(d));
    }
    if (mask & GL_STENCIL_BUFFER_BIT)
    {
        GfxStencilState s = m_CurrentStencil->sourceState;
        s.writeMask = 0xFF;
        SetStencilState(CreateStencilState(s), std::max(m_StencilRef, 0));
    }
    if (mask)
        m_Api.Clear(mask, color, depth, stencil);
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& m)
{
    m_View = m;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, m);
    m_TransformDirty |= 2;
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& m)
{
    m_Projection = m;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, m);
    m_TransformDirty |= 4;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    m_WorldView = m_View;
    m_WorldView *= m_World;
    return m_WorldView;
}

void GfxDeviceGLES::SetViewport(const RectInt& r)
{
    m_Viewport = r;
    m_Framebuffer->SetViewport(r);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& r)
{
    m_Scissor = r;
    m_ScissorEnabled = true;
    m_Framebuffer->SetScissor(r);
    m_Api.Enable(gl::kScissorTest);
}

void GfxDeviceGLES::DisableScissor()
{
    m_ScissorEnabled = false;
    m_Api.Disable(gl::kScissorTest);
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParameters* const params[kShaderTypeCount],
                                         const uint8_t* const buffers[kShaderTypeCount])
{
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        m_ActivePrograms[s] = programs[s];
        m_ActiveParams[s] = params[s];
        if (!programs[s] || !params[s] || !buffers[s])
            continue;
        if (GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(programs[s]))
        {
            glsl->ApplyGpuProgramGLES(*params[s], buffers[s], &m_ConstantBuffers);
            m_TransformDirty = 7;
        }
        else
            programs[s]->ApplyGpuProgram(*params[s], buffers[s]);
    }
}

void GfxDeviceGLES::BeforeDrawCall()
{
    const GpuProgramParameters* params = m_ActiveParams[kShaderVertex];
    if (!params)
        return;
    // The per-draw instance matrices, as uniforms or as block members.
    Matrix4x4f mv = m_View;
    mv *= m_World;
    Matrix4x4f mvp = m_Projection;
    mvp *= mv;
    const BuiltinShaderParamIndices& indices = params->GetBuiltinParams();
    // The inverses cost more than the rest together: only programs that read them pay for them.
    // A singular matrix (a zero scale) gives the math library's answer: zeros.
    Matrix4x4f inverseWorld, transposedMV, inverseTransposedMV;
    if (indices.mat[kShaderInstanceMatInvM].location >= 0)
    {
        inverseWorld = m_World;
        inverseWorld.Invert_General3D();
    }
    if (indices.mat[kShaderInstanceMatTransMV].location >= 0)
        TransposeMatrix4x4(&mv, &transposedMV);
    if (indices.mat[kShaderInstanceMatInvTransMV].location >= 0)
    {
        Matrix4x4f inverseMV = mv;
        inverseMV.Invert_General3D();
        TransposeMatrix4x4(&inverseMV, &inverseTransposedMV);
    }
    const Matrix4x4f* values[kShaderInstanceMatCount] = {&mvp, &mv, &m_World, &inverseWorld, &transposedMV, &inverseTransposedMV};
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
    {
        const MatrixParamData& d = indices.mat[i];
        if (d.location < 0 || !values[i])
            continue;
        if (d.cbKey == 0)
        {
            if (d.rows == 4)
                m_Api.glUniformMatrix4fv(d.location, 1, GL_FALSE, values[i]->m_Data);
        }
        else
        {
            const int handle = m_ConstantBuffers.FindAndBindCB(GetConstantBufferKeyName(d.cbKey), -1,
                                                               GetConstantBufferKeySize(d.cbKey));
            if (handle >= 0)
                m_ConstantBuffers.SetCBConstant(handle, d.location, values[i]->m_Data, 64);
        }
    }
    m_TransformDirty = 0;
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_DeclarationCache->GetVertexDecl(channels);
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                const ChannelAssigns& channels)
{
    const VertexDeclarationGLES* decl = static_cast<const VertexDeclarationGLES*>(declaration);
    if (!decl)
        return;
    m_Framebuffer->Prepare();
    BeforeDrawCall();
    m_ConstantBuffers.UpdateBuffers();
    int defaultVertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
        defaultVertexCount = std::max<int>(defaultVertexCount, static_cast<int>(ranges[i].baseVertex + ranges[i].firstVertex +
                                                                                ranges[i].vertexCount));
    uint32_t used = 0;
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if (!(channels.GetTargetMap() & (1u << component)))
            continue;
        const ShaderChannel source = channels.GetSourceForTarget(VertexComponent(component));
        if (source < 0 || source >= kShaderChannelCount)
            continue;
        const ChannelInfo& ci = decl->info.channels[source];
        if (!ci.IsValid() || ci.stream > streamCount)
            continue;
        VertexStreamSource stream;
        if (ci.stream == streamCount)
        {
            // A channel the shader needs and the mesh lacks: constant white colour, or the
            // default normal and tangent, from the device's default stream.
            const int type = (source == kShaderChannelNormal || source == kShaderChannelTangent) ? 1 : 0;
            stream.buffer = GetDefaultVertexBuffer(type, defaultVertexCount, &stream.stride);
            stream.stride = 8;
        }
        else
            stream = streams[ci.stream];
        if (!stream.buffer)
            continue;
        // Fixed slots 0..2, texture coordinates from 3, generic attributes one below their component.
        const int location = component <= kVertexCompNormal ? component : component - 1;
        if (location >= GetGraphicsCaps().gles.maxVertexAttribs)
            continue;
        DrawBufferGLES* vb = static_cast<DrawBufferGLES*>(stream.buffer);
        // The default stream holds normalized bytes whatever the declaration says.
        const bool fromDefault = ci.stream == streamCount;
        const VertexChannelFormat format = fromDefault ? kChannelFormatColor : VertexChannelFormat(ci.format);
        const bool normalized = format == kChannelFormatColor;
        const int size = fromDefault && source == kShaderChannelNormal ? 3 : (normalized ? 4 : ci.dimension);
        const uintptr_t offset = fromDefault ? (source == kShaderChannelTangent ? 4 : 0) : ci.offset;
        m_Api.EnableVertexArrayAttrib(location, vb->GetGLBufferForDraw(),
                                      normalized ? gl::kVertexAttribNormalized : gl::kVertexAttribFloat, size, format,
                                      stream.stride, reinterpret_cast<const void*>(offset));
        used |= 1u << location;
    }
    const uint32_t stale = m_Api.GetEnabledVertexAttribs() & ~used;
    for (int i = 0; i < 32; ++i)
        if (stale & (1u << i))
            m_Api.DisableVertexArrayAttrib(i);
    if (indexBuffer)
        m_Api.BindElementArrayBuffer(static_cast<DrawBufferGLES*>(indexBuffer)->GetGLBufferForDraw());
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& r = ranges[i];
        if (indexBuffer)
            m_Api.DrawElements(r.topology, reinterpret_cast<const void*>(static_cast<uintptr_t>(r.firstIndexByte)), r.indexCount,
                               r.baseVertex, std::max<GLsizei>(r.instanceCount, 1));
        else
            m_Api.DrawArrays(r.topology, r.firstVertex, r.vertexCount, std::max<GLsizei>(r.instanceCount, 1));
        const int n = indexBuffer ? r.indexCount : r.vertexCount;
        m_Stats.AddDrawRange(GetPrimitiveCount(n, r.topology), r.vertexCount, i == 0);
    }
    m_ConstantBuffers.RecordRender();
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage) const
{
    return stage >= 0 && stage < kShaderTypeCount && m_ActivePrograms[stage] != nullptr;
}

// ---- buffers ----

GfxBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    DrawBufferGLES* b = new DrawBufferGLES(*GetBufferManagerGLES(), kGfxBufferTargetIndex);
    OnCreateBuffer(b);
    return b;
}

GfxBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    DrawBufferGLES* b = new DrawBufferGLES(*GetBufferManagerGLES(), kGfxBufferTargetVertex);
    OnCreateBuffer(b);
    return b;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                                 uint32_t)
{
    if (!buffer)
        return;
    static_cast<DrawBufferGLES*>(buffer)->Update(mode, label, size, data);
    if (buffer->GetTarget() == kGfxBufferTargetVertex)
        m_Stats.AddUploadVB(static_cast<int>(size));
    else
        m_Stats.AddUploadIB(static_cast<int>(size));
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    return buffer ? static_cast<DrawBufferGLES*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer)
        static_cast<DrawBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    OnDeleteBuffer(buffer);
    delete static_cast<DrawBufferGLES*>(buffer);
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // Sub-allocated chunks need mapped ranges; without them every chunk gets its own exact buffer.
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        return new GenericDynamicVBO(*this, kGfxBufferModeCircular, 1024 * 1024, 64 * 1024);
    return new GenericDynamicVBO(*this, kGfxBufferModeDynamic, 0, 0);
}

// ---- targets, frame, read-back ----

void GfxDeviceGLES::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    m_Framebuffer->Activate(setup);
    m_Viewport = m_Framebuffer->GetPendingViewport();
    UpdateSRGBWrite();
    m_Stats.AddRenderTargetChange();
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    const GfxRenderTargetSetup& s = m_Framebuffer->GetPendingSetup();
    return index >= 0 && index < s.colorCount && index < kMaxSupportedRenderTargets ? s.color[index] : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const { return m_Framebuffer->GetPendingSetup().depth; }

int GfxDeviceGLES::GetActiveRenderTargetCount() const { return m_Framebuffer->GetPendingSetup().colorCount; }

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format)
{
    if (format == kRTFormatDefault)
        format = GetDefaultRTFormat();
    else if (format == kRTFormatDefaultHDR)
        format = GetDefaultHDRRTFormat();
    const TextureColorSpace cs = (rs->flags & kSurfaceCreateSRGB) ? kTexColorSpaceSRGB : kTexColorSpaceLinear;
    const gl::TexFormat glFormat = m_Api.translate.GetFormat(format, cs);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (glFormat == gl::kTexFormatNone || static_cast<uint32_t>(glFormat) == 0xFFFFFFFFu || rs->width <= 0 || rs->height <= 0 ||
        rs->width > caps.maxRenderTextureSize || rs->height > caps.maxRenderTextureSize)
        return false;
    gles::CreateColorRenderSurface(m_Api, *this, gles::Surface(rs), glFormat);
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format)
{
    const gl::TexFormat glFormat = m_Api.translate.GetFormat(format);
    if (glFormat == gl::kTexFormatNone || rs->width <= 0 || rs->height <= 0)
        return false;
    gles::CreateDepthRenderSurface(m_Api, *this, gles::Surface(rs), glFormat);
    return true;
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* rs)
{
    if (!rs || rs->backBuffer)
        return;
    // Other contexts drop their framebuffers of this surface when they are next current.
    m_Contexts->AddRenderSurfaceToDeferredFBOInvalidateList(rs);
    m_Framebuffer->ReleaseFramebuffer(rs);
}

void GfxDeviceGLES::SetSurfaceFlags(RenderSurfaceHandle surf, uint32_t flags, uint32_t keepFlags)
{
    if (surf.IsValid())
        surf->flags = (surf->flags & keepFlags) | (flags & ~keepFlags);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    if (!src.IsValid() || !dst.IsValid())
        return;
    // The resolve reads the bound framebuffer: bind the source first.
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, src.object, nullptr);
    m_Framebuffer->Activate(setup);
    m_Framebuffer->Prepare();
    m_Framebuffer->ReadbackResolveMSAA(gles::Surface(dst.object), gles::Surface(src.object));
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    m_Framebuffer->DiscardContents(handle.object);
}

void GfxDeviceGLES::AddPendingMipGen(RenderSurfaceBase* rs)
{
    if (std::find(m_PendingMipGens.begin(), m_PendingMipGens.end(), rs) == m_PendingMipGens.end())
        m_PendingMipGens.push_back(rs);
}

void GfxDeviceGLES::CancelPendingMipGen(RenderSurfaceBase* rs)
{
    m_PendingMipGens.erase(std::remove(m_PendingMipGens.begin(), m_PendingMipGens.end(), rs), m_PendingMipGens.end());
}

void GfxDeviceGLES::ProcessPendingMipGens()
{
    const GfxRenderTargetSetup& current = m_Framebuffer->GetCurrentSetup();
    for (size_t i = 0; i < m_PendingMipGens.size();)
    {
        RenderSurfaceBase* rs = m_PendingMipGens[i];
        bool bound = false;
        for (int c = 0; c < current.colorCount && c < kMaxSupportedRenderTargets; ++c)
            bound |= current.color[c].object == rs;
        if (bound)
        {
            ++i;
            continue;
        }
        if (const GLESTexture* record = gles::QueryTexture(rs->textureID))
            m_Api.GenerateMipmap(record->name, record->dim);
        m_PendingMipGens.erase(m_PendingMipGens.begin() + static_cast<ptrdiff_t>(i));
    }
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    // The back buffer's old contents need not be kept.
    m_Framebuffer->Activate(GfxFramebufferGLES::kDefault, true);
    m_Viewport = m_Framebuffer->GetPendingViewport();
}

void GfxDeviceGLES::EndFrame()
{
    m_InsideFrame = false;
    m_Framebuffer->TryInvalidateDefaultFramebufferDepth();
    if (BufferManagerGLES* pool = GetBufferManagerGLES())
        pool->AdvanceFrame();
}

void GfxDeviceGLES::PresentFrame()
{
    ContextGLES::Present();
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (!rgba32 || width <= 0 || height <= 0 || left < 0 || bottom < 0)
        return false;
    m_Framebuffer->Prepare();
    m_Api.BindFramebuffer(gl::kReadFramebuffer, GetDefaultFramebuffer());
    m_Api.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    m_Framebuffer->Prepare();
    return m_Framebuffer->ReadbackImage(image, left, bottom, width, height, destX, destY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    if (!color.IsValid())
        return;
    m_Framebuffer->Prepare();
    m_Framebuffer->GrabIntoRenderTexture(gles::Surface(color.object), x, y, width, height);
}

// ---- textures ----

namespace
{
// Engine channel orders that GL has no format for are sampled through a swizzle: for each of
// the sampled red, green, blue and alpha, the channel of the uploaded texel it comes from.
bool SwizzleFor(TextureFormat format, GLint out[4])
{
    switch (format)
    {
        case kTexFormatAlpha8: { const GLint s[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}; std::memcpy(out, s, sizeof(s)); return true; }
        case kTexFormatBGRA32: { const GLint s[4] = {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}; std::memcpy(out, s, sizeof(s)); return true; }
        default: return false;
    }
}
}

namespace
{
// Every face's chain (largest level first, each level `depth >> level` slices) decoded into
// RGBA32 faces that follow each other without gaps; faceBytes receives the size of one. False
// when the format has no decoder or a level is refused (PVRTC of a non-power-of-two size).
bool ExpandCompressedLevels(const uint8_t* data, int faceDataSize, int faces, int width, int height, int depth,
                            TextureFormat format, int mipCount, std::vector<uint8_t>& out, size_t& faceBytes)
{
    faceBytes = 0;
    for (int level = 0; level < mipCount; ++level)
        faceBytes += size_t(std::max(1, depth >> level)) * size_t(std::max(1, width >> level)) * size_t(std::max(1, height >> level)) * 4;
    out.resize(faceBytes * size_t(faces));
    uint8_t* dst = out.data();
    std::vector<uint32_t> aligned;
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* src = data + size_t(face) * size_t(faceDataSize);
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
            const size_t size = CalculateImageSize(w, h, format);
            for (int slice = 0; slice < d; ++slice, src += size, dst += size_t(w) * h * 4)
            {
                // The decoders read the blocks as 32-bit words: an unaligned slice is copied first.
                const uint32_t* words = reinterpret_cast<const uint32_t*>(src);
                if (reinterpret_cast<uintptr_t>(src) % 4 != 0)
                {
                    aligned.resize((size + 3) / 4);
                    std::memcpy(aligned.data(), src, size);
                    words = aligned.data();
                }
                if (!DecompressNativeTextureFormat(format, w, h, words, w, h, reinterpret_cast<uint32_t*>(dst)))
                    return false;
            }
        }
    }
    return true;
}
}

void GfxDeviceGLES::UploadTexture(TextureID texture, TextureDimension dim, const uint8_t* srcData, int srcSize, int faceDataSize,
                                  int width, int height, int depth, TextureFormat format, int mipCount,
                                  TextureColorSpace colorSpace)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int maxSize = dim == kTexDimCUBE ? caps.maxCubeMapSize : (dim == kTexDim3D ? caps.maxTextureSize : caps.maxTextureSize);
    if (width <= 0 || height <= 0 || depth <= 0 || width > maxSize || height > maxSize || (dim == kTexDim3D && !caps.has3DTexture) ||
        mipCount < 1 || mipCount > CalculateMipMapCount3D(width, height, dim == kTexDim3D ? depth : 1))
    {
        ErrorString("Texture upload refused: size or level count outside what the device supports");
        return;
    }
    const int faces = dim == kTexDimCUBE ? 6 : 1;
    int64_t perFace = 0;
    for (int level = 0; level < mipCount; ++level)
        perFace += static_cast<int64_t>(std::max(1, depth >> level)) *
                   CalculateImageSize(std::max(1, width >> level), std::max(1, height >> level), format);
    if (faces > 1 && faceDataSize < perFace)
        perFace = -1;  // faces would overlap: refused below
    const int64_t needed = faces > 1 ? static_cast<int64_t>(faceDataSize) * (faces - 1) + perFace : perFace;
    if (!srcData || perFace <= 0 || srcSize < needed)
    {
        ErrorString("Texture upload refused: the data is smaller than its levels");
        return;
    }
    // A compressed format the device cannot sample is expanded level by level into RGBA32.
    std::vector<uint8_t> expanded;
    if (NeedToDecompressTextureFormat(format))
    {
        PrintWarningAboutDecompressingTexture(format);
        size_t faceBytes = 0;
        if (!ExpandCompressedLevels(srcData, faceDataSize, faces, width, height, depth, format, mipCount, expanded, faceBytes) ||
            expanded.size() > size_t(INT32_MAX))
        {
            ErrorString("Texture upload refused: the format cannot be decompressed");
            return;
        }
        srcData = expanded.data();
        srcSize = static_cast<int>(expanded.size());
        faceDataSize = static_cast<int>(faceBytes);
        format = kTexFormatRGBA32;
    }
    // Channel orders GL has no format for are converted into one it has.
    const TextureFormat uploadFormat = gles::UploadFormat(format, caps.supportsTextureFormat[kTexFormatBGRA32]);
    const gl::TexFormat glFormat = m_Api.translate.GetFormat(uploadFormat, colorSpace);
    if (glFormat == gl::kTexFormatNone || !caps.supportsTextureFormat[uploadFormat])
    {
        ErrorString("Texture upload refused: the format is not supported by the device");
        return;
    }
    GLESTexture* record = gles::QueryTexture(texture);
    if (record && (record->width != width || record->height != height || record->depth != depth || record->dim != dim ||
                   record->levels != mipCount))
    {
        DeleteTexture(texture);
        record = nullptr;
    }
    if (!record)
    {
        record = new GLESTexture();
        record->dim = dim;
        record->width = width;
        record->height = height;
        record->depth = depth;
        m_Api.glGenTextures(1, &record->name);
        record->levels = mipCount;
        record->allocatedLevels = m_Api.CreateTexture(record->name, dim, glFormat, mipCount, width, height, depth);
        TextureIdMap::UpdateTexture(texture, reinterpret_cast<uintptr_t>(record));
    }
    m_Api.BindTexture(0, record->name, dim);
    // One scratch buffer, sized for the largest level, only when a conversion is needed.
    std::vector<uint8_t> converted;
    if (uploadFormat != format)
        converted.resize(static_cast<size_t>(depth) * CalculateImageSize(width, height, uploadFormat));
    for (int face = 0; face < faces; ++face)
    {
        // Faces in GL order, each `faceDataSize` bytes after the previous one.
        const uint8_t* data = srcData + static_cast<size_t>(face) * static_cast<size_t>(faceDataSize);
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
            const int size = d * CalculateImageSize(w, h, format);
            // Levels below the format's smallest block were never allocated.
            if (level < record->allocatedLevels)
            {
                if (converted.empty())
                    m_Api.TextureImage(dim, faces > 1 ? face : -1, glFormat, level, w, h, d, size, data);
                else
                {
                    gles::ConvertPixels(data, format, converted.data(), uploadFormat, static_cast<size_t>(w) * h * d);
                    m_Api.TextureImage(dim, faces > 1 ? face : -1, glFormat, level, w, h, d,
                                       d * static_cast<int>(CalculateImageSize(w, h, uploadFormat)), converted.data());
                }
            }
            data += size;
        }
    }
    GLint swizzle[4];
    if (caps.gles.swizzleSupport == 2 && uploadFormat == format && SwizzleFor(format, swizzle))
    {
        const GLenum target = m_Api.translate.GetTextureTarget(dim);
        m_Api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        m_Api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        m_Api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        m_Api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                                    int height, TextureFormat format, int mipCount, uint32_t, int, TextureColorSpace colorSpace)
{
    (void)dimension;  // 1D means "not yet known": a 2D texture
    UploadTexture(texture, kTexDim2D, srcData, srcSize, 0, width, height, 1, format, mipCount, colorSpace);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                      TextureFormat format, int mipCount, uint32_t, TextureColorSpace colorSpace)
{
    UploadTexture(texture, kTexDimCUBE, srcData, srcSize, faceDataSize, size, size, 1, format, mipCount, colorSpace);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                                    TextureFormat format, int mipCount, uint32_t)
{
    UploadTexture(texture, kTexDim3D, srcData, srcSize, 0, width, height, depth, format, mipCount, kTexColorSpaceLinear);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                           int width, int height, TextureFormat format, TextureColorSpace colorSpace)
{
    const GLESTexture* record = gles::QueryTexture(texture);
    // The rectangle must lie inside the level and the data must hold it.
    if (!record || record->dim != kTexDim2D || !srcData || mipLevel < 0 || mipLevel >= record->levels || width <= 0 || height <= 0 ||
        x < 0 || y < 0 || x > std::max(1, record->width >> mipLevel) - width || y > std::max(1, record->height >> mipLevel) - height ||
        static_cast<int64_t>(srcSize) < static_cast<int64_t>(CalculateImageSize(width, height, format)))
    {
        ErrorString("Texture sub-image upload refused: the rectangle or its data does not fit the texture");
        return;
    }
    const TextureFormat uploadFormat = gles::UploadFormat(format, GetGraphicsCaps().supportsTextureFormat[kTexFormatBGRA32]);
    const gl::TexFormat glFormat = m_Api.translate.GetFormat(uploadFormat, colorSpace);
    std::vector<uint8_t> converted;
    if (uploadFormat != format)
    {
        converted.resize(CalculateImageSize(width, height, uploadFormat));
        gles::ConvertPixels(srcData, format, converted.data(), uploadFormat, static_cast<size_t>(width) * height);
        srcData = converted.data();
    }
    m_Api.ActiveTextureUnit(0);
    m_Api.TextureSubImage(record->name, kTexDim2D, glFormat, mipLevel, x, y, 0, width, height, 1,
                          static_cast<int>(CalculateImageSize(width, height, uploadFormat)), srcData);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension, TextureFilterMode filter, TextureWrapMode wrap,
                                     int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace)
{
    GLESTexture* record = gles::QueryTexture(texture);
    if (!record)
        return;
    const bool mips = hasMipMap && record->levels > 1;
    // Trilinear filtering of a texture without mipmaps is bilinear.
    if (filter == kTexFilterTrilinear && !mips)
        filter = kTexFilterBilinear;
    m_Api.BindTexture(record->name, record->dim);
    m_Api.TextureSampler(record->dim, filter, wrap, anisoLevel, mipBias, mips);
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    if (const GLESTexture* record = gles::QueryTexture(texture))
        if (record->name != 0 && name)
            m_Api.DebugLabel(gl::kTexture, record->name, -1, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel || !surface || !name || gles::IsDummySurface(surface))
        return;
    if (surface->textureID.m_ID != 0)
        SetTextureName(surface->textureID, name);
    else if (const GLuint buffer = gles::Surface(surface)->buffer)
        m_Api.DebugLabel(gl::kRenderbuffer, buffer, -1, name);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (!buffer || !name)
        return;
    const DataBufferGLES* data = static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer();
    if (data && data->GetBuffer() != 0)
        m_Api.DebugLabel(gl::kBuffer, data->GetBuffer(), -1, name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    const GlslGpuProgramGLES* glsl = dynamic_cast<const GlslGpuProgramGLES*>(program);
    if (glsl && glsl->IsSupported() && glsl->GetGLProgram() != 0 && name)
        m_Api.DebugLabel(gl::kProgram, glsl->GetGLProgram(), -1, name);
}

void GfxDeviceGLES::SetTextures(ShaderType, int count, const GfxTextureParam* textures)
{
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& t = textures[i];
        if (t.textureUnit < 0 || t.textureUnit >= GetGraphicsCaps().maxTexUnits)
            continue;
        const GLESTexture* record = gles::QueryTexture(t.texture);
        m_Api.BindTexture(t.textureUnit, record ? record->name : 0, record ? record->dim : kTexDim2D);
    }
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    GLESTexture* record = gles::QueryTexture(texture);
    if (!record)
        return;
    m_Api.DeleteTexture(record->name);
    TextureIdMap::RemoveTexture(texture);
    delete record;
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID id, intptr_t nativeTex, TextureDimension dim)
{
    GLESTexture* record = gles::FindOrCreateTexture(id);
    record->name = static_cast<GLuint>(nativeTex);
    record->dim = dim;
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID id)
{
    GLESTexture* record = gles::QueryTexture(id);
    TextureIdMap::RemoveTexture(id);
    delete record;
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID id)
{
    const GLESTexture* record = gles::QueryTexture(id);
    return record ? static_cast<intptr_t>(record->name) : 0;
}

// ---- creation ----

GfxDevice* CreateGLESGfxDevice(GfxDeviceRenderer renderer)
{
    int level = 0;
    if (renderer == kGfxRendererOpenGLCore)
        level = kGfxLevelCore45;
    else if (renderer == kGfxRendererOpenGLES3x)
        level = kGfxLevelES31AEP;
    else if (renderer == kGfxRendererOpenGLES20)
        level = kGfxLevelES2;
    if (level == kGfxLevelES31AEP)
    {
        const int v = DerudGetSelectedGLESVersion();
        if (v >= 2 && v <= 5)
            level = v - 1;
    }
    GfxDeviceGLES* device = new GfxDeviceGLES();
    if (!device->Init(GfxDeviceLevelGL(level)))
    {
        delete device;
        return nullptr;
    }
    return device;
}

void RegisterGLESGfxDevice()
{
    SetGLESGfxDeviceFactory(&CreateGLESGfxDevice);
}
