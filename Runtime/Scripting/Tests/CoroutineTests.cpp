// Coroutines of C# script components: in which pass each kind of yield resumes, nesting, waiting
// for other coroutines, stopping, and the release of records by script finalisers.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/Tests/ScriptComponentTestSupport.h"

using namespace script_component_test;

namespace
{
class CoroutineTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Script Coroutine objects of earlier tests are finalised whenever the collector runs;
        // their releases come first so that the count is this test's own.
        FlushScriptReleases();
        m_Live = Coroutine::GetLiveCount();
        m_Probe = AddScript(MakeGameObject("go"), "CoroutineProbe");
        ASSERT_NE(nullptr, m_Probe);
    }
    // Records held only by script Coroutine objects are freed by those objects' finalisers: a test
    // that ends with such objects unreachable collects them here, so that no record outlives the
    // suite (the runtime does not finalise at process exit).
    void TearDown() override
    {
        FlushScriptReleases();
        ScriptComponentTest::TearDown();
    }
    Coroutine* Start(const char* method, ScriptingObject* argument = nullptr)
    {
        return m_Probe->StartCoroutine(method, argument);
    }
    // Records that are neither running nor referenced by a live script object (checked at the end
    // of a test, once everything has finished or been stopped; unreachable script Coroutine
    // objects are finalised first).
    void ExpectNoRecordsLeft()
    {
        FlushScriptReleases();
        EXPECT_EQ(m_Live, Coroutine::GetLiveCount());
    }
    // Collects, waits for the finalisers and applies the releases they queued.
    void FlushScriptReleases()
    {
        ScriptingInvocation collect(Class("RecordReleaser"), "CollectNow");
        ScriptingException* exception = nullptr;
        collect.Invoke(&exception);
        Coroutine::DrainPendingScriptReleases();
    }
    // The record of a script Coroutine object, taken out of it: the test releases the record by
    // hand, so the object's own finaliser must find nothing to release.
    static Coroutine* TakeRecord(ScriptingObject* wrapper)
    {
        ScriptingField* field = scripting_class_get_field_from_name(scripting_object_get_class(wrapper), "m_Ptr");
        Coroutine* record = nullptr;
        scripting_field_get_value(wrapper, field, &record);
        Coroutine* none = nullptr;
        scripting_field_set_value(wrapper, field, &none);
        return record;
    }

    RezuZarozuzer* m_Probe = nullptr;
    int m_Live = 0;
};

TEST_F(CoroutineTest, YieldNullResumesAfterTheNextFramesUpdate)
{
    Start("YieldNull");
    EXPECT_EQ("n0", JoinedJournal());
    Journal().clear();
    // Not again in the frame it was started in: the first frame pass follows the next frame's Update.
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,|update,n1,|late,|end", JoinedJournal());
    Journal().clear();
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,|update,n2,|late,|end", JoinedJournal());
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    ExpectNoRecordsLeft();
}

TEST_F(CoroutineTest, YieldNullFromStartWaitsForTheNextFrame)
{
    Derud::GameObject& go = MakeGameObject("starter");
    AddScript(go, "CoroutineStart");
    RunFrame(0.1, true);
    // Start (the start-up pass) runs the first step; the rest waits for frame 2.
    EXPECT_EQ("s0,|fixed,|update,|late,|end", JoinedJournal());
    Journal().clear();
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,|update,s1,|late,|end", JoinedJournal());
}

TEST_F(CoroutineTest, WaitForSecondsResumesOnceTheFrameClockPassesTheDelay)
{
    Start("Seconds", BoxFloat(0.25f));
    Journal().clear();
    RunFrame(0.1);
    RunFrame(0.1);
    EXPECT_EQ("", JoinedJournal());
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,|update,w1,|late,|end", JoinedJournal());
}

TEST_F(CoroutineTest, WaitForSecondsZeroWaitsForTheNextFrame)
{
    // A double argument for the float parameter: converted natively.
    Start("Seconds", BoxDouble(0.0));
    EXPECT_EQ("w0", JoinedJournal());
    Journal().clear();
    // In the same frame's passes it does not resume.
    m_DelayedCalls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ("", JoinedJournal());
    RunFrame(0.0, true);
    EXPECT_EQ("|fixed,|update,w1,|late,|end", JoinedJournal());
}

