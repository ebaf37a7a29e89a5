#pragma once

#include <cstdint>

#include "Runtime/Graphics/Transform.h"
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

// Particles bouncing off six plane transforms or the physics world. The settings only so far:
// the collision step comes with the module's behaviour.
class CollisionModule : public ParticleSystemModule
{
public:
    static const int kMaxPlanes = 6;

    CollisionModule();

    // The dampen, bounce and energy-loss scalars within [0, 1], [0, 2], [0, 1]; a radius scale
    // of at least 0.01.
    void CheckConsistency();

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
};
