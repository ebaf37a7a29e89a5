#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

#include <cstdint>
#include <utility>

class CapsuleCollider;
class SphereCollider;
class SkinnedMeshRenderer;
class Transform;
namespace PhysicsSDK
{
class Cloth;
class ClothScene;
}

namespace Derud
{

// A behaviour (class 183) that simulates the mesh of its game object's SkinnedMeshRenderer as
// cloth in the physics manager's clothing scene (ClothScene.h). The renderer skins the mesh on
// the CPU each frame and hands the result in (SetUpSkinnedBuffers): the skinned vertices, in
// the root bone's space, are the motion and separation constraints' centres; after the step
// the simulated positions and recomputed normals go back over the skinned ones
// (ReadBackSkinnedBuffers), blended with them while the cloth fades in or out. The cloth
// collides only with the sphere and capsule colliders it lists.
//
// Particles are the mesh's bit-identically welded vertices; each has one coefficient record
// ("m_Coefficients"): how far it may leave its skinned position (0 fixes it, 3.4028235e38 leaves
// it free) and how far behind it, along the skinned normal, it must stay.
//
// Threads: main thread.
class Cloth : public Behaviour
{
    REGISTER_DERIVED_CLASS(Cloth, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct ClothConstrainCoefficients
    {
        DECLARE_SERIALIZE(ClothConstrainCoefficients)
        float maxDistance = 3.4028235e38f;
        float collisionSphereDistance = 3.4028235e38f;
    };
    typedef std::pair<PPtr<SphereCollider>, PPtr<SphereCollider>> SphereColliderPair;

    static constexpr float kUnlimited = 3.4028235e38f;

    Cloth(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    // The renderer never keeps a cloth that is going, active or not.
    void WillDestroyComponent() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Limited to 0..1 with "value must be greater than or equal to 0" / "value must be smaller
    // than or equal to 1"; stretching at or below 0 logs "value must be greater than 0" and is 0.
    void SetStretchingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetBendingStiffness(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetDamping(float value);
    float GetDamping() const { return m_Damping; }
    void SetFriction(float value);
    float GetFriction() const { return m_Friction; }
    // Negative values become 0 with "value must be greater than or equal to 0".
    void SetCollisionMassScale(float value);
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    void SetSleepThreshold(float value);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    // 0 becomes 1 with "value must be greater than or equal to 1".
    void SetSolverFrequency(uint32_t frequency);
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }

    void SetUseTethers(bool use);
    bool GetUseTethers() const { return m_UseTethers; }
    void SetUseGravity(bool use);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseContinuousCollision(bool use);
    bool GetUseContinuousCollision() const { return m_UseContinuousCollision; }
    void SetUseVirtualParticles(bool use);
    bool GetUseVirtualParticles() const { return m_UseVirtualParticles; }
    void SetWorldAccelerationScale(float value);
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }

    // Stored when different, with a wake requested; LateUpdate uses them.
    void SetExternalAcceleration(const Vector3f& value);
    Vector3f GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetRandomAcceleration(const Vector3f& value);
    Vector3f GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetWorldVelocityScale(float value);
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }

    // Copies one record per entry of the list (one per particle) from `coefficients`, which holds
    // at least that many.
    void SetCoefficients(const ClothConstrainCoefficients* coefficients);
    const dynamic_array<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }

    dynamic_array<PPtr<CapsuleCollider>>& GetCapsuleColliders() { return m_CapsuleColliders; }
    dynamic_array<SphereColliderPair>& GetSphereColliders() { return m_SphereColliders; }
    // Rebuilds the collision spheres and capsules from the two lists.
    void SetupColliders();

    // Enabling a disabled cloth enables it; the fade then goes to 1 (or 0) over `seconds`.
    void SetEnabledFading(bool enabled, float seconds);
    void ClearTransformMotion();
    void SetSuspended(bool suspend);

