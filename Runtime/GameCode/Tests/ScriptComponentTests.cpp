#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

#include <cstdio>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
// The console lines logged while alive, kept off the console.
using LogCapture = ScopedLogCapture;
}

class ScriptComponentTest : public GameCodeTest
{
protected:
    MonoScript& MakeScript(const char* className, const char* nameSpace, int order)
    {
        MonoScript* script = CreateObjectFromCode<MonoScript>();
        script->Initialize(className, nameSpace, "Assembly-CSharp.dll", false);
        script->SetExecutionOrder(order);
        return *script;
    }

    RezuZarozuzer& AddScript(Derud::GameObject& go, MonoScript* script)
    {
        RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
        if (script != nullptr)
            behaviour->SetScript(PPtr<MonoScript>(script));
        go.AddComponentInternal(behaviour);
        return *behaviour;
    }

    static bool InNone(RezuZarozuzer& b)
    {
        return !b.GetUpdateNode().IsInList() && !b.GetFixedUpdateNode().IsInList() && !b.GetLateUpdateNode().IsInList();
    }
};

// A script component joins the update lists only for the methods its script class has, and only
// once it has a script object (the runtime tests cover that side). Without the runtime nothing is
// resolved, so whatever the enabled and active state does, it stays out of every list.
TEST_F(ScriptComponentTest, WithoutAScriptObjectItJoinsNoUpdateList)
{
    MonoScript& script = MakeScript("Mover", "", 30);
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer& b = AddScript(go, &script);
    EXPECT_EQ(30, b.GetScriptExecutionOrder());
    EXPECT_TRUE(InNone(b));

    b.SetEnabled(false);
    EXPECT_TRUE(InNone(b));
    b.SetEnabled(true);
    EXPECT_TRUE(InNone(b));
    go.Deactivate();
    EXPECT_TRUE(InNone(b));
}

TEST_F(ScriptComponentTest, WithoutAScriptItRunsUnderOrderZero)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer& b = AddScript(go, nullptr);
    EXPECT_EQ(0, b.GetScriptExecutionOrder());
    EXPECT_TRUE(InNone(b));
    // The per-frame calls reach no script object: nothing happens, nothing breaks.
    GetBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_FALSE(b.GetDidStart());
}

TEST_F(ScriptComponentTest, ChangingTheScriptMovesTheListNodesToTheNewOrder)
{
    MonoScript& early = MakeScript("Early", "", -50);
    MonoScript& late = MakeScript("Late", "", 50);
    Derud::GameObject& go = MakeGameObject("go");
    TestBehaviour& native = AddBehaviour(go, "native", 0);
    RezuZarozuzer& b = AddScript(go, &early);
    (void)native;

    b.SetScript(PPtr<MonoScript>(&late));
    EXPECT_EQ(50, b.GetScriptExecutionOrder());
    EXPECT_TRUE(InNone(b)); // no script object to call

    // Disabled components keep out of the lists when their script changes.
    b.SetEnabled(false);
    b.SetScript(PPtr<MonoScript>(&early));
    EXPECT_TRUE(InNone(b));
    EXPECT_FALSE(b.IsAddedToManager());
}

TEST_F(ScriptComponentTest, LeavingTheListsCancelsThePendingStartCall)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer& b = AddScript(go, nullptr);
    m_DelayedCalls->CallDelayed(&RezuZarozuzer::DelayedStartCall, PPtr<Object>(&b), -10.0f, nullptr, 0.0f, nullptr, 7);
    ASSERT_TRUE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&b), &RezuZarozuzer::DelayedStartCall));
    b.SetEnabled(false);
    EXPECT_FALSE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(&b), &RezuZarozuzer::DelayedStartCall));
}

TEST_F(ScriptComponentTest, MissingScriptIsReportedWithTheGameObjectsName)
{
    LogCapture log;
    Derud::GameObject& go = MakeGameObject("Player");
    RezuZarozuzer& b = AddScript(go, nullptr);
    b.SetScript(PPtr<MonoScript>());  // the same (null) reference again
    EXPECT_EQ(1, log.Count("The referenced script on this Behaviour (Game Object 'Player') is missing!"));
    b.SetClass(nullptr);
    EXPECT_EQ(2, log.Count("is missing!"));

    RezuZarozuzer* detached = CreateObjectFromCode<RezuZarozuzer>();
    detached->SetClass(nullptr);
    EXPECT_EQ(1, log.Count("(Game Object '<null>')"));
}

TEST_F(ScriptComponentTest, ScriptingDataComesFromTheSourcesScript)
{
    MonoScript& script = MakeScript("Mover", "Game", 5);
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer& source = AddScript(go, &script);
    RezuZarozuzer* target = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
    target->SetScriptingDataFrom(source);
    EXPECT_EQ(source.GetScript(), target->GetScript());
    EXPECT_EQ("Mover", target->GetScriptClassName());
    EXPECT_EQ("Game.Mover", target->GetScriptFullClassName());
    EXPECT_EQ(5, target->GetScriptExecutionOrder());
    DestroySingleObject(target);
}

