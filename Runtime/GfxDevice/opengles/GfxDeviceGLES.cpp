#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLEnumsExtra.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/PixelConversionGLES.h"
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/WorkaroundsGLES.h"
#include "Runtime/Graphics/Mesh/Meshes/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PluginInterface/Plugins.h"

// For drivers that corrupt a texture uploaded while the GPU still reads an earlier one: one glFinish
// a frame, before the first upload (requireFinishBeforeTextureUpload; no GPU of this platform's
// probe sets it, see WorkaroundsGLES.cpp).
struct AdrenoTextureUploadWorkaround
{
    static bool s_FinishCalledThisFrame;
    static void BeforeUpload(ApiGLES& api, GLuint name)
    {
        if (!GetGraphicsCaps().gles.requireFinishBeforeTextureUpload || name == 0 || s_FinishCalledThisFrame)
            return;
        api.glFinish();
        s_FinishCalledThisFrame = true;
    }
    static void EndFrame()
    {
        if (GetGraphicsCaps().gles.requireFinishBeforeTextureUpload)
            s_FinishCalledThisFrame = false;
    }
};
bool AdrenoTextureUploadWorkaround::s_FinishCalledThisFrame = false;

namespace
{
int s_HeadlessWidth = 640;
int s_HeadlessHeight = 480;
int s_HeadlessSamples = 1;
GfxDeviceLevelGL g_RequestedGLLevel = kGfxLevelUninitialized;
// The device's own objects (declarations, vertex and index buffers) are graphics-device memory,
// 16-byte aligned.
constexpr int kDeviceObjectAlignment = 16;
}

class GfxDeviceGLES::VertexDeclarationCacheGLES : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& info) override
    {
        return DERUD_NEW_ALIGNED(VertexDeclarationGLES, kMemGfxDevice, kDeviceObjectAlignment)(info);
    }
    void DestroyVertexDeclaration(VertexDeclaration* decl) override
    {
        DERUD_DELETE(static_cast<VertexDeclarationGLES*>(decl), kMemGfxDevice);
    }
};

GfxDeviceGLES::GfxDeviceGLES() : m_DeclarationCache(new VertexDeclarationCacheGLES()) {}

GfxDeviceGLES::~GfxDeviceGLES()
{
    // Everything below deletes objects of the master context: whatever context the caller left
    // current, the master is made current first.
    if (m_Contexts && m_Contexts->GetInstanceCount() > 0)
    {
        ContextGLES::Acquire();
        m_Framebuffer = m_Contexts->MakeCurrent(GfxContextGLES::kMasterContextKey).framebuffer;
    }
    // While the context is still current: native code releases its GL objects.
    if (m_DeviceInitialized)
        PluginsSetGraphicsDevice(nullptr, m_Renderer, kDerudGfxDeviceEventShutdown);
    // The mesh formats' cached declarations are this device's: forget them with it.
    GetMeshVertexFormatManager().ClearDeclarationCaches();
    // The drawer's own buffers go back while the buffer pool is alive.
    CleanupSharedBuffers();
    EndGeometryJobFrame();
    // The dynamic VBO deletes its pooled buffers itself: before the sweep of what is left.
    DeleteDynamicVBO();
    for (int t = 0; t < 2; ++t)
        while (GfxBuffer* b = m_BufferLists[t])
            DeleteBuffer(b);
    m_DeclarationCache->Clear();
    delete m_DeclarationCache;
    m_State.constantBuffers.Clear();
    DestroyComputeResources();
    TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
    ReleaseBufferManagerGLES();
    // Sampler objects are shared by every context of the share group.
    if (m_DeviceInitialized && GetGraphicsCaps().gles.hasSamplerObjects)
        for (GLuint& sampler : m_State.builtinSamplers)
            if (sampler != 0)
                m_Api.DeleteSampler(sampler);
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
    ClearSparseTexturesGLES();
    if (g_DeviceStateGLES == &m_State)
        g_DeviceStateGLES = nullptr;
    ContextGLES::Destroy();
}

void GfxDeviceGLES::SetHeadlessFramebufferSize(int width, int height, int samples)
{
    s_HeadlessWidth = width;
    s_HeadlessHeight = height;
    s_HeadlessSamples = samples;
}

bool GfxDeviceGLES::Init(GfxDeviceLevelGL level)
{
    g_RequestedGLLevel = level;
    // Over the recording GL table there is no shell and so no data context: its answer is not a
    // refusal. What the driver reports is checked below instead.
    ContextGLES::Create(level == kGfxLevelES2 ? 2 : 3);
    m_Renderer = RendererForLevel(level);
    if (!StartApi(level))
        return false;
    CreateMasterContext();
    const GraphicsCaps& caps = GetGraphicsCaps();
    printf_console("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsGfxLevelES(level) ? " ES " : " ",
                   caps.gles.majorVersion, caps.gles.minorVersion);
    gles::LogActiveWorkarounds(caps.gles);
    GLContextBackend* backend = GetGLContextBackend();
    if ((!backend || !backend->HasDefaultFramebuffer()) && !CreateHeadlessFramebuffer())
        return Refuse("the headless framebuffer is incomplete");
    InvalidateState();
    SetThreadable(true);
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    m_DeviceInitialized = true;
    PluginsSetGraphicsDevice(nullptr, m_Renderer, kDerudGfxDeviceEventInitialize);
    return true;
}

GfxDeviceRenderer GfxDeviceGLES::RendererForLevel(GfxDeviceLevelGL level)
{
    if (level == kGfxLevelES2)
        return kGfxRendererOpenGLES20;
    if (IsGfxLevelES3(level))
        return kGfxRendererOpenGLES3x;
    return IsGfxLevelCore(level) ? kGfxRendererOpenGLCore : kGfxRendererNull;
}

bool GfxDeviceGLES::StartApi(GfxDeviceLevelGL& level)
{
    m_Api.m_TransformDirtyBits = &m_State.transformDirtyFlags;
    g_DeviceStateGLES = &m_State;
    m_Api.Init(level);
    m_Level = level;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // No version string: no context is current on this thread (or no GL library answered).
    // A driver below the version the shaders need still gets its device: the start-up asks the
    // caps afterwards and tells the user which GPU and version fell short.
    if (caps.driverVersionString.empty())
        return Refuse("the driver reports no version (no OpenGL context is current)");
    return true;
}

