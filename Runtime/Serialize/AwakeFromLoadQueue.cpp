#include "Runtime/Serialize/AwakeFromLoadQueue.h"

#include <algorithm>
#include <utility>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectActivationQueue.h"
#include "Runtime/BaseClasses/LoadedObjectRepair.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
AwakeFromLoadQueue::AwakeObserver* s_AwakeObserver = nullptr;
void* s_AwakeObserverUserData = nullptr;

// The queued object when it still exists under its id. Looked up without loading: an object
// destroyed while the batch wakes up must not be read back from its file in the middle of it.
Object* LookUpItem(const AwakeFromLoadQueue::Item& item)
{
    Object* object = Object::IDToPointer(item.instanceID);
    return object == item.object ? object : nullptr;
}

int ItemExecutionOrder(const AwakeFromLoadQueue::Item& item)
{
    return GetScriptExecutionOrder(LookUpItem(item));
}
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelIdentifier label)
{
    for (dynamic_array<Item>& queue : m_ItemArrays)
        queue.set_label(label);
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    // A small batch (a single object read on demand) lets its one queue grow by itself:
    // reserving both would allocate a queue that stays empty.
    if (count < kSmallBatch)
        return;
    m_ItemArrays[2].reserve(m_ItemArrays[2].size() + count);
    m_ItemArrays[7].reserve(m_ItemArrays[7].size() + count);
}

void AwakeFromLoadQueue::Clear()
{
    for (dynamic_array<Item>& queue : m_ItemArrays)
        queue.clear();
    m_FileName.clear();
    m_Repaired = false;
}

bool AwakeFromLoadQueue::IsEmpty() const
{
    return GetItemCount() == 0;
}

size_t AwakeFromLoadQueue::GetItemCount() const
{
    size_t count = 0;
    for (const dynamic_array<Item>& queue : m_ItemArrays)
        count += queue.size();
    return count;
}

int AwakeFromLoadQueue::DetermineQueueIndex(int classID)
{
    // One order of kinds for both queues: an activation walk awakens in the order a load does.
    static_assert(kMaxQueues == Derud::GameObjectActivationQueue::kQueueCount);
    return Derud::GameObjectActivationQueue::DetermineQueueIndex(classID);
}

void AwakeFromLoadQueue::Add(Object& object, const TypeTree* /*oldType*/, bool /*checkConsistency*/,
                             AwakeFromLoadMode /*awakeOverride*/)
{
    Item item;
    item.object = &object;
    item.instanceID = object.GetInstanceID();
    item.classID = object.GetClassID();
    if (m_LastQueueIndex < 0 || item.classID != m_LastClassID)
    {
        m_LastQueueIndex = DetermineQueueIndex(item.classID);
        m_LastClassID = item.classID;
    }
    m_ItemArrays[m_LastQueueIndex].push_back(item);
    m_Repaired = false;
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    LockObjectCreation();
    // One rehash for the whole batch instead of one per doubling while it goes in.
    if (InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMap())
        map->resize(map->size() + GetItemCount());
    dynamic_array<Object*> refused(kMemTempAlloc);
    for (dynamic_array<Item>& queue : m_ItemArrays)
    {
        size_t kept = 0;
        for (size_t i = 0; i < queue.size(); ++i)
        {
            if (Object::RegisterInstanceIDNoLock(queue[i].object))
                queue[kept++] = queue[i];
            else
                refused.push_back(queue[i].object);
        }
        queue.resize_uninitialized(kept);
    }
    UnlockObjectCreation();

    // Never entered in the map, so nothing can know them: freed without the destruction steps
    // (which would erase the other object's entry and raise its events).
    for (Object* object : refused)
    {
        object->SetInstanceID(0);
        delete_object_internal_step2(object);
    }
}

bool AwakeFromLoadQueue::SortBehaviourItemByExecutionOrderAndReverseInstanceID(const Item& a, const Item& b)
{
    const int orderA = ItemExecutionOrder(a);
    const int orderB = ItemExecutionOrder(b);
    if (orderA != orderB)
        return orderA < orderB;
    return a.instanceID > b.instanceID;
}

