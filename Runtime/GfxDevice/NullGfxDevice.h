#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"

// A device without an API: it accepts every call, keeps the state a caller can read back
// (matrices, viewport, scissor, state objects, buffer contents, render targets) and draws
// nothing. Buffers live in plain memory, so mapped writes and geometry jobs work on it. Every
// program type is accepted (the program applies nothing).
//
// Each operation reports itself to Record(); the null device ignores that, the recording device
// keeps the log (tests that need no pixels read it).
class NullGfxDevice : public GfxThreadableDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;

    // The state-object and matrix part of the device interface (GfxDevice.h), which every device
    // declares for its own body; the same declarations stand in GfxDeviceClient.h and the other
    // devices.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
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
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetBackfaceMode(bool backface) override;
    bool GetBackfaceMode() const { return m_Backface; }
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                          ShadowSamplingMode shadowSampling = kShadowSamplingNoCompare) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet* properties) override;
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(DuvoraDod::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;

    // The buffer and render-target part of the device interface (GfxDevice.h), which every device
    // declares for its own body; the same declarations stand in GfxDeviceMetal.h and the other
    // devices.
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
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    size_t RenderSurfaceStructMemorySize(bool) override { return sizeof(RenderSurfaceBase); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) override;
    void SetSurfaceFlags(RenderSurfaceHandle surf, uint32_t flags, uint32_t keepFlags) override;

    // The texture part of the device interface (GfxDevice.h), which every device declares for its
    // own body; the same declarations stand in GfxDeviceGLES.h, GfxDeviceMetal.h and
    // GfxDeviceClient.h.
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
    // The tile size CreateSparseTexture answers (128 x 128 until set).
    void SetSparseTileSize(int width, int height) { m_SparseTile = SparseTextureInfo{width, height}; }
    bool HasTexture(TextureID texture) const { return m_Textures.count(texture.m_ID) != 0; }

    GfxPresentMode GetPresentMode() override { return kPresentAfterDraw; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void ReloadResources() override;
    DynamicVBO* CreateDynamicVBO() override;
    void SetStereoTarget(int eye) override;
    void SetDisplayTarget(int index) override;

    // Size of the back-buffer surfaces (tests and headless runs set it).
    void SetBackBufferSize(int width, int height);
    size_t GetLiveBufferCount() const { return m_LiveBuffers; }
    // The bytes of a buffer this device made (tests read what was uploaded or written).
    static const uint8_t* GetBufferContents(const GfxBuffer* buffer);
    // The channel layout a declaration of this device was made for.
    static VertexChannelsInfo GetDeclarationLayout(const VertexDeclaration* declaration);

protected:
    // Called by every operation with its name and a short argument text.
    virtual void Record(const char* /*name*/, const std::string& /*args*/ = std::string()) {}

private:
    Matrix4x4f m_World, m_View, m_Projection;
    mutable Matrix4x4f m_WorldView;
    bool m_SRGBWrite = false, m_Wireframe = false, m_Backface = false, m_ScissorEnabled = false;
    RectInt m_Viewport, m_Scissor;
    std::set<GfxBlendState> m_BlendStates;
    std::set<GfxDepthState> m_DepthStates;
    std::set<GfxStencilState> m_StencilStates;
    std::set<GfxRasterState> m_RasterStates;
    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    GpuProgram* m_ActivePrograms[kShaderTypeCount] = {};
    RenderSurfaceHandle m_ActiveColor[kMaxSupportedRenderTargets];
    RenderSurfaceHandle m_ActiveDepth;
    int m_ActiveColorCount = 1;
    struct TextureRecord
    {
        int width = 0, height = 0, depth = 1;
        TextureFormat format = kTexFormatRGBA32;
        TextureDimension dim = kTexDim2D;
    };
    std::map<int, TextureRecord> m_Textures;
    size_t m_LiveBuffers = 0;
    SparseTextureInfo m_SparseTile{128, 128};
    class NullVertexDeclarationCache;
    NullVertexDeclarationCache* m_DeclCache;
};

// The one recording device: the null device that keeps a log of every call, in order. Tests that
// need no pixels run on it.
class RecordingGfxDevice : public NullGfxDevice
{
public:
    struct Call
    {
        std::string name;
        std::string args;
    };

    RecordingGfxDevice() = default;

    const std::vector<Call>& GetCalls() const { return m_Calls; }
    std::vector<std::string> GetCallNames() const;
    size_t CountCalls(const char* name) const;
    void ClearCalls() { m_Calls.clear(); }
    void SetRecordingEnabled(bool enabled) { m_Enabled = enabled; }

protected:
    void Record(const char* name, const std::string& args) override;

private:
    std::vector<Call> m_Calls;
    bool m_Enabled = true;
};

// A null device made the current and the real device once for the whole process, for programs
// (the fuzz harnesses) whose objects upload to the current device when awakened and give their
// device resources back to it when destroyed.
inline NullGfxDevice& ProcessNullGfxDevice()
{
    static NullGfxDevice* const device = [] {
        NullGfxDevice* made = new NullGfxDevice();
        SetGfxDevice(made);
        SetRealGfxDevice(made);
        return made;
    }();
    return *device;
}
