/*
 * Turns a joint component's anchors and axis into the two local frames of an SDK joint and manages
 * that joint's life. AwakeFromLoad and SetConnectedBody call the derived Create, which fills
 * m_Joint and ends in FinalizeCreate; there the bodies' actors go into their slots and SetupAxes
 * writes the frames. Setters store their value first and touch the SDK joint if there is one, so
 * values set earlier reach it through FinalizeCreate. Cleanup releases the joint on deactivation
 * and teardown.
 */
#include "Runtime/Dynamics/Joint.h"

#include "External/PhysicsSDK/D6Joint.h"
#include "External/PhysicsSDK/Joint.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/JointRules.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

IMPLEMENT_REGISTER_CLASS(Derud::Joint, Joint, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Derud::Joint)

using joint_rules::BreakThreshold;

namespace
{
::Transform* TransformOf(const Derud::Component* component)
{
    return component && component->GetGameObjectPtr() ? component->GetGameObject().QueryComponent<::Transform>()
                                                      : nullptr;
}
}

// Keeps a near-zero axis, which has no usable direction, away from OrthoNormalize. (0.003, 0, 0)
// has the squared length 9e-6 and is replaced; (0.004, 0, 0) has 1.6e-5 and comes back as it is,
// not normalised.
Vector3f Derud::UsableJointAxis(const Vector3f& axis)
{
    return SqrMagnitude(axis) < Vector3f::epsilon ? Vector3f(1, 0, 0) : axis;
}

// x and n must be perpendicular unit vectors: the matrix is then a pure rotation and the closing
// normalisation removes just rounding error. x = (1, 0, 0) and n = (0, 1, 0) give z = (0, 0, 1),
// trace 3, s = 2 and the identity.
Quaternionf Derud::JointFrameRotation(const Vector3f& x, const Vector3f& n)
{
    const Vector3f z = Cross(x, n);
    const float m[3][3] = {{x.x, n.x, z.x}, {x.y, n.y, z.y}, {x.z, n.z, z.z}};
    float q[4];   // x, y, z, w
    const float t = m[0][0] + m[1][1] + m[2][2];
    if (t >= 0)
    {
        const float s = std::sqrt(t + 1);
        q[3] = s * 0.5f;
        const float r = 0.5f / s;
        q[0] = (m[2][1] - m[1][2]) * r;
        q[1] = (m[0][2] - m[2][0]) * r;
        q[2] = (m[1][0] - m[0][1]) * r;
    }
    else
    {
        // With a negative trace w is small, and dividing by it would magnify rounding errors, so
        // the largest diagonal element picks the component solved first. x = (-1, 0, 0), n = (0,
        // 1, 0) has the diagonal -1, 1, -1: i = 1, s = 2, and the result is (0, 1, 0, 0), a half
        // turn about y.
        int i = 0;
        if (m[1][1] > m[0][0])
            i = 1;
        if (m[2][2] > m[i][i])
            i = 2;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1);
        q[i] = s * 0.5f;
        const float r = 0.5f / s;
        q[3] = (m[k][j] - m[j][k]) * r;
        q[j] = (m[j][i] + m[i][j]) * r;
        q[k] = (m[k][i] + m[i][k]) * r;
    }
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    return Quaternionf(q[0] / len, q[1] / len, q[2] / len, q[3] / len);
}