void GfxDeviceGLES::CreateMasterContext()
{
    SetGLSLGpuProgramFactory(&CreateGlslGpuProgramGLES);
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    m_BackBufferColor->backBuffer = m_BackBufferDepth->backBuffer = 1;
    m_BackBufferDepthFormat = kDepthFormat24;
    // The master context's objects: its default framebuffer is the window system's (name 0)
    // until the shell (or the headless set-up) registers its own.
    m_Contexts = new GfxContextGLES(m_Api, this);
    SetActiveContext(GfxContextGLES::kMasterContextKey);
    gles::InitCommonState(m_State, m_Contexts->GetDefaultFBO(), m_Contexts->GetDefaultVertexArray());
    m_Api.debug.Log("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
}

bool GfxDeviceGLES::Refuse(const std::string& reason)
{
    ErrorString("OpenGL ES device not created: " + reason);
    return false;
}

bool GfxDeviceGLES::CreateHeadlessFramebuffer()
{
    // No window: the back buffer is an RGBA8 + D24S8 framebuffer made here and registered as the
    // default one, as the phone's shell registers its layer's framebuffer.
    m_HeadlessColor = m_Api.CreateRenderbuffer(s_HeadlessSamples, gl::kGLFormatRGBA8, s_HeadlessWidth, s_HeadlessHeight);
    m_HeadlessDepth = m_Api.CreateRenderbuffer(s_HeadlessSamples, gl::kGLFormatDepth24Stencil8, s_HeadlessWidth, s_HeadlessHeight);
    m_HeadlessFramebuffer = m_Api.CreateFramebuffer();
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_HeadlessFramebuffer);
    m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_HeadlessColor);
    m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_HeadlessDepth);
    m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_HeadlessDepth);
    if (!m_Api.CheckFramebuffer(m_HeadlessFramebuffer, true))
        return false;
    UpdateDefaultFramebuffer(m_HeadlessFramebuffer, s_HeadlessWidth, s_HeadlessHeight);
    return true;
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
    gles::Surface(m_BackBufferColor)->format = gl::kGLFormatRGBA8;
    gles::Surface(m_BackBufferDepth)->format = gl::kGLFormatDepth24Stencil8;
    m_Framebuffer->UpdateDefaultFramebuffer(*gles::Surface(m_BackBufferColor), *gles::Surface(m_BackBufferDepth), framebuffer);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    m_Api.BindFramebuffer(gl::kReadFramebuffer, framebuffer);
    m_Framebuffer->Activate(GfxFramebufferGLES::kDefault, false);
    m_Framebuffer->Prepare();
    SetViewport(RectInt(0, 0, width, height));
}

// ---- state ----

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    gles::Invalidate(m_State, m_Contexts->GetDefaultFBO(), m_Contexts->GetDefaultVertexArray());
    m_State.transformDirtyFlags = kTransformDirtyAll;
    m_Api.BindFramebuffer(gl::kReadFramebuffer, GetDefaultFramebuffer());
    // GL's binding and viewport were reset behind the framebuffer cache: bind again at the next use.
    if (m_Framebuffer)
        m_Framebuffer->InvalidateActiveFramebufferState();
}

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return reinterpret_cast<DeviceBlendState*>(const_cast<DeviceBlendStateGLES*>(gles::CreateBlendState(m_State, state)));
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return reinterpret_cast<DeviceDepthState*>(const_cast<DeviceDepthStateGLES*>(gles::CreateDepthState(m_State, state)));
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return reinterpret_cast<DeviceStencilState*>(const_cast<DeviceStencilStateGLES*>(gles::CreateStencilState(m_State, state)));
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return const_cast<DeviceRasterState*>(gles::CreateRasterState(m_State, state));
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    const DeviceBlendStateGLES* blend = reinterpret_cast<const DeviceBlendStateGLES*>(state);
    if (!blend)
        return;
    const GfxRenderTargetSetup& target = m_Framebuffer->GetPendingSetup();
    if (target.colorCount > 0 && gles::IsDummySurface(target.color[0].object))
        blend = gles::UpdateColorMask(m_State, blend, 0);  // a depth-only target: nothing to write colour to
    else if (blend->sourceState.renderTargetWriteMask == 0)
        blend = m_State.noColorWriteBlendState;
    gles::ApplyBlendState(m_State, blend);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    const DeviceDepthStateGLES* depth = reinterpret_cast<const DeviceDepthStateGLES*>(state);
    if (!depth)
        return;
    // No real depth buffer behind the target: test and write nothing.
    if (gles::IsDummySurface(m_Framebuffer->GetPendingSetup().depth.object))
        depth = m_State.defaultDepthState;
    gles::ApplyDepthState(m_State, depth);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int ref)
{
    const DeviceStencilStateGLES* n = reinterpret_cast<const DeviceStencilStateGLES*>(state);
    if (!n || (n == m_State.stencilState && ref == m_State.stencilRef))
        return;
    m_State.stencilState = n;
    m_State.stencilRef = ref;
    m_Api.BindStencilState(&n->sourceState, ref);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    if (!state)
        return;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
        state = gles::AddDepthBias(m_State, state, m_GlobalDepthBias, m_GlobalSlopeDepthBias);
    m_State.requestedRasterState = state;
    ApplyRasterState();
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // Mirrored transforms and the user's flip swap which winding is the front: culling and the
    // shaders' front-facing test both follow.
    m_Api.glFrontFace(m_State.backface == m_UserBackfaceMode ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::ApplyRasterState()
{
    const DeviceRasterState* raster = m_State.requestedRasterState;
    if (!raster)
        return;
    if (m_ForceCullMode != kCullUnknown)
        raster = gles::AddForceCullMode(m_State, raster, m_ForceCullMode);
    gles::ApplyRasterState(m_State, raster, CullMode(raster->sourceState.cullMode));
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_State.sRGBWriteRequested = enable;
    gles::UpdateSRGBWrite(m_State);
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasSRGBReadWrite && caps.gles.hasSRGBWriteControl && m_State.sRGBWriteRequested;
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetInvertProjectionMatrix(bool)
{
    // GL samples a texture from the same bottom-left origin it draws a framebuffer in, so a
    // render texture is drawn upright like the back buffer: a camera's viewport keeps its y
    // (measured from the bottom) and a canvas showing the texture reads it the right way up.
    // Turning the projection over here would leave every partial viewport mirrored.
}

void GfxDeviceGLES::SetForceCullMode(CullMode mode)
{
    if (m_ForceCullMode == mode)
        return;
    m_ForceCullMode = mode;
    // Re-applies the requested object, which already carries the global depth bias once.
    ApplyRasterState();
}

void GfxDeviceGLES::SetBackfaceMode(bool backface)
{
    if (m_State.backface == backface)
        return;
    m_State.backface = backface;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetAntiAliasFlag(bool enable)
{
    if (!GetGraphicsCaps().gles.hasPolygonMode)
        return;
    if (enable)
        m_Api.glEnable(GL_MULTISAMPLE);
    else
        m_Api.glDisable(GL_MULTISAMPLE);
}

void GfxDeviceGLES::RenderTargetBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Api.glBlendBarrier)
        m_Api.glBlendBarrier();
}

RenderTextureFormat GfxDeviceGLES::GetDefaultRTFormat() const
{
    return RenderTextureFormat(GetGraphicsCaps().gles.defaultFramebufferFormat);
}

RenderTextureFormat GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    return GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] ? kRTFormatARGBHalf : GetDefaultRTFormat();
}

