#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingManager.h"

// The global manager that knows the script assemblies of the build (class id 116, slot
// ManagerContext::kMonoManager). It opens every assembly when it loads and keeps the image of
// each by index; the index is the assembly index used across the engine.
//
// Its base, the script class registry (ScriptingManager: the class-id map and the common
// classes), is filled by AwakeFromLoad once the assemblies are open, together with the core
// class table (CoreScriptingClasses.h). Its registered base class is GlobalGameManager (id 6).
//
// Main thread only.
class MonoManager : public ScriptingManager
{
    REGISTER_DERIVED_CLASS(MonoManager, ScriptingManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    MonoManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // LoadAssemblies; then, with the runtime running, FillCommonScriptingClasses (which rebuilds
    // the core table and the other module tables) and RebuildClassIDToScriptingClass; last, the
    // script stack-trace preprocessor of the log pipeline. Without the runtime, or without any
    // assembly name, the tables are left as they are (empty at first: every lookup answers null).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Opens every named assembly in order (see the .cpp); missing ones keep a null image and
    // give no message. Then calls VuzerAroved.UnhandledExceptionHandler.RegisterUECatcher when
    // the script side has it.
    void LoadAssemblies();

    // The base class library first, then each loaded image in index order; the assembly name
    // is not used. Null when no image has the class.
    ScriptingClass* GetScriptingClass(const char* assemblyName, const char* nameSpace, const char* name) const;
    // -1 when the image is not in the list.
    int GetAssemblyIndexFromImage(ScriptingImage* image) const;
    // Null for an index out of range (the caller is meant to pass a valid one).
    ScriptingImage* GetImageFromAssemblyIndex(int index) const;

    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }
    const std::vector<ScriptingImage*>& GetAssemblyImages() const { return m_AssemblyImages; }

protected:
    ~MonoManager() override;

private:
    // File names of the assemblies, in load order, as serialized ("VuzerAroved.dll", ...). A
    // relative name is opened from the runtime's data folder; an empty name keeps its index and
    // loads nothing.
    std::vector<std::string> m_AssemblyNames;
    // One per name, same index; null where the name is empty or the assembly did not open.
    std::vector<ScriptingImage*> m_AssemblyImages;
};

DECLARE_MANAGER_ACCESSORS(MonoManager)

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferScripts(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}
