/*
 * Keeps the registered wheel vehicles in two parallel vectors joined by index and runs the
 * suspension raycasts and the vehicle update over all of them. Adding, moving or invalidating a
 * vehicle only marks its index dirty. UpdateVehicles then writes the tags, grows the raycast batch
 * if the wheel total has outgrown it, casts the rays and steps the vehicles, in that order. During
 * the casts VehicleWheelRaycastPreFilter compares the tags, so that a ray passes through its own
 * body. CreateWheelVehicleSupport has to come first: without a scene UpdateVehicles goes no
 * further than tagging.
 */
#include "Runtime/Dynamics/WheelVehicleRegistry.h"

#include "External/PhysicsSDK/BatchQuery.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/Shape.h"
#include "External/PhysicsSDK/Vehicle.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"

#include <vector>

using namespace PhysicsSDK;

namespace
{
constexpr size_t kReservedVehicles = 256;

// Points at the records handed to AddVehicle, which must stay valid while the vehicle is
// registered. The wheel count is the real one, not padded to four.
struct VehicleResults
{
    WheelQueryResult* results;
    uint32_t wheelCount;
};

// The raycast batch's storage: one result slot and one touch slot per ray.
struct WheelRaycastData
{
    std::vector<RaycastQueryResult> results;
    std::vector<PhysicsSDK::RaycastHit> hits;
    uint32_t capacity = 0;
};

std::vector<VehicleNoDrive*> gVehicles;
std::vector<VehicleResults> gVehicleWheelQueryResults;
// May hold stale or repeated indices after a removal; an entry counts only while its bit in
// gDirtyVehiclesBitset is set.
std::vector<int> gDirtyVehicles;
std::vector<bool> gDirtyVehiclesBitset;
// Sum of the wheel counts, each rounded up to a multiple of four, so the total is itself a
// multiple of four.
uint32_t gNumVehicleWheels = 0;
WheelRaycastData* gVehicleSceneQueryData = nullptr;
BatchQuery* gVehicleBatchedSceneQuery = nullptr;
VehicleDrivableSurfaceToTireFrictionPairs* gVehicleFrictionPairs = nullptr;
Scene* gVehicleScene = nullptr;

// The batch keeps raw pointers into both vectors, so they are sized once here and never resized.
// Growing means freeing the batch and making a new one.
void MakeRaycastBatch(Scene& scene, uint32_t capacity)
{
    gVehicleSceneQueryData = new WheelRaycastData();
    gVehicleSceneQueryData->results.resize(capacity);
    gVehicleSceneQueryData->hits.resize(capacity);
    gVehicleSceneQueryData->capacity = capacity;
    BatchQueryDesc desc(capacity);
    desc.userRaycastResultBuffer = gVehicleSceneQueryData->results.data();
    desc.userRaycastTouchBuffer = gVehicleSceneQueryData->hits.data();
    desc.raycastTouchBufferSize = capacity;
    desc.preFilterShader = &VehicleWheelRaycastPreFilter;
    gVehicleBatchedSceneQuery = CreateBatchQuery(scene, desc);
}

void FreeRaycastBatch()
{
    // The query goes before the storage, because it was set up with pointers into these buffers.
    if (gVehicleBatchedSceneQuery)
        gVehicleBatchedSceneQuery->release();
    gVehicleBatchedSceneQuery = nullptr;
    delete gVehicleSceneQueryData;
    gVehicleSceneQueryData = nullptr;
}

void MarkDirty(int index)
{
    if (index < 0)
        return;
    // An index past the reserved 256 grows the bitset, as the vehicle list itself has no upper
    // limit here.
    if (size_t(index) >= gDirtyVehiclesBitset.size())
        gDirtyVehiclesBitset.resize(size_t(index) + 1, false);
    if (gDirtyVehiclesBitset[size_t(index)])
        return;
    gDirtyVehiclesBitset[size_t(index)] = true;
    gDirtyVehicles.push_back(index);
}

// Replaces the upper 16 bits of word2 and keeps the lower 16. Index 0 gives 0x00010000 and index 2
// gives 0x00030000; the + 1 keeps 0 free for "no vehicle". Indices up to 65534 fit.
uint32_t WithTag(uint32_t word2, int index)
{
    return (word2 & ~kVehicleTagMask) | (uint32_t(index + 1) << kVehicleTagShift);
}

// The tag into every shape of the vehicle's body and into every wheel's ray record.
void RetagVehicle(int index)
{
    VehicleNoDrive& vehicle = *gVehicles[size_t(index)];
    if (RigidDynamic* actor = vehicle.getRigidDynamicActor())
    {
        // Shapes are fetched in groups of eight: with ten shapes the first pass gets eight, the
        // second starts at 8 and gets two, and start 16 ends the loop.
        Shape* shapes[8];
        for (uint32_t start = 0; start < actor->getNbShapes(); start += 8)
        {
            const uint32_t n = actor->getShapes(shapes, 8, start);
            for (uint32_t i = 0; i < n; ++i)
            {
                // The filter data is read, changed and written back whole, so the layer, collider
                // pointer and low flag bits survive the new tag.
                FilterData data = shapes[i]->getQueryFilterData();
                data.word2 = WithTag(data.word2, index);
                shapes[i]->setQueryFilterData(data);
            }
        }
    }
    for (uint32_t i = 0; i < vehicle.getNbWheels(); ++i)
    {
        FilterData data = vehicle.mWheelsSimData.getSceneQueryFilterData(i);
        data.word2 = WithTag(data.word2, index);
        vehicle.mWheelsSimData.setSceneQueryFilterData(i, data);
    }
}

uint32_t RoundUp4(uint32_t n)
{
    return (n + 3u) & ~3u;
}

Collider* ColliderOf(const FilterData& data)
{
    return WordsToPointer(data.word1, data.word3);
}
}

