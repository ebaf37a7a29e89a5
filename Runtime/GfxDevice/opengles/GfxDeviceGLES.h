#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

// The OpenGL ES device. All GL calls go through its ApiGLES (gGL); the pipeline state above the GL
// cache is its DeviceStateGLES (g_DeviceStateGLES); everything runs on the thread that owns the GL
// context (the main thread). Render targets go through the framebuffer cache (bound lazily: every
// draw, clear and read-back prepares it first); buffers come from the pool.

// The GL form of a vertex layout: the channels description, one per distinct layout (the device's
// declaration cache owns them).
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsInfo& i) : info(i) {}
    VertexChannelsInfo info;
};

// Binds the attributes the program's channel assignments read from the draw's streams (a channel
// without a stream from the device's default stream when defaultVertexCount is above 0), each
// pointer moved by firstVertex vertices; attributes a previous draw used and this one does not are
// disabled. Only cached GL layer calls: an unchanged layout costs no GL call.
void SetVertexStateGLES(const ChannelAssigns& channels, const VertexDeclarationGLES& declaration, const VertexStreamSource* streams,
                        int firstVertex, int streamCount, int defaultVertexCount);

// Logged once per draw site when a range's primitive is not what the geometry stage reads (the
// draw goes ahead).
extern const char* const kGeometryTopologyMismatchMessage;

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // False (with the reason logged) when no context answers, the driver's version is below the
    // level asked for, or the headless framebuffer cannot be completed.
    virtual bool Init(GfxDeviceLevelGL level);
    // The size (and samples per pixel) of the framebuffer made when the context has no default
    // one (headless).
    static void SetHeadlessFramebufferSize(int width, int height, int samples = 1);
    // Registers the GL framebuffer the back buffer lives in, with its size.
    void UpdateDefaultFramebuffer(GLuint framebuffer, int width, int height);
    GLuint GetDefaultFramebuffer() const { return m_Framebuffer ? m_Framebuffer->GetDefaultFramebufferName() : 0; }
    // Makes the objects of a native GL context current (null or kMasterContextKey: the device's
    // own), resets the state caches onto them and hands them the back buffer.
    void SetActiveContext(void* context) override;
    GfxContextGLES& GetContexts() { return *m_Contexts; }
    ApiGLES& GetApi() { return m_Api; }
    int GetDeviceLevel() const override { return m_Level; }

    void InvalidateState() override;
    // Native code draws into the pending target and may change any GL state behind the caches.
    void BeforePluginRender() override { PrepareFramebuffer(); }
    void AfterPluginRender() override { InvalidateState(); }
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    void SetWorldMatrix(const Matrix4x4f& m) override;
    void SetViewMatrix(const Matrix4x4f& m) override;
    void SetProjectionMatrix(const Matrix4x4f& m) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_State.worldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_State.projectionMatrix; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_State.projectionMatrix; }
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_State.viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled; }
    RectInt GetScissorRect() const override { return m_State.scissor; }

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap, int aniso,
                          float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                          ShadowSamplingMode shadowSampling = kShadowSamplingNoCompare) override;
    // Per-renderer values over the bound program's: only what the sheet holds is re-uploaded
    // (through the program's uniform cache), so the pass's other values stay as set.
    void SetShaderPropertiesCopied(const ShaderPropertySheet* properties) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const params[kShaderTypeCount],
                              const uint8_t* const buffers[kShaderTypeCount]) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(DuvoraDod::SubProgram* subProgram) override { DeleteSubProgram(subProgram); }
    // Forgets the program when it is the bound one, so nothing applies values through it later.
    void DestroyGpuProgram(GpuProgram* program) override;

    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;

    // The render-target part of the device interface (GfxDevice.h), which every device declares for
    // its own body; the same declarations stand in GfxDeviceMetal.h and the other devices.
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    size_t RenderSurfaceStructMemorySize(bool) override { return sizeof(RenderSurfaceGLES); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) override;
    // The surface's creation flags are the device's own: a caller's marks (a render texture made
    // by script sets its owner bits here) would read as mipmaps and the other creation bits.
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    // The framebuffer object of the current context.
    GfxFramebufferGLES& GetFramebuffer() { return *m_Framebuffer; }
    // Binds the pending render target (and applies its load actions) before GL draws or reads.
    void PrepareFramebuffer() { m_Framebuffer->Prepare(); }
    // Clears the bound framebuffer with full write masks (GL bits).
    void ClearCurrentFramebuffer(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil);
    // Render surfaces with automatic mipmaps get them when the next target is bound.
    void AddPendingMipGen(RenderSurfaceBase* rs);
    void CancelPendingMipGen(RenderSurfaceBase* rs);
    void ProcessPendingMipGens();

    // The texture part of the device interface (GfxDevice.h), which every device declares for its
    // own body; the same declarations stand in GfxDeviceClient.h, NullGfxDevice.h and
    // GfxDeviceMetal.h.
    // Data sizes are checked against the image sizes of every level before GL sees them; sizes
    // above the device's limits are refused.
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int usageMode,
                         TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width,
                                int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                          TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
                                 int rowPitch) override;
    // A GL texture made by someone else, sampled under an engine id: the record is the device's,
    // the GL texture stays its maker's (unregistering never deletes it).
    void RegisterNativeTexture(TextureID id, intptr_t nativeTex, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID id) override;
    intptr_t GetNativeTexturePointer(TextureID id) override;

    // Nothing paces the swap on this device: a frame is presented as soon as it is drawn.
    GfxPresentMode GetPresentMode() override { return kPresentAfterDraw; }
    // The default framebuffer's left (eye 0) or right back buffer becomes the draw buffer.
    void SetStereoTarget(int eye) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    // After a context loss: false when the context could not be restored; else resources are
    // reloaded when the platform asks and every state is set again from scratch.
    bool HandleInvalidState() override;
    // Forgets every GL name the device keeps (the context that owned them is gone).
    void ReloadResources() override;
    // The master context on the calling thread, and back (pending GL work submitted first).
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void FinishRendering() override { m_Api.Submit(gl::kSubmitFinish); }
    void SubmitCommands() override { m_Api.Submit(gl::kSubmitFlush); }

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    bool ReadbackImageFlippedY(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void SetConstantBufferInfo(int id, int size) override { m_State.constantBuffers.SetCBInfo(id, size); }
    ConstantBuffersGLES& GetConstantBuffers() { return m_State.constantBuffers; }
    DeviceStateGLES& GetState() { return m_State; }
    // The sample count of the bound target.
    int GetCurrentTargetAA() const;
    // Multisampling on or off, where the context has the switch (desktop levels).
    void SetAntiAliasFlag(bool enable);
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    void RenderTargetBarrier() override;
    // Names for GL debuggers, through the debug-label extension (nothing without it).
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    DynamicVBO* CreateDynamicVBO() override;

    // ---- compute, random-write targets and memory barriers (ComputeGLES.cpp) ----
    // Only where the level has compute shaders; elsewhere creation makes nothing and the rest
    // finds nothing to work on.
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* dest, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID id) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override { return m_State.randomWriteHighest != -1; }
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& handle) override;
    void ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel,
                                        std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& looseParams,
                                        bool patchOnly) override;
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ComputeConstantBufferHandle* outHandles) override;
    void DestroyComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles) override;
    void UpdateComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const TextureDimension* dims,
                                const int* textureBindPoints, unsigned samplerCount, const unsigned* samplers, unsigned inCount,
                                const ComputeBufferID* inBuffers, const int* inBindPoints, const ComputeBufferCounter* inCounters,
                                unsigned outCount, const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                const TextureDimension* outDims, const uint32_t* outBindPoints,
                                const ComputeBufferCounter* outCounters) override;
    void SetComputeUniform(ComputeProgramHandle handle, const ComputeShaderParam& param, size_t byteCount, const void* data) override;
    void DispatchComputeProgram(ComputeProgramHandle handle, unsigned x, unsigned y, unsigned z) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset) override;
    // Transform-feedback skinning (TransformFeedbackSkinning.cpp); pose buffers only with
    // transform feedback.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* matrices, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose, GfxBuffer* destination,
                   int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastOfBatch) override;

    // Binds a texture as image `unit` for reading and writing (stamping it written).
    void SetImageTexture(TextureID texture, int unit);
    // Binds a compute buffer as storage buffer `binding`, with its hidden counter when the
    // counter's binding and offset are both set.
    void SetComputeBuffer(ComputeBufferID id, int binding, const ComputeBufferCounter& counter, bool resetCounter,
                          bool recordRender, bool recordWrite);
    // Issues the barrier of `type` now when a write at `writeTime` is not covered yet.
    void MemoryBarrierImmediate(uint64_t writeTime, gl::MemoryBarrierType type);
    // Adds the bit of `type` to the pending bits when a write at `writeTime` is not covered yet.
    void AddPendingBarrier(uint64_t writeTime, gl::MemoryBarrierType type);
    // Issues the pending bits the flush mask allows, in one glMemoryBarrier.
    void DoMemoryBarriers();
    uint32_t GetBarrierFlushMask() const { return m_BarrierFlushMask; }
    const ComputeBufferGLES* FindComputeBuffer(ComputeBufferID id) const;
    DataBufferGLES* GetAtomicCounterBuffer(int binding) const { return m_AtomicCounterBuffers[binding]; }
    // The surfaces whose mipmaps are still to be generated.
    const dynamic_array<RenderSurfaceBase*>& GetPendingMipGens() const { return m_PendingMipGens; }