int GfxDeviceGLES::GetCurrentTargetAA() const
{
    const GfxRenderTargetSetup& s = m_Framebuffer->GetPendingSetup();
    const RenderSurfaceBase* rs = s.colorCount > 0 && s.color[0].IsValid() ? s.color[0].object : s.depth.object;
    return rs ? std::max(rs->samples, 1) : 1;
}

void GfxDeviceGLES::Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    m_Framebuffer->Clear(flags, color, depth, static_cast<int>(stencil));
}

void GfxDeviceGLES::ClearCurrentFramebuffer(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil)
{
    gles::ClearCurrentFramebuffer(m_Api, (mask & GL_COLOR_BUFFER_BIT) != 0, (mask & GL_DEPTH_BUFFER_BIT) != 0,
                                  (mask & GL_STENCIL_BUFFER_BIT) != 0, color, depth, stencil);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& m)
{
    m_State.worldMatrix = m;
    m_State.transformDirtyFlags |= kTransformDirtyWorld;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& m)
{
    // A new view starts a new model-view: the world matrix goes back to identity.
    m_State.transformDirtyFlags |= kTransformDirtyWorld | kTransformDirtyView;
    m_View = m;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, m);
    Matrix4x4f viewProj = m_State.projectionMatrix;
    viewProj *= m;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, viewProj);
    m_State.worldMatrix.SetIdentity();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& m)
{
    m_State.projectionMatrix = m;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, m);
    m_State.transformDirtyFlags |= kTransformDirtyProjection;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    DeviceStateGLES& s = const_cast<DeviceStateGLES&>(m_State);
    if (s.transformDirtyFlags & (kTransformDirtyWorld | kTransformDirtyView))
    {
        s.worldViewMatrix = m_View;
        s.worldViewMatrix *= s.worldMatrix;
        s.transformDirtyFlags &= ~uint32_t(kTransformDirtyWorld | kTransformDirtyView);
    }
    return s.worldViewMatrix;
}

void GfxDeviceGLES::SetViewport(const RectInt& r)
{
    m_State.viewport = r;
    m_Framebuffer->SetViewport(r);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& r)
{
    if (!m_State.scissorEnabled)
        m_Api.Enable(gl::kScissorTest);
    m_State.scissor = r;
    m_State.scissorEnabled = true;
    m_Framebuffer->SetScissor(r);
}

void GfxDeviceGLES::DisableScissor()
{
    if (m_State.scissorEnabled)
        m_Api.Disable(gl::kScissorTest);
    m_State.scissorEnabled = false;
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParameters* const params[kShaderTypeCount],
                                         const uint8_t* const buffers[kShaderTypeCount])
{
    // One GLSL program carries every stage and comes in the vertex entry; the other entries (the
    // shader builder's empty fragment program among them) are not applied, so the program bound
    // is the one whose matrices the draw uploads.
    m_State.activeProgram = nullptr;
    m_State.activeProgramParams = nullptr;
    for (int s = 0; s < kShaderTypeCount; ++s)
        m_StageBuiltinIndices[s] = &m_EmptyBuiltinIndices;
    std::vector<DrawStorageBufferGLES>& storage = m_DrawStorageBuffers;
    storage.clear();
    GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(programs[kShaderVertex]);
    const GpuProgramParameters* parameters = params[kShaderVertex];
    if (glsl == nullptr || parameters == nullptr || buffers[kShaderVertex] == nullptr)
        return;
    m_State.activeProgram = glsl;
    m_State.activeProgramParams = parameters;
    // Binds the program through gles::UseGLSLProgram, which makes the matrices dirty.
    glsl->ApplyGpuProgramGLES(*parameters, buffers[kShaderVertex], &m_State.constantBuffers, &storage);
    for (int s = 0; s < kShaderTypeCount; ++s)
        m_StageBuiltinIndices[s] = &parameters->GetBuiltinParams();
    // Read by the draw, not written: a compute write before it gets its barrier when the draw
    // issues the pending ones.
    for (const DrawStorageBufferGLES& b : storage)
        SetComputeBuffer(b.buffer, b.binding, b.counter, false, true, false);
}

void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet* properties)
{
    GlslGpuProgramGLES* program = dynamic_cast<GlslGpuProgramGLES*>(m_State.activeProgram);
    if (properties == nullptr || program == nullptr || m_State.activeProgramParams == nullptr)
        return;
    // The parameters were made ready when the pass prepared its values, so preparing overrides
    // changes nothing in them.
    dynamic_array<uint8_t>& scratch = GetParamsScratchBuffer();
    GpuProgramParameters& params = const_cast<GpuProgramParameters&>(*m_State.activeProgramParams);
    scratch.resize_uninitialized(0);
    params.PrepareOverridingValues(properties, scratch);
    program->ApplyGpuProgramGLES(params, scratch.data(), &m_State.constantBuffers);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    if (m_State.activeProgram == program)
    {
        m_State.activeProgram = nullptr;
        m_State.activeProgramParams = nullptr;
        for (int s = 0; s < kShaderTypeCount; ++s)
            m_StageBuiltinIndices[s] = &m_EmptyBuiltinIndices;
    }
    delete program;
}