namespace Derud
{
Joint::Joint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

// Releases nothing: MainThreadCleanup has to run first, or the SDK joint would outlive the
// component its userData points to.
Joint::~Joint() = default;

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    // Anchor at the height of the bounds' top: centre y 0 and extent y 0.5 give (0, 0.5, 0). x and
    // z stay 0 even for bounds that are off centre.
    if (CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
        m_Anchor = Vector3f(0, bounds.GetCenter().y + bounds.GetExtent().y, 0);
    else
        m_Anchor = Vector3f(0, 0, 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* connected = m_ConnectedBody.Resolve();
    // Loading writes m_ConnectedBody directly, past the check in SetConnectedBody, so a reference
    // to the own body is dropped here.
    if (connected && GetGameObjectPtr() && connected == GetOwnBody())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActiveJoint())
        Create();
    else
        Cleanup();
}

void Joint::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Joint::MainThreadCleanup()
{
    // Goes before the base class because Cleanup still looks up the own body through the game
    // object.
    Cleanup();
    Super::MainThreadCleanup();
}

bool Joint::IsActiveJoint() const
{
    return GetGameObjectPtr() && GetGameObject().IsActive();
}

Rigidbody* Joint::GetOwnBody() const
{
    return GetGameObjectPtr() ? GetGameObject().QueryComponentExactType<Rigidbody>() : nullptr;
}

Rigidbody* Joint::GetConnectedRigidbody() const
{
    return m_ConnectedBody.Resolve();
}

bool Joint::JointActors(PhysicsSDK::RigidActor*& own, PhysicsSDK::RigidActor*& connected) const
{
    own = ActorOf(GetOwnBody());
    connected = ActorOf(GetConnectedRigidbody());
    // Also true when neither body has an actor; the return value then reports the missing own
    // actor.
    if (connected == own)
        connected = nullptr;
    // Without its own body the joint has nothing to hold (the component rules keep one there).
    return own != nullptr && GetDynamicsSDK() != nullptr;
}

bool Joint::CreateD6JointIfNone()
{
    // An existing joint is kept even if its bodies have changed since; FinalizeCreate compares the
    // actors and exchanges them.
    if (m_Joint)
        return true;
    PhysicsSDK::RigidActor *own, *connected;
    if (!JointActors(own, connected))
        return false;
    m_Joint = PhysicsSDK::D6JointCreate(*GetDynamicsSDK(), own, PhysicsSDK::Transform(), connected, PhysicsSDK::Transform());
    return m_Joint != nullptr;
}

PhysicsSDK::RigidActor* Joint::ActorOf(Rigidbody* body)
{
    return body ? body->GetActor() : nullptr;
}

void Joint::ApplySetupAxesToDesc(int flags)
{
    if (IsActiveJoint() && m_Joint)
        SetupAxes(flags);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplySetupAxesToDesc(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplySetupAxesToDesc(2);
}

// With auto-configuration on and a live joint, SetupAxes overwrites the value at once with the
// point that meets m_Anchor.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplySetupAxesToDesc(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplySetupAxesToDesc(3);
}

void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    if (m_Joint)
        m_Joint->setConstraintFlag(PhysicsSDK::ConstraintFlag::eCOLLISION_ENABLED, enable);
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The SDK takes both thresholds in one call, so the stored torque goes along with the new
    // force.
    if (m_Joint)
        m_Joint->setBreakForce(BreakThreshold(m_BreakForce), BreakThreshold(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint)
        m_Joint->setBreakForce(BreakThreshold(m_BreakForce), BreakThreshold(m_BreakTorque));
}

void Joint::SetEnablePreprocessing(bool enable)
{
    m_EnablePreprocessing = enable;
    if (!m_Joint)
        return;
    // The SDK flag has the opposite sense, hence the negation. The response threshold has to
    // change with it, which is why FinalizeCreate calls this setter instead of setting the flag
    // itself.
    m_Joint->setConstraintFlag(PhysicsSDK::ConstraintFlag::eDISABLE_PREPROCESSING, !enable);
    m_Joint->getConstraint()->setMinResponseThreshold(enable ? 0.0f : 1e-8f);
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body != m_ConnectedBody)
    {
        Rigidbody* target = body.Resolve();
        // On a self-reference the previous connection stays. A reference that resolves to null is
        // accepted and ties the joint to the world.
        if (target && target == GetOwnBody())
            ErrorStringObject("It is illegal for a joint to connect a rigid body to itself.", GetInstanceID());
        else
            m_ConnectedBody = body;
    }
    if (IsActiveJoint())
        Create();
}

void Joint::GetCurrentForces(Vector3f& linear, Vector3f& angular) const
{
    PhysicsSDK::Vec3 l, a;
    m_Joint->getConstraint()->getForce(l, a);
    linear = FromPx(l);
    angular = FromPx(a);
}

// The secondary axis is the local axis × anchor: axis (1, 0, 0) and anchor (0, 0.5, 0) give (0, 0,
// 0.5), normalised to (0, 0, 1).
void Joint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    HingeSpaceWithSecondary(Cross(UsableJointAxis(m_Axis), m_Anchor), false, anchor, axis, normal);
}

void Joint::HingeSpaceWithSecondary(const Vector3f& secondary, bool worldSpace, Vector3f& anchor, Vector3f& axis,
                                    Vector3f& normal) const
{
    axis = UsableJointAxis(m_Axis);
    normal = secondary;
    OrthoNormalize(&axis, &normal);
    // Dereferenced unchecked: the component needs a game object with a Transform. The anchor is a
    // local point even with worldSpace, which concerns the two directions alone.
    const ::Transform& own = *TransformOf(this);
    anchor = own.TransformPoint(m_Anchor);
    if (!worldSpace)
    {
        axis = own.TransformDirection(axis);
        normal = own.TransformDirection(normal);
    }
}

