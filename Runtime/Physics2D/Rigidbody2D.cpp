/*
 * Ties a Box2D body to the component's stored fields and its game object's transform. Create
 * builds the body from both; Cleanup takes colliders, axis locks and joints off it before
 * destroying it. While m_Body is null, setters either just store their value or do nothing. Mass
 * changes go through MassRules, the adapter and MassDataChanged, so that m_Mass, the axis locks
 * and the joint springs follow. MovePosition and MoveRotation borrow the body's velocity and
 * damping; the real velocity waits in m_Movement until ResetLinearMoveState or
 * ResetAngularMoveState puts it back. Pose changes made from outside arrive in TransformChanged,
 * which teleports the body and rebuilds what was anchored to the old pose.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/RootMotionData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joints/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DPose.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(Rigidbody2D)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

using physics2d_pose::kDegreesToRadians;
using physics2d_pose::kRadiansToDegrees;

namespace
{
Rigidbody2D& Receiver(void* receiver)
{
    // The void pointer is taken back to Component first and only then down to Rigidbody2D; a
    // direct cast from void would skip any offset between the base and the derived object.
    return *static_cast<Rigidbody2D*>(static_cast<Derud::Component*>(receiver));
}

void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    Receiver(receiver).TransformChanged(data.GetInt());
}

void OnLayerChangedHandler(void* receiver, int, MessageData&)
{
    // Box2D does not update contacts between bodies that all sleep, so the body is woken for the
    // next step to look at its pairs under the new layer.
    if (b2Body* body = Receiver(receiver).GetBody())
        box2d_adapter::SetAwake(*body, true);
}

void OnAnimatorMoveBuiltinHandler(void* receiver, int, MessageData& data)
{
    Receiver(receiver).ApplyRootMotionBuiltin(data.GetPointer<RootMotionData>());
}

float ClampSigned(float value)
{
    // An infinite value ends at the limit of its own sign.
    return std::clamp(value, -Rigidbody2D::kMaximumValue, Rigidbody2D::kMaximumValue);
}

// NaN becomes the low bound, like every value that is not above it.
float ClampAtLeast(float value, float low)
{
    // Positive infinity is above the low bound and is cut to kMaximumValue.
    return value > low ? std::min(value, Rigidbody2D::kMaximumValue) : low;
}

b2Vec2 ToB2(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}

Vector2f FromB2(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}

float FixedTimeStep()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager a step counts as 0.02 seconds, that is 50 steps per second.
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

::Transform& TransformOf(const Derud::Component& component)
{
    // Precondition: the component sits on a game object with a Transform, since the result is
    // dereferenced unchecked.
    return *component.GetGameObject().QueryComponent<::Transform>();
}

// The 2D joints hanging on `body` (the axis locks have no component).
std::vector<Joint2D*> AttachedJoints(b2Body* body)
{
    // A snapshot rather than a live walk: callers clean up or rebuild the joints while looping,
    // which unlinks the edges followed here. A null body gives an empty list, so RecreateJoints
    // needs no check of its own.
    std::vector<Joint2D*> joints;
    if (body == nullptr)
        return joints;
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = GetJoint2DOfJoint(*edge->joint))
            joints.push_back(joint);
    return joints;
}

// Depth first through the whole hierarchy, going on below children that carry a Rigidbody2D of
// their own. Inactive and disabled colliders are collected too; the caller filters them.
void CollectColliders(::Transform& transform, std::vector<Collider2D*>& out)
{
    Derud::GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Derud::Component* component = go.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom<Collider2D>())
            out.push_back(static_cast<Collider2D*>(component));
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(transform.GetChild(i), out);
}
}

Rigidbody2D* GetRigidbodyOfBody(const b2Body& body)
{
    // Create stores the component in the body definition. The cast holds only while nothing but a
    // Rigidbody2D is kept as a body's user data.
    return static_cast<Rigidbody2D*>(box2d_adapter::GetBodyUserData(body));
}

Rigidbody2D::Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_Movement.owner = this;
}

// No body is destroyed here. Cleanup does that, through Deactivate or MainThreadCleanup, and has
// to run before.
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::InitializeClass()
{
    using Derud::GameObject;
    // The parameter kind must agree with what each handler reads from the message: an int mask,
    // nothing, or a pointer to the root motion data.
    GameObject::RegisterMessageHandler(CLASS_Rigidbody2D, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    GameObject::RegisterMessageHandler(CLASS_Rigidbody2D, kLayerChanged, &OnLayerChangedHandler, kMessageParameterNone);
    GameObject::RegisterMessageHandler(CLASS_Rigidbody2D, kAnimatorMoveBuiltin, &OnAnimatorMoveBuiltinHandler, kMessageParameterAnimatorMove);
}

// --- fields ---------------------------------------------------------------------------------------

void Rigidbody2D::Reset()
{
    // This method sets fields only. A live body gets them when ApplyFieldsToBody runs, as it does
    // from AwakeFromLoad.
    Super::Reset();
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Interpolate = kNoInterpolation;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = ClampAtLeast(m_Mass, box2d_adapter::kMinimumMass);
    m_LinearDrag = ClampAtLeast(m_LinearDrag, 0.0f);
    m_AngularDrag = ClampAtLeast(m_AngularDrag, 0.0f);
    // A non-finite scale has no earlier value to fall back on here and becomes 1, whereas
    // SetGravityScale keeps the value it had.
    m_GravityScale = std::isfinite(m_GravityScale) ? ClampSigned(m_GravityScale) : 1.0f;
    // Loaded data can hold numbers outside the known modes: a stored 7 becomes the default, so
    // later code meets only 0 to 2 here and for sleeping, and 0 or 1 for collision detection.
    if (m_Interpolate >= 3)
        m_Interpolate = kNoInterpolation;
    if (m_SleepingMode >= 3)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection >= 2)
        m_CollisionDetection = 0;
}

// --- life -----------------------------------------------------------------------------------------

void Rigidbody2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A body exists only for an active object; a repeated awake keeps the one it has.
    if (IsActive() && m_Body == nullptr)
        Create();
    const int kLoadedFromFile = 0x1;
    const int kAnimatedProperty = 0x10;
    // For a component just loaded or instantiated, Create has already read the fields. In the
    // other modes the body may be older than the field values, so they are pushed into it.
    if ((mode & (kLoadedFromFile | kInstantiateOrCreateFromCodeAwakeFromLoad)) == 0)
        ApplyFieldsToBody();
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
    {
        // Colliders here and on the children may have built their shapes before this body existed.
        // They are rebuilt first, because RecalculateContacts finds only colliders whose fixtures
        // already hang on the body.
        InformCollidersOfNewBody();
        RecalculateContacts();
    }
    else if (mode == kDefaultAwakeFromLoad || (mode & kAnimatedProperty) != 0)
        RecalculateContacts();
}

void Rigidbody2D::ApplyFieldsToBody()
{
    // SetMass warns and returns under auto mass, so in that case the mass is recomputed directly.
    if (m_UseAutoMass)
        ResetMassData();
    else
        SetMass(m_Mass);
    SetDrag(m_LinearDrag);
    SetAngularDrag(m_AngularDrag);
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    m_Movement.ResetInterpolationState(true);
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
    SetSleepMode(m_SleepingMode);
}

void Rigidbody2D::Create()
{
    b2World* world = GetPhysicsWorld2D();
    // A second call is harmless, and without a world the component simply stays bodiless.
    if (m_Body != nullptr || world == nullptr)
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    box2d_adapter::SetBodyUserData(definition, this);
    definition.bullet = m_CollisionDetection == 1;
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    definition.gravityScale = m_GravityScale;
    definition.fixedRotation = GetFreezeRotation();
    definition.allowSleep = m_SleepingMode != kNeverSleep;
    definition.awake = m_SleepingMode != kStartAsleep;
    // An inactive object gives no pose: the definition keeps its default, the origin at angle 0.
    if (IsActive())
    {
        const ::Transform& transform = TransformOf(*this);
        const Vector3f position = transform.GetPosition();
        const Quaternionf rotation = transform.GetRotation();
        definition.position.Set(position.x, position.y);
        definition.angle = physics2d_pose::ZAngleOfRotation(rotation);
        // The body holds only x, y and the angle about z, so the full 3D pose is remembered here.
        m_Movement.current.position = position;
        m_Movement.current.rotation = rotation;
    }
    m_Body = world->CreateBody(&definition);
    // Must follow CreateBody. It also makes the axis locks, by way of MassDataChanged and
    // UpdateConstraints.
    ResetMassData();
    m_Movement.ResetInterpolationState(true);
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->AddRigidbodyUpdates(this);
}

void Rigidbody2D::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup(int(operation));
}

void Rigidbody2D::MainThreadCleanup()
{
    // Catches a body that no Deactivate has removed; after a Deactivate m_Body is null and Cleanup
    // returns at once.
    Cleanup(1);
    Super::MainThreadCleanup();
}

// Everything is taken off the body before DestroyBody, because Box2D frees the fixtures and joints
// still attached to it, and pointers kept to them, such as m_LockX and m_LockY, would then dangle.
void Rigidbody2D::Cleanup(int operation)
{
    if (m_Body == nullptr)
        return;
    if (GetPhysicsWorld2D() == nullptr)
    {
        // The world went first and took the body with it; the manager outlives worlds and
        // would step this component in the next one.
        m_Body = nullptr;
        m_LockX = m_LockY = nullptr;
        if (Physics2DManager* manager = GetPhysicsManager2D())
            manager->RemoveRigidbodyUpdates(this);
        return;
    }
    std::vector<Collider2D*> colliders;
    // Collected up front: rebuilding or cleaning up a collider changes the fixture list this is
    // read from.
    GetAttachedColliders(colliders);
    // While the object stays active only this body is going, so its colliders are rebuilt with it
    // passed as the one to ignore and can settle elsewhere. Otherwise they just lose their shapes.
    const bool active = GetGameObjectPtr() != nullptr && IsActive();
    for (Collider2D* collider : colliders)
    {
        if (active)
            collider->RecreateCollider(false, this);
        else
            collider->Cleanup(false);
    }
    // Colliders rebuilt while this body still existed may have gone back onto it.
    for (Collider2D* collider : colliders)
        if (collider->GetAttachedBody() == m_Body)
            collider->Cleanup(false);
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->DestroyRigidbodyCollisions(this);
    // Destroy only: the locks are dropped and none are made again, although the constraint flags
    // stay set for the next body.
    UpdateConstraints(true);
    // A destroyed body also ends the reference angles its joints kept.
    const bool destroyed = operation == Derud::kWillDestroySingleComponentDeactivate || operation == Derud::kWillDestroyGameObjectDeactivate;
    // A body's joint list holds every joint that ends at it, so joints owned by components on
    // other game objects are cleaned up here as well.
    for (Joint2D* joint : AttachedJoints(m_Body))
        joint->Cleanup(destroyed);
    GetPhysicsWorld2D()->DestroyBody(m_Body);
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->RemoveRigidbodyUpdates(this);
}

// Finds the nearest body going upwards, the object itself included, or null. Skipped bodies do not
// end the search: with a body on both parent and grandparent, ignoring the parent's returns the
// grandparent's. With activeOnly, bodies on inactive objects are passed over in the same way.
Rigidbody2D* Rigidbody2D::FindRigidbody(const Derud::GameObject& gameObject, const Rigidbody2D* ignore, bool activeOnly)
{
    for (const ::Transform* t = gameObject.QueryComponent<::Transform>(); t != nullptr; t = t->GetParent())
    {
        const Derud::GameObject* go = t->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        Rigidbody2D* body = go->QueryComponentExactType<Rigidbody2D>();
        if (body != nullptr && body != ignore && (!activeOnly || go->IsActive()))
            return body;
    }
    return nullptr;
}

void Rigidbody2D::InformCollidersOfNewBody()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    // The children's colliders are included because FindRigidbody climbs from a child up to this
    // body.
    CollectColliders(TransformOf(*this), colliders);
    for (Collider2D* collider : colliders)
        if (collider->IsActive() && collider->GetEnabled())
            collider->RecreateCollider(false, nullptr);
}

int Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& colliders) const
{
    colliders.clear();
    if (m_Body == nullptr)
        return 0;
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (Collider2D* collider = GetColliderOfFixture(*fixture))
            colliders.push_back(collider);
    // One collider can own several fixtures: a polygon cut into three pieces is met three times
    // and must be listed once. The sort puts equal pointers side by side for unique; the resulting
    // order is by address and means nothing else.
    std::sort(colliders.begin(), colliders.end());
    colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
    return int(colliders.size());
}

void Rigidbody2D::RecalculateContacts()
{
    if (m_Body == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    // Colliders that are disabled, used by an effector or without shapes are passed over. The body
    // is woken even when none is left.
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && !collider->GetUsedByEffector() && collider->GetShapeCount() > 0)
            collider->RecalculateContacts();
    box2d_adapter::SetAwake(*m_Body, true);
}

void Rigidbody2D::CorrectBodyState()
{
    if (m_Body == nullptr)
        return;
    // Back to the origin at angle 0 and at rest, so that the next step starts from finite numbers.
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
    // The joints were solved against the broken pose: they start again from the repaired one.
    RecreateJoints();
}

void Rigidbody2D::RecreateJoints()
{
    // Outside play the joints give up their stored reference, so that an edited pose becomes the
    // new one; during play they keep it.
    const bool forget = !IsWorldPlaying();
    for (Joint2D* joint : AttachedJoints(m_Body))
        joint->ReCreate(forget);
}

// --- mass and constraints -------------------------------------------------------------------------

box2d_adapter::Box2DMassRules Rigidbody2D::MassRules() const
{
    // A fresh copy for each use. The adapter can leave another mass in it, which MassDataChanged
    // reads back.
    box2d_adapter::Box2DMassRules rules;
    rules.useAutoMass = m_UseAutoMass;
    rules.mass = m_Mass;
    rules.inertiaSet = m_InertiaSet;
    rules.inertia = m_Inertia;
    rules.centerOfMassSet = m_CenterOfMassSet;
    rules.centerOfMass = ToB2(m_CenterOfMass);
    return rules;
}

void Rigidbody2D::ResetMassData()
{
    if (m_Body == nullptr)
        return;
    box2d_adapter::Box2DMassRules rules = MassRules();
    box2d_adapter::ResetMassData(*m_Body, rules);
    MassDataChanged(rules);
}

void Rigidbody2D::MassDataChanged(const box2d_adapter::Box2DMassRules& rules)
{
    // Keeps m_Mass equal to the mass in use, also when it was computed and not set.
    m_Mass = rules.mass;
    // The axis locks are anchored at the centre of mass, which may just have moved, so they are
    // made again.
    UpdateConstraints(false);
    // Box2D takes springs as stiffness and damping, and the numbers for a given frequency depend
    // on the mass of the joined bodies.
    for (Joint2D* joint : AttachedJoints(m_Body))
        joint->RefreshSpring();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass)
{
    // Switching auto mass off keeps the mass MassDataChanged stored last, since it was written
    // over m_Mass.
    m_UseAutoMass = autoMass;
    ResetMassData();
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        WarningStringObject("Mass cannot be set on the rigid-body when it is using auto-mass.", GetInstanceID());
        return;
    }
    // Zero, negative and NaN masses end at kMinimumMass. Without a body the value waits in the
    // field for Create.
    m_Mass = ClampAtLeast(mass, box2d_adapter::kMinimumMass);
    ResetMassData();
}

void Rigidbody2D::SetCenterOfMass(const Vector2f& centre)
{
    if (m_Body == nullptr)
        return;
    m_CenterOfMass = centre;
    // The flag travels in every later MassRules, so mass resets and a rebuilt body use this centre
    // again.
    m_CenterOfMassSet = true;
    ResetMassData();
}

Vector2f Rigidbody2D::GetCenterOfMass() const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLocalCenter()) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetWorldCenterOfMass() const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldCenter()) : Vector2f(0.0f, 0.0f);
}

void Rigidbody2D::SetInertia(float inertia)
{
    if (m_Body == nullptr)
        return;
    m_Inertia = ClampAtLeast(inertia, 0.0001f);
    m_InertiaSet = true;
    ResetMassData();
}

float Rigidbody2D::GetInertia() const
{
    if (m_Body == nullptr)
        return 0.0f;
    // Unless a value was set, this is Box2D's inertia about the body's origin, not its centre of
    // mass. It includes mass times squared distance: a mass of 2 with its centre 3 away adds 2 * 9
    // = 18.
    return m_InertiaSet ? m_Inertia : m_Body->GetInertia();
}

void Rigidbody2D::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    m_Constraints = constraints;
    UpdateConstraints(false);
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    // Only the rotation bit changes; frozen axes stay frozen. An unchanged mask ends early in
    // SetConstraints and rebuilds nothing.
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

// Ties the body to the ground along a line through its present centre of mass. The line stays
// where it was made, so whoever teleports the body or shifts its centre must make the lock again.
// The caller checks that both the body and the ground body exist.
b2Joint* Rigidbody2D::MakeAxisLock(const b2Vec2& axis)
{
    b2WheelJointDef lock;
    lock.Initialize(GetPhysicsGroundBody2D(), m_Body, m_Body->GetWorldCenter(), axis);
    lock.enableMotor = false;
    // A wheel joint of stiffness 0 is a slider without a spring: free along its axis only.
    lock.stiffness = 0.0f;
    lock.damping = 0.0f;
    // Box2D stops contacts between two joined bodies unless this is set; a lock must not switch
    // off contacts with shapes on the ground body.
    lock.collideConnected = true;
    return GetPhysicsWorld2D()->CreateJoint(&lock);
}

void Rigidbody2D::UpdateConstraints(bool destroyOnly)
{
    if (m_Body == nullptr)
        return;
    // Freezing rotation is a property of the body, not a joint. It is touched only on a real
    // change because it alters the mass data too.
    if (m_Body->IsFixedRotation() != GetFreezeRotation())
    {
        box2d_adapter::Box2DMassRules rules = MassRules();
        box2d_adapter::SetFixedRotation(*m_Body, GetFreezeRotation(), rules);
    }
    b2World* world = GetPhysicsWorld2D();
    // Old locks always go, even when the flags did not change, so that new ones are anchored at
    // the body's present position.
    for (b2Joint** lock : {&m_LockX, &m_LockY})
    {
        if (*lock != nullptr)
            world->DestroyJoint(*lock);
        *lock = nullptr;
    }
    if (destroyOnly || GetPhysicsGroundBody2D() == nullptr)
        return;
    // Locking x leaves the body free along y, and the other way round.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_LockX = MakeAxisLock(b2Vec2(0.0f, 1.0f));
    // With both axes frozen the two sliders cross at the centre of mass and leave the body nothing
    // but its rotation.
    if ((m_Constraints & kFreezePositionY) != 0)
        m_LockY = MakeAxisLock(b2Vec2(1.0f, 0.0f));
}

// --- body settings --------------------------------------------------------------------------------

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = ClampAtLeast(drag, 0.0f);
    // A pending move holds the damping at 0 so that it reaches its target. The new drag then waits
    // in the field, and ResetLinearMoveState applies it.
    if (m_Body != nullptr && !m_Movement.linearMovePending)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampAtLeast(drag, 0.0f);
    if (m_Body != nullptr && !m_Movement.angularMovePending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    // NaN and infinity leave the former scale in place.
    m_GravityScale = std::isfinite(scale) ? ClampSigned(scale) : m_GravityScale;
    // A change of up to 0.000001 does not reach the body and so does not wake it.
    if (m_Body == nullptr || std::fabs(m_Body->GetGravityScale() - m_GravityScale) <= 0.000001f)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body feels no gravity, so a non-zero scale has to wake it to take effect. A zero
    // scale brings no new pull and lets it sleep on.
    if (m_GravityScale != 0.0f)
        box2d_adapter::SetAwake(*m_Body, true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    box2d_adapter::Box2DMassRules rules = MassRules();
    // Mass depends on the body type, so the adapter gets the rules, and the result goes through
    // MassDataChanged as in ResetMassData.
    box2d_adapter::SetBodyType(*m_Body, kinematic ? b2_kinematicBody : b2_dynamicBody, rules);
    MassDataChanged(rules);
    box2d_adapter::SetAwake(*m_Body, true);
    if (!kinematic)
        return;
    // A pending move keeps its velocity and still reaches its target. Zeroing the saved velocities
    // instead makes the body stand still once the move ends.
    if (m_Movement.linearMovePending || m_Movement.angularMovePending)
    {
        m_Movement.savedLinearVelocity = Vector2f(0.0f, 0.0f);
        m_Movement.savedAngularVelocity = 0.0f;
        return;
    }
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
}

void Rigidbody2D::SetInterpolation(int interpolation)
{
    m_Interpolate = uint8_t(interpolation >= 0 && interpolation < 3 ? interpolation : kNoInterpolation);
    m_Movement.ResetInterpolationState(true);
}

void Rigidbody2D::SetSleepMode(int mode)
{
    m_SleepingMode = uint8_t(mode >= 0 && mode < 3 ? mode : kStartAwake);
    if (m_Body == nullptr)
        return;
    // kStartAwake and kStartAsleep differ only in Create; on a live body both just allow sleep.
    m_Body->SetSleepingAllowed(m_SleepingMode != kNeverSleep);
    if (m_SleepingMode == kNeverSleep)
        box2d_adapter::SetAwake(*m_Body, true);
}

void Rigidbody2D::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = uint8_t(mode == 1 ? 1 : 0);
    // A bullet body is also swept against other moving bodies, so that fast ones do not pass
    // through each other between steps.
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

void Rigidbody2D::SetSimulated(bool simulated)
{
    // Held by the body alone and not in a field: without a body the call has no effect and
    // GetSimulated answers false.
    if (m_Body != nullptr)
        box2d_adapter::SetBodyActive(*m_Body, simulated);
}

bool Rigidbody2D::GetSimulated() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

// --- pose and velocity ----------------------------------------------------------------------------

void Rigidbody2D::PlaceBody(const b2Vec2& position, float angle)
{
    // Callers have checked m_Body. The angle is in radians, and the move is a teleport: nothing on
    // the way is hit.
    m_Body->SetTransform(position, angle);
}

Vector2f Rigidbody2D::GetPosition() const
{
    if (m_Body != nullptr)
        return FromB2(m_Body->GetPosition());
    const Vector3f position = TransformOf(*this).GetPosition();
    return Vector2f(position.x, position.y);
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr)
        return;
    PlaceBody(b2Vec2(ClampSigned(position.x), ClampSigned(position.y)), m_Body->GetAngle());
    box2d_adapter::SetAwake(*m_Body, true);
    // A teleport cancels a pending MovePosition and gives back the saved velocity and the drag. A
    // pending MoveRotation goes on; SetRotation treats the two the other way round.
    ResetLinearMoveState();
    m_Movement.ResetInterpolationState(false);
}

float Rigidbody2D::GetRotation() const
{
    // Box2D does not wrap a body's angle, so after a full turn and 10 degrees more this gives 370.
    if (m_Body != nullptr)
        return m_Body->GetAngle() * kRadiansToDegrees;
    return physics2d_pose::ZAngleOfRotation(TransformOf(*this).GetRotation()) * kRadiansToDegrees;
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr)
        return;
    PlaceBody(m_Body->GetPosition(), ClampSigned(degrees) * kDegreesToRadians);
    box2d_adapter::SetAwake(*m_Body, true);
    ResetAngularMoveState();
    m_Movement.ResetInterpolationState(false);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    // During a move the body's own velocity is only the means to reach the target, so callers get
    // the saved one that returns afterwards.
    return m_Movement.linearMovePending ? m_Movement.savedLinearVelocity : FromB2(m_Body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr)
        return;
    if (m_Movement.linearMovePending)
    {
        // Stored for the end of the move; written to the body now, it would make the move miss its
        // target.
        m_Movement.savedLinearVelocity = velocity;
        return;
    }
    if (m_Body->GetType() == b2_staticBody)
        return;
    m_Body->SetLinearVelocity(ToB2(velocity));
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        box2d_adapter::SetAwake(*m_Body, true);
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0.0f;
    const float radians = m_Movement.angularMovePending ? m_Movement.savedAngularVelocity : m_Body->GetAngularVelocity();
    return radians * kRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_Body == nullptr)
        return;
    // Degrees outside, radians inside: 180 degrees per second is kept as about 3.14, and
    // GetAngularVelocity turns it back.
    const float radians = degreesPerSecond * kDegreesToRadians;
    if (m_Movement.angularMovePending)
    {
        m_Movement.savedAngularVelocity = radians;
        return;
    }
    if (m_Body->GetType() == b2_staticBody || m_Body->IsFixedRotation())
        return;
    m_Body->SetAngularVelocity(radians);
    if (radians != 0.0f)
        box2d_adapter::SetAwake(*m_Body, true);
}

void Rigidbody2D::MovePosition(const Vector2f& target)
{
    if (m_Body != nullptr)
        SetLinearMoveState(target);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_Body != nullptr)
        SetAngularMoveState(degrees * kDegreesToRadians);
}

// Moves by velocity and not by teleport, so the body meets obstacles on its way. The speed covers
// the distance in one fixed step: from x = 1 to x = 2 in 0.02 seconds is 50 units per second.
void Rigidbody2D::SetLinearMoveState(const Vector2f& target)
{
    const float dt = FixedTimeStep();
    // Only the first of several moves in a row saves the velocity; a second one would save the
    // speed of the move before it.
    if (!m_Movement.linearMovePending)
        m_Movement.savedLinearVelocity = FromB2(m_Body->GetLinearVelocity());
    // The test on dt also keeps the division below from a zero step.
    if (m_Body->GetType() != b2_staticBody && dt > 0.0f)
    {
        const b2Vec2 velocity = (1.0f / dt) * (ToB2(target) - m_Body->GetPosition());
        m_Body->SetLinearVelocity(velocity);
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            box2d_adapter::SetAwake(*m_Body, true);
    }
    // Damping would slow the body within the step and leave it short of the target.
    m_Body->SetLinearDamping(0.0f);
    m_Movement.linearMovePending = true;
}

void Rigidbody2D::SetAngularMoveState(float targetRadians)
{
    const float dt = FixedTimeStep();
    // The body's angle counts full turns, so the difference can be far more than one: at 720
    // degrees with a target of 10 it is -710, which the next line folds to 10.
    float delta = targetRadians - m_Body->GetAngle();
    // The short way round: 350 degrees from 0 is a turn of -10.
    delta = std::atan2(std::sin(delta), std::cos(delta));
    if (!m_Movement.angularMovePending)
        m_Movement.savedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation() && dt > 0.0f)
    {
        m_Body->SetAngularVelocity(delta / dt);
        if (delta != 0.0f)
            box2d_adapter::SetAwake(*m_Body, true);
    }
    m_Body->SetAngularDamping(0.0f);
    m_Movement.angularMovePending = true;
}

void Rigidbody2D::ResetLinearMoveState()
{
    // Without a pending move nothing is touched, so callers need not ask first; otherwise the
    // borrowed velocity would be overwritten with an old one.
    if (m_Body == nullptr || !m_Movement.linearMovePending)
        return;
    m_Movement.linearMovePending = false;
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(ToB2(m_Movement.savedLinearVelocity));
        if (m_Movement.savedLinearVelocity.x != 0.0f || m_Movement.savedLinearVelocity.y != 0.0f)
            box2d_adapter::SetAwake(*m_Body, true);
    }
    // Read from the field and not from a saved copy, so that a drag set during the move counts.
    m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::ResetAngularMoveState()
{
    if (m_Body == nullptr || !m_Movement.angularMovePending)
        return;
    m_Movement.angularMovePending = false;
    // If rotation was frozen while the move was pending, the saved spin is not given back, only
    // the damping.
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        m_Body->SetAngularVelocity(m_Movement.savedAngularVelocity);
        if (m_Movement.savedAngularVelocity != 0.0f)
            box2d_adapter::SetAwake(*m_Body, true);
    }
    m_Body->SetAngularDamping(m_AngularDrag);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

void Rigidbody2D::SetSleeping(bool sleeping)
{
    if (m_Body == nullptr)
        return;
    // The library's sleep clears the timer, the velocities and the accumulated force and torque.
    box2d_adapter::SetAwake(*m_Body, !sleeping);
}

// --- root motion ----------------------------------------------------------------------------------

void Rigidbody2D::ApplyRootMotionBuiltin(RootMotionData* data)
{
    // The flag in the data keeps one frame's motion from being applied twice; it is set at the
    // end, after either branch.
    if (m_Body == nullptr || data == nullptr || data->applied)
        return;
    const float targetAngle = physics2d_pose::ZAngleOfRotation(data->targetRotation);
    if (m_Body->GetType() == b2_kinematicBody)
    {
        // A kinematic body takes the animation's step directly: the displacement is added to the
        // position and the angle is set.
        const b2Vec2 position = m_Body->GetPosition();
        PlaceBody(b2Vec2(position.x + data->deltaPosition.x, position.y + data->deltaPosition.y), targetAngle);
    }
    else
    {
        // In the frame of the transform's rotation the animation gives the velocity, except for
        // the gravity-weighted share of the vertical one, which the simulation keeps.
        const Quaternionf rotation = TransformOf(*this).GetRotation();
        const TimeManager* time = GetTimeManagerPtr();
        // Turns the frame's displacement into a velocity: 0.1 units in a frame of 1/60 second are
        // 6 units per second. Without a time manager the animation asks for no velocity.
        const float inverseDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const float weight = data->gravityWeight;
        const Vector2f current = GetVelocity();
        const Vector3f desired = InverseRotateVectorByQuat(rotation, data->deltaPosition * inverseDeltaTime);
        const Vector3f kept = InverseRotateVectorByQuat(rotation, Vector3f(current.x, current.y, 0.0f));
        // A weight of 1 keeps the body's own vertical speed, 0 takes the animation's. With a
        // weight of 0.25, a kept -4 and a desired 2, the result is -1 + 1.5 = 0.5.
        const Vector3f local(desired.x, weight * kept.y + (1.0f - weight) * desired.y, desired.z);
        const Vector3f world = RotateVectorByQuat(rotation, local);
        if (m_Body->GetType() != b2_staticBody)
        {
            m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
            if (world.x != 0.0f || world.y != 0.0f)
                box2d_adapter::SetAwake(*m_Body, true);
        }
        if (m_GravityScale > 0.0f)
        {
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            const Vector2f gravity = settings != nullptr ? settings->GetGravity() : FromB2(kDefaultGravity2D);
            // Cancels the share of gravity that the weight leaves out. With gravity -10, scale 1,
            // mass 2 and weight 0.25 the force is 15 upwards against a pull of 20, which leaves a
            // quarter of it.
            AddForce(gravity * (-(1.0f - weight) * m_GravityScale * m_Mass), kForce);
        }
        // Turned by angular velocity over a fixed step and not teleported, so the body can still
        // push and be pushed while it turns.
        SetAngularMoveState(targetAngle);
    }
    box2d_adapter::SetAwake(*m_Body, true);
    data->applied = true;
}

// --- forces ---------------------------------------------------------------------------------------

// Any mode but a force (a value cast from outside the enum too) changes the velocity at once.
void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    // Box2D moves only dynamic bodies by forces, so the others return before they are woken.
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    box2d_adapter::SetAwake(*m_Body, true);
    if (mode != kForce)
        m_Body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        m_Body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr)
        return;
    // The force is given along the body's own axes and only rotated: at 90 degrees (1, 0) becomes
    // (0, 1). AddForce then makes the check for a dynamic body.
    AddForce(FromB2(m_Body->GetWorldVector(ToB2(force))), mode);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    box2d_adapter::SetAwake(*m_Body, true);
    // The position is in world space. Away from the centre of mass the push also turns the body.
    if (mode != kForce)
        m_Body->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
    else
        m_Body->ApplyForce(ToB2(force), ToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    box2d_adapter::SetAwake(*m_Body, true);
    if (mode != kForce)
        m_Body->ApplyAngularImpulse(torque, true);
    else
        m_Body->ApplyTorque(torque, true);
}

// --- conversions ----------------------------------------------------------------------------------

Vector2f Rigidbody2D::GetPoint(const Vector2f& point) const
{
    // From world to body space: for a body at (5, 0) with angle 0, the point (6, 0) gives (1, 0).
    // GetRelativePoint is the way back.
    return m_Body != nullptr ? FromB2(m_Body->GetLocalPoint(ToB2(point))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativePoint(const Vector2f& point) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldPoint(ToB2(point))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetVector(const Vector2f& vector) const
{
    // Vectors are only rotated, so the body's position plays no part, unlike in GetPoint.
    return m_Body != nullptr ? FromB2(m_Body->GetLocalVector(ToB2(vector))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativeVector(const Vector2f& vector) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldVector(ToB2(vector))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& point) const
{
    // Adds the part due to spin, which grows with the distance from the centre of mass. It reads
    // the body's velocity directly, so during a pending move it reflects the move and not the
    // saved velocity GetVelocity returns.
    return m_Body != nullptr ? FromB2(m_Body->GetLinearVelocityFromWorldPoint(ToB2(point))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativePointVelocity(const Vector2f& point) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLinearVelocityFromLocalPoint(ToB2(point))) : Vector2f(0.0f, 0.0f);
}

// --- contacts -------------------------------------------------------------------------------------

bool Rigidbody2D::IsTouching(const Collider2D* collider) const
{
    if (collider == nullptr)
        return false;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    // True as soon as one collider on the body touches; without a body the list is empty and the
    // answer is false.
    return std::any_of(colliders.begin(), colliders.end(), [collider](const Collider2D* own) { return own->IsTouching(collider); });
}

bool Rigidbody2D::IsTouchingLayers(int layerMask) const
{
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    return std::any_of(colliders.begin(), colliders.end(), [layerMask](const Collider2D* own) { return own->IsTouchingLayers(layerMask); });
}

// --- the transform --------------------------------------------------------------------------------

void Rigidbody2D::TransformChanged(int mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysicsManager2D();
    const bool messagesEnabled = manager == nullptr || manager->IsTransformMessageEnabled();
    // With transform messages off, the simulation leads while the pose is being written and for
    // awake dynamic bodies. Teleporting the body to such a change would disturb its own result.
    if (!messagesEnabled && (m_Movement.beingWritten || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;
    if ((mask & ::Transform::kParentChanged) != 0 && manager != nullptr)
        manager->AddRigidbodyUpdates(this);
    const bool position = (mask & ::Transform::kPositionChanged) != 0;
    const bool rotation = (mask & ::Transform::kRotationChanged) != 0;
    if (!position && !rotation)
    {
        // The joints' anchors scale with the transform.
        if ((mask & ::Transform::kScaleChanged) != 0)
            RecreateJoints();
        return;
    }
    const ::Transform& transform = TransformOf(*this);
    const Vector3f newPosition = transform.GetPosition();
    bool moved = position;
    // While interpolating, the position flag can come with a position that is practically the
    // recorded one. Only a difference above 0.0001 in x or y counts: 2.00005 against 2 does not
    // move the body. Depth is ignored.
    if (position && m_Movement.interpolationValid && m_Interpolate == kInterpolate)
        moved = std::fabs(newPosition.x - m_Movement.current.position.x) > 0.0001f ||
                std::fabs(newPosition.y - m_Movement.current.position.y) > 0.0001f;
    // Recorded only after the comparison above, which needs the previous position.
    m_Movement.current.position = newPosition;
    m_Movement.current.rotation = transform.GetRotation();
    // A part that did not change is taken from the body and not from the transform, so that a mere
    // rotation does not shift the body to the transform's position.
    const b2Vec2 target = position ? b2Vec2(newPosition.x, newPosition.y) : m_Body->GetPosition();
    const float angle = rotation ? physics2d_pose::ZAngleOfRotation(m_Movement.current.rotation) : m_Body->GetAngle();
    if (rotation || moved)
    {
        // The body goes first: the contacts are worked out at the new place, and the axis locks
        // are anchored there, as the old ones would pull the body back to their line.
        PlaceBody(target, angle);
        RecalculateContacts();
        UpdateConstraints(false);
    }
    if (messagesEnabled)
    {
        if (moved)
            m_Movement.ResetInterpolationState(true);
        // Tests the flag and not moved: a position written from outside ends a pending
        // MovePosition even when it was too close to teleport the body.
        if (position)
            ResetLinearMoveState();
        if (rotation)
            ResetAngularMoveState();
    }
    // Every pose change others make rebuilds the joints, a move too small to teleport the body
    // included: they start satisfied in the transform's pose, and outside play that pose is the
    // new reference.
    RecreateJoints();
}
