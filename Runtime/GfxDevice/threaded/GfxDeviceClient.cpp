/*
 * Stands between the engine and a real graphics device: a call either runs on the real device at
 * once or is written as a record into a queue, which a worker thread or a display list runs later.
 * m_Serialize selects the road and m_Threaded tells whether a worker's ring exists; recording a
 * list and taking thread ownership change the first. The engine holds proxies whose real objects
 * are filled in when the creating record runs, so records name proxies. Calls that need an answer
 * go to the main queue and wait. Some state is mirrored here so that it can be read without asking
 * the worker.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/Thread.h"

const char* const kColorDepthDimensionMismatchMessage = "Dimensions of color surface does not match dimensions of depth surface";
const char* const kInvalidCPUFenceMessage = "CPU fence is invalid or very old!";

// Set by a client that is constructed on the main thread, to its first context's queue. The
// destructor clears it only if it still names that client's queue, so the pointer of a client made
// later survives.
ThreadedStreamBuffer* GfxDeviceClient::m_MainThreadCommandQueue = nullptr;

namespace
{
size_t s_QueueSize = GfxDeviceClient::kDefaultQueueSize;
}

// AllocCommandQueue reads the size once while a client is constructed, so a new value counts only
// for clients made afterwards. A size of 0 brings the default back.
void GfxDeviceClient::SetQueueSizeForTests(size_t size) { s_QueueSize = size ? size : kDefaultQueueSize; }

// Puts back the values a recording gathers about itself, without touching the queue or the
// collected lists. A failed mark must not carry over, or the next good recording would be refused
// as well.
void DisplayListContext::ClearState()
{
    recordFailed = false;
    shadersActiveValid = false;
    std::fill(std::begin(shadersActive), std::end(shadersActive), false);
    stencilRefWhenSkipped = 0;
}

// Empties the context for the next recording. EndRecording builds the finished list from these
// members first and resets afterwards; in the other order the list would be made from an empty
// recording.
void DisplayListContext::Reset()
{
    ClearState();
    commandQueue->ResetGrowable();
    patchInfo.Reset();
    calledLists.clear();
    sharedSheets.clear();
}

class GfxDeviceClient::ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
protected:
    // The channels are ignored because the proxy starts without a real declaration.
    // GetVertexDeclaration requests the real one and notes that in the proxy's created flag.
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo&) override { return new ThreadedVertexDeclaration(); }
    void DestroyVertexDeclaration(VertexDeclaration* decl) override { delete decl; }
};

// ---- lifecycle ----

GfxDeviceClient::GfxDeviceClient(bool threaded, unsigned flags)
    : m_Flags(flags), m_Threaded(threaded), m_Serialize(threaded), m_DeclarationCache(new ThreadedVertexDeclarationCache())
{
    // The three tables are laid out so that a description's own values are its index: write mask 5
    // is entry [5], depth write 1 with function 3 is [1][3]. The Create...State methods rely on
    // this when they return an entry without searching. Only the descriptions are filled here; the
    // real states follow in CreateFastStates once there is a real device.
    for (int mask = 0; mask < 16; ++mask)
        m_FastBlendStates[mask].sourceState.renderTargetWriteMask = static_cast<uint32_t>(mask);
    for (int write = 0; write < 2; ++write)
        for (int func = 0; func < 9; ++func)
        {
            m_FastDepthStates[write][func].sourceState.depthWrite = static_cast<uint8_t>(write);
            m_FastDepthStates[write][func].sourceState.depthFunc = static_cast<uint8_t>(func);
        }
    for (int cull = 0; cull < 3; ++cull)
        m_FastRasterStates[cull].sourceState.cullMode = cull;
    // The queues come before the worker, which is given the first one to read from, and before the
    // proxies below.
    AllocCommandQueue();
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    // With either flag set there is no worker of this client's own. m_Worker then stays null, and
    // the waiting methods test for that and return at once.
    if (!(flags & (kGfxDeviceClientOnly | kGfxDeviceDontMakeCurrent)))
        m_Worker = CreateGfxDeviceWorker(4, m_Contexts[0].commandQueue);
    // AllocRenderSurface returns a bare proxy as long as either back-buffer member is null. That
    // covers both calls: during the second one the depth member is still unset. So no record is
    // written and no real device is touched, which matters because none has been set yet.
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    // CheckRenderTargetDimensions reads this mark to leave the back buffer out of its size
    // comparison.
    m_BackBufferColor->backBuffer = m_BackBufferDepth->backBuffer = 1;
    m_ActiveColors[0] = static_cast<ClientDeviceRenderSurface*>(m_BackBufferColor);
    m_ActiveDepth = static_cast<ClientDeviceRenderSurface*>(m_BackBufferDepth);
    m_DeviceInitialized = true;
}

void GfxDeviceClient::AllocCommandQueue()
{
    // The index is the recording depth: context 0 takes the ordinary calls, context 1 the display
    // list being recorded. BeginRecording and EndRecording pick a context by that number.
    for (DisplayListContext& c : m_Contexts)
        c.commandQueue = new ThreadedStreamBuffer();
    // Without a worker nobody would empty a ring, so the first queue is left without storage and
    // ordinary calls go straight to the real device.
    if (m_Threaded)
        m_Contexts[0].commandQueue->Create(ThreadedStreamBuffer::kModeThreaded, s_QueueSize);
    m_Contexts[1].commandQueue->Create(ThreadedStreamBuffer::kModeGrowable, 0);
    m_CurrentContext = &m_Contexts[0];
    m_CurrentQueue = m_Contexts[0].commandQueue;
    if (Thread::CurrentThreadIsMainThread())
        m_MainThreadCommandQueue = m_CurrentQueue;
}

GfxDeviceClient::~GfxDeviceClient()
{
    CleanupSharedBuffers();
    // Geometry jobs and the dynamic VBO go while the worker still runs (they may record).
    EndGeometryJobFrame();
    DeleteDynamicVBO();
    if (m_Threaded && m_RealDevice && m_Worker)
    {
        // A recording in progress would have pointed m_CurrentQueue at the list's buffer, where
        // the worker would not see the quit record.
        m_CurrentQueue = m_Contexts[0].commandQueue;
        // Everything before the quit record is published first: a stopped worker that ends on
        // an earlier word equal to the quit identifier has then given the whole ring back.
        Submit();
        m_Worker->PrepareForQuit();
        Record<ThreadedCmdQuit>();
        Finish<ThreadedCmdQuit>();
    }
    m_DeclarationCache->Clear();
    delete m_DeclarationCache;
    delete m_Worker;  // joins the thread, destroys the real device
    m_Worker = nullptr;
    for (DisplayListContext& c : m_Contexts)
        delete c.commandQueue;
    // A client created later on the main thread may have replaced the pointer, in which case it is
    // not this one's to clear.
    if (m_MainThreadCommandQueue == m_Contexts[0].commandQueue)
        m_MainThreadCommandQueue = nullptr;
    // DeallocRenderSurface cannot be used any more: it would write to a deleted queue or call the
    // real device, which has gone with the worker. The helper destroys just the proxy.
    GfxDeviceClient_DeallocRenderSurface(static_cast<ClientDeviceRenderSurface*>(m_BackBufferColor));
    GfxDeviceClient_DeallocRenderSurface(static_cast<ClientDeviceRenderSurface*>(m_BackBufferDepth));
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    if (GetUncheckedGfxDevice() == this)
        SetGfxDevice(nullptr);
}

void GfxDeviceClient::SetRealGfxDevice(GfxThreadableDevice* real)
{
    m_RealDevice = real;
    if (!real)
    {
        // Without a real device the cached values fall back to neutral ones, so the getters that
        // read them still answer.
        m_Renderer = static_cast<GfxDeviceRenderer>(0);
        m_MaxBufferedFrames = 1;
        m_CurrentGPU = 0;
        return;
    }
    m_Renderer = real->GetRenderer();
    m_MaxBufferedFrames = real->GetMaxBufferedFrames();
    m_BackBufferDepthFormat = real->GetBackBufferDepthFormat();
    m_CurrentGPU = real->GetCurrentGPU();
    // Gives a back-buffer proxy its real surface and copies the description, so that sizes can be
    // read from the proxy. The copy covers only the RenderSurfaceBase part, which leaves
    // realSurface as just set. The backBuffer mark lies inside the copied part and is therefore
    // set again afterwards.
    auto adopt = [](RenderSurfaceBase* proxy, RenderSurfaceBase* realSurface) {
        ClientDeviceRenderSurface* p = static_cast<ClientDeviceRenderSurface*>(proxy);
        p->realSurface = realSurface;
        if (realSurface)
            std::memcpy(static_cast<void*>(p), realSurface, sizeof(RenderSurfaceBase));
        p->backBuffer = 1;
    };
    adopt(m_BackBufferColor, real->GetBackBufferColorSurface().object);
    adopt(m_BackBufferDepth, real->GetBackBufferDepthSurface().object);
    // The fixed states are created from this thread, so the worker has to give up the real device
    // meanwhile. Without a worker both ownership calls do nothing.
    AcquireThreadOwnership();
    CreateFastStates();
    ReleaseThreadOwnership();
}

// Fills realState for the 3 raster, 2 * 9 = 18 depth and 16 blend entries described by the
// constructor. It needs m_RealDevice set and the device owned by the calling thread. It runs
// before the engine uses the tables, since the fast road of Create...State writes no creation
// record and a missing real state would not be made later.
void GfxDeviceClient::CreateFastStates()
{
    for (ClientDeviceRasterState& s : m_FastRasterStates)
        s.realState = m_RealDevice->CreateRasterState(s.sourceState);
    for (auto& row : m_FastDepthStates)
        for (ClientDeviceDepthState& s : row)
            s.realState = m_RealDevice->CreateDepthState(s.sourceState);
    for (ClientDeviceBlendState& s : m_FastBlendStates)
        s.realState = m_RealDevice->CreateBlendState(s.sourceState);
}

// ---- record helpers ----

template<class Cmd>
void GfxDeviceClient::Finish(bool hasData)
{
    // The command type fixes at compile time what follows its record: publish it, publish it only
    // when it carried data, or publish it and block until the worker answers. A command of another
    // kind stays in the queue until something later is submitted. Call this last, after the
    // payload, because the worker may start reading whatever has been published. A client with the
    // don't-make-current flag publishes a waiting command but does not wait.
    if constexpr (Cmd::kClient == ThreadedClient::Submit)
        Submit();
    else if constexpr (Cmd::kClient == ThreadedClient::SubmitIfData)
    {
        if (hasData)
            Submit();
    }
    else if constexpr (Cmd::kClient == ThreadedClient::Wait)
    {
        Submit();
        if (!(m_Flags & kGfxDeviceDontMakeCurrent))
            WaitForWorker();
    }
    (void)hasData;
}

void GfxDeviceClient::WaitForWorker()
{
    if (m_Worker)
        m_Worker->WaitForSignal();
}

bool GfxDeviceClient::RecordBlocking()
{
    // Chooses the road for calls that return an answer. False tells the caller to ask the real
    // device itself, either because this thread holds it or because there is no worker. After true
    // the current queue is the main one, and the caller has to set it back from m_CurrentContext
    // when done, or the rest of a display list would go into the worker's ring.
    if (!m_Serialize)
        return false;
    if (!m_Threaded)
        return false;  // recording without a worker thread: the call is answered by the real device now
    // Results are needed now: the record goes to the main queue, never into a display list.
    m_CurrentQueue = m_Contexts[0].commandQueue;
    return true;
}

void GfxDeviceClient::WriteBlob(const void* data, size_t size, bool byPointer)
{
    // Passing only a pointer is refused while a list is recorded: the list may be replayed long
    // after the caller has freed or changed the memory, so the bytes are copied into the
    // recording.
    WriteThreadedBlob(*m_CurrentQueue, data, size, byPointer && !IsRecordingList(), IsRecordingList());
}

template<class Cmd, class T>
bool GfxDeviceClient::RecordRelease(T* object)
{
    // A recording copied its uploads, and its records are read again at every call: the
    // reference is not needed past this point.
    if (!m_Threaded || IsRecordingList() || object == nullptr)
        return false;
    // The release is queued behind the uploads that may still read the object's memory, which
    // keeps it alive until the worker has passed them. A false result, for a client without
    // worker, a recording or a null object, means that nothing was queued and the caller has to
    // release by its direct road.
    Record<Cmd>().object = object;
    Finish<Cmd>();
    return true;
}

// ---- display lists ----

void GfxDeviceClient::BeginRecording()
{
    // One level of recording is allowed, as a second would index a context beyond the one set up
    // for lists. A refused call leaves the running recording untouched.
    if (m_RecordingDepth >= 1)
    {
        ErrorString("BeginRecording called while a display list is being recorded; refused");
        return;
    }
    ++m_RecordingDepth;
    m_IsRecording = true;
    DisplayListContext& previous = *m_CurrentContext;
    m_CurrentContext = &m_Contexts[m_RecordingDepth];
    // The stages active now carry over, so IsShaderActive gives the right answer before the list
    // sets shaders of its own. The valid flag starts false and records whether the list itself has
    // set them, which the finished list is told.
    std::copy(std::begin(previous.shadersActive), std::end(previous.shadersActive), m_CurrentContext->shadersActive);
    m_CurrentContext->shadersActiveValid = false;
    m_CurrentContext->stencilRefWhenSkipped = 0;
    m_CurrentQueue = m_CurrentContext->commandQueue;
    // Needed for a client without worker as well, and for a thread that holds the real device:
    // without it the calls would run at once and the list would stay empty.
    m_Serialize = true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const ShaderPropertySheet& sheet)
{
    // An EndRecording without a matching begin changes nothing and clears the caller's pointer, so
    // that no stale list gets called.
    if (m_RecordingDepth == 0)
    {
        ErrorString("EndRecording called without a recording; refused");
        if (outList)
            *outList = nullptr;
        return false;
    }
    // The end record has to be in the buffer before the list is built from it, because the size
    // read below is what the list takes as its contents.
    Record<ThreadedCmdDisplayListEnd>();
    DisplayListContext& context = *m_CurrentContext;
    // Read before Reset below clears it.
    const bool failed = context.recordFailed;
    ThreadedDisplayList* list = DERUD_NEW(ThreadedDisplayList, kMemGfxDevice)(
        *this, context.commandQueue->GetBuffer(), context.commandQueue->GetCurrentSize(), context.patchInfo,
        context.shadersActiveValid, context.shadersActive, context.stencilRefWhenSkipped, context.calledLists,
        context.sharedSheets);
    context.Reset();
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth > 0;
    // Depth 1 drops to 0 here, so a client without worker goes back to running its calls directly,
    // while one with a worker goes on recording into the ring.
    m_Serialize = m_RecordingDepth > 0 || m_Threaded;
    m_CurrentContext = &m_Contexts[m_RecordingDepth];
    m_CurrentQueue = m_CurrentContext->commandQueue;
    // Recording executed nothing: the calls take effect now.
    list->Call(sheet);
    // A failed recording has still taken effect once through the call above, so the frame loses
    // nothing. Only the list is withheld, since replaying its records would create, free or read
    // something a second time. The caller gets false and has to record again next time.
    if (failed)
    {
        list->Release();
        list = nullptr;
    }
    // The caller takes over the list's reference. When it passed no place to put it, the reference
    // is dropped here instead.
    if (outList)
        *outList = list;
    else if (list)
        list->Release();
    return !failed;
}

void GfxDeviceClient::UpdateShadersActive(const bool active[kShaderTypeCount])
{
    // Overwrites the stage flags of the current context but leaves shadersActiveValid alone, so
    // flags set this way do not count as shaders the recording set itself.
    std::copy(active, active + kShaderTypeCount, m_CurrentContext->shadersActive);
}

// ---- state ----

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_WorldViewMatrix.SetIdentity();
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatView).SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj).SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatViewProj).SetIdentity();
    // The setters use bit 1 for the world matrix, 3 for the view, which resets the world matrix
    // too, and 4 for the projection. 1 | 3 | 4 = 7 marks them all, so the next GetWorldViewMatrix
    // computes its result anew.
    m_TransformDirty = 7;
    // This can be called before a real device has been set, hence the test on the direct road.
    if (m_Serialize)
        Record<ThreadedCmdInvalidateState>();
    else if (m_RealDevice)
        m_RealDevice->InvalidateState();
}

int GfxDeviceClient::GetDeviceLevel() const { return m_RealDevice ? m_RealDevice->GetDeviceLevel() : 0; }

void GfxDeviceClient::SetMaxBufferedFrames(int frames)
{
    // The base class keeps the number as well, so it can be read on this thread before the worker
    // has run the record.
    GfxDevice::SetMaxBufferedFrames(frames);
    if (m_Serialize)
        Record<ThreadedCmdSetMaxBufferedFrames>().frames = frames;
    else
        m_RealDevice->SetMaxBufferedFrames(frames);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // The resolve states belong to the client's proxies and are changed now, on both roads, not
    // when the clear runs. Clearing only depth or only stencil already marks the depth surface, as
    // the mask test is true for either bit.
    if (m_GatheringStats)
        SetResolveStateOnActive(ClientDeviceRenderSurface::kCleared, (clearFlags & kGfxClearColor) != 0,
                                (clearFlags & kGfxClearDepthStencil) != 0);
    if (!m_Serialize)
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    ThreadedCmdClear& c = Record<ThreadedCmdClear>();
    c.flags = clearFlags;
    c.color = color;
    c.depth = depth;
    c.stencil = stencil;
    Finish<ThreadedCmdClear>();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    // Setting the value it already has costs no record. The base class stores the new one because
    // SetProjectionMatrix reads it on this thread when it computes the matrix for the shaders.
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    if (m_Serialize)
        Record<ThreadedCmdSetInvertProjectionMatrix>().enable = enable;
    else
        m_RealDevice->SetInvertProjectionMatrix(enable);
}

// A hint only: a threaded worker hands its commands to the real device at its own pace.
void GfxDeviceClient::SubmitCommands()
{
    if (!m_Serialize)
        m_RealDevice->SubmitCommands();
}

void GfxDeviceClient::RenderTargetBarrier()
{
    if (m_Serialize)
        Record<ThreadedCmdRenderTargetBarrier>();
    else
        m_RealDevice->RenderTargetBarrier();
}

// Render states: the common ones come from fixed tables made on the real device at start; the
// rest once per distinct description.
DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    // A description is fast when it equals the default one in everything but the write mask. The
    // default with mask 7 gives entry 7; the same mask with any other field changed goes through
    // the map. The range test comes first, so a mask of 16 or more cannot index past the table.
    GfxBlendState fast;
    fast.renderTargetWriteMask = state.renderTargetWriteMask;
    if (state.renderTargetWriteMask < 16 && fast == state)
        return &m_FastBlendStates[state.renderTargetWriteMask];
    auto found = m_BlendStateMap.find(state);
    if (found != m_BlendStateMap.end())
        return &found->second;
    // The map's entry is itself the proxy: the caller and the records keep its address. Entries
    // must therefore neither be removed nor moved while the client lives.
    ClientDeviceBlendState& entry = m_BlendStateMap[state];
    entry.sourceState = state;
    if (m_Serialize)
    {
        // The real state is filled in when the worker runs this record. A SetBlendState recorded
        // afterwards carries the same proxy and is read later from the same queue, so it finds the
        // state filled.
        Record<ThreadedCmdCreateBlendState>().state = &entry;
        Finish<ThreadedCmdCreateBlendState>();
    }
    else
        entry.realState = m_RealDevice->CreateBlendState(state);
    return &entry;
}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    // The write flag and the comparison function select the fixed entry between them: write 1 and
    // function 4 give [1][4]. Values outside either range take the map road and so cannot index
    // past the table.
    if (state.depthWrite < 2 && state.depthFunc < 9)
        return &m_FastDepthStates[state.depthWrite][state.depthFunc];
    auto found = m_DepthStateMap.find(state);
    if (found != m_DepthStateMap.end())
        return &found->second;
    ClientDeviceDepthState& entry = m_DepthStateMap[state];
    entry.sourceState = state;
    if (m_Serialize)
    {
        Record<ThreadedCmdCreateDepthState>().state = &entry;
        Finish<ThreadedCmdCreateDepthState>();
    }
    else
        entry.realState = m_RealDevice->CreateDepthState(state);
    return &entry;
}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    // Stencil descriptions have no fixed table, so each distinct one is recorded once and found in
    // the map from then on. The reference value is not part of the key; it travels with
    // SetStencilState.
    auto found = m_StencilStateMap.find(state);
    if (found != m_StencilStateMap.end())
        return &found->second;
    ClientDeviceStencilState& entry = m_StencilStateMap[state];
    entry.sourceState = state;
    if (m_Serialize)
    {
        Record<ThreadedCmdCreateStencilState>().state = &entry;
        Finish<ThreadedCmdCreateStencilState>();
    }
    else
        entry.realState = m_RealDevice->CreateStencilState(state);
    return &entry;
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    // The fixed entries have no depth bias, so both biases must be exactly zero. The mode is
    // tested at both ends because it is signed and a negative one would read in front of the
    // table.
    if (state.depthBias == 0 && state.slopeScaledDepthBias == 0.0f && state.cullMode >= 0 && state.cullMode < 3)
        return &m_FastRasterStates[state.cullMode];
    auto found = m_RasterStateMap.find(state);
    if (found != m_RasterStateMap.end())
        return &found->second;
    ClientDeviceRasterState& entry = m_RasterStateMap[state];
    entry.sourceState = state;
    if (m_Serialize)
    {
        Record<ThreadedCmdCreateRasterState>().state = &entry;
        Finish<ThreadedCmdCreateRasterState>();
    }
    else
        entry.realState = m_RealDevice->CreateRasterState(state);
    return &entry;
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    // The record carries the proxy and not its realState, which may still be empty when this
    // thread gets here. Only the direct road reads the real state, and there a null state is
    // passed on as null.
    const ClientDeviceBlendState* s = static_cast<const ClientDeviceBlendState*>(state);
    if (m_Serialize)
        Record<ThreadedCmdSetBlendState>().state = s;
    else
        m_RealDevice->SetBlendState(s ? s->realState : nullptr);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientDeviceRasterState* s = static_cast<const ClientDeviceRasterState*>(state);
    if (m_Serialize)
        Record<ThreadedCmdSetRasterState>().state = s;
    else
        m_RealDevice->SetRasterState(s ? s->realState : nullptr);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const ClientDeviceDepthState* s = static_cast<const ClientDeviceDepthState*>(state);
    if (m_Serialize)
        Record<ThreadedCmdSetDepthState>().state = s;
    else
        m_RealDevice->SetDepthState(s ? s->realState : nullptr);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const ClientDeviceStencilState* s = static_cast<const ClientDeviceStencilState*>(state);
    if (m_Serialize)
    {
        ThreadedCmdSetStencilState& c = Record<ThreadedCmdSetStencilState>();
        c.state = s;
        c.stencilRef = stencilRef;
    }
    else
        m_RealDevice->SetStencilState(s ? s->realState : nullptr, stencilRef);
}

void GfxDeviceClient::SetStencilRefWhenStencilWasSkipped(int ref)
{
    // No record is written. The value is kept for this device and in the current context, from
    // where EndRecording hands it to the finished list.
    m_StencilRefWhenSkipped = ref;
    m_CurrentContext->stencilRefWhenSkipped = ref;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    // The value is stored before the road is chosen, here and in the next setters, so this thread
    // can read its own last setting without asking the worker.
    m_SRGBWrite = enable;
    if (m_Serialize)
        Record<ThreadedCmdSetSRGBWrite>().enable = enable;
    else
        m_RealDevice->SetSRGBWrite(enable);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    if (m_Serialize)
        Record<ThreadedCmdSetUserBackfaceMode>().enable = enable;
    else
        m_RealDevice->SetUserBackfaceMode(enable);
}

void GfxDeviceClient::SetForceCullMode(CullMode mode)
{
    m_ForceCullMode = mode;
    if (m_Serialize)
        Record<ThreadedCmdSetForceCullMode>().mode = mode;
    else
        m_RealDevice->SetForceCullMode(mode);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (m_Serialize)
        Record<ThreadedCmdSetWireframe>().wire = wire;
    else
        m_RealDevice->SetWireframe(wire);
}

// ---- matrices ----

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    // Bit 1 marks the cached world-view matrix as stale. Nothing is multiplied until somebody asks
    // for it, which spares the work when many objects set only their world matrix.
    m_TransformDirty |= 1;
    if (m_Serialize)
        Record<ThreadedCmdSetWorldMatrix>().matrix = matrix;
    else
        m_RealDevice->SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
    // The stored device projection stands on the left: view-projection = projection * view. It is
    // read as it is now, so when both change the projection has to be set before the view.
    Matrix4x4f viewProj = m_BuiltinParamValues.GetMatrixParam(kShaderMatProj);
    viewProj *= matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, viewProj);
    // Setting a view resets the world matrix to identity, so callers set the view first and the
    // world matrix after it; the other way round the world matrix would be lost. Both dirty bits
    // are set for that reason.
    m_WorldMatrix.SetIdentity();
    m_TransformDirty |= 3;
    if (m_Serialize)
        Record<ThreadedCmdSetViewMatrix>().matrix = matrix;
    else
        m_RealDevice->SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_TransformDirty |= 4;
    m_ProjectionMatrix = matrix;
    // Two versions are kept: m_ProjectionMatrix as the caller gave it and the shader parameter
    // converted to the device's conventions, flipped when inversion is on. The conversion works on
    // a copy. It asks the real device if there is one, since that device's rules apply, and this
    // class otherwise.
    Matrix4x4f device = matrix;
    const GfxDevice& convention = m_RealDevice ? static_cast<const GfxDevice&>(*m_RealDevice) : *this;
    convention.CalculateDeviceProjectionMatrix(device, GetGraphicsCaps().usesOpenGLConventions, m_InvertProjectionMatrix);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, device);
    if (m_Serialize)
        Record<ThreadedCmdSetProjectionMatrix>().matrix = matrix;
    else
        m_RealDevice->SetProjectionMatrix(matrix);
}

const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    // The product is computed on demand and kept. Only bits 1 and 2 count, as the projection does
    // not enter into it; that is why bit 4 stays set when the two are cleared. With a dirty value
    // of 7 the matrix is rebuilt and 4 remains.
    if (m_TransformDirty & 3)
    {
        m_WorldViewMatrix = m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
        m_WorldViewMatrix *= m_WorldMatrix;
        m_TransformDirty &= ~3u;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDeviceClient::GetViewMatrix() const { return m_BuiltinParamValues.GetMatrixParam(kShaderMatView); }
const Matrix4x4f& GfxDeviceClient::GetDeviceProjectionMatrix() const { return m_BuiltinParamValues.GetMatrixParam(kShaderMatProj); }

void GfxDeviceClient::SetLODFade(float fade)
{
    GfxDevice::SetLODFade(fade);
    if (m_Serialize)
        Record<ThreadedCmdSetLODFade>().fade = fade;
    else
        m_RealDevice->SetLODFade(fade);
}

void GfxDeviceClient::SetBackfaceMode(bool backface)
{
    if (m_Serialize)
        Record<ThreadedCmdSetBackfaceMode>().backface = backface ? 1 : 0;
    else
        m_RealDevice->SetBackfaceMode(backface);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (m_Serialize)
        Record<ThreadedCmdSetViewport>().rect = rect;
    else
        m_RealDevice->SetViewport(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    // Scissor state and rectangle are mirrored for this thread. DisableScissor changes only the
    // state, so the last rectangle stays readable.
    m_ScissorState = 1;
    m_ScissorRect = rect;
    if (m_Serialize)
        Record<ThreadedCmdSetScissorRect>().rect = rect;
    else
        m_RealDevice->SetScissorRect(rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    if (m_Serialize)
        Record<ThreadedCmdDisableScissor>();
    else
        m_RealDevice->DisableScissor();
}

// ---- textures and programs ----

void GfxDeviceClient::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextures(stage, count, textures);
    // The fields are filled before the array is written, because further writing can make a
    // display list's buffer grow and move the record away from under the reference. The same order
    // holds for the other records with a payload.
    ThreadedCmdSetTextures& c = Record<ThreadedCmdSetTextures>();
    c.stage = stage;
    c.count = count;
    // A negative count would turn into a huge size_t, so it is raised to 0 and an empty array is
    // written.
    WriteThreadedArray(*m_CurrentQueue, textures, static_cast<size_t>(std::max(count, 0)));
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                                       int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                                       ShadowSamplingMode shadowSampling)
{
    // A client with a worker records this even while the thread holds the real device. The texture
    // uploads test the same condition, so parameters and pixels of one texture stay in the order
    // of the calls.
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->SetTextureParams(texture, dim, filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace, shadowSampling);
    ThreadedCmdSetTextureParams& c = Record<ThreadedCmdSetTextureParams>();
    c.texture = texture;
    c.dim = dim;
    c.filter = filter;
    c.wrap = wrap;
    c.anisoLevel = anisoLevel;
    c.mipBias = mipBias;
    c.hasMipMap = hasMipMap ? 1 : 0;
    c.colorSpace = colorSpace;
    c.shadowSampling = shadowSampling;
    Finish<ThreadedCmdSetTextureParams>();
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet* properties)
{
    if (!m_Serialize)
        return m_RealDevice->SetShaderPropertiesCopied(properties);
    // The sheet is written straight into the queue, so the caller may change or free it as soon as
    // this returns. The record holds the exact size and the reserved space is rounded up to 4: a
    // sheet of 13 bytes takes 16. A null sheet is recorded as size 0.
    const uint32_t size = properties ? static_cast<uint32_t>(properties->GetSerializeSize()) : 0;
    Record<ThreadedCmdSetShaderPropertiesCopied>().size = size;
    uint8_t* dst = static_cast<uint8_t*>(
        m_CurrentQueue->GetWriteDataPointer(threaded_detail::AlignUp(size, 4), kThreadedInPlaceAlignment));
    if (dst && size)
        properties->SerializeTo(dst);
}

void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet* properties)
{
    if (!m_Serialize)
        return m_RealDevice->SetShaderPropertiesShared(properties);
    if (properties)
    {
        // The record holds only a pointer, so a reference is added to keep the sheet alive until
        // the record has run. A recording also notes the sheet in its context, because the
        // finished list will need it at each replay.
        properties->AddRef();
        if (IsRecordingList())
            m_CurrentContext->sharedSheets.push_back(properties);
    }
    Record<ThreadedCmdSetShaderPropertiesShared>().sheet = properties;
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output)
{
    if (!m_Threaded)
        return m_RealDevice->CreateGpuProgram(type, code, output);
    // The record points at the caller's source text and output and at this local, so the worker
    // has to be finished with it before the method returns. The main queue is used even while a
    // list is recorded, since a program in a list would not exist until the list is called.
    GpuProgram* result = nullptr;
    ThreadedStreamBuffer* saved = m_CurrentQueue;
    m_CurrentQueue = m_Contexts[0].commandQueue;
    ThreadedCmdCreateGpuProgram& c = Record<ThreadedCmdCreateGpuProgram>();
    c.type = type;
    c.source = code.data();
    c.sourceSize = static_cast<uint32_t>(code.size());
    c.output = &output;
    c.result = &result;
    Finish<ThreadedCmdCreateGpuProgram>();
    m_CurrentQueue = saved;
    return result;
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                                           GpuProgramParameters* const params[kShaderTypeCount],
                                           const ShaderPropertySheet* localProps, const ShaderPropertySheet* globalProps)
{
    DisplayListContext& context = *m_CurrentContext;
    std::fill(std::begin(context.shadersActive), std::end(context.shadersActive), false);
    for (int s = 0; s < kShaderTypeCount; ++s)
        if (programs[s] && params[s])
        {
            // Unready parameters are completed here, on the calling thread, since both roads below
            // read them. A stage counts as active only if it has a program and parameters.
            if (params[s]->GetStatus() != GpuProgramParameters::kStatusReady)
                params[s]->MakeReady();
            context.shadersActive[s] = true;
        }
    // Tells EndRecording that the stage flags come from this recording and were not merely
    // inherited when it began.
    context.shadersActiveValid = true;
    if (!m_Serialize)
    {
        // The direct road prepares the values of the stages in one call and passes them on at
        // once. No size words and no patches are needed, because nothing is stored for later.
        const uint8_t* buffers[kShaderTypeCount] = {};
        PrepareShaderParameterBuffer(m_ParamsScratch, programs, params, buffers, localProps, globalProps);
        const GpuProgramParameters* constParams[kShaderTypeCount];
        for (int s = 0; s < kShaderTypeCount; ++s)
            constParams[s] = programs[s] ? params[s] : nullptr;
        return m_RealDevice->SetShadersThreadable(programs, constParams, buffers);
    }
    ThreadedCmdSetShaders& c = Record<ThreadedCmdSetShaders>();
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        // A stage missing either half is nulled in both arrays. The payload below holds one block
        // for each non-null program, in stage order, so the reader can tell from the record alone
        // how many blocks follow.
        c.programs[s] = (programs[s] && params[s]) ? programs[s] : nullptr;
        c.params[s] = c.programs[s] ? params[s] : nullptr;
    }
    // The writes in the loop can move a growing buffer, after which c would refer to freed memory.
    // The loop therefore tests this copy.
    const ThreadedProgramArray stagePrograms = c.programs;
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        if (!stagePrograms[s])
            continue;
        // Emptied for each stage, as every block starts with its own size and its values count
        // from the block's start.
        m_ParamsScratch.resize_uninitialized(0);
        if (IsRecordingList())
        {
            bool missingTexture = false;
            // Patches are noted where the values will lie in the recording: after the size word,
            // at the in-place alignment.
            m_CurrentQueue->WriteValueType<uint32_t>(0);
            // The size is known only after the values are prepared, so the word written above is a
            // placeholder that is filled in below. Its place is kept as an offset because the
            // buffer may move. If the recording is 100 bytes long after that word, sizeAt is 96,
            // and with an alignment of 16 the values start at 112.
            const size_t sizeAt = m_CurrentQueue->GetCurrentSize() - 4;
            const size_t offset = threaded_detail::AlignUp(m_CurrentQueue->GetCurrentSize(), kThreadedInPlaceAlignment);
            params[s]->PrepareValues(localProps, globalProps, m_ParamsScratch, offset, &context.patchInfo, &missingTexture);
            // A texture found in no sheet has no patch a replay could fill, so the list would
            // draw with whatever this one call resolved it to.
            if (missingTexture)
                MarkRecordFailed();
            const uint32_t n = static_cast<uint32_t>(m_ParamsScratch.size());
            std::memcpy(m_CurrentQueue->GetBuffer() + sizeAt, &n, 4);
        }
        else
        {
            // Records in the ring are run once, so no patches are collected here and the values
            // are resolved now. Their size is known before it is written, which makes the
            // placeholder unnecessary.
            params[s]->PrepareValues(localProps, globalProps, m_ParamsScratch, 0, nullptr, nullptr);
            m_CurrentQueue->WriteValueType<uint32_t>(static_cast<uint32_t>(m_ParamsScratch.size()));
        }
        const uint32_t n = static_cast<uint32_t>(m_ParamsScratch.size());
        WriteThreadedBytes(*m_CurrentQueue, m_ParamsScratch.data(), n);
    }
}

bool GfxDeviceClient::IsShaderActive(ShaderType stage) const
{
    // The answer comes from the current context, so during a recording it describes the list and
    // not what the worker has set.
    return stage >= 0 && stage < kShaderTypeCount && m_CurrentContext->shadersActive[stage];
}

void GfxDeviceClient::DestroySubProgram(DuvoraDod::SubProgram* subProgram)
{
    if (!m_Serialize)
        return m_RealDevice->DestroySubProgram(subProgram);
    // A replay would destroy the same subprogram again, so a list containing this call is not
    // kept.
    MarkRecordFailed();
    Record<ThreadedCmdDestroySubProgram>().subProgram = subProgram;
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    // A thread that holds the real device destroys the program at once. Otherwise the deletion is
    // queued, behind earlier records that still name the program.
    if (!m_Threaded || IsRealGfxDeviceThreadOwner())
        return m_RealDevice->DestroyGpuProgram(program);
    Record<ThreadedCmdDestroyGpuProgram>().program = program;
}

void GfxDeviceClient::SetConstantBufferInfo(int id, int size)
{
    if (!m_Serialize)
        return m_RealDevice->SetConstantBufferInfo(id, size);
    ThreadedCmdSetConstantBufferInfo& c = Record<ThreadedCmdSetConstantBufferInfo>();
    c.id = id;
    c.size = size;
}

// ---- buffers and draws ----

GfxBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    // The caller gets the proxy at once and may use it in further calls; realBuffer is set when
    // the creation runs. Later records read the proxy after that. Since a replay would put a
    // second real buffer into the same proxy, a list that creates a buffer is not kept.
    ThreadedBuffer* buffer = new ThreadedBuffer(kGfxBufferTargetIndex);
    OnCreateBuffer(buffer);
    MarkRecordFailed();
    if (m_Serialize)
    {
        Record<ThreadedCmdCreateIndexBuffer>().buffer = buffer;
        Finish<ThreadedCmdCreateIndexBuffer>();
    }
    else
        buffer->realBuffer = m_RealDevice->CreateIndexBuffer();
    return buffer;
}

GfxBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    ThreadedBuffer* buffer = new ThreadedBuffer(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    MarkRecordFailed();
    if (m_Serialize)
    {
        Record<ThreadedCmdCreateVertexBuffer>().buffer = buffer;
        Finish<ThreadedCmdCreateVertexBuffer>();
    }
    else
        buffer->realBuffer = m_RealDevice->CreateVertexBuffer();
    return buffer;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                                   uint32_t flags)
{
    ThreadedBuffer* b = static_cast<ThreadedBuffer*>(buffer);
    if (!b)
        return;
    // The proxy learns its mode, label and size now, before the worker has seen the update.
    // BeginBufferWrite depends on the size when it is asked for the whole buffer.
    b->mode = mode;
    b->label = label;
    b->SetBufferSize(size);
    if (!m_Serialize)
        return m_RealDevice->UpdateBuffer(b->realBuffer, mode, label, size, data, flags);
    ThreadedCmdUpdateBuffer& c = Record<ThreadedCmdUpdateBuffer>();
    c.buffer = b;
    c.mode = mode;
    c.label = label;
    // Bit 0 of the flags asks for the data to be passed by pointer. It is cleared in a recording,
    // so flags of 5 become 4 and the list gets a copy of its own that remains valid at each
    // replay.
    c.flags = IsRecordingList() ? (flags & ~1u) : flags;
    c.hasData = data != nullptr;
    c.dataSize = size;
    const bool byPointer = (c.flags & 1u) != 0;
    // Null data is allowed: the record then carries the size and hasData false, and no payload
    // follows. Finish is told the same, so a command that submits only with data is left for a
    // later submit.
    if (data)
        WriteBlob(data, size, byPointer);
    Finish<ThreadedCmdUpdateBuffer>(data != nullptr);
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    ThreadedBuffer* b = static_cast<ThreadedBuffer*>(buffer);
    if (!b)
        return nullptr;
    if (!m_Serialize)
        return m_RealDevice->BeginBufferWrite(b->realBuffer, offset, size);
    // Offset 0 together with size 0 stands for the whole buffer, whose size was noted by the last
    // UpdateBuffer.
    if (offset == 0 && size == 0)
        size = b->GetBufferSize();
    // A write that was begun but not ended is dropped here, so its memory does not leak and its
    // bytes do not reach the buffer.
    DERUD_FREE(kMemGfxThread, b->stagingData);
    // The caller fills this memory instead of the real buffer, which only the worker may touch.
    // EndBufferWrite then sends the bytes. A size of 0 yields null, and the staging size is 0 as
    // well, so a later end writes nothing.
    b->stagingData = size ? static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemGfxThread, size, 32)) : nullptr;
    b->stagingOffset = offset;
    b->stagingSize = b->stagingData ? size : 0;
    return b->stagingData;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    ThreadedBuffer* b = static_cast<ThreadedBuffer*>(buffer);
    if (!b)
        return;
    if (!m_Serialize)
        return m_RealDevice->EndBufferWrite(b->realBuffer, bytesWritten);
    // More bytes than were handed out would copy from beyond the staging memory.
    if (bytesWritten > b->stagingSize)
    {
        ErrorString("EndBufferWrite: more bytes written than BeginBufferWrite handed out; clamped");
        bytesWritten = b->stagingSize;
    }
    // Writing nothing produces no record, but the staging memory is still released below.
    if (bytesWritten != 0)
    {
        ThreadedCmdWriteBufferRange& c = Record<ThreadedCmdWriteBufferRange>();
        c.buffer = b;
        c.offset = b->stagingOffset;
        c.dataSize = bytesWritten;
        // Copied rather than passed by pointer, because the staging memory is freed a few lines
        // further on, possibly before the worker gets to this record.
        WriteBlob(b->stagingData, bytesWritten, false);
        Finish<ThreadedCmdWriteBufferRange>();
    }
    DERUD_FREE(kMemGfxThread, b->stagingData);
    b->stagingData = nullptr;
    b->stagingOffset = b->stagingSize = 0;
}

void GfxDeviceClient::ReleaseSharedMeshData(const SharedMeshData* data)
{
    if (RecordRelease<ThreadedCmdReleaseSharedMeshData>(data))
        return;
    // Reached when nothing was queued. A client with a worker then uses the base class on this
    // thread, as the real device belongs to the worker; only a client without one hands the data
    // to the real device.
    if (m_Threaded || !m_RealDevice)
        GfxDevice::ReleaseSharedMeshData(data);
    else
        m_RealDevice->ReleaseSharedMeshData(data);
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    ThreadedBuffer* b = static_cast<ThreadedBuffer*>(buffer);
    if (!b)
        return;
    // The staging memory of an unfinished write is freed here on both roads, since the records do
    // not point into it.
    OnDeleteBuffer(b);
    MarkRecordFailed();
    DERUD_FREE(kMemGfxThread, b->stagingData);
    b->stagingData = nullptr;
    if (m_Serialize)
    {
        // The proxy is not deleted on this road, as records ahead of this one still name it. The
        // direct road has no such records and deletes it after the real buffer.
        Record<ThreadedCmdDeleteBuffer>().buffer = b;
        Finish<ThreadedCmdDeleteBuffer>();
        return;
    }
    if (b->realBuffer)
        m_RealDevice->DeleteBuffer(b->realBuffer);
    delete b;
}

GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    ThreadedSkinPoseBuffer* pose = new ThreadedSkinPoseBuffer();
    // The skinning methods test m_Threaded and not m_Serialize. With a worker they are recorded
    // even while this thread holds the device; without one they run at once, also in the middle of
    // a recording.
    if (m_Threaded)
    {
        // A replay would make the real buffer again into the same proxy, dropping its pose.
        MarkRecordFailed();
        Record<ThreadedCmdCreateGPUSkinPoseBuffer>().pose = pose;
        Finish<ThreadedCmdCreateGPUSkinPoseBuffer>();
    }
    else
        pose->realBuffer = m_RealDevice->CreateGPUSkinPoseBuffer();
    return pose;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    ThreadedSkinPoseBuffer* pose = static_cast<ThreadedSkinPoseBuffer*>(buffer);
    if (!pose)
        return;
    if (m_Threaded)
    {
        // A replay would free the proxy a second time.
        MarkRecordFailed();
        // The worker deletes the proxy after the real buffer: records before this one still name it.
        Record<ThreadedCmdDeleteGPUSkinPoseBuffer>().pose = pose;
        Finish<ThreadedCmdDeleteGPUSkinPoseBuffer>();
        return;
    }
    if (pose->realBuffer)
        m_RealDevice->DeleteGPUSkinPoseBuffer(pose->realBuffer);
    delete pose;
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* matrices, int boneCount)
{
    ThreadedSkinPoseBuffer* pose = static_cast<ThreadedSkinPoseBuffer*>(buffer);
    if (!pose)
        return;
    // Missing matrices and a negative count are both treated as no bones, which keeps the payload
    // size computed below from going negative.
    if (matrices == nullptr || boneCount < 0)
        boneCount = 0;
    pose->SetBoneCount(boneCount);
    if (!m_Threaded)
        return m_RealDevice->UpdateSkinPoseBuffer(pose->realBuffer, matrices, boneCount);
    ThreadedCmdUpdateSkinPoseBuffer& c = Record<ThreadedCmdUpdateSkinPoseBuffer>();
    c.pose = pose;
    c.boneCount = boneCount;
    // ThreadedBlobSize derives the payload's size from the record's own fields, so boneCount has
    // to be set before this line. The matrices are copied and the caller may reuse its array at
    // once.
    WriteBlob(matrices, static_cast<size_t>(ThreadedBlobSize(c)), false);
    Finish<ThreadedCmdUpdateSkinPoseBuffer>();
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose,
                                GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask,
                                bool lastOfBatch)
{
    // The arguments are proxies. The record keeps them as they are and leaves looking up the real
    // buffers to the worker; only the direct call maps them here.
    ThreadedBuffer* from = static_cast<ThreadedBuffer*>(source.buffer);
    ThreadedBuffer* skin = static_cast<ThreadedBuffer*>(skinBuffer);
    ThreadedSkinPoseBuffer* bones = static_cast<ThreadedSkinPoseBuffer*>(pose);
    ThreadedBuffer* to = static_cast<ThreadedBuffer*>(destination);
    if (!m_Threaded)
        return m_RealDevice->SkinOnGPU(VertexStreamSource{RealBuffer(from), source.stride}, RealBuffer(skin), RealPoseBuffer(bones),
                                       RealBuffer(to), vertexCount, bonesPerVertex, channelMask, lastOfBatch);
    ThreadedCmdSkinOnGPU& c = Record<ThreadedCmdSkinOnGPU>();
    c.source = from;
    c.sourceStride = source.stride;
    c.skinBuffer = skin;
    c.pose = bones;
    c.destination = to;
    c.vertexCount = vertexCount;
    c.bonesPerVertex = bonesPerVertex;
    c.channelMask = channelMask;
    c.lastOfBatch = lastOfBatch ? 1 : 0;
    Finish<ThreadedCmdSkinOnGPU>();
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    ThreadedVertexDeclaration* decl = static_cast<ThreadedVertexDeclaration*>(m_DeclarationCache->GetVertexDecl(channels));
    // The flag is raised when the real declaration is requested, not when it exists. The worker
    // may still be behind, but a second request with the same channels would be a waste: draws
    // recorded after this one find the declaration filled in.
    if (!decl->created)
    {
        if (m_Threaded)
        {
            ThreadedCmdGetVertexDeclaration& c = Record<ThreadedCmdGetVertexDeclaration>();
            c.declaration = decl;
            c.channels = channels;
            Finish<ThreadedCmdGetVertexDeclaration>();
        }
        else
            decl->realDeclaration = m_RealDevice->GetVertexDeclaration(channels);
        decl->created = true;
    }
    return decl;
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                  const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                  const ChannelAssigns& channels)
{
    // The surfaces drawn into are marked first, so both roads below count as a draw for the
    // resolve states.
    BeforeDrawCall();
    ThreadedVertexDeclaration* decl = static_cast<ThreadedVertexDeclaration*>(declaration);
    // A threaded client always records draws, also while the calling thread holds the device; a
    // client without worker thread records them into the display list it is recording.
    if (!m_Threaded && !m_Serialize)
    {
        // The real device needs its own buffers, so the streams are translated into a fixed array
        // of 8. A count of 10 is cut to 8 to stay inside it.
        VertexStreamSource real[8];
        const int n = std::min(streamCount, 8);
        for (int i = 0; i < n; ++i)
            real[i] = VertexStreamSource{RealBuffer(static_cast<ThreadedBuffer*>(streams[i].buffer)), streams[i].stride};
        return m_RealDevice->DrawBuffers(RealBuffer(static_cast<ThreadedBuffer*>(indexBuffer)), real, n, ranges, rangeCount,
                                         RealDeclaration(decl), channels);
    }
    ThreadedCmdDrawBuffers& c = Record<ThreadedCmdDrawBuffers>();
    c.indexBuffer = static_cast<ThreadedBuffer*>(indexBuffer);
    c.streamCount = streamCount;
    c.rangeCount = rangeCount;
    c.declaration = decl;
    c.channels = channels;
    // Streams first, then ranges: whoever reads the record relies on this order and on the two
    // counts stored in it. Both arrays are copied, so they may live on the caller's stack.
    WriteThreadedArray(*m_CurrentQueue, streams, static_cast<size_t>(std::max(streamCount, 0)));
    WriteThreadedArray(*m_CurrentQueue, ranges, static_cast<size_t>(std::max(rangeCount, 0)));
    Finish<ThreadedCmdDrawBuffers>();
}

// ---- dynamic batching ----

// A batch is a draw: a threaded client records it also while the caller holds the device, and a
// client without worker thread records it into the display list it is recording (run at once,
// it would draw ahead of the recorded state, and no call of the list would draw it).
void GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t destStride,
                                           VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                                           GfxPrimitiveType topology)
{
    ThreadedVertexDeclaration* decl = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (!m_Threaded && !m_Serialize)
        return m_RealDevice->BeginDynamicBatching(channels, channelMask, destStride, RealDeclaration(decl), maxVertices,
                                                  maxIndices, topology);
    ThreadedCmdBeginDynamicBatching& c = Record<ThreadedCmdBeginDynamicBatching>();
    c.channels = channels;
    c.channelMask = channelMask;
    c.destStride = destStride;
    c.declaration = decl;
    c.maxVertices = maxVertices;
    c.maxIndices = maxIndices;
    c.topology = topology;
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex,
                                       uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags)
{
    if (!m_Threaded && !m_Serialize)
        return m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
    // With no index array the count is set to 0, so the sizes below and the loop agree that there
    // is nothing to copy.
    if (indices == nullptr)
        indexCount = 0;
    // The vertices the batch reads, from the first one on, and the indices counted from it: the
    // worker batches the copy as a mesh whose first vertex is 0.
    const ThreadedBatchSpan span = GetThreadedBatchSpan(vertices.stride, vertices.normalOffset, vertices.tangentOffset,
                                                        vertices.copyOffset, vertices.copyBytes, vertexCount);
    const size_t vertexBytes = vertices.data ? span.size : 0;
    // The indices lie in front and are padded to a multiple of 4, which gives the vertices behind
    // them an aligned start. 3 indices take 6 bytes and are padded to 8, so the vertices begin at
    // byte 8.
    const size_t indexBytes = threaded_detail::AlignUp(size_t(indexCount) * 2, 4);
    // The record stores this size in 32 bits. A larger one would be cut off and the worker would
    // read the wrong amount, so the mesh is left out of the batch with an error.
    if (vertexBytes > UINT32_MAX)
    {
        ErrorString("DynamicBatchMesh: the mesh's vertices are too large for a batch; not batched");
        return;
    }
    m_BatchScratch.resize_uninitialized(indexBytes + vertexBytes);
    uint16_t* outIndices = reinterpret_cast<uint16_t*>(m_BatchScratch.data());
    // The copied vertices begin at firstVertex, so the indices have to count from there: with a
    // first vertex of 100, index 103 becomes 3. The difference stays within 16 bits as long as no
    // index lies below firstVertex.
    for (uint32_t i = 0; i < indexCount; ++i)
        outIndices[i] = static_cast<uint16_t>(indices[i] - firstVertex);
    // An odd count leaves two bytes of padding. They are set so that no leftover contents of the
    // scratch memory get into the queue.
    if (indexCount & 1)
        outIndices[indexCount] = 0;
    // The source starts at the first vertex plus the span's own offset. For first vertex 100, a
    // stride of 32 and a span beginning at 12, that is byte 100 * 32 + 12 = 3212.
    if (vertexBytes != 0)
        std::memcpy(m_BatchScratch.data() + indexBytes, vertices.data + size_t(firstVertex) * vertices.stride + span.begin,
                    vertexBytes);
    ThreadedCmdDynamicBatchMesh& c = Record<ThreadedCmdDynamicBatchMesh>();
    c.matrix = matrix;
    c.stride = vertices.stride;
    c.normalOffset = vertices.normalOffset;
    c.tangentOffset = vertices.tangentOffset;
    c.copyOffset = vertices.copyOffset;
    c.copyBytes = vertices.copyBytes;
    c.vertexBytes = static_cast<uint32_t>(vertexBytes);
    c.firstVertex = firstVertex;
    c.vertexCount = vertexCount;
    c.indexCount = indexCount;
    c.flags = flags;
    // Indices and vertices travel as one block that is copied into the queue, so the scratch
    // memory can be reused by the next mesh. The reader splits it with indexCount and vertexBytes.
    WriteBlob(m_BatchScratch.data(), m_BatchScratch.size(), false);
    Finish<ThreadedCmdDynamicBatchMesh>();
}

void GfxDeviceClient::EndDynamicBatching(TransformType type)
{
    // The batch counts as a draw here, where it is closed; beginning it and adding meshes leave
    // the resolve states alone.
    BeforeDrawCall();
    if (!m_Threaded && !m_Serialize)
        return m_RealDevice->EndDynamicBatching(type);
    Record<ThreadedCmdEndDynamicBatching>().type = type;
    Finish<ThreadedCmdEndDynamicBatching>();
}

// ---- geometry jobs and statistics ----

namespace
{
// The instructions name the client's buffers; the real device maps its own.
std::vector<GeometryJobInstruction> WithRealBuffers(const GeometryJobInstruction* instructions, int count)
{
    // Works on a copy, so the caller's instructions go on naming proxies. A negative count gives
    // an empty vector.
    std::vector<GeometryJobInstruction> real(instructions, instructions + std::max(count, 0));
    for (GeometryJobInstruction& i : real)
    {
        i.vertexBuffer = RealBuffer(static_cast<ThreadedBuffer*>(i.vertexBuffer));
        i.indexBuffer = RealBuffer(static_cast<ThreadedBuffer*>(i.indexBuffer));
    }
    return real;
}
}

void GfxDeviceClient::ScheduleGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions, int count)
{
    // The translated array is a temporary that lives until the call returns. The real device has
    // to take what it needs from it before then.
    if (!m_Threaded)
        return m_RealDevice->ScheduleGeometryJobsInternal(function, WithRealBuffers(instructions, count).data(), count);
    ThreadedCmdScheduleGeometryJobs& c = Record<ThreadedCmdScheduleGeometryJobs>();
    c.function = function;
    c.count = count;
    // The instructions are recorded with the client's proxies. Their real buffers may not exist
    // yet at this point, so translating them has to wait until the record runs.
    WriteThreadedArray(*m_CurrentQueue, instructions, static_cast<size_t>(std::max(count, 0)));
    Finish<ThreadedCmdScheduleGeometryJobs>();
}

void GfxDeviceClient::ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions,
                                                             int count, GfxPrimitiveType topology,
                                                             DynamicVBOChunkHandle* outHandle)
{
    if (!m_Threaded)
        return m_RealDevice->ScheduleDynamicVBOGeometryJobsInternal(function, WithRealBuffers(instructions, count).data(), count,
                                                                    topology, outHandle);
    // The handle is made on this thread so that the caller can go on and draw with the chunk
    // before the worker has scheduled anything. The record carries the same handle, which ties the
    // worker's chunk to it.
    DynamicVBOChunkHandle handle;
    static_cast<ThreadedDynamicVBO&>(GetDynamicVBO()).AllocateClientHandle(handle);
    ThreadedCmdScheduleDynamicVBOGeometryJobs& c = Record<ThreadedCmdScheduleDynamicVBOGeometryJobs>();
    c.function = function;
    c.count = count;
    c.topology = topology;
    c.handle = handle;
    WriteThreadedArray(*m_CurrentQueue, instructions, static_cast<size_t>(std::max(count, 0)));
    Finish<ThreadedCmdScheduleDynamicVBOGeometryJobs>();
    // The handle is written out after the record is complete, and a caller that does not want it
    // may pass null.
    if (outHandle)
        *outHandle = handle;
}

// Fences are made by the client's id generator (the producers ask the engine's device): the
// client checks and retires them, the real device's job tasks put the slot.
void GfxDeviceClient::PutGeometryJobFence(UniqueSmallID fence)
{
    if (!m_GeometryJobIdGenerator.Exists(fence))
        return;  // already put
    // The fence is retired here first, so putting it a second time stops at the test above. The
    // real device is not given the whole fence but only the slot, the bits under kIndexMask.
    m_GeometryJobIdGenerator.DestroyID(fence);
    const uint32_t slot = fence & UniqueIDGenerator::kIndexMask;
    if (!m_Threaded)
        return m_RealDevice->GetGeometryJobTasks().PutGeometryJobFence(*m_RealDevice, slot);
    Record<ThreadedCmdPutGeometryJobFence>().fence = slot;
}

void GfxDeviceClient::EndGeometryJobFrame()
{
    // All fences of the frame end here, so one that is put late no longer exists and is ignored.
    // The destructor calls this method too, possibly on a client that never got a real device,
    // which explains the null tests.
    m_GeometryJobIdGenerator.DestroyAllIndices();
    if (!m_Threaded)
    {
        if (m_RealDevice)
            m_RealDevice->EndGeometryJobFrame();
        return;
    }
    if (!m_RealDevice)
        return;
    Record<ThreadedCmdEndGeometryJobFrame>();
    Finish<ThreadedCmdEndGeometryJobFrame>();
}

void GfxDeviceClient::AddStaticBatchStats(int primitives, int vertices, int drawCalls)
{
    // The counters live in the real device. With a worker the numbers are always recorded, so they
    // are added on its thread and in order with the draws they belong to.
    if (!m_Threaded)
        return m_RealDevice->AddStaticBatchStats(primitives, vertices, drawCalls);
    ThreadedCmdAddStaticBatchStats& c = Record<ThreadedCmdAddStaticBatchStats>();
    c.primitives = primitives;
    c.vertices = vertices;
    c.drawCalls = drawCalls;
}

void GfxDeviceClient::AddBatchingStats(int primitives, int vertices, int drawCalls)
{
    if (!m_Threaded)
        return m_RealDevice->AddBatchingStats(primitives, vertices, drawCalls);
    ThreadedCmdAddBatchingStats& c = Record<ThreadedCmdAddBatchingStats>();
    c.primitives = primitives;
    c.vertices = vertices;
    c.drawCalls = drawCalls;
}

void GfxDeviceClient::AddSetPassStat()
{
    if (!m_Threaded)
        return m_RealDevice->AddSetPassStat();
    Record<ThreadedCmdAddSetPassStat>();
}

// ---- render surfaces ----

void GfxDeviceClient::SetResolveStateOnActive(int32_t state, bool colors, bool depth)
{
    // Only the slots in use are visited, and a slot may be null, since
    // DestroyRenderSurfacePlatform clears the ones that named the destroyed surface.
    if (colors)
        for (int i = 0; i < m_ActiveColorCount; ++i)
            if (m_ActiveColors[i])
                m_ActiveColors[i]->resolveState = state;
    if (depth && m_ActiveDepth)
        m_ActiveDepth->resolveState = state;
}

void GfxDeviceClient::BeforeRenderTargetChange(const GfxRenderTargetSetup& next)
{
    // Has to be called while the old surfaces are still the active ones, because it compares them
    // with the coming setup.
    if (!m_GatheringStats)
        return;
    // A surface is kept when the next setup uses it in whichever role, colour or depth. The second
    // limit keeps the loop inside the array if the count is too large.
    auto kept = [&](const ClientDeviceRenderSurface* s) {
        for (int i = 0; i < next.colorCount && i < kMaxSupportedRenderTargets; ++i)
            if (next.color[i].object == s)
                return true;
        return next.depth.object == s;
    };
    // A surface that is left behind with something pending is marked as switched away. One in
    // state 0 stays there, as it has nothing that switching could affect.
    for (int i = 0; i < m_ActiveColorCount; ++i)
        if (ClientDeviceRenderSurface* s = m_ActiveColors[i])
            if (!kept(s) && s->resolveState != 0)
                s->resolveState = ClientDeviceRenderSurface::kSwitchedAway;
    if (m_ActiveDepth && !kept(m_ActiveDepth) && m_ActiveDepth->resolveState != 0)
        m_ActiveDepth->resolveState = ClientDeviceRenderSurface::kSwitchedAway;
}

void GfxDeviceClient::CheckRenderTargetDimensions()
{
    const ClientDeviceRenderSurface* color = m_ActiveColors[0];
    const ClientDeviceRenderSurface* depth = m_ActiveDepth;
    // Only the first colour surface is compared. A 512 x 512 colour surface with a 256 x 256 depth
    // surface is reported, while a back buffer is exempt. The error is only logged and the targets
    // are set regardless.
    if (color && !color->backBuffer && depth && (color->width != depth->width || color->height != depth->height))
        ErrorString(kColorDepthDimensionMismatchMessage);
}

RenderSurfaceBase* GfxDeviceClient::RealOrBackBuffer(RenderSurfaceBase* proxy, bool color) const
{
    // A proxy without a real surface stands for the back buffer. This asks the real device and is
    // therefore only for the direct road.
    RenderSurfaceBase* real = RealSurface(static_cast<ClientDeviceRenderSurface*>(proxy));
    if (real)
        return real;
    return color ? m_RealDevice->GetBackBufferColorSurface().object : m_RealDevice->GetBackBufferDepthSurface().object;
}

void GfxDeviceClient::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // Must precede the assignments below, which overwrite the surfaces it has to look at.
    BeforeRenderTargetChange(setup);
    // Slots beyond the count are set to null, so that GetActiveRenderColorSurface does not return
    // surfaces of the previous setup.
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColors[i] = i < setup.colorCount ? static_cast<ClientDeviceRenderSurface*>(setup.color[i].object) : nullptr;
    m_ActiveDepth = static_cast<ClientDeviceRenderSurface*>(setup.depth.object);
    m_ActiveColorCount = setup.colorCount;
    m_SetupFlagsMirror = setup.flags;
    CheckRenderTargetDimensions();
    if (m_Serialize)
    {
        // The setup is recorded with the proxies in it. A surface allocated just before may not
        // have its real surface until the worker gets there.
        Record<ThreadedCmdSetRenderTargets>().setup = setup;
        Finish<ThreadedCmdSetRenderTargets>();
        return;
    }
    // The real device gets a copy with its own surfaces in every slot, so the caller's setup is
    // not changed. Slots without a surface are given the back buffer.
    GfxRenderTargetSetup real = setup;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        real.color[i].object = RealOrBackBuffer(setup.color[i].object, true);
    real.depth.object = RealOrBackBuffer(setup.depth.object, false);
    m_RealDevice->SetRenderTargets(real);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    auto* s = static_cast<ClientDeviceRenderSurface*>(src.object);
    auto* d = static_cast<ClientDeviceRenderSurface*>(dst.object);
    if (!m_Serialize)
        return m_RealDevice->ResolveColorSurface(RenderSurfaceHandle(RealSurface(s)), RenderSurfaceHandle(RealSurface(d)));
    ThreadedCmdResolveColorSurface& c = Record<ThreadedCmdResolveColorSurface>();
    c.src = s;
    c.dst = d;
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    auto* cs = static_cast<ClientDeviceRenderSurface*>(color.object);
    auto* ds = static_cast<ClientDeviceRenderSurface*>(depth.object);
    if (!m_Serialize)
        return m_RealDevice->ResolveDepthIntoTexture(RenderSurfaceHandle(RealSurface(cs)), RenderSurfaceHandle(RealSurface(ds)));
    ThreadedCmdResolveDepthIntoTexture& c = Record<ThreadedCmdResolveDepthIntoTexture>();
    c.color = cs;
    c.depth = ds;
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& handle)
{
    auto* s = static_cast<ClientDeviceRenderSurface*>(handle.object);
    // Discarded contents need no resolve any more, whether or not statistics are being gathered. A
    // null surface is still passed on by both roads.
    if (s)
        s->resolveState = ClientDeviceRenderSurface::kNothingPending;
    if (!m_Serialize)
    {
        // The real call takes its handle by reference. A local one is given to it, so that
        // whatever happens to it the caller's handle goes on naming the proxy.
        RenderSurfaceHandle real(RealSurface(s));
        return m_RealDevice->DiscardContents(real);
    }
    Record<ThreadedCmdDiscardContents>().surface = s;
}

void GfxDeviceClient::IgnoreNextUnresolveOnCurrentRenderTarget()
{
    SetResolveStateOnActive(ClientDeviceRenderSurface::kNothingPending, true, true);
}

void GfxDeviceClient::IgnoreNextUnresolveOnRS(RenderSurfaceHandle rs)
{
    if (rs.IsValid())
        static_cast<ClientDeviceRenderSurface*>(rs.object)->resolveState = ClientDeviceRenderSurface::kNothingPending;
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    return (index >= 0 && index < kMaxSupportedRenderTargets) ? RenderSurfaceHandle(m_ActiveColors[index]) : RenderSurfaceHandle();
}

int GfxDeviceClient::GetActiveRenderSurfaceWidth() const
{
    const ClientDeviceRenderSurface* s = m_ActiveColors[0];
    if (!s)
        return 0;
    // A proxy with a width of 0 has no size of its own yet, so its real surface is asked. The
    // result is 0 when that is missing too.
    return s->width != 0 ? s->width : (s->realSurface ? s->realSurface->width : 0);
}

int GfxDeviceClient::GetActiveRenderSurfaceHeight() const
{
    const ClientDeviceRenderSurface* s = m_ActiveColors[0];
    if (!s)
        return 0;
    return s->height != 0 ? s->height : (s->realSurface ? s->realSurface->height : 0);
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    auto* c = static_cast<ClientDeviceRenderSurface*>(color);
    auto* d = static_cast<ClientDeviceRenderSurface*>(depth);
    if (m_Serialize)
    {
        ThreadedCmdSetBackBufferColorDepthSurface& r = Record<ThreadedCmdSetBackBufferColorDepthSurface>();
        r.color = c;
        r.depth = d;
        Finish<ThreadedCmdSetBackBufferColorDepthSurface>();
    }
    else
        m_RealDevice->SetBackBufferColorDepthSurface(RealSurface(c), RealSurface(d));
    // The base class is given the proxies, while the real device received its own surfaces above.
    // On this side of the client the back buffer is thus named by proxies throughout.
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    // The object is built by placement new in aligned memory, so it has to be taken down with
    // GfxDeviceClient_DeallocRenderSurface, which calls the destructor and frees the memory. A
    // plain delete would not match.
    void* memory = DERUD_MALLOC_ALIGNED(kMemGfxDevice, sizeof(ClientDeviceRenderSurface), 16);
    ClientDeviceRenderSurface* rs = new (memory) ClientDeviceRenderSurface();
    rs->samples = 1;
    rs->dim = kTexDim2D;
    rs->colorSurface = colorSurface ? 1 : 0;
    // The back-buffer proxies are made before any real device exists.
    if (m_BackBufferColor == nullptr || m_BackBufferDepth == nullptr)
        return rs;
    // A replay would allocate a second real surface into the same proxy, so the list is not kept.
    MarkRecordFailed();
    if (m_Serialize)
    {
        ThreadedCmdAllocRenderSurface& c = Record<ThreadedCmdAllocRenderSurface>();
        c.surface = rs;
        c.colorSurface = colorSurface ? 1 : 0;
    }
    else
        rs->realSurface = m_RealDevice->AllocRenderSurface(colorSurface);
    return rs;
}

// Frees only the proxy's memory and touches neither a queue nor a device. The real surface has to
// be released before, as its pointer goes with the proxy.
void GfxDeviceClient_DeallocRenderSurface(ClientDeviceRenderSurface* rs)
{
    if (!rs)
        return;
    rs->~ClientDeviceRenderSurface();
    DERUD_FREE(kMemGfxDevice, rs);
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* rs)
{
    auto* s = static_cast<ClientDeviceRenderSurface*>(rs);
    if (!s)
        return;
    MarkRecordFailed();
    if (m_Serialize)
    {
        // The proxy stays alive here, because earlier records may still name it. The direct road
        // frees the real surface first and then the proxy.
        Record<ThreadedCmdDeallocRenderSurface>().surface = s;
        return;
    }
    if (s->realSurface)
        m_RealDevice->DeallocRenderSurface(s->realSurface);
    GfxDeviceClient_DeallocRenderSurface(s);
}

bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format)
{
    auto* s = static_cast<ClientDeviceRenderSurface*>(rs);
    if (m_Serialize)
    {
        ThreadedCmdCreateColorRenderSurface& c = Record<ThreadedCmdCreateColorRenderSurface>();
        c.surface = s;
        c.format = format;
        // True only says that the request was recorded. The real device's answer comes later and
        // does not reach this caller, unlike on the direct road.
        return true;
    }
    // The engine filled in size and format on the proxy alone, so the description is copied over
    // before the real device creates the surface from it. Only the base part is copied.
    std::memcpy(static_cast<void*>(s->realSurface), static_cast<const void*>(s), sizeof(RenderSurfaceBase));
    return m_RealDevice->CreateColorRenderSurfacePlatform(s->realSurface, format);
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format)
{
    auto* s = static_cast<ClientDeviceRenderSurface*>(rs);
    if (m_Serialize)
    {
        ThreadedCmdCreateDepthRenderSurface& c = Record<ThreadedCmdCreateDepthRenderSurface>();
        c.surface = s;
        c.format = format;
        return true;
    }
    std::memcpy(static_cast<void*>(s->realSurface), static_cast<const void*>(s), sizeof(RenderSurfaceBase));
    return m_RealDevice->CreateDepthRenderSurfacePlatform(s->realSurface, format);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* rs)
{
    auto* s = static_cast<ClientDeviceRenderSurface*>(rs);
    // The surface is removed from the active slots on both roads, so that marking resolve states
    // or reading the active size later does not reach a proxy that has been freed.
    for (ClientDeviceRenderSurface*& active : m_ActiveColors)
        if (active == s)
            active = nullptr;
    if (m_ActiveDepth == s)
        m_ActiveDepth = nullptr;
    if (m_Serialize)
    {
        Record<ThreadedCmdDestroyRenderSurface>().surface = s;
        return;
    }
    if (s->realSurface)
        m_RealDevice->DestroyRenderSurfacePlatform(s->realSurface);
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    // The description only: the destination keeps its own real surface.
    std::memcpy(static_cast<void*>(dst), src, sizeof(RenderSurfaceBase));
    auto* d = static_cast<ClientDeviceRenderSurface*>(dst);
    auto* s = static_cast<const ClientDeviceRenderSurface*>(src);
    // The description of the proxies has changed already. The record makes the worker do the same
    // for the real surfaces; directly, it is done only if both of them exist.
    if (m_Serialize)
    {
        ThreadedCmdCopyRenderSurfaceDesc& c = Record<ThreadedCmdCopyRenderSurfaceDesc>();
        c.dst = d;
        c.src = s;
    }
    else if (m_RealDevice && d->realSurface && s->realSurface)
        m_RealDevice->CopyRenderSurfaceDesc(d->realSurface, s->realSurface);
}

bool GfxDeviceClient::IsRenderTargetConfigValid(int width, int height, RenderTextureFormat colorFormat, DepthBufferFormat depthFormat)
{
    return m_RealDevice ? m_RealDevice->IsRenderTargetConfigValid(width, height, colorFormat, depthFormat)
                        : GfxDevice::IsRenderTargetConfigValid(width, height, colorFormat, depthFormat);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceHandle surf, uint32_t flags, uint32_t keepFlags)
{
    auto* s = static_cast<ClientDeviceRenderSurface*>(surf.object);
    if (!m_Serialize)
        return m_RealDevice->SetSurfaceFlags(RenderSurfaceHandle(RealSurface(s)), flags, keepFlags);
    ThreadedCmdSetSurfaceFlags& c = Record<ThreadedCmdSetSurfaceFlags>();
    c.surface = s;
    c.flags = flags;
    c.keepFlags = keepFlags;
}

// ---- textures ----

void GfxDeviceClient::RegisterNativeTexture(TextureID id, intptr_t nativeTex, TextureDimension dim)
{
    if (!m_Serialize)
        return m_RealDevice->RegisterNativeTexture(id, nativeTex, dim);
    ThreadedCmdRegisterNativeTexture& c = Record<ThreadedCmdRegisterNativeTexture>();
    c.texture = id;
    c.nativeTex = nativeTex;
    c.dim = dim;
    Finish<ThreadedCmdRegisterNativeTexture>();
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID id)
{
    if (!m_Serialize)
        return m_RealDevice->UnregisterNativeTexture(id);
    Record<ThreadedCmdUnregisterNativeTexture>().texture = id;
    Finish<ThreadedCmdUnregisterNativeTexture>();
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                                      int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int usageMode,
                                      TextureColorSpace colorSpace)
{
    // The size is accounted on the calling thread as soon as the upload is requested, on either
    // road.
    AccountTextureMemory(texture, srcSize);
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->UploadTexture2D(texture, dimension, srcData, srcSize, width, height, format, mipCount, uploadFlags,
                                             usageMode, colorSpace);
    // The list is still run once at the end of the recording, which performs the upload; it is
    // just not handed out for replaying.
    MarkRecordFailed();
    // Bit 0 asks for passing the pixels by pointer and is dropped in a recording, where the
    // caller's memory cannot be relied on later. Flags of 3 become 2. The cube and 3D uploads do
    // the same.
    const uint32_t flags = IsRecordingList() ? (uploadFlags & ~1u) : uploadFlags;
    ThreadedCmdUploadTexture2D& c = Record<ThreadedCmdUploadTexture2D>();
    c.texture = texture;
    c.dimension = dimension;
    c.dataSize = srcSize;
    c.width = width;
    c.height = height;
    c.format = format;
    c.mipCount = mipCount;
    c.uploadFlags = flags;
    c.usageMode = usageMode;
    c.colorSpace = colorSpace;
    // If the pixels go by pointer, the memory must stay unchanged until the worker has read it.
    // Releasing it through ReleaseSharedTextureData after the upload queues the release behind
    // this record.
    WriteBlob(srcData, static_cast<size_t>(srcSize), (flags & 1u) != 0);
    Finish<ThreadedCmdUploadTexture2D>();
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                             int width, int height, TextureFormat format, TextureColorSpace colorSpace)
{
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->UploadTextureSubData2D(texture, srcData, srcSize, mipLevel, x, y, width, height, format, colorSpace);
    MarkRecordFailed();
    ThreadedCmdUploadTextureSubData2D& c = Record<ThreadedCmdUploadTextureSubData2D>();
    c.texture = texture;
    c.dataSize = srcSize;
    c.mipLevel = mipLevel;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.format = format;
    c.colorSpace = colorSpace;
    // A part of a texture has no flags to ask for passing by pointer, so the pixels are copied and
    // the caller may reuse its memory on return.
    WriteBlob(srcData, static_cast<size_t>(srcSize), false);
    Finish<ThreadedCmdUploadTextureSubData2D>();
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                        TextureFormat format, int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace)
{
    AccountTextureMemory(texture, srcSize);
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->UploadTextureCube(texture, srcData, srcSize, faceDataSize, size, format, mipCount, uploadFlags,
                                               colorSpace);
    MarkRecordFailed();
    const uint32_t flags = IsRecordingList() ? (uploadFlags & ~1u) : uploadFlags;
    ThreadedCmdUploadTextureCube& c = Record<ThreadedCmdUploadTextureCube>();
    c.texture = texture;
    c.dataSize = srcSize;
    c.faceDataSize = faceDataSize;
    c.size = size;
    c.format = format;
    c.mipCount = mipCount;
    c.uploadFlags = flags;
    c.colorSpace = colorSpace;
    // The data size covers the whole block, while faceDataSize travels beside it, so the reader
    // needs no further sizes to find the payload's end.
    WriteBlob(srcData, static_cast<size_t>(srcSize), (flags & 1u) != 0);
    Finish<ThreadedCmdUploadTextureCube>();
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                                      TextureFormat format, int mipCount, uint32_t uploadFlags)
{
    AccountTextureMemory(texture, srcSize);
    if (!m_Serialize && !m_Threaded)
        return m_RealDevice->UploadTexture3D(texture, srcData, srcSize, width, height, depth, format, mipCount, uploadFlags);
    MarkRecordFailed();
    const uint32_t flags = IsRecordingList() ? (uploadFlags & ~1u) : uploadFlags;
    ThreadedCmdUploadTexture3D& c = Record<ThreadedCmdUploadTexture3D>();
    c.texture = texture;
    c.dataSize = srcSize;
    c.width = width;
    c.height = height;
    c.depth = depth;
    c.format = format;
    c.mipCount = mipCount;
    c.uploadFlags = flags;
    WriteBlob(srcData, static_cast<size_t>(srcSize), (flags & 1u) != 0);
    Finish<ThreadedCmdUploadTexture3D>();
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    // The accounting drops the texture now, although the real one is deleted only after the
    // recorded draws in front of this call.
    ForgetTextureMemory(texture);
    if (!m_Serialize)
        return m_RealDevice->DeleteTexture(texture);
    Record<ThreadedCmdDeleteTexture>().texture = texture;
}

GfxDevice::SparseTextureInfo GfxDeviceClient::CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                                   int mipCount, TextureColorSpace colorSpace)
{
    MarkRecordFailed();
    if (!RecordBlocking())
        return m_RealDevice->CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
    // Stands as the answer unless the worker writes another through the pointer in the record.
    // That pointer leads to this stack frame, so the call has to wait before it returns.
    SparseTextureInfo result{1, 1};
    ThreadedStreamBuffer* saved = m_CurrentQueue;
    ThreadedCmdCreateSparseTexture& c = Record<ThreadedCmdCreateSparseTexture>();
    c.texture = texture;
    c.width = width;
    c.height = height;
    c.format = format;
    c.mipCount = mipCount;
    c.colorSpace = colorSpace;
    c.result = &result;
    Finish<ThreadedCmdCreateSparseTexture>();
    // RecordBlocking moved the current queue to the main one. Going back to the context's own
    // queue lets a recording in progress continue where it was.
    m_CurrentQueue = m_CurrentContext->commandQueue;
    (void)saved;
    return result;
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
                                              int rowPitch)
{
    if (!m_Serialize)
        return m_RealDevice->UploadSparseTextureTile(texture, tileX, tileY, mip, data, size, rowPitch);
    MarkRecordFailed();
    // Null data is treated as size 0 whatever size was passed. No payload is written then, and
    // Finish is told that there is no data.
    const int dataSize = data ? size : 0;
    ThreadedCmdUploadSparseTextureTile& c = Record<ThreadedCmdUploadSparseTextureTile>();
    c.texture = texture;
    c.tileX = tileX;
    c.tileY = tileY;
    c.mip = mip;
    c.dataSize = dataSize;
    c.rowPitch = rowPitch;
    if (dataSize != 0)
        WriteBlob(data, static_cast<size_t>(dataSize), false);
    Finish<ThreadedCmdUploadSparseTextureTile>(dataSize != 0);
}

void GfxDeviceClient::ReleaseSharedTextureData(const SharedTextureData* data)
{
    // Same pattern as the mesh data: queued behind the uploads when there is a worker and no
    // recording, otherwise released on this thread.
    if (RecordRelease<ThreadedCmdReleaseSharedTextureData>(data))
        return;
    if (m_Threaded || !m_RealDevice)
        GfxDevice::ReleaseSharedTextureData(data);
    else
        m_RealDevice->ReleaseSharedTextureData(data);
}

void GfxDeviceClient::ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* arg)
{
    if (RecordRelease<ThreadedCmdReleaseAsyncCommandHeader>(arg))
        return;
    if (m_Threaded || !m_RealDevice)
        GfxDevice::ReleaseAsyncCommandHeader(arg);
    else
        m_RealDevice->ReleaseAsyncCommandHeader(arg);
}

void GfxDeviceClient::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    if (!m_Serialize)
        return m_RealDevice->AsyncResourceUpload(timeSliceMs, bufferSizeMB);
    ThreadedCmdAsyncResourceUpload& c = Record<ThreadedCmdAsyncResourceUpload>();
    c.timeSliceMs = timeSliceMs;
    c.bufferSizeMB = bufferSizeMB;
    Finish<ThreadedCmdAsyncResourceUpload>();
}

void GfxDeviceClient::SyncAsyncResourceUpload(TextureID texture, const AsyncFence& fence, int bufferSizeMB)
{
    // The caller needs the upload to have finished, so this goes to the main queue even during a
    // recording and waits there. The fence is copied into the record.
    if (!RecordBlocking())
        return m_RealDevice->SyncAsyncResourceUpload(texture, fence, bufferSizeMB);
    ThreadedCmdSyncAsyncResourceUpload& c = Record<ThreadedCmdSyncAsyncResourceUpload>();
    c.texture = texture;
    c.fence = fence;
    c.bufferSizeMB = bufferSizeMB;
    Finish<ThreadedCmdSyncAsyncResourceUpload>();
    m_CurrentQueue = m_CurrentContext->commandQueue;
}

// ---- frame ----

GfxPresentMode GfxDeviceClient::GetPresentMode()
{
    if (m_Threaded)
        return kPresentAfterDraw;
    return m_RealDevice ? m_RealDevice->GetPresentMode() : kPresentAfterDraw;
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (m_Serialize)
    {
        // A VR device without vertical sync paces the frames itself: the client does not wait,
        // and the present stays pending, so no further present asks for a signal.
        const IVRDevice* vr = GetIVRDevice();
        if (m_PresentPending && !(vr && vr->GetDisableVSync()))
        {
            if (m_Worker && m_Threaded && !(m_Flags & kGfxDeviceDontMakeCurrent))
                m_Worker->WaitForEvent(GfxDeviceWorker::kEventPresentDone);
            // With the pending mark cleared, the next PresentFrame asks the worker for a signal
            // again. It is cleared only after the wait, so each signal asked for is matched by one
            // wait.
            m_PresentPending = false;
        }
        Record<ThreadedCmdBeginFrame>();
    }
    else
        m_RealDevice->BeginFrame();
    if (m_RealDevice)
        m_CurrentGPU = m_RealDevice->GetCurrentGPU();
}

void GfxDeviceClient::EndFrame()
{
    // An end without a begin is ignored and writes no record, so the worker sees the two in pairs.
    // HandleInvalidState relies on this when it closes and reopens the frame.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (m_Serialize)
        Record<ThreadedCmdEndFrame>();
    else
        m_RealDevice->EndFrame();
}

void GfxDeviceClient::PresentFrame(const ChannelAssigns* assigns)
{
    for (RenderSurfaceBase* rs : {m_BackBufferColor, m_BackBufferDepth})
        static_cast<ClientDeviceRenderSurface*>(rs)->resolveState = ClientDeviceRenderSurface::kNothingPending;
    if (!m_Serialize)
        return assigns ? m_RealDevice->PresentFrame(assigns) : m_RealDevice->PresentFrame();
    // Bit 0 asks the worker for a signal and is set only if no present is pending, so there is one
    // signal outstanding at most. Bit 0x100 says that channel assigns follow the record. A first
    // present with assigns gives 0x101; another one before the next BeginFrame gives 0x100.
    const uint32_t flags = (m_PresentPending ? 0u : 1u) | (assigns ? 0x100u : 0u);
    // Only a threaded client waits for presents: a display list's present never signals anyone.
    m_PresentPending = m_Threaded && !IsRecordingList();
    ++m_PresentCount;
    ThreadedCmdPresentFrame& c = Record<ThreadedCmdPresentFrame>();
    // Clears the signal bit for a list or a client without worker, where nobody would wait: 0x101
    // becomes 0x100.
    c.flags = m_Threaded && !IsRecordingList() ? flags : (flags & ~1u);
    c.presentCount = m_PresentCount;
    if (assigns)
        m_CurrentQueue->WriteValueType(*assigns);
    Finish<ThreadedCmdPresentFrame>();
}

void GfxDeviceClient::SwapDynamicVBOBuffers(uint32_t frameIndex)
{
    if (!m_Threaded)
        return m_RealDevice->SwapDynamicVBOBuffers(frameIndex);
    Record<ThreadedCmdSwapDynamicVBOBuffers>().frameIndex = frameIndex;
    Finish<ThreadedCmdSwapDynamicVBOBuffers>();
}

bool GfxDeviceClient::IsValidState() { return m_RealDevice ? m_RealDevice->IsValidState() : true; }

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    // The order matters: resources are handled first, then an open frame is closed, and only then
    // does this thread take the real device to recover it. The frame is reopened only after a
    // successful recovery, so on failure the caller is left outside a frame.
    GfxDevice::CommonReloadResources(1);
    const bool insideFrame = m_InsideFrame;
    if (insideFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool result = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (insideFrame && result)
        BeginFrame();
    return result;
}

void GfxDeviceClient::ResetDynamicResources()
{
    if (m_RealDevice)
        m_RealDevice->ResetDynamicResources();
}

void GfxDeviceClient::FinishRendering()
{
    // The record goes behind everything already in the main queue. Calls of a list still being
    // recorded are in another buffer and are not covered by the wait.
    if (!RecordBlocking())
        return m_RealDevice->FinishRendering();
    Record<ThreadedCmdFinishRendering>();
    Finish<ThreadedCmdFinishRendering>();
    m_CurrentQueue = m_CurrentContext->commandQueue;
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    Record<ThreadedCmdInsertCPUFence>();
    Finish<ThreadedCmdInsertCPUFence>();
    // A fence is simply the number of fence records written so far, and the worker passes them in
    // the same order. With a count of 4, GetNextCPUFence answers 5 and the next InsertCPUFence
    // returns 5. Without a worker both return 0.
    return ++m_CPUFenceCount;
}

uint32_t GfxDeviceClient::GetNextCPUFence() { return m_Threaded ? m_CPUFenceCount + 1 : 0; }

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded || !m_Worker)
        return;
    // The difference is read as signed so that the comparison survives the counter's wrap. With a
    // count of 2, fence 4294967295 gives -3 and is accepted as an older one. Fence 3 gives 1: its
    // record has not been written, so waiting for it could block forever, and it is refused.
    if (static_cast<int32_t>(fence - m_CPUFenceCount) > 0)
    {
        ErrorString(kInvalidCPUFenceMessage);
        return;
    }
    m_Worker->WaitOnCPUFence(fence);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    // Calls may be nested; only the outermost one talks to the worker. Each acquire needs its own
    // release, as the depth counts them.
    if (m_ThreadOwnershipDepth++ > 0)
        return;
    ThreadedStreamBuffer* saved = m_CurrentQueue;
    // The record is meant for the worker, so it goes to the main queue even during a recording.
    // The current queue is put back right after it.
    m_CurrentQueue = m_Contexts[0].commandQueue;
    // The worker has to let go of the real device before this thread takes it, hence the record
    // and its Finish come first.
    Record<ThreadedCmdAcquireThreadOwnership>();
    Finish<ThreadedCmdAcquireThreadOwnership>();
    m_CurrentQueue = saved;
    if (m_RealDevice)
        m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    // From here on the methods that test m_Serialize call the real device directly. Those that
    // test m_Threaded still record.
    m_Serialize = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    // Inner releases only lower the count; the device goes back at the outermost one.
    if (--m_ThreadOwnershipDepth > 0)
        return;
    // The reverse of acquiring: this thread lets go first, and only then does the record allow the
    // worker to take the device. In the other order both could hold it for a moment.
    if (m_RealDevice)
        m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    ThreadedStreamBuffer* saved = m_CurrentQueue;
    m_CurrentQueue = m_Contexts[0].commandQueue;
    Record<ThreadedCmdReleaseThreadOwnership>();
    Finish<ThreadedCmdReleaseThreadOwnership>();
    m_CurrentQueue = saved;
}

// ---- immediate mode ----

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateVertex(x, y, z);
    ThreadedCmdImmediateVertex& c = Record<ThreadedCmdImmediateVertex>();
    // A vertex is the step that completes the normal, colour and texture coordinates set before
    // it. Those setters leave their records in the queue, and this one calls Finish.
    c.x = x, c.y = y, c.z = z;
    Finish<ThreadedCmdImmediateVertex>();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateNormal(x, y, z);
    ThreadedCmdImmediateNormal& c = Record<ThreadedCmdImmediateNormal>();
    c.x = x, c.y = y, c.z = z;
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateColor(r, g, b, a);
    ThreadedCmdImmediateColor& c = Record<ThreadedCmdImmediateColor>();
    c.r = r, c.g = g, c.b = b, c.a = a;
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoordAll(x, y, z);
    ThreadedCmdImmediateTexCoordAll& c = Record<ThreadedCmdImmediateTexCoordAll>();
    c.x = x, c.y = y, c.z = z;
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoord(unit, x, y, z);
    ThreadedCmdImmediateTexCoord& c = Record<ThreadedCmdImmediateTexCoord>();
    c.unit = unit, c.x = x, c.y = y, c.z = z;
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateBegin(type, channels);
    ThreadedCmdImmediateBegin& c = Record<ThreadedCmdImmediateBegin>();
    c.type = type;
    // Tells the reader whether channel assigns follow the record. Without it the reader could not
    // know where the next record starts when the caller passed null.
    c.flags = channels != nullptr;
    if (channels)
        m_CurrentQueue->WriteValueType(*channels);
    Finish<ThreadedCmdImmediateBegin>();
}

void GfxDeviceClient::ImmediateEnd()
{
    // The vertices of immediate mode are drawn when they are ended, so this is where the surfaces
    // are marked as drawn into.
    BeforeDrawCall();
    if (!m_Serialize)
        return m_RealDevice->ImmediateEnd();
    Record<ThreadedCmdImmediateEnd>();
    Finish<ThreadedCmdImmediateEnd>();
}

// ---- read-back ----

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // The answer is read now, before the recorded calls it follows have run.
    MarkRecordFailed();
    if (!RecordBlocking())
        return m_RealDevice->CaptureScreenshot(left, bottom, width, height, rgba32);
    // Filled in by the worker through the pointer in the record, which also holds the caller's
    // pixel memory. Both must stay valid until the wait is over.
    bool result = false;
    ThreadedCmdCaptureScreenshot& c = Record<ThreadedCmdCaptureScreenshot>();
    c.left = left;
    c.bottom = bottom;
    c.width = width;
    c.height = height;
    c.rgba32 = rgba32;
    c.result = &result;
    Finish<ThreadedCmdCaptureScreenshot>();
    m_CurrentQueue = m_CurrentContext->commandQueue;
    return result;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    // The answer is read now, before the recorded calls it follows have run.
    MarkRecordFailed();
    if (!RecordBlocking())
        return m_RealDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
    bool result = false;
    ThreadedCmdReadbackImage& c = Record<ThreadedCmdReadbackImage>();
    // The image is passed by address and written by the worker, so the caller must not touch it
    // until this returns.
    c.image = &image;
    c.left = left;
    c.bottom = bottom;
    c.width = width;
    c.height = height;
    c.destX = destX;
    c.destY = destY;
    c.result = &result;
    Finish<ThreadedCmdReadbackImage>();
    m_CurrentQueue = m_CurrentContext->commandQueue;
    return result;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    auto* cs = static_cast<ClientDeviceRenderSurface*>(color.object);
    auto* ds = static_cast<ClientDeviceRenderSurface*>(depth.object);
    if (!m_Serialize)
        return m_RealDevice->GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(cs)), RenderSurfaceHandle(RealSurface(ds)), x, y,
                                                   width, height);
    ThreadedCmdGrabIntoRenderTexture& c = Record<ThreadedCmdGrabIntoRenderTexture>();
    c.color = cs;
    c.depth = ds;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    Finish<ThreadedCmdGrabIntoRenderTexture>();
}

void GfxDeviceClient::BeforeDrawCall()
{
    // Outside statistics gathering the resolve states are not kept up to date by draws, which
    // saves the walk over the surfaces for each one.
    if (m_GatheringStats)
        SetResolveStateOnActive(ClientDeviceRenderSurface::kDrawn, true, true);
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    // The caller may use or destroy the context after this returns, so the switch is waited for
    // and is not left in the queue.
    if (!RecordBlocking())
        return m_RealDevice->SetActiveContext(context);
    Record<ThreadedCmdSetActiveContext>().context = context;
    Finish<ThreadedCmdSetActiveContext>();
    m_CurrentQueue = m_CurrentContext->commandQueue;
}

void GfxDeviceClient::ResetFrameStats()
{
    // The statistics are split: the client's own part is reset here, the drawing part by the
    // device that does the drawing.
    m_Stats.ResetClientStats();
    if (m_Serialize)
        Record<ThreadedCmdResetFrameStats>();
    else
        m_RealDevice->ResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats()
{
    m_GatheringStats = true;
    // The back buffer starts without anything pending. Marks left from before the gathering began
    // would otherwise show up as resolves of this frame.
    for (RenderSurfaceBase* rs : {m_BackBufferColor, m_BackBufferDepth})
        static_cast<ClientDeviceRenderSurface*>(rs)->resolveState = ClientDeviceRenderSurface::kNothingPending;
    m_Stats.BeginFrameStats();
    if (m_Serialize)
    {
        // The frame's client time leaves out the time spent blocked on a full ring.
        m_Contexts[0].commandQueue->ResetWriteWaitSeconds();
        Record<ThreadedCmdBeginFrameStats>();
    }
    else
        m_RealDevice->BeginFrameStats();
}

void GfxDeviceClient::EndFrameStats()
{
    m_GatheringStats = false;
    // Takes the time spent waiting for room in the main ring since BeginFrameStats set it to zero,
    // so that it can be kept apart from the client's own work. On the direct road nothing is
    // written to the ring in between.
    m_Stats.EndClientFrameStats(m_Contexts[0].commandQueue->GetTotalWriteWaitSeconds());
    if (m_Serialize)
        Record<ThreadedCmdEndFrameStats>();
    else
        m_RealDevice->EndFrameStats();
}

void GfxDeviceClient::SaveDrawStats()
{
    GfxDevice::SaveDrawStats();
    if (m_Serialize)
        Record<ThreadedCmdSaveDrawStats>();
    else
        m_RealDevice->SaveDrawStats();
}

void GfxDeviceClient::RestoreDrawStats()
{
    GfxDevice::RestoreDrawStats();
    if (m_Serialize)
        Record<ThreadedCmdRestoreDrawStats>();
    else
        m_RealDevice->RestoreDrawStats();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (m_Threaded && m_Worker)
    {
        // Takes over the numbers the worker has ready before asking for the next round. The
        // figures therefore lag behind the calls recorded so far. Without a worker the real device
        // is brought up to date first and then copied.
        m_Worker->GetLastFrameStats(m_Stats);
        Record<ThreadedCmdSynchronizeStats>();
        return;
    }
    if (m_RealDevice)
    {
        m_RealDevice->SynchronizeStats();
        m_Stats.CopyAllDrawStats(m_RealDevice->GetFrameStats());
    }
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (!m_Serialize)
        return m_RealDevice->SetGlobalDepthBias(bias, slopeBias);
    ThreadedCmdSetGlobalDepthBias& c = Record<ThreadedCmdSetGlobalDepthBias>();
    c.bias = bias;
    c.slopeBias = slopeBias;
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextureName(texture, name);
    // The name is copied behind the record, so the caller's string need not outlive the call. The
    // other naming methods work the same way, and none of them is kept in a replayable list.
    MarkRecordFailed();
    Record<ThreadedCmdSetTextureName>().texture = texture;
    WriteThreadedName(*m_CurrentQueue, name);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* rs, const char* name)
{
    auto* s = static_cast<ClientDeviceRenderSurface*>(rs);
    if (!m_Serialize)
        return m_RealDevice->SetRenderSurfaceName(RealSurface(s), name);
    MarkRecordFailed();
    Record<ThreadedCmdSetRenderSurfaceName>().surface = s;
    WriteThreadedName(*m_CurrentQueue, name);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    auto* b = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Serialize)
        return m_RealDevice->SetBufferName(RealBuffer(b), name);
    MarkRecordFailed();
    Record<ThreadedCmdSetBufferName>().buffer = b;
    WriteThreadedName(*m_CurrentQueue, name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetGpuProgramName(program, name);
    MarkRecordFailed();
    Record<ThreadedCmdSetGpuProgramName>().program = program;
    WriteThreadedName(*m_CurrentQueue, name);
}

// Signals the ring of the first context, whichever queue is current, as the display list's buffer
// has no worker waiting on it.
void GfxDeviceClient::WakeRenderThread() { m_Contexts[0].commandQueue->SendWriteSignal(); }

RenderTextureFormat GfxDeviceClient::GetDefaultRTFormat() const
{
    return m_RealDevice ? m_RealDevice->GetDefaultRTFormat() : GfxDevice::GetDefaultRTFormat();
}

RenderTextureFormat GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    return m_RealDevice ? m_RealDevice->GetDefaultHDRRTFormat() : GfxDevice::GetDefaultHDRRTFormat();
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    // The handle is read from the real device on this thread, so the worker has to stand aside
    // meanwhile. That costs a round trip through the queue, which makes frequent calls expensive.
    // The same holds for GetNativeTexturePointer.
    AcquireThreadOwnership();
    void* result = m_RealDevice ? m_RealDevice->GetNativeGfxDevice() : nullptr;
    ReleaseThreadOwnership();
    return result;
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(TextureID id)
{
    AcquireThreadOwnership();
    const intptr_t result = m_RealDevice ? m_RealDevice->GetNativeTexturePointer(id) : 0;
    ReleaseThreadOwnership();
    return result;
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount)
{
    if (!m_Serialize)
        return m_RealDevice->DrawNullGeometry(type, vertexCount, instanceCount);
    ThreadedCmdDrawNullGeometry& c = Record<ThreadedCmdDrawNullGeometry>();
    c.type = type;
    c.vertexCount = vertexCount;
    c.instanceCount = instanceCount;
}

void GfxDeviceClient::InsertCustomMarker(int eventId)
{
    if (!m_Serialize)
        return m_RealDevice->InsertCustomMarker(eventId);
    Record<ThreadedCmdInsertCustomMarker>().eventId = eventId;
    Finish<ThreadedCmdInsertCustomMarker>();
}

void GfxDeviceClient::InsertCustomMarkerCallback(DerudRenderingEvent callback, int eventId)
{
    if (!m_Serialize)
        return m_RealDevice->InsertCustomMarkerCallback(callback, eventId);
    ThreadedCmdInsertCustomMarkerCallback& c = Record<ThreadedCmdInsertCustomMarkerCallback>();
    // Only the function's address is recorded. It is called when the record runs, so on a client
    // with a worker it has to be prepared for that thread.
    c.callback = callback;
    c.eventId = eventId;
    Finish<ThreadedCmdInsertCustomMarkerCallback>();
}

// ---- compute ----

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags)
{
    if (!m_Serialize)
        return m_RealDevice->CreateComputeBuffer(id, count, stride, flags);
    ThreadedCmdCreateComputeBuffer& c = Record<ThreadedCmdCreateComputeBuffer>();
    c.buffer = id;
    c.count = count;
    c.stride = stride;
    c.flags = flags;
    Finish<ThreadedCmdCreateComputeBuffer>();
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    if (!m_Serialize)
        return m_RealDevice->DestroyComputeBuffer(id);
    Record<ThreadedCmdDestroyComputeBuffer>().buffer = id;
    Finish<ThreadedCmdDestroyComputeBuffer>();
}

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    // Set in front of the road test, so the list is refused also when the data goes straight to
    // the real device.
    MarkRecordFailed();
    if (!m_Serialize)
        return m_RealDevice->SetComputeBufferData(id, data, size);
    // Null data is recorded as size 0, so the reader does not expect bytes that were not written.
    if (data == nullptr)
        size = 0;
    ThreadedCmdSetComputeBufferData& c = Record<ThreadedCmdSetComputeBufferData>();
    c.buffer = id;
    c.dataSize = size;
    WriteThreadedStreamed(*m_CurrentQueue, data, size);
    Finish<ThreadedCmdSetComputeBufferData>();
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID id, void* dest, size_t size)
{
    // The answer is read now, before the recorded calls it follows have run.
    MarkRecordFailed();
    if (!RecordBlocking())
        return m_RealDevice->GetComputeBufferData(id, dest, size);
    ThreadedCmdGetComputeBufferData& c = Record<ThreadedCmdGetComputeBufferData>();
    c.buffer = id;
    // The worker writes straight into the caller's memory. It has to hold size bytes and must not
    // be used until the call is back.
    c.dest = dest;
    c.size = size;
    Finish<ThreadedCmdGetComputeBufferData>();
    m_CurrentQueue = m_CurrentContext->commandQueue;
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    if (!m_Serialize)
        return m_RealDevice->CopyComputeBufferCount(source, destination, offset);
    ThreadedCmdCopyComputeBufferCount& c = Record<ThreadedCmdCopyComputeBufferCount>();
    c.source = source;
    c.destination = destination;
    c.offset = offset;
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID id)
{
    // A negative index leaves the mirror as it was. Once raised, the flag stays up until
    // ClearRandomWriteTargets, whatever is bound later.
    m_RandomWriteTargetSet |= index >= 0;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetTexture(index, id);
    ThreadedCmdSetRandomWriteTargetTexture& c = Record<ThreadedCmdSetRandomWriteTargetTexture>();
    c.index = index;
    c.texture = id;
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    m_RandomWriteTargetSet |= index >= 0;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetBuffer(index, id);
    ThreadedCmdSetRandomWriteTargetBuffer& c = Record<ThreadedCmdSetRandomWriteTargetBuffer>();
    c.index = index;
    c.buffer = id;
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargetSet = false;
    if (!m_Serialize)
        return m_RealDevice->ClearRandomWriteTargets();
    Record<ThreadedCmdClearRandomWriteTargets>();
}

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    // The setters keep the mirror on both roads, so the answer never waits for the worker.
    return GetGraphicsCaps().hasComputeShaders && m_RandomWriteTargetSet;
}

// Programs and constant buffers are proxies (ThreadedDeviceObjects.h): the engine holds them at
// once, the worker fills them when it runs the creating record, and every later record names
// them. Directly, the proxy is filled now.
ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t size)
{
    // The proxy is created even for missing code, which is passed on with size 0 so that nothing
    // is read from a null pointer.
    if (code == nullptr)
        size = 0;
    ThreadedComputeProgram* program = DERUD_NEW_ALIGNED(ThreadedComputeProgram, kMemGfxThread, 16)();
    ComputeProgramHandle handle;
    handle.object = program;
    if (!m_Serialize)
    {
        program->realProgram = m_RealDevice->CreateComputeProgram(code, size);
        // The device's answer is known now: a program it could not build is no program.
        if (!program->realProgram.IsValid())
        {
            DERUD_DELETE(program, kMemGfxThread);
            return {};
        }
        return handle;
    }
    MarkRecordFailed();
    ThreadedCmdCreateComputeProgram& c = Record<ThreadedCmdCreateComputeProgram>();
    c.program = program;
    c.size = size;
    WriteThreadedStreamed(*m_CurrentQueue, code, size);
    Finish<ThreadedCmdCreateComputeProgram>();
    // The program has not been built yet at this point. A valid handle from this road only says
    // that a proxy exists, while the direct road returns an empty handle for a program that could
    // not be built.
    return handle;
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    // The proxy is taken out before the caller's handle is emptied, so the handle cannot be used
    // again by mistake. An empty handle ends the call here.
    ThreadedComputeProgram* program = ClientProgram(handle);
    handle = {};
    if (program == nullptr)
        return;
    // A replay would free the proxy a second time.
    MarkRecordFailed();
    if (m_Serialize)
    {
        // The proxy is left for the worker, since dispatches recorded earlier may still name it.
        // The direct road deletes it after the real program.
        Record<ThreadedCmdDestroyComputeProgram>().program = program;
        return;
    }
    m_RealDevice->DestroyComputeProgram(program->realProgram);
    DERUD_DELETE(program, kMemGfxThread);
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel,
                                                     std::vector<ComputeShaderCB>& constantBuffers,
                                                     std::vector<ComputeShaderParam>& looseParams, bool patchOnly)
{
    ThreadedComputeProgram* program = ClientProgram(handle);
    if (!RecordBlocking())
        return m_RealDevice->ResolveComputeProgramResources(RealProgram(program), kernel, constantBuffers, looseParams,
                                                            patchOnly);
    ThreadedCmdResolveComputeProgramResources& c = Record<ThreadedCmdResolveComputeProgramResources>();
    c.program = program;
    // The record holds the addresses of the caller's kernel and vectors, which the worker reads
    // and changes. They have to stay in place until the wait is over.
    c.kernel = &kernel;
    c.constantBuffers = &constantBuffers;
    c.looseParams = &looseParams;
    c.patchOnly = patchOnly ? 1 : 0;
    Finish<ThreadedCmdResolveComputeProgramResources>();
    m_CurrentQueue = m_CurrentContext->commandQueue;
}

void GfxDeviceClient::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ComputeConstantBufferHandle* outHandles)
{
    if (outHandles == nullptr)
        return;
    std::vector<ThreadedComputeConstantBuffer*> buffers(count);
    for (unsigned i = 0; i < count; ++i)
    {
        buffers[i] = DERUD_NEW_ALIGNED(ThreadedComputeConstantBuffer, kMemGfxThread, 16)();
        // Without a size array every buffer gets size 0. The size is kept in the proxy, from where
        // both roads take it.
        buffers[i]->size = sizes ? sizes[i] : 0;
        // The handles are ready for use at once, before any real buffer exists.
        outHandles[i].object = buffers[i];
    }
    if (!m_Serialize)
    {
        std::vector<uint32_t> realSizes(count);
        std::vector<ComputeConstantBufferHandle> real(count);
        for (unsigned i = 0; i < count; ++i)
            realSizes[i] = buffers[i]->size;
        // With a count of 0 the vectors may have no memory behind them, so the real device is not
        // called.
        if (count != 0)
            m_RealDevice->CreateComputeConstantBuffers(count, realSizes.data(), real.data());
        for (unsigned i = 0; i < count; ++i)
            buffers[i]->realBuffer = real[i];
        return;
    }
    // A replay would make the buffers again into the same proxies, dropping what they hold.
    MarkRecordFailed();
    Record<ThreadedCmdCreateComputeConstantBuffers>().count = count;
    // The array of proxy pointers is copied into the queue. The local vector may go, but the
    // proxies themselves have to live on until they are destroyed by a record of their own.
    WriteThreadedArray(*m_CurrentQueue, buffers.data(), count);
}

void GfxDeviceClient::DestroyComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles)
{
    if (handles == nullptr)
        return;
    std::vector<ThreadedComputeConstantBuffer*> buffers(count);
    for (unsigned i = 0; i < count; ++i)
    {
        // The proxies are collected and the caller's handles emptied before anything is freed.
        // Entries that were empty stay in the array as null, so the positions still match the
        // count.
        buffers[i] = ClientConstantBuffer(handles[i]);
        handles[i] = {};
    }
    // A replay would free the proxies a second time.
    MarkRecordFailed();
    if (m_Serialize)
    {
        Record<ThreadedCmdDestroyComputeConstantBuffers>().count = count;
        WriteThreadedArray(*m_CurrentQueue, buffers.data(), count);
        return;
    }
    std::vector<ComputeConstantBufferHandle> real(count);
    for (unsigned i = 0; i < count; ++i)
        real[i] = RealConstantBuffer(buffers[i]);
    // The real buffers go first and the proxies afterwards. Null proxies are skipped in the loop
    // below.
    if (count != 0)
        m_RealDevice->DestroyComputeConstantBuffers(count, real.data());
    for (ThreadedComputeConstantBuffer* b : buffers)
        if (b)
            DERUD_DELETE(b, kMemGfxThread);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles, uint32_t dirtyMask,
                                                   size_t dataSize, const uint8_t* data, const uint32_t* sizes,
                                                   const uint32_t* offsets, const int* bindPoints)
{
    // Keeps the size and the pointer in agreement for both roads.
    if (data == nullptr)
        dataSize = 0;
    if (!m_Serialize)
    {
        // The device may give a buffer still in use a fresh one: the proxy keeps what it hands back.
        std::vector<ComputeConstantBufferHandle> real(count);
        for (unsigned i = 0; i < count; ++i)
            real[i] = RealConstantBuffer(handles ? ClientConstantBuffer(handles[i]) : nullptr);
        m_RealDevice->UpdateComputeConstantBuffers(count, real.data(), dirtyMask, dataSize, data, sizes, offsets, bindPoints);
        for (unsigned i = 0; handles && i < count; ++i)
            if (ThreadedComputeConstantBuffer* b = ClientConstantBuffer(handles[i]))
                b->realBuffer = real[i];
        return;
    }
    ThreadedCmdUpdateComputeConstantBuffers& c = Record<ThreadedCmdUpdateComputeConstantBuffers>();
    // The payload has three parts in a fixed order: count groups, the data size as a 64-bit value,
    // then the data. For 2 buffers and 256 bytes that is two groups, the number 256 and the 256
    // bytes.
    c.count = count;
    c.dirtyMask = dirtyMask;
    // A missing array binds nothing: bind point -1 is the device's "not bound".
    if (auto* groups = static_cast<ThreadedComputeCBUpdate*>(
            count ? m_CurrentQueue->GetWriteDataPointer(sizeof(ThreadedComputeCBUpdate) * count, alignof(ThreadedComputeCBUpdate))
                  : nullptr))
        for (unsigned i = 0; i < count; ++i)
            groups[i] = ThreadedComputeCBUpdate{handles ? ClientConstantBuffer(handles[i]) : nullptr, sizes ? sizes[i] : 0u,
                                                offsets ? offsets[i] : 0u, bindPoints ? bindPoints[i] : -1};
    // Written even when it is 0, since the record has no field for it and the reader expects the
    // word after the groups.
    m_CurrentQueue->WriteValueType<uint64_t>(dataSize);
    WriteThreadedStreamed(*m_CurrentQueue, data, dataSize);
    Finish<ThreadedCmdUpdateComputeConstantBuffers>();
}

void GfxDeviceClient::UpdateComputeResources(unsigned textureCount, const TextureID* textures, const TextureDimension* dims,
                                             const int* textureBindPoints, unsigned samplerCount, const unsigned* samplers,
                                             unsigned inCount, const ComputeBufferID* inBuffers, const int* inBindPoints,
                                             const ComputeBufferCounter* inCounters, unsigned outCount,
                                             const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                             const TextureDimension* outDims, const uint32_t* outBindPoints,
                                             const ComputeBufferCounter* outCounters)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateComputeResources(textureCount, textures, dims, textureBindPoints, samplerCount, samplers,
                                                    inCount, inBuffers, inBindPoints, inCounters, outCount, outBuffers,
                                                    outTextures, outDims, outBindPoints, outCounters);
    Record<ThreadedCmdUpdateComputeResources>().textureCount = textureCount;
    // The texture count stands in the record, and the writer puts the remaining counts and arrays
    // behind it. The arrays belong to the caller and are not needed once this returns.
    WriteThreadedComputeBindings(*m_CurrentQueue,
                                 ThreadedComputeBindingArrays{textureCount, textures, dims, textureBindPoints, samplerCount,
                                                              samplers, inCount, inBuffers, inBindPoints, inCounters, outCount,
                                                              outBuffers, outTextures, outDims, outBindPoints, outCounters});
}

// The loose values of a compute shader (set from scripts) travel as a record of their own.
void GfxDeviceClient::SetComputeUniform(ComputeProgramHandle handle, const ComputeShaderParam& param, size_t byteCount,
                                        const void* data)
{
    ThreadedComputeProgram* program = ClientProgram(handle);
    if (!m_Serialize)
        return m_RealDevice->SetComputeUniform(RealProgram(program), param, byteCount, data);
    // A null pointer turns into an empty payload. The description of the parameter is copied into
    // the record, so the caller may reuse both.
    if (data == nullptr)
        byteCount = 0;
    ThreadedCmdSetComputeUniform& c = Record<ThreadedCmdSetComputeUniform>();
    c.program = program;
    c.param = param;
    c.dataSize = byteCount;
    WriteBlob(data, byteCount, false);
    Finish<ThreadedCmdSetComputeUniform>();
}

void GfxDeviceClient::SetComputeProgram(ComputeProgramHandle handle)
{
    ThreadedComputeProgram* program = ClientProgram(handle);
    if (!m_Serialize)
        return m_RealDevice->SetComputeProgram(RealProgram(program));
    Record<ThreadedCmdSetComputeProgram>().program = program;
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle handle, unsigned x, unsigned y, unsigned z)
{
    ThreadedComputeProgram* program = ClientProgram(handle);
    if (!m_Serialize)
        return m_RealDevice->DispatchComputeProgram(RealProgram(program), x, y, z);
    // The record stays in the queue until something later submits it, as no Finish follows. A
    // caller that needs the result goes through GetComputeBufferData, which waits.
    ThreadedCmdDispatchComputeProgram& c = Record<ThreadedCmdDispatchComputeProgram>();
    c.program = program;
    c.x = x;
    c.y = y;
    c.z = z;
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawNullGeometryIndirect(topology, buffer, byteOffset);
    ThreadedCmdDrawNullGeometryIndirect& c = Record<ThreadedCmdDrawNullGeometryIndirect>();
    c.topology = topology;
    c.buffer = buffer;
    c.byteOffset = byteOffset;
    Finish<ThreadedCmdDrawNullGeometryIndirect>();
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    if (!m_Serialize)
        return m_RealDevice->SetStereoTarget(eye);
    Record<ThreadedCmdSetStereoTarget>().eye = eye;
}

// The VR device's graphics-thread hooks belong on the thread that draws: the worker's.
void GfxDeviceClient::BeginFrameVR(unsigned frame)
{
    if (!m_Serialize)
        return m_RealDevice->BeginFrameVR(frame);
    Record<ThreadedCmdBeginFrameVR>().frame = frame;
}

void GfxDeviceClient::EndFrameVR(unsigned frame)
{
    if (!m_Serialize)
        return m_RealDevice->EndFrameVR(frame);
    Record<ThreadedCmdEndFrameVR>().frame = frame;
}

void GfxDeviceClient::EndEyeVR(int eye)
{
    if (!m_Serialize)
        return m_RealDevice->EndEyeVR(eye);
    // The eye is stored unsigned in the record, so a negative one arrives as a large number and
    // has to be converted back by the reader.
    Record<ThreadedCmdEndEyeVR>().eye = static_cast<uint32_t>(eye);
}

int GfxDeviceClient::GetMultiGPUCount() const { return m_RealDevice ? m_RealDevice->GetMultiGPUCount() : 1; }

void GfxDeviceClient::SetDisplayTarget(int index)
{
    if (!m_Serialize)
        return m_RealDevice->SetDisplayTarget(index);
    Record<ThreadedCmdSetDisplayTarget>().index = index;
    Finish<ThreadedCmdSetDisplayTarget>();
}

void GfxDeviceClient::CopyContextDataFrom(const GfxDevice& other)
{
    // Copying from itself would change no parameters but would still drop the active surfaces
    // below, so it is ruled out first.
    if (&other == this)
        return;
    m_BuiltinParamValues = other.GetBuiltinParamValues();
    // The built-in shader values are taken over, but not the render targets. Those noted here are
    // forgotten, so the active size reads 0 until SetRenderTargets is called again.
    std::fill(std::begin(m_ActiveColors), std::end(m_ActiveColors), nullptr);
    m_ActiveDepth = nullptr;
    m_ActiveColorCount = 0;
}

// ScheduleDynamicVBOGeometryJobsInternal casts the result of GetDynamicVBO to this type without a
// check, so another class must not be returned here.
DynamicVBO* GfxDeviceClient::CreateDynamicVBO() { return new ThreadedDynamicVBO(*this); }
