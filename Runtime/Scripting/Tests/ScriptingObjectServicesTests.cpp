// The object services of the script API: messages to script components, destruction for
// script code, scriptable objects, FindObjectsOfType and components by type name.

#include <map>
#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;
using Derud::Component;
using Derud::GameObject;

namespace
{
ScriptingClass* ServiceClass(const char* name)
{
    return TestClass(name, "DerudTests.Services");
}

// The scene's game objects by name, for the receivers' actions.
std::map<std::string, int>& SceneNames()
{
    // Shared by the native calls below and the fixture. It holds instance ids and not pointers, so
    // an object destroyed in the meantime is looked up as null instead of being reached through a
    // stale pointer. Names have to be unique within a test: a second object of the same name
    // replaces the first id, and TearDown then no longer finds the first object.
    static std::map<std::string, int> names;
    return names;
}

Transform& TransformOf(GameObject& go)
{
    return *static_cast<Transform*>(go.QueryComponentTransform());
}

// A failed add is reported with the engine's error text but does not stop the test; the null is
// passed on to the caller.
Component* AddScript(GameObject& go, ScriptingClass* klass)
{
    std::string error;
    Component* component = AddComponent(go, CLASS_RezuZarozuzer, klass, &error);
    EXPECT_NE(nullptr, component) << error;
    return component;
}

void SetString(ScriptingObject* instance, const char* field, const std::string& value)
{
    ScriptingField* f = scripting_class_get_field_from_name(scripting_object_get_class(instance), field);
    // ASSERT_ returns from this helper only, so the calling test goes on after a missing field.
    ASSERT_NE(nullptr, f) << field;
    scripting_object_set_ref_field(instance, f, scripting_string_new(value.c_str()));
}

// A game object named `name` with a Transform and a receiver tagged with the name.
GameObject& MakeReceiver(const std::string& name, GameObject* parent, const char* action = "", const char* argument = "",
                         const char* className = "Receiver")
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    // Recorded before the script is added, so TearDown can clean the object up even if adding the
    // receiver fails.
    SceneNames()[name] = go.GetInstanceID();
    if (parent != nullptr)
        TransformOf(go).SetParent(&TransformOf(*parent));
    // The Transform is component 0 and this receiver component 1; the tests rely on that order
    // when they call GetComponentAtIndex(1).
    Component* receiver = AddScript(go, ServiceClass(className));
    if (receiver != nullptr && receiver->GetCachedScriptingObject() != nullptr)
    {
        // Tag is what the receiver writes to the journal. Action and Argument select what it does
        // when a message arrives, and with an empty action it only writes.
        SetString(receiver->GetCachedScriptingObject(), "Tag", name);
        SetString(receiver->GetCachedScriptingObject(), "Action", action);
        SetString(receiver->GetCachedScriptingObject(), "Argument", argument);
    }
    return go;
}

// Called from a receiver while a message is still being sent, so the game object disappears under
// the running send loop. A wrapper without an engine side is ignored.
void NativeDestroyOwnGameObject(ScriptingObject* self)
{
    Component* component = static_cast<Component*>(Scripting::GetCachedPtrFromScriptingWrapper(self));
    if (component != nullptr)
        Scripting::DestroyObjectFromScriptingImmediate(component->GetGameObjectPtr(), false);
}

void NativeAddChild(ScriptingObject* self, ICallString name, bool underParent)
{
    Component* component = static_cast<Component*>(Scripting::GetCachedPtrFromScriptingWrapper(self));
    if (component == nullptr)
        return;
    GameObject* parent = component->GetGameObjectPtr();
    // Moves up one level, so the new object becomes a sibling of the caller. The caller's game
    // object must have a parent here: called from "first", the new object lands under "root".
    if (underParent)
        parent = TransformOf(*parent).GetParent()->GetGameObjectPtr();
    // The new receiver gets no action of its own, so it cannot change the hierarchy any further.
    MakeReceiver(name.AsUTF8(), parent);
}

