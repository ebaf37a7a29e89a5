#pragma once

#include <map>
#include <vector>

#include "Runtime/Threads/Mutex.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/ThreadedCommandStream.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceObjects.h"

class GfxDeviceWorker;
class GfxDisplayList;
class ThreadedDisplayList;

// The recording state of a client: the queue records go to and what a display list made from it
// must carry. The client has two: its main queue, and the buffer of the list being recorded.
struct DisplayListContext
{
    ThreadedStreamBuffer* commandQueue = nullptr;
    GfxPatchInfo patchInfo;
    bool recordFailed = false;
    bool shadersActiveValid = false;
    bool shadersActive[kShaderTypeCount] = {};
    int stencilRefWhenSkipped = 0;
    // Lists called inside the recording: the new list holds one reference to each.
    std::vector<ThreadedDisplayList*> calledLists;
    // Sheets shared inside the recording: the new list holds the reference each call took.
    std::vector<const ShaderPropertySheet*> sharedSheets;

    void ClearState();
    void Reset();
};

// The device the engine talks to when rendering runs threaded: every call is answered from
// mirrored state, written as a command record for the worker (GfxDeviceWorker), written and
// waited for (calls with results), or passed straight to the real device (queries, and every
// call while the client does not serialise). Device objects the engine names before the worker
// made them are proxies (ThreadedDeviceObjects.h).
//
// Threads: one thread, the one that created the client, calls it. The worker reaches the client
// only through records. See ThreadedCommandTable.inc for what each record carries.
class GfxDeviceClient : public GfxDevice
{
public:
    // The main queue's size; tests make it small to force wraps, waits and streaming.
    static constexpr size_t kDefaultQueueSize = 8 * 1024 * 1024;
    static void SetQueueSizeForTests(size_t size);

    GfxDeviceClient(bool threaded, unsigned flags);
    ~GfxDeviceClient() override;

    void SetRealGfxDevice(GfxThreadableDevice* realDevice);
    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    ThreadedStreamBuffer& GetCommandQueue() { return *m_CurrentQueue; }
    DisplayListContext& GetCurrentContext() { return *m_CurrentContext; }
    uint32_t GetPresentCount() const { return m_PresentCount; }

    // ---- display lists ----
    virtual void BeginRecording();
    virtual bool EndRecording(GfxDisplayList** outList, const ShaderPropertySheet& sheet);
    void UpdateShadersActive(const bool active[kShaderTypeCount]);

