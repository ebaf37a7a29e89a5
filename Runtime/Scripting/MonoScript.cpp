#include "Runtime/Scripting/MonoScript.h"

IMPLEMENT_CLASS(MonoScript)

MonoScript::MonoScript(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ExecutionOrder(0)
    , m_ScriptCache(nullptr)
    , m_IsEditorScript(false)
{
}

MonoScript::~MonoScript() = default;

std::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return std::string(m_ClassName.c_str());
    std::string name(m_Namespace.c_str());
    name += ".";
    name += m_ClassName.c_str();
    return name;
}

void MonoScript::Initialize(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript)
{
    m_ClassName = className != nullptr ? className : "";
    m_Namespace = nameSpace != nullptr ? nameSpace : "";
    m_AssemblyName = assemblyName != nullptr ? assemblyName : "";
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash.Reset();
}
