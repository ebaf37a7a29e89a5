#pragma once

#include <map>
#include <set>
#include <vector>

#include "External/MetalLayer/MetalLayer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/BuffersMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

// A vertex layout: per shader channel one packed word (stream, offset, format, dimension).
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const VertexChannelsInfo& info) : channels(info) {}
    VertexChannelsInfo channels;
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& info) override { return new VertexDeclarationMetal(info); }
    void DestroyVertexDeclaration(VertexDeclaration* decl) override { delete decl; }
};

// The device the engine makes when the shell selected Metal (renderer 16). Every call comes
// from the main thread; the completion handlers of its command buffers run on the executor and
// only store the finished frame number (metal::g_SafeFrame).
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    // Zero-filled before its fields are set and compared bytewise over its whole extent.
    struct PipeKey
    {
        const GpuProgramMetal* vertexProgram;
        const GpuProgramMetal* fragmentProgram;
        const VertexDeclarationMetal* declaration;
        const DeviceBlendState* blendState;
        ChannelAssigns channels;
        uint8_t strides[4];
        uint32_t colorFormats[8];
        uint32_t depthFormat;
        uint32_t stencilFormat;
        uint32_t sampleCount;
        uint8_t depthWrite;
        uint8_t hasStencil;
        uint8_t needsDefault;
        bool operator<(const PipeKey& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
    };
    struct DepthStencilKey
    {
        const DeviceDepthState* depth;
        const DeviceStencilState* stencil;
        uint8_t invertProjection;
        uint8_t hasDepth;
        uint8_t hasStencil;
        bool operator<(const DepthStencilKey& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
    };

    explicit GfxDeviceMetal(MTLDevice* device);
    ~GfxDeviceMetal() override;
    static GfxDeviceMetal* Current();  // the device made last, null when none lives

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                          ShadowSamplingMode shadowSampling = kShadowSamplingNoCompare) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet* properties) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    bool IsShaderActive(ShaderType stage) const override { return m_Programs[stage] != nullptr; }
    void DestroySubProgram(DuvoraDod::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;

    // The buffer and render-target part of the device interface (GfxDevice.h), which every device
    // declares for its own body; the same declarations stand in NullGfxDevice.h, GfxDeviceGLES.h
    // and GfxDeviceClient.h.
    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    size_t RenderSurfaceStructMemorySize(bool) override { return sizeof(RenderSurfaceMetal); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

    // The texture part of the device interface (GfxDevice.h), which every device declares for its
    // own body; the same declarations stand in GfxDeviceClient.h, GfxDeviceGLES.h and
    // NullGfxDevice.h.
    void RegisterNativeTexture(TextureID id, intptr_t nativeTex, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID id) override;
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

    GfxPresentMode GetPresentMode() override { return kPresentAfterDraw; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    bool ReadbackImageFlippedY(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* rs, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void ReloadResources() override {}
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID id) override;
    DynamicVBO* CreateDynamicVBO() override;

    // Shell and pass helpers.
    void StartFrameRendering(int frame);
    MTLRenderPipelineState* GetPipeline(const PipeKey& key);
    MTLDepthStencilState* GetDepthStencil(const DepthStencilKey& key);
    ConstantBuffersMetal& GetConstantBuffers() { return m_ConstantBuffers; }
    TexturesMetal& GetTextures() { return m_Textures; }
    size_t PipelineCount() const { return m_Pipelines.size(); }
    size_t DepthStencilCount() const { return m_DepthStencils.size(); }
    MTLBuffer* GetDefaultAttributeBuffer() const { return m_DefaultAttributes.get(); }
    // The clear of an open pass: a quad over the viewport writing what `flags` names (bits 1
    // colour, 2 depth, 4 stencil) with the values given (RenderPassesMetal.cpp).
    void ClearByDrawingQuad(MTLRenderCommandEncoder* encoder, uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil);
    // Reads (x, y, width, height) of the surface, counted from its bottom-left, into a new
    // buffer in the surface's row order; null when the format cannot be read into `format`. A
    // surface drawn upright holds the engine's rows from its top (the region is found there and
    // comes top row first); `rowsFromBottom` says the surface holds them from its first row.
    std::vector<uint8_t> ReadPixelsToImage(RenderSurfaceMetal* surface, int x, int y, int width, int height,
                                           TextureFormat& format, int& rowBytes, bool rowsFromBottom = false);
    // A target drawn with the projection inverted (a render texture) holds its rows from the
    // bottom as the engine counts them; only one drawn upright (the back buffer) holds them from
    // the top. The active target's drawing decided the inversion, so it still tells (a grab
    // copies the region from where it lies).
    bool ActiveTargetRowsFromBottom() const { return m_InvertProjectionMatrix; }

private:
    // Read-back of the active target's region; `rowsFromBottom`: the target was drawn inverted.
    bool ReadbackRegion(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY, bool rowsFromBottom);
    void ResetLoadActionsForReadback();
    // The steps of DrawBuffers: the pipeline's key, then the states marked changed since the
    // last draw, then each range's vertex streams.
    PipeKey MakePipeKey(const VertexDeclarationMetal* decl, const VertexStreamSource* streams, int streamCount,
                        const ChannelAssigns& channels, RenderSurfaceMetal* depthSurface, bool hasDepth, bool hasStencil) const;
    void ApplyDepthStencilState(MTLRenderCommandEncoder* e, bool hasDepth, bool hasStencil);
    void ApplyRasterState(MTLRenderCommandEncoder* e);
    void ApplyBoundTextures();
    void BindVertexStreams(MTLRenderCommandEncoder* e, const VertexStreamSource* streams, int streamCount, uint32_t baseVertex);

    ConstantBuffersMetal m_ConstantBuffers;
    std::map<PipeKey, Ref<MTLRenderPipelineState>> m_Pipelines;
    std::map<DepthStencilKey, Ref<MTLDepthStencilState>> m_DepthStencils;
    // The clear quad's program, vertices, pipelines by target and flags, depth-stencil states.
    Ref<MTLFunction> m_ClearVertexFunction, m_ClearFragmentFunction;
    Ref<MTLBuffer> m_ClearQuad;
    std::map<std::vector<uint32_t>, Ref<MTLRenderPipelineState>> m_ClearPipelines;
    std::map<uint32_t, Ref<MTLDepthStencilState>> m_ClearDepthStencils;
    MTLBuffer* m_BoundVertexBuffers[4] = {};
    NSUInteger m_BoundVertexOffsets[4] = {};
    MTLRenderPipelineState* m_BoundPipeline = nullptr;
    TextureID m_BoundTextures[kShaderTypeCount][32];
    bool m_TexturesDirty = true;
    std::map<GfxBlendState, DeviceBlendState> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterState> m_RasterStates;
    GpuProgramMetal* m_Programs[kShaderTypeCount] = {};
    const GpuProgramParameters* m_Params[kShaderTypeCount] = {};
    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    int m_StencilRef = 0;
    bool m_RasterDirty = true, m_DepthStencilDirty = true;
    VertexDeclarationCacheMetal m_DeclarationCache;
    RectInt m_Viewport, m_Scissor;
    TexturesMetal m_Textures;
    Ref<MTLBuffer> m_DefaultAttributes;
    ChannelInfo m_DefaultAttributeChannel;
    int m_LastFrame = -1;
    bool m_BackfaceMode = false, m_Wireframe = false, m_SRGBWrite = false;
    Matrix4x4f m_World, m_View, m_Projection, m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_MatrixDirty = 0;  // 1 world, 2 view, 4 projection
    dynamic_array<uint8_t> m_Scratch;
};

// Null when the shell has no Metal device.
GfxDeviceMetal* CreateMetalGfxDevice();
// Makes renderer 16 available to the device set-up (the loaded module registers it too; a
// program calls this so that the module is linked at all).
void RegisterMetalGfxDevice();

namespace metal
{
// The device's back-buffer surfaces (for the shell's frame start).
GfxDeviceMetal* GetDevice();
}
