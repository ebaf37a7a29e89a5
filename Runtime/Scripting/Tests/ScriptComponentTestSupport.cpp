/*
 * Supplies the native half of the script component tests: internal calls that C# test classes use
 * to reach the engine, and the fixture that prepares and drives them. Script calls arrive with a
 * managed wrapper, which is resolved to its native object before the work is passed on to
 * coroutines, delayed calls or destruction. Log lines and frame markers meet in one shared
 * journal, which tests compare as a comma-separated string. SetUp loads the test assembly before
 * any class is looked up and installs the clock and the delayed-call manager that RunFrame
 * advances. TearDown undoes this in an order that keeps the manager alive until the objects are
 * gone.
 */
#include "Runtime/Scripting/Tests/ScriptComponentTestSupport.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/DelayedInvocation.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace script_component_test
{
std::vector<std::string>& Journal()
{
    // A function-local static is built on the first call, so the order in which source files
    // initialise their globals does not matter. The list outlives single tests, which is why the
    // fixture clears it at both ends.
    static std::vector<std::string> journal;
    return journal;
}

std::string JoinedJournal()
{
    std::string joined;
    // The comma depends on the text gathered so far, not on the position: "a", "b" gives "a,b",
    // while an empty first line followed by "b" gives just "b".
    for (const std::string& line : Journal())
        joined += (joined.empty() ? "" : ",") + line;
    return joined;
}

namespace
{
const char* const kAssemblyFile = "ScriptComponentTests.dll";

// Resolves a wrapper to its script component. A wrapper without a native object and one whose
// object is of another type end the same way: the null exception is raised and null returned.
// Callers test the result before using it, so the native work is skipped in that case.
RezuZarozuzer* Behaviour(ScriptingObject* wrapper)
{
    Object* object = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(object);
    if (behaviour == nullptr)
        Scripting::RaiseNullExceptionObject(wrapper);
    return behaviour;
}

// ---- native bodies of DerudTests.Components.Engine ---------------------------------------
void NativeLog(ICallString line)
{
    Journal().push_back(line.AsUTF8());
}

ScriptingObject* NativeStartCoroutine(ScriptingObject* self, ScriptingObject* routine)
{
    RezuZarozuzer* behaviour = Behaviour(self);
    return behaviour != nullptr ? behaviour->StartCoroutineManaged2(routine) : nullptr;
}

ScriptingObject* NativeStartCoroutineByName(ScriptingObject* self, ICallString name, ScriptingObject* argument)
{
    RezuZarozuzer* behaviour = Behaviour(self);
    return behaviour != nullptr ? behaviour->StartCoroutineManaged(name.AsUTF8().c_str(), argument) : nullptr;
}

void NativeStopCoroutineByName(ScriptingObject* self, ICallString name)
{
    if (RezuZarozuzer* behaviour = Behaviour(self))
        behaviour->StopCoroutine(name.AsUTF8().c_str());
}

void NativeStopCoroutineEnumerator(ScriptingObject* self, ScriptingObject* routine)
{
    if (RezuZarozuzer* behaviour = Behaviour(self))
        behaviour->StopCoroutineFromEnumeratorManaged(routine);
}

void NativeStopCoroutineObject(ScriptingObject* self, ScriptingObject* routine)
{
    RezuZarozuzer* behaviour = Behaviour(self);
    // A null routine is ignored quietly, whereas a missing component has already raised its
    // exception in Behaviour. The check also has to come before the next line, which asks the
    // routine for its class.
    if (behaviour == nullptr || routine == nullptr)
        return;
    // The managed coroutine object carries the address of its native record in m_Ptr. The field's
    // value is copied straight into the pointer variable, so the C# field must be pointer-sized.
    ScriptingField* field = scripting_class_get_field_from_name(scripting_object_get_class(routine), "m_Ptr");
    Coroutine* record = nullptr;
    scripting_field_get_value(routine, field, &record);
    behaviour->StopCoroutineManaged(record);
}

void NativeStopAllCoroutines(ScriptingObject* self)
{
    if (RezuZarozuzer* behaviour = Behaviour(self))
        behaviour->StopAllCoroutines();
}

void NativeInvokeRepeating(ScriptingObject* self, ICallString name, float delay, float rate)
{
    if (RezuZarozuzer* behaviour = Behaviour(self))
        InvokeDelayed(*behaviour, name.AsUTF8().c_str(), delay, rate);
}

void NativeCancelInvoke(ScriptingObject* self, ICallString name)
{
    if (RezuZarozuzer* behaviour = Behaviour(self))
        CancelInvoke(*behaviour, name.AsUTF8().c_str());
}

void NativeCancelAllInvokes(ScriptingObject* self)
{
    if (RezuZarozuzer* behaviour = Behaviour(self))
        CancelInvoke(*behaviour);
}

bool NativeIsInvoking(ScriptingObject* self, ICallString name)
{
    RezuZarozuzer* behaviour = Behaviour(self);
    if (behaviour == nullptr)
        return false;
    // A null name asks whether any call is pending on the behaviour; a given name limits the
    // question to that method. The null test comes first so that no null string is converted to
    // UTF-8.
    return name.IsNull() ? IsInvoking(*behaviour) : IsInvoking(*behaviour, name.AsUTF8().c_str());
}

Object* EngineObject(ScriptingObject* wrapper)
{
    Object* object = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    if (object == nullptr)
        Scripting::RaiseNullExceptionObject(wrapper);
    return object;
}

void NativeDestroy(ScriptingObject* target)
{
    Object* object = EngineObject(target);
    if (object == nullptr)
        return;
    // The leading :: is needed because the plain name Behaviour finds the helper function above
    // instead of the engine class. Switching the component off before the delayed destruction
    // means it is already disabled while it waits to be destroyed.
    if (::Behaviour* behaviour = dynamic_pptr_cast<::Behaviour>(object))
        behaviour->SetEnabled(false);
    DestroyObjectDelayed(object, 0.0f);
}

void NativeDestroyImmediate(ScriptingObject* target)
{
    if (Object* object = EngineObject(target))
        DestroyObjectHighLevel(object);
}

void NativeSetEnabled(ScriptingObject* target, bool enabled)
{
    // An existing object that is not a behaviour fails the cast and is left alone without an
    // exception; a wrapper with no object behind it has raised one in EngineObject.
    if (::Behaviour* behaviour = dynamic_pptr_cast<::Behaviour>(EngineObject(target)))
        behaviour->SetEnabled(enabled);
}

void NativeReleaseCoroutine(void* record)
{
    Coroutine::CleanupCoroutineGC(record);
}

void RegisterScriptComponentTestCalls()
{
    const char* const prefix = "DerudTests.Components.Engine::";
    struct Entry
    {
        const char* name;
        const void* body;
    };
    // Each name is appended to the prefix and has to match the C# method it serves. The cast to
    // const void* drops the signature, so the compiler cannot notice when a body and its C#
    // declaration disagree; change the two together.
    const Entry entries[] = {
        {"Log", (const void*)&NativeLog},
        {"StartCoroutine", (const void*)&NativeStartCoroutine},
        {"StartCoroutineByName", (const void*)&NativeStartCoroutineByName},
        {"StopCoroutineByName", (const void*)&NativeStopCoroutineByName},
        {"StopCoroutineEnumerator", (const void*)&NativeStopCoroutineEnumerator},
        {"StopCoroutineObject", (const void*)&NativeStopCoroutineObject},
        {"StopAllCoroutines", (const void*)&NativeStopAllCoroutines},
        {"InvokeRepeating", (const void*)&NativeInvokeRepeating},
        {"CancelInvoke", (const void*)&NativeCancelInvoke},
        {"CancelAllInvokes", (const void*)&NativeCancelAllInvokes},
        {"IsInvoking", (const void*)&NativeIsInvoking},
        {"Destroy", (const void*)&NativeDestroy},
        {"DestroyImmediate", (const void*)&NativeDestroyImmediate},
        {"SetEnabled", (const void*)&NativeSetEnabled},
        {"ReleaseCoroutine", (const void*)&NativeReleaseCoroutine},
    };
    for (const Entry& entry : entries)
        scripting_add_internal_call((std::string(prefix) + entry.name).c_str(), entry.body);
}
// Constructing this global during static initialisation hands over the registering function, so no
// test has to call it.
InternalCallRegistration sScriptComponentTestCalls(&RegisterScriptComponentTestCalls);

// The entries are positional: fixed, dynamic, active, then frame. SetUp passes the address of this
// object, so it has to live until TearDown replaces it with null.
const DelayedCallClock kClock = {&TestClock::Fixed, &TestClock::Dynamic, &TestClock::Active, &TestClock::Frame};
}

void ScriptComponentTest::SetUp()
{
    Journal().clear();
    TestClock::Reset();
    // The test assembly is appended to the default names, not put in their place, because its
    // classes build on the default ones. The lookup of "Lifecycle" after loading stops SetUp early
    // if the assembly did not arrive.
    std::vector<std::string> names = scripting_test::DefaultAssemblyNames();
    names.push_back(scripting_test::TestAssemblyPath(kAssemblyFile));
    scripting_test::Manager().SetAssemblyNames(names);
    scripting_test::Manager().LoadAssemblies();
    ASSERT_NE(nullptr, Class("Lifecycle"));

    // Message ids and the per-class handler table, once for the program (the environment's
    // object model does not assign them).
    if (Derud::GameObject::GetMessageHandlerPtr() == nullptr || Derud::GameObject::GetMessageHandler().GetMessageCount() == 0)
    {
        Derud::GameObject::InitializeMessageIdentifiers();
        Derud::GameObject::InitializeMessageHandlers();
    }

    SetDelayedCallClock(&kClock);
    // A new manager for each test keeps pending calls from leaking into the next one. It is placed
    // in the manager context as well as in the member, so engine code and RunFrame work on the
    // same instance.
    m_DelayedCalls = CreateObjectFromCode<DelayedCallManager>();
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_DelayedCalls);
}

