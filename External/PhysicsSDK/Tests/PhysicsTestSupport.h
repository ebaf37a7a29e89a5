/*
 * Builds one small world per test and tears it down again. SetUp creates the foundation, then the
 * physics object, then a shared material; a test then calls makeScene before it adds bodies or
 * steps. The allocator, the error and event recorders and the inline dispatcher are members of the
 * fixture, so they outlive the releases in TearDown. Each step pairs simulate with a blocking
 * fetchResults, and by default the scene's tasks run on the calling thread. What the callbacks
 * deliver is copied into vectors, which a test reads afterwards.
 */
#pragma once
// A foundation, physics object and scene per test, with the errors they report recorded, and
// dispatchers that run the scene's tasks inline or on a worker thread.

#include "External/PhysicsSDK/PhysicsSDK.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PhysicsSDKTest {

using namespace PhysicsSDK;

// Reports may arrive from a dispatcher's worker thread, so reportError and count take the mutex. A
// test that reads the vectors directly takes no lock and should do so when no task is running.
// Entries at the same index in both vectors belong to one report.
struct RecordingErrors : ErrorCallback
{
    void reportError(ErrorCode::Enum code, const char* message, const char*, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        codes.push_back(code);
        messages.push_back(message);
    }
    size_t count() const { std::lock_guard<std::mutex> lock(mutex); return codes.size(); }
    mutable std::mutex mutex;
    std::vector<ErrorCode::Enum> codes;
    std::vector<std::string> messages;
};

struct AlignedAllocator : AllocatorCallback
{
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up to
    // the next 16: 20 becomes 35 & ~15 = 32, and 16 stays 16.
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* p) override { std::free(p); }
};

struct InlineDispatcher : CpuDispatcher
{
    // The task runs to its end before this returns, so a task submitted from within run or release
    // nests on the same stack.
    void submitTask(BaseTask& task) override
    {
        ++submitted;
        task.run();
        // Release comes last and the task is not touched after it, since release may let its owner
        // destroy it.
        task.release();
    }
    uint32_t getWorkerCount() const override { return 0; }
    int submitted = 0;
};

// One worker thread that runs tasks in submission order.
class ThreadDispatcher : public CpuDispatcher
{
public:
    ThreadDispatcher() : mThread([this] { work(); }) {}
    ~ThreadDispatcher() override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mChanged.notify_all();
        // Joining waits until the queue has drained, so tasks submitted before destruction still
        // run.
        mThread.join();
    }
    void submitTask(BaseTask& task) override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Just the pointer is queued: the task must stay alive until the worker has called its
            // release.
            mQueue.push_back(&task);
        }
        mChanged.notify_all();
    }
    uint32_t getWorkerCount() const override { return 1; }

private:
    void work()
    {
        for (;;)
        {
            BaseTask* task;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mChanged.wait(lock, [this] { return mStop || !mQueue.empty(); });
                // A stop request ends the loop once nothing is queued. With two tasks waiting when
                // mStop is set, the wait falls through twice more to run them, and then the thread
                // returns.
                if (mQueue.empty())
                    return;
                task = mQueue.front();
                mQueue.pop_front();
            }
            // Run and release happen outside the lock, so a task can submit further tasks here
            // without deadlocking on mMutex.
            task->run();
            task->release();
        }
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<BaseTask*> mQueue;
    bool mStop = false;
    // Declared last because members are initialised in order: the thread starts in the constructor
    // and at once uses the mutex, the condition, the queue and mStop.
    std::thread mThread;
};

// A completion task that records that it ran. Done is signalled last, from release(), after
// which the dispatcher no longer touches the task: the waiting test may then destroy it.
class CompletionTask : public LightCpuTask
{
public:
    void run() override {}
    void release() override
    {
        LightCpuTask::release();
        std::lock_guard<std::mutex> lock(mMutex);
        mDone = true;
        // Notified with the lock still held, so the waiter cannot leave waitDone and destroy the
        // condition variable during this call.
        mChanged.notify_all();
    }
    const char* getName() const override { return "CompletionTask"; }
    // Returns at once if the task is already done, and false after 30 seconds, so a stalled
    // simulation fails a test instead of hanging it. mDone is not reset, so one object serves one
    // completion.
    bool waitDone()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(30), [this] { return mDone; });
    }
    bool done() { std::lock_guard<std::mutex> lock(mMutex); return mDone; }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mDone = false;
};