TEST_F(CoroutineTest, WaitForFixedUpdateResumesInTheFixedPass)
{
    Start("Fixed");
    Journal().clear();
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,f1,|update,|late,|end", JoinedJournal());
}

TEST_F(CoroutineTest, WaitForEndOfFrameResumesAfterRenderingOfTheSameFrame)
{
    RunFrame();
    Start("EndOfFrame");
    Journal().clear();
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,|update,|late,|end,e1", JoinedJournal());
}

TEST_F(CoroutineTest, NestedEnumeratorRunsAsAChildAndTheParentResumesWhenItEnds)
{
    Start("Nested");
    EXPECT_EQ("p0,i0", JoinedJournal());
    Journal().clear();
    RunFrame(0.1, true);
    // The child finishes in this pass and the parent resumes in the same step.
    EXPECT_EQ("|fixed,|update,i1,p1,|late,|end", JoinedJournal());
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    ExpectNoRecordsLeft();
}

TEST_F(CoroutineTest, YieldingACoroutineObjectWaitsForThatCoroutine)
{
    CallScript(*m_Probe, "StartFromScript", scripting_string_new("AwaitsCoroutine"));
    EXPECT_EQ("o0,i0", JoinedJournal());
    Journal().clear();
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,|update,i1,o1,|late,|end", JoinedJournal());
}

TEST_F(CoroutineTest, ASecondWaiterOnOneCoroutineIsRefusedAndEnds)
{
    scripting_test::LogCapture log;
    CallScript(*m_Probe, "StartSharedAndTwoWaiters");
    EXPECT_EQ("i0,a0,a0", JoinedJournal());
    EXPECT_EQ(1, log.Count("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!"));
    Journal().clear();
    RunFrame();
    RunFrame();
    EXPECT_EQ("i1,a1", JoinedJournal());
}

TEST_F(CoroutineTest, CustomYieldInstructionsStepOncePerFrameUntilDone)
{
    CallScript(*m_Probe, "StartFromScript", scripting_string_new("Custom"));
    EXPECT_EQ("c0,k2", JoinedJournal());
    Journal().clear();
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,|update,k1,|late,|end", JoinedJournal());
    Journal().clear();
    RunFrame(0.1, true);
    // keepWaiting false: the wait ends in this step and the outer coroutine resumes with it.
    EXPECT_EQ("|fixed,|update,k0,c1,|late,|end", JoinedJournal());
}

TEST_F(CoroutineTest, WaitUntilAlreadyTrueResumesInTheNextFrame)
{
    const bool flag = true;
    ScriptingField* field = scripting_class_get_field_from_name(Class("CoroutineProbe"), "flag");
    scripting_field_set_value(m_Probe->GetInstance(), field, const_cast<bool*>(&flag));
    CallScript(*m_Probe, "StartFromScript", scripting_string_new("Until"));
    EXPECT_EQ("u0", JoinedJournal());
    Journal().clear();
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,|update,u1,|late,|end", JoinedJournal());
}

TEST_F(CoroutineTest, EnumeratorThatEndsWithoutYieldingGivesNoCoroutineObject)
{
    ScriptingObject* result = CallScript(*m_Probe, "StartFromScript", scripting_string_new("NoYield"));
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ("x", JoinedJournal());
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    ExpectNoRecordsLeft();
}

TEST_F(CoroutineTest, ExceptionEndsTheCoroutine)
{
    scripting_test::LogCapture log;
    Start("Throws");
    RunFrame();
    RunFrame();
    EXPECT_EQ("t0", JoinedJournal());
    EXPECT_EQ(1, log.Count("coroutine failed"));
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    ExpectNoRecordsLeft();
}

