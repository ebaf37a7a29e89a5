#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

class Transform;

// Native bodies of the script GameObject's internal calls, and the two steps the Component
// bodies share with them (tag conversion, named messages). Main thread, like every internal
// call on engine objects. Bodies that raise return at once (raising is pending); what they return
// then is ignored by the script code.

typedef ReadOnlyScriptingObjectOfType<Derud::GameObject> ICallGameObject;

namespace GameObjectBindings
{
// The tag number of a tag text. A null text raises NullReferenceException "Tag: tag name is
// null.", a text that names no defined tag raises DerudException "Tag: %s is not defined." (as
// does any text while no tag manager is loaded); both give -1.
int ExtractTagThrowing(ICallString tag);

enum MessageKind
{
    kSendMessage,
    kSendMessageUpwards,
    kBroadcastMessage,
};
// Sends the named message. The options are handed on to the engine's sending, which does not
// read them; a message that found no receiver passes silently. Nothing raised.
void SendMessageFromScript(Derud::GameObject& gameObject, MessageKind kind, ICallString methodName, ScriptingObject* value, int options);

// The wrapper of the game object's transform (its first component), or null when it has none.
ScriptingObject* TransformWrapperOf(Derud::GameObject& gameObject);

// The typed fast path's store: writes the result into the word just before `afterResult`.
void StoreFastPathResult(intptr_t* afterResult, ScriptingObject* result);
}

void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectOfType<Derud::GameObject> self, ICallString name);
ScriptingObject* GameObject_CUSTOM_CreatePrimitive(int type);
ScriptingObject* GameObject_Get_Custom_PropTransform(ICallGameObject self);

ScriptingObject* GameObject_CUSTOM_GetComponent(ICallGameObject self, ScriptingObject* type);
void GameObject_CUSTOM_GetComponentFastPath(ICallGameObject self, ScriptingObject* type, intptr_t* oneFurtherThanResultValue);
ScriptingObject* GameObject_CUSTOM_GetComponentByName(ICallGameObject self, ICallString type);
ScriptingObject* GameObject_CUSTOM_GetComponentInChildren(ICallGameObject self, ScriptingObject* type, unsigned char includeInactive);
ScriptingObject* GameObject_CUSTOM_GetComponentInParent(ICallGameObject self, ScriptingObject* type);
ScriptingObject* GameObject_CUSTOM_GetComponentInParentInternal(ICallGameObject self, ScriptingObject* type, unsigned char includeInactive);
ScriptingObject* GameObject_CUSTOM_GetComponentsInternal(ICallGameObject self, ScriptingObject* type, unsigned char useSearchTypeAsArrayReturnType,
                                                         unsigned char recursive, unsigned char includeInactive, unsigned char reverse,
                                                         ScriptingObject* resultList);
ScriptingObject* GameObject_CUSTOM_Internal_AddComponentWithType(ICallGameObject self, ScriptingObject* componentType);
ScriptingObject* GameObject_CUSTOM_AddComponentInternal(ICallGameObject self, ICallString className);

int GameObject_Get_Custom_PropLayer(ICallGameObject self);
void GameObject_Set_Custom_PropLayer(ICallGameObject self, int layer);
unsigned char GameObject_Get_Custom_PropActive(ICallGameObject self);
void GameObject_Set_Custom_PropActive(ICallGameObject self, unsigned char value);
void GameObject_CUSTOM_SetActive(ICallGameObject self, unsigned char value);
unsigned char GameObject_Get_Custom_PropActiveSelf(ICallGameObject self);
unsigned char GameObject_Get_Custom_PropActiveInHierarchy(ICallGameObject self);
void GameObject_CUSTOM_SetActiveRecursively(ICallGameObject self, unsigned char state);
unsigned char GameObject_Get_Custom_PropIsStatic(ICallGameObject self);
void GameObject_Set_Custom_PropIsStatic(ICallGameObject self, unsigned char value);
unsigned char GameObject_Get_Custom_PropIsStaticBatchable(ICallGameObject self);
void GameObject_CUSTOM_INTERNAL_get_scene(ICallGameObject self, int* handle);

ScriptingString* GameObject_Get_Custom_PropTag(ICallGameObject self);
void GameObject_Set_Custom_PropTag(ICallGameObject self, ICallString tag);
unsigned char GameObject_CUSTOM_CompareTag(ICallGameObject self, ICallString tag);
ScriptingObject* GameObject_CUSTOM_FindGameObjectWithTag(ICallString tag);
ScriptingArray* GameObject_CUSTOM_FindGameObjectsWithTag(ICallString tag);
ScriptingObject* GameObject_CUSTOM_Find(ICallString name);

void GameObject_CUSTOM_SendMessageUpwards(ICallGameObject self, ICallString methodName, ScriptingObject* value, int options);
void GameObject_CUSTOM_SendMessage(ICallGameObject self, ICallString methodName, ScriptingObject* value, int options);
void GameObject_CUSTOM_BroadcastMessage(ICallGameObject self, ICallString methodName, ScriptingObject* value, int options);