const char* const kGeometryTopologyMismatchMessage =
    "The given primitive topology does not match with the topology expected by the geometry shader";

namespace
{
// Uploads one per-draw matrix as a plain uniform or as a member of its uniform block.
void UploadInstanceMatrix(ApiGLES& api, ConstantBuffersGLES& cbs, const MatrixParamData& d, const Matrix4x4f& m)
{
    if (d.cbKey == 0)
    {
        if (d.rows == 4)
            api.glUniformMatrix4fv(d.location, 1, GL_FALSE, m.m_Data);
        return;
    }
    const int handle = cbs.FindAndBindCB(GetConstantBufferKeyName(d.cbKey), -1, GetConstantBufferKeySize(d.cbKey));
    if (handle >= 0)
        cbs.SetCBConstant(handle, d.location, m.m_Data, 64);
}
}

void GfxDeviceGLES::BeforeDrawCall()
{
    m_Framebuffer->Prepare();
    // D keeps the bits read here; world-view is recomputed (clearing world and view) first. The
    // projection bit is never cleared by a draw: every draw after a projection change re-uploads
    // the model-view-projection matrix until a program switch or invalidation sets all bits.
    const uint32_t dirty = m_State.transformDirtyFlags;
    const Matrix4x4f& mv = GetWorldViewMatrix();
    const GpuProgramParameters* params = m_State.activeProgramParams;
    if (params && dirty)
    {
        const BuiltinShaderParamIndices& indices = params->GetBuiltinParams();
        ConstantBuffersGLES& cbs = m_State.constantBuffers;
        const bool worldOrView = (dirty & (kTransformDirtyWorld | kTransformDirtyView)) != 0;
        const bool world = (dirty & kTransformDirtyWorld) != 0;
        auto present = [&](int i) { return indices.mat[i].location >= 0; };
        if (present(kShaderInstanceMatMVP))
        {
            Matrix4x4f mvp = m_State.projectionMatrix;
            mvp *= mv;
            UploadInstanceMatrix(m_Api, cbs, indices.mat[kShaderInstanceMatMVP], mvp);
        }
        if (worldOrView && present(kShaderInstanceMatMV))
            UploadInstanceMatrix(m_Api, cbs, indices.mat[kShaderInstanceMatMV], mv);
        if (worldOrView && present(kShaderInstanceMatTransMV))
        {
            Matrix4x4f transposed;
            TransposeMatrix4x4(&mv, &transposed);
            UploadInstanceMatrix(m_Api, cbs, indices.mat[kShaderInstanceMatTransMV], transposed);
        }
        if (worldOrView && present(kShaderInstanceMatInvTransMV))
        {
            // A singular matrix (a zero scale) gives the math library's answer: zeros.
            Matrix4x4f inverse = mv, inverseTransposed;
            inverse.Invert_General3D();
            TransposeMatrix4x4(&inverse, &inverseTransposed);
            UploadInstanceMatrix(m_Api, cbs, indices.mat[kShaderInstanceMatInvTransMV], inverseTransposed);
        }
        if (world && present(kShaderInstanceMatM))
            UploadInstanceMatrix(m_Api, cbs, indices.mat[kShaderInstanceMatM], m_State.worldMatrix);
        if (world && present(kShaderInstanceMatInvM))
        {
            Matrix4x4f inverse = m_State.worldMatrix;
            inverse.Invert_General3D();
            UploadInstanceMatrix(m_Api, cbs, indices.mat[kShaderInstanceMatInvM], inverse);
        }
    }
    m_State.constantBuffers.UpdateBuffers();
    if (GetGraphicsCaps().hasComputeShaders)
        BindRandomWriteTargets();
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_DeclarationCache->GetVertexDecl(channels);
}