struct RecordingEvents : SimulationEventCallback
{
    struct Contact
    {
        ContactPairHeader header;
        ContactPair pair;
        std::vector<ContactPairPoint> points;
    };
    void onConstraintBreak(ConstraintInfo* infos, uint32_t count) override { breaks.insert(breaks.end(), infos, infos + count); }
    void onWake(RigidActor**, uint32_t) override {}
    void onSleep(RigidActor**, uint32_t) override {}
    void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            // One entry per pair, each with its own copy of the header: a callback with three
            // pairs appends three contacts.
            Contact c{header, pairs[i], std::vector<ContactPairPoint>(pairs[i].contactCount)};
            pairs[i].extractContacts(c.points.data(), pairs[i].contactCount);
            // The copied pair's own pointer is cleared, leaving the extracted vector as the way to
            // the points after the callback.
            c.pair.points = nullptr;
            contacts.push_back(c);
        }
    }
    void onTrigger(TriggerPair* pairs, uint32_t count) override { triggers.insert(triggers.end(), pairs, pairs + count); }
    void clear() { contacts.clear(); triggers.clear(); breaks.clear(); }

    std::vector<Contact> contacts;
    std::vector<TriggerPair> triggers;
    std::vector<ConstraintInfo> breaks;
};

class PhysicsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = CreateFoundation(kVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = CreatePhysics(kVersion, *foundation, ToleranceScale());
        ASSERT_NE(physics, nullptr);
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp failed, hence the null checks. The scene
        // goes before its actors, and physics and foundation follow the objects made from them.
        if (scene)
            scene->release();
        for (RigidActor* a : actors)
            a->release();
        if (physics)
            physics->release();
        if (foundation)
            foundation->release();
    }

    // A null dispatcher selects the inline one, and a null shader leaves the descriptor's default
    // in place. Call it once per test: one scene pointer is held for TearDown.
    Scene& makeScene(CpuDispatcher* dispatcher = nullptr, SimulationFilterShaderFunction shader = nullptr)
    {
        SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = Vec3(0, -9.81f, 0);
        desc.cpuDispatcher = dispatcher ? dispatcher : &inlineDispatcher;
        desc.simulationEventCallback = &events;
        if (shader)
            desc.filterShader = shader;
        scene = physics->createScene(desc);
        return *scene;
    }

    RigidStatic& addStaticBox(const Vec3& position, const Vec3& halfExtents, ShapeFlags flags = kDefaultShapeFlags)
    {
        RigidStatic* a = physics->createRigidStatic(Transform(position));
        a->createShape(BoxGeometry(halfExtents), *material, flags);
        scene->addActor(*a);
        actors.push_back(a);
        return *a;
    }

    RigidDynamic& addBody(const Geometry& geometry, const Vec3& position, ShapeFlags flags = kDefaultShapeFlags)
    {
        RigidDynamic* a = physics->createRigidDynamic(Transform(position));
        a->createShape(geometry, *material, flags);
        // The inertia is worked out from the attached shapes, so this has to follow createShape.
        RigidBodyExt::setMassAndUpdateInertia(*a, 1.0f);
        scene->addActor(*a);
        actors.push_back(a);
        return *a;
    }

    // The assertion leaves this helper on failure, not the calling test. With the defaults,
    // step(60) simulates one second.
    void step(int count = 1, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(dt);
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }

    // For an actor a test wants gone early: it leaves the list first, so TearDown does not release
    // it a second time. The actor must be in the list.
    void forget(RigidActor& actor)
    {
        actors.erase(std::find(actors.begin(), actors.end(), &actor));
        actor.release();
    }

    AlignedAllocator allocator;
    RecordingErrors errors;
    RecordingEvents events;
    InlineDispatcher inlineDispatcher;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
    Material* material = nullptr;
    Scene* scene = nullptr;
    std::vector<RigidActor*> actors;
};

} // namespace PhysicsSDKTest
