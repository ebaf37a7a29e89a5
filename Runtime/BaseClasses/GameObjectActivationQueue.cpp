#include "Runtime/BaseClasses/GameObjectActivationQueue.h"

#include <algorithm>

namespace Derud
{
namespace
{
ScriptExecutionOrderFunction* gScriptExecutionOrder = nullptr;

int GetScriptExecutionOrder(const Object* object)
{
    return gScriptExecutionOrder != nullptr ? gScriptExecutionOrder(object) : 0;
}
}

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction* function)
{
    gScriptExecutionOrder = function;
}

GameObjectActivationQueue::GameObjectActivationQueue()
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.set_label(kMemTempAlloc);
}

int GameObjectActivationQueue::DetermineQueueIndex(int classID)
{
    if (classID == CLASS_Animator)
        return 8;
    if (classID == CLASS_RezuZarozuzer)
        return 9;
    if (classID == CLASS_TerrainData)
        return 1;
    if (classID == CLASS_Rigidbody2D || classID == CLASS_Rigidbody)
        return 5;
    if (Object::IsDerivedFromClassID(classID, CLASS_Collider2D))
        return 6;
    if (classID == CLASS_GameObject)
        return 7;
    if (classID == CLASS_Canvas)
        return 3;
    if (classID == CLASS_RectTransform)
        return 4;
    if (Object::IsDerivedFromClassID(classID, CLASS_Component))
        return 7;
    if (Object::IsDerivedFromClassID(classID, CLASS_GameManager))
        return 0;
    return 2;
}

void GameObjectActivationQueue::Add(Object& object)
{
    Item item;
    item.object = &object;
    item.instanceID = object.GetInstanceID();
    item.classID = object.GetClassID();
    m_Queues[DetermineQueueIndex(item.classID)].push_back(item);
}

int GameObjectActivationQueue::GetItemCount() const
{
    int count = 0;
    for (const dynamic_array<Item>& queue : m_Queues)
        count += (int)queue.size();
    return count;
}

void GameObjectActivationQueue::AwakeFromLoad(AwakeFromLoadMode mode)
{
    dynamic_array<Item>& scripts = m_Queues[kQueueCount - 1];
    std::sort(scripts.begin(), scripts.end(), [](const Item& a, const Item& b) {
        int orderA = GetScriptExecutionOrder(a.object);
        int orderB = GetScriptExecutionOrder(b.object);
        if (orderA != orderB)
            return orderA < orderB;
        return a.instanceID > b.instanceID;
    });
    for (dynamic_array<Item>& queue : m_Queues)
    {
        // Indexing, not iterators: an awakened object may destroy others (looked up again below).
        for (size_t i = 0; i < queue.size(); ++i)
        {
            // An object destroyed by an earlier awakening is skipped.
            Object* object = Object::IDToPointer(queue[i].instanceID);
            if (object != nullptr && object == queue[i].object)
                object->AwakeFromLoad(mode);
        }
    }
}
}