void NativeDestroyNamed(ICallString name)
{
    // Goes through the recorded id, so the name has to be one given to MakeReceiver in the same
    // test.
    Scripting::DestroyObjectFromScriptingImmediate(Object::IDToPointer(SceneNames()[name.AsUTF8()]), false);
}

void RegisterServiceTestCalls()
{
    // The string must match namespace, class and method of the extern declaration in the script
    // assembly. It carries no parameter list, so the native signature has to be kept in step by
    // hand.
    scripting_add_internal_call("DerudTests.Services.Native::DestroyOwnGameObject", (const void*)&NativeDestroyOwnGameObject);
    scripting_add_internal_call("DerudTests.Services.Native::AddChild", (const void*)&NativeAddChild);
    scripting_add_internal_call("DerudTests.Services.Native::DestroyNamed", (const void*)&NativeDestroyNamed);
}
// A namespace-scope object: its constructor takes the function during static initialization,
// before a test can run.
InternalCallRegistration sServiceTestCalls(&RegisterServiceTestCalls);

std::string TakeJournal()
{
    // Take hands out the journal and empties it, so two calls in a row split the entries: each
    // returns what was written since the one before.
    ScriptingInvocation take(ServiceClass("Receiver"), "Take");
    ScriptingException* exception = nullptr;
    return ToString(take.Invoke(&exception));
}

class ObjectServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Destruction requested by script code waits in the delayed call manager of the context. A
        // fresh one per test keeps queued calls from leaking into the next test, and it has to be
        // in the context before anything is destroyed with a delay.
        m_DelayedCalls = CreateObjectFromCode<DelayedCallManager>();
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_DelayedCalls);
        // The journal lives on the script side and outlasts a test, so leftovers are thrown away
        // here.
        TakeJournal();
    }

    void TearDown() override
    {
        for (const auto& entry : SceneNames())
        {
            // Looked up again for each entry: destroying a parent takes its children along, so an
            // id later in the map may already be gone.
            if (Object* object = Object::IDToPointer(entry.second))
                DestroyObjectHighLevel(object);
        }
        SceneNames().clear();
        // Calls still waiting, such as a destruction five seconds away, are dropped before the
        // manager goes. The context pointer is cleared last so that it does not keep pointing at
        // the destroyed manager.
        m_DelayedCalls->ClearAll();
        DestroySingleObject(m_DelayedCalls);
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
    }

    static bool Exists(const std::string& name) { return Object::IDToPointer(SceneNames()[name]) != nullptr; }
    static GameObject& Named(const std::string& name) { return *static_cast<GameObject*>(Object::IDToPointer(SceneNames()[name])); }

    DelayedCallManager* m_DelayedCalls = nullptr;
};

TEST_F(ObjectServicesTest, MessagesReachEveryScriptComponentThatHasTheMethod)
{
    GameObject& go = MakeReceiver("a", nullptr);
    Component* disabled = AddScript(go, ServiceClass("Receiver"));
    SetString(disabled->GetCachedScriptingObject(), "Tag", "disabled");
    static_cast<Behaviour*>(disabled)->SetEnabled(false);
    // Deaf has no Ping, yet it does not turn the result to false: one component with the method is
    // enough.
    AddScript(go, ServiceClass("Deaf"));

    EXPECT_TRUE(Scripting::SendScriptingMessage(go, "Ping", nullptr));
    // A disabled script component still receives; only the game object's activity counts.
    EXPECT_EQ("a;disabled;", TakeJournal());
    EXPECT_TRUE(Scripting::SendScriptingMessage(go, std::string("Echo"), scripting_string_new("hi"), 1));
    EXPECT_EQ("a=hi;disabled=hi;", TakeJournal());
    // False means that no component had the method; a null method name gives the same answer.
    EXPECT_FALSE(Scripting::SendScriptingMessage(go, "NoSuchMethod", nullptr));
    EXPECT_FALSE(Scripting::SendScriptingMessage(go, nullptr, nullptr));
}

