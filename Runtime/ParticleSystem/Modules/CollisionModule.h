#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/PlaneColliderCache.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/PPtrTransfer.h"

// The layers the world query sees: bit n admits colliders on layer n. Stored as "BitField".
struct ParticleCollisionLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 4;

    bool operator==(const ParticleCollisionLayerMask& other) const { return m_Bits == other.m_Bits; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

enum ParticleCollisionType
{
    kCollisionPlanes = 0,
    kCollisionWorld = 1
};

class IRaycast;
class IPhysics2D;
class ParticleSystem;
struct BatchedRaycastResult;
struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// What one collision update reads besides the particles.
struct ParticleSystemCollisionParameters
{
    const MinMaxCurve* bounce = nullptr;
    const MinMaxCurve* energyLoss = nullptr;
    const MinMaxCurve* dampen = nullptr;
    float minKillSpeedSqr = 0.0f;
    float radiusScale = 1.0f;
    PlaneColliderCache_dense_hashmap* planeCache = nullptr;    // above quality 0 with a usable cell size
    IRaycast* raycast = nullptr;        // the 3D world
    IPhysics2D* physics2D = nullptr;    // the 2D world
    uint32_t rayBudget = 0;
    size_t firstRaycast = 0;
    float voxelSize = 0.5f;
};

// The plane one particle meets in this update. An empty slot has the largest distance.
struct ColliderInfo
{
    Plane plane;
    // Bit 0: found by a ray of this step without the cache (the step may meet it behind the
    // particle); the upper 31 bits: the collider's instance id (0 for plane transforms, -1 none).
    uint32_t idBits = 0;
    int32_t secondID = -1;      // the collider's rigid body, or the collider itself

    bool IsEmpty() const;
    bool IsExact() const { return (idBits & 1u) != 0; }
    int32_t GetColliderID() const { return (int32_t)idBits >> 1; }
    void Set(const Plane& p, int32_t colliderID, int32_t second, bool exact)
    {
        plane = p;
        idBits = ((uint32_t)colliderID << 1) | (exact ? 1u : 0u);
        secondID = second;
    }
    void SetEmpty(bool exact);
};

struct CollisionInfo
{
    size_t numRaycasted = 0;
    size_t numCacheLookups = 0;
    size_t numTransformPlanes = 0;
    dynamic_array<ColliderInfo> slots{kMemTempJobAlloc};
};

// Particles bouncing off six plane transforms or the physics world: after each simulation step
// every particle that crossed its plane is put back in front of it with its velocity reflected,
// loses some of its life, and may die of it or of slowness. World planes come from batched rays
// cast from the update job, or from a cache of planes earlier rays found.
class CollisionModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "CollisionModule"; }
    static const int kMaxPlanes = 6;

    CollisionModule();
    CollisionModule(const CollisionModule& other) : ParticleSystemModule(false) { *this = other; }
    // Settings only: the generator and the plane cache stay the module's own.
    CollisionModule& operator=(const CollisionModule& other);

    // The dampen, bounce and energy-loss scalars within [0, 1], [0, 2], [0, 1]; a radius scale
    // of at least 0.01.
    void CheckConsistency();
    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnly) { ResetSeed(readOnly); }
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);

    // Main thread, before the job: the plane transforms as world planes into the state.
    void Allocate(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const;
    // In the job: the planes into the system's space when the particles live there.
    void Cache(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const;
    static void FreeCache(ParticleSystemState& state);
    // The collision step over particles [first, count) after a simulation step of dt. The
    // system fires the sub-emitters and kills.
    void Update(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, float dt);
    // Whether world collision may use its plane cache: above quality 0, and a cell size the
    // cache can key (positive and finite).
    bool UsesPlaneCache() const;
    const PlaneColliderCache_dense_hashmap& GetPlaneCache() const { return m_PlaneCache; }
    Rand& GetRandom() { return m_Random; }

    int32_t type = kCollisionPlanes;
    int32_t collisionMode = 0;
    PPtr<Transform> planes[kMaxPlanes];
    MinMaxCurve dampen;
    MinMaxCurve bounce;
    MinMaxCurve energyLossOnCollision;
    float minKillSpeed = 0.0f;
    float radiusScale = 1.0f;
    ParticleCollisionLayerMask collidesWith;
    int32_t maxCollisionShapes = 256;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    bool collidesWithDynamic = true;
    bool interiorCollisions = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            // The first version kept the three responses as plain numbers.
            float oldDampen = dampen.GetScalar(), oldBounce = bounce.GetScalar(), oldLoss = energyLossOnCollision.GetScalar();
            transfer.Transfer(oldDampen, "dampen");
            transfer.Transfer(oldBounce, "bounce");
            transfer.Transfer(oldLoss, "energyLossOnCollision");
            if constexpr (TransferFunction::IsReading())
            {
                dampen.SetScalar(oldDampen);
                bounce.SetScalar(oldBounce);
                energyLossOnCollision.SetScalar(oldLoss);
            }
        }
        else
        {
            transfer.Transfer(dampen, "m_Dampen");
            transfer.Transfer(bounce, "m_Bounce");
            transfer.Transfer(energyLossOnCollision, "m_EnergyLossOnCollision");
        }
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(radiusScale, "radiusScale");
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
        transfer.Transfer(interiorCollisions, "interiorCollisions");
        transfer.Align();
    }

private:
    PlaneColliderCache_dense_hashmap m_PlaneCache;
    Rand m_Random;
};

// The first plane of the state each particle of [first, count) touches within its radius.
void PlaneCollision(const ParticleSystemState& state, const ParticleSystemParticles& particles,
                    const ParticleSystemCollisionParameters& params, CollisionInfo& info, size_t first);
// The planes of the particles' last steps from the physics world: rays for the budget's range
// (every particle without the cache), the cache for the rest.
void WorldCollision(CollisionInfo& info, const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                    const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& params,
                    size_t first, uint32_t layerMask, bool collidesWithDynamic, int maxCollisionShapes,
                    bool interiorCollisions, float dt);
// The cached planes of particles [from, to); how many found one.
size_t ReadCache(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                 const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& params,
                 CollisionInfo& info, size_t from, size_t to, float dt);
// Bounces every particle of [first, count) off its slot's plane; kills the ones too old or too
// slow afterwards.
void PerformPlaneCollisions(ParticleSystem& system, bool world, const ParticleSystemReadOnlyState& readOnly,
                            ParticleSystemState& state, ParticleSystemParticles& particles,
                            const ParticleSystemCollisionParameters& params, CollisionInfo& info, Rand& random,
                            size_t first, float dt);
// One particle's reflection at a hit, its collision sub-emitters, its life lost and its event.
void CalculateCollisionResponse(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnly,
                                ParticleSystemState& state, ParticleSystemParticles& particles, size_t i,
                                const ParticleSystemCollisionParameters& params, const Vector3f& position,
                                const Vector3f& velocity, const BatchedRaycastResult& hit, Rand& random);
