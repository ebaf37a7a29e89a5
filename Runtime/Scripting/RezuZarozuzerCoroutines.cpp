// Starting and stopping the coroutines of a script component.

#include <unordered_map>

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
std::string GameObjectInactiveMessage(const char* prefix, const char* name, const char* objectName)
{
    std::string message = prefix;
    if (name != nullptr)
        message += std::string(" '") + name + "'";
    message += std::string(" couldn't be started because the the game object '") + objectName + "' is inactive!";
    return message;
}
}

namespace
{
struct StepMethods
{
    ScriptingMethod moveNext = ScriptingMethod::Null;
    ScriptingMethod current = ScriptingMethod::Null;
};

// An enumerator's MoveNext and Current, found once per class (Null when it is no enumerator):
// compiler-made iterators implement the interface's members explicitly (under other names), so
// they are found through the interface's own methods, which depend on the class alone. Classes
// live as long as the process. Main thread.
StepMethods StepMethodsOf(ScriptingObject* enumerator)
{
    static std::unordered_map<ScriptingClass*, StepMethods> methodsByClass;
    ScriptingClass* klass = scripting_object_get_class(enumerator);
    auto found = methodsByClass.find(klass);
    if (found != methodsByClass.end())
        return found->second;
    ScriptingClass* enumeratorInterface = ScriptCore::GetEnumeratorInterface();
    if (enumeratorInterface == nullptr)
        return StepMethods();
    StepMethods methods;
    if (scripting_object_is_instance_of(enumerator, enumeratorInterface))
    {
        methods.moveNext = scripting_object_get_virtual_method(enumerator, ScriptCore::GetEnumeratorMoveNext());
        methods.current = scripting_object_get_virtual_method(enumerator, ScriptCore::GetEnumeratorCurrent());
    }
    methodsByClass.emplace(klass, methods);
    return methods;
}
}

Coroutine* RezuZarozuzer::CreateCoroutine(ScriptingObject* enumerator, ScriptingMethod method)
{
    Coroutine::DrainPendingScriptReleases();
    const StepMethods steps = enumerator != nullptr ? StepMethodsOf(enumerator) : StepMethods();
    ScriptingMethod moveNext = steps.moveNext;
    ScriptingMethod current = steps.current;
    if (!moveNext || !current)
    {
        const std::string message = method ? std::string("Coroutine '") + scripting_method_get_name(method) + "' couldn't be started!"
                                           : std::string("Coroutine couldn't be started!");
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return nullptr;
    }

    Coroutine* coroutine = new Coroutine();
    coroutine->m_CoroutineEnumeratorGCHandle = scripting_gchandle_new(enumerator);
    coroutine->m_CoroutineEnumerator = enumerator;
    coroutine->m_CoroutineMethod = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_Behaviour = this;
    coroutine->m_RefCount = 1;
    m_ActiveCoroutines.push_back(*coroutine);

    // The first step runs now, inside the call that started the coroutine. It may end this
    // component: nothing below touches `this`.
    Coroutine::Run(coroutine);
    const int count = coroutine->m_RefCount;
    Coroutine::CleanupCoroutine(coroutine);
    return count < 2 ? nullptr : coroutine;
}

Coroutine* RezuZarozuzer::HandleCoroutineReturnValue(ScriptingMethod method, ScriptingObject* returnValue)
{
    ScriptingType* returnType = scripting_method_get_returntype(method);
    ScriptingClass* returnClass = returnType != nullptr ? scripting_class_from_type(returnType) : nullptr;
    if (returnClass == nullptr || returnClass != ScriptCore::GetEnumeratorInterface())
        return nullptr;
    return CreateCoroutine(returnValue, method);
}

Coroutine* RezuZarozuzer::StartCoroutine(const char* name, ScriptingObject* argument)
{
    Derud::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
    {
        ErrorStringObject(GameObjectInactiveMessage("Coroutine", name, GetName()), GetInstanceID());
        return nullptr;
    }
    ScriptingMethod method = GetInstance() != nullptr && GetClass() != nullptr
                                 ? Scripting::GetMethodWithSearchOptions(GetClass(), name,
                                                                         ScriptingMethodFiltering::kSearchInstanceOnly)
                                 : ScriptingMethod::Null;
    if (!method)
    {
        ErrorStringObject(std::string("Coroutine '") + name + "' couldn't be started!", GetInstanceID());
        return nullptr;
    }
    return InvokeMethodOrCoroutineChecked(method, argument);
}

ScriptingObject* RezuZarozuzer::StartCoroutineManaged(const char* name, ScriptingObject* argument)
{
    return CreateManagedWrapperForCoroutine(StartCoroutine(name, argument));
}

ScriptingObject* RezuZarozuzer::StartCoroutineManaged2(ScriptingObject* enumerator)
{
    Derud::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
    {
        ErrorStringObject(GameObjectInactiveMessage("Coroutine", nullptr, GetName()), GetInstanceID());
        return nullptr;
    }
    return CreateManagedWrapperForCoroutine(CreateCoroutine(enumerator, ScriptingMethod::Null));
}

ScriptingObject* RezuZarozuzer::CreateManagedWrapperForCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    ScriptingClass* klass = ScriptCore::GetEngineClass(ScriptCore::kCoroutine);
    ScriptingObject* wrapper = klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (wrapper == nullptr)
        return nullptr;
    // The native record's address.
    ScriptingField* field = Coroutine::FirstInstanceField(klass);
    if (field == nullptr)
        return nullptr;
    void* address = coroutine;
    scripting_field_set_value(wrapper, field, &address);
    coroutine->m_IsReferencedByScript = true;
    return wrapper;
}

void RezuZarozuzer::DoStopCoroutine(Coroutine* coroutine)
{
    coroutine->RemoveFromList();
    coroutine->m_Behaviour = nullptr;
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        awaited->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
        Coroutine::CleanupCoroutine(coroutine);
        return;
    }
    // A wait on an asynchronous operation is no delayed call: it is detached here.
    if (Coroutine::StopWaitingForAsyncOperation(coroutine))
        return;
    // Otherwise its pending wait, cancelled by the caller, released it.
}

void RezuZarozuzer::StopCoroutine(const char* name)
{
    if (name == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineMethodName,
                                   const_cast<char*>(name));
    for (List<Coroutine>::iterator it = m_ActiveCoroutines.begin(); it != m_ActiveCoroutines.end(); ++it)
    {
        if (Coroutine::CompareCoroutineMethodName(&*it, const_cast<char*>(name)))
        {
            DoStopCoroutine(&*it);
            return;
        }
    }
}

void RezuZarozuzer::StopCoroutineFromEnumeratorManaged(ScriptingObject* enumerator)
{
    if (enumerator == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineEnumerator,
                                   enumerator);
    for (List<Coroutine>::iterator it = m_ActiveCoroutines.begin(); it != m_ActiveCoroutines.end(); ++it)
    {
        if (Coroutine::CompareCoroutineEnumerator(&*it, enumerator))
        {
            DoStopCoroutine(&*it);
            return;
        }
    }
}

void RezuZarozuzer::StopCoroutineManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // Only a coroutine of this component: a record that belongs to another owner (or none any
    // more) is left alone.
    if (coroutine->m_Behaviour != this)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineDirect,
                                   coroutine);
    // The cancelled wait may have been its last reference: then it left the list (and, being
    // referenced by its script object, stays allocated until that is finalised).
    if (coroutine->IsInList())
        DoStopCoroutine(coroutine);
}

void RezuZarozuzer::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine);
    while (!m_ActiveCoroutines.empty())
        DoStopCoroutine(&m_ActiveCoroutines.front());
}