    void SetUpSkinnedBuffers(void* vertices, void* normals, void* tangents, size_t stride);
    void ReadBackSkinnedBuffers();

    // The welded particles' last positions and normals, in the root bone's space.
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    const dynamic_array<Vector3f>& GetNormals() const { return m_Normals; }
    bool HasSimulation() const { return m_Cloth != nullptr; }
    PhysicsSDK::Cloth* GetSDKCloth() const { return m_Cloth; }
    float GetFade() const { return m_Fade; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeTime() const { return m_FadeTime; }
    // Centre and extents of the last world bounds.
    const Vector3f& GetBoundsCenter() const { return m_BoundsCenter; }
    const Vector3f& GetBoundsExtents() const { return m_BoundsExtents; }

protected:
    ~Cloth() override;

private:
    void Create();
    void Cleanup();
    void ApplyConfiguration();
    void UpdateNormals();
    void UpdateColliders();
    void UpdateBounds();
    SkinnedMeshRenderer* GetRenderer() const;
    Transform& GetRootBone() const;
    void LinkRenderer(bool link);

    float m_StretchingStiffness = 1;
    float m_BendingStiffness = 0;
    bool m_UseTethers = true;
    bool m_UseGravity = true;
    float m_Damping = 0;
    Vector3f m_ExternalAcceleration = Vector3f(0, 0, 0);
    Vector3f m_RandomAcceleration = Vector3f(0, 0, 0);
    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1;
    float m_Friction = 0.5f;
    float m_CollisionMassScale = 0;
    bool m_UseContinuousCollision = true;
    bool m_UseVirtualParticles = true;
    uint32_t m_SolverFrequency = 120;
    float m_SleepThreshold = 0.1f;
    dynamic_array<ClothConstrainCoefficients> m_Coefficients;
    dynamic_array<PPtr<CapsuleCollider>> m_CapsuleColliders;
    dynamic_array<SphereColliderPair> m_SphereColliders;

    PhysicsSDK::Cloth* m_Cloth = nullptr;
    PhysicsSDK::ClothScene* m_ClothScene = nullptr;
    int m_MeshAtCreation = 0;
    uint32_t m_ParticleCount = 0;
    uint32_t m_VertexCount = 0;
    dynamic_array<uint16_t> m_Remap;
    dynamic_array<uint16_t> m_Triangles;
    dynamic_array<Vector3f> m_Positions;
    dynamic_array<Vector3f> m_Normals;
    // Centre and radius in the root bone's space, laid out as the SDK's collision spheres.
    struct CollisionSphere
    {
        Vector3f centre = Vector3f(0, 0, 0);
        float radius = 0;
    };
    dynamic_array<PPtr<SphereCollider>> m_UniqueSpheres;
    dynamic_array<PPtr<CapsuleCollider>> m_ResolvedCapsules;
    dynamic_array<std::pair<uint32_t, uint32_t>> m_Capsules;
    dynamic_array<CollisionSphere> m_CollisionSpheres;
    Vector3f m_BoundsCenter = Vector3f(0, 0, 0);
    Vector3f m_BoundsExtents = Vector3f(0, 0, 0);
    uint8_t* m_Vertices = nullptr;
    uint8_t* m_NormalBuffer = nullptr;
    uint8_t* m_TangentBuffer = nullptr;
    size_t m_Stride = 0;
    float m_Fade = 0;
    float m_FadeTarget = 1;
    float m_FadeTime = 0.1f;
    int32_t m_SuspendCount = 0;
    bool m_SleptBySuspension = false;
    bool m_WakeRequested = false;
    bool m_TeleportPending = true;
    bool m_HasFixedParticles = false;
    Vector3f m_PreviousRootPosition = Vector3f(0, 0, 0);
    BehaviourListNode m_LateNode;
};

template<class TransferFunction>
void Cloth::ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

template<class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients");
    transfer.Align();
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}

} // namespace Derud
