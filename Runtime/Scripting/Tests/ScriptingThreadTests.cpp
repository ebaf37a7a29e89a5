// Native threads calling script code: the attach table, the thread-known test, the log
// preprocessor on a worker thread, and the runtime driven from two threads at once.

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
TEST(ScriptingThreads, AnAttachedThreadCallsScriptCode)
{
    ScriptingDomain* domain = scripting_domain_get();
    ScriptingMethod add = TestMethod("Invocation", "Add", 2);
    bool knownBefore = true;
    bool knownAfter = false;
    bool knownAfterDetach = true;
    bool detachedWithoutEntry = true;
    ScriptingThread* recordBefore = reinterpret_cast<ScriptingThread*>(1);
    int result = 0;
    std::thread worker([&] {
        knownBefore = scripting_thread_is_known();
        recordBefore = scripting_thread_current();
        detachedWithoutEntry = DetachScriptingThread();
        const ThreadID id = AttachScriptingThread(domain);
        knownAfter = scripting_thread_is_known() && pthread_equal(id, PlatformThread::GetCurrentThreadID());
        ScriptingInvocation invocation(add);
        invocation.arguments.AddInt(2);
        invocation.arguments.AddInt(3);
        ScriptingException* exception = nullptr;
        result = invocation.Invoke<int>(&exception);
        DetachScriptingThread();
        knownAfterDetach = scripting_thread_is_known();
    });
    worker.join();
    EXPECT_FALSE(knownBefore);
    EXPECT_EQ(nullptr, recordBefore); // asked without registering the thread
    EXPECT_FALSE(detachedWithoutEntry);
    EXPECT_TRUE(knownAfter);
    EXPECT_EQ(5, result);
    EXPECT_FALSE(knownAfterDetach);
    EXPECT_EQ(0, GetAttachedScriptingThreadCount());
    EXPECT_TRUE(scripting_thread_is_known()); // the main thread
}

TEST(ScriptingThreads, TwoAttachesNeedTwoDetaches)
{
    ScriptingDomain* domain = scripting_domain_get();
    std::vector<bool> known;
    std::thread worker([&] {
        AttachScriptingThread(domain);
        AttachScriptingThread(domain);
        known.push_back(GetAttachedScriptingThreadCount() == 1);
        DetachScriptingThread();
        known.push_back(scripting_thread_is_known());
        DetachScriptingThread();
        known.push_back(scripting_thread_is_known());
    });
    worker.join();
    EXPECT_EQ((std::vector<bool>{true, true, false}), known);
}

TEST(ScriptingThreads, AFifthThreadIsRefused)
{
    ScriptingDomain* domain = scripting_domain_get();
    std::latch attached(4);
    std::latch release(1);
    std::vector<std::thread> holders;
    for (int i = 0; i < 4; ++i)
    {
        holders.emplace_back([&] {
            EXPECT_NE(ThreadID(), AttachScriptingThread(domain));
            attached.count_down();
            release.wait();
            EXPECT_TRUE(DetachScriptingThread());
        });
    }
    attached.wait();
    ThreadID fifth = PlatformThread::GetCurrentThreadID();
    bool fifthKnown = true;
    std::thread late([&] {
        fifth = AttachScriptingThread(domain);
        fifthKnown = scripting_thread_is_known();
    });
    late.join();
    EXPECT_EQ(ThreadID(), fifth);
    EXPECT_FALSE(fifthKnown);
    EXPECT_EQ(4, GetAttachedScriptingThreadCount());
    release.count_down();
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_EQ(0, GetAttachedScriptingThreadCount());
}

