/*
 * Covers several small services that do not depend on each other: the random state's seeding, the
 * monotonic clock, reference-counted objects, weak pointers and the handling of user permission
 * requests. The lifetime tests pass a counter into the object and watch when its destructor raises
 * it. The permission tests use a fake operation that records the calls it receives.
 */
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Misc/ScriptingRand.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Misc/WeakPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Threads/Thread.h"

namespace
{
// ---- Random state ----

TEST(ScriptingRandTest, SeedingRule)
{
    ScriptingRandState state;
    state.SetSeed(0);
    // The seed becomes x, and each further word is the previous one times 1812433253 plus 1,
    // modulo 2^32. From seed 0 this gives y = 1 and z = 1812433254.
    EXPECT_EQ(0u, state.x);
    EXPECT_EQ(1u, state.y);
    EXPECT_EQ(1812433254u, state.z);
    EXPECT_EQ(1900727103u, state.w);

    state.SetSeed(0xFFFFFFFFu);
    EXPECT_EQ(0xFFFFFFFFu, state.x);
    // The product wraps: 0xFFFFFFFF acts as -1, so y is 1 - 1812433253 modulo 2^32, which is
    // 2482534044.
    EXPECT_EQ((uint32_t)(0xFFFFFFFFu * 1812433253u + 1u), state.y);
}

TEST(ScriptingRandTest, ProcessStateWasSeededFromTheClockAtStart)
{
    const ScriptingRandState& state = GetScriptingRand();
    uint32_t now = (uint32_t)std::time(nullptr);
    // Seeded at static initialisation, which was moments ago.
    EXPECT_LE(state.x, now);
    // Allows ten minutes between program start and this test. The checks hold only while the state
    // is still as it was seeded.
    EXPECT_GE(state.x, now - 600);
    EXPECT_EQ(state.x * 1812433253u + 1u, state.y);
    EXPECT_EQ(state.z * 1812433253u + 1u, state.w);
}

// ---- Monotonic clock ----

TEST(MonotonicClockTest, TimeToNanosecondsUsesTheTimebaseWithoutOverflow)
{
    struct Case
    {
        uint64_t ticks;
        MonotonicTimebase timebase;
        uint64_t expected;
    };
    // A result is ticks × numerator / denominator, rounded down: 3 × 125 / 3 = 125. In the large
    // case, half of 2^63 - 1 is 2^62 - 1. A denominator of zero gives 0 instead of a division
    // fault.
    const Case cases[] = {
        {1000, {1, 1}, 1000},
        {3, {125, 3}, 125},
        {0, {125, 3}, 0},
        // ticks × numerator exceeds 64 bits; the result does not.
        {0xFFFFFFFFFFFFFFFFull / 2, {4, 8}, 0xFFFFFFFFFFFFFFFFull / 4},
        {5, {1, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, TimeToNanoseconds(c.ticks, c.timebase)) << c.ticks;
    MonotonicTimebase base = GetMonotonicTimebase();
    // With a 1/1 timebase a tick is one nanosecond, so the conversion without an explicit timebase
    // returns its input.
    EXPECT_EQ(1u, base.numerator);
    EXPECT_EQ(1u, base.denominator);
    EXPECT_EQ(123456789ull, TimeToNanoseconds(123456789ull));
}

TEST(MonotonicClockTest, NeverGoesBackAndAgreesWithTheSystemClock)
{
    uint64_t previous = GetMonotonicTicks();
    for (int i = 0; i < 1000; ++i)
    {
        uint64_t now = GetMonotonicTicks();
        // Equality is allowed, since two reads in quick succession can return the same tick.
        EXPECT_GE(now, previous);
        previous = now;
    }
    timespec before;
    clock_gettime(CLOCK_MONOTONIC, &before);
    // The reading is taken between two reads of the system clock, so it must lie between them,
    // whatever the delay in between.
    uint64_t ticks = GetMonotonicTicks();
    timespec after;
    clock_gettime(CLOCK_MONOTONIC, &after);
    EXPECT_GE(TimeToNanoseconds(ticks), (uint64_t)before.tv_sec * 1000000000ull + before.tv_nsec);
    EXPECT_LE(TimeToNanoseconds(ticks), (uint64_t)after.tv_sec * 1000000000ull + after.tv_nsec);
}

// ---- Shared objects and weak pointers ----

struct Tracked : public ThreadSharedObject
{
    explicit Tracked(int& destroyed) : m_Destroyed(destroyed) {}
    ~Tracked() override { ++m_Destroyed; }
    int& m_Destroyed;
};

struct OtherBase
{
    virtual ~OtherBase() = default;
    // Together with the virtual table pointer this moves the ThreadSharedObject base away from the
    // start of the object.
    int64_t padding = 0;
};

// ThreadSharedObject as a second base: the allocation does not start at it.
struct TrackedSecond : public OtherBase, public ThreadSharedObject
{
    explicit TrackedSecond(int& destroyed) : m_Destroyed(destroyed) {}
    ~TrackedSecond() override { ++m_Destroyed; }
    int& m_Destroyed;
};

TEST(ThreadSharedObjectTest, LastReleaseDestroys)
{
    int destroyed = 0;
    Tracked* object = DERUD_NEW(Tracked, kMemDefault)(destroyed);
    // A new object starts with one reference, which belongs to its creator.
    EXPECT_EQ(1, object->GetRefCount());
    object->AddRef();
    object->Release(kMemDefault);
    EXPECT_EQ(0, destroyed);
    object->Release(kMemDefault);
    EXPECT_EQ(1, destroyed);

    TrackedSecond* second = DERUD_NEW(TrackedSecond, kMemDefault)(destroyed);
    // Release is called through the second base, whose address differs from that of the
    // allocation. Destruction and freeing must still work on the whole object.
    static_cast<ThreadSharedObject*>(second)->Release(kMemDefault);
    EXPECT_EQ(2, destroyed);
}

void* AddAndReleaseMany(void* data)
{
    Tracked* object = static_cast<Tracked*>(data);
    for (int i = 0; i < 10000; ++i)
    {
        // The thread owns a reference throughout the loop, so these pairs cannot bring the count
        // to zero.
        object->AddRef();
        object->Release(kMemDefault);
    }
    // Gives back the reference that the main thread took for this thread.
    object->Release(kMemDefault);
    return nullptr;
}

TEST(ThreadSharedObjectTest, CountIsExactUnderConcurrentUse)
{
    int destroyed = 0;
    Tracked* object = DERUD_NEW(Tracked, kMemDefault)(destroyed);
    Thread threads[4];
    for (Thread& thread : threads)
    {
        // Taken before the thread starts, so the count already includes the reference that the
        // thread will release.
        object->AddRef();
        thread.Run(AddAndReleaseMany, object);
    }
    for (Thread& thread : threads)
        thread.WaitForExit(false);
    EXPECT_EQ(0, destroyed);
    // The four references taken for the threads have been given back and only the creator's is
    // left. A lost update in any of the 40000 pairs would show here.
    EXPECT_EQ(1, object->GetRefCount());
    object->Release(kMemDefault);
    EXPECT_EQ(1, destroyed);
}

struct Target : public WeakPtrTarget
{
    int value = 5;
};

TEST(WeakPtrTest, BecomesNullWhenTheTargetDies)
{
    // Declared outside the block so that it is still there after the target has died.
    WeakPtr<Target> outlives;
    {
        Target target;
        WeakPtr<Target> weak(&target);
        EXPECT_EQ(&target, weak.Get());
        EXPECT_EQ(5, weak->value);
        outlives = weak;
        WeakPtrSharedData* shared = target.GetWeakPtrSharedData();
        // The target itself holds one of the three references.
        EXPECT_EQ(3, shared->GetRefCount()); // target, weak, outlives
        EXPECT_EQ(kMemDefault, shared->GetLabel());
    }
    // The shared data survives through this pointer's reference, which is how it can still tell
    // that the target is gone.
    EXPECT_EQ(nullptr, outlives.Get());
    EXPECT_FALSE(outlives);
    WeakPtr<Target> copy(outlives);
    EXPECT_EQ(nullptr, copy.Get());
    WeakPtr<Target> none(nullptr);
    EXPECT_EQ(nullptr, none.Get());
}

// ---- Authorization ----

struct FakeOperation : public UserAuthorizationPendingOperation
{
    void InvokeCoroutine() override { events.push_back("resume"); }
    void Release() override { events.push_back("release"); }
    std::vector<std::string> events;
};

TEST(UserAuthorizationManagerTest, GrantedRepliesAddTheRequestedModes)
{
    UserAuthorizationManager manager;
    FakeOperation operation;
    // True means that the request was accepted. Only one can be pending, so the next one is turned
    // down and its null operation is never used.
    EXPECT_TRUE(manager.BeginUserAuthorizationRequest(kUserAuthorizationWebCam, &operation));
    EXPECT_EQ(kUserAuthorizationWebCam, manager.GetUserAuthorizationRequestMode());
    EXPECT_FALSE(manager.BeginUserAuthorizationRequest(kUserAuthorizationMicrophone, nullptr));

    manager.ReplyToUserAuthorizationRequest(true, true);
    // The operation is resumed first and released second; the other order would resume something
    // already given up.
    EXPECT_EQ((std::vector<std::string>{"resume", "release"}), operation.events);
    EXPECT_EQ(0, manager.GetUserAuthorizationRequestMode());
    EXPECT_FALSE(manager.IsRequestPending());
    EXPECT_TRUE(manager.HasUserAuthorization(kUserAuthorizationWebCam));
    // All requested bits must have been granted, so having only the camera is not enough for both.
    EXPECT_FALSE(manager.HasUserAuthorization(kUserAuthorizationWebCam | kUserAuthorizationMicrophone));

    // A refusal ends the request and grants nothing; earlier grants stay.
    FakeOperation second;
    EXPECT_TRUE(manager.BeginUserAuthorizationRequest(kUserAuthorizationMicrophone, &second));
    manager.ReplyToUserAuthorizationRequest(false);
    EXPECT_EQ((std::vector<std::string>{"resume", "release"}), second.events);
    EXPECT_EQ(kUserAuthorizationWebCam, manager.GetAuthorizedModes());

    // A reply with nothing pending changes nothing.
    manager.ReplyToUserAuthorizationRequest(true);
    EXPECT_EQ(kUserAuthorizationWebCam, manager.GetAuthorizedModes());
}

TEST(UserAuthorizationManagerTest, ProcessManagerIsOne)
{
    EXPECT_EQ(&GetUserAuthorizationManager(), &GetUserAuthorizationManager());
}
}
