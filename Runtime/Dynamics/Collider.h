#pragma once

#include "Runtime/BaseClasses/Component.h"
// Component.h uses the game object inline; it must be complete wherever a component is.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"

namespace PhysicsSDK
{
struct Transform;
class Geometry;
class Material;
class RigidActor;
class Shape;
}

class Rigidbody;
class Transform;

// The abstract component that gives a game object an SDK shape (class 56). Each concrete
// collider supplies its geometry and world pose; the base decides where the shape lives and keeps
// it in step: on the actor of the nearest active body up the hierarchy, at its pose relative to
// the body, otherwise on a static actor of its own at the collider's world pose. The shape's user data is the collider; its own static actor carries none, so the owning
// body is always read back from the shape's actor.
//
// States: detached (no shape), static, attached; every change between the last two goes through
// detached. The shape exists only while the game object is active, the collider enabled and the
// SDK running.
//
// Threads: main thread, between steps. The filter shader reads the ignored-collider set on the
// step's thread while the main thread waits.
class Collider : public Derud::Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Collider, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    Collider(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void SupportedMessagesDidChange(int bits) override;
    void Deactivate(Derud::DeactivateOperation operation) override;

    // --- collider operations ---
    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool GetIsTrigger() const { return m_IsTrigger; }
    // The owning body of the shape's actor; null for a static or absent shape.
    virtual Rigidbody* GetRigidbody() const;
    // The shape's world bounds from the SDK (uninflated); without a shape, the transform's
    // position with zero extents.
    virtual AABB GetBounds() const;
    // The texture coordinate of this collider's surface at a raycast hit: (u, v) the hit's
    // barycentric weights, the hit point and triangle as the query reported them, channel 1 for
    // the second uv set. False where the surface has no texture coordinates (primitives).
    virtual bool CalculateRaycastTexcoord(const Vector2f& uv, const Vector3f& point, uint32_t triangle, int channel,
                                          Vector2f& texcoord) const
    {
        (void)uv, (void)point, (void)triangle, (void)channel, (void)texcoord;
        return false;
    }
    // The point of GetBounds' box (computed from the SDK for every kind) nearest `point`, and
    // its squared distance; without a shape the transform's position.
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;
    // Each concrete collider builds its geometry (after Cleanup when a shape exists) and hands it
    // to FinalizeCreate. `ignore` is a body the shape must not go onto (one being removed).
    virtual void Create(const Rigidbody* ignore) = 0;
    // Called only with a shape: the geometry's scaled sizes from the transform's new scale.
    virtual void ScaleChanged() = 0;
    // Releases the static actor (and the shape with it) or detaches the shape from its body.
    virtual void Cleanup();
    void ReCreate();
    // Create(null) when there is no shape, the game object is active and the collider enabled.
    virtual void CreatePhysXObjIfNeeded();
    // The collider's world pose from `transform`, without scale: the transform's by default.
    virtual void GetPositionAndRotation(const Transform& transform, Vector3f& position, Quaternionf& rotation) const;
    // The kTransformChanged bits (and bit 31, a re-pose asked by the collider itself): a parent
    // change that changes the owning body re-creates the shape; then the scale goes into the
    // geometry and the static actor takes the collider's world pose (a shape on a body will be
    // re-posed relative to the body).
    virtual void TransformChanged(int mask);
    // The static actor to the collider's world pose, waking.
    virtual void FetchPoseFromTransform();

    // The body the collider belongs on: the nearest active one from its game object upward,
    // skipping `ignore`.
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    // The collider's pose in the body transform's unscaled frame; false, with "Infinity or NaN
    // floating point numbers appear when calculating the transform matrix for a Collider. " and
    // the collider's path, when it is not finite.
    bool GetRelativePositionAndRotation(const Transform& body, PhysicsSDK::Transform& out) const;
    void RecreateCollider(const Rigidbody* ignore);
    void CreateWithoutIgnoreAttach();
    // With a shape on a body: the body's mass distribution again.
    void RigidbodyMassDistributionChanged();

    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    // The resolved material's SDK material, else the SDK's first.
    PhysicsSDK::Material* GetPxMaterial() const;

    // The game object's layer into both filter records; the actor is re-filtered, since pairs
    // already filtered keep their old answer otherwise.
    void SetupLayer();
    void SetDisableCollision(bool disable);
    // Effective only with a shape: above 0 stored and applied, else "Contact offset must be greater
    // than zero" and nothing changes.
    void SetContactOffset(float offset);
    float GetContactOffset() const { return m_ContactOffset; }

    // Only this collider's set changes; the physics manager keeps both sides in step.
    void IgnoreCollision(Collider* other, bool ignore);
    // Binary search of the sorted set: asked by the filter shader for candidate pairs.
    bool ShouldIgnoreCollision(const Collider* other) const;

    PhysicsSDK::Shape* GetShape() const { return m_Shape; }

protected:
    AABB GetShapeWorldBounds() const;
    AABB GetBoundsWithoutShape() const;
    ~Collider() override;

    // Makes the shape on a new static actor (or, later, on the body's actor).
    void FinalizeCreate(const PhysicsSDK::Geometry& geometry, const Rigidbody* ignore);
    // The transform's lossy world scale, times `factor` per axis.
    Vector3f GetLossyScale(const Vector3f& factor) const;
    // The pose of a collider with a local centre: the transformed centre, the world rotation.
    static void GetPositionAndRotationUtility(const Transform& transform, const Vector3f& center, Vector3f& position,
                                              Quaternionf& rotation);
    // For colliders whose shape is made by someone else (the character controller's capsule).
    void SetShape(PhysicsSDK::Shape* shape) { m_Shape = shape; }
    // For colliders that transfer their own field list (the wheel collider).
    bool& EnabledField() { return m_Enabled; }
private:
    bool CreateShapeInternal(const PhysicsSDK::Geometry& geometry, PhysicsSDK::RigidActor& actor, int mode, bool disable);
    void CreateOnBody(const PhysicsSDK::Geometry& geometry, Rigidbody& body);
    void CreateOnStaticActor(const PhysicsSDK::Geometry& geometry);
    void ForgetIgnoredColliders();

    PPtr<PhysicMaterial> m_Material;
    PhysicsSDK::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    dynamic_array<Collider*> m_IgnoredColliders;   // ascending by address, unique
    float m_ContactOffset = 0;
};

// Bit 31 of a transform-change mask: the collider asks itself for a re-pose (and the body's mass
// distribution) after one of its own fields changed. A new centre moves and turns the shape.
inline constexpr int kColliderRepose = int(0x80000000u);
inline constexpr int kColliderCenterChanged = kColliderRepose | 0x1 | 0x2;

// The error FinalizeCreate logs when no actor can be had.
inline constexpr const char* kCouldNotCreateActorMessage =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", (TransferMetaFlags)0x800);
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled", (TransferMetaFlags)0x101);
    transfer.Align();
}
