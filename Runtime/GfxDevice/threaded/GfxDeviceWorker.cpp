/*
 * Plays the command records that a client wrote into a stream buffer on the real graphics device,
 * on a thread of its own or on the caller's. For each record an identifier is read, the matching
 * record type is loaded, and an executor overload turns client proxies into real objects, reads
 * the data behind the record and calls the device. Display lists are played by stacking read-only
 * queues over the main one, so the queue being read can change after any command. Bytes are given
 * back to the writer and waiting clients are woken once a record has run. After an unknown command
 * the worker stops for good: nothing more is run and waits return at once.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedCommandStream.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceObjects.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// The arguments go in this order: the refused identifier first, then the last one that was
// handled.
const char* const kGfxCommandNotHandledMessage = "Gfx command not handled: %d (Last command: %d)";
const char* const kIllegalBufferWriteRangeMessage = "Illegal offset/size in BeginBufferWrite()";

// Static, so all workers share it. It serves only the error text: RunCommand sets it after a
// command has run, so while a command is being refused it still names the one before.
uint32_t GfxDeviceWorker::s_LastCommand = 0;

GfxDeviceWorker* CreateGfxDeviceWorker(int playbackLevels, ThreadedStreamBuffer* queue)
{
    return new GfxDeviceWorker(playbackLevels, queue);
}

// One queue for each playback level is made up front, so nesting a list later needs no new queue.
// Reading starts on the main queue, which stays the property of the caller: the destructor deletes
// the playback queues only.
GfxDeviceWorker::GfxDeviceWorker(int playbackLevels, ThreadedStreamBuffer* mainQueue)
    : m_Scratch(kMemGfxThread), m_CurrentQueue(mainQueue), m_MainQueue(mainQueue), m_PlaybackCapacity(playbackLevels)
{
    m_Stats.ResetFrame();
    m_PlaybackQueues = new ThreadedStreamBuffer*[playbackLevels];
    m_PlaybackLists = new ThreadedDisplayList*[playbackLevels];
    for (int i = 0; i < playbackLevels; ++i)
    {
        m_PlaybackQueues[i] = new ThreadedStreamBuffer();
        m_PlaybackLists[i] = nullptr;
    }
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    // Remembered before the thread object is deleted, because it decides below whether the device
    // must be taken back: a worker thread gives up ownership when it ends, while without a thread
    // the device was not released at start-up.
    const bool hadThread = m_Thread != nullptr;
    if (m_Thread)
    {
        // The thread has to be finished before the device is touched. Its loop ends at a quit
        // record, or after a stop once the quit word has been drained, so the quit must have been
        // written before the worker is destroyed.
        m_Thread->WaitForExit(false);
        delete m_Thread;
        m_Thread = nullptr;
    }
    if (m_RealDevice)
    {
        if (hadThread)
            m_RealDevice->AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        DestroyRealGfxDevice();
        m_RealDevice = nullptr;
    }
    for (int i = 0; i < m_PlaybackCapacity; ++i)
        delete m_PlaybackQueues[i];
    delete[] m_PlaybackQueues;
    delete[] m_PlaybackLists;
}

// Returns null if the real device cannot be made, and then no thread is started. Otherwise the
// device is registered globally first, and with a thread it is handed over; without one it stays
// with the calling thread, which also has to run the commands.
GfxDevice* GfxDeviceWorker::Startup(GfxDeviceRenderer renderer, bool withThread, int deviceFlags)
{
    GfxDevice* real = CreateRealGfxDevice(renderer, deviceFlags);
    if (real == nullptr)
        return nullptr;
    // Every real device of this engine is threadable (the null, recording and GL devices).
    m_RealDevice = static_cast<GfxThreadableDevice*>(real);
    SetRealGfxDevice(real);
    if (withThread)
    {
        m_Thread = new Thread();
        m_Thread->SetName(kThreadName);
        // Given up before the thread runs, since the first thing the new thread does is to acquire
        // the device, and a graphics context can be current on one thread only.
        m_RealDevice->ReleaseThreadOwnership();
        m_Thread->SetPriority(static_cast<ThreadPriority>(GetDeviceWorkerPriority()));
        m_Thread->Run(&GfxDeviceWorker::RunGfxDeviceWorker, this, 0, GetDeviceWorkerProcessor());
    }
    return real;
}

// Entry point of the worker thread. It takes the device over, tells it that it now runs on the
// worker, and plays commands until quit or stop.
void* GfxDeviceWorker::RunGfxDeviceWorker(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    worker->m_RealDevice->AcquireThreadOwnership();
    worker->m_OwnsDevice = true;
    SetRealGfxDeviceThreadOwnership();
    worker->m_RealDevice->OnDeviceCreated(true);
    worker->Run();
    // The thread ends: its context must not stay current here, the destructor takes it back.
    if (worker->m_OwnsDevice)
        worker->m_RealDevice->ReleaseThreadOwnership();
    worker->m_OwnsDevice = false;
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    // The current queue is looked up again for every command, because a command can change it: a
    // display list call or end, a queue switch or the release of a client device.
    while (!m_Quit && !HasStopped())
        RunCommand(*m_CurrentQueue);
    // After a stop the client may still be writing. The thread keeps emptying the main queue,
    // since otherwise the ring would fill up and the writer would wait for space that nobody gives
    // back.
    if (HasStopped() && m_Thread)
        ConsumeUntilQuit(*m_MainQueue);
}

void GfxDeviceWorker::ConsumeUntilQuit(ThreadedStreamBuffer& queue)
{
    // Every field of every record fills whole 4-byte slots, so reading words one by one consumes
    // any record (and follows the ring's wraps). The quit record is the client's last: once it
    // was announced, a quit identifier with nothing after it ends the thread.
    for (;;)
    {
        const uint32_t word = queue.ReadValueType<uint32_t>();
        queue.ReadReleaseData();
        // A data word may happen to have the same value as the quit identifier, so the value alone
        // proves nothing. Only together with the announcement and an empty queue does it end the
        // loop.
        if (word == kThreadedCmdQuit && m_QuitAnnounced.load(std::memory_order_acquire) && !queue.HasDataToRead())
            return;
    }
}

// Used for waits that a stopped worker would leave hanging. The first test covers a stop that came
// before the wait; one that comes during it is covered by the signals Stop sends, and the caller
// has to check for itself whether its result was really produced.
void GfxDeviceWorker::WaitUnlessStopped(Semaphore& semaphore)
{
    if (HasStopped())
        return;
    semaphore.WaitForSignal();
    // Stop signals each semaphore once; pass it on so that a second waiter is not left behind.
    if (HasStopped())
        semaphore.Signal();
}

void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    // The signed difference keeps the order right when the counter wraps. With fence 5 and 3
    // passed it is 2, so the caller waits; with 7 passed it is -2 and the wait is over. Fence 1
    // against 0xFFFFFFFF passed gives 2 as well, although 1 is the smaller number. The loop is
    // needed because a signal may belong to an earlier fence.
    while (static_cast<int32_t>(fence - m_PassedCPUFences.load(std::memory_order_acquire)) > 0 && !HasStopped())
        WaitUnlessStopped(m_EventSemaphores[kEventCPUFence]);
}

// Copies the snapshot that the synchronize record stored, not the device's running counters. The
// lock keeps a caller from seeing half of one frame and half of the next.
void GfxDeviceWorker::GetLastFrameStats(GfxDeviceStats& stats)
{
    Mutex::AutoLock lock(m_StatsLock);
    stats.CopyAllDrawStats(m_Stats);
}

// Handles an identifier that has no record type. The length of such a record is unknown, so the
// reader cannot skip to the next one; the worker reports both identifiers and stops instead of
// reading data as commands.
void GfxDeviceWorker::RunCommandExt(uint32_t lastCommand, uint32_t command, ThreadedStreamBuffer&)
{
    char message[128];
    std::snprintf(message, sizeof(message), kGfxCommandNotHandledMessage, static_cast<int>(command),
                  static_cast<int>(lastCommand));
    ErrorString(message);
    Stop();
}

// Ends playing for good, on the thread that runs the commands. The order matters: lists first,
// then the device, then the flag, then the signals.
void GfxDeviceWorker::Stop()
{
    // Lists being played are given up with their references; nothing of them runs any more.
    while (m_PlaybackDepth > 0)
        PopDisplayList();
    // The client may take the device for itself (ownership calls go direct from now on).
    if (m_Thread && m_OwnsDevice)
    {
        m_RealDevice->ReleaseThreadOwnership();
        m_OwnsDevice = false;
    }
    // Set after the device was released, so that a client that sees the flag can take ownership,
    // and before the signals, so that a woken client finds it set and does not go back to waiting.
    m_Stopped.store(true, std::memory_order_release);
    // Wake a client that waits already; later waits return at once.
    m_CompletionSemaphore.Signal();
    for (Semaphore& event : m_EventSemaphores)
        event.Signal();
}

// Takes over one reference to the list, which PopDisplayList drops at its end, or this method at
// once if the list is refused. With two playback levels, depths 0 and 1 are accepted and a third
// nested list is reported and skipped. Nothing is played here; the next command read simply comes
// from the list.
void GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    if (m_PlaybackDepth >= m_PlaybackCapacity)
    {
        // Deeper nesting than the playback levels: the list is not played (its reference dropped).
        ErrorString("Display list nested deeper than the worker's playback levels; not played");
        list->Release();
        return;
    }
    m_PlaybackLists[m_PlaybackDepth] = list;
    ThreadedStreamBuffer* queue = m_PlaybackQueues[m_PlaybackDepth];
    queue->CreateReadOnly(list->GetBytes().data(), list->GetBytes().size());
    m_CurrentQueue = queue;
    ++m_PlaybackDepth;
}

// Drops the reference of the innermost list and goes back to the queue below it: from depth 2 to
// playback queue 0, from depth 1 to the main queue. With no list playing it does nothing, so Stop
// and an end record can both call it.
void GfxDeviceWorker::PopDisplayList()
{
    if (m_PlaybackDepth == 0)
        return;
    --m_PlaybackDepth;
    m_PlaybackLists[m_PlaybackDepth]->Release();
    m_PlaybackLists[m_PlaybackDepth] = nullptr;
    m_CurrentQueue = m_PlaybackDepth == 0 ? m_MainQueue : m_PlaybackQueues[m_PlaybackDepth - 1];
}

// Plays a list to its end on the calling thread before returning, together with any lists nested
// in it. The caller keeps its own reference, because the extra one taken here is the one that
// playback drops.
void GfxDeviceWorker::CallImmediate(ThreadedDisplayList* list)
{
    if (HasStopped())
        return;
    list->AddRef();
    const int base = m_PlaybackDepth;
    PushDisplayList(list);
    // Runs until the depth is back where it began. If the push was refused the depth never rose,
    // so the loop body is skipped; if a command stops the worker, all lists are popped and the
    // loop ends too.
    while (m_PlaybackDepth > base)
        RunCommand(*m_CurrentQueue);
}

// ---- the records ----

// A draw reads at most this many streams (a mesh has four).
constexpr int kMaxStreams = 4;

// Carries out a single record; RunRecord makes one for each command and overload resolution picks
// the Run that fits the record type. An overload must read all the data that follows its record,
// in the order the client wrote it, even if it then does nothing: leftover bytes would be taken
// for the next command's identifier. The order of the data members matters as well, since the
// object is made by aggregate initialization.
struct GfxDeviceWorkerExec
{
    using ComputeScratch = GfxDeviceWorker::ComputeScratch;

    GfxDeviceWorker& w;
    GfxThreadableDevice& d;
    ThreadedStreamBuffer& q;

    template<class S> static auto* Real(S* s) { return s ? s->realState : nullptr; }
    // Reads data that was streamed through the queue, using the worker's scratch memory. The
    // result can be null, so callers pass size 0 to the device in that case.
    const uint8_t* Streamed(size_t size)
    {
        const uint8_t* data = ReadThreadedStreamed(q, size, w.m_Scratch);
        w.m_ScratchUsedThisFrame |= data != nullptr;
        return data;
    }
    const uint8_t* Blob(size_t size, bool byPointer)
    {
        const uint8_t* data = ReadThreadedBlob(q, size, byPointer, w.IsPlayingDisplayList(), w.m_Scratch);
        // The blob may lie somewhere other than in the scratch memory, so use is noted only when
        // the pointers match. The size test is needed because for an empty blob both pointers can
        // be null and would match by accident.
        w.m_ScratchUsedThisFrame |= data == w.m_Scratch.data() && size != 0;
        return data;
    }
    // The streamed-blob memory stays for the next upload: fresh pages for every 64 MB upload cost
    // more than the copy itself. A frame without streamed uploads gives it back (at its present).
    void ReleaseIdleScratch()
    {
        // Suppose frame 10 uploads and frame 11 does not: the present of frame 10 keeps the memory
        // and clears the flag, and the present of frame 11 finds it still clear and frees the
        // memory.
        if (!w.m_ScratchUsedThisFrame)
            w.m_Scratch.clear();
        w.m_ScratchUsedThisFrame = false;
    }

    void Run(const ThreadedCmdInvalidateState&) { d.InvalidateState(); }
    void Run(const ThreadedCmdSetMaxBufferedFrames& c) { d.SetMaxBufferedFrames(c.frames); }
    void Run(const ThreadedCmdClear& c) { d.Clear(c.flags, c.color, c.depth, c.stencil); }
    void Run(const ThreadedCmdSetUserBackfaceMode& c) { d.SetUserBackfaceMode(c.enable != 0); }
    void Run(const ThreadedCmdSetForceCullMode& c) { d.SetForceCullMode(CullMode(c.mode)); }
    void Run(const ThreadedCmdSetInvertProjectionMatrix& c) { d.SetInvertProjectionMatrix(c.enable != 0); }
    void Run(const ThreadedCmdRenderTargetBarrier&) { d.RenderTargetBarrier(); }
    // The client already holds the state object; the real state is filled into it here. Records
    // that set the state come later in the queue, so they find it in place without a lock.
    void Run(const ThreadedCmdCreateBlendState& c) { c.state->realState = d.CreateBlendState(c.state->sourceState); }
    void Run(const ThreadedCmdCreateDepthState& c) { c.state->realState = d.CreateDepthState(c.state->sourceState); }
    void Run(const ThreadedCmdCreateStencilState& c) { c.state->realState = d.CreateStencilState(c.state->sourceState); }
    void Run(const ThreadedCmdCreateRasterState& c) { c.state->realState = d.CreateRasterState(c.state->sourceState); }
    void Run(const ThreadedCmdSetBlendState& c) { d.SetBlendState(Real(c.state)); }
    void Run(const ThreadedCmdSetDepthState& c) { d.SetDepthState(Real(c.state)); }
    void Run(const ThreadedCmdSetStencilState& c) { d.SetStencilState(Real(c.state), c.stencilRef); }
    void Run(const ThreadedCmdSetRasterState& c) { d.SetRasterState(Real(c.state)); }
    void Run(const ThreadedCmdSetSRGBWrite& c) { d.SetSRGBWrite(c.enable != 0); }
    void Run(const ThreadedCmdSetWorldMatrix& c) { d.SetWorldMatrix(c.matrix); }
    void Run(const ThreadedCmdSetViewMatrix& c) { d.SetViewMatrix(c.matrix); }
    void Run(const ThreadedCmdSetProjectionMatrix& c) { d.SetProjectionMatrix(c.matrix); }
    void Run(const ThreadedCmdSetLODFade& c) { d.SetLODFade(c.fade); }
    void Run(const ThreadedCmdSetBackfaceMode& c) { d.SetBackfaceMode(c.backface != 0); }
    void Run(const ThreadedCmdSetViewport& c) { d.SetViewport(c.rect); }
    void Run(const ThreadedCmdSetScissorRect& c) { d.SetScissorRect(c.rect); }
    void Run(const ThreadedCmdDisableScissor&) { d.DisableScissor(); }
    void Run(const ThreadedCmdSetTextures& c)
    {
        d.SetTextures(ShaderType(c.stage), c.count, ReadThreadedArray<GfxTextureParam>(q, c.count));
    }
    void Run(const ThreadedCmdSetTextureParams& c)
    {
        d.SetTextureParams(c.texture, TextureDimension(c.dim), TextureFilterMode(c.filter), TextureWrapMode(c.wrap),
                           c.anisoLevel, c.mipBias, c.hasMipMap != 0, TextureColorSpace(c.colorSpace),
                           ShadowSamplingMode(c.shadowSampling));
    }
    void Run(const ThreadedCmdSetShaderPropertiesCopied& c)
    {
        const uint8_t* bytes = ReadThreadedBytes(q, c.size);
        // The sheet is rebuilt from the bytes in the queue and lives only for this call, so the
        // device must not hold on to it. If there are no bytes or they cannot be read back as a
        // sheet, the device is given null.
        ShaderPropertySheet sheet(kMemTempAlloc);
        if (bytes != nullptr && sheet.SerializeFromExternal(const_cast<uint8_t*>(bytes), c.size))
            d.SetShaderPropertiesCopied(&sheet);
        else
            d.SetShaderPropertiesCopied(nullptr);
    }
    void Run(const ThreadedCmdSetShaderPropertiesShared& c)
    {
        // The device reads the sheet before the reference is dropped, as that reference may be the
        // last one.
        d.SetShaderPropertiesShared(c.sheet);
        // Inside a list the record is read at every play: the list holds the reference.
        if (c.sheet && !w.IsPlayingDisplayList())
            c.sheet->Release(kMemShader);
    }
    // The source, the output and the result are reached through pointers in the record, so the
    // memory behind them has to stay valid until this has run.
    void Run(const ThreadedCmdCreateGpuProgram& c)
    {
        const std::string source(c.source, c.sourceSize);
        GpuProgram* program = d.CreateGpuProgram(ShaderGpuProgramType(c.type), source, *c.output);
        *c.result = program;
        // Keeps the writes to the result and the output ahead of whatever this thread stores next,
        // such as the signal that wakes a waiting client.
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    void Run(const ThreadedCmdSetShaders& c)
    {
        const uint8_t* buffers[kShaderTypeCount] = {};
        // Only a stage that has a program is followed by a length and its bytes. With programs in
        // stages 0 and 2, the queue holds length and bytes for 0, then for 2; the other stages
        // stay null and nothing is read for them.
        for (int s = 0; s < kShaderTypeCount; ++s)
            if (c.programs[s] != nullptr)
            {
                const uint32_t n = q.ReadValueType<uint32_t>();
                buffers[s] = ReadThreadedBytes(q, n);
            }
        d.SetShadersThreadable(c.programs.data(), c.params.data(), buffers);
    }
    void Run(const ThreadedCmdDestroySubProgram& c) { d.DestroySubProgram(c.subProgram); }
    void Run(const ThreadedCmdSetConstantBufferInfo& c) { d.SetConstantBufferInfo(c.id, c.size); }
    void Run(const ThreadedCmdEndGeometryJobFrame&) { d.EndGeometryJobFrame(); }
    void Run(const ThreadedCmdPutGeometryJobFence& c) { d.GetGeometryJobTasks().PutGeometryJobFence(d, c.fence); }
    // Instructions name client buffers; the real device writes into their real buffers.
    const GeometryJobInstruction* ResolveInstructions(int count)
    {
        const GeometryJobInstruction* in = ReadThreadedArray<GeometryJobInstruction>(q, count);
        m_Instructions.assign(in, in + (in ? count : 0));
        for (GeometryJobInstruction& i : m_Instructions)
        {
            i.vertexBuffer = RealBuffer(static_cast<ThreadedBuffer*>(i.vertexBuffer));
            i.indexBuffer = RealBuffer(static_cast<ThreadedBuffer*>(i.indexBuffer));
        }
        return m_Instructions.data();
    }
    void Run(const ThreadedCmdScheduleGeometryJobs& c)
    {
        d.ScheduleGeometryJobsInternal(c.function, ResolveInstructions(c.count), c.count);
    }
    void Run(const ThreadedCmdScheduleDynamicVBOGeometryJobs& c)
    {
        // Copied because the device takes a pointer it may write through, while the record itself
        // is constant.
        DynamicVBOChunkHandle handle = c.handle;
        d.ScheduleDynamicVBOGeometryJobsInternal(c.function, ResolveInstructions(c.count), c.count,
                                                 GfxPrimitiveType(c.topology), &handle);
    }
    void Run(const ThreadedCmdBeginDynamicBatching& c)
    {
        d.BeginDynamicBatching(c.channels, c.channelMask, c.destStride, RealDeclaration(c.declaration), c.maxVertices, c.maxIndices,
                               GfxPrimitiveType(c.topology));
    }
    // The record holds copies of the mesh's vertices from its first one on and of its indices
    // counted from that vertex: batched as a mesh whose first vertex is 0.
    void Run(const ThreadedCmdDynamicBatchMesh& c)
    {
        // The 16-bit indices come first, padded to a multiple of four bytes, and the vertices
        // follow. Three indices take 6 bytes, so the vertices start at byte 8.
        const size_t indexBytes = threaded_detail::AlignUp(size_t(c.indexCount) * 2, 4);
        const uint8_t* bytes = Blob(indexBytes + c.vertexBytes, false);
        const ThreadedBatchSpan span =
            GetThreadedBatchSpan(c.stride, c.normalOffset, c.tangentOffset, c.copyOffset, c.copyBytes, c.vertexCount);
        DynamicBatchVertexSource source;
        // The client copied only the part of the vertices that the offsets touch, so the pointer
        // is moved back by where that part begins. If it begins at 12, source.data + 12 is the
        // first copied byte, and the normal, tangent and copy offsets work unchanged. A size that
        // does not agree with the computed span leaves the source null.
        source.data = bytes && c.vertexBytes != 0 && c.vertexBytes == span.size ? bytes + indexBytes - span.begin : nullptr;
        source.stride = c.stride;
        source.normalOffset = c.normalOffset;
        source.tangentOffset = c.tangentOffset;
        source.copyOffset = c.copyOffset;
        source.copyBytes = c.copyBytes;
        const uint16_t* indices = bytes ? reinterpret_cast<const uint16_t*>(bytes) : nullptr;
        d.DynamicBatchMesh(c.matrix, source, 0, c.vertexCount, indices, indices ? c.indexCount : 0, c.flags);
    }
    void Run(const ThreadedCmdEndDynamicBatching& c) { d.EndDynamicBatching(TransformType(c.type)); }
    void Run(const ThreadedCmdAddStaticBatchStats& c) { d.AddStaticBatchStats(c.primitives, c.vertices, c.drawCalls); }
    void Run(const ThreadedCmdAddBatchingStats& c) { d.AddBatchingStats(c.primitives, c.vertices, c.drawCalls); }
    void Run(const ThreadedCmdAddSetPassStat&) { d.AddSetPassStat(); }
    // The references the client's caller handed over: dropped here, behind the records that read
    // the data, rather than by the device.
    void Run(const ThreadedCmdReleaseSharedMeshData& c) { d.GfxDevice::ReleaseSharedMeshData(c.object); }
    void Run(const ThreadedCmdReleaseSharedTextureData& c) { d.GfxDevice::ReleaseSharedTextureData(c.object); }
    void Run(const ThreadedCmdReleaseAsyncCommandHeader& c) { d.GfxDevice::ReleaseAsyncCommandHeader(c.object); }
    // Fills in the real surface that an earlier allocation record attached to the client's
    // surface; without one there is nothing to create. A failure is marked on both objects, so
    // that the client's side can see it as well.
    void CreateSurface(ClientDeviceRenderSurface* s, bool color, int format)
    {
        RenderSurfaceBase* real = s->realSurface;
        if (!real)
            return;
        // Only the base part is copied, which carries the description the client filled in.
        // Whatever the device's own surface type keeps beyond it must not be overwritten.
        std::memcpy(static_cast<void*>(real), static_cast<const void*>(s), sizeof(RenderSurfaceBase));
        const bool ok = color ? d.CreateColorRenderSurfacePlatform(real, RenderTextureFormat(format))
                              : d.CreateDepthRenderSurfacePlatform(real, DepthBufferFormat(format));
        if (!ok)
        {
            real->flags |= kSurfaceCreateNeverUsed;
            s->flags |= kSurfaceCreateNeverUsed;
        }
    }
    void Run(const ThreadedCmdCreateColorRenderSurface& c) { CreateSurface(c.surface, true, c.format); }
    void Run(const ThreadedCmdCreateDepthRenderSurface& c) { CreateSurface(c.surface, false, c.format); }
    void Run(const ThreadedCmdDestroyRenderSurface& c)
    {
        if (RenderSurfaceBase* real = RealSurface(c.surface))
            d.DestroyRenderSurfacePlatform(real);
    }
    void Run(const ThreadedCmdDiscardContents& c)
    {
        RenderSurfaceHandle h(RealSurface(c.surface));
        d.DiscardContents(h);
    }
    void Run(const ThreadedCmdSetRenderTargets& c)
    {
        // Works on a copy, because the handles in the record name client surfaces and are replaced
        // by real ones.
        GfxRenderTargetSetup setup = c.setup;
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        {
            RenderSurfaceBase* real = RealSurface(static_cast<ClientDeviceRenderSurface*>(setup.color[i].object));
            // A slot without a real surface gets the back buffer. This is done for all the color
            // slots, also for those the setup does not use, so the device is not handed a client
            // surface or a null in any of them.
            setup.color[i].object = real ? real : d.GetBackBufferColorSurface().object;
        }
        RenderSurfaceBase* depth = RealSurface(static_cast<ClientDeviceRenderSurface*>(setup.depth.object));
        setup.depth.object = depth ? depth : d.GetBackBufferDepthSurface().object;
        d.SetRenderTargets(setup);
    }
    void Run(const ThreadedCmdResolveColorSurface& c)
    {
        d.ResolveColorSurface(RenderSurfaceHandle(RealSurface(c.src)), RenderSurfaceHandle(RealSurface(c.dst)));
    }
    void Run(const ThreadedCmdResolveDepthIntoTexture& c)
    {
        d.ResolveDepthIntoTexture(RenderSurfaceHandle(RealSurface(c.color)), RenderSurfaceHandle(RealSurface(c.depth)));
    }
    void Run(const ThreadedCmdSetSurfaceFlags& c)
    {
        d.SetSurfaceFlags(RenderSurfaceHandle(RealSurface(c.surface)), c.flags, c.keepFlags);
    }
    void Run(const ThreadedCmdRegisterNativeTexture& c) { d.RegisterNativeTexture(c.texture, c.nativeTex, TextureDimension(c.dim)); }
    void Run(const ThreadedCmdUnregisterNativeTexture& c) { d.UnregisterNativeTexture(c.texture); }
    void Run(const ThreadedCmdUploadTexture2D& c)
    {
        // Bit 0 of the flags says whether the record carries a pointer or the bytes themselves. It
        // must be the same bit the client went by when writing, or the reader would lose its place
        // in the queue.
        const uint8_t* data = Blob(c.dataSize, (c.uploadFlags & 1u) != 0);
        d.UploadTexture2D(c.texture, TextureDimension(c.dimension), data, c.dataSize, c.width, c.height,
                          TextureFormat(c.format), c.mipCount, c.uploadFlags, c.usageMode, TextureColorSpace(c.colorSpace));
    }
    void Run(const ThreadedCmdUploadTextureSubData2D& c)
    {
        const uint8_t* data = Blob(c.dataSize, false);
        d.UploadTextureSubData2D(c.texture, data, c.dataSize, c.mipLevel, c.x, c.y, c.width, c.height, TextureFormat(c.format),
                                 TextureColorSpace(c.colorSpace));
    }
    void Run(const ThreadedCmdUploadTextureCube& c)
    {
        const uint8_t* data = Blob(c.dataSize, (c.uploadFlags & 1u) != 0);
        d.UploadTextureCube(c.texture, data, c.dataSize, c.faceDataSize, c.size, TextureFormat(c.format), c.mipCount,
                            c.uploadFlags, TextureColorSpace(c.colorSpace));
    }
    void Run(const ThreadedCmdUploadTexture3D& c)
    {
        const uint8_t* data = Blob(c.dataSize, (c.uploadFlags & 1u) != 0);
        d.UploadTexture3D(c.texture, data, c.dataSize, c.width, c.height, c.depth, TextureFormat(c.format), c.mipCount,
                          c.uploadFlags);
    }
    void Run(const ThreadedCmdDeleteTexture& c) { d.DeleteTexture(c.texture); }
    void Run(const ThreadedCmdCreateSparseTexture& c)
    {
        *c.result = d.CreateSparseTexture(c.texture, c.width, c.height, TextureFormat(c.format), c.mipCount,
                                          TextureColorSpace(c.colorSpace));
    }
    void Run(const ThreadedCmdUploadSparseTextureTile& c)
    {
        // A size of 0 means that no blob follows the record, so none is read and the device gets
        // null.
        const uint8_t* data = c.dataSize != 0 ? Blob(c.dataSize, false) : nullptr;
        d.UploadSparseTextureTile(c.texture, c.tileX, c.tileY, c.mip, data, c.dataSize, c.rowPitch);
    }
    void Run(const ThreadedCmdBeginFrame&) { d.BeginFrame(); }
    void Run(const ThreadedCmdEndFrame&) { d.EndFrame(); }
    void Run(const ThreadedCmdPresentFrame& c)
    {
        // Bit 0x100 announces channel assigns behind the record. They are copied out of the queue
        // before the present, which leaves the reader at the next record.
        if (c.flags & 0x100u)
        {
            const ChannelAssigns assigns = q.ReadValueType<ChannelAssigns>();
            d.PresentFrame(&assigns);
        }
        else
            d.PresentFrame();
        // Signalled only on request: signals that nobody waits for could add up and let a later
        // wait through before its present is done.
        if (c.flags & 1u)
            w.m_EventSemaphores[GfxDeviceWorker::kEventPresentDone].Signal();
        w.m_LastPresentedFrame.store(c.presentCount, std::memory_order_seq_cst);
        ReleaseIdleScratch();
    }
    // The answer goes straight into the client's memory, which has to stay valid until the record
    // has run; the same holds for the screenshot and readback records.
    void Run(const ThreadedCmdHandleInvalidState& c) { *c.result = d.HandleInvalidState(); }
    void Run(const ThreadedCmdFinishRendering&) { d.FinishRendering(); }
    void Run(const ThreadedCmdInsertCPUFence&)
    {
        // The bytes go back first, so a client woken by the fence finds the space free. The count
        // is raised before the signal: the other way round, the waiter could wake, see the old
        // count and go back to sleep with no further signal to come.
        q.ReadReleaseData();
        w.m_PassedCPUFences.fetch_add(1, std::memory_order_seq_cst);
        w.m_EventSemaphores[GfxDeviceWorker::kEventCPUFence].Signal();
    }
    void Run(const ThreadedCmdImmediateVertex& c) { d.ImmediateVertex(c.x, c.y, c.z); }
    void Run(const ThreadedCmdImmediateNormal& c) { d.ImmediateNormal(c.x, c.y, c.z); }
    void Run(const ThreadedCmdImmediateColor& c) { d.ImmediateColor(c.r, c.g, c.b, c.a); }
    void Run(const ThreadedCmdImmediateTexCoordAll& c) { d.ImmediateTexCoordAll(c.x, c.y, c.z); }
    void Run(const ThreadedCmdImmediateTexCoord& c) { d.ImmediateTexCoord(c.unit, c.x, c.y, c.z); }
    void Run(const ThreadedCmdImmediateBegin& c)
    {
        // The flags tell only whether channel assigns follow; with 0 there are none in the queue
        // and the device is given null.
        if (c.flags != 0)
        {
            const ChannelAssigns assigns = q.ReadValueType<ChannelAssigns>();
            d.ImmediateBegin(GfxPrimitiveType(c.type), &assigns);
        }
        else
            d.ImmediateBegin(GfxPrimitiveType(c.type), nullptr);
    }
    void Run(const ThreadedCmdImmediateEnd&) { d.ImmediateEnd(); }
    void Run(const ThreadedCmdCaptureScreenshot& c) { *c.result = d.CaptureScreenshot(c.left, c.bottom, c.width, c.height, c.rgba32); }
    void Run(const ThreadedCmdReadbackImage& c)
    {
        *c.result = d.ReadbackImage(*c.image, c.left, c.bottom, c.width, c.height, c.destX, c.destY);
    }
    void Run(const ThreadedCmdGrabIntoRenderTexture& c)
    {
        d.GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(c.color)), RenderSurfaceHandle(RealSurface(c.depth)), c.x, c.y,
                                c.width, c.height);
    }
    void Run(const ThreadedCmdSetActiveContext& c) { d.SetActiveContext(c.context); }
    void Run(const ThreadedCmdResetFrameStats&) { d.ResetFrameStats(); }
    // The render time of a frame is the worker's busy time: what it waited for records between
    // the two is taken off.
    void Run(const ThreadedCmdBeginFrameStats&)
    {
        d.BeginFrameStats();
        q.ResetReadWaitSeconds();
    }
    // If 16 ms pass between the two records and the reader waited 6 ms for data, the frame counts
    // as 10 ms of rendering.
    void Run(const ThreadedCmdEndFrameStats&) { d.GetFrameStats().EndRenderFrameStats(q.GetTotalReadWaitSeconds()); }
    void Run(const ThreadedCmdSaveDrawStats&) { d.SaveDrawStats(); }
    void Run(const ThreadedCmdRestoreDrawStats&) { d.RestoreDrawStats(); }
    void Run(const ThreadedCmdSynchronizeStats&)
    {
        // Held over both the synchronization and the copy, so GetLastFrameStats gets the numbers
        // of one complete frame. The client reads this snapshot rather than the device's counters,
        // which go on changing.
        Mutex::AutoLock lock(w.m_StatsLock);
        d.SynchronizeStats();
        w.m_Stats.CopyAllDrawStats(d.GetFrameStats());
    }
    void Run(const ThreadedCmdSetGlobalDepthBias& c) { d.SetGlobalDepthBias(c.bias, c.slopeBias); }
    void Run(const ThreadedCmdSetWireframe& c) { d.SetWireframe(c.wire != 0); }
    // Sets the flag only. The record is still completed by RunRecord, and the loop in Run ends
    // when it tests the flag again.
    void Run(const ThreadedCmdQuit&) { w.m_Quit = true; }
    void Run(const ThreadedCmdCreateIndexBuffer& c) { c.buffer->realBuffer = d.CreateIndexBuffer(); }
    void Run(const ThreadedCmdCreateVertexBuffer& c) { c.buffer->realBuffer = d.CreateVertexBuffer(); }
    // The proxy is deleted here and not by the client, because earlier records in the queue may
    // still name it. By the time this one runs, they have all been carried out. The real buffer
    // goes first, as it is reached through the proxy.
    void Run(const ThreadedCmdDeleteBuffer& c)
    {
        if (c.buffer->realBuffer)
            d.DeleteBuffer(c.buffer->realBuffer);
        delete c.buffer;
    }
    void Run(const ThreadedCmdCreateGPUSkinPoseBuffer& c) { c.pose->realBuffer = d.CreateGPUSkinPoseBuffer(); }
    void Run(const ThreadedCmdDeleteGPUSkinPoseBuffer& c)
    {
        if (c.pose->realBuffer)
            d.DeleteGPUSkinPoseBuffer(c.pose->realBuffer);
        delete c.pose;
    }
    void Run(const ThreadedCmdUpdateSkinPoseBuffer& c)
    {
        // The blob's size follows from the bone count, as the client wrote it.
        const uint8_t* data = Blob(static_cast<size_t>(ThreadedBlobSize(c)), false);
        // Without data the count passed on is 0, and a negative bone count becomes 0 too, so the
        // device does not read matrices that are not there.
        d.UpdateSkinPoseBuffer(c.pose->realBuffer, reinterpret_cast<const Matrix4x4f*>(data), data ? std::max(c.boneCount, 0) : 0);
    }
    void Run(const ThreadedCmdSkinOnGPU& c)
    {
        d.SkinOnGPU(VertexStreamSource{RealBuffer(c.source), c.sourceStride}, RealBuffer(c.skinBuffer), RealPoseBuffer(c.pose),
                    RealBuffer(c.destination), c.vertexCount, c.bonesPerVertex, c.channelMask, c.lastOfBatch != 0);
    }
    void Run(const ThreadedCmdUpdateBuffer& c)
    {
        // Without data no blob was written, so none may be read; the device still gets the size,
        // with a null pointer.
        const uint8_t* data = c.hasData ? Blob(c.dataSize, (c.flags & 1u) != 0) : nullptr;
        d.UpdateBuffer(c.buffer->realBuffer, GfxBufferMode(c.mode), GfxBufferLabel(c.label), c.dataSize, data, c.flags);
    }
    void Run(const ThreadedCmdWriteBufferRange& c)
    {
        // Read before the range is checked, so that a refused write leaves the queue at the next
        // record all the same.
        const uint8_t* data = Blob(c.dataSize, false);
        GfxBuffer* real = c.buffer->realBuffer;
        const uint64_t size = real ? real->GetBufferSize() : 0;
        // With a buffer of 100 bytes, offset 80 and size 30 give 110 and are refused. The other
        // two tests refuse an offset or a size that is too large by itself, even where the sum has
        // wrapped to a small number. A missing real buffer counts as size 0, which refuses any
        // write that is not empty.
        if (size < c.offset + c.dataSize || size < c.offset || size < c.dataSize)
        {
            ErrorString(kIllegalBufferWriteRangeMessage);
            return;
        }
        if (void* dst = d.BeginBufferWrite(real, c.offset, c.dataSize))
        {
            if (data)
                std::memcpy(dst, data, c.dataSize);
            d.EndBufferWrite(real, c.dataSize);
        }
    }
    void Run(const ThreadedCmdGetVertexDeclaration& c) { c.declaration->realDeclaration = d.GetVertexDeclaration(c.channels); }
    void Run(const ThreadedCmdDrawBuffers& c)
    {
        // Both arrays are read in full, even if there are more streams than can be used: with a
        // count of 6, six are taken from the queue and four are passed on. Reading fewer would
        // make the ranges start in the wrong place.
        const VertexStreamSource* in = ReadThreadedArray<VertexStreamSource>(q, c.streamCount);
        const DrawBuffersRange* ranges = ReadThreadedArray<DrawBuffersRange>(q, c.rangeCount);
        VertexStreamSource streams[kMaxStreams];
        const int streamCount = std::min<int>(c.streamCount, kMaxStreams);
        for (int i = 0; i < streamCount; ++i)
            streams[i] = VertexStreamSource{RealBuffer(static_cast<ThreadedBuffer*>(in[i].buffer)), in[i].stride};
        d.DrawBuffers(RealBuffer(c.indexBuffer), streams, streamCount, ranges, c.rangeCount, RealDeclaration(c.declaration),
                      c.channels);
    }
    // Moves streamed vertices and indices from the queue into a chunk of the real dynamic buffer.
    // Such data can be larger than what fits in the ring at once, which is why it is read piece by
    // piece straight to its destination.
    void Run(const ThreadedCmdDynamicVBOChunk& c)
    {
        DynamicVBOChunkHandle handle = c.handle;
        bool obtained = false;
        if (d.IsValidState())
            obtained = d.GetDynamicVBO().GetChunk(c.stride, c.vertices, c.indices, GfxPrimitiveType(c.primitive), &handle);
        // The data follows in the queue whether or not there is a chunk for it. With null
        // destinations the reads below still move past it.
        if (!obtained)
            handle.vbPtr = handle.ibPtr = nullptr;
        q.ReadStreamingData(handle.vbPtr, size_t(c.vertices) * c.stride, 4, 4096);
        // Index data is present only if there are indices, at two bytes each: 6 indices make 12
        // bytes.
        if (c.indices > 0)
            q.ReadStreamingData(handle.ibPtr, size_t(c.indices) * 2, 4, 4096);
        if (obtained)
            d.GetDynamicVBO().ReleaseChunk(handle, c.vertices, c.indices);
    }
    void Run(const ThreadedCmdDynamicVBODraw& c)
    {
        // The chunk record asks for no chunk in an invalid state, so there would be nothing to
        // draw from. No data follows this record, which makes returning early harmless to the
        // queue.
        if (!d.IsValidState())
            return;
        DynamicVBO::DrawParams params;
        params.stride = c.stride;
        params.firstVertex = c.firstVertex;
        params.vertexCount = c.vertexCount;
        params.firstIndex = c.firstIndex;
        params.indexCount = c.indexCount;
        d.GetDynamicVBO().DrawChunk(c.handle, c.channels, c.availableChannels, RealDeclaration(c.declaration),
                                    c.hasDrawParams ? &params : nullptr);
    }
    void Run(const ThreadedCmdSwapDynamicVBOBuffers& c) { d.SwapDynamicVBOBuffers(c.frameIndex); }
    void Run(const ThreadedCmdDisplayListCall& c)
    {
        // The values to patch follow this record in the calling queue, so they are taken before
        // the push makes the list's own queue the current one. The list is then played with the
        // new values.
        c.list->Patch(q);
        // Inside a list the record is read again at every play: its reference stays with the list.
        if (w.IsPlayingDisplayList())
            c.list->AddRef();
        // Only the queue changes here. The list's commands are read one by one by the loop in Run
        // or CallImmediate, until its end record pops it.
        w.PushDisplayList(c.list);
    }
    void Run(const ThreadedCmdDisplayListEnd&) { w.PopDisplayList(); }
    void Run(const ThreadedCmdAllocRenderSurface& c) { c.surface->realSurface = d.AllocRenderSurface(c.colorSurface != 0); }
    void Run(const ThreadedCmdCopyRenderSurfaceDesc& c)
    {
        // Either surface may have no real counterpart, and then there is nothing to copy.
        if (c.dst->realSurface && c.src->realSurface)
            d.CopyRenderSurfaceDesc(c.dst->realSurface, c.src->realSurface);
    }
    // Frees the real surface while the client's surface still points to it, and then the client's
    // surface itself. Doing the latter here keeps it alive for the records written before this
    // one.
    void Run(const ThreadedCmdDeallocRenderSurface& c)
    {
        if (c.surface->realSurface)
            d.DeallocRenderSurface(c.surface->realSurface);
        GfxDeviceClient_DeallocRenderSurface(c.surface);
    }
    // Named from the client's side: the client has released the device, so the worker acquires it.
    // The next overload is the reverse, and must let go of the device before the client can take
    // it.
    void Run(const ThreadedCmdReleaseThreadOwnership&)
    {
        d.AcquireThreadOwnership();
        w.m_OwnsDevice = true;
        SetRealGfxDeviceThreadOwnership();
    }
    void Run(const ThreadedCmdAcquireThreadOwnership&)
    {
        d.ReleaseThreadOwnership();
        w.m_OwnsDevice = false;
    }
    void Run(const ThreadedCmdDrawNullGeometry& c) { d.DrawNullGeometry(GfxPrimitiveType(c.type), c.vertexCount, c.instanceCount); }
    void Run(const ThreadedCmdDestroyGpuProgram& c) { d.DestroyGpuProgram(c.program); }
    void Run(const ThreadedCmdInsertCustomMarker& c) { d.InsertCustomMarker(c.eventId); }
    void Run(const ThreadedCmdInsertCustomMarkerCallback& c) { d.InsertCustomMarkerCallback(c.callback, c.eventId); }
    void Run(const ThreadedCmdSetComputeBufferData& c)
    {
        const uint8_t* data = Streamed(c.dataSize);
        d.SetComputeBufferData(c.buffer, data, data ? c.dataSize : 0);
    }
    void Run(const ThreadedCmdGetComputeBufferData& c) { d.GetComputeBufferData(c.buffer, c.dest, c.size); }
    void Run(const ThreadedCmdCopyComputeBufferCount& c) { d.CopyComputeBufferCount(c.source, c.destination, c.offset); }
    void Run(const ThreadedCmdSetRandomWriteTargetTexture& c) { d.SetRandomWriteTargetTexture(c.index, c.texture); }
    void Run(const ThreadedCmdSetRandomWriteTargetBuffer& c) { d.SetRandomWriteTargetBuffer(c.index, c.buffer); }
    void Run(const ThreadedCmdClearRandomWriteTargets&) { d.ClearRandomWriteTargets(); }
    // Compute programs and constant buffers are the client's proxies: the real objects are
    // made into them here and read back from them by every later record.
    void Run(const ThreadedCmdCreateComputeProgram& c)
    {
        // If no code could be read, the device is asked for a program of size 0, and whatever it
        // answers is stored in the proxy.
        const uint8_t* code = Streamed(c.size);
        c.program->realProgram = d.CreateComputeProgram(code, code ? c.size : 0);
    }
    void Run(const ThreadedCmdDestroyComputeProgram& c)
    {
        // The real program goes first, since its handle is stored in the proxy that the next line
        // deletes.
        d.DestroyComputeProgram(c.program->realProgram);
        DERUD_DELETE(c.program, kMemGfxThread);
    }
    void Run(const ThreadedCmdResolveComputeProgramResources& c)
    {
        d.ResolveComputeProgramResources(RealProgram(c.program), *c.kernel, *c.constantBuffers, *c.looseParams, c.patchOnly != 0);
    }
    void Run(const ThreadedCmdCreateComputeConstantBuffers& c)
    {
        ThreadedComputeConstantBuffer* const* buffers = ReadThreadedArray<ThreadedComputeConstantBuffer*>(q, c.count);
        if (buffers == nullptr)
            return;
        ComputeScratch& s = w.m_Compute;
        s.sizes.resize(c.count);
        // Starts with empty handles, so nothing from an earlier record shows through. An empty
        // entry keeps its place with size 0: positions in the sizes, the handles and the proxies
        // must agree when the results are written back.
        s.constantBuffers.assign(c.count, ComputeConstantBufferHandle());
        for (uint32_t i = 0; i < c.count; ++i)
            s.sizes[i] = buffers[i] ? buffers[i]->size : 0;
        d.CreateComputeConstantBuffers(c.count, s.sizes.data(), s.constantBuffers.data());
        for (uint32_t i = 0; i < c.count; ++i)
            if (buffers[i])
                buffers[i]->realBuffer = s.constantBuffers[i];
    }
    void Run(const ThreadedCmdDestroyComputeConstantBuffers& c)
    {
        ThreadedComputeConstantBuffer* const* buffers = ReadThreadedArray<ThreadedComputeConstantBuffer*>(q, c.count);
        if (buffers == nullptr)
            return;
        ComputeScratch& s = w.m_Compute;
        s.constantBuffers.resize(c.count);
        // The real handles are collected before any proxy is deleted, as they can be read only
        // through the proxies.
        for (uint32_t i = 0; i < c.count; ++i)
            s.constantBuffers[i] = RealConstantBuffer(buffers[i]);
        d.DestroyComputeConstantBuffers(c.count, s.constantBuffers.data());
        for (uint32_t i = 0; i < c.count; ++i)
            if (buffers[i])
                DERUD_DELETE(buffers[i], kMemGfxThread);
    }
    void Run(const ThreadedCmdCreateComputeBuffer& c) { d.CreateComputeBuffer(c.buffer, c.count, c.stride, c.flags); }
    void Run(const ThreadedCmdDestroyComputeBuffer& c) { d.DestroyComputeBuffer(c.buffer); }
    void Run(const ThreadedCmdUpdateComputeConstantBuffers& c)
    {
        // The groups lie in the queue, which the streamed data after them gives back chunk by
        // chunk: they are copied out first.
        ComputeScratch& s = w.m_Compute;
        const ThreadedComputeCBUpdate* groups = ReadThreadedArray<ThreadedComputeCBUpdate>(q, c.count);
        const uint32_t count = groups ? c.count : 0;
        s.updated.assign(groups, groups + count);
        s.constantBuffers.resize(count);
        s.sizes.resize(count);
        s.offsets.resize(count);
        s.bindPoints.resize(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            s.constantBuffers[i] = RealConstantBuffer(groups[i].buffer);
            s.sizes[i] = groups[i].size;
            s.offsets[i] = groups[i].offset;
            s.bindPoints[i] = groups[i].bindPoint;
        }
        // The total size and then the streamed data follow the groups. Reading that data may give
        // the groups' space back to the writer, so from here on only the copies in the scratch
        // arrays may be used; this is why the last loop goes through s.updated and not through
        // groups.
        const uint64_t size = q.ReadValueType<uint64_t>();
        const uint8_t* data = Streamed(static_cast<size_t>(size));
        // The handle array is both input and output: the device may put other buffers in it, which
        // the loop below stores in the proxies.
        d.UpdateComputeConstantBuffers(count, s.constantBuffers.data(), c.dirtyMask, data ? size : 0, data, s.sizes.data(),
                                       s.offsets.data(), s.bindPoints.data());
        // A buffer the GPU still read was replaced by a fresh one: the proxy holds that from now on.
        for (uint32_t i = 0; i < count; ++i)
            if (s.updated[i].buffer)
                s.updated[i].buffer->realBuffer = s.constantBuffers[i];
    }
    void Run(const ThreadedCmdUpdateComputeResources& c)
    {
        // The queue holds one entry for each binding, while the device wants a separate array for
        // each property. The entries are split into scratch arrays kept by the worker, so their
        // storage can be reused by later records.
        const ThreadedComputeBindings b = ReadThreadedComputeBindings(q, c.textureCount);
        ComputeScratch& s = w.m_Compute;
        s.textures.resize(b.textureCount);
        s.dims.resize(b.textureCount);
        s.textureBindPoints.resize(b.textureCount);
        for (uint32_t i = 0; i < b.textureCount; ++i)
        {
            s.textures[i] = b.textures[i].texture;
            s.dims[i] = b.textures[i].dim;
            s.textureBindPoints[i] = b.textures[i].bindPoint;
        }
        s.inBuffers.resize(b.inCount);
        s.inBindPoints.resize(b.inCount);
        s.inCounters.resize(b.inCount);
        for (uint32_t i = 0; i < b.inCount; ++i)
        {
            s.inBuffers[i] = b.inputs[i].buffer;
            s.inBindPoints[i] = b.inputs[i].bindPoint;
            s.inCounters[i] = b.inputs[i].counter;
        }
        s.outBuffers.resize(b.outCount);
        s.outTextures.resize(b.outCount);
        s.outDims.resize(b.outCount);
        s.outBindPoints.resize(b.outCount);
        s.outCounters.resize(b.outCount);
        for (uint32_t i = 0; i < b.outCount; ++i)
        {
            s.outBuffers[i] = b.outputs[i].buffer;
            s.outTextures[i] = b.outputs[i].texture;
            s.outDims[i] = b.outputs[i].dim;
            s.outBindPoints[i] = b.outputs[i].bindPoint;
            s.outCounters[i] = b.outputs[i].counter;
        }
        // The device is given none of the arrays the caller gave none of.
        auto given = [&](auto& v, ThreadedComputeArrays bit) { return (b.given & bit) ? v.data() : nullptr; };
        const uint32_t* samplers = (b.given & kThreadedComputeSamplers) ? b.samplers : nullptr;
        d.UpdateComputeResources(b.textureCount, given(s.textures, kThreadedComputeTextures),
                                 given(s.dims, kThreadedComputeTextureDims),
                                 given(s.textureBindPoints, kThreadedComputeTextureBindPoints), b.samplerCount, samplers,
                                 b.inCount, given(s.inBuffers, kThreadedComputeInBuffers),
                                 given(s.inBindPoints, kThreadedComputeInBindPoints),
                                 given(s.inCounters, kThreadedComputeInCounters), b.outCount,
                                 given(s.outBuffers, kThreadedComputeOutBuffers), given(s.outTextures, kThreadedComputeOutTextures),
                                 given(s.outDims, kThreadedComputeOutDims), given(s.outBindPoints, kThreadedComputeOutBindPoints),
                                 given(s.outCounters, kThreadedComputeOutCounters));
    }
    void Run(const ThreadedCmdSetComputeProgram& c) { d.SetComputeProgram(RealProgram(c.program)); }
    void Run(const ThreadedCmdDispatchComputeProgram& c) { d.DispatchComputeProgram(RealProgram(c.program), c.x, c.y, c.z); }
    void Run(const ThreadedCmdDrawNullGeometryIndirect& c)
    {
        d.DrawNullGeometryIndirect(GfxPrimitiveType(c.topology), c.buffer, c.byteOffset);
    }
    void Run(const ThreadedCmdSetComputeUniform& c)
    {
        const uint8_t* data = Blob(c.dataSize, false);
        d.SetComputeUniform(RealProgram(c.program), c.param, c.dataSize, data);
    }
    void Run(const ThreadedCmdSetStereoTarget& c) { d.SetStereoTarget(c.eye); }
    void Run(const ThreadedCmdBeginFrameVR& c) { d.BeginFrameVR(c.frame); }
    void Run(const ThreadedCmdEndFrameVR& c) { d.EndFrameVR(c.frame); }
    void Run(const ThreadedCmdEndEyeVR& c) { d.EndEyeVR(static_cast<int>(c.eye)); }
    void Run(const ThreadedCmdSwitchCommandQueue& c)
    {
        // From the next command on, the worker reads the given queue, until a release record
        // brings it back to the main one. A null queue changes nothing.
        if (c.queue)
            w.m_CurrentQueue = c.queue;
    }
    void Run(const ThreadedCmdReleaseClientDevice& c)
    {
        ReleaseClientDevice(c.device);
        // Goes back to the main queue, as the device whose commands were being read has been
        // handed in.
        w.m_CurrentQueue = w.m_MainQueue;
    }
    // The name is read in place from the queue, so the pointer is good only during the call; the
    // same goes for the other name records.
    void Run(const ThreadedCmdSetTextureName& c) { d.SetTextureName(c.texture, ReadThreadedName(q)); }
    void Run(const ThreadedCmdSetRenderSurfaceName& c) { d.SetRenderSurfaceName(RealSurface(c.surface), ReadThreadedName(q)); }
    void Run(const ThreadedCmdSetBufferName& c) { d.SetBufferName(RealBuffer(c.buffer), ReadThreadedName(q)); }
    void Run(const ThreadedCmdSetGpuProgramName& c) { d.SetGpuProgramName(c.program, ReadThreadedName(q)); }
    void Run(const ThreadedCmdSetDisplayTarget& c) { d.SetDisplayTarget(c.index); }
    void Run(const ThreadedCmdAsyncResourceUpload& c) { d.AsyncResourceUpload(c.timeSliceMs, c.bufferSizeMB); }
    void Run(const ThreadedCmdSyncAsyncResourceUpload& c) { d.SyncAsyncResourceUpload(c.texture, c.fence, c.bufferSizeMB); }
    void Run(const ThreadedCmdSetBackBufferColorDepthSurface& c)
    {
        d.SetBackBufferColorDepthSurface(RealSurface(c.color), RealSurface(c.depth));
    }

    // Holds the resolved copies made by ResolveInstructions. It starts empty for each record,
    // because the executor is made anew.
    std::vector<GeometryJobInstruction> m_Instructions;
};

// Runs one record and then settles its two obligations: giving its bytes back to the writer and
// waking a client that waits for it. The record type fixes at compile time whether each is done
// and in which order.
template<class Cmd>
void GfxDeviceWorker::RunRecord(ThreadedStreamBuffer& queue)
{
    // The fixed part is copied out of the queue, so it stays usable when an overload reads on or
    // gives queue space back.
    const Cmd cmd = ReadThreadedRecord<Cmd>(queue);
    GfxDeviceWorkerExec exec{*this, *m_RealDevice, queue, {}};
    exec.Run(cmd);
    // Blocking records are always written to the main queue (never into a display list).
    constexpr bool wait = Cmd::kClient == ThreadedClient::Wait;
    // With After the space is free before the client wakes; with AfterSignal the client is woken
    // first and the bytes follow. Either way it happens only once the overload has returned,
    // because arrays and names may have been read in place.
    if constexpr (Cmd::kRelease == ThreadedRelease::After)
        queue.ReadReleaseData();
    if constexpr (wait)
        m_CompletionSemaphore.Signal();
    if constexpr (Cmd::kRelease == ThreadedRelease::AfterSignal)
        queue.ReadReleaseData();
    // A long run of records that keep their bytes (matrix and state sets without a draw) would
    // fill the ring with space the writer waits for and the worker never gives back. Nothing a
    // record read in place is used once it has run (the real devices copy texture parameters,
    // shader parameter buffers, sheets and names during the call; channel assigns and patch
    // values are copied out), so past half the ring the worker gives it all back.
    if constexpr (Cmd::kRelease == ThreadedRelease::Keep)
        if (queue.GetMode() == ThreadedStreamBuffer::kModeThreaded &&
            queue.GetReadUnreleasedSize() > queue.GetMaxNonStreamSize())
            queue.ReadReleaseData();
}

// Reads and runs exactly one command of the given queue. It does nothing once the worker has
// stopped.
void GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& queue)
{
    if (HasStopped())
        return;
    const uint32_t id = queue.ReadValueType<uint32_t>();
    switch (id)
    {
// Makes one case for each entry of the command table, using only its value and its name. An entry
// added to the table therefore also needs a Run overload in the executor, or this switch does not
// compile.
#define DERUD_CMD_RUN_CASE(value, Name, client, release, tail, fields) \
    case value: RunRecord<ThreadedCmd##Name>(queue); break;
#define DERUD_F_IGNORE(type, name)
        DERUD_THREADED_COMMANDS(DERUD_CMD_RUN_CASE, DERUD_F_IGNORE)
        default:
            // Returns without noting this identifier, so the last command stays the last one that
            // was really handled.
            RunCommandExt(s_LastCommand, id, queue);
            return;
    }
    s_LastCommand = id;
}
