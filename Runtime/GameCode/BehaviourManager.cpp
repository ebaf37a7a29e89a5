/*
 * Runs behaviours in ascending execution order each time a manager updates. A behaviour's node
 * enters a pending list and reaches the active list when CommonUpdate calls IntegrateLists, so
 * joining during a run does not extend that run. The Update overrides differ just in the member
 * function they hand to CommonUpdate. File-level pointers hold one instance of each manager from
 * CreateBehaviourManagers to DestroyBehaviourManagers, and both the pointer and the reference
 * accessors read them.
 */
#include "Runtime/GameCode/BehaviourManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Logging/LogAssert.h"

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (ListsByOrder::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        // The list destructors unlink the nodes still linked.
        DERUD_DELETE(it->second.first, kMemManager);
        DERUD_DELETE(it->second.second, kMemManager);
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    ListsByOrder::iterator it = m_Lists.find(executionOrder);
    if (it == m_Lists.end())
    {
        // Both heads are created together, so code walking the map can use first and second
        // without null checks.
        Lists lists(DERUD_NEW(BehaviourList, kMemManager)(), DERUD_NEW(BehaviourList, kMemManager)());
        it = m_Lists.insert(std::make_pair(executionOrder, lists)).first;
    }
    it->second.second->push_back(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    // The node carries its own links, so neither the execution order nor a map search is needed.
    // An order whose lists become empty keeps its map entry.
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (ListsByOrder::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
        it->second.first->append(*it->second.second);
}

bool BaseBehaviourManager::IsInManager(const BehaviourListNode& node) const
{
    // Being linked is not enough for a yes: the node may sit in another manager's list, hence the
    // search below.
    if (!node.IsInList())
        return false;
    for (ListsByOrder::const_iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        if (it->second.first->contains(node) || it->second.second->contains(node))
            return true;
    }
    return false;
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*call)())
{
    // Done once for all orders, before the loop. Integrating order by order would let a behaviour
    // at order 0 add a node at order 10 and have it called in this same update.
    IntegrateLists();
    // The map only grows while running and its nodes are stable, so the iterator survives a
    // behaviour that adds a new execution order from inside its call; such an order, when it
    // sorts after the current one, holds only pending nodes and runs nothing this time.
    for (ListsByOrder::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        SafeIterator<BehaviourListNode> iterator(*it->second.first);
        while (BehaviourListNode* node = iterator.Next())
        {
            // The call may destroy the behaviour together with its embedded node, so neither is
            // touched after it.
            Behaviour* behaviour = node->GetData();
            (behaviour->*call)();
        }
    }
}

void BehaviourManager::Update() { CommonUpdate(&Behaviour::Update); }
void FixedBehaviourManager::Update() { CommonUpdate(&Behaviour::FixedUpdate); }
void LateBehaviourManager::Update() { CommonUpdate(&Behaviour::LateUpdate); }
void UpdateManager::Update() { CommonUpdate(&Behaviour::Update); }

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;

template<class T>
T& Checked(T* manager)
{
    AssertMsg(manager != nullptr, "Behaviour managers are used before Behaviour's class initialisation");
    return *manager;
}
}

BehaviourManager* GetBehaviourManagerPtr() { return gBehaviourManager; }
FixedBehaviourManager* GetFixedBehaviourManagerPtr() { return gFixedBehaviourManager; }
LateBehaviourManager* GetLateBehaviourManagerPtr() { return gLateBehaviourManager; }
UpdateManager* GetUpdateManagerPtr() { return gUpdateManager; }

BehaviourManager& GetBehaviourManager() { return Checked(gBehaviourManager); }
FixedBehaviourManager& GetFixedBehaviourManager() { return Checked(gFixedBehaviourManager); }
LateBehaviourManager& GetLateBehaviourManager() { return Checked(gLateBehaviourManager); }
UpdateManager& GetUpdateManager() { return Checked(gUpdateManager); }

void CreateBehaviourManagers()
{
    // Each pointer is tested on its own, so a second call fills gaps and never replaces a manager
    // that behaviours are already linked into.
    if (gBehaviourManager == nullptr)
        gBehaviourManager = DERUD_NEW(BehaviourManager, kMemManager)();
    if (gFixedBehaviourManager == nullptr)
        gFixedBehaviourManager = DERUD_NEW(FixedBehaviourManager, kMemManager)();
    if (gLateBehaviourManager == nullptr)
        gLateBehaviourManager = DERUD_NEW(LateBehaviourManager, kMemManager)();
    if (gUpdateManager == nullptr)
        gUpdateManager = DERUD_NEW(UpdateManager, kMemManager)();
}

void DestroyBehaviourManagers()
{
    DERUD_DELETE(gBehaviourManager, kMemManager);
    DERUD_DELETE(gFixedBehaviourManager, kMemManager);
    DERUD_DELETE(gLateBehaviourManager, kMemManager);
    DERUD_DELETE(gUpdateManager, kMemManager);
    // Clearing the pointers makes the Ptr accessors report null instead of freed memory, and lets
    // CreateBehaviourManagers build a new set later.
    gBehaviourManager = nullptr;
    gFixedBehaviourManager = nullptr;
    gLateBehaviourManager = nullptr;
    gUpdateManager = nullptr;
}
