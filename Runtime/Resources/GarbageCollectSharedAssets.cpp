/*
 * Finds loaded objects that nothing refers to any more and deletes them, by mark and sweep. Each
 * registered object becomes an entry that is dropped, taken as a root or kept as a candidate;
 * marking then follows references from the roots, and candidates left unmarked are deleted in one
 * batch. Roots, the id map and the mark stack all refer to entries by index, so the entry array
 * must not change once classification is over. Other systems take part through per-class mark
 * functions, a callback during marking and an optional script heap.
 */
#include "Runtime/Resources/GarbageCollectSharedAssets.h"

#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Marking visits only references; 0x2002000 are the flags of the sweep's pass.
const TransferInstructionFlags kGarbageCollectTransferFlags = (TransferInstructionFlags)0x2002000;

// Not owned. Null means that no script runtime takes part in the sweep.
const GarbageCollectorScriptHeap* gScriptHeap = nullptr;
// Indexed by exact class id; a null slot leaves the class to the built-in handling in
// MarkDependencies.
GarbageCollectorMarkFunction gMarkFunctions[Object::kMaxClassID] = {};

// The sweep operation of the preload manager runs this on the main thread.
void RunUnusedAssetSweep(bool includeScriptObjects)
{
    // The preload manager's sweep function returns nothing, so the result is dropped here.
    GarbageCollectSharedAssets(includeScriptObjects);
}

RegisterRuntimeInitializeAndCleanup s_GarbageCollectSharedAssetsRegistration(GarbageCollectSharedAssetsStaticInitialize,
                                                                             GarbageCollectSharedAssetsStaticDestroy);

float SecondsBetween(uint64_t start, uint64_t end)
{
    // The ticks are unsigned, so start must not be later than end or the difference wraps to a
    // huge value.
    return (float)TimeToNanoseconds(end - start) * 1e-9f;
}

// Packs class id and flags into one word, so that later steps can test them without reading the
// object again.
uint32_t MakeStateBits(const Object& object)
{
    uint32_t bits = (uint32_t)object.GetClassID() & ObjectState::kClassIDMask;
    if (object.IsPersistent())
        bits |= ObjectState::kPersistentBit;
    if ((object.GetHideFlags() & 32) != 0)
        bits |= ObjectState::kHideAndDontSaveBit;
    return bits;
}

void MakeRoot(GarbageCollectorState& state, unsigned index)
{
    // Marked at once, which also keeps the entry out of the id map: later references to a root
    // find nothing and cost no second visit.
    ObjectState& entry = state.objects[index];
    entry.SetMarked();
    // Classes without references worth following survive through the mark alone and need no place
    // in the root list.
    if (!IsNoTraverseClassID(entry.GetClassID()))
        state.roots.push_back(index);
}

// Step 1: one entry per registered object, in map order.
void FindLiveObjects(GarbageCollectorState& state)
{
    InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMap();
    state.objectCountAtStart = map != nullptr ? (int)map->size() : 0;
    state.objects.reserve((size_t)state.objectCountAtStart);
    if (map == nullptr)
        return;
    for (const auto& entry : *map)
        state.objects.push_back(ObjectState{entry.second, MakeStateBits(*entry.second)});
}

enum Classification
{
    // Takes the object out of the sweep altogether: it is not deleted, and a reference to it leads
    // nowhere because its id is never mapped.
    kRemove,
    kRoot,
    kCandidate,
};

// Decides the part an object plays. For example, a texture created at run time, not persistent and
// without a keep flag, is a candidate, while a scene component is a root whatever its flags.
Classification Classify(const ObjectState& entry)
{
    const int classID = entry.GetClassID();
    if (!entry.IsPersistent())
    {
        // Scene hierarchy objects are neither candidates nor roots: their components are roots.
        if (classID == CLASS_GameObject || classID == CLASS_Transform)
            return kRemove;
        if (classID == CLASS_RezuZarozuzer)
        {
            // A behaviour on a game object is a root like other scene components. One without a
            // game object goes on to the keep-flag test, so it can be collected when nothing
            // refers to it.
            if (static_cast<const Derud::Component*>(entry.object)->GetGameObjectPtr() != nullptr)
                return kRoot;
        }
        else if (Object::IsDerivedFromClassID(classID, CLASS_Component))
        {
            return kRoot;
        }
    }
    // Applies to persistent and non-persistent bundles alike, so the sweep never deletes one.
    if (classID == CLASS_AssetBundle)
        return kRemove;
    return entry.HasKeepFlag() ? kRoot : kCandidate;
}

