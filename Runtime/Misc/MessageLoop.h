#pragma once

#include <utility>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/ConcurrentFreeList.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicQueue.h"

// Work posted to the main thread. Allocated under the MessageLoop label (PostJob takes
// ownership); run once on the main thread, then destroyed and freed there.
class MessageLoopJob
{
public:
    virtual ~MessageLoopJob() = default;
    virtual void Run() = 0;
};

// Runs work posted from any thread on the main thread, once per frame (the player loop calls
// ExecuteQueuedJobs). Posting is lock-free: an atomic queue of nodes, each carrying one job in
// its first data word, with spare nodes kept in a lock-free free list.
class MessageLoop
{
public:
    static constexpr MemLabelIdentifier kLabel = kMemMessageLoop;
    static constexpr int kInitialFreeNodes = 8;

    MessageLoop();
    // Jobs still queued are destroyed without running.
    ~MessageLoop();

    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Any thread. `job` must have been made with DERUD_NEW(..., kMemMessageLoop); null is ignored.
    void PostJob(MessageLoopJob* job);

    // Any thread: posts a callable (run with no arguments on the main thread).
    template<typename F>
    void Post(F&& function);

    // Main thread: runs the posted jobs in posting order until the queue is empty (jobs posted
    // by a running job run in the same call).
    void ExecuteQueuedJobs();

private:
    AtomicQueue m_Queue;
    ConcurrentFreeList<AtomicNode> m_FreeNodes;
};

// The process's message loop: a run-time static (label MessageLoop, created during run-time
// initialisation). Called before that on the main thread (by tests, or by start-up code) it
// creates the loop at once; not from static constructors of other files, which may run before
// this file's.
MessageLoop& GetMessageLoop();

namespace message_loop_detail
{
template<typename F>
class FunctionJob : public MessageLoopJob
{
public:
    explicit FunctionJob(F&& function) : m_Function(std::move(function)) {}
    explicit FunctionJob(const F& function) : m_Function(function) {}
    void Run() override { m_Function(); }

private:
    F m_Function;
};
}

template<typename F>
void MessageLoop::Post(F&& function)
{
    typedef message_loop_detail::FunctionJob<std::decay_t<F>> Job;
    PostJob(DERUD_NEW(Job, kLabel)(std::forward<F>(function)));
}
