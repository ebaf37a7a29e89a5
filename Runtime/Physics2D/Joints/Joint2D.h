#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

#include <box2d/box2d.h>

#include <limits>
#include <list>

// The abstract base of the 2D joints (class 230): ties the rigid body of its own game object to
// a connected body (none: the world's ground body) with one Box2D joint. The joint exists while
// the component is enabled on an active game object; a change the library only takes at
// creation recreates it. With a finite break force or torque the joint is on the physics
// manager's break list: after each step a reaction above a limit sends "OnJointBreak2D" to the
// game object and destroys the component.
//
// States: no joint (disabled, inactive, no own or connected body, connected to itself, broken)
// and a live joint; Create moves to the second, Cleanup back. The joint's user data is this
// component. Main thread only.
class Joint2D : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Joint2D, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 4;
    static constexpr float kMaximumValue = 1000000.0f;

    Joint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Each concrete joint fills its definition and ends in FinalizeCreateJoint.
    virtual void Create() = 0;
    // Destroys the live joint; `forgetReference` drops a kept reference angle (the joints that
    // keep one override this).
    virtual void Cleanup(bool forgetReference);
    // Whether the own body is the library's body B (the target joint) and whether the class has
    // a connected body at all.
    virtual bool SwapBodies() const { return false; }
    virtual bool UseConnectedBody() const { return true; }
    // Soft joints set their stiffness and damping again from their frequency and damping ratio
    // for the bodies' present masses and poses: once made, after a mass change and before every
    // step.
    virtual void RefreshSpring() {}

    void ReCreate(bool forgetReference);

    PPtr<Rigidbody2D> GetConnectedBody() const { return m_ConnectedRigidBody; }
    void SetConnectedBody(PPtr<Rigidbody2D> body);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);

    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;

    b2Joint* GetJoint() const { return m_Joint; }
    // True while the joint is on the manager's break list.
    bool IsOnBreakList() const { return m_BreakListed; }
    // The manager's break test after a step of `timeStep`: whether a limit is exceeded.
    bool ExceedsBreakLimits(float timeStep) const;

    // The own game object's rigid body's library body (made on demand); null without one.
    b2Body* FetchBodyA() const;
    // The connected rigid body's library body (made on demand), else the ground body.
    b2Body* FetchBodyB() const;
    // The connected rigid body when one is set and resolves.
    Rigidbody2D* GetConnectedRigidbody() const;

protected:
    ~Joint2D() override;

    // Bodies set (exchanged for SwapBodies), collision flag and user data, the joint made and
    // both bodies woken. Nothing without an own rigid body, or when both bodies are one.
    void FinalizeCreateJoint(b2JointDef& definition);
    // The library call that makes the filled joint (the target joint places its anchor).
    virtual b2Joint* CreateLibraryJoint(b2World& world, b2JointDef& definition) { return world.CreateJoint(&definition); }
    // For joints with a connected body: false when one is set whose game object is missing or
    // inactive (no joint then).
    bool ConnectedBodyUsable() const;
    // Joins or leaves the manager's break list by the two limits.
    void AddBreakLimitsUpdate();
    bool CanCreate() const;

    bool m_EnableCollision = false;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();

    b2Joint* m_Joint = nullptr;

private:
    PPtr<Rigidbody2D> m_OldConnectedRigidBody;
    bool m_BreakListed = false;
};

// The library joint's user data back to its component (null for joints made elsewhere).
Joint2D* GetJoint2DOfJoint(const b2Joint& joint);

// The base of the joints that attach at an anchor on each body (class 229). Anchors are in each
// body's local space without scale; the connected one is in world space without a connected
// body, and with automatic configuration it is recomputed at every creation so that the joint
// starts satisfied.
class AnchoredJoint2D : public Joint2D
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AnchoredJoint2D, Joint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool configure);

protected:
    ~AnchoredJoint2D() override;

    // The local anchors on body A and body B (scaled); with automatic configuration the
    // connected anchor follows the own anchor's world point.
    void ConfigureAnchors(b2Vec2& anchorA, b2Vec2& anchorB);
    // The world distance between the two local anchors in the bodies' present poses.
    float ConfigureDistance(const b2Vec2& anchorA, const b2Vec2& anchorB) const;
    b2Vec2 ScaledAnchor() const;
    // The connected body's lossy scale (x, y), or (1, 1) without one.
    Vector2f ConnectedScale() const;

    bool m_AutoConfigureConnectedAnchor = true;
    Vector2f m_Anchor = Vector2f(0.0f, 0.0f);
    Vector2f m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
};

// Clamps every joint shares: NaN goes to the low bound like any value not above it.
namespace joint2d
{
inline float ClampRange(float value, float low, float high)
{
    return value > low ? (value < high ? value : high) : low;
}
inline float ClampSigned(float value)
{
    return ClampRange(value, -Joint2D::kMaximumValue, Joint2D::kMaximumValue);
}
inline float ClampPositive(float value)
{
    return ClampRange(value, 0.0f, Joint2D::kMaximumValue);
}
inline float ClampRatio(float value)
{
    return ClampRange(value, 0.0f, 1.0f);
}
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.29578f;
// The x and y of the component's transform's lossy world scale ((1, 1) without a transform).
Vector2f LossyScale(const Derud::Component& component);
}

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    const TransferMetaFlags flags = (TransferMetaFlags)(UseConnectedBody() ? 2048 : 1);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision", flags);
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", flags);
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", (TransferMetaFlags)0x200000);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", (TransferMetaFlags)0x200000);
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
        m_AutoConfigureConnectedAnchor = false;
}