void SetVertexStateGLES(const ChannelAssigns& channels, const VertexDeclarationGLES& decl, const VertexStreamSource* streams,
                        int firstVertex, int streamCount, int defaultVertexCount)
{
    ApiGLES& api = *gGL;
    const int maxAttribs = GetGraphicsCaps().gles.maxVertexAttribs;
    uint32_t used = 0;
    const uint32_t mask = channels.GetTargetMap();
    for (uint32_t left = mask & ((1u << kVertexCompCount) - 1); left != 0; left &= left - 1)
    {
        const int component = __builtin_ctz(left);
        if (component == kVertexCompTexCoord)
        {
            printf_console("Warning: unspecified texcoord bound\n");
            continue;
        }
        const ShaderChannel source = channels.GetSourceForTarget(VertexComponent(component));
        if (source < 0 || source >= kShaderChannelCount)
            continue;
        const ChannelInfo& ci = decl.info.channels[source];
        if (!ci.IsValid() || ci.stream > streamCount)
            continue;
        VertexStreamSource stream;
        const bool fromDefault = ci.stream == streamCount;
        if (fromDefault)
        {
            // A channel the shader needs and the mesh lacks: constant white colour, or the
            // default normal and tangent, from the device's default stream.
            if (defaultVertexCount == 0)
                continue;
            const int type = (source == kShaderChannelNormal || source == kShaderChannelTangent) ? 1 : 0;
            stream.buffer = GetRealGfxDevice().GetDefaultVertexBuffer(type, defaultVertexCount, &stream.stride);
            stream.stride = 8;
        }
        else
            stream = streams[ci.stream];
        if (!stream.buffer)
            continue;
        // Fixed slots 0..2, then one below the component: where the program binding put them. That
        // holds past the texture coordinates too: the binding puts a tangent at the first free
        // component up to 26 and reads it at component - 1, so a location counted from component
        // 12 would feed it into the position's slot.
        const int location = component <= kVertexCompNormal ? component : component - 1;
        if (location >= maxAttribs)
        {
            printf_console("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        DrawBufferGLES* vb = static_cast<DrawBufferGLES*>(stream.buffer);
        // The default stream holds normalized bytes whatever the declaration says.
        const VertexChannelFormat format = fromDefault ? kChannelFormatColor : VertexChannelFormat(ci.format);
        // Colours arrive normalized whatever their format (signed bytes too); other byte-colour
        // channels are four normalized bytes as well.
        const bool normalized = component == kVertexCompColor || format == kChannelFormatColor;
        const gl::VertexArrayAttribKind kind =
            format == kChannelFormatUInt32 ? gl::kVertexAttribInteger : (normalized ? gl::kVertexAttribNormalized : gl::kVertexAttribFloat);
        const int size = fromDefault && source == kShaderChannelNormal ? 3 : (format == kChannelFormatColor ? 4 : ci.dimension);
        const uintptr_t offset = (fromDefault ? (source == kShaderChannelTangent ? 4 : 0) : ci.offset) +
                                 uintptr_t(stream.stride) * uintptr_t(fromDefault ? 0 : firstVertex);
        api.EnableVertexArrayAttrib(location, vb->GetGLBufferForDraw(), kind, size, format, stream.stride,
                                    reinterpret_cast<const void*>(offset));
        used |= 1u << location;
    }
    // Location 0 is never disabled: some drivers draw nothing without it.
    for (uint32_t stale = api.GetEnabledVertexAttribs() & ~used & ~1u; stale != 0; stale &= stale - 1)
        api.DisableVertexArrayAttrib((GLuint)__builtin_ctz(stale));
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                const ChannelAssigns& channels)
{
    const VertexDeclarationGLES* decl = static_cast<const VertexDeclarationGLES*>(declaration);
    if (!decl || rangeCount <= 0)
        return;
    // The default stream must cover every vertex any range reads.
    uint32_t defaultVertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
        defaultVertexCount = std::max(defaultVertexCount, ranges[i].baseVertex + ranges[i].firstVertex + ranges[i].vertexCount);
    // All ranges of one call share the first range's base vertex: passed to the draw where the
    // device takes one, else folded into the attribute pointers.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool drawBaseVertex = caps.gles.hasDrawBaseVertex;
    const int baseVertex = static_cast<int>(ranges[0].baseVertex);
    SetVertexStateGLES(channels, *decl, streams, drawBaseVertex ? 0 : baseVertex, streamCount, static_cast<int>(defaultVertexCount));
    BeforeDrawCall();
    if (indexBuffer)
        m_Api.BindElementArrayBuffer(static_cast<DrawBufferGLES*>(indexBuffer)->GetGLBufferForDraw());
    // Desktop contexts size points from the program only with the switch on; OpenGL ES always
    // does, and refuses the switch as an unknown enum.
    const bool pointSize = caps.gles.requireProgramPointSize && !caps.isOpenGLES;
    const GlslGpuProgramGLES* program = dynamic_cast<const GlslGpuProgramGLES*>(m_State.activeProgram);
    const bool geometryStage = program && program->HasGeometryStage();
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& r = ranges[i];
        if (geometryStage && r.topology != program->GetGeometryInputTopology())
            LogRepeatingStringWithFlags(kGeometryTopologyMismatchMessage, kLogModeError);
        if (pointSize && r.topology == kPrimitivePoints)
            m_Api.glEnable(GL_PROGRAM_POINT_SIZE);
        if (indexBuffer)
            m_Api.DrawElements(r.topology, reinterpret_cast<const void*>(static_cast<uintptr_t>(r.firstIndexByte)), r.indexCount,
                               drawBaseVertex ? baseVertex : 0, std::max<GLsizei>(r.instanceCount, 1));
        else
            m_Api.DrawArrays(r.topology, r.firstVertex, r.vertexCount, std::max<GLsizei>(r.instanceCount, 1));
        if (pointSize && r.topology == kPrimitivePoints)
            m_Api.glDisable(GL_PROGRAM_POINT_SIZE);
        const int n = indexBuffer ? r.indexCount : r.vertexCount;
        m_Stats.AddDrawRange(GetPrimitiveCount(n, r.topology), r.vertexCount, i == 0);
    }
    m_State.constantBuffers.RecordRender();
}

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    m_Api.DrawArrays(topology, 0, vertexCount, std::max(instanceCount, 1));
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage) const
{
    const GlslGpuProgramGLES* program = dynamic_cast<const GlslGpuProgramGLES*>(m_State.activeProgram);
    return program != nullptr && program->HasStage(stage);
}

// ---- buffers ----

GfxBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    DrawBufferGLES* b =
        DERUD_NEW_ALIGNED(DrawBufferGLES, kMemGfxDevice, kDeviceObjectAlignment)(*GetBufferManagerGLES(), kGfxBufferTargetIndex);
    OnCreateBuffer(b);
    return b;
}

GfxBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    DrawBufferGLES* b =
        DERUD_NEW_ALIGNED(DrawBufferGLES, kMemGfxDevice, kDeviceObjectAlignment)(*GetBufferManagerGLES(), kGfxBufferTargetVertex);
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
    DERUD_DELETE(static_cast<DrawBufferGLES*>(buffer), kMemGfxDevice);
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
    // The same attachments again change nothing, unless the caller forces the switch (flag 16).
    if ((setup.flags & 0x10) == 0 && m_Framebuffer->IsPendingSetup(setup))
    {
        m_Framebuffer->TakeActionsOfSameTarget(setup);
        return;
    }
    m_Stats.AddRenderTargetChange();
    m_Framebuffer->Activate(setup);
    m_State.viewport = m_Framebuffer->GetPendingViewport();
    if (GetGraphicsCaps().requireSRGBCapableTarget)
    {
        bool forbids;
        if (setup.colorCount > 0)
        {
            bool anySRGB = false;
            for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
                anySRGB |= setup.color[i].IsValid() && (setup.color[i]->flags & kSurfaceCreateSRGB) != 0;
            forbids = !anySRGB && !(setup.color[0].IsValid() && setup.color[0]->backBuffer);
        }
        else
            forbids = !(setup.color[0].IsValid() && setup.color[0]->backBuffer);
        m_State.targetForbidsSRGB = forbids ? 1 : 0;
    }
    gles::UpdateSRGBWrite(m_State);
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
    if (glFormat == gl::kGLFormatNone || static_cast<uint32_t>(glFormat) == 0xFFFFFFFFu || rs->width <= 0 || rs->height <= 0 ||
        rs->width > caps.maxRenderTextureSize || rs->height > caps.maxRenderTextureSize)
        return false;
    gles::CreateColorRenderSurface(m_Api, *this, gles::Surface(rs), glFormat);
    if (GLESTexture* texture = gles::QueryTexture(rs->textureID))
        texture->rtFormat = format;
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format)
{
    const gl::TexFormat glFormat = m_Api.translate.GetFormat(format);
    if (glFormat == gl::kGLFormatNone || rs->width <= 0 || rs->height <= 0)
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

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    if (!src.IsValid() || !dst.IsValid() || !src->colorSurface || !dst->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const GLESTexture* target = gles::QueryTexture(dst->textureID);
    if (!target || target->name == 0 || gles::Surface(src.object)->buffer == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // The resolve reads the pending target, which the caller has left on the source: the
    // targets the caller set stay as they are.
    MemoryBarrierImmediate(target->writeTime, gl::kBarrierFramebuffer);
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
    m_State.viewport = m_Framebuffer->GetPendingViewport();
}

void GfxDeviceGLES::EndFrame()
{
    m_InsideFrame = false;
    m_Framebuffer->TryInvalidateDefaultFramebufferDepth();
    if (BufferManagerGLES* pool = GetBufferManagerGLES())
        pool->AdvanceFrame();
    AdrenoTextureUploadWorkaround::EndFrame();
}

void GfxDeviceGLES::PresentFrame()
{
    ContextGLES::Present();
}

void GfxDeviceGLES::SetStereoTarget(int eye)
{
    // The draw buffer belongs to the bound framebuffer: the default one is bound for the call and
    // the binding the framebuffer cache knows is put back.
    const GLuint previous = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const GLenum buffer = eye == 0 ? GL_BACK_LEFT : GL_BACK_RIGHT;
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, GetDefaultFramebuffer());
    m_Api.BindFramebufferDrawBuffers(GetDefaultFramebuffer(), 1, &buffer);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, previous);
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (!rgba32 || width <= 0 || height <= 0 || left < 0 || bottom < 0)
        return false;
    // What the frame draws into now: the shell binds the framebuffer it presents before asking,
    // and a caller that wants the screen makes the back buffer active first. A multisampled one
    // cannot be read as it is: the read goes through its resolve.
    m_Framebuffer->Prepare();
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, rgba32);
    return m_Framebuffer->ReadbackImage(image, left, bottom, width, height, 0, 0, false);
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    m_Framebuffer->Prepare();
    return m_Framebuffer->ReadbackImage(image, left, bottom, width, height, destX, destY);
}

