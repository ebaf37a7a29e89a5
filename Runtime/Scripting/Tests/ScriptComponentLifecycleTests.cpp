// Script components driven through C# classes: the order of Awake, OnEnable, Start, the update
// family, OnDisable and OnDestroy, and what script code may do to its own component meanwhile.

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptComponentTestSupport.h"

using namespace script_component_test;

namespace
{
class ScriptComponentLifecycle : public ScriptComponentTest
{
};

TEST_F(ScriptComponentLifecycle, MessagesArriveInLifeOrder)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "Lifecycle");
    ASSERT_NE(nullptr, behaviour);
    ASSERT_NE(nullptr, behaviour->GetInstance());
    EXPECT_EQ(kScriptTypeRezuZarozuzerDerived, behaviour->GetScriptType());
    // Added enabled to an active game object: Awake and OnEnable at once, Start waits.
    EXPECT_EQ("Awake,OnEnable", JoinedJournal());
    EXPECT_FALSE(behaviour->GetDidStart());

    Journal().clear();
    RunFrame(0.1, true);
    // Start comes from the start-up pass of the first frame, before any update call.
    EXPECT_EQ("Start,|fixed,FixedUpdate,|update,Update,|late,LateUpdate,|end", JoinedJournal());

    Journal().clear();
    RunFrame(0.1, true);
    EXPECT_EQ("|fixed,FixedUpdate,|update,Update,|late,LateUpdate,|end", JoinedJournal());

    Journal().clear();
    behaviour->SetEnabled(false);
    RunFrame();
    behaviour->SetEnabled(true);
    EXPECT_EQ("OnDisable,OnEnable", JoinedJournal());

    Journal().clear();
    DestroyObjectHighLevel(&go);
    EXPECT_EQ("OnDisable,OnDestroy", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, StartComesFromTheFirstPerFrameCallWhenThatIsFirst)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "Lifecycle");
    Journal().clear();
    // The fixed step before the frame's start-up pass: FixedUpdate's call makes the start.
    GetFixedBehaviourManager().Update();
    EXPECT_EQ("Start,FixedUpdate", JoinedJournal());
    Journal().clear();
    RunFrame();
    EXPECT_EQ("FixedUpdate,Update,LateUpdate", JoinedJournal());
    EXPECT_TRUE(behaviour->GetDidStart());
}

TEST_F(ScriptComponentLifecycle, DestroyInAwakeGetsNoOnEnableAndNoStart)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "DestroysItselfInAwake");
    const int id = behaviour->GetInstanceID();
    // Destroy disables at once (OnDisable, Awake having run) and destroys at the next pass.
    EXPECT_EQ("Awake,OnDisable", JoinedJournal());
    Journal().clear();
    RunFrame();
    EXPECT_EQ("OnDestroy", JoinedJournal());
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}

TEST_F(ScriptComponentLifecycle, DestroyImmediateInAwakeEndsTheComponentInsideTheCall)
{
    Derud::GameObject& go = MakeGameObject("go");
    std::string error;
    Derud::Component* component = AddComponent(go, CLASS_RezuZarozuzer, Class("DestroysItselfImmediatelyInAwake"), &error);
    EXPECT_EQ(nullptr, component);
    // The destruction leaves the lists first (OnDisable: Awake has run), then OnDestroy; no
    // OnEnable and no Start ever.
    EXPECT_EQ("Awake,OnDisable,OnDestroy", JoinedJournal());
    Journal().clear();
    RunFrame();
    EXPECT_EQ("", JoinedJournal());
    EXPECT_EQ(1, go.GetComponentCount()); // the transform only
}

TEST_F(ScriptComponentLifecycle, DisableInFirstAwakeLeavesTheListsAndGetsOnDisableFromInsideAwake)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "DisablesItselfInAwake");
    EXPECT_EQ("Awake,OnDisable", JoinedJournal());
    EXPECT_FALSE(behaviour->GetUpdateNode().IsInList());
    Journal().clear();
    RunFrame();
    RunFrame();
    EXPECT_EQ("", JoinedJournal());
    EXPECT_FALSE(behaviour->GetDidStart());

    // Enabled again: OnEnable, then Start before its first update.
    behaviour->SetEnabled(true);
    RunFrame(0.1, true);
    EXPECT_EQ("OnEnable,Start,|fixed,FixedUpdate,|update,Update,|late,LateUpdate,|end", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, AwakeThatThrowsLeavesTheComponentDisabled)
{
    scripting_test::LogCapture log;
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "ThrowsInAwake");
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ("Awake,OnDisable", JoinedJournal());
    EXPECT_EQ(1, log.Count("awake failed"));
    Journal().clear();
    RunFrame();
    EXPECT_EQ("", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, ExceptionsOfOtherCallsAreLoggedAndTheFrameGoesOn)
{
    scripting_test::LogCapture log;
    Derud::GameObject& go = MakeGameObject("go");
    AddScript(go, "ThrowsInUpdate");
    RunFrame();
    RunFrame();
    EXPECT_EQ("Update,LateUpdate,Update,LateUpdate", JoinedJournal());
    EXPECT_EQ(2, log.Count("update failed"));
}

