/*
 * Collects the objects an activation walk has to awaken and wakes them in a fixed order of groups.
 * Adding an object only files it under a group number worked out from its class id; the waking
 * call builds a sorted copy of the items and then calls into the objects one after another. Script
 * behaviours form the last group and are sorted further by an execution order that a globally
 * installed function supplies. Each item keeps the instance id next to the pointer, so that an
 * object destroyed halfway through the walk can be recognised.
 */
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
    : m_Items(kMemTempAlloc)
{
    // The list borrows the member array as its storage, and clearing it with the memory kept
    // leaves it empty but still on that array. A copied queue would point into the array of its
    // source, which is why copying is deleted.
    m_Items.assign_external(m_InlineItems, m_InlineItems + kInlineItems);
    m_Items.clear_keep_memory();
}

// The order of the tests matters: the specific kinds come before the general Component test, which
// would otherwise claim them for group 7. A rect transform, for example, returns 4 before that
// test is reached, while a plain transform falls through to it and gets 7. What is neither a
// component nor a manager ends in group 2.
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
    item.queueIndex = DetermineQueueIndex(object.GetClassID());
    item.executionOrder = 0;
    m_Items.push_back(item);
}

int GameObjectActivationQueue::GetItemCount() const
{
    return (int)m_Items.size();
}

void GameObjectActivationQueue::AwakeFromLoad(AwakeFromLoadMode mode)
{
    const size_t count = m_Items.size();
    if (count == 0)
        return;

    // Grouped by a counting pass, which keeps the order of adding inside each group.
    size_t groupStart[kQueueCount + 1] = {};
    // Counts go one slot too high so that the running sum turns them into start positions. For
    // items of groups 2, 7, 2 the sum gives start 0 for group 2, start 2 for group 7 and 3, the
    // total, in the last slot.
    for (const Item& item : m_Items)
        ++groupStart[item.queueIndex + 1];
    for (int group = 0; group < kQueueCount; ++group)
        groupStart[group + 1] += groupStart[group];

    Item inlineOrdered[kInlineItems];
    dynamic_array<Item> ordered(kMemTempAlloc);
    ordered.assign_external(inlineOrdered, inlineOrdered + kInlineItems);
    ordered.clear_keep_memory();
    ordered.resize_uninitialized(count);
    size_t next[kQueueCount];
    // The write positions are a separate copy because the untouched starts are needed below to
    // find the range of the scripts.
    std::copy(groupStart, groupStart + kQueueCount, next);
    for (const Item& item : m_Items)
        ordered[next[item.queueIndex]++] = item;

    Item* scriptsBegin = ordered.begin() + groupStart[kQueueCount - 1];
    Item* scriptsEnd = ordered.begin() + groupStart[kQueueCount];
    // The orders are fetched before sorting, so the comparison works on values that cannot change
    // while the sort runs.
    for (Item* script = scriptsBegin; script != scriptsEnd; ++script)
        script->executionOrder = GetScriptExecutionOrder(script->object);
    std::sort(scriptsBegin, scriptsEnd, [](const Item& a, const Item& b) {
        if (a.executionOrder != b.executionOrder)
            return a.executionOrder < b.executionOrder;
        // Equal orders put the higher instance id first: of ids 12 and -8, 12 wakes first.
        return a.instanceID > b.instanceID;
    });

    // The loop runs over the local copy, so an Add made during an awakening cannot move the items
    // under it; an object added that way is not woken by this call.
    for (const Item& item : ordered)
    {
        // An object destroyed by an earlier awakening is skipped.
        Object* object = Object::IDToPointer(item.instanceID);
        // The pointer comparison also rejects an id that meanwhile resolves to a different object.
        if (object != nullptr && object == item.object)
            object->AwakeFromLoad(mode);
    }
}
}
