#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"

namespace Derud
{
// The objects an activation walk awakens, grouped in the fixed order of kinds the loading code
// awakens batches in (managers, terrain data, assets, canvases, rect transforms, rigidbodies, 2D
// colliders, game objects and components, animators, script behaviours), each group in the order
// of adding, script behaviours by execution order.
//
// The activation walk needs only this subset of the load queue; it stays private to the object
// model so that the serialization layer's queue can replace it without touching callers.
// Main thread. A walk of a small hierarchy (the common case: activating, deactivating or
// re-parenting a few objects, often with nothing to awaken) keeps its items in the queue itself;
// only larger ones take TempAlloc memory.
class GameObjectActivationQueue
{
public:
    static const int kQueueCount = 10;

    GameObjectActivationQueue();
    GameObjectActivationQueue(const GameObjectActivationQueue&) = delete;
    GameObjectActivationQueue& operator=(const GameObjectActivationQueue&) = delete;

    void Add(Object& object);
    int GetItemCount() const;
    // Every queued object that still exists gets AwakeFromLoad(mode), group by group.
    void AwakeFromLoad(AwakeFromLoadMode mode);

    static int DetermineQueueIndex(int classID);

private:
    struct Item
    {
        Object* object;
        int instanceID;
        int queueIndex;
        int executionOrder; // script behaviours only, read once before anything wakes
    };

    static const size_t kInlineItems = 16;

    // Items in the order of adding; the groups are put in order when the queue wakes them.
    dynamic_array<Item> m_Items;
    Item m_InlineItems[kInlineItems];
};

// The script execution order of a queued object: the scripting layer (above this module)
// installs the answer when it starts and removes it when it goes; without one every object has
// order 0, which leaves the reverse instance-id rule. Main thread.
typedef int ScriptExecutionOrderFunction(const Object* object);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction* function);
}