TEST_F(ObjectServicesTest, AnInactiveGameObjectReceivesNothing)
{
    GameObject& go = MakeReceiver("a", nullptr);
    go.SetSelfActive(false);
    EXPECT_FALSE(Scripting::SendScriptingMessage(go, "Ping", nullptr));
    // The object's own inactivity is enough to stop a broadcast that starts at it.
    EXPECT_FALSE(Scripting::BroadcastScriptingMessage(go, "Ping", nullptr));
    EXPECT_EQ("", TakeJournal());
}

TEST_F(ObjectServicesTest, AReceiverThatDestroysItsGameObjectEndsTheSending)
{
    GameObject& go = MakeReceiver("a", nullptr, "destroy own game object");
    // Added after the destroying receiver, so its turn would come next. Its missing tag in the
    // journal shows that the send loop stops once the game object is gone.
    Component* second = AddScript(go, ServiceClass("Receiver"));
    SetString(second->GetCachedScriptingObject(), "Tag", "second");
    EXPECT_TRUE(Scripting::SendScriptingMessage(go, "Ping", nullptr));
    EXPECT_EQ("a;", TakeJournal());
    // Asked by name, because `go` and `second` refer to destroyed objects from here on. The result
    // above is still true, as the first receiver did get the message.
    EXPECT_FALSE(Exists("a"));
}

TEST_F(ObjectServicesTest, UpwardsGoesFromTheObjectToTheRoot)
{
    GameObject& root = MakeReceiver("root", nullptr);
    GameObject& child = MakeReceiver("child", &root);
    GameObject& leaf = MakeReceiver("leaf", &child);
    // Not on the path from leaf to root, so it must stay out of the journal.
    MakeReceiver("sibling", &root);
    EXPECT_TRUE(Scripting::SendScriptingMessageUpwards(leaf, "Ping", nullptr));
    EXPECT_EQ("leaf;child;root;", TakeJournal());
    EXPECT_FALSE(Scripting::SendScriptingMessageUpwards(leaf, std::string("NoSuchMethod"), nullptr, 0));
}

TEST_F(ObjectServicesTest, BroadcastIsDepthFirstInTransformOrder)
{
    GameObject& root = MakeReceiver("root", nullptr);
    GameObject& a = MakeReceiver("a", &root);
    // The grandchild tells the orders apart: depth first gives a, a1, b, while level by level
    // would give a, b, a1.
    MakeReceiver("a1", &a);
    MakeReceiver("b", &root);
    EXPECT_TRUE(Scripting::BroadcastScriptingMessage(root, "Ping", nullptr));
    EXPECT_EQ("root;a;a1;b;", TakeJournal());
    // The overload taking a std::string and options has to visit in the same order. The journal
    // was emptied just above, so the second run is compared on its own.
    EXPECT_TRUE(Scripting::BroadcastScriptingMessage(root, std::string("Ping"), nullptr, 0));
    EXPECT_EQ("root;a;a1;b;", TakeJournal());
}

// Which children a broadcast visits while its receivers change the hierarchy.
struct BroadcastCase
{
    const char* rootAction;
    const char* rootArgument;
    const char* firstChildAction;
    const char* firstChildArgument;
    // The expected tags in the order of receipt, each followed by a semicolon.
    const char* journal;
};

// Takes set-up and clean-up from the fixture, so each parameter case starts with an empty scene
// and journal.
class BroadcastWhileChanging : public ObjectServicesTest, public testing::WithParamInterface<BroadcastCase>
{
};

TEST_P(BroadcastWhileChanging, TakesTheChildrenAfterTheObjectsOwnReceivers)
{
    const BroadcastCase& c = GetParam();
    GameObject& root = MakeReceiver("root", nullptr, c.rootAction, c.rootArgument);
    MakeReceiver("first", &root, c.firstChildAction, c.firstChildArgument);
    // Exists before the broadcast starts. In the "add sibling" case "late" is attached behind it
    // while "first" is being visited; if the children were read live, the journal would end in
    // "second;late;".
    MakeReceiver("second", &root);
    // True in the cases where objects vanish too, since the root's own receiver was reached before
    // anything was destroyed.
    EXPECT_TRUE(Scripting::BroadcastScriptingMessage(root, "Ping", nullptr));
    EXPECT_EQ(c.journal, TakeJournal());
}

