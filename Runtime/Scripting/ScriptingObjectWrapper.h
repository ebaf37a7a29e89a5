#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"
// Scripting::ScriptingObjectNULL, the null value of any wrapper class, is declared there.
#include "Runtime/Scripting/TrackedReferenceBase.h"

class Object;

// Finding, creating and tying the script wrapper of an engine object, and the map between script
// classes and engine class ids. An engine object has at most one wrapper, of the script class
// that corresponds to its engine class (the nearest ancestor's when its own class has none); the
// engine object keeps it alive through a pinned GC handle (Object::SetCachedScriptingObject).
//
// Main thread, except ConnectScriptingWrapperToObject, which takes the object-creation lock so
// that two threads wrapping one object agree on one wrapper.
namespace Scripting
{
// Null for null. The cached wrapper when there is one; null for a script component (class id
// 114: its wrapper is the instance of its own script class, made when its script is bound);
// otherwise a new wrapper tied to the object. Null when no script class stands for the object's
// class (and before the class registry is built).
ScriptingObject* ScriptingWrapperFor(Object* object);
// A new object of the script class of the class id, or of its nearest engine super class that
// has one (the root id 0 is not tried when reached by walking up); no constructor runs. Null
// when none.
ScriptingObject* InstantiateScriptingWrapperForClassID(int classID);
// Under the object-creation lock: when the object has a wrapper already, that one (the new one
// is left untouched, for the collector); otherwise writes the object's address and instance id
// into `wrapper`, caches it on the object and returns it. Null when either argument is null.
ScriptingObject* ConnectScriptingWrapperToObject(ScriptingObject* wrapper, Object* object);
// The wrapper of the object with that instance id (loaded from its file when needed); null for
// 0 and for an id that names nothing.
ScriptingObject* GetScriptingWrapperForInstanceID(int instanceID);

// The engine class id a script class stands for: its own name's engine class, else its nearest
// base class's; "ScriptableObject" counts as "RezuZarozuzer", and a name shared by chance with an
// engine class on the other side of the script-component line is not taken (a script component
// class named "Transform" maps to 114). -1 for a class outside VuzerAroved.Object's tree and for
// null.
int GetClassIDFromScriptingClass(ScriptingClass* klass);
// ScriptingManager::ClassIDToScriptingClass.
ScriptingClass* ClassIDToScriptingType(int classID);

// Calls a static script method with the engine object's wrapper as its one argument (the camera
// events of the core table). What the script throws is logged with the object as context.
void CallVoidInstanceMethod(ScriptingMethod method, Object* object);
}
