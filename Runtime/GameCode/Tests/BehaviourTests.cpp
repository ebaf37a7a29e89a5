/*
 * Checks when a behaviour belongs to the behaviour managers and in what order they run it,
 * including when lists change in the middle of a run. The tests build game objects and
 * TestBehaviour components through the fixture, change the enabled or active state, then read the
 * add and remove counters or the shared journal. The journal keeps growing until it is cleared, so
 * a test that compares its words clears it after the setup or goes through RunFrame. Journal picks
 * words by prefix: "U:", "F:" and "L:" for the update, fixed and late runs, "Remove:" for
 * behaviours leaving the managers.
 */
#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"

typedef std::vector<std::string> Words;

class BehaviourTest : public GameCodeTest
{
protected:
    // Clears before the update, so that Journal("U:") afterwards holds the words of this run
    // alone. The fixed and late managers are not run here.
    void RunFrame()
    {
        TestJournal().clear();
        GetBehaviourManager().Update();
    }
};

// --- the enabled-state rule --------------------------------------------------------------------

struct EnabledRuleCase
{
    const char* name;
    bool activeGameObject;
    bool enabled;
    // Equals activeGameObject && enabled in the four cases below. The test compares it with both
    // the added flag and the real list link, which must agree.
    bool expectInList;
};

// BehaviourTest already brings in ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class BehaviourEnabledRule : public BehaviourTest, public ::testing::WithParamInterface<EnabledRuleCase> {};

TEST_P(BehaviourEnabledRule, InManagerExactlyWhileEnabledOnAnActiveGameObject)
{
    const EnabledRuleCase& c = GetParam();
    // The active state is set before the component is added, so the add itself has to apply the
    // rule; no later activation helps it.
    Derud::GameObject& go = MakeGameObject("go", c.activeGameObject);
    TestBehaviour& b = AddBehaviour(go, "b", 0, c.enabled);
    EXPECT_EQ(c.expectInList, b.IsAddedToManager());
    EXPECT_EQ(c.expectInList, b.IsInUpdateList());
    EXPECT_EQ(c.expectInList ? 1 : 0, b.m_AddCount);
    // Zero in all four cases: a behaviour that fails the rule must not be added first and then
    // taken out again.
    EXPECT_EQ(0, b.m_RemoveCount);
}

// The lambda turns the case name into the test's suffix. GoogleTest needs these names to be unique
// within the suite and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, BehaviourEnabledRule,
    ::testing::Values(EnabledRuleCase{"EnabledActive", true, true, true},
                      EnabledRuleCase{"DisabledActive", true, false, false},
                      EnabledRuleCase{"EnabledInactive", false, true, false},
                      EnabledRuleCase{"DisabledInactive", false, false, false}),
    [](const ::testing::TestParamInfo<EnabledRuleCase>& info) { return std::string(info.param.name); });

TEST_F(BehaviourTest, SetEnabledCallsAddAndRemoveOnlyOnAChange)
{
    Derud::GameObject& go = MakeGameObject("go");
    // Starts disabled, so both counters are 0 and the first SetEnabled(true) is a real change.
    TestBehaviour& b = AddBehaviour(go, "b", 0, false);
    b.SetEnabled(true);
    b.SetEnabled(true);
    EXPECT_EQ(1, b.m_AddCount);
    b.SetEnabled(false);
    b.SetEnabled(false);
    EXPECT_EQ(1, b.m_RemoveCount);
    EXPECT_FALSE(b.IsInUpdateList());
}

TEST_F(BehaviourTest, EnabledOnInactiveGameObjectJoinsWhenTheGameObjectActivates)
{
    Derud::GameObject& go = MakeGameObject("go", false);
    TestBehaviour& b = AddBehaviour(go, "b");
    // Switching off and on while the object is inactive changes the flag only. The counter stays
    // at 0, and Activate then finds the flag set and does the one add.
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ(0, b.m_AddCount);
    go.Activate();
    EXPECT_EQ(1, b.m_AddCount);
    EXPECT_TRUE(b.IsInUpdateList());
}