    // ---- state ----
    void InvalidateState() override;
    void BeforePluginRender() override {}
    void AfterPluginRender() override {}
    int GetDeviceLevel() const override;
    void SetMaxBufferedFrames(int frames) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void RenderTargetBarrier() override;
    void SubmitCommands() override;
    // The state-object and matrix part of the device interface (GfxDevice.h), which every device
    // declares for its own body; the same declarations stand in NullGfxDevice.h and the other
    // devices.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefWhenStencilWasSkipped(int ref) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    // ---- matrices ----
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_WorldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_ProjectionMatrix; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetLODFade(float fade) override;
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }

    // ---- textures and programs ----
    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                          ShadowSamplingMode shadowSampling = kShadowSamplingNoCompare) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet* properties) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet* properties) override;
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], GpuProgramParameters* const params[kShaderTypeCount],
                              const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(DuvoraDod::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetConstantBufferInfo(int id, int size) override;

    // ---- buffers and draws ----
    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    // Shared data handed over with an upload by pointer: the worker drops the reference after it
    // ran the upload (a recording copied the data, so the reference goes at once).
    void ReleaseSharedMeshData(const SharedMeshData* data) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;

    // Dynamic batching runs on the real device: the meshes' vertices and indices travel with
    // their records, so the caller may edit or free them at once.
    void BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t destStride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags) override;
    void EndDynamicBatching(TransformType type) override;

    // ---- geometry jobs and statistics ----
    void ScheduleGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions, int count) override;
    void ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions, int count,
                                                GfxPrimitiveType topology, DynamicVBOChunkHandle* outHandle) override;
    void PutGeometryJobFence(UniqueSmallID fence) override;
    void EndGeometryJobFrame() override;
    void AddStaticBatchStats(int primitives, int vertices, int drawCalls) override;
    void AddBatchingStats(int primitives, int vertices, int drawCalls) override;
    void AddSetPassStat() override;

    // ---- render surfaces ----
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    void IgnoreNextUnresolveOnCurrentRenderTarget() override;
    void IgnoreNextUnresolveOnRS(RenderSurfaceHandle rs) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return RenderSurfaceHandle(m_ActiveDepth); }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int GetActiveRenderSurfaceWidth() const override;
    int GetActiveRenderSurfaceHeight() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool) override { return sizeof(ClientDeviceRenderSurface); }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* rs) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override;
    bool IsRenderTargetConfigValid(int width, int height, RenderTextureFormat colorFormat, DepthBufferFormat depthFormat) override;
    void SetSurfaceFlags(RenderSurfaceHandle surf, uint32_t flags, uint32_t keepFlags) override;

    // ---- textures ----
    // The texture part of the device interface (GfxDevice.h), which every device declares for its
    // own body; the same declarations stand in GfxDeviceMetal.h, GfxDeviceGLES.h and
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
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                          TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
                                 int rowPitch) override;
    void ReleaseSharedTextureData(const SharedTextureData* data) override;
    void ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* arg) override;
    // Upload passes run on the worker, through the real device; the synchronous one waits.
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB) override;
    void SyncAsyncResourceUpload(TextureID texture, const AsyncFence& fence, int bufferSizeMB) override;

    // ---- frame ----
    GfxPresentMode GetPresentMode() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { PresentFrame(nullptr); }
    void PresentFrame(const ChannelAssigns* assigns) override;
    void SwapDynamicVBOBuffers(uint32_t frameIndex) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ResetDynamicResources() override;
    void FinishRendering() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    // ---- immediate mode ----
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;

    // ---- read-back ----
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;

    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* rs, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void ReloadResources() override {}
    void WakeRenderThread() override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID id) override;

    void DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount) override;
    void InsertCustomMarker(int eventId) override;
    void InsertCustomMarkerCallback(DerudRenderingEvent callback, int eventId) override;

    // Compute: programs and constant buffers are proxies the worker fills; data, bindings and
    // dispatches are records; reflection and read-backs wait for the worker.
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* dest, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID id) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    // Answered from the client's own record of the targets set since the last clear.
    bool HasActiveRandomWriteTarget() const override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& handle) override;
    void ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel,
                                        std::vector<ComputeShaderCB>& constantBuffers,
                                        std::vector<ComputeShaderParam>& looseParams, bool patchOnly) override;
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
    void SetComputeUniform(ComputeProgramHandle handle, const ComputeShaderParam& param, size_t byteCount,
                           const void* data) override;
    void SetComputeProgram(ComputeProgramHandle handle) override;
    void DispatchComputeProgram(ComputeProgramHandle handle, unsigned x, unsigned y, unsigned z) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset) override;
    // GPU skinning: the pose buffer is a proxy the worker fills; the bone matrices travel with
    // their record, so the caller may reuse its array at once. A threaded client records these
    // also while the caller holds the device.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* matrices, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose, GfxBuffer* destination,
                   int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastOfBatch) override;
    void SetStereoTarget(int eye) override;
    void BeginFrameVR(unsigned frame) override;
    void EndFrameVR(unsigned frame) override;
    void EndEyeVR(int eye) override;
    int GetMultiGPUCount() const override;
    int GetCurrentGPU() const override { return m_CurrentGPU; }
    void SetDisplayTarget(int index) override;
    void CopyContextDataFrom(const GfxDevice& other) override;
    DynamicVBO* CreateDynamicVBO() override;