void ScriptComponentTest::TearDown()
{
    // Destroys what the test made (and runs the clean-ups of pending calls).
    m_DelayedCalls->ClearAll();
    // Game objects go first and take their components with them; the second round finds script
    // components that never had a game object, and script assets come last because components
    // refer to them.
    for (int classID : {(int)CLASS_GameObject, (int)CLASS_RezuZarozuzer, (int)CLASS_MonoScript})
    {
        dynamic_array<Object*> remaining(kMemTempAlloc);
        Object::FindObjectsOfType(classID, remaining, true);
        for (Object* object : remaining)
        {
            // An earlier destruction may have taken this one with it.
            if (Object::IDToPointer(object->GetInstanceID()) == object)
                DestroyObjectHighLevel(object);
        }
    }
    GetMonoScriptManager().Clear();
    // The manager is destroyed only after the objects, and its context slot is emptied straight
    // away so that it does not keep pointing at a dead manager.
    DestroySingleObject(m_DelayedCalls);
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
    SetDelayedCallClock(nullptr);
    Coroutine::DrainPendingScriptReleases();
    // Returning to the default names and loading again removes the test assembly for whatever runs
    // next in this process.
    scripting_test::Manager().SetAssemblyNames(scripting_test::DefaultAssemblyNames());
    scripting_test::Manager().LoadAssemblies();
    Journal().clear();
}

