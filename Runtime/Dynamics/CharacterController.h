#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

namespace PhysicsSDK
{
class CapsuleController;
class ControllerManager;
}

// One hit of a controller's move, in world space, in the order the move met them.
struct RecordedControllerColliderHit
{
    Collider* collider = nullptr;   // the shape's collider or the other character controller
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0;
};

class CharacterController;
// Sends "OnControllerColliderHit" for one hit; the script layer installs it (it builds the script
// ControllerColliderHit). Without one, hits are recorded and dropped.
typedef void (*ControllerHitMessageFunction)(CharacterController& controller, const RecordedControllerColliderHit& hit);
void SetControllerHitMessageFunction(ControllerHitMessageFunction function);

// The controller manager of the physics scene: made with the scene, released (with every
// controller) before it; a component whose controller went with an old manager forgets it.
PhysicsSDK::ControllerManager* GetControllerManager();
void CreateControllerManager();
void CleanupControllerManager();

// A collider that moves its game object as a capsule sliding along walls, climbing steps and
// standing on slopes, not pushed by the simulation (class 143). Its body is an SDK capsule
// controller whose actor's one shape is the collider's shape.
//
// Threads: main thread, between steps.
class CharacterController : public Collider
{
    REGISTER_DERIVED_CLASS(CharacterController, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;
    static constexpr uint8_t kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4;

    CharacterController(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() const override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int mask) override;

    // A world displacement; a non-finite one is refused with an error. Returns the collision flags.
    int Move(const Vector3f& motion);
    // Moves with gravity for one step at `speed` (y ignored); true when grounded after it.
    bool SimpleMove(const Vector3f& speed);
    // The animator's root motion, once: its move with the vertical part blended by the gravity
    // weight between the accumulated fall and the animation's; then its rotation.
    void ApplyRootMotionBuiltin(struct RootMotionData* motion);
    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    Vector3f GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }

    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width);
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    Vector3f GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);

    // The capsule's scaled radius and the cylinder height between its caps.
    void GetGlobalExtents(float& radius, float& height) const;
    PhysicsSDK::CapsuleController* GetController() const;

protected:
    ~CharacterController() override;

private:
    bool ArePropertiesValidExplainErrors() const;
    void ApplyScaledSize();
    Vector3f WorldCenter() const;

    mutable PhysicsSDK::CapsuleController* m_Controller = nullptr;
    mutable unsigned m_ControllerGeneration = 0;
    float m_MinMoveDistance = 0.001f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45;
    float m_StepOffset = 0.3f;
    float m_Height = 2;
    float m_Radius = 0.3f;
    Vector3f m_Center = Vector3f(0, 0, 0);
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0;
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_GroundSpeed = Vector3f(0, 0, 0);
    uint8_t m_CollisionFlags = 0;
    double m_LastMoveTime = 0;
    bool m_WritingTransform = false;
};

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
    transfer.Transfer(m_StepOffset, "m_StepOffset");
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1) && m_SlopeLimit > 45)
        m_SlopeLimit = 45;
}
