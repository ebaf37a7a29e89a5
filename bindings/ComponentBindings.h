#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script Component's internal calls: its transform and game object, the
// typed fast path, the query by type name and the list query, tags and named messages, all on
// the component's game object. Main thread. Bodies that raise return at once (raising is
// pending).

typedef ReadOnlyScriptingObjectOfType<Derud::Component> ICallComponent;

// DerudException "The component is not attached to any game object!" without a game object.
ScriptingObject* Component_Get_Custom_PropTransform(ICallComponent self);
// Null without a game object.
ScriptingObject* Component_Get_Custom_PropGameObject(ICallComponent self);
void Component_CUSTOM_GetComponentFastPath(ICallComponent self, ScriptingObject* type, intptr_t* oneFurtherThanResultValue);
ScriptingObject* Component_CUSTOM_GetComponent(ICallComponent self, ICallString type);
// ArgumentNullException for a null list.
void Component_CUSTOM_GetComponentsForListInternal(ICallComponent self, ScriptingObject* searchType, ScriptingObject* resultList);
unsigned char Component_CUSTOM_CompareTag(ICallComponent self, ICallString tag);
void Component_CUSTOM_SendMessageUpwards(ICallComponent self, ICallString methodName, ScriptingObject* value, int options);
void Component_CUSTOM_SendMessage(ICallComponent self, ICallString methodName, ScriptingObject* value, int options);
void Component_CUSTOM_BroadcastMessage(ICallComponent self, ICallString methodName, ScriptingObject* value, int options);