TEST_F(CoroutineTest, StopByNameMatchesOnlyCoroutinesStartedByMethod)
{
    CallScript(*m_Probe, "StartForeverTwice"); // Forever from an enumerator, YieldNull by name
    Journal().clear();
    m_Probe->StopCoroutine("Forever"); // started from an enumerator: no method, no match
    m_Probe->StopCoroutine("YieldNull");
    RunFrame();
    RunFrame();
    EXPECT_EQ("tick,tick", JoinedJournal());
    Journal().clear();
    CallScript(*m_Probe, "StopForeverByEnumerator");
    RunFrame();
    EXPECT_EQ("", JoinedJournal());
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
}

TEST_F(CoroutineTest, StopAllAndDeactivationEndEveryCoroutineButDisablingDoesNot)
{
    Start("Forever");
    Start("YieldNull");
    Journal().clear();
    m_Probe->SetEnabled(false);
    RunFrame();
    EXPECT_EQ("tick,n1", JoinedJournal());
    m_Probe->StopAllCoroutines();
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    Journal().clear();
    RunFrame();
    EXPECT_EQ("", JoinedJournal());

    m_Probe->SetEnabled(true);
    Start("Forever");
    m_Probe->GetGameObject().Deactivate();
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    Journal().clear();
    RunFrame();
    EXPECT_EQ("", JoinedJournal());
    ExpectNoRecordsLeft();
}

TEST_F(CoroutineTest, StartingOnAnInactiveGameObjectIsRefused)
{
    scripting_test::LogCapture log;
    m_Probe->GetGameObject().Deactivate();
    EXPECT_EQ(nullptr, Start("Forever"));
    EXPECT_EQ(1, log.Count("Coroutine 'Forever' couldn't be started because the the game object 'go' is inactive!"));
    EXPECT_EQ(nullptr, m_Probe->StartCoroutineManaged2(nullptr));
    EXPECT_EQ(1, log.Count("Coroutine couldn't be started because the the game object 'go' is inactive!"));
    m_Probe->GetGameObject().Activate();
    EXPECT_EQ(nullptr, Start("NoSuchMethod"));
    EXPECT_EQ(1, log.Count("Coroutine 'NoSuchMethod' couldn't be started!"));
}

TEST_F(CoroutineTest, ArgumentsAreMatchedToTheOneParameter)
{
    scripting_test::LogCapture log;
    Start("WithArgument", BoxFloat(3.75f));        // float to int: truncated
    Start("WithArgument", BoxInt(7));
    Start("TakesString", scripting_string_new("hi"));
    Start("TakesString", BoxInt(5));                // no native match: the script side converts or throws
    Start("NotACoroutine", BoxDouble(-2.5));        // a plain method runs, no coroutine
    EXPECT_EQ("count 3,count 7,text hi,plain -2", JoinedJournal());
    EXPECT_EQ(1, log.Count("Exception")); // InvokeMember could not pass an int as a string
    Start("WithArgument");                          // a parameter and no argument
    EXPECT_EQ(1, log.Count("Failed to call function WithArgument of class CoroutineProbe\nCalling function WithArgument with no parameters but the function requires 1."));
}

// Records are listed while alive, whatever order they end in: the first made, one made between
// and the last made each leave the list on their own.
TEST_F(CoroutineTest, RecordsEndingInAnyOrderLeaveTheLiveCountExact)
{
    Start("Seconds", BoxFloat(5.0f)); // made first, ends last
    Start("YieldNull");               // made between, ends first
    Start("Forever");                 // made last, stopped
    EXPECT_EQ(m_Live + 3, Coroutine::GetLiveCount());
    RunFrame();
    RunFrame();
    EXPECT_EQ(m_Live + 2, Coroutine::GetLiveCount());
    m_Probe->StopCoroutine("Forever");
    EXPECT_EQ(m_Live + 1, Coroutine::GetLiveCount());
    RunFrame(10.0);
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    ExpectNoRecordsLeft();
    Start("YieldNull"); // the list takes records again once empty
    EXPECT_EQ(m_Live + 1, Coroutine::GetLiveCount());
    RunFrame();
    RunFrame();
    ExpectNoRecordsLeft();
}