// Step 2: removed entries are replaced by the last one and the same index examined again.
void ClassifyObjects(GarbageCollectorState& state)
{
    size_t count = state.objects.size();
    size_t j = 0;
    while (j < count)
    {
        switch (Classify(state.objects[j]))
        {
            case kRemove:
                // The entry moved in has not been examined yet, so j stays put. Indices below j
                // never change, which keeps recorded roots valid. With [remove, root, candidate],
                // the candidate moves to 0, the root stays at 1 and the count becomes 2.
                state.objects[j] = state.objects[count - 1];
                --count;
                continue;
            case kRoot:
                MakeRoot(state, (unsigned)j);
                break;
            case kCandidate:
                break;
        }
        ++j;
    }
    state.objects.resize_uninitialized(count);
}

// Step 3: the candidates' ids, in a map sized before any insertion.
void CreateObjectMapping(GarbageCollectorState& state)
{
    state.idToIndex.resize(state.objects.size() * 2);
    for (size_t i = 0; i < state.objects.size(); ++i)
    {
        // Roots are left out because they are marked already; a failed lookup thus means that
        // there is nothing to do for that id.
        if (!state.objects[i].IsMarked())
            state.idToIndex.insert(std::make_pair(state.objects[i].object->GetInstanceID(), (int)i));
    }
}

// Marks an id; returns its index when it was newly marked and must be traversed, else -1.
int MarkInstanceID(int instanceID, GarbageCollectorState& state)
{
    // Zero is the null reference.
    if (instanceID == 0)
        return -1;
    auto found = state.idToIndex.find(instanceID);
    // Covers roots, removed entries and ids with no loaded object; the last are left alone, so
    // marking does not load them.
    if (found == state.idToIndex.end())
        return -1;
    ObjectState& entry = state.objects[(size_t)found->second];
    // Stops cycles: two assets that refer to each other are each visited once.
    if (entry.IsMarked())
        return -1;
    entry.SetMarked();
    return IsNoTraverseClassID(entry.GetClassID()) ? -1 : found->second;
}

// Only once a walk has begun: without a running script runtime the heap gives none, and the
// behaviours' serialized references are then visited like any other object's.
bool ScriptHeapActive(const GarbageCollectorThreadState& thread)
{
    return thread.scriptLiveness != nullptr;
}

void MarkOwnGameObject(const Object& object, bool persistent, GarbageCollectorThreadState& thread)
{
    // A persistent component keeps its game object and all sibling components, so a prefab object
    // survives as a whole. Scene game objects have no entry, so marking them would achieve
    // nothing.
    if (persistent)
        MarkGameObjectAndComponentDependencies(static_cast<const Derud::Component&>(object), thread);
}

void MarkTransform(Object& object, bool persistent, GarbageCollectorThreadState& thread)
{
    Transform& transform = static_cast<Transform&>(object);
    MarkOwnGameObject(object, persistent, thread);
    // Following both children and parent means that reaching one transform of a persistent
    // hierarchy keeps the entire hierarchy.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        MarkObjectAsRoot(transform.GetChild(i), thread);
    if (Transform* parent = transform.GetParent())
        MarkObjectAsRoot(*parent, thread);
}

void VisitReferences(Object& object, GarbageCollectorThreadState& thread)
{
    // The transfer reports each reference to the collector set as its id functor, and
    // GenerateInstanceID then marks it. This is how ordinary objects are followed without code for
    // their class.
    object.VirtualRedirectTransfer(thread.transfer);
}