// Without a connected body m_ConnectedAnchor is itself a world position, so it is stored and
// returned untransformed. Not const, since auto-configuration changes the stored field.
Vector3f Joint::CalculateGlobalConnectedAnchor(bool autoConfigure)
{
    const ::Transform* connected = TransformOf(GetConnectedRigidbody());
    if (autoConfigure)
    {
        const Vector3f world = TransformOf(this)->TransformPoint(m_Anchor);
        m_ConnectedAnchor = connected ? connected->InverseTransformPoint(world) : world;
    }
    return connected ? connected->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Needs an existing m_Joint. Both rotations come from the same world axis and normal, so rewriting
// them makes the bodies' current relative orientation the joint's zero position.
void Joint::SetupAxes(int flags)
{
    Vector3f anchor, axis, normal;
    CalculateGlobalHingeSpace(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateGlobalConnectedAnchor(m_AutoConfigureConnectedAnchor);
    const ::Transform& own = *TransformOf(this);
    const ::Transform* connected = TransformOf(GetConnectedRigidbody());

    // Each frame goes to the index of its own actor: with swapped bodies the own frame is side 1.
    const auto ownIndex = SwapsBodies() ? PhysicsSDK::JointActorIndex::eACTOR1 : PhysicsSDK::JointActorIndex::eACTOR0;
    const auto otherIndex = SwapsBodies() ? PhysicsSDK::JointActorIndex::eACTOR0 : PhysicsSDK::JointActorIndex::eACTOR1;

    // Read back first so that the half of the pose without a flag keeps its value.
    PhysicsSDK::Transform frame0 = m_Joint->getLocalPose(ownIndex);
    // The offset is only rotated into the body's space, not unscaled, because SDK poses carry no
    // scale. With a uniform scale of 2 the anchor (0, 0.5, 0) becomes the position (0, 1, 0).
    if (flags & 2)
        frame0.p = ToPx(own.InverseTransformDirection(anchor - own.GetPosition()));
    if (flags & 1)
        frame0.q = ToPx(JointFrameRotation(own.InverseTransformDirection(axis), own.InverseTransformDirection(normal)));
    m_Joint->setLocalPose(ownIndex, frame0);

    PhysicsSDK::Transform frame1 = m_Joint->getLocalPose(otherIndex);
    if (connected)
    {
        if (flags & 2)
            frame1.p = ToPx(connected->InverseTransformDirection(connectedAnchor - connected->GetPosition()));
        if (flags & 1)
            frame1.q = ToPx(JointFrameRotation(connected->InverseTransformDirection(axis),
                                               connected->InverseTransformDirection(normal)));
    }
    else
    {
        // The world side has no actor to be relative to, so the world values are the local pose.
        if (flags & 2)
            frame1.p = ToPx(connectedAnchor);
        if (flags & 1)
            frame1.q = ToPx(JointFrameRotation(axis, normal));
    }
    m_Joint->setLocalPose(otherIndex, frame1);
}

// swapBodies must agree with SwapsBodies(): this method picks the actor slots by the argument,
// SetupAxes picks the frames by the virtual call.
void Joint::FinalizeCreate(bool swapBodies, BodyPoses poses)
{
    if (!m_Joint)
        return;
    m_Joint->setBreakForce(BreakThreshold(m_BreakForce), BreakThreshold(m_BreakTorque));
    m_Joint->userData = this;
    SetEnablePreprocessing(m_EnablePreprocessing);
    m_Joint->setConstraintFlag(PhysicsSDK::ConstraintFlag::eCOLLISION_ENABLED, m_EnableCollision);
    // No visual debugger here: constraints are never marked for visualization.
    m_Joint->setConstraintFlag(PhysicsSDK::ConstraintFlag::eVISUALIZATION, false);

    Rigidbody* own = GetOwnBody();
    if (own)
    {
        // Has to come before ActorOf(own) below, so that the slot is compared with the actor the
        // body has after Create. Poses are fetched before the frames are written.
        own->Create(true);
        if (poses == kFetchBodyPoses)
            own->FetchPoseFromTransform();
    }
    PhysicsSDK::RigidActor* actors[2];
    m_Joint->getActors(actors[0], actors[1]);
    bool changed = false;
    const int ownIndex = swapBodies ? 1 : 0;
    PhysicsSDK::RigidActor* ownActor = ActorOf(own);
    if (actors[ownIndex] != ownActor)
    {
        actors[ownIndex] = ownActor;
        changed = true;
    }
    PhysicsSDK::RigidActor* otherActor = nullptr;
    Rigidbody* connected = GetConnectedRigidbody();
    // A connected body on an inactive game object leaves otherActor null, which attaches that side
    // to the world.
    if (connected && connected->GetGameObjectPtr() && connected->GetGameObject().IsActive())
    {
        connected->Create(true);
        if (poses == kFetchBodyPoses)
            connected->FetchPoseFromTransform();
        otherActor = ActorOf(connected);
    }
    if (actors[1 - ownIndex] != otherActor)
    {
        actors[1 - ownIndex] = otherActor;
        changed = true;
    }
    // New actors make the old local frames meaningless, so both halves are rewritten.
    if (changed)
    {
        m_Joint->setActors(actors[0], actors[1]);
        SetupAxes(3);
    }
    // Covers a fresh joint whose actors already sit in the right slots: nothing changed above, yet
    // its frames have not been written.
    if (m_AxesDirty)
    {
        SetupAxes(3);
        m_AxesDirty = false;
    }
}

void Joint::Cleanup()
{
    if (!m_Joint)
        return;
    // After the SDK's shut-down its joints are gone with it: the pointer is only forgotten.
    if (!GetDynamicsSDK())
    {
        m_Joint = nullptr;
        return;
    }
    // The pointer is cleared right after the release, so a repeated Cleanup returns early. The
    // dirty flag makes the next FinalizeCreate write frames into the new joint.
    m_Joint->release();
    m_Joint = nullptr;
    m_AxesDirty = true;
    // A sleeping body would not notice that its constraint is gone and would stay hanging in
    // place, so both are woken.
    if (Rigidbody* connected = GetConnectedRigidbody())
        connected->WakeUp();
    if (Rigidbody* own = GetOwnBody())
        own->WakeUp();
}
}
