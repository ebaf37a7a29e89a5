#pragma once

#include <set>
#include <string>
#include <utility>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class MonoScript;

// The pseudo class ids of the script classes outside the engine's class tree; messages name
// their parameter kinds with the same numbers.
enum OutOfHierarchyClassID
{
    kOutOfHierarchyInt32 = 100000,
    kOutOfHierarchyBoolean = 100001,
    kOutOfHierarchySingle = 100002,
    kOutOfHierarchyCollision = 100004,
    kOutOfHierarchyCollision2D = 100007,
};

// The data of the class-id table (entry i: the script class that wraps engine objects of class
// id i, null when none), published for readers that must not go through the manager. Null until
// the first rebuild; valid until the next one.
extern ScriptingClass* const* gClassIDToClass;

// The script class registry: which script class wraps each engine class, which engine class (or
// pseudo class id) a script class stands for, the base class library's common classes, and the
// script asset manager (the build's script assets, serialized as "m_Scripts", with the scripts
// made at run time). MonoManager derives from it and
// fills it when its assemblies are loaded; it is the manager of slot
// ManagerContext::kMonoManager. It has no class id of its own (its registered base is
// GlobalGameManager).
//
// Built and rebuilt on the main thread during start-up; read from any thread afterwards
// without locking (the tables do not change after start-up). Before the first rebuild every
// lookup answers null or -1.
class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;

    // Enters itself in slot ManagerContext::kMonoManager.
    ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // --- virtual operations added after GameManager's, in slot order --------------------------
    // Refills both tables from the engine's class registry and the loaded assemblies.
    virtual void RebuildClassIDToScriptingClass();
    // Never trusted.
    virtual bool IsTrustedToken(const std::string& token);

    // --- lookups ------------------------------------------------------------------------------
    // The script class of the class id (the nearest ancestor's when the class has none of its
    // own); null when none, and for an id outside the table (negative, or above the highest
    // registered id).
    ScriptingClass* ClassIDToScriptingClass(int classID) const;
    // The engine class id, or pseudo class id, of a script class named after an engine class
    // (or one of the out-of-hierarchy classes); -1 for any other class and for null.
    int ClassIDForScriptingClass(ScriptingClass* klass) const;
    // A new object of the class, no constructor run; null for null.
    ScriptingObject* CreateInstance(ScriptingClass* klass);
    // Adds (class, id) to the reverse table; a null class is ignored. The table is sorted again,
    // so a lookup right after finds it.
    void AddOutOfHierarchyClassIDToScriptingClass(int classID, ScriptingClass* klass);

    // Size of the class-id table (the highest engine class id + 1; 0 before the first rebuild).
    int GetClassIDToScriptingClassCount() const { return (int)m_ClassIDToClass.size(); }
    const dynamic_array<std::pair<ScriptingClass*, int>>& GetScriptingClassToClassID() const { return m_ScriptingClassToClassID; }

    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }

    // The script asset manager and its set: the build's script assets (the serialized
    // "m_Scripts") and the scripts made at run time, by instance id.
    MonoScriptManager& GetMonoScriptManager() { return m_MonoScriptManager; }
    std::set<PPtr<MonoScript>>& GetScripts() { return m_MonoScriptManager.GetScripts(); }

protected:
    // Frees the tables that modules keep of this manager's classes (the clear callbacks).
    ~ScriptingManager() override;

    template<class TransferFunction>
    void TransferScripts(TransferFunction& transfer);

    MonoScriptManager m_MonoScriptManager;
    CommonScriptingClasses m_CommonClasses;
    dynamic_array<ScriptingClass*> m_ClassIDToClass;
    // Sorted by class address, no duplicate class.
    dynamic_array<std::pair<ScriptingClass*, int>> m_ScriptingClassToClassID;

private:
    void SortScriptingClassToClassID();
};

// The manager of slot ManagerContext::kMonoManager; GetScriptingManager reports an empty slot as
// an error, GetScriptingManagerPtr answers null.
ScriptingManager& GetScriptingManager();
ScriptingManager* GetScriptingManagerPtr();

// The class of that name in "VuzerAroved.dll": namespace "VuzerAroved", else
// "VuzerAroved.Audio", else "VuzerAroved.Experimental.Director"; null when none (and for null
// or an empty name).
ScriptingClass* FindScriptingClassForClassName(const char* name);
// The class FindScriptingClassForClassName gives for the engine class name of the id, when it
// is `base` or derives from it; null otherwise.
ScriptingClass* FindScriptingClassForClassID(int classID, ScriptingClass* base);

// "m_Scripts": the build's script assets, emptied before reading.
template<class TransferFunction>
void ScriptingManager::TransferScripts(TransferFunction& transfer)
{
    std::set<PPtr<MonoScript>>& scripts = m_MonoScriptManager.GetScripts();
    if (transfer.IsReading())
        scripts.clear();
    transfer.Transfer(scripts, "m_Scripts");
}
