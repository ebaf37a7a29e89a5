#pragma once

#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

// Classes of the persistent-manager and awake-queue tests and benchmarks, on ids the build leaves
// free (no test framework here, so the benchmarks can use them too):
//   PMNode (311)       a value, a reference, a direct pointer (ImmediatePtr, which reading
//                      preallocates) and a list of references; counts its reads
//   PMHolder (312)     a direct pointer (ImmediatePtr) to a node, which reading preallocates
//   PMManager (313)    a global game manager (first kind to wake)
//   PMAsset (314)      a named asset (the asset kind)
//   PMComponent (318)  a plain component (the component kind)
// Every lifecycle call is recorded in PMJournal() as "<what>:<tag>".
constexpr ClassIDType CLASS_PMNode = 311;
constexpr ClassIDType CLASS_PMHolder = 312;
constexpr ClassIDType CLASS_PMManager = 313;
constexpr ClassIDType CLASS_PMAsset = 314;
constexpr ClassIDType CLASS_PMComponent = 318;

namespace pmtest
{
inline std::vector<std::string>& PMJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

// Counters shared by all nodes (main thread and one loading thread, never both at once).
struct NodeStats
{
    static inline int reads = 0;
    // When set, reading a node dereferences its m_Next (what loading code must never do).
    static inline bool dereferenceWhileReading = false;
    static inline Object* dereferenceResult = nullptr;
    // The awake records (journal, modes, what was loaded at awake) are what the tests check;
    // benchmarks switch them off so they time the loading, not the record keeping.
    static inline bool recordAwake = true;
    // When set, called at the end of every node's threaded awakening (which the loading code
    // runs while it holds the manager's integration lock).
    static inline void (*threadedAwakeHook)() = nullptr;
    static void Reset()
    {
        reads = 0;
        dereferenceWhileReading = false;
        dereferenceResult = nullptr;
        recordAwake = true;
        threadedAwakeHook = nullptr;
    }
};
}

#define PMTEST_TRANSFER_REDIRECTS(Name)                                                                        \
public:                                                                                                         \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { Transfer(transfer); }        \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { Transfer(transfer); }         \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { Transfer(transfer); }                 \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { Transfer(transfer); }          \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { ProxyTransferRedirect(*this, transfer); } \
    using Object::VirtualRedirectTransfer;

class PMNode : public Object
{
    REGISTER_DERIVED_CLASS(PMNode, Object)
    PMTEST_TRANSFER_REDIRECTS(PMNode)

public:
    PMNode(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Next, "m_Next");
        transfer.Transfer(m_Direct, "m_Direct");
        transfer.Transfer(m_Links, "m_Links");
        if constexpr (TF::IsReading())
        {
            ++pmtest::NodeStats::reads;
            if (pmtest::NodeStats::dereferenceWhileReading)
                pmtest::NodeStats::dereferenceResult = m_Next;
        }
    }

    void AwakeFromLoadThreaded() override
    {
        ++m_ThreadedAwakeCount;
        m_ThreadedAwakeThread = std::this_thread::get_id();
        if (pmtest::NodeStats::threadedAwakeHook != nullptr)
            pmtest::NodeStats::threadedAwakeHook();
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        if (!pmtest::NodeStats::recordAwake)
            return;
        m_AwakeModes.push_back((int)mode);
        m_AwakeThread = std::this_thread::get_id();
        // Everything of the batch is registered before the first object wakes up.
        m_NextWasLoadedAtAwake = m_Next.GetInstanceID() == 0 || Object::IDToPointer(m_Next.GetInstanceID()) != nullptr;
        m_DirectWasLoadedAtAwake = m_Direct.GetPointer() == nullptr || Object::IDToPointer(m_Direct.GetInstanceID()) == m_Direct.GetPointer();
        pmtest::PMJournal().push_back("Awake:" + std::to_string(m_Value));
    }

    int m_Value = 0;
    PPtr<Object> m_Next;
    ImmediatePtr<PMNode> m_Direct;
    std::vector<PPtr<Object>> m_Links;

    int m_ThreadedAwakeCount = 0;
    std::vector<int> m_AwakeModes;
    bool m_NextWasLoadedAtAwake = false;
    bool m_DirectWasLoadedAtAwake = false;
    std::thread::id m_ThreadedAwakeThread;
    std::thread::id m_AwakeThread;

protected:
    ~PMNode() override = default;
};

class PMHolder : public Object
{
    REGISTER_DERIVED_CLASS(PMHolder, Object)
    PMTEST_TRANSFER_REDIRECTS(PMHolder)

public:
    PMHolder(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Direct, "m_Direct");
    }

    int m_Value = 0;
    ImmediatePtr<PMNode> m_Direct;

protected:
    ~PMHolder() override = default;
};

// Records Check / Awake with its tag in the journal.
template<class Base>
class PMRecording : public Base
{
public:
    PMRecording(MemLabelIdentifier label, ObjectCreationMode mode) : Base(label, mode) {}

    void CheckConsistency() override
    {
        Base::CheckConsistency();
        pmtest::PMJournal().push_back("Check:" + m_Tag);
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Base::AwakeFromLoad(mode);
        m_AwakeModes.push_back((int)mode);
        pmtest::PMJournal().push_back("Awake:" + m_Tag);
        if (m_DestroyOnAwake != nullptr)
        {
            Object* victim = m_DestroyOnAwake;
            m_DestroyOnAwake = nullptr;
            DestroySingleObject(victim);
        }
    }

    std::string m_Tag;
    std::vector<int> m_AwakeModes;
    Object* m_DestroyOnAwake = nullptr;

protected:
    ~PMRecording() override = default;
};

class PMManager : public PMRecording<GlobalGameManager>
{
    REGISTER_DERIVED_CLASS(PMManager, GlobalGameManager)

public:
    PMManager(MemLabelIdentifier label, ObjectCreationMode mode) : PMRecording<GlobalGameManager>(label, mode) {}

protected:
    ~PMManager() override = default;
};

class PMAsset : public PMRecording<NamedObject>
{
    REGISTER_DERIVED_CLASS(PMAsset, NamedObject)

public:
    PMAsset(MemLabelIdentifier label, ObjectCreationMode mode) : PMRecording<NamedObject>(label, mode) {}

protected:
    ~PMAsset() override = default;
};

class PMComponent : public PMRecording<Derud::Component>
{
    REGISTER_DERIVED_CLASS(PMComponent, Derud::Component)

public:
    PMComponent(MemLabelIdentifier label, ObjectCreationMode mode) : PMRecording<Derud::Component>(label, mode) {}

protected:
    ~PMComponent() override = default;
};

inline void RegisterPersistentManagerTestClasses()
{
    RegisterInitializeClassCallback(CLASS_PMNode, &PMNode::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_PMHolder, &PMHolder::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_PMManager, &PMManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_PMAsset, &PMAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_PMComponent, &PMComponent::RegisterClass, nullptr, nullptr, nullptr);
}

inline ScopedObjectModel::Options PersistentManagerTestOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterPersistentManagerTestClasses;
    // Start-up assigns the message ids before the classes register their handlers.
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}
