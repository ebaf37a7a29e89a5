#pragma once

#include <utility>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Containers/vector_map.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class BlockMemoryCacheWriter;
class Transform;
namespace Derud
{
class GameObject;
}

// Instantiation: a run-time copy of an object, or of a whole game-object hierarchy when the
// object is a game object or a component attached to one. Three steps:
//  1. produce an empty clone of every object of the island (the objects copied together) under
//     the object-creation lock, recording source id -> clone id, and build the clones' component
//     lists and parent/child links directly;
//  2. copy each source's serialized state into its clone and redirect every reference into the
//     island to the matching clone (references to anything outside stay as they are);
//  3. awaken all clones in one queue (kind order, script behaviours last by execution order).
// The copy is named after the source with "(Clone)" appended.
//
// Main thread. The creation lock is held only during step 1.

// Source instance id -> clone instance id, sorted by source id once step 1 is complete.
typedef vector_map<int, int, std::less<int>, stl_allocator<std::pair<int, int>, kMemTempAlloc>> TempRemapTable;

// The id generator of the reference-remapping pass: an id of the island becomes its clone's id,
// any other id is returned unchanged.
class RemapFunctorTempRemapTable
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& remap) : m_Remap(remap) {}

    int GenerateInstanceID(int oldInstanceID, int metaFlags = 0);

private:
    const TempRemapTable& m_Remap;
};

// How one source's state reaches its clone (step 2). The serialization layer installs the real
// one: StreamedBinaryWrite<false> of the source into the writer (instruction flags 0x4000, build
// target -2, subtarget 0), CompleteWriting, StreamedBinaryRead<false> of the written blocks into
// the clone (flags 0x10004000, containers under the clone's label), then RemapPPtrTransfer
// (flags 0x4000, references read back) over the clone through the id generator.
//
// While none is installed the clones keep the state they were produced with (and the missing
// copy is reported once); step 1 and step 3 are complete without it.
//
// Installed and removed on the main thread at start-up and shut-down.
struct CloneStateTransfer
{
    // Writes `source` into `writer` (from its beginning) and reads it back into `clone`.
    void (*copyState)(Object& source, Object& clone, BlockMemoryCacheWriter& writer);
    // Redirects every reference held by `clone` through `remap`.
    void (*remapReferences)(Object& clone, RemapFunctorTempRemapTable& remap);
};

void SetCloneStateTransfer(const CloneStateTransfer* transfer);
const CloneStateTransfer* GetCloneStateTransfer();

// Appended to the returned clone's name.
extern const char* const kCloneNameSuffix;

// The copy without placement; null when nothing could be produced.
Object* CloneObject(Object& source);
// The copy, its transform (when the copy is a game object or an attached component) placed at a
// world position and rotation.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// The same without the final awakening: the caller runs AwakeAndActivateClonedObjects with the
// map when it is ready (the networking module uses this form). `remap` must be empty.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& remap);

// Steps 1 and 2; returns the clone of `source` (null when it was not produced).
Object* CloneObjectImpl(Object* source, TempRemapTable& remap);
// Step 3.
void AwakeAndActivateClonedObjects(const TempRemapTable& remap);

// A new, empty object of the source's class (a script component also gets the source's
// script). The caller holds the object-creation lock.
Object* ProduceClone(Object& source);

// Step 1.
void CollectAndProduceClonedIsland(Object& source, TempRemapTable& remap);
// Copies G and its subtree below T (T may be null: G alone); returns the clone of T.
Transform* CollectAndProduceGameObjectHierarchy(Derud::GameObject& gameObject, Transform* transform, TempRemapTable& remap);
void CollectAndProduceSingleObject(Object& source, TempRemapTable& remap);