// A missing class is recorded as a failure with its full name, but the expectation does not stop
// the test, so the caller still receives null.
ScriptingClass* ScriptComponentTest::Class(const char* name, const char* nameSpace)
{
    ScriptingClass* klass = scripting_test::Manager().GetScriptingClass("ScriptComponentTests.dll", nameSpace, name);
    EXPECT_NE(nullptr, klass) << nameSpace << "." << name;
    return klass;
}

Derud::GameObject& ScriptComponentTest::MakeGameObject(const char* name, bool active)
{
    Derud::GameObject* go = CreateObjectFromCode<Derud::GameObject>();
    go->SetName(name);
    // The transform is attached before activation, so the object is complete when it becomes
    // active. With active set to false it stays inactive until the test activates it.
    go->AddComponentInternal(CreateObjectFromCode<Transform>());
    if (active)
        go->Activate();
    return *go;
}

RezuZarozuzer* ScriptComponentTest::AddScript(Derud::GameObject& go, const char* className)
{
    std::string error;
    Derud::Component* component = AddComponent(go, CLASS_RezuZarozuzer, Class(className), &error);
    EXPECT_TRUE(error.empty()) << error;
    return dynamic_pptr_cast<RezuZarozuzer>(component);
}

void ScriptComponentTest::RunFrame(double deltaTime, bool markers)
{
    auto mark = [&](const char* marker) {
        if (markers)
            Journal().push_back(marker);
    };
    // The clocks move before the first pass, so calls in this frame see the new time. After Reset,
    // one frame of 0.1 gives frame 1 with dynamic time 0.1, and the fixed clock reaches 0.1 only
    // when its own pass begins.
    ++TestClock::frameCount;
    TestClock::dynamicTime += deltaTime;
    TestClock::activeTime = TestClock::dynamicTime;
    m_DelayedCalls->Update(DelayedCallManager::kRunStartupFrame);

    TestClock::fixedTime += deltaTime;
    // The active clock follows the pass being run: fixed time during the fixed step, then dynamic
    // time again before Update. Code that reads the active time would otherwise measure a fixed
    // call against the frame clock.
    TestClock::activeTime = TestClock::fixedTime;
    mark("|fixed");
    GetFixedBehaviourManager().Update();
    m_DelayedCalls->Update(DelayedCallManager::kRunFixedFrameRate);
    TestClock::activeTime = TestClock::dynamicTime;

    mark("|update");
    // In each pass the behaviours run before the delayed calls, so something a script schedules in
    // Update can already be picked up by the manager's pass right after it.
    GetBehaviourManager().Update();
    m_DelayedCalls->Update(DelayedCallManager::kRunDynamicFrameRate);
    mark("|late");
    GetLateBehaviourManager().Update();
    m_DelayedCalls->Update(DelayedCallManager::kRunDynamicFrameRate);
    mark("|end");
    m_DelayedCalls->Update(DelayedCallManager::kEndOfFrame);
    Coroutine::DrainPendingScriptReleases();
}

ScriptingObject* ScriptComponentTest::CallScript(RezuZarozuzer& behaviour, const char* method, ScriptingObject* argument)
{
    ScriptingInvocation invocation(behaviour.GetInstance(), method);
    EXPECT_TRUE(invocation.method) << method;
    invocation.contextInstanceID = behaviour.GetInstanceID();
    // A null argument means a call with no arguments at all, not a call that passes null.
    if (argument != nullptr)
        invocation.arguments.AddObject(argument);
    ScriptingException* exception = nullptr;
    return invocation.Invoke(&exception, false);
}

ScriptingObject* ScriptComponentTest::BoxInt(int value)
{
    // The runtime reads as many bytes from the address as the class occupies, so the C++ type must
    // have the size of the named C# type: four bytes for Int32 and Single, eight for Double.
    return scripting_value_box(ScriptCore::GetSystemClass("Int32"), &value);
}

ScriptingObject* ScriptComponentTest::BoxFloat(float value)
{
    return scripting_value_box(ScriptCore::GetSystemClass("Single"), &value);
}

ScriptingObject* ScriptComponentTest::BoxDouble(double value)
{
    return scripting_value_box(ScriptCore::GetSystemClass("Double"), &value);
}
}
