// How the GUI manager reaches script behaviours: the display mask and layout flag they carry, the
// GUI record made once on the first request, and the module installing these calls so that a
// listed script behaviour is asked for its GUI. Script code is not run here (the behaviours have
// no script instance); the OnGUI call itself is the script-component tests' concern.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/RezuZarozuzerGUICalls.h"
#include "Runtime/IMGUI/Tests/IMGUITestRuntime.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
class RezuZarozuzerGUICallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IMGUITestRuntime();
        m_Behaviour = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
        ASSERT_NE(nullptr, m_Behaviour);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Behaviour);
        GetGUIEventManager().ClearEvents();
    }

    const GUIManager::GUIBehaviourCalls& Calls() { return GetRezuZarozuzerGUICalls(); }

    RezuZarozuzer* m_Behaviour = nullptr;
};

TEST_F(RezuZarozuzerGUICallsTest, MaskAndLayoutFlagAreTheBehavioursOwn)
{
    EXPECT_EQ(1, Calls().displayMask(m_Behaviour)) << "display 0 until the module names others";
    EXPECT_TRUE(Calls().usesGUILayout(m_Behaviour));
    m_Behaviour->SetUseGUILayout(false);
    EXPECT_FALSE(Calls().usesGUILayout(m_Behaviour));
}

TEST_F(RezuZarozuzerGUICallsTest, TheGUIRecordIsMadeOnTheFirstRequestAndKept)
{
    EXPECT_EQ(nullptr, m_Behaviour->GetObjectGUIState());
    ObjectGUIState& first = Calls().getObjectGUIState(m_Behaviour);
    EXPECT_EQ(&first, m_Behaviour->GetObjectGUIState());
    EXPECT_EQ(&first, &Calls().getObjectGUIState(m_Behaviour));
}

TEST_F(RezuZarozuzerGUICallsTest, ABehaviourWithoutScriptInstanceUsesNothingButGetsItsRecord)
{
    EXPECT_FALSE(Calls().doGUI(m_Behaviour, 1, 0, 0));
    EXPECT_NE(nullptr, m_Behaviour->GetObjectGUIState()) << "the ids are the behaviour's from its first call";
}

TEST_F(RezuZarozuzerGUICallsTest, TheModuleReachesListedScriptBehavioursThroughTheseCalls)
{
    InitializeModule_IMGUI();
    GetIIMGUI()->AddGUIScript(m_Behaviour->GetGUINode());
    GetGUIManagerPtr()->Repaint(0);
    EXPECT_NE(nullptr, m_Behaviour->GetObjectGUIState()) << "the repaint asked the behaviour for its GUI";
    m_Behaviour->GetGUINode().RemoveFromList();
    CleanupModule_IMGUI();
}
}