TEST_F(CoroutineTest, DestroyingTheOwnerDropsItsWaits)
{
    Start("Forever");
    Start("Seconds", BoxFloat(5.0f));
    Journal().clear();
    DestroyObjectHighLevel(m_Probe);
    RunFrame();
    RunFrame(10.0);
    EXPECT_EQ("", JoinedJournal());
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
    ExpectNoRecordsLeft();
}

// The script Coroutine object keeps its record allocated after the coroutine ended; its
// finaliser releases it on the runtime's finaliser thread, and the main thread frees it.
TEST_F(CoroutineTest, ScriptObjectReleasesFromTheFinaliserThreadAreAppliedOnTheMainThread)
{
    ScriptingObject* wrapper = m_Probe->StartCoroutineManaged("YieldNull", nullptr);
    ASSERT_NE(nullptr, wrapper);
    Coroutine* record = TakeRecord(wrapper);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->m_IsReferencedByScript);
    RunFrame();
    RunFrame();
    // Finished: the record is no longer listed but stays for the script object.
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    EXPECT_TRUE(record->m_DoneRunning);
    EXPECT_EQ(m_Live + 1, Coroutine::GetLiveCount());

    // A finaliser runs off the main thread: the release is queued, not applied there.
    std::thread finaliser([&] { Coroutine::CleanupCoroutineGC(record); });
    finaliser.join();
    EXPECT_EQ(1u, Coroutine::GetPendingScriptReleaseCount());
    EXPECT_EQ(m_Live + 1, Coroutine::GetLiveCount());
    Coroutine::DrainPendingScriptReleases();
    EXPECT_EQ(0u, Coroutine::GetPendingScriptReleaseCount());
    ExpectNoRecordsLeft();
}