TEST(ScriptingThreads, AThreadReattachingBehindAFreedEntryKeepsItsOwnEntry)
{
    // A takes entry 0, B entry 1; A leaves, so entry 0 is free when B attaches again. B must
    // raise its own count, not claim entry 0 with a second runtime record.
    ScriptingDomain* domain = scripting_domain_get();
    std::latch aAttached(1);
    std::latch bAttached(1);
    std::latch aDetached(1);
    std::thread a([&] {
        AttachScriptingThread(domain);
        aAttached.count_down();
        bAttached.wait();
        DetachScriptingThread();
        aDetached.count_down();
    });
    int entriesAfterSecondAttach = 0;
    bool knownAfterOneDetach = false;
    bool knownAfterTwoDetaches = true;
    std::thread b([&] {
        aAttached.wait();
        AttachScriptingThread(domain);
        bAttached.count_down();
        aDetached.wait();
        AttachScriptingThread(domain);
        entriesAfterSecondAttach = GetAttachedScriptingThreadCount();
        DetachScriptingThread();
        knownAfterOneDetach = scripting_thread_is_known();
        DetachScriptingThread();
        knownAfterTwoDetaches = scripting_thread_is_known();
    });
    a.join();
    b.join();
    EXPECT_EQ(1, entriesAfterSecondAttach);
    EXPECT_TRUE(knownAfterOneDetach);
    EXPECT_FALSE(knownAfterTwoDetaches);
    EXPECT_EQ(0, GetAttachedScriptingThreadCount());
}

// What the main thread makes in one round, through the entry points that do not switch the
// thread to running on their own: a 2-D array, a UTF-16 string and a converting invoke. False
// when a value came back wrong.
bool MainThreadRound(int round)
{
    ScriptingArray* grid = scripting_array_new_2d(CorlibClass("System", "Int32"), sizeof(int), 3, 4);
    if (grid == nullptr || scripting_array_length(grid) != 12u)
        return false;
    *static_cast<int*>(scripting_array_element_ptr(grid, 11, sizeof(int))) = round;
    const uint16_t units[] = {'r', 'o', 'u', 'n', 'd'};
    ScriptingString* text = scripting_string_new_utf16(units, 5);
    int a = round;
    int b = 1;
    ScriptingInvocation add(TestMethod("Invocation", "Add", 2));
    add.arguments.AddObject(scripting_value_box(CorlibClass("System", "Int32"), &a));
    add.arguments.AddObject(scripting_value_box(CorlibClass("System", "Int32"), &b));
    ScriptingException* exception = nullptr;
    const int sum = add.Invoke<int>(&exception, true);
    return exception == nullptr && sum == round + 1 && scripting_cpp_string_for(text) == "round" &&
           *static_cast<int*>(scripting_array_element_ptr(grid, 11, sizeof(int))) == round;
}

// A second engine thread attaches, allocates, collects and detaches, again and again, while the
// main thread allocates through the runtime. Collections started on the worker used to end the
// process when they met the main thread inside one of those entry points (the thread-state
// check of the runtime's lock), now and then, depending on who held the collector's lock.
TEST(ScriptingThreads, ASecondThreadCollectsWhileTheMainThreadAllocates)
{
    ScriptingDomain* domain = scripting_domain_get();
    ScriptingClass* holder = TestClass("Holder");
    ScriptingField* name = scripting_class_get_field_from_name(holder, "Name");
    const int kAttaches = 20;
    const int kMainRounds = 2000;
    std::atomic<int> workerFailures{0};
    std::atomic<bool> mainDone{false};
    std::thread worker([&] {
        for (int attach = 0; attach < kAttaches; ++attach)
        {
            if (AttachScriptingThread(domain) == ThreadID())
            {
                ++workerFailures;
                return;
            }
            for (int i = 0; i < 200; ++i)
            {
                ScriptingObject* object = scripting_object_new(holder);
                scripting_object_set_ref_field(object, name, scripting_string_new("worker"));
                if (ToString(scripting_object_get_ref_field(object, name)) != "worker")
                    ++workerFailures;
                ScriptingArray* grid = scripting_array_new_2d(CorlibClass("System", "Int32"), sizeof(int), 2, 2);
                if (grid == nullptr || scripting_array_rank(grid) != 2)
                    ++workerFailures;
            }
            scripting_gc_collect(scripting_gc_maxgeneration());
            DetachScriptingThread();
            if (scripting_thread_is_known())
                ++workerFailures;
            // Keep going until the main thread is through, so the two overlap however the
            // threads are scheduled.
            if (attach == kAttaches - 1 && !mainDone.load())
                attach = kAttaches - 2;
        }
    });
    int mainFailures = 0;
    for (int round = 0; round < kMainRounds; ++round)
    {
        mainFailures += MainThreadRound(round) ? 0 : 1;
        if (round % 50 == 0)
            scripting_gc_collect(scripting_gc_maxgeneration());
    }
    mainDone = true;
    worker.join();
    EXPECT_EQ(0, mainFailures);
    EXPECT_EQ(0, workerFailures.load());
    EXPECT_EQ(0, GetAttachedScriptingThreadCount());
    EXPECT_TRUE(scripting_thread_is_known());
    EXPECT_TRUE(MainThreadRound(kMainRounds));
}

