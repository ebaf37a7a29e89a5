// The behaviour side of the immediate-mode GUI: a behaviour with OnGUI joins the GUI module's list
// with the display mask the module gives its class, leaves it with the managers, hands its OnGUI
// to the module after a pending Start, and frees the GUI record the module made for it. The module
// is a stand-in here (the GUI module sits above this layer).

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Tests/ScriptComponentTestSupport.h"

using namespace script_component_test;

namespace
{
// Records what the behaviour side asks of the GUI module and runs the OnGUI it is given.
class StandInIMGUI : public IIMGUI
{
public:
    bool RezuZarozuzerDoGUI(int displayIndex, ObjectGUIState& state, int layoutType, int skinMode,
                            const ScriptingMethod& onGUI, const PPtr<RezuZarozuzer>& behaviour) override
    {
        ++calls;
        lastDisplay = displayIndex;
        lastState = &state;
        lastLayoutType = layoutType;
        lastSkinMode = skinMode;
        lastBehaviour = behaviour;
        if (RezuZarozuzer* target = behaviour)
            ScriptingInvocationNoArgs(target->GetInstance(), onGUI).Invoke();
        return used;
    }
    void AddGUIScript(ListNode<Behaviour>& node) override { list.push_back(node); }
    int QueryGUIDisplayTarget(ScriptingClass*) override { return displayMask; }

    List<ListNode<Behaviour>> list;
    int displayMask = 6;
    bool used = true;
    int calls = 0;
    int lastDisplay = -1;
    ObjectGUIState* lastState = nullptr;
    int lastLayoutType = -1;
    int lastSkinMode = -1;
    PPtr<RezuZarozuzer> lastBehaviour;
};

// The GUI module's record is opaque to this layer: a stand-in address and a release that counts.
struct FakeRecords
{
    static inline int released = 0;
    static inline ObjectGUIState* lastReleased = nullptr;
    static void Release(ObjectGUIState* state)
    {
        ++released;
        lastReleased = state;
    }
    int storage[2] = {};
    ObjectGUIState* Record(int i) { return reinterpret_cast<ObjectGUIState*>(&storage[i]); }
};

class ScriptComponentGUI : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Previous = GetIIMGUI();
        SetIIMGUI(&m_IMGUI);
        FakeRecords::released = 0;
        FakeRecords::lastReleased = nullptr;
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        m_IMGUI.list.clear();
        SetIIMGUI(m_Previous);
    }

    StandInIMGUI m_IMGUI;
    FakeRecords m_Records;
    IIMGUI* m_Previous = nullptr;
};

TEST_F(ScriptComponentGUI, BehaviourWithOnGUIIsListedWhileInTheManagersWithItsClassDisplayMask)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* gui = AddScript(go, "GUIProbe");
    RezuZarozuzer* plain = AddScript(go, "Lifecycle");
    ASSERT_NE(nullptr, gui);
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(gui->GetGUINode().IsInList());
    EXPECT_FALSE(plain->GetGUINode().IsInList());
    EXPECT_EQ(1u, m_IMGUI.list.size_slow());
    EXPECT_EQ(6, gui->GetGUIDisplayTarget());

    gui->SetEnabled(false);
    EXPECT_FALSE(gui->GetGUINode().IsInList());
    m_IMGUI.displayMask = 2;
    gui->SetEnabled(true);
    EXPECT_TRUE(gui->GetGUINode().IsInList());
    EXPECT_EQ(2, gui->GetGUIDisplayTarget());

    DestroyObjectHighLevel(&go);
    EXPECT_TRUE(m_IMGUI.list.empty());
}

TEST_F(ScriptComponentGUI, OnGUIGoesToTheModuleAfterStartWithTheBehaviourRecordAndArguments)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* gui = AddScript(go, "GUIProbe");
    ASSERT_NE(nullptr, gui);
    Journal().clear();

    // Without a record the module has nothing to keep the control ids in: nothing is called.
    EXPECT_FALSE(gui->DoGUI(1, 0, 3));
    EXPECT_EQ(0, m_IMGUI.calls);
    EXPECT_EQ("", JoinedJournal());

    gui->SetObjectGUIState(m_Records.Record(0), &FakeRecords::Release);
    EXPECT_TRUE(gui->DoGUI(1, 2, 3));
    EXPECT_EQ("Start,OnGUI", JoinedJournal());
    EXPECT_EQ(1, m_IMGUI.calls);
    EXPECT_EQ(3, m_IMGUI.lastDisplay);
    EXPECT_EQ(1, m_IMGUI.lastLayoutType);
    EXPECT_EQ(2, m_IMGUI.lastSkinMode);
    EXPECT_EQ(m_Records.Record(0), m_IMGUI.lastState);
    EXPECT_EQ(gui->GetInstanceID(), m_IMGUI.lastBehaviour.GetInstanceID());

    m_IMGUI.used = false;
    Journal().clear();
    EXPECT_FALSE(gui->DoGUI(0, 0, 0));
    EXPECT_EQ("OnGUI", JoinedJournal());

    // Without the GUI module nothing is called.
    SetIIMGUI(nullptr);
    EXPECT_FALSE(gui->DoGUI(1, 0, 0));
    SetIIMGUI(&m_IMGUI);
    EXPECT_EQ(2, m_IMGUI.calls);
}

TEST_F(ScriptComponentGUI, TheGUIRecordIsFreedOnceWhenReplacedAndWhenTheBehaviourGoes)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* gui = AddScript(go, "GUIProbe");
    ASSERT_NE(nullptr, gui);
    gui->SetObjectGUIState(m_Records.Record(0), &FakeRecords::Release);
    gui->SetObjectGUIState(m_Records.Record(0), &FakeRecords::Release);
    EXPECT_EQ(0, FakeRecords::released);
    gui->SetObjectGUIState(m_Records.Record(1), &FakeRecords::Release);
    EXPECT_EQ(1, FakeRecords::released);
    EXPECT_EQ(m_Records.Record(0), FakeRecords::lastReleased);

    DestroyObjectHighLevel(&go);
    EXPECT_EQ(2, FakeRecords::released);
    EXPECT_EQ(m_Records.Record(1), FakeRecords::lastReleased);
}
}
