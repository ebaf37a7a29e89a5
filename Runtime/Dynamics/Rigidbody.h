#pragma once

#include "Runtime/BaseClasses/Component.h"
// Component.h uses the game object inline; it must be complete wherever a component is.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/RigidbodyInterpolationInfo.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <memory>
#include <vector>

namespace PhysicsSDK
{
class RigidActor;
class RigidDynamic;
class VehicleNoDrive;
struct WheelQueryResult;
struct Vec3;
struct Quat;
}

class Collider;
class WheelCollider;
struct RaycastHit;
struct RootMotionData;

// Freeze bits of m_Constraints: position bits on world axes; rotation bits on world axes for a
// velocity set by script and on the mass frame's axes when the constraints are applied.
enum RigidbodyConstraints : int
{
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezeRotation = 112,
};

// Bit 0 of the pose flags: this kinematic body's pose came from its own transform this step, so
// the manager's write-back leaves the transform alone.
inline constexpr uint32_t kPoseFromTransform = 1;

// The component that makes a game object move under the simulation (class 54). It owns one SDK
// dynamic actor, whose user data is the body; the colliders of its game object and of the
// descendants without a nearer body put their shapes on it.
//
// States: unborn (no actor), active (actor in the scene: the game object is active), parked
// (actor out of the scene), released. From the first AwakeFromLoad to MainThreadCleanup there is
// always an actor, so setters use it without a test. Moving between active and parked replaces
// the actor and carries its state over (velocities, solver count, sleep threshold, a centre of
// mass or inertia set by script).
//
// Threads: main thread, between steps. Forces accumulate in the SDK until the manager's next step.
class Rigidbody : public Derud::Component
{
    REGISTER_DERIVED_CLASS(Rigidbody, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;
    static constexpr float kMinMass = 1e-7f;
    static constexpr float kMaxMass = 1e9f;

    Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(int bits) override;
    void Deactivate(Derud::DeactivateOperation operation) override;

    // --- life and mass model ---
    // Makes the actor, or remakes it when its scene membership must change.
    void Create(bool inScene);
    // Releases the actor. With recreateColliders the colliders that were on it re-home on the next
    // body up or as static colliders.
    void CleanupInternal(bool recreateColliders);
    void UpdateMassDistribution();
    // After every step for an awake body with constraints, and from UpdateMassDistribution.
    void ApplyConstraints();
    void UpdateInterpolationNode();
    void UpdateSortedBody();

    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    // Clamped into [1e-7, 1e9].
    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    float GetDrag() const;
    void SetAngularDrag(float drag);
    float GetAngularDrag() const;
    void SetUseGravity(bool use);
    bool GetUseGravity() const;
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetFreezeRotation(bool freeze);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation) == kFreezeRotation; }
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetInterpolation(int interpolation);
    int GetInterpolation() const { return m_Interpolate; }

    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetCenterOfMass() const;
    void ResetCenterOfMass();
    // Every component above the float epsilon, else "Inertia tensor must be larger then zero in all
    // coordinates." (the tensor becomes script-owned all the same).
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Quaternionf GetInertiaTensorRotation() const;
    void ResetInertiaTensor();
    Vector3f GetWorldCenterOfMass() const;
    void SetDensity(float density);
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const;
    void SetSleepThreshold(float threshold);
    float GetSleepThreshold() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxDepenetrationVelocity(float velocity);
    float GetMaxDepenetrationVelocity() const;

    // Only a dynamic, not kinematic actor in a scene.
    static void WakeupPxActorIfPossible(PhysicsSDK::RigidActor* actor);
    void FetchPoseFromTransform();
    void TransformChanged(int mask);

    // --- forces, motion and queries ---
    // Engine force modes: 0 force, 1 impulse, 2 velocity change, 5 acceleration; any other acts
    // as a plain force. Nothing for a parked or kinematic body or an all-zero vector.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    // Adds a force at the nearest point of the body's bounds (or its centre of mass) pushing away
    // from the centre; nothing beyond the radius. Modifier lifts the point under the body.
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);

    Vector3f GetVelocity() const;
    // Frozen position components are cleared.
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    // Frozen rotation components (world axes) are cleared.
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    // Teleports. A rotation that is not unit within 0.01: "Rotation quaternions must be unit
    // length.", the body unchanged.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    // Kinematic: the target of the next step (position and rotation set in one step combine);
    // otherwise a pose change that leaves interpolation alone.
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void UpdateKinematicTarget(const PhysicsSDK::Vec3& position);
    void UpdateKinematicTarget(const PhysicsSDK::Quat& rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The animator's root motion, once (nothing when already applied): a kinematic body teleports
    // by it; a dynamic one takes it as velocity in its own frame, its local Y blending the
    // simulation's (gravity weight 1) with the animation's (0), gravity countered by the rest.
    void ApplyRootMotionBuiltin(RootMotionData* data);

    // With no shapes the world centre of mass; otherwise the nearest of the shapes' bounds, ties
    // keeping the earlier shape.
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;

    // The body's shapes moved along the unit direction through the scene, the body itself
    // excluded, against the layers its game object's layer collides with (a layer outside 0..31:
    // every layer but 2). The all form answers the query's reused list, valid until the next body
    // sweep. Without a physics manager nothing is found.
    bool SweepTest(const Vector3f& direction, float maxDistance, int queryTriggerInteraction, RaycastHit& hit) const;
    const std::vector<RaycastHit>& SweepTestAll(const Vector3f& direction, float maxDistance,
                                                int queryTriggerInteraction) const;

    // --- for the manager and the colliders ---
    PhysicsSDK::RigidDynamic* GetActor() const { return m_Actor; }
    bool IsActorInScene() const { return m_ActorInScene; }
    bool HasAutomaticInertiaTensor() const { return m_AutomaticInertiaTensor; }
    int GetAppliedCollisionDetection() const { return m_AppliedCollisionDetection; }
    bool GetAppliedDetectCollisions() const { return m_AppliedDetectCollisions; }
    uint32_t GetPoseFlags() const { return m_PoseFlags; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo.get(); }

    // --- the wheel colliders' vehicle (RigidbodyVehicle.cpp) ---
    // Null without wheel colliders; the wheel colliders make, grow and free it and its records.
    PhysicsSDK::VehicleNoDrive* GetVehicle() const { return m_Vehicle; }
    PhysicsSDK::WheelQueryResult* GetWheelQueryResults() const { return m_WheelQueryResults; }
    int GetVehicleIndex() const { return m_VehicleIndex; }
    void SetVehicleIndex(int index) { m_VehicleIndex = index; }
    void SetVehicle(PhysicsSDK::VehicleNoDrive* vehicle, PhysicsSDK::WheelQueryResult* results, int index);
    // The vehicle went with the scene: the records are freed and the wheels left without a slot.
    void ForgetVehicle();
    // The manager rewrites the vehicle's tags before its next update (a shape came or went).
    void InvalidateAssociatedVehicle();
    // The wheel colliders of the vehicle's enabled slots, in slot order.
    std::vector<WheelCollider*> GetVehicleWheels() const;

protected:
    ~Rigidbody() override;

private:
    void CreateActor();
    void CarryOverActorState(PhysicsSDK::RigidDynamic& old);
    void ApplySerializedSettings();
    void DisableInterpolationThisFrame();
    bool AcceptsForce(const Vector3f& vector) const;
    bool CheckRotation(const Quaternionf& rotation) const;
    bool HasSimulationShape() const;
    void RecreateShapes();
    // The springs' offsets and sprung masses from the current mass and centre of mass.
    void UpdateVehicleMasses();

    PhysicsSDK::RigidDynamic* m_Actor = nullptr;
    float m_Mass = 1;
    float m_Drag = 0;
    float m_AngularDrag = 0.05f;
    bool m_ActorInScene = false;
    bool m_AutomaticInertiaTensor = true;
    bool m_AutomaticCenterOfMass = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_Interpolate = 0;
    uint32_t m_PoseFlags = 0;
    std::unique_ptr<RigidbodyInterpolationInfo> m_InterpolationInfo;
    PhysicsSDK::VehicleNoDrive* m_Vehicle = nullptr;
    PhysicsSDK::WheelQueryResult* m_WheelQueryResults = nullptr;
    int m_VehicleIndex = -1;
};

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_Mass, "m_Mass", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Drag, "m_Drag", (TransferMetaFlags)0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", (TransferMetaFlags)0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", (TransferMetaFlags)0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if (transfer.IsReading() && transfer.IsOldVersion(1))
    {
        // Version 1 knew only a rotation freeze.
        bool freezeRotation = GetFreezeRotation();
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
    }
    else
        transfer.Transfer(m_Constraints, "m_Constraints", (TransferMetaFlags)0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
