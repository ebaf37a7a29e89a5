#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

// Script components driven through real C# classes (Tests/Assemblies/ScriptComponentTests, namespace
// DerudTests.Components). The fixture adds that assembly to the manager's list for the test,
// brings up the message ids and handlers once, gives the test its own delayed-call manager and
// clocks, and runs frames the way the player loop orders its passes.
namespace script_component_test
{
// What the scripts logged through Engine.Log (and the frame markers), in order.
std::vector<std::string>& Journal();
std::string JoinedJournal();

struct TestClock
{
    static inline double fixedTime = 0.0;
    static inline double dynamicTime = 0.0;
    static inline double activeTime = 0.0;
    static inline int frameCount = 0;
    static double Fixed() { return fixedTime; }
    static double Dynamic() { return dynamicTime; }
    static double Active() { return activeTime; }
    static int Frame() { return frameCount; }
    static void Reset() { fixedTime = dynamicTime = activeTime = 0.0; frameCount = 0; }
};

class ScriptComponentTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // DerudTests.Components.<name> (or a class of no namespace with nameSpace "").
    static ScriptingClass* Class(const char* name, const char* nameSpace = "DerudTests.Components");
    Derud::GameObject& MakeGameObject(const char* name, bool active = true);
    // Adds a script component of the class through the game-object utilities.
    RezuZarozuzer* AddScript(Derud::GameObject& go, const char* className);
    // One frame: the start-up pass, one fixed step (FixedUpdate, fixed pass), Update, the frame
    // pass, LateUpdate, the frame pass again, then the end-of-frame pass. Each pass leaves a
    // marker in the journal when `markers` is set ("|fixed", "|update", "|late", "|end").
    void RunFrame(double deltaTime = 0.1, bool markers = false);
    // Invokes a public method of the behaviour's script object (arguments as objects).
    ScriptingObject* CallScript(RezuZarozuzer& behaviour, const char* method, ScriptingObject* argument = nullptr);
    static ScriptingObject* BoxInt(int value);
    static ScriptingObject* BoxFloat(float value);
    static ScriptingObject* BoxDouble(double value);

    DelayedCallManager* m_DelayedCalls = nullptr;
};
}