bool GfxDeviceGLES::ReadbackImageFlippedY(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    m_Framebuffer->Prepare();
    return m_Framebuffer->ReadbackImage(image, left, bottom, width, height, destX, destY, true);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    // The back buffer has no texture to copy into.
    if (!color.IsValid() || color->backBuffer)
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

namespace
{
constexpr int kCubeFaceCount = 6;
// GraphicsCapsGLES::swizzleSupport when any texture's channels can be swizzled.
constexpr int32_t kTextureSwizzle = 2;

// The format sent to GL. Desktop GL has no alpha-only format: without a full swizzle to read the
// alpha from a one-channel texture, an alpha texture goes as RGBA32.
TextureFormat UploadFormatFor(const GraphicsCaps& caps, TextureFormat format)
{
    if (format == kTexFormatAlpha8 && caps.gles.swizzleSupport != kTextureSwizzle && !caps.gles.isNotDesktopGL)
        return kTexFormatRGBA32;
    return gles::UploadFormat(format, caps.supportsTextureFormat);
}

bool UploadSizeSupported(const GraphicsCaps& caps, TextureDimension dim, int width, int height, int depth, int mipCount)
{
    const int maxSize = dim == kTexDimCUBE ? caps.maxCubeMapSize : (dim == kTexDim3D ? caps.gles.max3DTextureSize : caps.maxTextureSize);
    return !(width <= 0 || height <= 0 || depth <= 0 || width > maxSize || height > maxSize || (dim == kTexDim3D && depth > maxSize) ||
             (dim == kTexDim3D && !caps.has3DTexture) ||
             mipCount < 1 || mipCount > CalculateMipMapCount3D(width, height, dim == kTexDim3D ? depth : 1));
}

// Every face's levels lie inside the data, the faces `faceDataSize` bytes apart without overlap.
bool UploadDataHoldsLevels(const uint8_t* srcData, int srcSize, int faceDataSize, int faces, int width, int height, int depth,
                           TextureFormat format, int mipCount)
{
    int64_t perFace = 0;
    for (int level = 0; level < mipCount; ++level)
        perFace += static_cast<int64_t>(std::max(1, depth >> level)) *
                   CalculateImageSize(std::max(1, width >> level), std::max(1, height >> level), format);
    if (faces > 1 && faceDataSize < perFace)
        perFace = -1;  // faces would overlap: refused below
    const int64_t needed = faces > 1 ? static_cast<int64_t>(faceDataSize) * (faces - 1) + perFace : perFace;
    return srcData && perFace > 0 && srcSize >= needed;
}

// The texture's record, with storage for these levels: a record of another size or level count
// is deleted and made anew.
GLESTexture* TextureRecordForUpload(GfxDeviceGLES& device, ApiGLES& api, TextureID texture, TextureDimension dim, int width,
                                    int height, int depth, int mipCount, const gl::TexFormat& glFormat)
{
    GLESTexture* record = gles::QueryTexture(texture);
    GLuint keptName = 0;
    if (record && record->levels == 0 && record->dim == dim)
    {
        // Named by SetTextureParams, no storage yet: keep the name and its sampling parameters.
        keptName = record->name;
        gles::DestroyTextureRecord(texture);
        record = nullptr;
    }
    if (record && (record->width != width || record->height != height || record->depth != depth || record->dim != dim ||
                   record->levels != mipCount))
    {
        device.DeleteTexture(texture);
        record = nullptr;
    }
    if (record)
        return record;
    record = gles::FindOrCreateTexture(texture);
    record->dim = dim;
    record->width = width;
    record->height = height;
    record->depth = depth;
    if (keptName)
        record->name = keptName;
    else
        api.glGenTextures(1, &record->name);
    record->levels = mipCount;
    record->allocatedLevels = api.CreateTexture(record->name, dim, glFormat, mipCount, width, height, depth);
    return record;
}

// Each face's levels written into the bound texture, converted into uploadFormat on the way when
// it is not the data's format.
void WriteTextureLevels(ApiGLES& api, const GLESTexture& record, TextureDimension dim, const uint8_t* srcData, int faceDataSize,
                        int faces, int width, int height, int depth, TextureFormat format, TextureFormat uploadFormat,
                        const gl::TexFormat& glFormat, int mipCount)
{
    // A converted 2D level with storage goes up in bands of rows through one small buffer, kept
    // in cache while it is converted and sent: a whole level's buffer was a fresh picture's worth
    // of page faults on every upload. Other conversions use one buffer for the largest level.
    const bool inBands = uploadFormat != format && dim == kTexDim2D && faces == 1 &&
                         (api.translate.GetFormatDesc(glFormat).flags & gl::kFormatStorage) != 0;
    constexpr size_t kBandBytes = 256 << 10;
    const size_t uploadRowBytes = CalculateImageSize(width, 1, uploadFormat);
    const int bandRows = uploadRowBytes == 0 ? 1 : static_cast<int>(std::max<size_t>(1, kBandBytes / uploadRowBytes));
    std::unique_ptr<uint8_t[]> converted;
    if (inBands)
        converted.reset(new uint8_t[uploadRowBytes * std::min(bandRows, height)]);
    else if (uploadFormat != format)
        converted.reset(new uint8_t[static_cast<size_t>(depth) * CalculateImageSize(width, height, uploadFormat)]);
    for (int face = 0; face < faces; ++face)
    {
        // Faces in GL order, each `faceDataSize` bytes after the previous one.
        const uint8_t* data = srcData + static_cast<size_t>(face) * static_cast<size_t>(faceDataSize);
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
            const int size = d * CalculateImageSize(w, h, format);
            // Levels below the format's smallest block were never allocated.
            if (level < record.allocatedLevels)
            {
                if (!converted)
                    api.TextureImage(dim, faces > 1 ? face : -1, glFormat, level, w, h, d, size, data);
                else if (inBands)
                {
                    const size_t rowBytes = CalculateImageSize(w, 1, format), outRowBytes = CalculateImageSize(w, 1, uploadFormat);
                    for (int row = 0; row < h; row += bandRows)
                    {
                        const int rows = std::min(bandRows, h - row);
                        gles::ConvertPixels(data + rowBytes * row, format, converted.get(), uploadFormat, static_cast<size_t>(w) * rows);
                        api.TextureSubImage(record.name, kTexDim2D, glFormat, level, 0, row, 0, w, rows, 1,
                                            static_cast<int>(outRowBytes * rows), converted.get());
                    }
                }
                else
                {
                    gles::ConvertPixels(data, format, converted.get(), uploadFormat, static_cast<size_t>(w) * h * d);
                    api.TextureImage(dim, faces > 1 ? face : -1, glFormat, level, w, h, d,
                                     d * static_cast<int>(CalculateImageSize(w, h, uploadFormat)), converted.get());
                }
            }
            data += size;
        }
    }
}

// A format GL holds in another channel order is sampled through the texture's swizzle.
void SetUploadSwizzle(ApiGLES& api, const GraphicsCaps& caps, TextureDimension dim, TextureFormat format, TextureFormat uploadFormat)
{
    GLint swizzle[4];
    if (caps.gles.swizzleSupport == kTextureSwizzle && uploadFormat == format && SwizzleFor(format, swizzle))
    {
        const GLenum target = api.translate.GetTextureTarget(dim);
        api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
}
}

bool GfxDeviceGLES::UploadTexture(TextureID texture, TextureDimension dim, const uint8_t* srcData, int srcSize, int faceDataSize,
                                  int width, int height, int depth, TextureFormat format, int mipCount,
                                  TextureColorSpace colorSpace)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!UploadSizeSupported(caps, dim, width, height, depth, mipCount))
    {
        ErrorString("Texture upload refused: size or level count outside what the device supports");
        return false;
    }
    const int faces = dim == kTexDimCUBE ? kCubeFaceCount : 1;
    if (!UploadDataHoldsLevels(srcData, srcSize, faceDataSize, faces, width, height, depth, format, mipCount))
    {
        ErrorString("Texture upload refused: the data is smaller than its levels");
        return false;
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
            return false;
        }
        srcData = expanded.data();
        srcSize = static_cast<int>(expanded.size());
        faceDataSize = static_cast<int>(faceBytes);
        format = kTexFormatRGBA32;
    }
    // Channel orders GL has no format for are converted into one it has.
    const TextureFormat uploadFormat = UploadFormatFor(caps, format);
    const gl::TexFormat glFormat = m_Api.translate.GetFormat(uploadFormat, colorSpace);
    if (glFormat == gl::kGLFormatNone || !caps.supportsTextureFormat[uploadFormat])
    {
        ErrorString("Texture upload refused: the format is not supported by the device");
        return false;
    }
    GLESTexture* record = TextureRecordForUpload(*this, m_Api, texture, dim, width, height, depth, mipCount, glFormat);
    // A texture a shader wrote: the upload must wait for that write (the barrier goes before it).
    MemoryBarrierImmediate(record->writeTime, gl::kBarrierTextureUpdate);
    m_Api.BindTexture(0, record->name, dim);
    AdrenoTextureUploadWorkaround::BeforeUpload(m_Api, record->name);
    WriteTextureLevels(m_Api, *record, dim, srcData, faceDataSize, faces, width, height, depth, format, uploadFormat, glFormat,
                       mipCount);
    SetUploadSwizzle(m_Api, caps, dim, format, uploadFormat);
    return true;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                                    int height, TextureFormat format, int mipCount, uint32_t, int, TextureColorSpace colorSpace)
{
    (void)dimension;  // 1D means "not yet known": a 2D texture
    if (UploadTexture(texture, kTexDim2D, srcData, srcSize, 0, width, height, 1, format, mipCount, colorSpace))
        AccountTextureMemory(texture, srcSize);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                      TextureFormat format, int mipCount, uint32_t, TextureColorSpace colorSpace)
{
    if (UploadTexture(texture, kTexDimCUBE, srcData, srcSize, faceDataSize, size, size, 1, format, mipCount, colorSpace))
        AccountTextureMemory(texture, srcSize);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                                    TextureFormat format, int mipCount, uint32_t)
{
    if (UploadTexture(texture, kTexDim3D, srcData, srcSize, 0, width, height, depth, format, mipCount, kTexColorSpaceLinear))
        AccountTextureMemory(texture, srcSize);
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
    const TextureFormat uploadFormat = UploadFormatFor(GetGraphicsCaps(), format);
    const gl::TexFormat glFormat = m_Api.translate.GetFormat(uploadFormat, colorSpace);
    std::unique_ptr<uint8_t[]> converted;
    if (uploadFormat != format)
    {
        converted.reset(new uint8_t[CalculateImageSize(width, height, uploadFormat)]);
        gles::ConvertPixels(srcData, format, converted.get(), uploadFormat, static_cast<size_t>(width) * height);
        srcData = converted.get();
    }
    MemoryBarrierImmediate(record->writeTime, gl::kBarrierTextureUpdate);
    m_Api.ActiveTextureUnit(0);
    AdrenoTextureUploadWorkaround::BeforeUpload(m_Api, record->name);
    m_Api.TextureSubImage(record->name, kTexDim2D, glFormat, mipLevel, x, y, 0, width, height, 1,
                          static_cast<int>(CalculateImageSize(width, height, uploadFormat)), srcData);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                                     int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace,
                                     ShadowSamplingMode shadowSampling)
{
    if (texture.m_ID == 0)
        return;
    // Sampling may be set before the first upload: the record and its name exist from here on,
    // and the upload keeps the name (a texture object keeps its parameters).
    GLESTexture* record = gles::FindOrCreateTexture(texture);
    if (record->name == 0)
    {
        m_Api.glGenTextures(1, &record->name);
        record->dim = dim == kTexDim3D || dim == kTexDimCUBE ? dim : kTexDim2D;  // 1D: "not yet known"
        record->levels = 0;
    }
    // Trilinear filtering of a texture without mipmaps is bilinear.
    const bool mips = hasMipMap && record->levels != 1;
    if (filter == kTexFilterTrilinear && !mips)
        filter = kTexFilterBilinear;
    gles::SetTexture(m_State, record->name, record->dim, 0, kBuiltinSamplerNone);
    m_Api.TextureSampler(record->dim, filter, wrap, anisoLevel, mipBias, mips, shadowSampling);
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
        if (record)
            AddPendingBarrier(record->writeTime, gl::kBarrierTextureFetch);
        gles::SetTexture(m_State, record ? record->name : 0, record ? record->dim : kTexDim2D, t.textureUnit, kBuiltinSamplerNone);
    }
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    ForgetTextureMemory(texture);
    GLESTexture* record = gles::QueryTexture(texture);
    if (!record)
        return;
    DeleteSparseTextureGLES(texture);
    // Every unit it was bound on becomes unknown, so the next bind there reaches GL.
    for (int unit = 0; unit < DeviceStateGLES::kTextureUnitCount; ++unit)
        if (m_State.textures[unit].texture == record->name)
            gles::Invalidate(m_State, unit);
    m_Api.DeleteTexture(record->name);
    gles::DestroyTextureRecord(texture);
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID id, intptr_t nativeTex, TextureDimension dim)
{
    GLESTexture* record = gles::FindOrCreateTexture(id);
    record->name = static_cast<GLuint>(nativeTex);
    record->dim = dim;
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID id)
{
    gles::DestroyTextureRecord(id);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID id)
{
    const GLESTexture* record = gles::QueryTexture(id);
    return record ? static_cast<intptr_t>(record->name) : 0;
}

