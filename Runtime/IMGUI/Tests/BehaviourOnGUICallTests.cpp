// A script behaviour's OnGUI through the module, over real script objects in the one script
// runtime this program starts: the call is framed (the GUI state and the clip stack end balanced,
// also when OnGUI throws), a failing OnGUI is logged and leaves the event unused, and the manager
// reaches a listed behaviour through the module's calls.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/Tests/IMGUITestRuntime.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
const char* const kPushedMore = "GUI Error: You are pushing more GUIClips than you are popping.";

class BehaviourOnGUICallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        InitScreenManager();
        InitializeModule_IMGUI();
    }
    void TearDown() override
    {
        // By id: a test may have had one destroyed by script code.
        for (int id : m_Behaviours)
            if (Object* behaviour = Object::IDToPointer(id))
                DestroySingleObject(behaviour);
        CleanupModule_IMGUI();
        GetGUIEventManager().ClearEvents();
        ReleaseScreenManager();
        SetGfxDevice(m_Previous);
    }

    RezuZarozuzer* MakeBehaviour(const char* className)
    {
        ScriptingClass* klass = IMGUITestRuntime()->GetScriptingClass(kIMGUITestScripts, "DerudTests.IMGUI", className);
        EXPECT_NE(nullptr, klass) << className;
        RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
        behaviour->SetClass(klass);
        EXPECT_NE(nullptr, behaviour->GetInstance()) << className;
        m_Behaviours.push_back(behaviour->GetInstanceID());
        return behaviour;
    }

    static int Calls(RezuZarozuzer& behaviour)
    {
        ScriptingInvocation calls(behaviour.GetInstance(), "Calls");
        ScriptingException* exception = nullptr;
        return calls.Invoke<int>(&exception);
    }

    // The module's per-behaviour call for display 0 with the given current event type.
    bool CallOnGUI(RezuZarozuzer& behaviour, int eventType)
    {
        InputEvent event;
        event.type = eventType;
        GetSpecificGUIState(0).SetEvent(event);
        return GetIIMGUI()->RezuZarozuzerDoGUI(0, m_ObjectState, 1, 0, behaviour.FindMethod("OnGUI"),
                                               PPtr<RezuZarozuzer>(&behaviour));
    }

    static void ExpectEnded(const char* when)
    {
        const GUIState& state = GetSpecificGUIState(0);
        EXPECT_EQ(0, state.m_OnGUIDepth) << when;
        EXPECT_EQ(nullptr, state.m_ObjectGUIState) << when;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    ObjectGUIState m_ObjectState;
    std::vector<int> m_Behaviours;
};

TEST_F(BehaviourOnGUICallTest, OnGUIRunsFramedAndTellsWhetherTheEventWasUsed)
{
    RezuZarozuzer* behaviour = MakeBehaviour("CountingGUI");
    ScopedLogCapture log;
    const struct
    {
        int eventType;
        bool used;
    } rows[] = {{IMGUI::kRepaint, false}, {IMGUI::kMouseDown, false}, {IMGUI::kLayout, false}, {IMGUI::kUsed, true}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.used, CallOnGUI(*behaviour, row.eventType)) << "event type " << row.eventType;
        ExpectEnded("after a call");
    }
    EXPECT_EQ(4, Calls(*behaviour));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(BehaviourOnGUICallTest, AFailingOnGUIIsLoggedEndedAndLeavesTheEventUnused)
{
    RezuZarozuzer* failing = MakeBehaviour("ThrowingGUI");
    RezuZarozuzer* counting = MakeBehaviour("CountingGUI");
    ScopedLogCapture log;
    EXPECT_FALSE(CallOnGUI(*failing, IMGUI::kRepaint));
    ExpectEnded("after the exception");
    EXPECT_EQ(1, Calls(*failing));
    EXPECT_EQ(1, log.Count("OnGUI failed"));

    // The next behaviour's call starts from a clean clip stack: nothing left over is reported.
    EXPECT_FALSE(CallOnGUI(*counting, IMGUI::kRepaint));
    EXPECT_EQ(0, log.Count(kPushedMore));
    EXPECT_EQ(1, Calls(*counting));
}

TEST_F(BehaviourOnGUICallTest, TheManagerCallsAListedScriptBehaviourInLayoutAndRepaint)
{
    RezuZarozuzer* behaviour = MakeBehaviour("CountingGUI");
    GetIIMGUI()->AddGUIScript(behaviour->GetGUINode());
    GetGUIManagerPtr()->Repaint(0);
    EXPECT_EQ(2, Calls(*behaviour)) << "the layout pass, then the repaint";
    ASSERT_NE(nullptr, behaviour->GetObjectGUIState());

    // A failing behaviour does not keep the others from the event.
    RezuZarozuzer* failing = MakeBehaviour("ThrowingGUI");
    GetIIMGUI()->AddGUIScript(failing->GetGUINode());
    ScopedLogCapture log;
    GetGUIManagerPtr()->Repaint(0);
    EXPECT_EQ(4, Calls(*behaviour));
    EXPECT_EQ(2, Calls(*failing));
    EXPECT_EQ(2, log.Count("OnGUI failed"));
    behaviour->GetGUINode().RemoveFromList();
    failing->GetGUINode().RemoveFromList();
}

