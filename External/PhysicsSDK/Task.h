#pragma once
// Tasks and the CPU dispatcher a scene hands its work to.
//
// A scene's simulate submits its step as one task to the dispatcher and makes the caller's
// completion task wait on it: the completion task runs (on a dispatcher thread) once the step is
// done and the caller has dropped its own reference. A dispatcher runs a submitted task with
// run() and then calls release() on it; it may do so on any thread.

#include <atomic>
#include <cstdint>

namespace PhysicsSDK {

class TaskManager;

class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void addReference() = 0;
    virtual void removeReference() = 0;
    virtual int32_t getReference() const = 0;
    // Called by the dispatcher after run().
    virtual void release() = 0;

    TaskManager* getTaskManager() const { return mTm; }

protected:
    TaskManager* mTm = nullptr;
};

class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    virtual void submitTask(BaseTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
};

class TaskManager
{
public:
    CpuDispatcher* getCpuDispatcher() const { return mDispatcher; }
    void setCpuDispatcher(CpuDispatcher* dispatcher) { mDispatcher = dispatcher; }

private:
    CpuDispatcher* mDispatcher = nullptr;
};

// A task that is submitted when its last reference is removed and, once run, drops one
// reference of its continuation. setContinuation leaves it with one reference.
class LightCpuTask : public BaseTask
{
public:
    void setContinuation(TaskManager& tm, BaseTask* continuation)
    {
        mTm = &tm;
        mContinuation = continuation;
        mReferences = 1;
        if (continuation)
            continuation->addReference();
    }
    BaseTask* getContinuation() const { return mContinuation; }

    void addReference() override { mReferences.fetch_add(1); }
    void removeReference() override
    {
        if (mReferences.fetch_sub(1) == 1)
            submit();
    }
    int32_t getReference() const override { return mReferences.load(); }
    void release() override
    {
        BaseTask* continuation = mContinuation;
        mContinuation = nullptr;
        if (continuation)
            continuation->removeReference();
    }

private:
    void submit()
    {
        CpuDispatcher* dispatcher = mTm ? mTm->getCpuDispatcher() : nullptr;
        if (dispatcher)
            dispatcher->submitTask(*this);
        else
        {
            run();
            release();
        }
    }

    BaseTask* mContinuation = nullptr;
    std::atomic<int32_t> mReferences{0};
};

} // namespace PhysicsSDK
