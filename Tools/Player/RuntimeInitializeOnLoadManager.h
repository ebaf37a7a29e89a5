#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The global manager that lists the script methods to call when the first scene loads (class
// 300, context slot 19). The player refuses to start without one, so the player shell keeps this
// stored form here until the script runtime brings the class with its calling logic: the fields
// round-trip, nothing is called.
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
};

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