// ---- context ownership and loss ----

bool GfxDeviceGLES::IsValidState()
{
    return ContextGLES::IsValid();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool needsReload = false;
    if (!ContextGLES::HandleInvalidState(&needsReload))
        return false;
    if (needsReload)
        ReloadResources();
    InvalidateState();
    m_Framebuffer->UpdateDefaultFramebufferViewport();
    return true;
}

void GfxDeviceGLES::ReloadResources()
{
    // The names died with the context: forget them, make them again on demand.
    if (BufferManagerGLES* pool = GetBufferManagerGLES())
        pool->InvalidateAll();
    // Skinning programs and the built-in samplers are made again at their next use.
    TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
    for (GLuint& sampler : m_State.builtinSamplers)
        sampler = 0;
    DeleteDynamicVBO();
    GetDynamicVBO();
    CommonReloadResources(7);
    void* const current = m_Contexts->GetCurrentKey();
    m_Contexts->Invalidate();
    SetActiveContext(current);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    ContextGLES::Acquire();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    m_Api.Submit(gl::kSubmitFlush);
    ContextGLES::Release();
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color && depth)
        m_Framebuffer->SetBackBufferColorDepthSurface(*gles::Surface(color), *gles::Surface(depth));
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depth)
{
    if (!depth.IsValid())
        return;
    // Shader writes into the target land before anything of the framebuffer touches it, the
    // load-action clear the bind may issue included.
    if (const GLESTexture* target = gles::QueryTexture(depth->textureID))
        MemoryBarrierImmediate(target->writeTime, gl::kBarrierFramebuffer);
    m_Framebuffer->Prepare();
    m_Framebuffer->ReadbackDepthIntoRenderTexture(gles::Surface(depth.object));
}

// ---- sparse textures ----

GfxDevice::SparseTextureInfo GfxDeviceGLES::CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                               int mipCount, TextureColorSpace colorSpace)
{
    // Without a sparse texture the answer is the base device's: every texel its own tile.
    SparseTextureInfo info;
    info.tileWidth = info.tileHeight = 1;
    if (!GetGraphicsCaps().hasSparseTextures || texture.m_ID == 0)
        return info;
    const gl::TexFormat glFormat = m_Api.translate.GetFormat(format, colorSpace);
    if (glFormat == gl::kGLFormatNone)
        return info;
    CreateSparseTextureGLES(m_Api, *this, texture, width, height, format, glFormat, mipCount, info.tileWidth, info.tileHeight);
    return info;
}

void GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
                                            int rowPitch)
{
    UploadSparseTextureTileGLES(m_Api, *this, texture, tileX, tileY, mip, data, size, rowPitch);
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
