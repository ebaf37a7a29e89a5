#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

#include <limits>

namespace PhysicsSDK
{
class Joint;
class RigidActor;
struct Transform;
}

class Transform;

namespace Derud
{
// The abstract joint component (class 57): ties the Rigidbody of its game object to a connected
// body, or to the world without one, through one SDK joint. Side 0 of the SDK joint is always the
// own body's frame, side 1 the connected body's (the configurable joint's swap option exchanges
// actors and frames). The base owns the anchors, the axis, the break thresholds and the collision
// and preprocessing flags, computes the two local frames from the transforms and finishes every
// creation; each concrete joint makes its SDK joint and writes its own limits and drives.
//
// States: without an SDK joint (setters only store) and with one, which exists only while the
// component is awake on an active game object (the configurable joint's world-space and swap
// setters excepted). The SDK joint's user data is this component: the physics manager's break
// report finds it there. Main thread only.
class Joint : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Joint, Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    Joint(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool enable);
    // World anchor, world primary axis and world secondary axis.
    virtual void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    // Makes or reuses the SDK joint, writes the class's settings, ends in FinalizeCreate.
    virtual void Create() = 0;
    // SetupAxes(flags) while the game object is active and the SDK joint exists.
    virtual void ApplySetupAxesToDesc(int flags);
    // Whether the own body takes SDK side 1 (the configurable joint's swap option).
    virtual bool SwapsBodies() const { return false; }

    Vector3f GetAxis() const { return m_Axis; }
    Vector3f GetAnchor() const { return m_Anchor; }
    Vector3f GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetBreakForce(float force);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakTorque(float torque);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetEnablePreprocessing(bool enable);
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    // A reference to the body on the own game object is refused with an error; either way an
    // active joint is created again.
    void SetConnectedBody(PPtr<Rigidbody> body);
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }

    // The force and torque of the SDK joint's last step; the caller makes sure the joint exists.
    void GetCurrentForces(Vector3f& linear, Vector3f& angular) const;
    // World position of the connected anchor; with autoConfigure it first rewrites the stored
    // connected anchor so that both anchors meet.
    Vector3f CalculateGlobalConnectedAnchor(bool autoConfigure);
    // Flag 1 rewrites both local frames' rotations, flag 2 their positions.
    void SetupAxes(int flags);
    void Cleanup();

    PhysicsSDK::Joint* GetSDKJoint() const { return m_Joint; }
    Rigidbody* GetOwnBody() const;
    Rigidbody* GetConnectedRigidbody() const;

protected:
    ~Joint() override;

    // Common end of every creation: thresholds, user data, flags, bodies in their slots, frames.
    // The bodies' actors take their transforms' poses first, unless a joint replaced while the
    // bodies simulate keeps them where the simulation has them (an interpolated body's transform
    // trails its actor).
    enum BodyPoses
    {
        kFetchBodyPoses,
        kKeepBodyPoses
    };
    void FinalizeCreate(bool swapBodies, BodyPoses poses = kFetchBodyPoses);
    bool IsActiveJoint() const;
    // The SDK object, the own body's actor and the connected body's actor (null: the world).
    bool JointActors(PhysicsSDK::RigidActor*& own, PhysicsSDK::RigidActor*& connected) const;
    // A D6 SDK joint between the actors, frames at their origins, made when there is none yet;
    // false while there is still none (no own body, no SDK, or the SDK refused).
    bool CreateD6JointIfNone();
    static PhysicsSDK::RigidActor* ActorOf(Rigidbody* body);
    // The hinge space with `secondary` made perpendicular to the usable axis; the directions
    // stay as they are (world directions) with `worldSpace`, else pass through the transform.
    void HingeSpaceWithSecondary(const Vector3f& secondary, bool worldSpace, Vector3f& anchor, Vector3f& axis,
                                 Vector3f& normal) const;

    template<class TransferFunction>
    void TransferLeadingWithAxis(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferLeadingWithoutAxis(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferLeadingBodyOnly(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferTrailing(TransferFunction& transfer);

    PhysicsSDK::Joint* m_Joint = nullptr;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor = Vector3f(0, 0, 0);
    Vector3f m_ConnectedAnchor = Vector3f(0, 0, 0);
    Vector3f m_Axis = Vector3f(1, 0, 0);
    bool m_AxesDirty = true;
    float m_BreakForce = kInfinity;
    float m_BreakTorque = kInfinity;
    bool m_EnableCollision = false;
    bool m_EnablePreprocessing = true;
    PPtr<Rigidbody> m_ConnectedBody;
};

// The axis, or (1, 0, 0) when its squared length is below 1e-5.
Vector3f UsableJointAxis(const Vector3f& axis);
// The rotation whose matrix has the columns x, n and x × n, normalised.
Quaternionf JointFrameRotation(const Vector3f& x, const Vector3f& n);

template<class TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void Joint::TransferLeadingWithAxis(TransferFunction& transfer)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Axis, "m_Axis");
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
}

template<class TransferFunction>
void Joint::TransferLeadingWithoutAxis(TransferFunction& transfer)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
}

template<class TransferFunction>
void Joint::TransferLeadingBodyOnly(TransferFunction& transfer)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
}

template<class TransferFunction>
void Joint::TransferTrailing(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
}
}