INSTANTIATE_TEST_SUITE_P(
    ObjectServices, BroadcastWhileChanging,
    testing::Values(
        // A child the root's receiver adds to the root is visited.
        BroadcastCase{"add child", "added", "", "", "root;first;second;added;"},
        // A child added to the root while its children are visited is not.
        BroadcastCase{"", "", "add sibling", "late", "root;first;second;"},
        // A child destroyed before its turn is skipped.
        BroadcastCase{"", "", "destroy named", "second", "root;first;"},
        // A root destroyed by its own receiver ends the broadcast.
        BroadcastCase{"destroy own game object", "", "", "", "root;"}));

TEST_F(ObjectServicesTest, DestroyWithoutDelayDisablesBehavioursDownToTheDirectChildren)
{
    GameObject& root = MakeReceiver("root", nullptr);
    GameObject& child = MakeReceiver("child", &root);
    GameObject& grandchild = MakeReceiver("grandchild", &child);
    // Index 1 is the receiver, behind the Transform at 0.
    auto enabled = [](GameObject& go) { return static_cast<Behaviour&>(go.GetComponentAtIndex(1)).GetEnabled(); };

    // A delay of zero still only queues the destruction. What happens at once is the disabling, so
    // the objects exist but their behaviours are off until the manager runs.
    Scripting::DestroyObjectFromScripting(PPtr<Object>(&root), 0.0f);
    EXPECT_FALSE(enabled(root));
    EXPECT_FALSE(enabled(child));
    // Disabling stops one level down, although the destruction itself takes the whole subtree, as
    // the last check shows.
    EXPECT_TRUE(enabled(grandchild));
    EXPECT_TRUE(Exists("root"));
    // Runs the queued destruction. The references above are dead afterwards, so the remaining
    // checks go by name.
    m_DelayedCalls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_FALSE(Exists("root"));
    EXPECT_FALSE(Exists("grandchild"));
}

TEST_F(ObjectServicesTest, DestroyOfABehaviourDisablesItAndADelayWaits)
{
    GameObject& go = MakeReceiver("go", nullptr);
    Behaviour& behaviour = static_cast<Behaviour&>(go.GetComponentAtIndex(1));
    // Kept because the reference can no longer be asked for its id once the manager has run.
    const int behaviourID = behaviour.GetInstanceID();
    Scripting::DestroyObjectFromScripting(PPtr<Object>(&behaviour), 0.0f);
    EXPECT_FALSE(behaviour.GetEnabled());
    m_DelayedCalls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, Object::IDToPointer(behaviourID));
    // Destroying a component leaves its game object alive.
    EXPECT_TRUE(Exists("go"));

    // With a delay nothing is disabled now.
    GameObject& later = MakeReceiver("later", nullptr);
    // The manager is not updated after this call, so the destruction stays queued and TearDown
    // drops it.
    Scripting::DestroyObjectFromScripting(PPtr<Object>(&later), 5.0f);
    EXPECT_TRUE(static_cast<Behaviour&>(later.GetComponentAtIndex(1)).GetEnabled());
    EXPECT_TRUE(Exists("later"));
    // A reference to nothing does nothing.
    Scripting::DestroyObjectFromScripting(PPtr<Object>(), 0.0f);
}

TEST_F(ObjectServicesTest, ImmediateDestructionAndUnloading)
{
    GameObject& go = MakeReceiver("go", nullptr);
    Scripting::DestroyObjectFromScriptingImmediate(&go, true);
    EXPECT_FALSE(Exists("go"));
    // Null is accepted and does nothing, as with the unloading call at the end.
    Scripting::DestroyObjectFromScriptingImmediate(nullptr, false);

    MonoScript* asset = CreateObjectFromCode<MonoScript>();
    // Read before unloading, since the pointer cannot be used to ask afterwards.
    const int assetID = asset->GetInstanceID();
    Scripting::UnloadAssetFromScripting(asset);
    EXPECT_EQ(nullptr, Object::IDToPointer(assetID));
    Scripting::UnloadAssetFromScripting(nullptr);
}

