#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/RigidbodyMovementState2D.h"

#include <box2d/box2d.h>

#include <vector>

class Collider2D;
struct RootMotionData;

// A 2D rigid body (class 50): one dynamic or kinematic body of the 2D world, on which the
// colliders of its game object and of its children (down to the next body) hang their fixtures.
// The world steps it and writes its pose back to the transform; a transform moved by anyone else
// moves the body. Its mass follows the mass rules of Box2DAdapter (automatic or explicit mass,
// explicit inertia and centre, triggers left out), reset after every fixture change.
//
// States: no body (inactive game object, after Cleanup) and a body. Setters without a body store
// only; the body takes the fields when it is made. Main thread only.
class Rigidbody2D : public Derud::Component
{
    REGISTER_DERIVED_CLASS(Rigidbody2D, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;
    static constexpr float kMaximumValue = 1000000.0f;
    static constexpr int kFreezePositionX = 0x1;
    static constexpr int kFreezePositionY = 0x2;
    static constexpr int kFreezeRotation = 0x4;
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum SleepMode
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2,
    };
    enum ForceMode
    {
        kForce = 0,
        kImpulse = 1,
    };

    Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode);
    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: Collider2D.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    void MainThreadCleanup() override;

    // Makes the body when there is none.
    void Create();
    void Cleanup(int operation);
    b2Body* GetBody() const { return m_Body; }
    // The body on the object itself when not `ignore` and active, else the first such up the
    // parents; null when none. With `activeOnly` false an inactive object's body counts too.
    static Rigidbody2D* FindRigidbody(const Derud::GameObject& gameObject, const Rigidbody2D* ignore, bool activeOnly = true);
    // The colliders at or below this object recreate their shapes against the right body.
    void InformCollidersOfNewBody();
    // The distinct colliders with fixtures on the body.
    int GetAttachedColliders(std::vector<Collider2D*>& colliders) const;
    void RecalculateContacts();
    // After a step left the body's pose non-finite: back at the origin, at rest, its joints
    // made again.
    void CorrectBodyState();
    // Every joint on the body made again from the present poses.
    void RecreateJoints();
    // The animator's root motion: a kinematic body is placed, a dynamic one takes the motion
    // as velocity (keeping the gravity-weighted share of its own vertical velocity, with that
    // share of gravity cancelled) and turns by an angular move.
    void ApplyRootMotionBuiltin(RootMotionData* data);
    // The mass rules computed and set on the body.
    void ResetMassData();

    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool autoMass);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int interpolation);
    int GetSleepMode() const { return m_SleepingMode; }
    void SetSleepMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation) != 0; }
    void SetFreezeRotation(bool freeze);
    void SetCenterOfMass(const Vector2f& centre);
    Vector2f GetCenterOfMass() const;
    Vector2f GetWorldCenterOfMass() const;
    void SetInertia(float inertia);
    float GetInertia() const;
    void SetSimulated(bool simulated);
    bool GetSimulated() const;

    Vector2f GetPosition() const;
    void SetPosition(const Vector2f& position);
    // Degrees.
    float GetRotation() const;
    void SetRotation(float degrees);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Reaches the target in exactly one fixed step; the velocity from before comes back after it.
    void MovePosition(const Vector2f& target);
    void MoveRotation(float degrees);
    bool IsSleeping() const;
    void SetSleeping(bool sleeping);

    void AddForce(const Vector2f& force, int mode);
    void AddRelativeForce(const Vector2f& force, int mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode);
    void AddTorque(float torque, int mode);

    Vector2f GetPoint(const Vector2f& point) const;
    Vector2f GetRelativePoint(const Vector2f& point) const;
    Vector2f GetVector(const Vector2f& vector) const;
    Vector2f GetRelativeVector(const Vector2f& vector) const;
    Vector2f GetPointVelocity(const Vector2f& point) const;
    Vector2f GetRelativePointVelocity(const Vector2f& point) const;

    bool IsTouching(const Collider2D* collider) const;
    bool IsTouchingLayers(int layerMask) const;

    // The world's side of the moves (run after each step) and of the transform.
    void ResetLinearMoveState();
    void ResetAngularMoveState();
    RigidbodyMovementState2D& GetMovementState() { return m_Movement; }
    const RigidbodyMovementState2D& GetMovementState() const { return m_Movement; }
    void TransformChanged(int mask);

protected:
    ~Rigidbody2D() override;

private:
    box2d_adapter::Box2DMassRules MassRules() const;
    // What follows every mass reset: the mass the rules chose kept, the axis locks moved to the
    // new centre, the joints' springs told.
    void MassDataChanged(const box2d_adapter::Box2DMassRules& rules);
    void UpdateConstraints(bool destroyOnly);
    b2Joint* MakeAxisLock(const b2Vec2& axis);
    void ApplyFieldsToBody();
    void SetLinearMoveState(const Vector2f& target);
    void SetAngularMoveState(float targetRadians);
    void PlaceBody(const b2Vec2& position, float angle);

    bool m_UseAutoMass = false;
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = kNoInterpolation;
    uint8_t m_SleepingMode = kStartAwake;
    uint8_t m_CollisionDetection = 0;
    int m_Constraints = 0;

    b2Body* m_Body = nullptr;
    b2Joint* m_LockX = nullptr;
    b2Joint* m_LockY = nullptr;
    Vector2f m_CenterOfMass = Vector2f(0.0f, 0.0f);
    bool m_CenterOfMassSet = false;
    float m_Inertia = 1.0f;
    bool m_InertiaSet = false;
    RigidbodyMovementState2D m_Movement;
};

// Box2D's body user data back to its rigid body (null for the ground body).
Rigidbody2D* GetRigidbodyOfBody(const b2Body& body);

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass", (TransferMetaFlags)1);
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass", (TransferMetaFlags)1);
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    if (transfer.IsReading() && transfer.IsOldVersion(1))
    {
        // Version 1 froze the rotation with a flag of its own.
        bool fixedAngle = (m_Constraints & kFreezeRotation) != 0;
        transfer.Transfer(fixedAngle, "m_FixedAngle");
        m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
    }
    else
        transfer.Transfer(m_Constraints, "m_Constraints", (TransferMetaFlags)0x400001);
}
