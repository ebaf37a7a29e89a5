#pragma once

#include <map>
#include <utility>

#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/GameCode/LinkedList.h"

class Behaviour;

typedef ListNode<Behaviour> BehaviourListNode;
typedef List<BehaviourListNode> BehaviourList;

// The per-frame lists of one kind of update (Update, FixedUpdate, LateUpdate ...): one pair of
// lists per execution order, run in ascending order. Behaviours join through AddBehaviour with a
// node they embed, so joining and leaving never allocate; only the first use of an execution
// order allocates that order's two list heads, which live until the manager is destroyed.
//
// A node added goes to the order's pending list; the next update first moves every pending
// node behind the active ones (IntegrateLists), so a behaviour added during an update is first
// called in the next one, after the behaviours that were already there. Each active list is run
// with a SafeIterator, so the behaviour being called may remove or destroy itself or others,
// and add others, without disturbing the run.
//
// Owns the list heads, not the nodes: destroying the manager unlinks the nodes still linked, so a
// behaviour that outlives it (class clean-up before the last objects are gone) holds null links
// rather than pointers into freed heads.
//
// Main thread only.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();

    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends the node to the pending list of `executionOrder` (unlinking it from any list first).
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // Unlinks the node from whatever list it is in (active, pending or one being run).
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every pending node to the end of its order's active list, keeping their order.
    void IntegrateLists();

    // Diagnostics and tests: how many execution orders have lists, and whether one has lists.
    size_t GetExecutionOrderCount() const { return m_Lists.size(); }
    bool HasExecutionOrder(int executionOrder) const { return m_Lists.find(executionOrder) != m_Lists.end(); }
    // True when the node is in the active or pending list of some order (walks the lists).
    bool IsInManager(const BehaviourListNode& node) const;

protected:
    // The common update: IntegrateLists, then every order's active list ascending, making
    // (behaviour.*call)() on each behaviour with the safe iteration described above.
    void CommonUpdate(void (Behaviour::*call)());

private:
    // first: active list; second: pending list.
    typedef std::pair<BehaviourList*, BehaviourList*> Lists;
    typedef std::map<int, Lists, std::less<int>, stl_allocator<std::pair<const int, Lists>, kMemManager>> ListsByOrder;

    ListsByOrder m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Runs Update() like BehaviourManager; no class of this engine joins it, the player loop still
// runs it later in the frame.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The four managers exist between Behaviour's class initialisation and its clean-up
// (CreateBehaviourManagers / DestroyBehaviourManagers); the accessors return null outside that.
BehaviourManager* GetBehaviourManagerPtr();
FixedBehaviourManager* GetFixedBehaviourManagerPtr();
LateBehaviourManager* GetLateBehaviourManagerPtr();
UpdateManager* GetUpdateManagerPtr();

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

// Called by Behaviour::InitializeClass and Behaviour::CleanupClass. Creating twice keeps the
// existing managers; destroying when none exist does nothing.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