void AwakeFromLoadQueue::RepairLoadedHierarchy()
{
    // A second call finds nothing to repair: the scene load repairs before its callbacks and the
    // persistent manager's awakening would repair again.
    if (m_Repaired)
        return;
    RepairLoadedTransforms();
    RepairLoadedGameObjects();
    m_Repaired = true;
}

void AwakeFromLoadQueue::RepairLoadedTransforms()
{
    // Transforms sit in the component queue (rect transforms in their own): a loaded file may
    // link parents and children any way it likes, and every later walk of the hierarchy (the
    // awakening, activation, destruction) trusts the links. Each repair logs one error naming
    // the transform; a second call finds nothing left to repair.
    for (dynamic_array<Item>& queue : m_ItemArrays)
    {
        for (size_t i = 0; i < queue.size(); ++i)
        {
            if (!Object::IsDerivedFromClassID(queue[i].classID, CLASS_Transform))
                continue;
            if (Object* object = LookUpItem(queue[i]))
                object->CheckConsistency();
        }
    }
}

void AwakeFromLoadQueue::RepairLoadedGameObjects()
{
    // One look-up per object (the id map is the cost of a pass over a clean batch), then in three
    // steps, each over the whole batch: a component's orphan check needs its game object's list
    // repaired, and a game object is judged on its transform once the orphans that name it have
    // joined it. The hierarchy is repaired before, so a transform destroyed here is in no child
    // list but its father's. A step destroys only what no later step holds.
    dynamic_array<Derud::GameObject*> gameObjects(kMemTempAlloc);
    dynamic_array<Derud::Component*> components(kMemTempAlloc);
    gameObjects.reserve(m_ItemArrays[7].size());
    components.reserve(m_ItemArrays[7].size());
    for (dynamic_array<Item>& queue : m_ItemArrays)
    {
        for (size_t i = 0; i < queue.size(); ++i)
        {
            const bool isGameObject = queue[i].classID == CLASS_GameObject;
            if (!isGameObject && !Object::IsDerivedFromClassID(queue[i].classID, CLASS_Component))
                continue;
            Object* object = LookUpItem(queue[i]);
            if (object == nullptr)
                continue;
            if (isGameObject)
                gameObjects.push_back(static_cast<Derud::GameObject*>(object));
            else
                components.push_back(static_cast<Derud::Component*>(object));
        }
    }

    bool anyWithoutTransform = false;
    for (Derud::GameObject* gameObject : gameObjects)
    {
        if (!Derud::IsLoadedComponentListSound(*gameObject) && !Derud::RepairLoadedComponentList(*gameObject, FileNameOf(*gameObject)))
            anyWithoutTransform = true;
    }
    // What a repair destroys leaves the queue: the queue is the batch's list of its objects,
    // which the scene's load walks again after the awakening, while the deletion thread may have
    // freed them. Only ids are compared, and only this thread reads the queue.
    dynamic_array<int> destroyed(kMemTempAlloc);
    for (Derud::Component* component : components)
    {
        if (!Derud::IsOrphanedFromItsGameObject(*component))
            continue;
        const int instanceID = component->GetInstanceID();
        if (!Derud::RepairLoadedOrphanComponent(*component, FileNameOf(*component)))
            destroyed.push_back(instanceID);
    }
    // A game object without a transform goes with its components; their items go before them.
    dynamic_array<Derud::GameObject*> refused(kMemTempAlloc);
    for (size_t g = 0; anyWithoutTransform && g < gameObjects.size(); ++g)
    {
        Derud::GameObject* gameObject = gameObjects[g];
        if (gameObject->QueryComponentTransform() != nullptr)
            continue;
        refused.push_back(gameObject);
        destroyed.push_back(gameObject->GetInstanceID());
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (Derud::Component* component = gameObject->GetComponentPtrAtIndex(i))
                destroyed.push_back(component->GetInstanceID());
    }
    if (!destroyed.empty())
        DropItems(destroyed);
    for (Derud::GameObject* gameObject : refused)
        Derud::RefuseLoadedGameObjectWithoutTransform(*gameObject, FileNameOf(*gameObject));
}

