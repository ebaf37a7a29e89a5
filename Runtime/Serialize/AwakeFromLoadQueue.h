#pragma once

#include <string>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Containers/dynamic_array.h"

class Object;
class TypeTree;

// The awakening reason of objects read from a serialized file: bit 1 "read from a file" and
// bit 2 "read on the loading thread" (the object model names only the run-time reasons).
constexpr AwakeFromLoadMode kPersistentManagerAwakeFromLoadMode = (AwakeFromLoadMode)3;

// One load batch, awakened in a fixed order of kinds so that an object waking up can already
// reach every object of the batch, and finds the kinds it depends on awake before it:
//   0 game managers, 1 terrain data, 2 other assets, 3 canvases, 4 rect transforms,
//   5 rigidbodies, 6 2D colliders, 7 game objects and other components, 8 animators,
//   9 script behaviours (by script execution order).
//
// Ownership: the queue holds plain pointers and instance ids; it never owns the objects. Every
// awakening looks the object up again by id, so objects destroyed by an earlier awakening are
// skipped.
//
// Threading: Add and Reserve may run on the loading thread (one thread at a time);
// RegisterObjectInstanceIDs takes the object-creation lock; the awakening calls are main-thread
// only.
class AwakeFromLoadQueue
{
public:
    static constexpr int kMaxQueues = 10;
    static constexpr int kManagersQueue = 0;
    static constexpr int kScriptBehaviourQueue = 9;

    // Pointer, id and class id (16 bytes with 64-bit pointers).
    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };

    explicit AwakeFromLoadQueue(MemLabelIdentifier label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    // Capacity hint for a batch of `count` objects. Reserving it in all ten queues would take ten
    // times the memory, so it goes to the two queues large batches fill (assets, components).
    void Reserve(size_t count);
    static constexpr size_t kSmallBatch = 32;
    void Clear();
    bool IsEmpty() const;
    size_t GetItemCount() const;
    const dynamic_array<Item>& GetQueue(int index) const { return m_ItemArrays[index]; }

    // Appends (object, its id, its class id) to the object's queue. The stored type tree, the
    // type-tree-read flag and the awake mode are accepted for the loading code's sake and not
    // kept: the batch is awakened with the mode its owner chooses.
    void Add(Object& object, const TypeTree* oldType = nullptr, bool checkConsistency = false,
             AwakeFromLoadMode awakeOverride = (AwakeFromLoadMode)-1);

    // Enters every queued object into the instance-id map under the object-creation lock. An
    // object whose id is already held by another object is refused by the map; it never became
    // visible, so it is freed here and its item dropped (never awakened).
    void RegisterObjectInstanceIDs();

    // The load's consistency pass, before anything walks the loaded objects. Main thread, after
    // RegisterObjectInstanceIDs. First CheckConsistency on every queued transform (cycles cut,
    // children whose parent is another dropped, repeated children dropped); then the game
    // objects and components (Runtime/BaseClasses/LoadedObjectRepair.h): component entries that
    // resolve to nothing or to another object's component dropped, components their game object
    // does not list attached or destroyed, game objects without a transform destroyed with their
    // components. A destroyed object's item leaves the queue (a refused game object's and its
    // components' before they are destroyed), so no one who walks the queue afterwards (the
    // scene's merge of its settings and renderers) meets it. Each repair logs one error naming the file (SetFileName) and the object; a
    // second call finds nothing left to repair.
    void RepairLoadedHierarchy();
    // The file the batch was read from, for the pass's errors. When the owner knows no one file
    // for the whole batch, it may give a lookup of an object's file instead, asked only for the
    // objects the pass reports; with neither, the errors name the objects alone.
    void SetFileName(const std::string& fileName) { m_FileName = fileName; }
    typedef std::string FileNameLookup(int instanceID, void* userData);
    void SetFileNameLookup(FileNameLookup* lookup, void* userData)
    {
        m_FileNameLookup = lookup;
        m_FileNameLookupUserData = userData;
    }

    // The persistent manager's order: the hierarchy repaired, each queue sorted by ascending
    // instance id, then every item awakened with kPersistentManagerAwakeFromLoadMode, queue by
    // queue. The global managers (the settings) run CheckConsistency first, before the first of
    // them wakes.
    void PersistentManagerAwakeFromLoad();
    // Queue by queue: script behaviours sorted by execution order (the other queues keep the
    // order of adding); with checkConsistency, CheckConsistency on every item of a queue before
    // the first AwakeFromLoad of that queue.
    void AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency = false);

    // AwakeFromLoad(mode) on one object integrated alone; a global manager runs CheckConsistency
    // first, as in a batch.
    static void PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode);

    static int DetermineQueueIndex(int classID);

    // Script behaviours: lower execution order first; equal orders, higher instance id first.
    static bool SortBehaviourItemByExecutionOrderAndReverseInstanceID(const Item& a, const Item& b);
    static bool SortItemByInstanceID(const Item& a, const Item& b) { return a.instanceID < b.instanceID; }

    // Diagnostics: when set, called for every object right before it is awakened (queue index,
    // object). Set on the main thread while no batch is being awakened; tests and profiling.
    typedef void AwakeObserver(int queueIndex, Object& object, void* userData);
    static void SetAwakeObserver(AwakeObserver* observer, void* userData);

private:
    void AwakeQueue(int queueIndex, AwakeFromLoadMode mode, bool checkConsistency);
    void RepairLoadedTransforms();
    void RepairLoadedGameObjects();
    // Drops the items of these instance ids (any order) from every queue.
    void DropItems(dynamic_array<int>& instanceIDs);

    std::string FileNameOf(const Object& object) const;

    std::string m_FileName;
    // RepairLoadedHierarchy ran and nothing was added since.
    bool m_Repaired = false;
    FileNameLookup* m_FileNameLookup = nullptr;
    void* m_FileNameLookupUserData = nullptr;

    dynamic_array<Item> m_ItemArrays[kMaxQueues];
    // The queue of the class added last: a batch holds long runs of one class, and the queue of
    // a class walks the class tree. No class yet while the index is -1.
    int m_LastClassID = 0;
    int m_LastQueueIndex = -1;
};