void MarkScriptBehaviour(Object& object, bool persistent, GarbageCollectorThreadState& thread)
{
    RezuZarozuzer& behaviour = static_cast<RezuZarozuzer&>(object);
    MarkOwnGameObject(object, persistent, thread);
    // The serialized references are not visited on this path, so the script asset has to be marked
    // explicitly.
    MarkInstanceIDAsRoot(behaviour.GetScript().GetInstanceID(), thread);
    gScriptHeap->fromBehaviour(thread.scriptLiveness, object);
}

// Follows one entry's references, by exact class id.
void MarkDependencies(GarbageCollectorThreadState& thread, unsigned index)
{
    const ObjectState& entry = thread.state->objects[index];
    Object& object = *entry.object;
    const bool persistent = entry.IsPersistent();
    const int classID = entry.GetClassID();
    // A registered function replaces the built-in handling completely, so it must mark everything
    // that its class keeps alive.
    if (GarbageCollectorMarkFunction function = gMarkFunctions[classID])
    {
        function(object, persistent, thread);
        return;
    }
    switch (classID)
    {
        case CLASS_GameObject:
            if (persistent)
                MarkGameObjectAndComponentDependencies(static_cast<const Derud::GameObject&>(object), thread);
            return;
        case CLASS_Transform:
            MarkTransform(object, persistent, thread);
            return;
        case CLASS_RezuZarozuzer:
            if (ScriptHeapActive(thread))
            {
                MarkScriptBehaviour(object, persistent, thread);
                return;
            }
            break;
        default:
            break;
    }
    VisitReferences(object, thread);
}

void DrainMarkStack(GarbageCollectorThreadState& thread)
{
    while (!thread.markStack.empty())
    {
        const unsigned index = thread.markStack.back();
        // The index is copied and popped first, because following the entry pushes onto the same
        // stack.
        thread.markStack.pop_back();
        MarkDependencies(thread, index);
    }
}

// Step 4 on one thread: the roots from the end of the list backwards, each followed by the
// depth-first closure of what it reaches.
void MarkFromRoots(GarbageCollectorThreadState& thread)
{
    GarbageCollectorState& state = *thread.state;
    for (;;)
    {
        // fetch_sub returns the old value, hence the extra subtraction. With three roots the
        // cursor starts at 3 and yields 2, 1, 0 and then -1, which ends the loop.
        const int cursor = state.rootCursor.fetch_sub(1) - 1;
        if (cursor < 0)
            break;
        MarkDependencies(thread, state.roots[(size_t)cursor]);
        ++thread.processedRoots;
        DrainMarkStack(thread);
    }
    // Needed when there are no roots: entries pushed before the walk by the callback or the script
    // statics would otherwise never be followed.
    DrainMarkStack(thread);
}

void MarkObjects(GarbageCollectorState& state)
{
    // Managers join the root list itself, so this must come before the cursor is set from its
    // size. One that is a root already is not in the id map and is not added twice.
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        if (Object* manager = GetManagerFromContext(slot))
            MarkInstanceIDAsRoot(manager->GetInstanceID(), state);
    }

    GarbageCollectorThreadState thread(state);
    const uint64_t start = GetMonotonicTicks();
    // The heap may return null here; behaviours are then followed through their serialized
    // references.
    if (state.includeScriptObjects && gScriptHeap != nullptr)
        thread.scriptLiveness = gScriptHeap->begin(thread, (int)state.objects.size());
    // The root list is final from here on. Anything marked later has to go through the thread
    // overload, which uses the mark stack.
    state.rootCursor.store((int)state.roots.size());
    GlobalCallbacks::Get().markGarbageDependencies.Invoke(thread);
    if (ScriptHeapActive(thread))
        gScriptHeap->fromStatics(thread.scriptLiveness);
    MarkFromRoots(thread);
    thread.markTimeSeconds += SecondsBetween(start, GetMonotonicTicks());
    if (ScriptHeapActive(thread))
        gScriptHeap->end(thread.scriptLiveness);
}

