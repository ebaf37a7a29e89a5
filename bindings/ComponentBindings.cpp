/*
 * Answers script calls on a component by resolving the script wrapper to its native component,
 * stepping to the game object that holds it, and passing the work to GameObjectBindings or the
 * component queries. Except for the fast path, the bodies take that step through
 * GameObjectOrRaise, whose two outputs keep a destroyed component (exception pending) apart from a
 * detached one (null, nothing raised). The three message calls differ only in the kind they give
 * SendMessageOfKind. A static object at the end takes the function that binds the table's script
 * names to these bodies.
 */
#include "bindings/ComponentBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingComponentQueries.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/GameObjectBindings.h"

using Derud::Component;
using Derud::GameObject;

namespace
{
// The component's game object; raises NullReferenceException (empty message) for a null or
// destroyed component and returns null; null without raising for a detached component.
GameObject* GameObjectOrRaise(ICallComponent self, bool& raised)
{
    // GetReference does the raising, so a null here means an exception is already pending and
    // callers must not raise a second one.
    Component* component = self.GetReference();
    raised = component == nullptr;
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

void SendMessageOfKind(ICallComponent self, GameObjectBindings::MessageKind kind, ICallString methodName, ScriptingObject* value, int options)
{
    bool raised = false;
    GameObject* gameObject = GameObjectOrRaise(self, raised);
    // Covers both null cases: a destroyed component leaves with its exception pending, a detached
    // one drops the message silently.
    if (gameObject == nullptr)
        return;
    GameObjectBindings::SendMessageFromScript(*gameObject, kind, methodName, value, options);
}
}

ScriptingObject* Component_Get_Custom_PropTransform(ICallComponent self)
{
    bool raised = false;
    GameObject* gameObject = GameObjectOrRaise(self, raised);
    // Must come before the null test below: a destroyed component also has a null game object and
    // would otherwise raise the "not attached" exception on top of the pending one.
    if (raised)
        return nullptr;
    if (gameObject == nullptr)
    {
        Scripting::RaiseMonoException("The component is not attached to any game object!");
        return nullptr;
    }
    return GameObjectBindings::TransformWrapperOf(*gameObject);
}

ScriptingObject* Component_Get_Custom_PropGameObject(ICallComponent self)
{
    bool raised = false;
    GameObject* gameObject = GameObjectOrRaise(self, raised);
    // The flag is not consulted, because destroyed and detached components both arrive here as a
    // null game object and give a null result.
    return Scripting::ScriptingWrapperFor(gameObject);
}

void Component_CUSTOM_GetComponentFastPath(ICallComponent self, ScriptingObject* type, intptr_t* oneFurtherThanResultValue)
{
    // GetPtr leaves the raising to this body, so that the result slot can be set to null before
    // the exception is raised.
    Component* component = self.GetPtr();
    if (component == nullptr)
    {
        GameObjectBindings::StoreFastPathResult(oneFurtherThanResultValue, nullptr);
        Scripting::RaiseNullExceptionObject(self.GetScriptingObject());
        return;
    }
    // A detached component has nothing to find (the query answers null for no game object).
    GameObjectBindings::StoreFastPathResult(oneFurtherThanResultValue,
                                            ScriptingGetComponentsOfTypeFromGameObjectFastPath(component->GetGameObjectPtr(), type));
}

ScriptingObject* Component_CUSTOM_GetComponent(ICallComponent self, ICallString type)
{
    bool raised = false;
    GameObject* gameObject = GameObjectOrRaise(self, raised);
    if (gameObject == nullptr)
        return nullptr;
    return Scripting::GetScriptingWrapperOfComponentOfGameObject(*gameObject, type.AsUTF8());
}

void Component_CUSTOM_GetComponentsForListInternal(ICallComponent self, ScriptingObject* searchType, ScriptingObject* resultList)
{
    bool raised = false;
    GameObject* gameObject = GameObjectOrRaise(self, raised);
    // Only the raised case stops here. A detached component goes on with a null game object, so a
    // null list is still reported for it.
    if (raised)
        return;
    // Without a list the search would answer with a new array that nobody receives.
    if (resultList == nullptr)
    {
        Scripting::RaiseArgumentNullException("results");
        return;
    }
    ScriptingGetComponentsArgs args;
    args.gameObject = gameObject;
    args.systemType = searchType;
    args.resultList = resultList;
    args.recursive = false;
    args.onlyFirst = false;
    args.includeInactive = true;
    args.arrayOfRequestedType = false;
    ScriptingGetComponentsOfTypeFromGameObject(args);
}

unsigned char Component_CUSTOM_CompareTag(ICallComponent self, ICallString tag)
{
    // The tag first: an undefined tag raises even for a destroyed component.
    const int number = GameObjectBindings::ExtractTagThrowing(tag);
    // Leaving here also keeps -1 out of the unsigned comparison below, where it would turn into
    // 4294967295.
    if (number == -1)
        return 0;
    bool raised = false;
    GameObject* gameObject = GameObjectOrRaise(self, raised);
    // The conditional applies to the whole && expression, so a destroyed or detached component
    // compares as 0.
    return gameObject != nullptr && gameObject->GetTag() == (unsigned int)number ? 1 : 0;
}

void Component_CUSTOM_SendMessageUpwards(ICallComponent self, ICallString methodName, ScriptingObject* value, int options)
{
    SendMessageOfKind(self, GameObjectBindings::kSendMessageUpwards, methodName, value, options);
}

void Component_CUSTOM_SendMessage(ICallComponent self, ICallString methodName, ScriptingObject* value, int options)
{
    SendMessageOfKind(self, GameObjectBindings::kSendMessage, methodName, value, options);
}

void Component_CUSTOM_BroadcastMessage(ICallComponent self, ICallString methodName, ScriptingObject* value, int options)
{
    SendMessageOfKind(self, GameObjectBindings::kBroadcastMessage, methodName, value, options);
}

namespace
{
// Joins adjacent string literals, so member must be a literal: "CompareTag" becomes
// "VuzerAroved.Component::CompareTag". The cast lets functions of different signatures share one
// table, which means the compiler cannot check them against the script declarations.
#define DERUD_COMPONENT_ICALL(member, body) {"VuzerAroved.Component::" member, reinterpret_cast<const void*>(&body)}

struct ComponentInternalCall
{
    const char* name;
    const void* function;
};

const ComponentInternalCall kComponentInternalCalls[] = {
    DERUD_COMPONENT_ICALL("get_transform", Component_Get_Custom_PropTransform),
    DERUD_COMPONENT_ICALL("get_gameObject", Component_Get_Custom_PropGameObject),
    DERUD_COMPONENT_ICALL("GetComponentFastPath", Component_CUSTOM_GetComponentFastPath),
    DERUD_COMPONENT_ICALL("GetComponent", Component_CUSTOM_GetComponent),
    DERUD_COMPONENT_ICALL("GetComponentsForListInternal", Component_CUSTOM_GetComponentsForListInternal),
    DERUD_COMPONENT_ICALL("CompareTag", Component_CUSTOM_CompareTag),
    DERUD_COMPONENT_ICALL("SendMessageUpwards", Component_CUSTOM_SendMessageUpwards),
    DERUD_COMPONENT_ICALL("SendMessage", Component_CUSTOM_SendMessage),
    DERUD_COMPONENT_ICALL("BroadcastMessage", Component_CUSTOM_BroadcastMessage),
};

#undef DERUD_COMPONENT_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterComponentBindings()
{
    for (const ComponentInternalCall& call : kComponentInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialisation, which is when the registration function is handed
// over.
InternalCallRegistration sComponentBindingsRegistration(&RegisterComponentBindings);
}