TEST_F(BehaviourTest, DeactivatingTheGameObjectRemovesAndReactivatingAddsAgain)
{
    Derud::GameObject& go = MakeGameObject("go");
    TestBehaviour& b = AddBehaviour(go, "b");
    go.Deactivate();
    EXPECT_FALSE(b.IsAddedToManager());
    EXPECT_FALSE(b.IsInUpdateList());
    EXPECT_EQ(1, b.m_RemoveCount);
    // Disabled while inactive: activation does not add it.
    b.SetEnabled(false);
    go.Activate();
    // Still the 1 from the setup: the activation found the flag off. The second add comes only
    // with SetEnabled(true) on the object that is now active.
    EXPECT_EQ(1, b.m_AddCount);
    b.SetEnabled(true);
    EXPECT_EQ(2, b.m_AddCount);
}

TEST_F(BehaviourTest, DeactivatingAParentRemovesTheChildrensBehavioursToo)
{
    Derud::GameObject& parent = MakeGameObject("parent");
    Derud::GameObject& child = MakeGameObject("child");
    TransformOf(child).SetParent(&TransformOf(parent));
    TestBehaviour& pb = AddBehaviour(parent, "p");
    TestBehaviour& cb = AddBehaviour(child, "c");
    // Drops the words of the setup, so the removal order below comes from Deactivate alone.
    TestJournal().clear();
    // Only the parent is switched off. The child's behaviour must leave as well, because an object
    // under an inactive parent does not count as active.
    parent.Deactivate();
    // Deepest descendants first.
    EXPECT_EQ((Words{"c", "p"}), Journal("Remove:"));
    EXPECT_FALSE(pb.IsInUpdateList());
    EXPECT_FALSE(cb.IsInUpdateList());
}

TEST_F(BehaviourTest, DestroyingAnActiveHierarchyRemovesEveryBehaviourBeforeAnyIsDestroyed)
{
    Derud::GameObject& parent = MakeGameObject("parent");
    Derud::GameObject& child = MakeGameObject("child");
    TransformOf(child).SetParent(&TransformOf(parent));
    AddBehaviour(parent, "p");
    AddBehaviour(child, "c");
    TestJournal().clear();
    // The references to parent and child must not be used after this call, so the rest of the test
    // reads the journal only.
    DestroyObjectHighLevel(&parent);
    EXPECT_EQ((Words{"c", "p"}), Journal("Remove:"));
    // Nothing is left in the lists: an update runs nobody.
    RunFrame();
    EXPECT_TRUE(Journal("U:").empty());
}

// --- the update lists ---------------------------------------------------------------------------

TEST_F(BehaviourTest, ExecutionOrdersRunAscendingInEveryManager)
{
    Derud::GameObject& go = MakeGameObject("go");
    // Registered as 100, 0, -1, 0 so that registration order cannot pass for the right answer.
    // Sorting gives -1, 0, 0, 100, and the two of order 0 keep the order in which they were added.
    AddBehaviour(go, "o100", 100);
    AddBehaviour(go, "o0", 0);
    AddBehaviour(go, "oMinus1", -1);
    AddBehaviour(go, "o0b", 0);

    TestJournal().clear();
    GetBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    const Words expected{"oMinus1", "o0", "o0b", "o100"};
    EXPECT_EQ(expected, Journal("U:"));
    EXPECT_EQ(expected, Journal("F:"));
    EXPECT_EQ(expected, Journal("L:"));
}

TEST_F(BehaviourTest, TheUpdateManagerRunsOnlyWhatJoinedIt)
{
    Derud::GameObject& go = MakeGameObject("go");
    AddBehaviour(go, "a");
    TestJournal().clear();
    // This is a different manager from the one RunFrame drives. Adding a behaviour does not enter
    // it here, so its run writes nothing to the journal.
    GetUpdateManager().Update();
    EXPECT_TRUE(TestJournal().empty());
}

