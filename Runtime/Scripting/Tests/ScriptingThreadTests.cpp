// Native threads calling script code: the attach table, the thread-known test and the log
// preprocessor on a worker thread.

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

TEST(ScriptingThreads, LogFromAWorkerThreadKeepsNoScriptStack)
{
    LogCapture log;
    std::thread worker([] { DebugStringToFile("from a worker", 0, "Worker.cpp", 12, kLogModeLog); });
    worker.join();
    ASSERT_EQ(1, log.Count("from a worker"));
    EXPECT_EQ("", log.Entries()[0].stackTrace);
}
}