TEST_F(ObjectServicesTest, ScriptableObjectsFromATypeHaveAnEngineSideWithoutGameObject)
{
    // Takes the System.Type object of the class, not the class itself.
    ScriptingObject* notes = Scripting::CreateScriptableObjectWithType(scripting_class_get_object(ServiceClass("Notes")), true);
    ASSERT_NE(nullptr, notes);
    EXPECT_EQ(ServiceClass("Notes"), scripting_object_get_class(notes));
    RezuZarozuzer* engineSide = static_cast<RezuZarozuzer*>(Scripting::GetCachedPtrFromScriptingWrapper(notes));
    ASSERT_NE(nullptr, engineSide);
    // The wrapper holds both the engine pointer and the instance id, and the two must name the
    // same object.
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(notes), engineSide->GetInstanceID());
    EXPECT_EQ(nullptr, engineSide->GetGameObjectPtr());
    EXPECT_EQ(1, (int)engineSide->GetScriptType());
    // The link runs both ways: wrapper to engine side above, engine side back to the same wrapper
    // here.
    EXPECT_EQ(notes, engineSide->GetInstance());
    EXPECT_EQ(nullptr, Scripting::CreateScriptableObjectWithType(nullptr, true));
    // Scriptable objects are not in SceneNames, so TearDown would not reach this one.
    DestroySingleObject(engineSide);
}

TEST_F(ObjectServicesTest, ScriptableObjectsByClassNameNeedARuntimeScriptOfTheRightKind)
{
    LogCapture log;
    EXPECT_EQ(nullptr, Scripting::CreateScriptableObject("NoSuchNotes"));
    EXPECT_EQ(1, log.Count("Instance of NoSuchNotes couldn't be created because there is no script with that name."));

    // With a script of this name present the lookup succeeds, and creation now fails at the base
    // class check with a different message than for an unknown name.
    ASSERT_NE(nullptr, CreateMonoScriptFromScriptingType(ServiceClass("Deaf")));
    EXPECT_EQ(nullptr, Scripting::CreateScriptableObject("Deaf"));
    EXPECT_EQ(1, log.Count("Instance of Deaf couldn't be created. The the script class needs to derive from ScriptableObject."));

    ASSERT_NE(nullptr, CreateMonoScriptFromScriptingType(ServiceClass("Notes")));
    // Found by the bare class name, without a namespace; this works only because the script was
    // created from the class just before.
    ScriptingObject* notes = Scripting::CreateScriptableObject("Notes");
    ASSERT_NE(nullptr, notes);
    EXPECT_EQ(ServiceClass("Notes"), scripting_object_get_class(notes));
    RezuZarozuzer* engineSide = static_cast<RezuZarozuzer*>(Scripting::GetCachedPtrFromScriptingWrapper(notes));
    ASSERT_NE(nullptr, engineSide);
    EXPECT_EQ("Notes", engineSide->GetScriptClassName());
    DestroySingleObject(engineSide);
}

TEST_F(ObjectServicesTest, AScriptableObjectMadeWithNewIsAdoptedWithAWarning)
{
    // Not constructed: the ScriptableObject constructor itself makes the engine side (through
    // this very service), and here the service is called on its own.
    ScriptingObject* notes = scripting_object_new(ServiceClass("Notes"));
    LogCapture log;
    Scripting::CreateEngineScriptableObject(notes);
    // Asserted and not merely expected, because the next lines read entry 0.
    ASSERT_EQ(1u, log.Entries().size());
    // The message gives the class first with its namespace and then, after "new", without it.
    EXPECT_EQ("DerudTests.Services.Notes must be instantiated using the ScriptableObject.CreateInstance method instead of new Notes.",
              log.Entries()[0].message);
    EXPECT_EQ(2, log.Entries()[0].logType); // a warning
    RezuZarozuzer* engineSide = static_cast<RezuZarozuzer*>(Scripting::GetCachedPtrFromScriptingWrapper(notes));
    ASSERT_NE(nullptr, engineSide);
    EXPECT_EQ(notes, engineSide->GetInstance());
    EXPECT_NE(0, Scripting::GetInstanceIDFromScriptingWrapper(notes));
    // Once it has an engine side nothing more happens.
    Scripting::CreateEngineScriptableObject(notes);
    EXPECT_EQ(1u, log.Entries().size());
    EXPECT_EQ(engineSide, Scripting::GetCachedPtrFromScriptingWrapper(notes));
    DestroySingleObject(engineSide);
}

