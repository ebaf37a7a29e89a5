#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

namespace Derud
{
class GameObject;
class Component;
}

// The unused-asset sweep: a mark-and-sweep over loaded engine objects. Roots are scene
// components, the global managers, objects with hide flag 32, whatever the registered marking
// callbacks mark, and (through the script-heap seam below) engine objects that live script
// objects refer to; marking follows object references; unmarked candidates are destroyed.
//
// Threading: main thread only, while the loading thread waits. All state lives on the sweep's
// stack; nothing is kept between sweeps.

// One loaded object and its state word.
struct ObjectState
{
    static constexpr uint32_t kClassIDMask = 0x7FFu;        // bits 0-10
    static constexpr uint32_t kMarkedBit = 1u << 29;
    static constexpr uint32_t kPersistentBit = 1u << 30;
    static constexpr uint32_t kHideAndDontSaveBit = 1u << 31;   // hide flag 32: keep when unused

    Object* object;
    uint32_t bits;

    int GetClassID() const { return (int)(bits & kClassIDMask); }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
    bool HasKeepFlag() const { return (bits & kHideAndDontSaveBit) != 0; }
    void SetMarked() { bits |= kMarkedBit; }
};

typedef dense_hash_map<int, int, InstanceIDHashFunctor, std::equal_to<int>,
                       stl_allocator<std::pair<const int, int>, kMemTempAlloc>>
    GarbageCollectorIDMap;

struct GarbageCollectorState
{
    GarbageCollectorState();

    dynamic_array<ObjectState> objects;   // TempAlloc
    dynamic_array<unsigned> roots;        // indices into objects
    std::atomic<int> rootCursor;          // taken from the end backwards
    GarbageCollectorIDMap idToIndex;      // candidates only (roots are marked already)
    int objectCountAtStart;
    bool includeScriptObjects;            // the script heap is walked this sweep
};

struct GarbageCollectorThreadState;

// The remapping transfer's instance-id generator: marks every reference it is shown and leaves
// it unchanged.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorThreadState& thread) : m_Thread(thread) {}
    int GenerateInstanceID(int instanceID, TransferMetaFlags metaFlags) override;

private:
    GarbageCollectorThreadState& m_Thread;
};

// One marking thread's state (this program marks on one thread).
struct GarbageCollectorThreadState
{
    explicit GarbageCollectorThreadState(GarbageCollectorState& state);
    GarbageCollectorThreadState(const GarbageCollectorThreadState&) = delete;
    GarbageCollectorThreadState& operator=(const GarbageCollectorThreadState&) = delete;

    void* scriptLiveness;                 // opaque state of the script-heap walk, or null
    GarbageCollectorState* state;
    dynamic_array<unsigned> markStack;    // reserved to the object count: never grows while marking
    int processedRoots;
    float markTimeSeconds;
    RemapPPtrTransfer transfer;           // flags 0x2002000, no write-back
    GenericSlowGarbageCollector collector;
};

// Marking an id: nothing for 0, for ids not among the candidates, or when marked already; else
// mark it and, unless its class is never traversed, push it for traversal.
void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& thread);
void MarkObjectAsRoot(const Object& object, GarbageCollectorThreadState& thread);
// The same, pushing onto the root list (before marking starts).
void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state);

// The object-model marking the sweep uses for game objects and components (kept here until the
// object model carries them): a persistent game object's components; a component's game object
// and that object's components.
void MarkGameObjectAndComponentDependencies(const Derud::GameObject& gameObject, GarbageCollectorThreadState& thread);
void MarkGameObjectAndComponentDependencies(const Derud::Component& component, GarbageCollectorThreadState& thread);

// Classes marked but never searched for references (exact class id).
bool IsNoTraverseClassID(int classID);

// How a class follows its references during marking when the generic visit of its serialized
// references is not what it needs (materials, renderers, mesh filters and colliders register
// theirs when they land). Null removes the entry. Start-up only.
typedef void (*GarbageCollectorMarkFunction)(Object& object, bool persistent, GarbageCollectorThreadState& thread);
void SetGarbageCollectorMarkFunction(int classID, GarbageCollectorMarkFunction function);

// The seam to the script heap, installed by the scripting layer. Until it is installed the
// sweep walks no script heap: a script behaviour's serialized references are then visited like
// any other object's (conservative: nothing the behaviour names is lost), and script objects
// without a game object are kept alive only by native references.
struct GarbageCollectorScriptHeap
{
    // Starts a liveness walk that reports, through MarkInstanceIDAsRoot on the thread state,
    // every engine object whose wrapper a reached script object is. Returns the walk's state.
    void* (*begin)(GarbageCollectorThreadState& thread, int reserveCount);
    void (*fromStatics)(void* liveness);
    // What the behaviour's script object and its running coroutines reach.
    void (*fromBehaviour)(void* liveness, Object& behaviour);
    void (*end)(void* liveness);
    // Tells a script object without game object that it is about to be unloaded.
    void (*willUnloadScriptableObject)(Object& behaviour);
};
void SetGarbageCollectorScriptHeap(const GarbageCollectorScriptHeap* heap);
const GarbageCollectorScriptHeap* GetGarbageCollectorScriptHeap();

// What one sweep did (for callers and tests).
struct GarbageCollectResult
{
    int objectsAtStart = 0;
    int objectsDeleted = 0;
    bool objectsLoadedDuringMarking = false;
};

// The sweep. Main thread only.
GarbageCollectResult GarbageCollectSharedAssets(bool includeScriptObjects);

// Installs the sweep as the main-thread part of every UnloadUnusedAssetsOperation (and removes
// it again). Registered with the run-time initialize-and-cleanup registry; callable directly by
// tests. Main thread.
void GarbageCollectSharedAssetsStaticInitialize(void*);
void GarbageCollectSharedAssetsStaticDestroy(void*);
