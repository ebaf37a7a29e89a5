#pragma once

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Graphics/Image.h"  // ImageReference: the view read-backs write into
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/PluginInterface/IDerudInterface.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

class DrawImmediate;
class DynamicVBO;
class GfxDevice;
class ShaderPropertySheet;
class SharedMeshData;
class SharedTextureData;
namespace DuvoraDod
{
class SubProgram;  // the shader runtime's compiled sub-program (owns a GpuProgram)
}

enum GfxPresentMode : int32_t
{
    kPresentBeforeUpdate = 0,
    kPresentAfterDraw = 1,
};

// Work handed to the device with a reference-counted argument. The device drops the reference
// it was given with ReleaseAsyncCommandHeader once the commands issued before have run.
struct GfxDeviceAsyncCommand
{
    // Made with DERUD_NEW under the label it is given; the last reference frees it there.
    class Arg : public ThreadSharedObject
    {
    public:
        explicit Arg(MemLabelIdentifier label) : m_Label(label) {}
        void Release() const { ThreadSharedObject::Release(m_Label); }

    private:
        MemLabelIdentifier m_Label;
    };
};

// The asynchronous texture upload's work, installed by the upload manager while it exists; the
// device forwards its upload passes to it so that they run on the thread that owns the device.
class AsyncResourceUploader
{
public:
    virtual ~AsyncResourceUploader() = default;
    // One pass of uploads through `device` within the time slice.
    virtual void AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB) = 0;
    // Passes until the fence has completed.
    virtual void SyncAsyncResourceUpload(GfxDevice& device, const AsyncFence& fence, int bufferSizeMB) = 0;
};
void SetAsyncResourceUploader(AsyncResourceUploader* uploader);
AsyncResourceUploader* GetAsyncResourceUploader();

