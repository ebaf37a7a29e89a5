#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "External/MetalLayer/MetalLayer.h"

class GLContextBackend;
struct HostGLContext;

// The stand-in GPU: one thread per device that owns a headless OpenGL ES 3 context (the Host
// EGL facility on llvmpipe) and runs, in order, the tasks the layer posts: texture writes and
// reads, pipeline links, and committed command buffers, which it replays and then completes
// (status, completion handlers, waiters). GL objects live on this thread alone; objects
// released elsewhere queue their GL names here for deletion.
class MetalExecutor
{
public:
    // Null when no headless ES 3 context can be made.
    static std::unique_ptr<MetalExecutor> Create();
    ~MetalExecutor();  // runs what is queued, then ends the thread

    void Post(std::function<void()> task);
    void RunAndWait(const std::function<void()>& task);
    void Submit(Ref<MTLCommandBuffer> buffer);
    // Any thread. Kinds: buffer, texture, renderbuffer, sampler, program.
    enum GLKind
    {
        kGLBuffer,
        kGLTexture,
        kGLRenderbuffer,
        kGLSampler,
        kGLProgram,
    };
    void ReleaseGL(GLKind kind, unsigned name);
    bool IsExecutorThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

private:
    MetalExecutor() = default;
    void ThreadMain(bool* started, std::mutex* startMutex, std::condition_variable* startCv);
    void DeletePendingGL();

    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Cv;
    std::deque<std::function<void()>> m_Tasks;
    bool m_Quit = false;
    bool m_Ready = false;
    std::vector<std::pair<GLKind, unsigned>> m_PendingDeletes;  // guarded by m_Mutex
    std::unique_ptr<GLContextBackend> m_Backend;
    HostGLContext* m_Context = nullptr;
    uint64_t m_Run = 0;  // replays so far (buffers copy their bytes up once per replay)
};

// Executor-thread work, in MetalReplay.cpp.
namespace metal_replay
{
// Once, with the context current: Metal's upper-left origin and depth 0 to 1 for every pass;
// false (a layer error) when the context cannot take them.
bool SetUpContext(const GLContextBackend& backend);
void ReplayCommandBuffer(MTLCommandBuffer* buffer, uint64_t run);
// Compiles and links the pipeline's functions; false with the GL log in `error`.
bool LinkPipeline(MTLRenderPipelineState* pipeline, std::string& error);
void ReplaceRegion(MTLTexture* texture, const MTLRegion& region, NSUInteger level, NSUInteger slice,
                   const unsigned char* bytes, NSUInteger bytesPerRow, NSUInteger bytesPerImage);
void GetBytes(MTLTexture* texture, void* bytes, NSUInteger bytesPerRow, const MTLRegion& region, NSUInteger level);
void DeleteGL(MetalExecutor::GLKind kind, unsigned name);
}
