#pragma once

#include <atomic>

class Object;

// The reference-counted base of every background operation (scene, resource and bundle loads,
// the unused-asset sweep). Script code polls it; a waiting coroutine attaches itself through
// SetCoroutineCallback.
//
// Ownership: 1 reference after construction (the creator's). Every holder - creator, preload
// manager, script wrapper, waiting coroutine - calls Release exactly once; the last one deletes.
// Threads: Retain/Release from any thread; the coroutine calls are main-thread only.
class AsyncOperation
{
public:
    typedef void CoroutineCallback(Object* behaviour, void* data);
    typedef void CoroutineCleanup(void* data);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain();
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int GetPriority() const { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // Stores the waiter; all-null detaches it.
    void SetCoroutineCallback(CoroutineCallback* callback, Object* behaviour, void* data, CoroutineCleanup* cleanup);
    // Resumes the waiter at most once, and never for a behaviour destroyed meanwhile; the
    // cleanup runs either way.
    void InvokeCoroutine();
    // Drops the waiter without resuming it.
    void CleanupCoroutine();
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }

protected:
    virtual ~AsyncOperation() = default;

private:
    std::atomic<int> m_RefCount{1};
    CoroutineCallback* m_CoroutineCallback = nullptr;
    CoroutineCleanup* m_CoroutineCleanup = nullptr;
    void* m_CoroutineData = nullptr;
    // Instance id of the behaviour running the waiting coroutine; 0 when none.
    int m_CoroutineBehaviour = 0;
};
