#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

class Transform;

// Native bodies of the script Object's internal calls: copies, destruction, finding objects,
// names, hide flags, text and instance-id tests. Main thread. Bodies that raise return at once
// (raising is pending).

typedef ReadOnlyScriptingObjectOfType<Object> ICallObject;

ScriptingObject* Object_CUSTOM_Internal_CloneSingle(ICallObject data);
ScriptingObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ICallObject data, const Vector3f& position, const Quaternionf& rotation);
// The copy placed under parent (world pose kept or the original's pose taken as local).
ScriptingObject* Object_CUSTOM_Internal_CloneSingleWithParent(ICallObject data, ReadOnlyScriptingObjectOfType<Transform> parent,
                                                             unsigned char worldPositionStays);
ScriptingObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingleWithParent(ICallObject data, ReadOnlyScriptingObjectOfType<Transform> parent,
                                                                                 const Vector3f& position, const Quaternionf& rotation);

// A null or destroyed object raises nothing and destroys nothing.
void Object_CUSTOM_Destroy(ICallObject obj, float t);
void Object_CUSTOM_DestroyObject(ICallObject obj, float t);
void Object_CUSTOM_DestroyImmediate(ICallObject obj, unsigned char allowDestroyingAssets);
void Object_CUSTOM_DontDestroyOnLoad(ICallObject target);

ScriptingArray* Object_CUSTOM_FindObjectsOfType(ScriptingObject* type);
ScriptingArray* Object_CUSTOM_FindSceneObjectsOfType(ScriptingObject* type);
ScriptingArray* Object_CUSTOM_FindObjectsOfTypeIncludingAssets(ScriptingObject* type);

ScriptingString* Object_Get_Custom_PropName(ICallObject self);
void Object_Set_Custom_PropName(ICallObject self, ICallString value);
int Object_Get_Custom_PropHideFlags(ICallObject self);
void Object_Set_Custom_PropHideFlags(ICallObject self, int value);
// "null" for a null or destroyed object.
ScriptingString* Object_CUSTOM_ToString(ICallObject obj);
unsigned char Object_CUSTOM_DoesObjectWithInstanceIDExist(int instanceID);

// Where DontDestroyOnLoad goes: the runtime scene manager, which lives in a module that not
// every program carrying the bindings links. The module (or a test) installs it on the main
// thread before script code runs; while none is installed the call logs an error and keeps the
// object where it is. Null uninstalls.
typedef bool (*DontDestroyOnLoadFunction)(Object& object);
void SetDontDestroyOnLoadFunction(DontDestroyOnLoadFunction function);
DontDestroyOnLoadFunction GetDontDestroyOnLoadFunction();