// An OnGUI that destroys another listed behaviour, or itself, at each place of the manager's
// visit where a behaviour is reached after script code ran: the layout pass, the input pass, the
// repaint and the focus cycle of an unused Tab. The destroyed one is never reached again, the
// other goes on (the address sanitizer build sees any read of the freed behaviour).
TEST_F(BehaviourOnGUICallTest, ABehaviourDestroyedByAnOnGUIIsNotReachedAgain)
{
    const struct
    {
        const char* what;
        int destroyOn;     // the event type of the destroying call
        bool destroyerFirst; // else the second listed behaviour destroys the first
        bool self;
        int event;         // the event sent, kRepaint for the display's repaint
        int character;
    } rows[] = {
        {"in the layout pass", IMGUI::kLayout, true, false, IMGUI::kMouseDown, 0},
        {"in the input pass", IMGUI::kMouseDown, true, false, IMGUI::kMouseDown, 0},
        {"in the repaint", IMGUI::kRepaint, false, false, IMGUI::kRepaint, 0},
        {"itself before the focus cycle", IMGUI::kKeyDown, true, true, IMGUI::kKeyDown, 9},
    };
    for (const auto& row : rows)
    {
        RezuZarozuzer* first = MakeBehaviour("DestroyingGUI");
        RezuZarozuzer* second = MakeBehaviour("DestroyingGUI");
        RezuZarozuzer* destroyer = row.destroyerFirst ? first : second;
        RezuZarozuzer* victim = row.self ? destroyer : row.destroyerFirst ? second : first;
        RezuZarozuzer* survivor = victim == first ? second : first;
        const int victimID = victim->GetInstanceID();
        ScriptingInvocation aim(destroyer->GetInstance(), "Aim");
        aim.arguments.AddObject(row.self ? nullptr : victim->GetInstance());
        aim.arguments.AddInt(row.destroyOn);
        ScriptingException* exception = nullptr;
        aim.Invoke(&exception);
        ASSERT_EQ(nullptr, exception) << row.what;
        GetIIMGUI()->AddGUIScript(first->GetGUINode());
        GetIIMGUI()->AddGUIScript(second->GetGUINode());

        ScopedLogCapture log;
        if (row.event == IMGUI::kRepaint)
            GetGUIManagerPtr()->Repaint(0);
        else
        {
            InputEvent event;
            event.type = row.event;
            event.character = (uint16_t)row.character;
            GetGUIManagerPtr()->DoGUIEvent(event, true);
        }
        EXPECT_EQ(nullptr, Object::IDToPointer(victimID)) << row.what;
        EXPECT_EQ(2, Calls(*survivor)) << row.what << ": its layout call and the event";
        EXPECT_EQ(0, GetSpecificGUIState(0).m_OnGUIDepth) << row.what;
        survivor->GetGUINode().RemoveFromList();
    }
}

// What a laid-out OnGUI draws in the repaint that follows its layout event.
class RecordedTextures : public IMGUI::GUIDrawObserver
{
public:
    void OnTexture(const IMGUI::GUIDrawnTexture& drawn) override { rects.push_back(drawn.rect); }
    void OnText(const IMGUI::GUIDrawnText&) override {}
    std::vector<RectT<float>> rects;
};

TEST_F(BehaviourOnGUICallTest, ALaidOutOnGUIDrawsWhereTheLayoutEventPlacedItsControls)
{
    RezuZarozuzer* behaviour = MakeBehaviour("LayoutGUI");
    RecordedTextures drawn;
    IMGUI::SetGUIDrawObserver(&drawn);
    ScopedLogCapture log;
    CallOnGUI(*behaviour, IMGUI::kLayout);
    EXPECT_TRUE(drawn.rects.empty()) << "the layout event draws nothing";
    CallOnGUI(*behaviour, IMGUI::kRepaint);
    IMGUI::SetGUIDrawObserver(nullptr);
    ASSERT_EQ(2u, drawn.rects.size()) << (log.Lines().empty() ? "" : log.Lines().front());
    EXPECT_EQ(RectT<float>(0, 0, 80, 20), drawn.rects[0]);
    EXPECT_EQ(RectT<float>(10, 20, 80, 20), drawn.rects[1]) << "below the first, after a space of 10";
}
}
