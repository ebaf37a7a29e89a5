#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/SerializeTraits.h"

class MonoManager;

class AwakeFromLoadQueue;

// When a marked script method runs (the script side's RuntimeInitializeLoadType): after the
// first scene's objects woke, or before.
enum RuntimeInitializeLoadType
{
    kAfterSceneLoad = 0,
    kBeforeSceneLoad = 1,
};

// The global manager (class id 300, context slot 19) listing the static script methods to call
// when the first scene loads: the build collects the methods marked with the script attribute
// RuntimeInitializeOnLoadMethodAttribute (CollectFromAssemblies) and stores them with the other
// global managers. At run time the two scene-load callbacks that InitializeClass registers call
// ExecuteInitializeOnLoad: with 1 before the scene's objects receive Awake, with 0 after, and only
// for the start-up load of the first scene (loading mode 2, or 4); loads that script code
// requests (modes 0 and 1) run nothing.
//
// Names are resolved at run time (assembly, namespace, class, method); what is not found is
// skipped without a message, and an exception of one method is logged by the invocation while
// the next method still runs.
//
// Main thread, apart from the transfer on the loading thread.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct ClassInfo
    {
        DECLARE_SERIALIZE(ClassInfo)
        int m_AssemblyNameIndex = 0;
        int m_NamespaceIndex = 0;
        std::string m_ClassName;
        int m_NumOfMethods = 0;
        int m_MethodIndex = 0;
        bool m_IsDerudClass = false;
    };
    struct ClassMethodInfo
    {
        DECLARE_SERIALIZE(ClassMethodInfo)
        int m_ClassIndex = 0;
        std::string m_MethodName;
        int m_OrderNumber = 0;
    };

    RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Runs the engine's own list, then the game's, for the load type (Algorithms of running one
    // list: a copy of the list is walked, so methods may change the manager while they run).
    void ExecuteInitializeOnLoad(int loadType);
    void Update() {}

    // The build step: forgets what is listed, then lists every static method of the assemblies
    // (file names as the assembly manager knows them, in order) that carries the attribute, per
    // load type in assembly, class and declaration order. Assemblies whose name starts with
    // "VuzerAroved" are the engine's own and go to the Derud lists. Assemblies that are not
    // loaded are skipped. Main thread, with the runtime started and the assemblies loaded.
    void CollectFromAssemblies(const std::vector<std::string>& assemblyNames);
    // The same over an assembly manager that is not the global one (the data builder's).
    void CollectFromAssemblies(MonoManager& manager, const std::vector<std::string>& assemblyNames);
    // Appends one method (the build step and tests). Returns its index in m_ClassMethodInfos;
    // the caller puts it into the execution lists.
    int AddMethod(const std::string& assemblyName, const std::string& nameSpace, const std::string& className,
                  const std::string& methodName, bool isDerudClass);
    void Clear();

    // The scene-load callbacks (global callback lists 5 and 6).
    static void OnSceneLoadedBeforeAwake(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);
    static void OnSceneLoadedAfterAwake(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);
    // The loading modes that run the methods: the start-up load of the first scene (2) and 4.
    static bool IsInitializeOnLoadMode(int loadingMode);

    static void InitializeClass();
    static void CleanupClass();

    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_NamespaceNames;
    std::vector<ClassInfo> m_ClassInfos;
    std::vector<ClassMethodInfo> m_ClassMethodInfos;
    std::vector<int> m_BeforeDerudMethodExecutionOrders;
    std::vector<int> m_AfterDerudMethodExecutionOrders;
    std::vector<int> m_BeforeMethodExecutionOrders;
    std::vector<int> m_AfterMethodExecutionOrders;

protected:
    ~RuntimeInitializeOnLoadManager() override;

private:
    void ExecuteMethods(const std::vector<int>& executionOrder);
    void ExecuteMethod(int methodIndex) const;
    static int IndexOf(std::vector<std::string>& names, const std::string& name);
};

DECLARE_MANAGER_ACCESSORS(RuntimeInitializeOnLoadManager)

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Transfer(m_IsDerudClass, "m_IsDerudClass");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
}

// Version 1, after GlobalGameManager's fields. No references.
template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.SetVersion(1);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Transfer(m_BeforeDerudMethodExecutionOrders, "m_BeforeDerudMethodExecutionOrders");
    transfer.Transfer(m_AfterDerudMethodExecutionOrders, "m_AfterDerudMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
}
