/*
 * Keeps one Box2D joint in step with its component: loading, enabling and most setters go through
 * ReCreate, which destroys the live joint and builds a new one if the component may have one. The
 * concrete class's Create fills a definition and hands it to FinalizeCreateJoint, which picks the
 * two bodies, makes the joint and joins the manager's break list. Anchored joints work out their
 * local anchors before that, from scale and the bodies' present poses. m_Joint is the shared
 * state: null means no joint, and the readers and setters here accept that.
 */
#include "Runtime/Physics2D/Joints/Joint2D.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(Joint2D)
IMPLEMENT_OBJECT_SERIALIZE(Joint2D)
IMPLEMENT_CLASS(AnchoredJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

namespace
{
// Infinity stands for an unbreakable limit; AddBreakLimitsUpdate and ExceedsBreakLimits compare
// against it exactly.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The test is written so that NaN, which compares false, also becomes 0. Infinity passes through
// and keeps its meaning of no limit.
float AtLeastZero(float value)
{
    return value > 0.0f ? value : 0.0f;
}

}

Vector2f joint2d::LossyScale(const Derud::Component& component)
{
    const ::Transform* transform = component.GetGameObject().QueryComponent<::Transform>();
    if (transform == nullptr)
        return Vector2f(1.0f, 1.0f);
    const Vector3f scale = transform->GetWorldScaleLossy();
    return Vector2f(scale.x, scale.y);
}

// The cast is unchecked, so a joint's user data must be either null or the Joint2D pointer that
// FinalizeCreateJoint stores.
Joint2D* GetJoint2DOfJoint(const b2Joint& joint)
{
    return static_cast<Joint2D*>(box2d_adapter::GetJointUserData(joint));
}

Joint2D::Joint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

Joint2D::~Joint2D() = default;

void Joint2D::InitializeClass()
{
    // Data saved under the name m_CollideConnected still loads into m_EnableCollision, in the
    // derived joints too.
    RegisterAllowNameConversionInDerivedTypes("Joint2D", "m_CollideConnected", "m_EnableCollision");
}

void Joint2D::Reset()
{
    Super::Reset();
    m_EnableCollision = false;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_BreakForce = kInfinity;
    m_BreakTorque = kInfinity;
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_BreakForce = AtLeastZero(m_BreakForce);
    m_BreakTorque = AtLeastZero(m_BreakTorque);
}

// --- life -----------------------------------------------------------------------------------------

void Joint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kDefaultAwakeFromLoad || (mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
    {
        // A kept reference angle was measured against the previous connected body, so it is
        // dropped only if that body changed. The comparison must come before the old reference is
        // overwritten on the next line.
        const bool connectedChanged = m_ConnectedRigidBody != m_OldConnectedRigidBody;
        m_OldConnectedRigidBody = m_ConnectedRigidBody;
        ReCreate(connectedChanged);
        if (mode == kDefaultAwakeFromLoad)
        {
            if (GetGameObjectPtr() != nullptr)
                if (Rigidbody2D* own = GetGameObject().QueryComponentExactType<Rigidbody2D>())
                    own->RecalculateContacts();
            if (Rigidbody2D* connected = GetConnectedRigidbody())
                connected->RecalculateContacts();
        }
        return;
    }
    // Other load modes build nothing but still record the body, so a later awake compares against
    // what was loaded here.
    m_OldConnectedRigidBody = m_ConnectedRigidBody;
}

void Joint2D::Deactivate(Derud::DeactivateOperation operation)
{
    // Disabling or deactivating keeps the reference angle for the next creation; only destruction
    // of the component or its game object forgets it.
    Cleanup(operation == Derud::kWillDestroySingleComponentDeactivate || operation == Derud::kWillDestroyGameObjectDeactivate);
    Super::Deactivate(operation);
}

void Joint2D::MainThreadCleanup()
{
    Cleanup(true);
    // Cleanup leaves the break list alone, so the entry is removed here, before the manager could
    // be left holding a pointer to a destroyed component.
    if (m_BreakListed)
        if (Physics2DManager* manager = GetPhysicsManager2D())
            manager->RemoveJointBreakLimitUpdates(this);
    m_BreakListed = false;
    Super::MainThreadCleanup();
}

void Joint2D::AddToManager()
{
    ReCreate(false);
}

void Joint2D::RemoveFromManager()
{
    Cleanup(false);
}

bool Joint2D::CanCreate() const
{
    return GetGameObjectPtr() != nullptr && IsActive() && GetEnabled();
}

// When CanCreate is false this only destroys, so a setter called on a disabled component just
// stores its value, and AddToManager builds the joint later.
void Joint2D::ReCreate(bool forgetReference)
{
    Cleanup(forgetReference);
    if (CanCreate())
        Create();
}

void Joint2D::Cleanup(bool)
{
    if (m_Joint == nullptr)
        return;
    // Without a world the joint went with it.
    if (b2World* world = GetPhysicsWorld2D())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

// --- bodies ---------------------------------------------------------------------------------------

Rigidbody2D* Joint2D::GetConnectedRigidbody() const
{
    if (!UseConnectedBody())
        return nullptr;
    return m_ConnectedRigidBody.Resolve();
}

b2Body* Joint2D::FetchBodyA() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    Rigidbody2D* own = GetGameObject().QueryComponentExactType<Rigidbody2D>();
    if (own == nullptr)
        return nullptr;
    // The library body is made on demand, so joint creation does not depend on the rigid body
    // having been set up first.
    own->Create();
    return own->GetBody();
}

b2Body* Joint2D::FetchBodyB() const
{
    if (Rigidbody2D* connected = GetConnectedRigidbody())
    {
        connected->Create();
        if (connected->GetBody() != nullptr)
            return connected->GetBody();
    }
    // Reached with no connected body, with one that does not resolve, or with one that has no
    // library body: the joint then attaches to the world.
    return GetPhysicsGroundBody2D();
}

bool Joint2D::ConnectedBodyUsable() const
{
    // An instance ID of 0 means no body was set, which is valid and leads to the ground body. A
    // set reference that no longer resolves gives false instead.
    if (!UseConnectedBody() || m_ConnectedRigidBody.GetInstanceID() == 0)
        return true;
    const Rigidbody2D* connected = m_ConnectedRigidBody.Resolve();
    return connected != nullptr && connected->GetGameObjectPtr() != nullptr && connected->GetGameObject().IsActive();
}

void Joint2D::FinalizeCreateJoint(b2JointDef& definition)
{
    b2World* world = GetPhysicsWorld2D();
    if (world == nullptr || GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    b2Body* bodyA = FetchBodyA();
    b2Body* bodyB = FetchBodyB();
    // A joint on an object without a rigid body would hang on a missing body A.
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    if (bodyA == bodyB)
    {
        WarningStringObject(Format("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObject().GetName()),
                            GetInstanceID());
        return;
    }
    // Only the definition is exchanged; the locals keep own and connected. For a target joint the
    // library's A is the ground body and B the own body.
    definition.bodyA = SwapBodies() ? bodyB : bodyA;
    definition.bodyB = SwapBodies() ? bodyA : bodyB;
    definition.collideConnected = m_EnableCollision;
    // Must precede creation, since the library copies the user data out of the definition.
    box2d_adapter::SetJointUserData(definition, this);
    m_Joint = CreateLibraryJoint(*world, definition);
    // Needs m_Joint to be assigned already, because soft joints derive stiffness and damping for
    // the live joint.
    RefreshSpring();
    // A sleeping body would not react to the new constraint until something else woke it.
    box2d_adapter::SetAwake(*bodyA, true);
    box2d_adapter::SetAwake(*bodyB, true);
    AddBreakLimitsUpdate();
}

// --- properties -----------------------------------------------------------------------------------

void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> body)
{
    if (!UseConnectedBody())
    {
        WarningStringObject(Format("The connected body for the '%s' type cannot be set.", GetClassName()), GetInstanceID());
        return;
    }
    m_ConnectedRigidBody = body;
    // Recording the body here as well keeps the next AwakeFromLoad from seeing a change and
    // forgetting the new reference angle.
    m_OldConnectedRigidBody = body;
    ReCreate(true);
}

void Joint2D::SetEnableCollision(bool enable)
{
    if (!UseConnectedBody())
    {
        WarningStringObject(Format("The enable collision flag for the '%s' type cannot be changed.", GetClassName()),
                            GetInstanceID());
        return;
    }
    m_EnableCollision = enable;
    ReCreate(false);
}

void Joint2D::SetBreakForce(float force)
{
    m_BreakForce = AtLeastZero(force);
    AddBreakLimitsUpdate();
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = AtLeastZero(torque);
    AddBreakLimitsUpdate();
}

void Joint2D::AddBreakLimitsUpdate()
{
    Physics2DManager* manager = GetPhysicsManager2D();
    if (manager == nullptr)
        return;
    // Leaving the list before joining it again prevents a double entry, as this runs at each
    // creation and limit change. One finite limit is enough: force infinite and torque 50 puts the
    // joint on the list.
    if (m_BreakListed)
        manager->RemoveJointBreakLimitUpdates(this);
    m_BreakListed = m_BreakForce != kInfinity || m_BreakTorque != kInfinity;
    if (m_BreakListed)
        manager->AddJointBreakLimitUpdates(this);
}

Vector2f Joint2D::GetReactionForce(float timeStep) const
{
    if (m_Joint == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2 force = box2d_adapter::JointReactionForce(*m_Joint, timeStep);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float timeStep) const
{
    return m_Joint != nullptr ? box2d_adapter::JointReactionTorque(*m_Joint, timeStep) : 0.0f;
}

bool Joint2D::ExceedsBreakLimits(float timeStep) const
{
    // A listed component may have no joint at the moment, for instance while disabled, and then
    // cannot break.
    if (m_Joint == nullptr)
        return false;
    // The comparison is strict: a reaction of (3, 4) has magnitude 5, which breaks a limit of 4.9
    // but holds at 5.
    if (m_BreakForce != kInfinity && Magnitude(GetReactionForce(timeStep)) > m_BreakForce)
        return true;
    // Signed: a clockwise reaction never breaks a joint.
    return m_BreakTorque != kInfinity && GetReactionTorque(timeStep) > m_BreakTorque;
}

// --- anchored joints ------------------------------------------------------------------------------

AnchoredJoint2D::AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

AnchoredJoint2D::~AnchoredJoint2D() = default;

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = true;
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinite(m_Anchor))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!IsFinite(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    // With automatic configuration on, recreating a live joint computes this anchor afresh and
    // replaces the value given.
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool configure)
{
    m_AutoConfigureConnectedAnchor = configure;
    if (m_Joint != nullptr)
        ReCreate(false);
}

b2Vec2 AnchoredJoint2D::ScaledAnchor() const
{
    const Vector2f scale = joint2d::LossyScale(*this);
    return b2Vec2(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
}

Vector2f AnchoredJoint2D::ConnectedScale() const
{
    const Rigidbody2D* connected = GetConnectedRigidbody();
    return connected != nullptr && connected->GetGameObjectPtr() != nullptr ? joint2d::LossyScale(*connected) : Vector2f(1.0f, 1.0f);
}

// Besides filling both anchors, automatic configuration writes the result back to
// m_ConnectedAnchor. Example without rotation: own body at (2, 0), scale 2, anchor (1, 0) gives
// anchorA (2, 0) and world point (4, 0). A connected body at (10, 0) with scale 3 gets anchorB
// (-6, 0), stored unscaled as (-2, 0).
void AnchoredJoint2D::ConfigureAnchors(b2Vec2& anchorA, b2Vec2& anchorB)
{
    anchorA = ScaledAnchor();
    const Vector2f scale = ConnectedScale();
    if (!m_AutoConfigureConnectedAnchor)
    {
        anchorB = b2Vec2(m_ConnectedAnchor.x * scale.x, m_ConnectedAnchor.y * scale.y);
        return;
    }
    const b2Body* bodyA = FetchBodyA();
    const b2Vec2 world = bodyA != nullptr ? b2Mul(bodyA->GetTransform(), anchorA) : anchorA;
    if (GetConnectedRigidbody() != nullptr)
    {
        const b2Body* bodyB = FetchBodyB();
        anchorB = b2MulT(bodyB->GetTransform(), world);
        // Dividing by the scale makes the stored anchor give the same point when it is multiplied
        // again in the manual branch. An axis with zero scale cannot be undone and stores 0.
        m_ConnectedAnchor = Vector2f(scale.x != 0.0f ? anchorB.x / scale.x : 0.0f, scale.y != 0.0f ? anchorB.y / scale.y : 0.0f);
        return;
    }
    // Without a connected body the world point itself serves as the anchor on the ground body, and
    // no scale applies.
    anchorB = world;
    m_ConnectedAnchor = Vector2f(world.x, world.y);
}

float AnchoredJoint2D::ConfigureDistance(const b2Vec2& anchorA, const b2Vec2& anchorB) const
{
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return 0.0f;
    // Each local anchor goes through its own body's transform first, as the two are in different
    // frames and cannot be subtracted directly.
    return b2Distance(b2Mul(bodyB->GetTransform(), anchorB), b2Mul(bodyA->GetTransform(), anchorA));
}