void AwakeFromLoadQueue::DropItems(dynamic_array<int>& instanceIDs)
{
    std::sort(instanceIDs.begin(), instanceIDs.end());
    for (dynamic_array<Item>& queue : m_ItemArrays)
    {
        size_t kept = 0;
        for (size_t i = 0; i < queue.size(); ++i)
        {
            if (!std::binary_search(instanceIDs.begin(), instanceIDs.end(), queue[i].instanceID))
                queue[kept++] = queue[i];
        }
        queue.resize_uninitialized(kept);
    }
}

std::string AwakeFromLoadQueue::FileNameOf(const Object& object) const
{
    if (!m_FileName.empty() || m_FileNameLookup == nullptr)
        return m_FileName;
    return m_FileNameLookup(object.GetInstanceID(), m_FileNameLookupUserData);
}

namespace
{
// The settings managers are read once at start-up and trusted by everything after: stored values
// out of range (a rendering path of 7, an empty quality list) are brought back before they wake,
// since their awakening already applies them.
bool ChecksItselfOnLoad(int classID)
{
    return Object::IsDerivedFromClassID(classID, CLASS_GlobalGameManager);
}
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad()
{
    RepairLoadedHierarchy();
    for (int q = 0; q < kMaxQueues; ++q)
    {
        // Through a lambda: a function pointer is called, not inlined, in every comparison.
        std::sort(m_ItemArrays[q].begin(), m_ItemArrays[q].end(),
                  [](const Item& a, const Item& b) { return SortItemByInstanceID(a, b); });
        if (q == kManagersQueue)
        {
            for (size_t i = 0; i < m_ItemArrays[q].size(); ++i)
            {
                if (!ChecksItselfOnLoad(m_ItemArrays[q][i].classID))
                    continue;
                if (Object* object = LookUpItem(m_ItemArrays[q][i]))
                    object->CheckConsistency();
            }
        }
        AwakeQueue(q, kPersistentManagerAwakeFromLoadMode, false);
    }
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency)
{
    // The execution order is looked up once per item rather than once per comparison: it goes
    // through the behaviour's script reference.
    dynamic_array<Item>& scripts = m_ItemArrays[kScriptBehaviourQueue];
    if (scripts.size() > 1)
    {
        dynamic_array<std::pair<int, Item>> keyed(kMemTempAlloc);
        keyed.reserve(scripts.size());
        for (const Item& item : scripts)
            keyed.push_back(std::make_pair(ItemExecutionOrder(item), item));
        std::sort(keyed.begin(), keyed.end(), [](const std::pair<int, Item>& a, const std::pair<int, Item>& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return a.second.instanceID > b.second.instanceID;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            scripts[i] = keyed[i].second;
    }
    for (int q = 0; q < kMaxQueues; ++q)
        AwakeQueue(q, mode, checkConsistency);
}

void AwakeFromLoadQueue::AwakeQueue(int queueIndex, AwakeFromLoadMode mode, bool checkConsistency)
{
    // Indexing, not iterators, and the size read on every step: an awakening may destroy other
    // objects (looked up again) but never adds to this batch.
    dynamic_array<Item>& queue = m_ItemArrays[queueIndex];
    if (checkConsistency)
    {
        for (size_t i = 0; i < queue.size(); ++i)
        {
            if (Object* object = LookUpItem(queue[i]))
                object->CheckConsistency();
        }
    }
    for (size_t i = 0; i < queue.size(); ++i)
    {
        Object* object = LookUpItem(queue[i]);
        if (object == nullptr)
            continue;
        if (s_AwakeObserver != nullptr)
            s_AwakeObserver(queueIndex, *object, s_AwakeObserverUserData);
        object->AwakeFromLoad(mode);
    }
}

void AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode)
{
    if (ChecksItselfOnLoad(object.GetClassID()))
        object.CheckConsistency();
    if (s_AwakeObserver != nullptr)
        s_AwakeObserver(DetermineQueueIndex(object.GetClassID()), object, s_AwakeObserverUserData);
    object.AwakeFromLoad(mode);
}

void AwakeFromLoadQueue::SetAwakeObserver(AwakeObserver* observer, void* userData)
{
    s_AwakeObserver = observer;
    s_AwakeObserverUserData = userData;
}
