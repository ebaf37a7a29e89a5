/*
 * Delivers one animation event to the scripts on a component's game object. FireEvent walks the
 * components, CallReceiver looks up the named method on each script and invokes it, and
 * AddEventArgument chooses which of the event's values fits the method's parameter. A script
 * without the method is passed over quietly, one with an unsuitable signature is logged, and in
 * both cases the walk goes on. The event is shared by all the calls, so its run-time pointers are
 * set and cleared around each one.
 */
#include "Runtime/Animation/AnimationEventFiring.h"

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationEventScript.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Puts the run-time pointers on the event for the receivers' calls and takes them off after,
// also when a receiver was refused.
class EventSenders
{
public:
    // Holds the event by reference, so the event must outlive this object.
    EventSenders(AnimationEvent& event, AnimationState* state, AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo)
        : m_Event(event)
    {
        m_Event.animationState = state;
        m_Event.animatorStateInfo = stateInfo;
        m_Event.animatorClipInfo = clipInfo;
    }
    // Resets to null rather than to earlier values, so pointers set on the event before this
    // object was made are not restored.
    ~EventSenders()
    {
        m_Event.animationState = nullptr;
        m_Event.animatorStateInfo = nullptr;
        m_Event.animatorClipInfo = nullptr;
    }

private:
    AnimationEvent& m_Event;
};

// The behaviour's instance ID goes with the message, which ties the log entry to the script that
// refused the event.
void ReportRefusedReceiver(const AnimationEvent& event, RezuZarozuzer& behaviour)
{
    ErrorStringObject(Format("Failed to call AnimationEvent %s of class %s.\n"
                             "The function must have either 0 or 1 parameters and the parameter can only be: "
                             "string, float, int, enum, Object and AnimationEvent.",
                             event.functionName.c_str(), behaviour.GetScriptClassName().c_str()),
                      behaviour.GetInstanceID());
}

// The object parameter fits a parameter of class `parameterClass` when it is missing (null is
// passed) or its engine class has a script class that is or derives from it.
bool AddObjectArgument(const AnimationEvent& event, ScriptingClass* parameterClass, ScriptingArguments& arguments)
{
    Object* object = event.objectReferenceParameter.Resolve();
    if (object == nullptr)
    {
        arguments.AddObject(nullptr);
        return true;
    }
    ScriptingClass* objectClass = GetScriptingManager().ClassIDToScriptingClass(object->GetClassID());
    // Equality is tested on its own, so an exact match does not depend on how the subclass test
    // treats a class and itself. An engine class without a script class is refused.
    if (objectClass == nullptr || (objectClass != parameterClass && !scripting_class_is_subclass_of(objectClass, parameterClass)))
        return false;
    arguments.AddObject(Scripting::ScriptingWrapperFor(object));
    return true;
}

// The argument of a one-parameter receiver, by the parameter's type; false for a type the
// event cannot be passed as.
bool AddEventArgument(const AnimationEvent& event, ScriptingMethod method, ScriptingArguments& arguments)
{
    // Reads argument 0, so the caller must have checked that the method has exactly one parameter.
    ScriptingClass* parameter = scripting_class_from_type(scripting_method_get_nth_argumenttype(method, 0));
    // The first three are exact matches: a Double or Int64 parameter fits none of the branches and
    // is refused. The null tests further down keep an unknown parameter class from matching a
    // class lookup that also gave null. An enum receives the event's integer.
    if (parameter == ScriptCore::GetSystemClass("Single"))
        arguments.AddFloat(event.floatParameter);
    else if (parameter == ScriptCore::GetSystemClass("Int32"))
        arguments.AddInt(event.intParameter);
    else if (parameter == ScriptCore::GetSystemClass("String"))
        arguments.AddString(event.data);
    else if (parameter != nullptr && parameter == animation_script::GetAnimationEventClass())
        arguments.AddObject(animation_script::NewScriptAnimationEvent(event));
    else if (parameter != nullptr && scripting_class_is_subclass_of(parameter, ScriptCore::GetEngineClassByName("Object")))
        return AddObjectArgument(event, parameter, arguments);
    else if (parameter != nullptr && scripting_class_is_enum(parameter))
        arguments.AddInt(event.intParameter);
    else
        return false;
    return true;
}

void CallReceiver(AnimationEvent& event, RezuZarozuzer& behaviour)
{
    // Without a script instance there is nothing to call the method on, so the behaviour is
    // skipped without a message.
    ScriptingObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
        return;
    ScriptingMethod method = behaviour.FindMethod(event.functionName.c_str());
    // Not an error: the event goes to every script on the object, and many need not have a method
    // of that name.
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = behaviour.GetInstanceID();
    const int parameterCount = scripting_method_get_argument_count(method);
    // The order of the tests matters: two or more parameters are refused before any argument is
    // looked at, none goes straight to the call, and just the case of one adds an argument.
    if (parameterCount > 1 || (parameterCount == 1 && !AddEventArgument(event, method, invocation.arguments)))
    {
        ReportRefusedReceiver(event, behaviour);
        return;
    }
    // Declared outside the block because it is used after the guard inside has ended.
    ScriptingObject* result = nullptr;
    {
        // The guard lasts for the invocation alone; its scope closes before the result is handed
        // on below.
        ImmediateDestructionOff destructionOff;
        ScriptingException* exception = nullptr;
        result = invocation.Invoke(&exception);
    }
    // A result can be a coroutine the method returned, which the behaviour has to take over; null
    // leaves nothing to hand on.
    if (result != nullptr)
        behaviour.HandleCoroutineReturnValue(method, result);
}
}

bool FireEvent(AnimationEvent& event, Derud::Component& component, AnimationState* state, AnimatorStateInfo* stateInfo,
               AnimatorClipInfo* clipInfo)
{
    Derud::GameObject* gameObject = component.GetGameObjectPtr();
    // Tested once, before the first call, so scripts later in the list are still called if a
    // receiver deactivates the object. False means there was no active object; true does not
    // promise that a script received the event.
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // The count is asked again on each pass, since a receiver may add or remove components while
    // the loop runs.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        // This test is what makes the static_cast below valid; other components are passed over.
        if (!Object::IsDerivedFromClassID(gameObject->GetComponentClassIDAtIndex(i), CLASS_RezuZarozuzer))
            continue;
        // Made anew for each script, so the pointers are cleared before the next component is
        // looked at.
        EventSenders senders(event, state, stateInfo, clipInfo);
        CallReceiver(event, *static_cast<RezuZarozuzer*>(gameObject->GetComponentPtrAtIndex(i)));
    }
    return true;
}