TEST_F(ObjectServicesTest, FindObjectsOfTypeFiltersByModeAndWrapperClass)
{
    // The order of creation fixes the expected results: run-time ids go down, so "hidden", made
    // after "inactive" and "active", has the lowest id of the three and is listed first.
    GameObject& active = MakeReceiver("active", nullptr);
    GameObject& inactive = MakeReceiver("inactive", nullptr);
    inactive.SetSelfActive(false);
    GameObject& hidden = MakeReceiver("hidden", nullptr);
    // Set on the script component, not on the game object. With this value the component turns up
    // under kFindAll only.
    hidden.GetComponentAtIndex(1).SetHideFlags(4);
    ScriptingObject* notes = Scripting::CreateScriptableObjectWithType(scripting_class_get_object(ServiceClass("Notes")), true);
    Object* notesObject = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(notes));

    auto wrappers = [](ScriptingArray* array) {
        std::vector<ScriptingObject*> result;
        // A null array reads as an empty list, so a failed search shows up as a mismatch and not
        // as a crash.
        for (uintptr_t i = 0; array != nullptr && i < scripting_array_length(array); ++i)
            result.push_back(scripting_array_get_ref(array, i));
        return result;
    };
    auto script = [](GameObject& go) { return go.GetComponentAtIndex(1).GetCachedScriptingObject(); };
    ScriptingObject* behaviourType = scripting_class_get_object(scripting_class_from_name(Manager().GetImageFromAssemblyIndex(0), "VuzerAroved", "RezuZarozuzer"));

    // Ascending instance id: the newest run-time objects (most negative ids) come first.
    ScriptingArray* inScene = Scripting::FindObjectsOfType(behaviourType, Scripting::kFindActiveSceneObjects);
    // Compares wrapper pointers, so the search has to return the very wrapper the component
    // already has, not a new one.
    EXPECT_EQ((std::vector<ScriptingObject*>{script(active)}), wrappers(inScene));
    // The array has the requested type as its element type, so script code can cast it to an array
    // of that type.
    EXPECT_STREQ("RezuZarozuzer", scripting_class_get_name(scripting_class_get_element_class(scripting_object_get_class(inScene))));
    // This mode adds the component on the inactive game object but still leaves out the hidden
    // one; kFindAll below adds that too.
    EXPECT_EQ((std::vector<ScriptingObject*>{script(inactive), script(active)}),
              wrappers(Scripting::FindObjectsOfType(behaviourType, Scripting::kFindIncludingAssets)));
    EXPECT_EQ((std::vector<ScriptingObject*>{script(hidden), script(inactive), script(active)}),
              wrappers(Scripting::FindObjectsOfType(behaviourType, Scripting::kFindAll)));
    // A scriptable object is found by its own type, also among the scene objects.
    EXPECT_EQ((std::vector<ScriptingObject*>{notes}),
              wrappers(Scripting::FindObjectsOfType(scripting_class_get_object(ServiceClass("Notes")), Scripting::kFindActiveSceneObjects)));
    // The receivers' own class only: Deaf is not a Receiver.
    EXPECT_EQ(3u, wrappers(Scripting::FindObjectsOfType(scripting_class_get_object(ServiceClass("Receiver")), Scripting::kFindAll)).size());

    LogCapture log;
    EXPECT_EQ(nullptr, Scripting::FindObjectsOfType(nullptr, Scripting::kFindAll));
    EXPECT_EQ(1, log.Count("FindAllObjectsOfType: Invalid Type"));
    // A valid type outside the engine's object hierarchy is refused with its own message, which
    // names the type without its namespace.
    EXPECT_EQ(nullptr, Scripting::FindObjectsOfType(scripting_class_get_object(CorlibClass("System", "String")), Scripting::kFindAll));
    EXPECT_EQ(1, log.Count("FindAllObjectsOfType: The type has to be derived from VuzerAroved.Object. Type is String."));
    // Not recorded in SceneNames, so it is destroyed here.
    DestroySingleObject(notesObject);
}

