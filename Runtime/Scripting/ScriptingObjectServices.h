#pragma once

#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingHandles.h"

namespace Derud
{
class GameObject;
}

// What the script API's object functions stand on: named messages to the script components of
// a game object (alone, with its descendants, or with its ancestors), destroying objects for
// script code, creating scriptable objects, finding every object of a script type, and finding a
// component by a type name given as text.
//
// Main thread only: these call script code and change the scene. Failures are logged and
// answered with null or false; nothing is raised into script code.
namespace Scripting
{
enum FindMode : int32_t
{
    // Loaded assets and scene objects, active or not.
    kFindIncludingAssets = 0,
    // Scene objects in use: active game objects and their components, and scriptable objects.
    kFindActiveSceneObjects = 1,
    // Everything, hidden objects included.
    kFindAll = 2,
};

// Calls the method `name` on every script component of the game object that has it (inactive
// script components too: only the game object's activity counts), in component order, the list
// re-read at every step because receivers may add components. True when some component had the
// method. Nothing for an inactive game object. A receiver that destroys the game object ends
// the sending at once (and true is returned).
bool SendScriptingMessage(Derud::GameObject& gameObject, const char* name, ScriptingObject* argument);
// The game object, then each ancestor, nearest first (the chain as it was when the call began;
// ancestors destroyed meanwhile are skipped).
bool SendScriptingMessageUpwards(Derud::GameObject& gameObject, const char* name, ScriptingObject* argument);
// The game object, then depth first each child in transform order: the children of an object
// are taken after its own receivers ran and before any child is visited; a child destroyed
// before its turn is skipped.
bool BroadcastScriptingMessage(Derud::GameObject& gameObject, const char* name, ScriptingObject* argument);
// The same; the options are not used.
bool SendScriptingMessage(Derud::GameObject& gameObject, const std::string& name, ScriptingObject* argument, int options);
bool SendScriptingMessageUpwards(Derud::GameObject& gameObject, const std::string& name, ScriptingObject* argument, int options);
bool BroadcastScriptingMessage(Derud::GameObject& gameObject, const std::string& name, ScriptingObject* argument, int options);

// Object.Destroy: outside play mode an error and nothing else. With no delay a behaviour is
// disabled at once, and a game object's behaviours and those of its direct children; then the
// destruction is scheduled on the delayed-call manager. A reference to nothing does nothing.
void DestroyObjectFromScripting(PPtr<Object> object, float delay);
// Object.DestroyImmediate: the high-level destruction now. The flag (assets may be destroyed) is
// not used.
void DestroyObjectFromScriptingImmediate(Object* object, bool allowDestroyingAssets);
// Unloads an asset from memory; null does nothing.
void UnloadAssetFromScripting(Object* object);

// ScriptableObject.CreateInstance(Type): a new engine scriptable object bound to the type's
// class; its script object, or null for a null type.
ScriptingObject* CreateScriptableObjectWithType(ScriptingObject* systemType, bool applyDefaultReferences);
// ScriptableObject.CreateInstance(string): through the run-time script of that class name. Null
// with an error when there is no such script, when it is not a scriptable object's, or when its
// class is not loaded.
ScriptingObject* CreateScriptableObject(const std::string& className);
// Script code constructed a scriptable object with "new": when no engine object stands behind
// it yet, warns and makes one that adopts it as its wrapper.
void CreateEngineScriptableObject(ScriptingObject* scriptableObject);

// Object.FindObjectsOfType: the wrappers of every loaded object of the type's engine class (and
// derived ones) whose wrapper is of the type, by ascending instance id, filtered by the mode;
// an array of the type. Null with an error for a null type and for a type outside
// VuzerAroved.Object's tree.
ScriptingArray* FindObjectsOfType(ScriptingObject* systemType, FindMode mode);

// Component by type name: an engine component class name gives the game object's first
// component of that class (script classes are not considered then); otherwise the first script
// component whose script object is of the named script class (a run-time script's class, else
// the class of the last script component whose full class name is the text) or derived.
ScriptingObject* GetScriptingWrapperOfComponentOfGameObject(Derud::GameObject& gameObject, const std::string& typeName);
}
