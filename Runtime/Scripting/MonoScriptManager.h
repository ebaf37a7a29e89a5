#pragma once

#include <set>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class MonoScript;

// The script asset manager: the script set of the ScriptingManager, which holds the build's
// stored script assets (its serialized "m_Scripts") and the scripts made at run time for
// classes no stored asset names (CreateMonoScriptFromScriptingType registers them here). The
// engine looks scripts up by class name or by class in it, so a stored script is found before a
// second one is made for its class. References ordered by instance id; an entry whose script is
// gone stays until a search meets it.
//
// Main thread only.
class MonoScriptManager
{
public:
    // Adds the script (no duplicates).
    void RegisterRuntimeScript(MonoScript& script);
    // The first live script, in instance-id order, whose class name is exactly `className` /
    // whose class is `scriptClass`; null when none (and for a null class). A stored script not
    // loaded yet is loaded from its file; entries whose script is gone are dropped on the way.
    MonoScript* FindRuntimeScript(const std::string& className);
    MonoScript* FindRuntimeScript(ScriptingClass* scriptClass);

    std::set<PPtr<MonoScript>>& GetScripts() { return m_Scripts; }
    const std::set<PPtr<MonoScript>>& GetScripts() const { return m_Scripts; }
    size_t GetScriptCount() const { return m_Scripts.size(); }
    void Clear() { m_Scripts.clear(); }

private:
    template<class Matches>
    MonoScript* FindFirst(Matches matches);

    std::set<PPtr<MonoScript>> m_Scripts;
};

// The script asset manager of the ScriptingManager in its slot: null / nothing found, nothing
// kept when there is none (no script assemblies are open then, so no script class either).
MonoScriptManager* GetMonoScriptManagerPtr();
MonoScript* FindRuntimeScript(const std::string& className);
MonoScript* FindRuntimeScript(ScriptingClass* scriptClass);
// The manager itself, for code that runs with a ScriptingManager in place.
MonoScriptManager& GetMonoScriptManager();
