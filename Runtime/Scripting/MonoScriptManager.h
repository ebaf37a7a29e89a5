#pragma once

#include <set>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class MonoScript;

// The run-time scripts: script assets made at run time for classes that no stored asset names
// (CreateMonoScriptFromScriptingType), searched by class name or by class. A set of references
// ordered by instance id; an entry whose script is gone stays until a search meets it.
//
// The script class registry's manager keeps this set in the full engine; until it does, one
// process-wide instance serves (GetMonoScriptManager). Main thread only.
class MonoScriptManager
{
public:
    // Adds the script (no duplicates).
    void RegisterRuntimeScript(MonoScript& script);
    // The first live script, in instance-id order, whose class name is exactly `className` /
    // whose class is `scriptClass`; null when none (and for a null class). Entries whose script
    // is gone are dropped on the way.
    MonoScript* FindRuntimeScript(const std::string& className);
    MonoScript* FindRuntimeScript(ScriptingClass* scriptClass);

    size_t GetRuntimeScriptCount() const { return m_RuntimeScripts.size(); }
    void Clear() { m_RuntimeScripts.clear(); }

private:
    template<class Matches>
    MonoScript* FindFirst(Matches matches);

    std::set<int> m_RuntimeScripts; // instance ids (the PPtr<MonoScript> of each)
};

MonoScriptManager& GetMonoScriptManager();