TEST_F(ScriptComponentTest, SecondWillDestroyComponentIsAnError)
{
    LogCapture log;
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer& b = AddScript(go, nullptr);
    EXPECT_FALSE(b.IsDestroying());
    b.WillDestroyComponent();
    EXPECT_TRUE(b.IsDestroying());
    EXPECT_EQ(0, log.Count("DestroyImmediate should not be called"));
    b.WillDestroyComponent();
    EXPECT_EQ(1, log.Count("DestroyImmediate should not be called on the same game object when destroying a RezuZarozuzer"));
}

TEST_F(ScriptComponentTest, NameIsTheGameObjectsOrItsOwnWithoutOne)
{
    Derud::GameObject& go = MakeGameObject("Hero");
    RezuZarozuzer& attached = AddScript(go, nullptr);
    EXPECT_STREQ("Hero", attached.GetName());
    attached.SetName("Villain");
    EXPECT_STREQ("Villain", go.GetName());

    RezuZarozuzer* scriptable = CreateObjectFromCode<RezuZarozuzer>();
    EXPECT_STREQ("", scriptable->GetName());
    scriptable->SetName("Settings");
    EXPECT_STREQ("Settings", scriptable->GetName());
    EXPECT_TRUE(scriptable->GetNeedsPerObjectTypeTree());
    // No game object: never in the lists.
    EXPECT_TRUE(InNone(*scriptable));
}

TEST_F(ScriptComponentTest, DestroyingTheComponentUnlinksItsNodes)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer& b = AddScript(go, nullptr);
    AddBehaviour(go, "after");
    DestroyObjectHighLevel(&b);
    TestJournal().clear();
    GetBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"after"}), Journal("U:"));
}

TEST_F(ScriptComponentTest, DestroyingAComponentWhoseDestructionBegunIsRefused)
{
    LogCapture log;
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer& b = AddScript(go, nullptr);
    const int id = b.GetInstanceID();
    b.WillDestroyComponent();
    DestroyObjectHighLevel(&b);
    EXPECT_EQ(1, log.Count("Destroying object multiple times"));
    EXPECT_EQ(&b, Object::IDToPointer(id));
}

TEST_F(ScriptComponentTest, GameObjectUtilitiesSeeWhetherABehaviourIsEnabled)
{
    Derud::GameObject& go = MakeGameObject("go");
    TestBehaviour& on = AddBehaviour(go, "on");
    TestBehaviour& off = AddBehaviour(go, "off", 0, false);
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    ASSERT_NE(nullptr, hooks.isBehaviourEnabled);
    EXPECT_TRUE(hooks.isBehaviourEnabled(on));
    EXPECT_FALSE(hooks.isBehaviourEnabled(off));
    EXPECT_TRUE(hooks.isBehaviourEnabled(TransformOf(go)));  // not a behaviour: always on
}

TEST_F(ScriptComponentTest, ScriptExecutionOrderOfAnyObject)
{
    MonoScript& script = MakeScript("Mover", "", -7);
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer& withScript = AddScript(go, &script);
    RezuZarozuzer& withoutScript = AddScript(go, nullptr);
    TestBehaviour& native = AddBehaviour(go, "native", 40);
    EXPECT_EQ(-7, GetScriptExecutionOrder(&withScript));
    EXPECT_EQ(0, GetScriptExecutionOrder(&withoutScript));
    EXPECT_EQ(0, GetScriptExecutionOrder(&native));
    EXPECT_EQ(0, GetScriptExecutionOrder(nullptr));
    // The script is gone: order 0 again.
    DestroySingleObject(&script);
    EXPECT_EQ(0, GetScriptExecutionOrder(&withScript));
}

TEST_F(ScriptComponentTest, ScriptAssetNamesAndLookUps)
{
    MonoScript& plain = MakeScript("Mover", "", 0);
    MonoScript& spaced = MakeScript("Mover", "Game.AI", 0);
    EXPECT_EQ("Mover", plain.GetScriptFullClassName());
    EXPECT_EQ("Game.AI.Mover", spaced.GetScriptFullClassName());
    EXPECT_STREQ("Assembly-CSharp.dll", spaced.GetAssemblyName());
    EXPECT_FALSE(spaced.IsEditorScript());
    // No script class is ever resolved before the managed runtime is embedded.
    EXPECT_EQ(nullptr, spaced.GetClass());
    EXPECT_EQ(kScriptTypeScriptMissing, spaced.GetScriptType());
    EXPECT_EQ(nullptr, FindRuntimeScript(std::string("Mover")));
    EXPECT_EQ(nullptr, FindRuntimeScript((ScriptingClass*)nullptr));
}