TEST_F(ObjectServicesTest, FindObjectsOfTypeHandlesMoreObjectsThanTheStackBufferHolds)
{
    // 300 wrappers need 2400 bytes: the list moves to the heap.
    std::vector<TextAsset*> assets;
    for (int i = 0; i < 300; ++i)
        assets.push_back(CreateObjectFromCode<TextAsset>());
    ScriptingObject* type = scripting_class_get_object(scripting_class_from_name(Manager().GetImageFromAssemblyIndex(0), "VuzerAroved", "TextAsset"));
    ScriptingArray* found = Scripting::FindObjectsOfType(type, Scripting::kFindAll);
    ASSERT_NE(nullptr, found);
    // A lower bound, so text assets that are alive for other reasons do not fail the test.
    EXPECT_LE(300u, scripting_array_length(found));
    // The last asset created has the lowest id and so comes first in ascending order. This also
    // shows that the list stays sorted after its move to the heap.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(assets.back()), scripting_array_get_ref(found, 0));
    for (TextAsset* asset : assets)
        DestroySingleObject(asset);
}

TEST_F(ObjectServicesTest, ComponentByTypeName)
{
    // A derived class, so that the lookup through the base class "Receiver" further down has
    // something to prove.
    GameObject& go = MakeReceiver("go", nullptr, "", "", "DerivedReceiver");
    // A script class that shares its name with an engine component, placed at index 2 behind the
    // receiver.
    Component* rect = AddScript(go, TestClass("RectTransform", ""));
    ASSERT_NE(nullptr, rect);

    EXPECT_EQ(Scripting::ScriptingWrapperFor(&TransformOf(go)), Scripting::GetScriptingWrapperOfComponentOfGameObject(go, "Transform"));
    // An engine base class matches components derived from it. Both scripts are behaviours, and
    // the one at the lower index is returned.
    EXPECT_EQ(go.GetComponentAtIndex(1).GetCachedScriptingObject(), Scripting::GetScriptingWrapperOfComponentOfGameObject(go, "Behaviour"));
    // An engine component class the object lacks: null, although a script class has that name.
    EXPECT_EQ(nullptr, Scripting::GetScriptingWrapperOfComponentOfGameObject(go, "RectTransform"));
    // A script component's full class name.
    EXPECT_EQ(go.GetComponentAtIndex(1).GetCachedScriptingObject(),
              Scripting::GetScriptingWrapperOfComponentOfGameObject(go, "DerudTests.Services.DerivedReceiver"));
    // Through a run-time script's class, a derived component counts.
    ASSERT_NE(nullptr, CreateMonoScriptFromScriptingType(ServiceClass("Receiver")));
    // The component is a DerivedReceiver, whose name differs from the one asked for; it is found
    // because its class derives from the script's class.
    EXPECT_EQ(go.GetComponentAtIndex(1).GetCachedScriptingObject(), Scripting::GetScriptingWrapperOfComponentOfGameObject(go, "Receiver"));
    // The class exists, but no component of it is attached, so the result is null. An empty name
    // gives null as well.
    EXPECT_EQ(nullptr, Scripting::GetScriptingWrapperOfComponentOfGameObject(go, "DerudTests.Services.Deaf"));
    EXPECT_EQ(nullptr, Scripting::GetScriptingWrapperOfComponentOfGameObject(go, ""));
}
}