// The abstract graphics device: every renderer, texture, mesh and camera draws through it. One
// current device per process (SetGfxDevice). The base keeps the built-in shader values, the frame
// statistics, the geometry-job bookkeeping, the dynamic VBO and device-wide flags, and gives most
// operations a working default so a concrete device overrides only what its API needs.
//
// Threads: on this platform every call comes from the main thread, which owns the API context;
// the base takes no locks. CreateTextureID and CreateComputeBufferID may be called from any thread.
class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // A device object of any kind is graphics-device memory: allocated under the GfxDevice label,
    // 16-byte aligned (more when the type asks), and freed there by whoever deletes it (the
    // player, DestroyRealGfxDevice, a factory giving up on a device whose Init failed).
    static void* operator new(size_t size);
    static void* operator new(size_t size, std::align_val_t align);
    static void operator delete(void* ptr) noexcept;
    static void operator delete(void* ptr, std::align_val_t align) noexcept;

    // ---- state ----
    virtual void InvalidateState();
    virtual void BeforePluginRender() { InvalidateState(); }
    virtual void AfterPluginRender() { InvalidateState(); }
    virtual int GetDeviceLevel() const { return 0; }
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool enable);
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    virtual void RenderTargetBarrier() {}

    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefWhenStencilWasSkipped(int ref) { m_StencilRefWhenSkipped = ref; }
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(CullMode mode) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // ---- matrices ----
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLTextureCoords, bool invertY) const;
    virtual void SetLODFade(float fade);
    virtual void SetBackfaceMode(bool backface) = 0;
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // ---- textures and programs ----
    virtual void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                                  int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                                  ShadowSamplingMode shadowSampling = kShadowSamplingNoCompare) = 0;
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet* properties) = 0;
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet* properties) { SetShaderPropertiesCopied(properties); }
    virtual GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output);
    // Programs and parameters per stage (kShaderTypeCount entries, null for unused stages).
    virtual void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                                      GpuProgramParameters* const params[kShaderTypeCount],
                                      const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps) = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    // Destroys and frees the sub-program (DeleteSubProgram): the device is its one owner at the
    // end, so a threaded client hands it to the real device behind the commands that still use it.
    virtual void DestroySubProgram(DuvoraDod::SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program) { delete program; }
    virtual void SetConstantBufferInfo(int /*id*/, int /*size*/) {}

    // ---- buffers and draws ----
    virtual GfxBuffer* CreateIndexBuffer() { return nullptr; }
    virtual GfxBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateBuffer(GfxBuffer* /*buffer*/, GfxBufferMode /*mode*/, GfxBufferLabel /*label*/, size_t /*size*/,
                              const void* /*data*/, uint32_t /*flags*/) {}
    virtual void* BeginBufferWrite(GfxBuffer* /*buffer*/, size_t /*offset*/, size_t /*size*/) { return nullptr; }
    virtual void EndBufferWrite(GfxBuffer* /*buffer*/, size_t /*bytesWritten*/) {}
    virtual void DeleteBuffer(GfxBuffer* /*buffer*/) {}
    // The reference of the mesh data whose memory UpdateBuffer was given with flags bit 0: the
    // device drops it once it no longer reads that memory (here at once: the upload read it).
    virtual void ReleaseSharedMeshData(const SharedMeshData* data);
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& /*channels*/) { return nullptr; }
    virtual void DrawBuffers(GfxBuffer* /*indexBuffer*/, const VertexStreamSource* /*streams*/, int /*streamCount*/,
                             const DrawBuffersRange* /*ranges*/, int /*rangeCount*/, VertexDeclaration* /*declaration*/,
                             const ChannelAssigns& /*channels*/) {}

    // ---- dynamic batching ----
    // Small meshes of one pass merged into one chunk of the dynamic VBO, transformed to world
    // space on the CPU and drawn with an identity world matrix. Quads are batched as triangles.
    // When the chunk cannot be had the batch stays inactive and nothing of it is drawn.
    virtual void BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t destStride,
                                      VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                                      GfxPrimitiveType topology);
    // Appends one mesh's vertices [firstVertex, firstVertex + vertexCount) and its indices
    // (GfxTransformVerticesFlags in flags).
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags);
    virtual void EndDynamicBatching(TransformType type);
    bool IsDynamicBatchingActive() const { return m_Batching.active; }

    // ---- geometry jobs ----
    virtual void ScheduleGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions, int count);
    virtual void ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions,
                                                        int count, GfxPrimitiveType topology, DynamicVBOChunkHandle* outHandle);
    virtual void PutGeometryJobFence(UniqueSmallID fence);
    virtual void EndGeometryJobFrame();
    UniqueSmallID CreateGeometryJobFence() { return m_GeometryJobIdGenerator.CreateID(); }
    GeometryJobTasks& GetGeometryJobTasks() { return m_GeometryJobs; }

    // ---- statistics ----
    virtual void AddStaticBatchStats(int primitives, int vertices, int drawCalls) { m_Stats.AddStaticBatch(primitives, vertices, drawCalls); }
    virtual void AddBatchingStats(int primitives, int vertices, int drawCalls) { m_Stats.AddDynamicBatch(primitives, vertices, drawCalls, 0); }
    virtual void AddSetPassStat() { m_Stats.AddSetPass(); }

    // ---- render surfaces ----
    virtual void SetRenderTargets(const GfxRenderTargetSetup& setup) = 0;
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID id, int width, int height, int samples, int depth,
                                                         TextureDimension dim, RenderTextureFormat format, uint32_t flags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID id, int width, int height, int samples,
                                                         TextureDimension dim, DepthBufferFormat format, uint32_t flags);
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle);
    virtual void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle /*color*/, RenderSurfaceHandle /*depth*/) {}
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;
    virtual void IgnoreNextUnresolveOnCurrentRenderTarget() {}
    virtual void IgnoreNextUnresolveOnRS(RenderSurfaceHandle /*rs*/) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    // The cube face and mip level of the last target setup made active through the engine's
    // target calls (what a command buffer puts back when it is done).
    CubemapFace GetActiveCubemapFace() const { return m_CurrentCubemapFace; }
    int GetActiveMipLevel() const { return m_CurrentMipLevel; }
    void NoteActiveFaceAndMip(CubemapFace face, int mipLevel)
    {
        m_CurrentCubemapFace = face;
        m_CurrentMipLevel = mipLevel;
    }
    virtual int GetActiveRenderSurfaceWidth() const;
    virtual int GetActiveRenderSurfaceHeight() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return RenderSurfaceHandle(m_BackBufferColor); }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return RenderSurfaceHandle(m_BackBufferDepth); }
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual size_t RenderSurfaceStructMemorySize(bool colorSurface) = 0;
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* rs);
    // The block behind a surface record: `size` bytes (at least the base record) zeroed, 16-byte
    // aligned, counted under the graphics device's memory label, with one sample and the colour
    // flag set. The shell makes its records with it too before a device exists, so that either
    // kind is freed alike (FreeRenderSurfaceRecord, which DeallocRenderSurface uses). Any thread.
    static RenderSurfaceBase* NewRenderSurfaceRecord(size_t size, bool colorSurface);
    static void FreeRenderSurfaceRecord(RenderSurfaceBase* rs);
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) = 0;
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src);
    virtual bool IsRenderTargetConfigValid(int width, int height, RenderTextureFormat colorFormat, DepthBufferFormat depthFormat);
    virtual void SetSurfaceFlags(RenderSurfaceHandle surf, uint32_t flags, uint32_t keepFlags) = 0;

    // ---- textures ----
    static TextureID CreateTextureID();
    static void FreeTextureID(TextureID) {}
    virtual void RegisterNativeTexture(TextureID id, intptr_t nativeTex, TextureDimension dim);
    virtual void UnregisterNativeTexture(TextureID id);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize,
                                 int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                 int usageMode, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                        int width, int height, TextureFormat format, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                   TextureFormat format, int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                                 TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    // Sparse textures: the device backs the texture in tiles of the size it answers (0 x 0 when it
    // could not make one; a device without tiles of its own answers 1 x 1: every texel is its own
    // tile); a null tile upload releases the tile.
    struct SparseTextureInfo
    {
        int tileWidth = 0;
        int tileHeight = 0;
    };
    virtual SparseTextureInfo CreateSparseTexture(TextureID /*texture*/, int /*width*/, int /*height*/, TextureFormat /*format*/,
                                                  int /*mipCount*/, TextureColorSpace /*colorSpace*/)
    {
        SparseTextureInfo info;
        info.tileWidth = info.tileHeight = 1;
        return info;
    }
    virtual void UploadSparseTextureTile(TextureID /*texture*/, int /*tileX*/, int /*tileY*/, int /*mip*/, const uint8_t* /*data*/,
                                         int /*size*/, int /*rowPitch*/) {}
    // The reference of the pixels an upload was given (upload flags bit 0: by pointer): dropped
    // once the device no longer reads them (here at once).
    virtual void ReleaseSharedTextureData(const SharedTextureData* data);
    // One pass of the asynchronous texture upload, and passes until `fence` has completed, on the
    // thread that owns the device (AsyncResourceUploader; nothing when none is installed).
    virtual void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB);
    virtual void SyncAsyncResourceUpload(TextureID texture, const AsyncFence& fence, int bufferSizeMB);
    virtual void ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* arg);

    // ---- frame ----
    virtual GfxPresentMode GetPresentMode() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrame(const ChannelAssigns*) { PresentFrame(); }
    // With the index DynamicVBO::NextFrame returned: creates the dynamic VBO when there is none.
    virtual void SwapDynamicVBOBuffers(uint32_t frameIndex);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void ResetDynamicResources() {}
    virtual void FinishRendering() = 0;
    // Hands the commands issued so far to the driver without waiting for them, so that a
    // driver drawing on threads of its own (llvmpipe) starts while the caller does other work
    // before its read-back. Nothing where commands are not queued.
    virtual void SubmitCommands() {}
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t /*fence*/) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // ---- immediate mode (the drawer lives with the draw helpers; the base forwards nothing) ----
    virtual void ImmediateShape(float x, float y, float z, float size, int shape);
    // Immediate mode through the device's own drawer (made with the device).
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels);
    virtual void ImmediateEnd();

    // ---- read-back ----
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) = 0;
    // The same read with the rows mirrored: the first row read lands on the rectangle's last row
    // (a render texture's picture is upside down to the script). By default the rectangle is
    // flipped after the read; a device that can place the rows while it reads saves that pass.
    virtual bool ReadbackImageFlippedY(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY);
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall() {}
    virtual void SetActiveContext(void* /*context*/) {}

    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }
    virtual void BeginFrameStats() { m_Stats.BeginFrameStats(); }
    virtual void EndFrameStats() { m_Stats.EndClientFrameStats(); }
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    virtual void SynchronizeStats() {}
    virtual void SetGlobalDepthBias(float bias, float slopeBias) { m_GlobalDepthBias = bias; m_GlobalSlopeDepthBias = slopeBias; }

    virtual void SetTextureName(TextureID, const char*) {}
    virtual void SetRenderSurfaceName(RenderSurfaceBase*, const char*) {}
    virtual void SetBufferName(GfxBuffer*, const char*) {}
    virtual void SetGpuProgramName(GpuProgram*, const char*) {}
    virtual void ReloadResources() = 0;
    virtual void WakeRenderThread() {}
    virtual RenderTextureFormat GetDefaultRTFormat() const { return kRTFormatARGB32; }
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const { return kRTFormatARGBHalf; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID) { return 0; }
    // A render event for the native plug-ins of the registry (PluginsRenderMarker).
    virtual void InsertCustomMarker(int eventId);
    // Native code at this point of the frame: BeforePluginRender, callback (eventId), AfterPluginRender.
    virtual void InsertCustomMarkerCallback(DerudRenderingEvent callback, int eventId);

    static ComputeBufferID CreateComputeBufferID();
    static void FreeComputeBufferID(ComputeBufferID) {}
    virtual void DrawNullGeometry(GfxPrimitiveType, int /*vertexCount*/, int /*instanceCount*/) {}

    // ---- compute (devices without compute shaders keep these: nothing happens, queries say no) ----
    virtual void CreateComputeBuffer(ComputeBufferID /*id*/, size_t /*count*/, size_t /*stride*/, uint32_t /*flags*/) {}
    virtual void DestroyComputeBuffer(ComputeBufferID /*id*/) {}
    virtual void SetComputeBufferData(ComputeBufferID /*id*/, const void* /*data*/, size_t /*size*/) {}
    virtual void GetComputeBufferData(ComputeBufferID /*id*/, void* /*dest*/, size_t /*size*/) {}
    virtual void CopyComputeBufferCount(ComputeBufferID /*source*/, ComputeBufferID /*destination*/, uint32_t /*offset*/) {}
    virtual void SetRandomWriteTargetTexture(int /*index*/, TextureID /*id*/) {}
    virtual void SetRandomWriteTargetBuffer(int /*index*/, ComputeBufferID /*id*/) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasActiveRandomWriteTarget() const { return false; }
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* /*code*/, size_t /*size*/) { return {}; }
    // Clears the caller's handle.
    virtual void DestroyComputeProgram(ComputeProgramHandle& handle) { handle = {}; }
    // Fills (or with patchOnly, corrects the bindings of) the kernel's reflection from the program;
    // constant buffers found are added to `constantBuffers`, loose values to `looseParams`.
    virtual void ResolveComputeProgramResources(ComputeProgramHandle /*handle*/, ComputeShaderKernel& /*kernel*/,
                                                std::vector<ComputeShaderCB>& /*constantBuffers*/,
                                                std::vector<ComputeShaderParam>& /*looseParams*/, bool /*patchOnly*/) {}
    virtual void CreateComputeConstantBuffers(unsigned count, const uint32_t* /*sizes*/, ComputeConstantBufferHandle* outHandles)
    {
        for (unsigned i = 0; i < count; ++i)
            outHandles[i] = {};
    }
    virtual void DestroyComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles)
    {
        for (unsigned i = 0; i < count; ++i)
            handles[i] = {};
    }
    // Uploads the buffers whose dirty bit is set and binds every buffer with a bind point >= 0.
    virtual void UpdateComputeConstantBuffers(unsigned /*count*/, ComputeConstantBufferHandle* /*handles*/, uint32_t /*dirtyMask*/,
                                              size_t /*dataSize*/, const uint8_t* /*data*/, const uint32_t* /*sizes*/,
                                              const uint32_t* /*offsets*/, const int* /*bindPoints*/) {}
    // Binds a kernel's resources. Samplers: bind point in the low 16 bits, sampler code in the
    // high 16. An output binding with kComputeOutputIsTextureBit binds the texture as an image.
    virtual void UpdateComputeResources(unsigned /*textureCount*/, const TextureID* /*textures*/, const TextureDimension* /*dims*/,
                                        const int* /*textureBindPoints*/, unsigned /*samplerCount*/, const unsigned* /*samplers*/,
                                        unsigned /*inCount*/, const ComputeBufferID* /*inBuffers*/, const int* /*inBindPoints*/,
                                        const ComputeBufferCounter* /*inCounters*/, unsigned /*outCount*/,
                                        const ComputeBufferID* /*outBuffers*/, const TextureID* /*outTextures*/,
                                        const TextureDimension* /*outDims*/, const uint32_t* /*outBindPoints*/,
                                        const ComputeBufferCounter* /*outCounters*/) {}
    // A loose value of the program; the byte count is checked against the parameter's size.
    virtual void SetComputeUniform(ComputeProgramHandle /*handle*/, const ComputeShaderParam& /*param*/, size_t /*byteCount*/,
                                   const void* /*data*/) {}
    // Makes the program current for the resource bindings and the dispatch that follow.
    virtual void SetComputeProgram(ComputeProgramHandle /*handle*/) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle /*handle*/, unsigned /*x*/, unsigned /*y*/, unsigned /*z*/) {}
    // Draw arguments from the compute buffer at the byte offset.
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType /*topology*/, ComputeBufferID /*buffer*/, uint32_t /*byteOffset*/) {}
    // GPU skinning: pose buffers for the bone matrices (none by default), and the skinning of a
    // mesh's vertex stream by its skin stream into the destination; `lastOfBatch` runs what was
    // queued.
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* /*buffer*/) {}
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* /*buffer*/, const Matrix4x4f* /*matrices*/, int /*boneCount*/) {}
    virtual void SkinOnGPU(const VertexStreamSource& /*source*/, GfxBuffer* /*skinBuffer*/, GPUSkinPoseBuffer* /*pose*/,
                           GfxBuffer* /*destination*/, int /*vertexCount*/, int /*bonesPerVertex*/, uint32_t /*channelMask*/,
                           bool /*lastOfBatch*/) {}
    virtual void SetStereoTarget(int /*eye*/) {}
    virtual int GetMultiGPUCount() const { return 1; }
    virtual int GetCurrentGPU() const { return 0; }
    virtual void ActivateDisplay(int /*index*/) {}
    virtual void SetDisplayTarget(int /*index*/) {}
    // The VR device's graphics-thread hooks of a frame and of an eye, run on the thread that
    // owns this device; nothing without a VR device.
    virtual void BeginFrameVR(unsigned frame);
    virtual void EndFrameVR(unsigned frame);
    virtual void EndEyeVR(int eye);
    virtual void CopyContextDataFrom(const GfxDevice& other) { m_BuiltinParamValues = other.m_BuiltinParamValues; }
    // Work that needs the device's thread once the job behind `fence` (if any) has finished:
    // here that is the calling thread, so the call waits for the job and then runs `function`.
    virtual void ExecuteAsync(void (*function)(void*), void* argument, JobFence& fence);
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // ---- resource callbacks ----
    // Modules register at their initialisation and remove themselves at their clean-up: the text
    // module resets its font atlases when the device creates its resources and drops its cached
    // text meshes when the device releases them. Whoever recreates the device's resources raises
    // the first two lists; the third when the dynamic resources are reset. Main thread.
    static inline CallbackArrayBase<void()> InitializeGfxDeviceResourcesCallbacks;
    static inline CallbackArrayBase<void()> CleanupGfxDeviceResourcesCallbacks;
    static inline CallbackArrayBase<void()> ResetGfxDeviceDynamicResourcesCallbacks;

    // ---- non-virtual ----
    DynamicVBO& GetDynamicVBO();
    void DeleteDynamicVBO();
    GfxBuffer* GetDefaultVertexBuffer(int type, int vertexCount, uint32_t* outStride = nullptr);
    void OnCreateBuffer(GfxBuffer* buffer);
    void OnDeleteBuffer(GfxBuffer* buffer);
    GfxBuffer* GetFirstBuffer(GfxBufferTarget target) const { return m_BufferLists[target]; }
    static int GetMaxStaticBatchIndices() { return 0xC000; }
    static void FlipRectForViewport(RectInt& rect, int targetHeight);
    static void CommonReloadResources(uint32_t flags);
    // The texture module (above this one) answers the reload: reloading every texture (flag 4)
    // and releasing every render texture (flag 1). Null handlers drop the answer.
    static void SetCommonReloadHandlers(void (*reloadAllTextures)(), void (*releaseAllRenderTextures)());
    void CleanupSharedBuffers();

    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    // Bytes of the render textures created on this device (their estimates), raised at creation
    // and lowered when their surfaces go.
    void AddRenderTextureMemory(int64_t bytes) { m_RenderTextureMemory += bytes; }
    int64_t GetRenderTextureMemory() const { return m_RenderTextureMemory; }
    // Bytes of the textures uploaded to this device: a whole upload (2D, cube or 3D) sets its
    // texture's count to the bytes it passed, a deletion drops it. Uploads may come from the
    // loading threads, hence the lock.
    void AccountTextureMemory(TextureID texture, int64_t bytes);
    void ForgetTextureMemory(TextureID texture);
    int64_t GetTextureMemory() const;
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    void SetInsideFrame(bool v) { m_InsideFrame = v; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsDeviceInitialized() const { return m_DeviceInitialized; }
    // The device takes prepared parameter buffers (SetShadersThreadable); a device without the
    // flag is handed the programs and the sheets (SetShadersMainThread).
    bool IsThreadable() const { return m_IsThreadable; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    int GetStencilRefWhenSkipped() const { return m_StencilRefWhenSkipped; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    CullMode GetForcedCullMode() const { return m_ForceCullMode; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    DepthBufferFormat GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
    const BuiltinShaderParamIndices* GetStageBuiltinIndices(int stage) const { return m_StageBuiltinIndices[stage]; }
    dynamic_array<uint8_t>& GetParamsScratchBuffer() { return m_ParamsScratchBuffer; }

protected:
    void OnCreate();
    void OnDelete();

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    int64_t m_RenderTextureMemory = 0;
    mutable std::mutex m_TextureMemoryMutex;
    std::unordered_map<int32_t, int64_t> m_TextureBytes;
    int64_t m_TextureMemory = 0;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_DeviceInitialized = false;
    bool m_IsThreadable = false;  // set only by a GfxThreadableDevice (SetThreadable)
    CubemapFace m_CurrentCubemapFace = kCubeFaceUnknown;
    int m_CurrentMipLevel = 0;
    GfxBuffer* m_DefaultVertexBuffers[2] = {nullptr, nullptr};
    const BuiltinShaderParamIndices* m_StageBuiltinIndices[kShaderTypeCount];
    BuiltinShaderParamIndices m_EmptyBuiltinIndices;
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int m_StencilRefWhenSkipped = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_UserBackfaceMode = false;
    CullMode m_ForceCullMode = kCullUnknown;
    GfxDeviceRenderer m_Renderer = kGfxRendererNull;
    int m_MaxBufferedFrames = 1;
    DepthBufferFormat m_BackBufferDepthFormat = kDepthFormatNone;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    // Deleted by CleanupSharedBuffers, while the concrete device can still delete its buffers.
    DrawImmediate* m_Immediate = nullptr;
    GeometryJobTasks m_GeometryJobs;
    UniqueIDGenerator m_GeometryJobIdGenerator;
    dynamic_array<uint8_t> m_ParamsScratchBuffer;
    DynamicVBO* m_DynamicVBO = nullptr;
    GfxBuffer* m_BufferLists[2] = {nullptr, nullptr};
    DynamicBatchingState m_Batching;
    dynamic_array<uint16_t> m_BatchQuadScratch;
};

// A device that may run on a worker thread: shader parameters arrive prepared.
class GfxThreadableDevice : public GfxDevice
{
public:
    virtual void OnDeviceCreated(bool /*callingFromRenderThread*/) {}
    // Set when the device is ready to take prepared parameter buffers.
    void SetThreadable(bool threadable) { m_IsThreadable = threadable; }
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                      const GpuProgramParameters* const params[kShaderTypeCount],
                                      const uint8_t* const paramsBuffer[kShaderTypeCount]) = 0;
    // Logs that the caller must prepare parameter buffers and call SetShadersThreadable.
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], GpuProgramParameters* const params[kShaderTypeCount],
                              const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps) override;
};