// Step 6: every unmarked entry, in array order, in one batch; script objects are told first.
int DeleteUnmarkedObjects(GarbageCollectorState& state)
{
    dynamic_array<int> doomed(kMemDynamicArray);
    dynamic_array<int> scriptObjects(kMemDynamicArray);
    for (const ObjectState& entry : state.objects)
    {
        if (entry.IsMarked())
            continue;
        // Ids are collected instead of pointers, since a notification below may destroy an object
        // before the batch runs.
        const int instanceID = entry.object->GetInstanceID();
        doomed.push_back(instanceID);
        if (entry.GetClassID() == CLASS_RezuZarozuzer)
            scriptObjects.push_back(instanceID);
    }
    if (gScriptHeap != nullptr && gScriptHeap->willUnloadScriptableObject != nullptr)
    {
        for (int instanceID : scriptObjects)
        {
            // A notification may destroy other objects: look each one up again.
            if (Object* object = Object::IDToPointer(instanceID))
                gScriptHeap->willUnloadScriptableObject(*object);
        }
    }
    BatchDeleteObjectInternal(doomed.data(), (int)doomed.size());
    // The number of ids handed over; the sweep's own report uses loaded-object counts instead.
    return (int)doomed.size();
}

float Milliseconds(uint64_t start, uint64_t end)
{
    return SecondsBetween(start, end) * 1000.0f;
}
}

// --- marking entry points ----------------------------------------------------------------------

int GenericSlowGarbageCollector::GenerateInstanceID(int instanceID, TransferMetaFlags)
{
    MarkInstanceIDAsRoot(instanceID, m_Thread);
    // Returned unchanged, so the visit does not redirect the reference.
    return instanceID;
}

GarbageCollectorState::GarbageCollectorState()
    : objects(kMemTempAlloc), roots(kMemDynamicArray), rootCursor(0), objectCountAtStart(0), includeScriptObjects(false)
{
    // The map reserves these two keys for empty and deleted slots and needs them before its first
    // use; neither value can be stored as an instance id.
    idToIndex.set_empty_key(-1);
    idToIndex.set_deleted_key(-2);
}

GarbageCollectorThreadState::GarbageCollectorThreadState(GarbageCollectorState& owner)
    : scriptLiveness(nullptr), state(&owner), markStack(kMemDynamicArray), processedRoots(0), markTimeSeconds(0.0f),
      transfer(kGarbageCollectTransferFlags, false), collector(*this)
{
    // An entry is pushed only when newly marked, so at most once, and the stack cannot outgrow
    // this reservation. The entries must therefore be complete before a thread state is built.
    markStack.reserve(owner.objects.size());
    // The transfer points at the collector and the collector refers back to this object, so it
    // must stay at its address while in use.
    transfer.SetGenerateIDFunctor(&collector);
}

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& thread)
{
    // For use during the walk: a newly marked entry goes onto the mark stack and is followed when
    // the stack is drained.
    const int index = MarkInstanceID(instanceID, *thread.state);
    if (index >= 0)
        thread.markStack.push_back((unsigned)index);
}

void MarkObjectAsRoot(const Object& object, GarbageCollectorThreadState& thread)
{
    MarkInstanceIDAsRoot(object.GetInstanceID(), thread);
}

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state)
{
    // For use before the walk: the entry joins the roots, which are counted when the cursor is
    // set.
    const int index = MarkInstanceID(instanceID, state);
    if (index >= 0)
        state.roots.push_back((unsigned)index);
}

// Marks the components only; the game object itself must be marked already or by the caller.
void MarkGameObjectAndComponentDependencies(const Derud::GameObject& gameObject, GarbageCollectorThreadState& thread)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Derud::Component* component = gameObject.GetComponentPtrAtIndex(i))
            MarkObjectAsRoot(*component, thread);
    }
}