// An attached thread that waits in native code, and a detached one that lives on, must not hold
// up a collection the main thread starts (the runtime would wait for them to come back into it).
TEST(ScriptingThreads, WaitingAttachedAndDetachedThreadsDoNotHoldUpCollections)
{
    ScriptingDomain* domain = scripting_domain_get();
    std::latch ready(2);
    std::latch release(1);
    std::thread attached([&] {
        AttachScriptingThread(domain);
        ready.count_down();
        release.wait();
        DetachScriptingThread();
    });
    std::thread detached([&] {
        AttachScriptingThread(domain);
        scripting_string_new("before the detach");
        DetachScriptingThread();
        ready.count_down();
        release.wait();
    });
    ready.wait();
    scripting_gc_collect(scripting_gc_maxgeneration());
    EXPECT_TRUE(MainThreadRound(7));
    release.count_down();
    attached.join();
    detached.join();
    EXPECT_EQ(0, GetAttachedScriptingThreadCount());
}

TEST(ScriptingThreads, TheMainThreadIsNeverDetached)
{
    // Through the table and directly: the main thread is known to the runtime before, so
    // neither path attaches it, and neither detaches it.
    ScriptingDomain* domain = scripting_domain_get();
    ASSERT_NE(ThreadID(), AttachScriptingThread(domain));
    EXPECT_TRUE(DetachScriptingThread());
    ScriptingThread* record = scripting_thread_attach(domain);
    EXPECT_EQ(scripting_thread_current(), record);
    scripting_thread_detach(record);
    EXPECT_TRUE(scripting_thread_is_known());
    EXPECT_EQ(record, scripting_thread_current());
    EXPECT_TRUE(MainThreadRound(3));
}

TEST(ScriptingThreads, DirectAttachesNestAndDetachOnlyTheirOwnThread)
{
    ScriptingDomain* domain = scripting_domain_get();
    ScriptingThread* mainRecord = scripting_thread_current();
    std::vector<bool> known;
    std::thread worker([&] {
        ScriptingThread* first = scripting_thread_attach(domain);
        ScriptingThread* second = scripting_thread_attach(domain);
        known.push_back(first != nullptr && first == second);
        scripting_thread_detach(mainRecord); // another thread's record: nothing happens
        known.push_back(scripting_thread_is_known());
        scripting_thread_detach(second);
        known.push_back(scripting_thread_is_known());
        scripting_thread_detach(first);
        known.push_back(scripting_thread_is_known());
        // And attached again after the detach: a new attach.
        ScriptingThread* again = scripting_thread_attach(domain);
        known.push_back(again != nullptr && scripting_string_new("again") != nullptr);
        scripting_thread_detach(again);
        known.push_back(scripting_thread_is_known());
    });
    worker.join();
    EXPECT_EQ((std::vector<bool>{true, true, true, false, true, false}), known);
    EXPECT_TRUE(scripting_thread_is_known());
}

TEST(ScriptingThreads, LogFromAWorkerThreadKeepsNoScriptStack)
{
    LogCapture log;
    std::thread worker([] { DebugStringToFile("from a worker", 0, "Worker.cpp", 12, kLogModeLog); });
    worker.join();
    ASSERT_EQ(1, log.Count("from a worker"));
    EXPECT_EQ("", log.Entries()[0].stackTrace);
}
}