// For each stage with a program: prepare its values into `buffer`; positions are filled once all
// stages appended (appending may move the buffer).
void PrepareShaderParameterBuffer(dynamic_array<uint8_t>& buffer, GpuProgram* const programs[kShaderTypeCount],
                                  GpuProgramParameters* const params[kShaderTypeCount],
                                  const uint8_t* outPositions[kShaderTypeCount], const ShaderPropertySheet* localProps,
                                  const ShaderPropertySheet* globalProps);

// Sub-programs belong to the shader runtime, a layer above the devices: the runtime installs how
// one is destroyed and freed (when its library loads, before any sub-program exists), and every
// device's DestroySubProgram ends in DeleteSubProgram, which ignores null. Setting returns the
// deleter it replaces.
typedef void (*SubProgramDeleter)(DuvoraDod::SubProgram* subProgram);
SubProgramDeleter SetSubProgramDeleter(SubProgramDeleter deleter);
void DeleteSubProgram(DuvoraDod::SubProgram* subProgram);

// ---- process-wide accessors ----
void SetGfxDevice(GfxDevice* device);
GfxDevice& GetGfxDevice();
GfxDevice* GetUncheckedGfxDevice();
bool IsGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwnership();
GfxDevice& GetRealGfxDevice();
GfxDevice* GetUncheckedRealGfxDevice();
bool IsRealGfxDeviceThreadOwner();
void DestroyRealGfxDevice();
void SetGfxThreadingMode(GfxThreadingMode mode);
GfxThreadingMode GetGfxThreadingMode();

// Each plug-in of the registry with a render-marker entry gets the event, between the real
// device's BeforePluginRender and AfterPluginRender; nothing without a device. Main thread.
void PluginsRenderMarker(int eventId);

// Messages the base logs.
extern const char* const kUnknownImmediateShapeMessage;
extern const char* const kSetShadersMainThreadOnThreadableMessage;
