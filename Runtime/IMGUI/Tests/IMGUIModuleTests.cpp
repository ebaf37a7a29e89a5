/*
 * Exercises the IMGUI module through its process-wide effects: the callbacks that registering
 * adds, the pointers and player loop slots that initialising fills, and their return to null on
 * cleanup. Tests that use the interface or the manager call InitializeModule_IMGUI first, because
 * GetIIMGUI and GetGUIManagerPtr are null until then. The fixture cleans up after each test so
 * that the next one starts from an uninitialised module and an empty event queue.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
class IMGUIModuleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Also runs after tests that never initialised the module or already cleaned it up, so
        // CleanupModule_IMGUI has to tolerate both.
        CleanupModule_IMGUI();
        GetGUIEventManager().ClearEvents();
    }
};

TEST_F(IMGUIModuleTest, RegistrationAddsOneFunctionToEachPhase)
{
    ModuleManager& manager = ModuleManager::Get();
    // Counted before registering and compared as differences, so callbacks that are already in the
    // lists do not matter.
    const int icalls = manager.m_RegisterICallsCallbacks.GetNumRegistered();
    const int starts = manager.m_InitializeCallbacks.GetNumRegistered();
    const int ends = manager.m_CleanupCallbacks.GetNumRegistered();
    RegisterModule_IMGUI();
    EXPECT_EQ(icalls + 1, manager.m_RegisterICallsCallbacks.GetNumRegistered());
    EXPECT_EQ(starts + 1, manager.m_InitializeCallbacks.GetNumRegistered());
    EXPECT_EQ(ends + 1, manager.m_CleanupCallbacks.GetNumRegistered());
    // The manager outlives this test. Left registered, these two would run whenever a later test
    // called the lists.
    manager.m_InitializeCallbacks.Unregister(&InitializeModule_IMGUI);
    manager.m_CleanupCallbacks.Unregister(&CleanupModule_IMGUI);
}

TEST_F(IMGUIModuleTest, InitialisationPublishesAndFillsBothSlotsAndCleanupUndoesIt)
{
    // Relies on the TearDown of earlier tests: a module left initialised would fail here.
    EXPECT_EQ(nullptr, GetIIMGUI());
    InitializeModule_IMGUI();
    ASSERT_NE(nullptr, GetIIMGUI());
    ASSERT_NE(nullptr, GetGUIManagerPtr());
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.IMGUIRenderOverlays);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.IMGUISendQueuedEvents);
    CleanupModule_IMGUI();
    EXPECT_EQ(nullptr, GetIIMGUI());
    EXPECT_EQ(nullptr, GetGUIManagerPtr());
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.IMGUIRenderOverlays);
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.IMGUISendQueuedEvents);
}

TEST_F(IMGUIModuleTest, TheInterfaceAnswersForAPlayerWithoutConsole)
{
    InitializeModule_IMGUI();
    IIMGUI& gui = *GetIIMGUI();
    // The request to show the console is expected to have no effect, hence the false below.
    gui.SetDeveloperConsoleVisible(true);
    gui.ClearDeveloperConsole();
    EXPECT_FALSE(gui.IsDeveloperConsoleVisible());
    // The style class is reported as soon as the engine assembly has it (styles are stored in
    // script fields before the rest of the GUI's classes are there).
    ScriptingClass* style = gui.GetGUIStyleScriptingClass();
    ASSERT_NE(nullptr, style);
    EXPECT_STREQ("GUIStyle", scripting_class_get_name(style));
    // The answer is a bit mask: 1 is bit 0, which stands for display 0.
    EXPECT_EQ(1, gui.QueryGUIDisplayTarget(nullptr)) << "display 0 only";
}

TEST_F(IMGUIModuleTest, AddedBehavioursStayListedUntilTheirNodeLeaves)
{
    InitializeModule_IMGUI();
    BehaviourListNode first, second;
    GetIIMGUI()->AddGUIScript(first);
    GetIIMGUI()->AddGUIScript(second);
    EXPECT_EQ(2, GetGUIManagerPtr()->GetGUIScriptCount());
    first.RemoveFromList();
    EXPECT_EQ(1, GetGUIManagerPtr()->GetGUIScriptCount());
    // The nodes are locals that end before TearDown runs, so the list is emptied while both still
    // exist.
    second.RemoveFromList();
}

TEST_F(IMGUIModuleTest, TheEventSlotRemembersEachDisplaysNewestEvent)
{
    InitializeModule_IMGUI();
    InputEvent event;
    event.type = InputEvent::kMouseDown;
    event.displayIndex = 2;
    event.mousePosition = Vector2f(5, 6);
    GetGUIEventManager().QueueEvent(event);
    // The queue holds a copy, so reusing the object gives two events for display 2, at (5, 6) and
    // then (7, 8); the x of 7 below shows that the later one won.
    event.mousePosition = Vector2f(7, 8);
    GetGUIEventManager().QueueEvent(event);
    gPlayerLoopCallbacks.IMGUISendQueuedEvents();
    EXPECT_EQ(7.0f, GetGUIManagerPtr()->GetLastEvent(2).mousePosition.x);
    EXPECT_EQ(InputEvent::kIgnore, GetGUIManagerPtr()->GetLastEvent(0).type) << "no event for display 0 yet";
}
}