void MarkGameObjectAndComponentDependencies(const Derud::Component& component, GarbageCollectorThreadState& thread)
{
    Derud::GameObject* gameObject = component.GetGameObjectPtr();
    // A behaviour need not sit on a game object, so a missing one is normal.
    if (gameObject == nullptr)
        return;
    MarkObjectAsRoot(*gameObject, thread);
    MarkGameObjectAndComponentDependencies(*gameObject, thread);
}

// Objects of these classes are kept when reached, but their references are not followed. Adding a
// class whose objects refer to others would let the sweep delete those others. The match is by
// exact id, so derived classes are not covered.
bool IsNoTraverseClassID(int classID)
{
    switch (classID)
    {
        case CLASS_Texture:
        case CLASS_Texture2D:
        case CLASS_Mesh:
        case CLASS_TagManager:
        case CLASS_RenderTexture:
        case CLASS_Cubemap:
        case CLASS_MonoScript:
        case CLASS_Texture3D:
        case CLASS_AssetBundle:
        case CLASS_ResourceManager:
        case CLASS_NetworkManager:
        case CLASS_PreloadData:
        case CLASS_WebCamTexture:
        case CLASS_SparseTexture:
            return true;
        default:
            return false;
    }
}

void SetGarbageCollectorMarkFunction(int classID, GarbageCollectorMarkFunction function)
{
    // The id indexes a fixed array, so an id outside it is reported and ignored. A null function
    // for a valid id restores the built-in handling.
    if (classID < 0 || classID >= Object::kMaxClassID)
    {
        ErrorString("SetGarbageCollectorMarkFunction: class id out of range");
        return;
    }
    gMarkFunctions[classID] = function;
}

void SetGarbageCollectorScriptHeap(const GarbageCollectorScriptHeap* heap)
{
    // Only the pointer is kept, so the table must outlive its use here; null detaches the script
    // runtime.
    gScriptHeap = heap;
}

const GarbageCollectorScriptHeap* GetGarbageCollectorScriptHeap()
{
    return gScriptHeap;
}

// --- the sweep ---------------------------------------------------------------------------------

GarbageCollectResult GarbageCollectSharedAssets(bool includeScriptObjects)
{
    GarbageCollectResult result;
    GarbageCollectorState state;
    state.includeScriptObjects = includeScriptObjects;

    const uint64_t start = GetMonotonicTicks();
    FindLiveObjects(state);
    // Must run before the mapping, because removing entries moves others to new indices.
    ClassifyObjects(state);
    const uint64_t afterFind = GetMonotonicTicks();
    CreateObjectMapping(state);
    const uint64_t afterMapping = GetMonotonicTicks();
    MarkObjects(state);
    const uint64_t afterMark = GetMonotonicTicks();

    result.objectsAtStart = state.objectCountAtStart;
    // Marking should leave the set of loaded objects unchanged. A different count is flagged and
    // logged, and the sweep still goes on; objects loaded meanwhile have no entry and so are not
    // in the batch.
    if (Object::GetLoadedObjectCount() != state.objectCountAtStart)
    {
        result.objectsLoadedDuringMarking = true;
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");
    }

    DeleteUnmarkedObjects(state);
    const uint64_t end = GetMonotonicTicks();

    const int countNow = Object::GetLoadedObjectCount();
    // The net change in loaded objects, including any destroyed by script notifications: 500 at
    // the start and 380 now gives 120.
    result.objectsDeleted = state.objectCountAtStart - countNow;
    printf_console("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                   result.objectsDeleted, countNow);
    printf_console("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                   Milliseconds(start, end), Milliseconds(start, afterFind), Milliseconds(afterFind, afterMapping),
                   Milliseconds(afterMapping, afterMark), Milliseconds(afterMark, end));
    return result;
}

void GarbageCollectSharedAssetsStaticInitialize(void*)
{
    // Lets the preload manager's unload operation run this sweep without depending on it directly.
    UnloadUnusedAssetsOperation::SetSweepFunction(&RunUnusedAssetSweep);
}

void GarbageCollectSharedAssetsStaticDestroy(void*)
{
    UnloadUnusedAssetsOperation::SetSweepFunction(nullptr);
}
