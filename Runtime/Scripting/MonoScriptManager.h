#pragma once

#include <string>

#include "Runtime/Scripting/ScriptingTypes.h"

class MonoScript;

// The run-time scripts (script assets made at run time for classes that no stored asset names),
// searched by class. In the full engine it lives inside the scripting manager.
//
// Native form before the managed runtime is embedded: there are no script classes, so no
// run-time script is ever made and both look-ups find none. The scripting bridge fills the set
// behind the same operations. Main thread only.
class MonoScriptManager
{
public:
    // The script asset of a script class, or null.
    MonoScript* FindRuntimeScript(ScriptingClass* scriptClass);
    MonoScript* FindRuntimeScript(const std::string& className);
};

MonoScriptManager& GetMonoScriptManager();
