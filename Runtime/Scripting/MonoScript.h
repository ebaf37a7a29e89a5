#pragma once

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/Hash128.h"

class MonoScriptCache;

// A script asset: names a script class by assembly, namespace and class name and carries the
// script's execution order, which orders its behaviours in the update lists and in awakening.
//
// Native form for the time before the managed runtime is embedded: the names and the order are
// held and answered; no class is ever resolved, so there is no method cache, GetClass() is null
// and GetScriptType() is -1 ("not yet initialised"). The scripting bridge resolves the class
// when the script awakes and fills the cache behind the same operations.
//
// Registered under class id 115. The text-asset base it derives from in the full engine is not
// part of the build yet, so its base here is NamedObject (both keep the name as "m_Name").
//
// Main thread, except that the bridge may resolve the class on the loading thread.
class MonoScript : public NamedObject
{
    REGISTER_DERIVED_CLASS(MonoScript, NamedObject)

public:
    MonoScript(MemLabelIdentifier label, ObjectCreationMode mode);

    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }

    const char* GetScriptClassName() const { return m_ClassName.c_str(); }
    const char* GetNameSpace() const { return m_Namespace.c_str(); }
    const char* GetAssemblyName() const { return m_AssemblyName.c_str(); }
    // Namespace + "." + class name, the class name alone for an empty namespace.
    std::string GetScriptFullClassName() const;
    bool IsEditorScript() const { return m_IsEditorScript; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }

    // The script class (null: none resolved) and its kind (-1 without a cache).
    ScriptingClass* GetClass() const { return nullptr; }
    int GetScriptType() const { return -1; }

    // Sets the names and the flag and zeroes the properties hash (a script made at run time).
    void Initialize(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript);

    // Shared by all of these objects: never a dependency of anything in garbage tracking.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

protected:
    ~MonoScript() override;

private:
    int m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;  // always null until the bridge builds caches
    DerudStr m_ClassName;
    DerudStr m_Namespace;
    DerudStr m_AssemblyName;
    bool m_IsEditorScript;
};

void RegisterClass_MonoScript();