void CreateWheelVehicleSupport(Scene& scene)
{
    // Clears whatever an earlier scene left. It has to run before gVehicleScene is set, since it
    // nulls that pointer.
    CleanupWheelVehicleSupport();
    gVehicleScene = &scene;
    gVehicles.reserve(kReservedVehicles);
    gVehicleWheelQueryResults.reserve(kReservedVehicles);
    gDirtyVehicles.reserve(kReservedVehicles);
    gDirtyVehiclesBitset.assign(kReservedVehicles, false);
    gNumVehicleWheels = 0;
    MakeRaycastBatch(scene, kInitialWheelRaycasts);
    gVehicleFrictionPairs = VehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
    const Material* noMaterial = nullptr;
    const uint32_t surfaceType = 0;
    if (gVehicleFrictionPairs)
        gVehicleFrictionPairs->setup(1, 1, &noMaterial, &surfaceType);
}

void CleanupWheelVehicleSupport()
{
    FreeRaycastBatch();
    if (gVehicleFrictionPairs)
        gVehicleFrictionPairs->release();
    gVehicleFrictionPairs = nullptr;
    // The bodies forget their vehicles. A world's end makes the scene anew only once no body is
    // left in it, so wheels add vehicles again when their bodies come back into the new one.
    for (VehicleNoDrive* vehicle : gVehicles)
    {
        // The body is reached through the vehicle's actor, so it must be told before the vehicle
        // is freed.
        if (RigidDynamic* actor = vehicle->getRigidDynamicActor())
            if (Rigidbody* body = static_cast<Rigidbody*>(actor->userData))
                body->ForgetVehicle();
        vehicle->free();
    }
    gVehicles.clear();
    gVehicleWheelQueryResults.clear();
    gDirtyVehicles.clear();
    gDirtyVehiclesBitset.assign(gDirtyVehiclesBitset.size(), false);
    gNumVehicleWheels = 0;
    gVehicleScene = nullptr;
}

int AddVehicle(VehicleNoDrive* vehicle, uint32_t wheelCount, WheelQueryResult* results)
{
    const int index = int(gVehicles.size());
    gVehicles.push_back(vehicle);
    gVehicleWheelQueryResults.push_back({results, wheelCount});
    // Six wheels add 8 to the total; RemoveVehicle has to take the same 8 away again.
    gNumVehicleWheels += RoundUp4(wheelCount);
    MarkDirty(index);
    return index;
}

void RemoveVehicle(VehicleNoDrive* vehicle, int index)
{
    // A stale index does nothing: after a swap the slot may hold another vehicle, which the
    // pointer comparison catches.
    if (index < 0 || size_t(index) >= gVehicles.size() || gVehicles[size_t(index)] != vehicle)
        return;
    const uint32_t wheels = gVehicleWheelQueryResults[size_t(index)].wheelCount;
    // The total is a multiple of four, so rounding the difference down removes the padding too.
    // With 12 in total and six wheels leaving, 12 - 6 = 6 becomes 4, which is 12 less the 8 that
    // were added.
    gNumVehicleWheels = gNumVehicleWheels >= wheels ? (gNumVehicleWheels - wheels) & ~3u : 0;
    const size_t last = gVehicles.size() - 1;
    if (size_t(index) != last)
    {
        // Both vectors must move together. With five vehicles, removing index 1 moves vehicle 4
        // into slot 1, and its tag value changes from 5 to 2 at the next UpdateVehicles.
        gVehicles[size_t(index)] = gVehicles[last];
        gVehicleWheelQueryResults[size_t(index)] = gVehicleWheelQueryResults[last];
        MarkDirty(index);
        if (RigidDynamic* actor = gVehicles[size_t(index)]->getRigidDynamicActor())
            if (Rigidbody* body = static_cast<Rigidbody*>(actor->userData))
                body->SetVehicleIndex(index);
    }
    gVehicles.pop_back();
    gVehicleWheelQueryResults.pop_back();
    // The last slot no longer exists. Clearing its bit makes UpdateVehicles skip any entry for it
    // still in the list, and lets a vehicle added there later be marked afresh.
    if (last < gDirtyVehiclesBitset.size())
        gDirtyVehiclesBitset[last] = false;
}

