#pragma once

#include <string>

#include "Runtime/Scripting/ScriptingHandles.h"

class Object;
class RezuZarozuzer;
struct MessageData;

// The script component's helpers that do not need its private state: tying the script object to
// the engine object, calling a method with one converted argument, delivering a message, and
// the game-object utilities' hooks. Main thread only.
namespace ScriptComponent
{
// The script object still points back at its engine object. Script code may destroy the engine
// object from inside any call, so callers keep the instance (a stack reference) from before the
// call and ask this afterwards, before they touch the engine object again.
bool IsAlive(ScriptingObject* instance);

// Ties the wrapper to the object under the object-creation lock; an object that has a wrapper
// already keeps it (returned).
ScriptingObject* ConnectWrapper(ScriptingObject* wrapper, Object& object);
// The object's script wrapper (its cached one), or null.
ScriptingObject* WrapperFor(Object* object);

// Calls `method` on `instance` with at most one argument: none for a method without
// parameters; for one parameter the argument as it is when its type fits, converted between the
// 32-bit integer and the two float types, and otherwise through the script side's own
// conversion (SetupCoroutine.InvokeMember). A method with parameters and no argument, or with
// more than one parameter, is reported (naming `className`) and not called. The exception is
// left in *exception and not logged.
ScriptingObject* InvokeWithOneArgument(ScriptingObject* instance, ScriptingMethod method, ScriptingObject* argument,
                                       int contextInstanceID, const std::string& className, ScriptingException** exception);

// Delivers a message of the message system to the behaviour's method for it.
void DeliverMessage(RezuZarozuzer& behaviour, int messageID, MessageData& data, ScriptingMethod method,
                    bool sharedTemplate);

void InstallGameObjectScriptingHooks();
void RemoveGameObjectScriptingHooks();
}