// Update is called through an entry compiled for it: what it throws is logged with the trace
// of the script's frames alone, as through the general invoke.
TEST_F(ScriptComponentLifecycle, AnUpdateExceptionIsLoggedWithTheScriptsTraceAlone)
{
    scripting_test::LogCapture log;
    Derud::GameObject& go = MakeGameObject("go");
    AddScript(go, "ThrowsInUpdate");
    RunFrame();
    const scripting_test::LoggedEntry* logged = nullptr;
    for (const scripting_test::LoggedEntry& entry : log.Entries())
        if (entry.message.find("update failed") != std::string::npos)
            logged = &entry;
    ASSERT_NE(nullptr, logged);
    EXPECT_NE(std::string::npos, logged->message.find("InvalidOperationException")) << logged->message;
    EXPECT_NE(std::string::npos, logged->stackTrace.find("ThrowsInUpdate.Update ()")) << logged->stackTrace;
    EXPECT_EQ(std::string::npos, logged->stackTrace.find("wrapper")) << logged->stackTrace;
}

TEST_F(ScriptComponentLifecycle, DestroyingFromInsideOnDestroyIsRefused)
{
    scripting_test::LogCapture log;
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "DestroysItselfInOnDestroy");
    Journal().clear();
    DestroyObjectHighLevel(behaviour);
    EXPECT_EQ("OnDisable,OnDestroy", JoinedJournal());
    EXPECT_EQ(1, log.Count("Destroying object multiple times") +
                     log.Count("DestroyImmediate should not be called on the same game object when destroying a RezuZarozuzer"));
    EXPECT_EQ(1, go.GetComponentCount());
}

TEST_F(ScriptComponentLifecycle, MainComesBeforeStart)
{
    Derud::GameObject& go = MakeGameObject("go");
    AddScript(go, "MainAndStart");
    RunFrame();
    EXPECT_EQ("Main,Start", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, DisabledComponentOnActiveObjectAwakesAtLoadAndEnablesLater)
{
    Derud::GameObject& go = MakeGameObject("go", false);
    RezuZarozuzer* behaviour = AddScript(go, "Lifecycle");
    // On an inactive game object nothing runs yet.
    EXPECT_EQ("", JoinedJournal());
    behaviour->SetEnabled(false);
    go.Activate();
    // Activation awakens it: Awake only, since it is disabled.
    EXPECT_EQ("Awake", JoinedJournal());
    Journal().clear();
    RunFrame();
    EXPECT_EQ("", JoinedJournal());
    behaviour->SetEnabled(true);
    RunFrame();
    EXPECT_EQ("OnEnable,Start,FixedUpdate,Update,LateUpdate", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, JoinsOnlyTheListsItsClassHasMethodsFor)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "OnlyUpdate");
    EXPECT_TRUE(GetBehaviourManager().IsInManager(behaviour->GetUpdateNode()));
    EXPECT_FALSE(behaviour->GetFixedUpdateNode().IsInList());
    EXPECT_FALSE(behaviour->GetLateUpdateNode().IsInList());
    // No Start: nothing scheduled, and the start flag is set by the first update.
    EXPECT_FALSE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(behaviour), &RezuZarozuzer::DelayedStartCall));
}