void InvalidateVehicle(int index)
{
    // The range check matters because MarkDirty would grow the bitset for any index that is not
    // negative.
    if (index >= 0 && size_t(index) < gVehicles.size())
        MarkDirty(index);
}

void ResetWheelQueriesTouchingCollider(const Collider& collider)
{
    const Shape* shape = collider.GetShape();
    // A null shape would otherwise match the wheels that have no contact, whose tireContactShape
    // is null.
    if (!shape)
        return;
    for (const VehicleResults& vehicle : gVehicleWheelQueryResults)
        for (uint32_t i = 0; i < vehicle.wheelCount; ++i)
        {
            WheelQueryResult& r = vehicle.results[i];
            if (r.tireContactShape != shape)
                continue;
            r.isInAir = true;
            r.tireContactActor = nullptr;
            r.tireContactShape = nullptr;
        }
}

void UpdateVehicles(float dt)
{
    // Tagging comes before the raycasts, so this step's rays already carry the current indices.
    for (int index : gDirtyVehicles)
    {
        // The first entry for an index clears the bit, so a repeated one is skipped here.
        if (size_t(index) >= gDirtyVehiclesBitset.size() || !gDirtyVehiclesBitset[size_t(index)])
            continue;
        gDirtyVehiclesBitset[size_t(index)] = false;
        if (size_t(index) < gVehicles.size())
            RetagVehicle(index);
    }
    gDirtyVehicles.clear();
    std::fill(gDirtyVehiclesBitset.begin(), gDirtyVehiclesBitset.end(), false);

    if (!gVehicleScene)
        return;
    if (!gVehicleSceneQueryData || gVehicleSceneQueryData->capacity < gNumVehicleWheels)
    {
        FreeRaycastBatch();
        // The slack keeps a few more vehicles from forcing a new batch at once. With a capacity of
        // 128, a total of 132 makes a batch of 164.
        MakeRaycastBatch(*gVehicleScene, gNumVehicleWheels + kWheelRaycastSlack);
    }
    if (gVehicles.empty() || !gVehicleBatchedSceneQuery || !gVehicleFrictionPairs)
        return;
    Scene& scene = *gVehicleScene;
    VehicleSuspensionRaycasts(gVehicleBatchedSceneQuery, uint32_t(gVehicles.size()), gVehicles.data(),
                              gVehicleSceneQueryData->capacity, gVehicleSceneQueryData->results.data());
    // Built anew for each step in the order of gVehicles, because the update pairs vehicles and
    // result records by position.
    std::vector<VehicleWheelQueryResult> results(gVehicles.size());
    for (size_t i = 0; i < gVehicles.size(); ++i)
        results[i] = {gVehicleWheelQueryResults[i].results, gVehicleWheelQueryResults[i].wheelCount};
    VehicleUpdates(dt, scene.getGravity(), *gVehicleFrictionPairs, uint32_t(gVehicles.size()), gVehicles.data(),
                   results.data());
}

QueryHitType::Enum VehicleWheelRaycastPreFilter(FilterData rayData, FilterData shapeData, const void*, uint32_t,
                                                HitFlags&)
{
    const uint32_t rayTag = rayData.word2 & kVehicleTagMask;
    // Without the test for 0, an untagged ray would pass through every untagged shape.
    if (rayTag != 0 && rayTag == (shapeData.word2 & kVehicleTagMask))
        return QueryHitType::eNONE;
    const Collider* collider = ColliderOf(shapeData);
    if (!collider)
        return QueryHitType::eNONE;
    if (collider->SupportsTrigger() && collider->GetIsTrigger())
        return QueryHitType::eNONE;
    // The two words are joined so that the flag on either side is enough to drop the hit.
    if ((rayData.word2 | shapeData.word2) & kFilterCollisionDisabled)
        return QueryHitType::eNONE;
    // With no manager the layer and pair checks are skipped, and the shape blocks.
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        if (manager->GetIgnoreCollision(int(rayData.word0 & kFilterLayerMask), int(shapeData.word0 & kFilterLayerMask)))
            return QueryHitType::eNONE;
        if (manager->GetIgnoreCollision(rayData, shapeData))
            return QueryHitType::eNONE;
    }
    return QueryHitType::eBLOCK;
}

uint32_t GetVehicleCount()
{
    return uint32_t(gVehicles.size());
}

VehicleNoDrive* GetVehicleAt(int index)
{
    return index >= 0 && size_t(index) < gVehicles.size() ? gVehicles[size_t(index)] : nullptr;
}

uint32_t GetNumVehicleWheels()
{
    return gNumVehicleWheels;
}

uint32_t GetWheelRaycastCapacity()
{
    return gVehicleSceneQueryData ? gVehicleSceneQueryData->capacity : 0;
}

// Checks against the bitset's size, not the vehicle count, so an index without a vehicle answers
// false unless its bit is set.
bool IsVehicleDirty(int index)
{
    return index >= 0 && size_t(index) < gDirtyVehiclesBitset.size() && gDirtyVehiclesBitset[size_t(index)];
}
