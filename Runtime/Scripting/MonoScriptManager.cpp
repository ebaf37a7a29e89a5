#include "Runtime/Scripting/MonoScriptManager.h"

MonoScript* MonoScriptManager::FindRuntimeScript(ScriptingClass* /*scriptClass*/)
{
    return nullptr;
}

MonoScript* MonoScriptManager::FindRuntimeScript(const std::string& /*className*/)
{
    return nullptr;
}

MonoScriptManager& GetMonoScriptManager()
{
    static MonoScriptManager manager;
    return manager;
}
