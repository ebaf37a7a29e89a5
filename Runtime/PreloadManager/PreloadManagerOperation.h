#pragma once

#include <atomic>

#include "Runtime/PreloadManager/AsyncOperation.h"

// An operation the preload manager runs: Perform on the "DerudPreload" loading thread, then
// integration on the main thread (time-sliced first, then once in full).
//
// Status moves 0 queued -> 1 performed (loading thread) -> 2 done (main thread), each change
// behind a full barrier, so a reader that sees 1 also sees everything Perform wrote.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status : int
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    bool IsDone() const override { return GetStatus() == kDone; }
    float GetProgress() const override { return std::atomic_ref<float>(const_cast<float&>(m_Progress)).load(std::memory_order_relaxed); }
    int GetPriority() const override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Loading thread.
    virtual void Perform() = 0;
    // Main thread: a slice of the integration within budgetMs; true when nothing is left for
    // slices.
    virtual bool IntegrateTimeSliced(int /*budgetMs*/) { return true; }
    // Main thread: the rest of the integration, once.
    virtual void IntegrateMainThread() {}
    // True makes the next frame complete every queued operation (synchronous loads).
    virtual bool MustCompleteNextFrame() const { return false; }
    // False keeps the loading thread waiting until this operation was integrated.
    virtual bool GetAllowParallelExecution() const { return true; }

    void SetStatus(Status status)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Status.store(status, std::memory_order_seq_cst);
    }
    Status GetStatus() const { return m_Status.load(std::memory_order_seq_cst); }

    // One word written by one thread and read by others (a stale read is harmless). The
    // persistent manager's progress record writes it through the plain pointer.
    void SetProgress(float progress) { std::atomic_ref<float>(m_Progress).store(progress, std::memory_order_relaxed); }
    float* GetProgressPointer() { return &m_Progress; }

protected:
    ~PreloadManagerOperation() override = default;

private:
    std::atomic<Status> m_Status{kQueued};
    std::atomic<int> m_Priority{0};
    alignas(4) float m_Progress = 0.0f;
};