private:
    // The random-write slots' images and storage buffers, bound before each draw.
    void BindRandomWriteTargets();
    void DestroyComputeResources();
    // Marks a shader write: stamped with clock + 1, covered by barriers issued after the writing
    // draw or dispatch.
    uint64_t StampWrite()
    {
        m_WriteStampedSinceFlush = true;
        return m_State.barrierClock + 1;
    }
    std::map<int32_t, ComputeBufferGLES*> m_ComputeBuffers;
    DataBufferGLES* m_AtomicCounterBuffers[kComputeAtomicCounterBufferCount] = {};
    uint32_t m_BarrierFlushMask = kBarrierFlushMaskDefault;
    bool m_WriteStampedSinceFlush = false;

    // Applies the requested raster object with the forced cull mode and the mirroring.
    void ApplyRasterState();
    // The GL face the engine's cull mode culls, after mirrored transforms and the user's flip.
    void ApplyFrontFace();
    // The steps of Init; each refusal is logged with its reason and makes Init answer false.
    static GfxDeviceRenderer RendererForLevel(GfxDeviceLevelGL level);
    bool StartApi(GfxDeviceLevelGL& level);
    void CreateMasterContext();
    bool CreateHeadlessFramebuffer();
    static bool Refuse(const std::string& reason);
    // Checks sizes and data against every level and face, then allocates and uploads. False (logged)
    // when refused: the texture is left as it was, and its memory is not counted anew.
    bool UploadTexture(TextureID texture, TextureDimension dim, const uint8_t* srcData, int srcSize, int faceDataSize, int width,
                       int height, int depth, TextureFormat format, int mipCount, TextureColorSpace colorSpace);

    ApiGLES m_Api;
    DeviceStateGLES m_State{m_Api};
    GfxDeviceLevelGL m_Level = kGfxLevelUninitialized;
    GLuint m_HeadlessColor = 0, m_HeadlessDepth = 0, m_HeadlessFramebuffer = 0;
    Matrix4x4f m_View;
    std::vector<DrawStorageBufferGLES> m_DrawStorageBuffers;  // reused by every draw: no allocation per draw
    class VertexDeclarationCacheGLES;
    VertexDeclarationCacheGLES* m_DeclarationCache;
    GfxContextGLES* m_Contexts = nullptr;
    GfxFramebufferGLES* m_Framebuffer = nullptr;  // the current context's (owned by m_Contexts)
    dynamic_array<RenderSurfaceBase*> m_PendingMipGens;  // label DynamicArray
};

// The factory the device set-up calls for the GL renderers (registered by RegisterGLESGfxDevice).
GfxDevice* CreateGLESGfxDevice(GfxDeviceRenderer renderer);
void RegisterGLESGfxDevice();
