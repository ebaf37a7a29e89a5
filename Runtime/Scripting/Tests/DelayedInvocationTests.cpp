// Invoke, InvokeRepeating, CancelInvoke and IsInvoking of C# script components, timed by the
// delayed-call clocks.

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/DelayedInvocation.h"
#include "Runtime/Scripting/Tests/ScriptComponentTestSupport.h"

using namespace script_component_test;

namespace
{
// Schedules calls by method name on an InvokeProbe component, advances the clock with RunFrame and
// compares what the script methods wrote to the journal. Schedule goes through the script side,
// while IsInvoking and CancelInvoke are called natively on the same component, so both views of
// the pending calls are compared. Nothing runs until a frame is run, which lets a test inspect or
// cancel calls first.
class DelayedInvocationTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Probe = AddScript(MakeGameObject("go"), "InvokeProbe");
        ASSERT_NE(nullptr, m_Probe);
    }
    // Through the script side, so that a refused rate raises into script code.
    void Schedule(const char* name, float delay, float rate)
    {
        ScriptingInvocation invocation(m_Probe->GetInstance(), "Schedule");
        invocation.arguments.AddString(name);
        invocation.arguments.AddFloat(delay);
        invocation.arguments.AddFloat(rate);
        ScriptingException* exception = nullptr;
        invocation.Invoke(&exception);
        // A refused rate must not escape as an exception: the script is expected to catch it and
        // write it to the journal as "refused: ...".
        EXPECT_EQ(nullptr, exception);
    }
    RezuZarozuzer* m_Probe = nullptr;
};

TEST_F(DelayedInvocationTest, InvokeRunsOnceAfterTheDelay)
{
    // A rate of 0 means a single call. After two frames the clock has advanced 0.2, short of 0.25;
    // the third brings it to 0.3. The two further frames would show an unwanted repeat.
    Schedule("Ping", 0.25f, 0.0f);
    EXPECT_TRUE(IsInvoking(*m_Probe));
    EXPECT_TRUE(IsInvoking(*m_Probe, "Ping"));
    EXPECT_FALSE(IsInvoking(*m_Probe, "Pong"));
    RunFrame(0.1);
    RunFrame(0.1);
    EXPECT_EQ("", JoinedJournal());
    RunFrame(0.1);
    RunFrame(0.1);
    RunFrame(0.1);
    EXPECT_EQ("ping", JoinedJournal());
    EXPECT_FALSE(IsInvoking(*m_Probe));
}

TEST_F(DelayedInvocationTest, RepeatingRunsEveryRateUntilCancelledEvenWhileDisabled)
{
    Schedule("Ping", 0.0f, 0.5f);
    m_Probe->SetEnabled(false);
    for (int i = 0; i < 10; ++i)
        RunFrame(0.25);
    // Due at 0, 0.5, 1.0, 1.5, 2.0 and 2.5 (the clock reaches 2.5 in the tenth frame).
    EXPECT_EQ("ping,ping,ping,ping,ping,ping", JoinedJournal());
    Journal().clear();
    // Without a name every invocation of the component is cancelled. The next frame takes the
    // clock from 2.5 to 3.5, past the calls that would have been due at 3.0 and 3.5.
    CancelInvoke(*m_Probe);
    EXPECT_FALSE(IsInvoking(*m_Probe));
    RunFrame(1.0);
    EXPECT_EQ("", JoinedJournal());
}

TEST_F(DelayedInvocationTest, RepeatRatesAreChecked)
{
    // The limit itself is refused: 0.00001 fails and 0.00002 passes. Zero is accepted because it
    // asks for no repetition.
    struct Case
    {
        float rate;
        bool accepted;
    } cases[] = {{0.0f, true}, {-1.0f, false}, {0.000001f, false}, {0.00001f, false}, {0.00002f, true}, {0.5f, true}};
    for (const Case& c : cases)
    {
        Journal().clear();
        // Drops the call of the previous case, so that IsInvoking answers for this rate alone. No
        // frame is run, so an accepted call leaves the journal empty.
        CancelInvoke(*m_Probe);
        Schedule("Ping", 1.0f, c.rate);
        EXPECT_EQ(c.accepted, IsInvoking(*m_Probe)) << c.rate;
        EXPECT_EQ(c.accepted ? "" : "refused: Invoke repeat rate has to be larger than 0.00001F)", JoinedJournal()) << c.rate;
    }
}

TEST_F(DelayedInvocationTest, CancelByNameCancelsEveryInvocationOfThatNameOnly)
{
    Schedule("Ping", 0.1f, 0.0f);
    Schedule("Ping", 0.2f, 0.0f);
    Schedule("Pong", 0.1f, 0.0f);
    RezuZarozuzer* other = AddScript(MakeGameObject("other"), "InvokeProbe");
    // The same method name on a second component shows that cancelling by name is limited to the
    // component it is given.
    InvokeDelayed(*other, "Ping", 0.1f, 0.0f);
    CancelInvoke(*m_Probe, "Ping");
    EXPECT_FALSE(IsInvoking(*m_Probe, "Ping"));
    EXPECT_TRUE(IsInvoking(*m_Probe, "Pong"));
    RunFrame(1.0);
    EXPECT_EQ("pong,ping", JoinedJournal()); // ours, then the other component's
}

TEST_F(DelayedInvocationTest, UnknownMethodNamesDoNothingAndDestructionEndsTheInvocations)
{
    Schedule("NoSuchMethod", 0.0f, 0.0f);
    Schedule("Ping", 0.0f, 0.1f);
    RunFrame(0.1);
    EXPECT_EQ("ping", JoinedJournal());
    // The repeating Ping is still pending here. The call count of 0 below shows that it was
    // removed, not merely skipped when due.
    DestroyObjectHighLevel(m_Probe);
    Journal().clear();
    RunFrame(1.0);
    EXPECT_EQ("", JoinedJournal());
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}
}