// A start call is scheduled until it has been made; switched off and on after it, the
// component schedules none and Start does not run again.
TEST_F(ScriptComponentLifecycle, AStartedComponentSwitchedOnAgainSchedulesNoStart)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "Lifecycle");
    EXPECT_TRUE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(behaviour), &RezuZarozuzer::DelayedStartCall));
    RunFrame();
    ASSERT_TRUE(behaviour->GetDidStart());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_FALSE(m_DelayedCalls->HasDelayedCall(PPtr<Object>(behaviour), &RezuZarozuzer::DelayedStartCall));
    Journal().clear();
    RunFrame();
    EXPECT_EQ("FixedUpdate,Update,LateUpdate", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, DeactivatingTheGameObjectDisablesWithoutOnDestroy)
{
    Derud::GameObject& go = MakeGameObject("go");
    AddScript(go, "Lifecycle");
    RunFrame();
    Journal().clear();
    go.Deactivate();
    RunFrame();
    EXPECT_EQ("OnDisable", JoinedJournal());
    Journal().clear();
    go.Activate();
    RunFrame();
    EXPECT_EQ("OnEnable,FixedUpdate,Update,LateUpdate", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, ConstructorExceptionIsLoggedAndTheInstanceKept)
{
    scripting_test::LogCapture log;
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = AddScript(go, "ConstructorThrows");
    EXPECT_EQ(1, log.Count("constructor failed"));
    ASSERT_NE(nullptr, behaviour->GetInstance());
    EXPECT_EQ("Awake", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, InvalidClassesGiveNoInstanceAndAWarning)
{
    scripting_test::LogCapture log;
    Derud::GameObject& go = MakeGameObject("Holder");
    RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
    go.AddComponentInternal(behaviour);
    behaviour->SetClass(Class("AbstractBehaviour"));
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    EXPECT_EQ(kScriptTypeClassIsAbstract, behaviour->GetScriptType());
    EXPECT_EQ(1, log.Count("The class named 'DerudTests.Components.AbstractBehaviour' is abstract. The script class can't be abstract!"));
    RunFrame();
    EXPECT_EQ("", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, ScriptableObjectAwakesAndEnablesAtLoadAndDisablesAtDestruction)
{
    RezuZarozuzer* scriptable = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
    scriptable->SetClass(Class("Settings"));
    EXPECT_EQ(kScriptTypeScriptableObjectDerived, scriptable->GetScriptType());
    scriptable->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ("Awake,OnEnable", JoinedJournal());
    Journal().clear();
    DestroyObjectHighLevel(scriptable);
    EXPECT_EQ("OnDisable,OnDestroy", JoinedJournal());
}

TEST_F(ScriptComponentLifecycle, RunTimeScriptIsMadeForAClassAddedByType)
{
    Derud::GameObject& go = MakeGameObject("go");
    ScriptingObject* wrapper = MonoAddComponentWithType(go, scripting_class_get_object(Class("OnlyUpdate")));
    ASSERT_NE(nullptr, wrapper);
    MonoScript* script = GetMonoScriptManager().FindRuntimeScript(Class("OnlyUpdate"));
    ASSERT_NE(nullptr, script);
    EXPECT_STREQ("OnlyUpdate", script->GetScriptClassName().c_str());
    EXPECT_STREQ("DerudTests.Components", script->GetNameSpace());
    EXPECT_STREQ("ScriptComponentTests.dll", script->GetAssemblyName());
    EXPECT_EQ(script, GetMonoScriptManager().FindRuntimeScript(std::string("OnlyUpdate")));
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper)));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(PPtr<MonoScript>(script), behaviour->GetScript());
    // Script and component share the class's one cache.
    EXPECT_EQ(script->GetScriptCache(), behaviour->GetScriptCache());

    // A destroyed run-time script leaves the set when a search meets it.
    const size_t before = GetMonoScriptManager().GetScriptCount();
    DestroyObjectHighLevel(script);
    EXPECT_EQ(nullptr, GetMonoScriptManager().FindRuntimeScript(std::string("OnlyUpdate")));
    EXPECT_EQ(before - 1, GetMonoScriptManager().GetScriptCount());
}

TEST_F(ScriptComponentLifecycle, ScriptableObjectAssetAboutToUnloadGetsOnDisable)
{
    MonoScript* script = CreateMonoScriptFromScriptingType(Class("Settings"));
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(kScriptTypeScriptableObjectDerived, script->GetScriptType());
    RezuZarozuzer* scriptable = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
    // Bound through its class: the run-time script of the class is used.
    scriptable->SetClass(Class("Settings"));
    EXPECT_EQ(PPtr<MonoScript>(script), scriptable->GetScript());
    RezuZarozuzer::ResetAndApplyDefaultReferencesOnNewRezuZarozuzer(*scriptable, true);
    EXPECT_EQ("Awake,OnEnable", JoinedJournal());
    Journal().clear();
    EXPECT_TRUE(scriptable->WillUnloadScriptableObject());
    EXPECT_EQ("OnDisable", JoinedJournal());
}

// The activation queue awakens script components by their scripts' execution order (lowest
// first, the later instance id first among equals), both when a game object is activated and
// when one is instantiated. The added order (A, B, C, D) alone would awaken D, C, B, A.
TEST_F(ScriptComponentLifecycle, AwakeFollowsScriptExecutionOrderOnActivationAndOnInstantiate)
{
    Derud::GameObject& go = MakeGameObject("go", false);
    struct Ordered
    {
        const char* className;
        int order;
    };
    const Ordered ordered[] = {{"AwakeOrderA", 20}, {"AwakeOrderB", -10}, {"AwakeOrderC", 0}, {"AwakeOrderD", 5}};
    std::vector<MonoScript*> scripts;
    for (const Ordered& entry : ordered)
    {
        // The class's run-time script, which a component added by class is bound to.
        MonoScript* script = CreateMonoScriptFromScriptingType(Class(entry.className));
        ASSERT_NE(nullptr, script);
        script->SetExecutionOrder(entry.order);
        scripts.push_back(script);
        RezuZarozuzer* behaviour = AddScript(go, entry.className);
        ASSERT_NE(nullptr, behaviour);
        ASSERT_EQ(PPtr<MonoScript>(script), behaviour->GetScript());
    }
    EXPECT_EQ("", JoinedJournal());

    go.Activate();
    EXPECT_EQ("Awake B,Awake C,Awake D,Awake A", JoinedJournal());

    Journal().clear();
    Object* clone = InstantiateObject(go, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ("Awake B,Awake C,Awake D,Awake A", JoinedJournal());

    // The run-time scripts outlive the test: back to the default order.
    for (MonoScript* script : scripts)
        script->SetExecutionOrder(0);
}
}