// The runtime runs no finalisers when it shuts down, so script Coroutine objects alive then never
// release their records: after the runtime's clean-up those records are freed. A release the
// finaliser thread queued is applied first; a record native code still holds (a running step)
// is left to its holder.
TEST_F(CoroutineTest, AfterTheRuntimeStoppedRecordsOnlyScriptObjectsHeldAreFreed)
{
    // In a child process: the release is meant for a stopped runtime, and this one runs on with
    // the records of live script objects. Re-executed rather than forked: the runtime's threads
    // may hold locks at a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Coroutine::ReleaseScriptHeldRecords(); // whatever the process's script objects held
            const int before = Coroutine::GetLiveCount();
            Coroutine* scriptHeld = new Coroutine();
            scriptHeld->m_IsReferencedByScript = true;
            Coroutine* queued = new Coroutine();
            queued->m_IsReferencedByScript = true;
            std::thread finaliser([&] { Coroutine::CleanupCoroutineGC(queued); });
            finaliser.join();
            Coroutine* running = new Coroutine();
            running->m_IsReferencedByScript = true;
            running->m_RefCount = 1;
            Coroutine::ReleaseScriptHeldRecords();
            const bool freed = Coroutine::GetLiveCount() == before + 1 && Coroutine::GetPendingScriptReleaseCount() == 0;
            const bool left = running->m_IsReferencedByScript && running->m_RefCount == 1;
            std::_Exit(freed && left ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CoroutineTest, RuntimeFinaliserThreadReleaseOfARunningCoroutineLeavesItToTheLastRelease)
{
    ScriptingObject* wrapper = m_Probe->StartCoroutineManaged("YieldNull", nullptr);
    Coroutine* record = TakeRecord(wrapper);
    ASSERT_NE(nullptr, record);
    // A script object whose finaliser (on the runtime's finaliser thread) releases the record.
    ScriptingInvocation make(Class("RecordReleaser"), "MakeGarbage");
    make.arguments.AddInt64((long long)(intptr_t)record);
    ScriptingException* exception = nullptr;
    make.Invoke(&exception);
    ScriptingInvocation collect(Class("RecordReleaser"), "CollectNow");
    collect.Invoke(&exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(1u, Coroutine::GetPendingScriptReleaseCount());
    Coroutine::DrainPendingScriptReleases();
    // Still running: the record lives on and is freed by its last native release.
    EXPECT_FALSE(record->m_IsReferencedByScript);
    RunFrame();
    RunFrame();
    EXPECT_TRUE(m_Probe->GetActiveCoroutines().empty());
    ExpectNoRecordsLeft();
}

TEST_F(CoroutineTest, StopCoroutineByObjectStopsExactlyThatOne)
{
    ScriptingObject* first = m_Probe->StartCoroutineManaged("Forever", nullptr);
    m_Probe->StartCoroutineManaged("YieldNull", nullptr);
    Coroutine* record = nullptr;
    scripting_field_get_value(first, scripting_class_get_field_from_name(scripting_object_get_class(first), "m_Ptr"), &record);
    m_Probe->StopCoroutineManaged(record);
    Journal().clear();
    RunFrame();
    EXPECT_EQ("n1", JoinedJournal());
}

// An operation the test completes by hand. The test holds its first reference and releases it
// last; a waiting coroutine holds one more while it waits.
class HandOperation : public AsyncOperation
{
public:
    bool done = false;
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    // What the engine does when an operation finishes.
    void Complete()
    {
        done = true;
        InvokeCoroutine();
    }
    std::string Address() const { return std::to_string(reinterpret_cast<uintptr_t>(this)); }
};

class CoroutineOperationTest : public CoroutineTest
{
protected:
    void TearDown() override
    {
        m_Operation->Release();
        CoroutineTest::TearDown();
    }
    void StartAwaiting()
    {
        // Started by name, so no script Coroutine object keeps the record after it ends.
        Start("AwaitsOperationAt", scripting_string_new(m_Operation->Address().c_str()));
    }

    HandOperation* m_Operation = new HandOperation();
};

TEST_F(CoroutineOperationTest, YieldingAnOperationResumesWhenItCompletesNotBefore)
{
    StartAwaiting();
    EXPECT_EQ("q0", JoinedJournal());
    EXPECT_TRUE(m_Operation->HasCoroutineCallback());
    EXPECT_EQ(2, m_Operation->GetRefCount());
    Journal().clear();
    RunFrame();
    RunFrame();
    EXPECT_EQ("", JoinedJournal());
    m_Operation->Complete();
    EXPECT_EQ("q1", JoinedJournal());
    // The ended coroutine gave its reference back.
    EXPECT_EQ(1, m_Operation->GetRefCount());
    ExpectNoRecordsLeft();
}

TEST_F(CoroutineOperationTest, AFinishedOperationResumesInTheNextFrameAndASecondWaiterIsRefused)
{
    scripting_test::LogCapture log;
    StartAwaiting();
    StartAwaiting();
    EXPECT_EQ(1, log.Count("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                           "operation can only be yielded once."));
    Journal().clear();
    RunFrame();
    // The refused waiter goes on in the next frame; the first waits for the completion.
    EXPECT_EQ("q1", JoinedJournal());
    m_Operation->Complete();
    EXPECT_EQ("q1,q1", JoinedJournal());

    Journal().clear();
    StartAwaiting();
    EXPECT_FALSE(m_Operation->HasCoroutineCallback());
    RunFrame();
    EXPECT_EQ("q0,q1", JoinedJournal());
    EXPECT_EQ(1, m_Operation->GetRefCount());
    ExpectNoRecordsLeft();
}

// Stopped or orphaned while waiting: the operation's completion resumes nothing, logs nothing, and
// every reference and record is given back.
TEST_F(CoroutineOperationTest, StoppingOrDestroyingTheOwnerDetachesTheWait)
{
    scripting_test::LogCapture log;
    StartAwaiting();
    m_Probe->StopAllCoroutines();
    EXPECT_FALSE(m_Operation->HasCoroutineCallback());
    EXPECT_EQ(1, m_Operation->GetRefCount());
    ExpectNoRecordsLeft();

    StartAwaiting();
    Journal().clear();
    DestroyObjectHighLevel(m_Probe);
    m_Operation->Complete();
    EXPECT_EQ("", JoinedJournal());
    EXPECT_EQ(0, log.Count("Coroutine continue failure"));
    EXPECT_EQ(1, m_Operation->GetRefCount());
    ExpectNoRecordsLeft();
}
}
