#include "Runtime/Scripting/MonoScript.h"

#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/PathNameUtility.h"

IMPLEMENT_CLASS(MonoScript)

namespace
{
// Bit 2 of the load mode: the threaded awake already ran for this load.
const int kDidLoadThreadedMode = 2;
}

MonoScript::MonoScript(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ExecutionOrder(0)
    , m_ScriptCache(nullptr)
    , m_IsEditorScript(false)
{
}

// The cache is released at main-thread clean-up. A script read from a file that never entered
// the id map (refused, or still waiting for integration when the files close) is freed without
// that clean-up, holding the cache its threaded awake took: it goes here (the release is safe on
// any thread; the destructor may run on the deletion thread).
MonoScript::~MonoScript()
{
    ReleaseScriptCache();
}

void MonoScript::ReleaseScriptCache()
{
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

void MonoScript::MainThreadCleanup()
{
    ReleaseScriptCache();
    Super::MainThreadCleanup();
}

void MonoScript::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    RebuildFromAwake();
}

void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadThreadedMode) == 0)
        RebuildFromAwake();
}

std::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return std::string(m_ClassName.c_str());
    std::string name(m_Namespace.c_str());
    name += ".";
    name += m_ClassName.c_str();
    return name;
}

ScriptingClass* MonoScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptingClass : nullptr;
}

MonoScriptType MonoScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

void MonoScript::Rebuild(ScriptingClass* klass)
{
    // The new cache is taken before the old one goes: for the same class that keeps the shared
    // cache alive instead of freeing and rebuilding it.
    MonoScriptCache* cache = AcquireMonoScriptCache(klass, this);
    ReleaseScriptCache();
    m_ScriptCache = cache;
}

void MonoScript::RebuildFromAwake()
{
    ScriptingClass* klass = nullptr;
    if (!m_ClassName.empty())
        klass = scripting_class_from_fullname(m_AssemblyName.c_str(), m_Namespace.c_str(), GetScriptClassName().c_str());
    Rebuild(klass);
}

void MonoScript::Initialize(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript)
{
    m_ClassName = className != nullptr ? className : "";
    m_Namespace = nameSpace != nullptr ? nameSpace : "";
    m_AssemblyName = assemblyName != nullptr ? assemblyName : "";
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash.Reset();
}

void MonoScript::InitializeAndRegisterScript(const std::string& text, const std::string& className,
                                             const std::string& nameSpace, const std::string& assemblyName,
                                             bool isEditorScript)
{
    TextAsset::SetScript(DerudStr(text.c_str(), text.size()));
    Initialize(className.c_str(), nameSpace.c_str(), assemblyName.c_str(), isEditorScript);
    if (MonoScriptManager* manager = GetMonoScriptManagerPtr())
        manager->RegisterRuntimeScript(*this);
}

void MonoScript::InitializeAndRegisterScript(ScriptingClass* klass)
{
    std::string assemblyName, nameSpace, className;
    if (klass != nullptr)
    {
        const char* assembly = scripting_class_get_assemblyname(klass);
        assemblyName = assembly != nullptr ? assembly : "";
        nameSpace = scripting_class_get_namespace(klass);
        className = scripting_class_get_name(klass);
    }
    InitializeAndRegisterScript(std::string(), className, nameSpace, AppendPathNameExtension(assemblyName, "dll"), false);
}

void MonoScript::ConvertLegacyAssemblyIdentifier(const std::string& identifier, std::string& assemblyName,
                                                 std::string& nameSpace)
{
    if (identifier == "Derud Engine Special")
    {
        assemblyName = "VuzerAroved.dll";
        nameSpace = "VuzerAroved";
    }
    else if (identifier == "Derud Editor Special")
    {
        assemblyName = "DerudEditor.dll";
        nameSpace = "DerudEditor";
    }
    else
        assemblyName = "Assembly - " + identifier + ".dll";
}

MonoScript* CreateMonoScriptFromScriptingType(ScriptingClass* klass)
{
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(CLASS_MonoScript));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitializeAndRegisterScript(klass);
    script->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)