// Changes made by a behaviour from inside its Update, and what the same frame and the next frame
// then run. The behaviours are a, b, c, d (all order 0, in that order); `act` runs in a's Update.
struct ListChangeCase
{
    const char* name;
    // The fifth argument, late, is added disabled, so a case can enable a behaviour that was in no
    // list when the run began.
    std::function<void(TestBehaviour& a, TestBehaviour& b, TestBehaviour& c, TestBehaviour& d, TestBehaviour& late)> act;
    Words thisFrame;
    // The action is not repeated in the second frame, so this shows the lasting effect of the
    // change made in the first.
    Words nextFrame;
};

class BehaviourListChanges : public BehaviourTest, public ::testing::WithParamInterface<ListChangeCase> {};

TEST_P(BehaviourListChanges, RunStaysSafeAndOrdered)
{
    const ListChangeCase& c = GetParam();
    Derud::GameObject& go = MakeGameObject("go");
    TestBehaviour& a = AddBehaviour(go, "a");
    TestBehaviour& b = AddBehaviour(go, "b");
    TestBehaviour& cc = AddBehaviour(go, "c");
    TestBehaviour& d = AddBehaviour(go, "d");
    TestBehaviour& late = AddBehaviour(go, "late", 0, false);
    // Lives in the test body and is captured by reference, so it outlasts the closure if the
    // action destroys a.
    bool once = true;
    // Nothing may touch the closure after the action: the action may destroy `a`, and with it
    // this very function object.
    a.m_OnUpdate = [&](TestBehaviour&) {
        if (!once)
            return;
        // Set before the action, because the captured references can no longer be reached through
        // the closure once the action has destroyed a.
        once = false;
        c.act(a, b, cc, d, late);
    };
    RunFrame();
    EXPECT_EQ(c.thisFrame, Journal("U:"));
    RunFrame();
    EXPECT_EQ(c.nextFrame, Journal("U:"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BehaviourListChanges,
    ::testing::Values(
        ListChangeCase{"DisableNext", [](TestBehaviour&, TestBehaviour& b, TestBehaviour&, TestBehaviour&, TestBehaviour&) { b.SetEnabled(false); },
                       Words{"a", "c", "d"}, Words{"a", "c", "d"}},
        ListChangeCase{"DisableSelf", [](TestBehaviour& a, TestBehaviour&, TestBehaviour&, TestBehaviour&, TestBehaviour&) { a.SetEnabled(false); },
                       Words{"a", "b", "c", "d"}, Words{"b", "c", "d"}},
        ListChangeCase{"DestroySelf", [](TestBehaviour& a, TestBehaviour&, TestBehaviour&, TestBehaviour&, TestBehaviour&) { DestroyObjectHighLevel(&a); },
                       Words{"a", "b", "c", "d"}, Words{"b", "c", "d"}},
        ListChangeCase{"DestroyOthers", [](TestBehaviour&, TestBehaviour& b, TestBehaviour&, TestBehaviour& d, TestBehaviour&) {
                           // Both are still waiting when a runs, so this frame is a, c. The run
                           // has to cope with a vanished neighbour on either side of c.
                           DestroyObjectHighLevel(&b);
                           DestroyObjectHighLevel(&d);
                       },
                       Words{"a", "c"}, Words{"a", "c"}},
        ListChangeCase{"EnableAnother", [](TestBehaviour&, TestBehaviour&, TestBehaviour&, TestBehaviour&, TestBehaviour& late) { late.SetEnabled(true); },
                       Words{"a", "b", "c", "d"}, Words{"a", "b", "c", "d", "late"}},
        ListChangeCase{"ReAddWaitingOne", [](TestBehaviour&, TestBehaviour&, TestBehaviour& c, TestBehaviour&, TestBehaviour&) {
                           // Off and on again while it waits: it moves to the pending list.
                           c.SetEnabled(false);
                           // c loses its place, so this frame is a, b, d. The pending entry joins
                           // at the tail before the next run, which gives a, b, d, c.
                           c.SetEnabled(true);
                       },
                       Words{"a", "b", "d"}, Words{"a", "b", "d", "c"}},
        ListChangeCase{"DisableAndReEnableSelf", [](TestBehaviour& a, TestBehaviour&, TestBehaviour&, TestBehaviour&, TestBehaviour&) {
                           // a has had its turn already, so coming back must not give it a second
                           // one in this frame. It only moves to the end: b, c, d, a in the next.
                           a.SetEnabled(false);
                           a.SetEnabled(true);
                       },
                       Words{"a", "b", "c", "d"}, Words{"b", "c", "d", "a"}},
        ListChangeCase{"DestroyWholeGameObject", [](TestBehaviour& a, TestBehaviour&, TestBehaviour&, TestBehaviour&, TestBehaviour&) {
                           // All the behaviours sit on this one object, so b, c and d are gone
                           // before their turn and the next frame runs nobody.
                           DestroyObjectHighLevel(a.GetGameObjectPtr());
                       },
                       Words{"a"}, Words{}}),
    [](const ::testing::TestParamInfo<ListChangeCase>& info) { return std::string(info.param.name); });

TEST_F(BehaviourTest, BehaviourEnabledDuringTheRunUnderAnotherOrderWaitsForTheNextFrame)
{
    Derud::GameObject& go = MakeGameObject("go");
    TestBehaviour& a = AddBehaviour(go, "a", 0);
    TestBehaviour& early = AddBehaviour(go, "early", -5, false);
    TestBehaviour& later = AddBehaviour(go, "later", 50, false);
    // The running order is 0, with -5 before it and 50 behind it. Without the wait, later would
    // still be reached in this same frame while early would not, so the result would depend on the
    // order number.
    a.m_OnUpdate = [&](TestBehaviour&) {
        early.SetEnabled(true);
        later.SetEnabled(true);  // a new execution order is created during the run
    };
    RunFrame();
    EXPECT_EQ((Words{"a"}), Journal("U:"));
    // Taken away between the runs and not from inside the action, where it would destroy the
    // closure that is executing.
    a.m_OnUpdate = nullptr;
    RunFrame();
    EXPECT_EQ((Words{"early", "a", "later"}), Journal("U:"));
    EXPECT_TRUE(GetBehaviourManager().HasExecutionOrder(50));
}

TEST_F(BehaviourTest, ManagerTearDownLeavesStillLinkedNodesUnlinked)
{
    Derud::GameObject& go = MakeGameObject("go");
    TestBehaviour& b = AddBehaviour(go, "b");
    ASSERT_TRUE(b.IsInUpdateList());
    // Class clean-up frees the managers while the behaviour still lives; its nodes must not
    // keep pointing into the freed list heads.
    DestroyBehaviourManagers();
    EXPECT_FALSE(b.IsInUpdateList());
    // Recreated before the behaviour is disabled, so that its removal meets existing managers,
    // whose lists do not hold its nodes.
    CreateBehaviourManagers();
    b.SetEnabled(false);  // unlinking an unlinked node is harmless
    EXPECT_FALSE(b.IsInUpdateList());
}

TEST_F(BehaviourTest, AddBehaviourMovesANodeThatIsAlreadyInAList)
{
    Derud::GameObject& go = MakeGameObject("go");
    TestBehaviour& b = AddBehaviour(go, "b", 0);
    // A node of its own on the stack, apart from those inside the behaviour. It has to be out of
    // the list before the test returns, or the list would keep a pointer to dead stack memory.
    BehaviourListNode node(&b);
    GetLateBehaviourManager().AddBehaviour(node, 3);
    // A node can be linked in one list at a time, so the second add has to take it out of order 3
    // before linking it under order 7.
    GetLateBehaviourManager().AddBehaviour(node, 7);
    // No update runs in this test, so the waiting entries are merged into the lists by hand.
    GetLateBehaviourManager().IntegrateLists();
    EXPECT_TRUE(GetLateBehaviourManager().IsInManager(node));
    GetLateBehaviourManager().RemoveBehaviour(node);
    EXPECT_FALSE(node.IsInList());
    GetLateBehaviourManager().RemoveBehaviour(node);  // nothing when unlinked
}
