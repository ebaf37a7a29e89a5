#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/ThreadedCommands.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

class Thread;
class ThreadedStreamBuffer;
class ThreadedDisplayList;

// Owns the real device of a threaded client and executes its command records on it: on the
// render thread "DerudGfxDeviceWorker" in a loop, or, without a thread, when the client plays a
// display list through CallImmediate.
//
// Threads: the worker thread owns the real device from RunGfxDeviceWorker on, except between
// the acquire and release ownership records, when the client's thread holds it. Everything but
// the wait functions and GetLastFrameStats runs on the thread that reads the queue.
class GfxDeviceWorker
{
public:
    enum EventType { kEventPresentDone = 0, kEventUnused = 1, kEventCPUFence = 2, kEventCount = 3 };
    static constexpr const char* kThreadName = "DerudGfxDeviceWorker";

    GfxDeviceWorker(int playbackLevels, ThreadedStreamBuffer* mainQueue);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Creates the real device on the calling thread; with a thread, hands it to the worker thread.
    // Null (no thread started) when the real device cannot be made.
    GfxDevice* Startup(GfxDeviceRenderer renderer, bool withThread, int deviceFlags);
    void Run();
    // Executes exactly one record of `queue`.
    void RunCommand(ThreadedStreamBuffer& queue);

    // Once the worker has stopped (HasStopped), every wait returns at once: nothing will answer.
    void WaitForSignal() { WaitUnlessStopped(m_CompletionSemaphore); }
    void WaitForEvent(EventType type) { WaitUnlessStopped(m_EventSemaphores[type]); }
    void WaitOnCPUFence(uint32_t fence);
    // True after an identifier outside the table: the rest of the stream cannot be parsed, so no
    // further record is executed. With a thread, the worker then only consumes what the client
    // writes (so it never waits on a full ring) until the client quits.
    bool HasStopped() const { return m_Stopped.load(std::memory_order_acquire); }
    // Called by the client before its last record (the quit record), so that a stopped worker
    // knows when its thread may end.
    void PrepareForQuit() { m_QuitAnnounced.store(true, std::memory_order_release); }
    void GetLastFrameStats(GfxDeviceStats& stats);
    // Plays a display list at once on the calling thread (the client does not serialise).
    void CallImmediate(ThreadedDisplayList* list);

    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    bool IsThreaded() const { return m_Thread != nullptr; }
    uint32_t GetLastPresentedFrame() const { return m_LastPresentedFrame.load(std::memory_order_acquire); }
    int GetPlaybackDepth() const { return m_PlaybackDepth; }
    int GetPlaybackCapacity() const { return m_PlaybackCapacity; }
    static uint32_t GetLastCommand() { return s_LastCommand; }

    virtual int GetDeviceWorkerProcessor() const { return -1; }
    virtual int GetDeviceWorkerPriority() const { return 2; }

protected:
    // Reports an identifier outside the table and stops the worker: the rest of the stream can no
    // longer be parsed, and reading on would execute payload bytes as commands.
    virtual void RunCommandExt(uint32_t lastCommand, uint32_t command, ThreadedStreamBuffer& queue);
    void Stop();

private:
    friend struct GfxDeviceWorkerExec;
    static void* RunGfxDeviceWorker(void* worker);
    template<class Cmd> void RunRecord(ThreadedStreamBuffer& queue);
    bool IsPlayingDisplayList() const { return m_PlaybackDepth > 0; }
    void PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();
    void WaitUnlessStopped(Semaphore& semaphore);
    void ConsumeUntilQuit(ThreadedStreamBuffer& queue);

    dynamic_array<uint8_t> m_Scratch;
    // The arrays the compute records give the device, kept from record to record.
    struct ComputeScratch
    {
        std::vector<uint32_t> sizes, offsets, outBindPoints;
        std::vector<int> bindPoints, textureBindPoints, inBindPoints;
        std::vector<ComputeConstantBufferHandle> constantBuffers;
        std::vector<ThreadedComputeCBUpdate> updated;
        std::vector<TextureID> textures, outTextures;
        std::vector<TextureDimension> dims, outDims;
        std::vector<ComputeBufferID> inBuffers, outBuffers;
        std::vector<ComputeBufferCounter> inCounters, outCounters;
    };
    ComputeScratch m_Compute;
    Semaphore m_EventSemaphores[kEventCount];
    Semaphore m_CompletionSemaphore;
    Mutex m_StatsLock;
    GfxDeviceStats m_Stats;
    GfxThreadableDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_CurrentQueue;
    ThreadedStreamBuffer* m_MainQueue;
    ThreadedStreamBuffer** m_PlaybackQueues = nullptr;
    ThreadedDisplayList** m_PlaybackLists = nullptr;
    int m_PlaybackDepth = 0;
    int m_PlaybackCapacity = 0;
    std::atomic<uint32_t> m_PassedCPUFences{0};
    std::atomic<uint32_t> m_LastPresentedFrame{0};
    bool m_Quit = false;
    bool m_OwnsDevice = false;  // the worker thread holds the real device
    std::atomic<bool> m_Stopped{false};
    std::atomic<bool> m_QuitAnnounced{false};
    bool m_ScratchUsedThisFrame = false;
    static uint32_t s_LastCommand;
};

GfxDeviceWorker* CreateGfxDeviceWorker(int playbackLevels, ThreadedStreamBuffer* queue);

extern const char* const kGfxCommandNotHandledMessage;     // "Gfx command not handled: %d (Last command: %d)"
extern const char* const kIllegalBufferWriteRangeMessage;  // "Illegal offset/size in BeginBufferWrite()"
