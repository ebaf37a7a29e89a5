#pragma once
// The physics manager's list of wheel vehicles (one SDK no-drive vehicle per body with wheel
// colliders): the tags that keep a vehicle's wheels from hitting its own body, the batch of
// suspension raycasts and the per-step vehicle update, which runs in the fixed step before the
// scene simulates.
//
// Vehicle tag: bits 16-31 of word2 of a query filter record hold the vehicle index + 1 (0 for
// none); the body's shapes and its wheels' suspension rays carry it. A wheel ray's record is
// otherwise the wheel collider's: word0 its layer, words 1 and 3 the collider's pointer.
//
// Process-wide state, made with the scene and emptied with it. Threads: main thread.

#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/QueryTypes.h"

#include <cstdint>

namespace PhysicsSDK
{
class Scene;
class VehicleNoDrive;
struct WheelQueryResult;
}

class Collider;

constexpr uint32_t kVehicleTagShift = 16;
constexpr uint32_t kVehicleTagMask = 0xFFFF0000u;
// The batch's first capacity and what it is grown by past the wheel count.
constexpr uint32_t kInitialWheelRaycasts = 128;
constexpr uint32_t kWheelRaycastSlack = 32;

// Scene creation: the lists (256 reserved), the raycast batch (128) and the friction table (one
// tire type, one surface type with a null material). Clean-up frees every vehicle too.
void CreateWheelVehicleSupport(PhysicsSDK::Scene& scene);
void CleanupWheelVehicleSupport();

// Appends the vehicle with its result records (owned by the body); marks it dirty; its index.
int AddVehicle(PhysicsSDK::VehicleNoDrive* vehicle, uint32_t wheelCount, PhysicsSDK::WheelQueryResult* results);
// The last vehicle moves into a freed index that is not the last (marked dirty; its body learns
// the new index).
void RemoveVehicle(PhysicsSDK::VehicleNoDrive* vehicle, int index);
void InvalidateVehicle(int index);
// Wheels standing on the collider's shape are put in the air (the shape is going).
void ResetWheelQueriesTouchingCollider(const Collider& collider);
void UpdateVehicles(float dt);

// The wheel rays' pre-filter: own vehicle, no collider, triggers, the layer matrix, ignored
// pairs and disabled collision give no hit; anything else blocks.
PhysicsSDK::QueryHitType::Enum VehicleWheelRaycastPreFilter(PhysicsSDK::FilterData rayData,
                                                            PhysicsSDK::FilterData shapeData, const void* constantBlock,
                                                            uint32_t constantBlockSize, PhysicsSDK::HitFlags& hitFlags);

// For tests and the vehicle's own bookkeeping.
uint32_t GetVehicleCount();
PhysicsSDK::VehicleNoDrive* GetVehicleAt(int index);
uint32_t GetNumVehicleWheels();
uint32_t GetWheelRaycastCapacity();
bool IsVehicleDirty(int index);