private:
    template<class Cmd> Cmd& Record() { return BeginThreadedRecord<Cmd>(*m_CurrentQueue); }
    // Publishes (and waits) as the command's row says.
    template<class Cmd> void Finish(bool hasData = true);
    void Submit() { m_CurrentQueue->WriteSubmitData(); }
    void WaitForWorker();
    bool IsRecordingList() const { return m_RecordingDepth > 0; }
    // Calls a display list cannot replay make the recording fail: uploads, names, program
    // creation; creations and deletions of proxies (a replay would make the object again into
    // the same proxy, dropping what it holds, or free the proxy twice); read-backs (their answer
    // is taken before the recorded calls have run).
    void MarkRecordFailed() { if (IsRecordingList()) m_CurrentContext->recordFailed = true; }
    // Calls with results: true when the call is to be recorded on the main queue and waited for;
    // false when the real device is to be called directly.
    bool RecordBlocking();
    // Records the release of one reference of shared data behind the records written so far;
    // false when the caller is to release it now.
    template<class Cmd, class T> bool RecordRelease(T* object);
    void WriteBlob(const void* data, size_t size, bool byPointer);
    void BeforeRenderTargetChange(const GfxRenderTargetSetup& next);
    void CheckRenderTargetDimensions();
    void SetResolveStateOnActive(int32_t state, bool colors, bool depth);
    RenderSurfaceBase* RealOrBackBuffer(RenderSurfaceBase* proxy, bool color) const;
    void AllocCommandQueue();
    void CreateFastStates();

    ClientDeviceBlendState m_FastBlendStates[16];
    ClientDeviceDepthState m_FastDepthStates[2][9];
    ClientDeviceRasterState m_FastRasterStates[3];
    unsigned m_Flags;
    GfxDeviceWorker* m_Worker = nullptr;
    GfxThreadableDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Serialize;
    int m_RecordingDepth = 0;
    ThreadedStreamBuffer* m_CurrentQueue = nullptr;
    DisplayListContext m_Contexts[2];
    DisplayListContext* m_CurrentContext = nullptr;
    std::map<GfxBlendState, ClientDeviceBlendState> m_BlendStateMap;
    std::map<GfxDepthState, ClientDeviceDepthState> m_DepthStateMap;
    std::map<GfxStencilState, ClientDeviceStencilState> m_StencilStateMap;
    std::map<GfxRasterState, ClientDeviceRasterState> m_RasterStateMap;
    Matrix4x4f m_WorldMatrix, m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable uint32_t m_TransformDirty = 7;
    RectInt m_Viewport, m_ScissorRect;
    int m_ScissorState = -1;
    ClientDeviceRenderSurface* m_ActiveColors[kMaxSupportedRenderTargets] = {};
    ClientDeviceRenderSurface* m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 1;
    uint32_t m_SetupFlagsMirror = ~0u;
    int m_ThreadOwnershipDepth = 0;
    uint32_t m_CPUFenceCount = 0;
    int m_CurrentGPU = 0;
    uint32_t m_PresentCount = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false, m_SRGBWrite = false;
    bool m_GatheringStats = false;
    class ThreadedVertexDeclarationCache;
    ThreadedVertexDeclarationCache* m_DeclarationCache;
    dynamic_array<uint8_t> m_ParamsScratch = dynamic_array<uint8_t>(kMemGfxThread);
    dynamic_array<uint8_t> m_BatchScratch = dynamic_array<uint8_t>(kMemGfxThread);
    bool m_RandomWriteTargetSet = false;

public:
    static ThreadedStreamBuffer* m_MainThreadCommandQueue;
};

// Frees a surface proxy (the worker, for the dealloc record).
void GfxDeviceClient_DeallocRenderSurface(ClientDeviceRenderSurface* rs);

// ---- creation and selection ----

// Steps 2 to 6 of client creation: the client, its worker (thread when flags & 0x11 is 0x01),
// the real device. Registered as the set-up's client factory; null when the real device cannot
// be made. Prints "GfxDevice: creating device client; threaded=%i\n".
GfxDevice* CreateThreadedClientGfxDevice(GfxDeviceRenderer renderer, int flags);

// The registry of secondary client devices (nothing in the engine reserves any yet).
struct GfxDeviceThreadedClientManager
{
    static Mutex m_ReserveReleaseMutex;
    static std::vector<GfxDevice*> m_ReservedDevices;
    static std::vector<GfxDevice*> m_ReleasedDevices;
};
// Moves a reserved device to the released list (off the main thread only).
void ReleaseClientDevice(GfxDevice* device);

extern const char* const kColorDepthDimensionMismatchMessage;
extern const char* const kInvalidCPUFenceMessage;
