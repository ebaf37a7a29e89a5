/*
 * Finds script assets by class name or by class in a set of references ordered by instance id, and
 * adds scripts made at run time to it. Both searches share one template that drops dead references
 * as it walks, so even a lookup can shrink the set. The free functions forward to the set held by
 * the ScriptingManager.
 */
#include "Runtime/Scripting/MonoScriptManager.h"

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"

void MonoScriptManager::RegisterRuntimeScript(MonoScript& script)
{
    m_Scripts.insert(PPtr<MonoScript>(&script));
}

template<class Matches>
MonoScript* MonoScriptManager::FindFirst(Matches matches)
{
    for (std::set<PPtr<MonoScript>>::iterator it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        MonoScript* script = it->Resolve();
        if (script == nullptr)
        {
            // erase returns the entry after the dropped one, so this path must not also reach
            // ++it, which would skip an entry.
            it = m_Scripts.erase(it);
            continue;
        }
        if (matches(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* MonoScriptManager::FindRuntimeScript(const std::string& className)
{
    return FindFirst([&](MonoScript& script) { return className == script.GetScriptClassName().c_str(); });
}

MonoScript* MonoScriptManager::FindRuntimeScript(ScriptingClass* scriptClass)
{
    // Without this test a null argument would match the first script whose GetClass is null.
    if (scriptClass == nullptr)
        return nullptr;
    return FindFirst([&](MonoScript& script) { return script.GetClass() == scriptClass; });
}

MonoScriptManager* GetMonoScriptManagerPtr()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? &manager->GetMonoScriptManager() : nullptr;
}

MonoScript* FindRuntimeScript(const std::string& className)
{
    MonoScriptManager* manager = GetMonoScriptManagerPtr();
    return manager != nullptr ? manager->FindRuntimeScript(className) : nullptr;
}

MonoScript* FindRuntimeScript(ScriptingClass* scriptClass)
{
    MonoScriptManager* manager = GetMonoScriptManagerPtr();
    return manager != nullptr ? manager->FindRuntimeScript(scriptClass) : nullptr;
}

MonoScriptManager& GetMonoScriptManager()
{
    return GetScriptingManager().GetMonoScriptManager();
}
