#include "Runtime/Scripting/MonoScriptManager.h"

#include <cstring>

#include "Runtime/Scripting/MonoScript.h"

void MonoScriptManager::RegisterRuntimeScript(MonoScript& script)
{
    m_RuntimeScripts.insert(script.GetInstanceID());
}

template<class Matches>
MonoScript* MonoScriptManager::FindFirst(Matches matches)
{
    for (std::set<int>::iterator it = m_RuntimeScripts.begin(); it != m_RuntimeScripts.end();)
    {
        MonoScript* script = dynamic_pptr_cast<MonoScript>(Object::IDToPointer(*it));
        if (script == nullptr)
        {
            it = m_RuntimeScripts.erase(it);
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
    if (scriptClass == nullptr)
        return nullptr;
    return FindFirst([&](MonoScript& script) { return script.GetClass() == scriptClass; });
}

MonoScriptManager& GetMonoScriptManager()
{
    static MonoScriptManager manager;
    return manager;
}
