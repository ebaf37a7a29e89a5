#pragma once
// What a rigid-body scene and a cloth scene share of their step: the one task that runs it on the
// dispatcher and the signal the owning thread waits on until it is done.

#include "External/PhysicsSDK/Task.h"

#include <cmath>
#include <condition_variable>
#include <mutex>

namespace PhysicsSDK {

// Set by the dispatcher's thread when the step is done, waited on by the owning thread.
class StepSignal
{
public:
    void begin()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDone = false;
    }
    void finish()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDone = true;
        mChanged.notify_all();
    }
    // With block, until the step is done; whether it is.
    bool done(bool block)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (block)
            mChanged.wait(lock, [this] { return mDone; });
        return mDone;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mDone = false;
};

// The step of an owner with runStep() and stepDone(); stepDone comes last, after which the owning
// thread may release the owner as soon as it sees the step done.
template<class Owner>
class OwnerStepTask : public LightCpuTask
{
public:
    OwnerStepTask(Owner& owner, const char* name) : mOwner(owner), mName(name) {}
    void run() override { mOwner.runStep(); }
    const char* getName() const override { return mName; }
    void release() override
    {
        LightCpuTask::release();
        mOwner.stepDone();
    }

private:
    Owner& mOwner;
    const char* mName;
};

// False, with the error reported under the operation's name, while a step is not fetched or for
// a time step that is not finite and above 0.
bool StepMayStart(bool simulating, float dt, const char* operation);

} // namespace PhysicsSDK
