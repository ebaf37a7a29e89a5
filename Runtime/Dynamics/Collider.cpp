/*
 * Gives a collider its SDK shape and keeps that shape's place, pose, material, flags and filter
 * words in step with the game object. Creation runs from a concrete Create through FinalizeCreate
 * to either CreateOnBody or CreateOnStaticActor, which share CreateShapeInternal; Cleanup undoes
 * it. The actor's user data tells the two cases apart everywhere: a Rigidbody pointer on a body's
 * actor, null on a static actor that belongs to this collider alone. Messages for transform, layer
 * and forced re-creation enter through the handlers registered in InitializeClass. Setters store
 * their value and touch the shape only when there is one, as creation reads the stored fields.
 */
#include "Runtime/Dynamics/Collider.h"

#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/ColliderFilterData.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelVehicleRegistry.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "External/PhysicsSDK/GeometryQuery.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <limits>

using namespace PhysicsSDK;

namespace
{
// The receiver arrives as an untyped Component pointer, so it is cast back to Component first and
// only then down to Collider. Casting straight from void would skip any pointer adjustment between
// the two classes.
Collider& Receiver(void* receiver)
{
    return *static_cast<Collider*>(static_cast<Derud::Component*>(receiver));
}

// The manager switches this handling off while it moves transforms itself (write-back,
// interpolation), so the simulated poses are not fed back.
void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    Receiver(receiver).TransformChanged(data.GetInt());
}

// The exact class only: a body of a derived class does not take shapes.
Rigidbody* ExactBody(const Derud::GameObject& gameObject, const Rigidbody* ignore)
{
    Rigidbody* body = gameObject.QueryComponentExactType<Rigidbody>();
    return body && body != ignore && body->GetGameObjectPtr() && gameObject.IsActive() ? body : nullptr;
}

// Does nothing when there is no manager, so it can be called during shut-down.
void RemoveFromTriggerEnterCache(const Collider& collider)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->GetReports().RemoveFromTriggerEnterCacheIfRequired(nullptr, &collider);
}

// Checks both parts, since a bad rotation spoils a pose as much as a bad position.
bool Finite(const PhysicsSDK::Transform& pose)
{
    return pose.p.isFinite() && pose.q.isFinite();
}

void OnLayerChangedHandler(void* receiver, int, MessageData&)
{
    Receiver(receiver).SetupLayer();
}

void OnForceRecreateColliderHandler(void* receiver, int, MessageData&)
{
    Receiver(receiver).CreateWithoutIgnoreAttach();
}

// A shape on a body that moves by the solver (not kinematic): mesh-like shapes do not simulate
// there.
bool OnMovingBody(RigidActor& actor)
{
    const RigidBody* body = actor.isRigidBody();
    return body && (body->getRigidBodyFlags() & RigidBodyFlag::eKINEMATIC) == 0;
}
}

Collider::Collider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_IgnoredColliders(label)
{
    // Without a manager the offset stays 0, which CreateShapeInternal reads as "not set".
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetSettings().GetDefaultContactOffset();
}

Collider::~Collider() = default;

void Collider::InitializeClass()
{
    using Derud::GameObject;
    // The transform message is the one with a parameter: its int is the change mask that
    // TransformChanged tests bit by bit.
    GameObject::RegisterMessageHandler(CLASS_Collider, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    GameObject::RegisterMessageHandler(CLASS_Collider, kLayerChanged, &OnLayerChangedHandler, kMessageParameterNone);
    GameObject::RegisterMessageHandler(CLASS_Collider, kForceRecreateCollider, &OnForceRecreateColliderHandler,
                                       kMessageParameterNone);
}

// --- activation ---------------------------------------------------------------------------------

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading can switch off a collider that already has a shape, so the shape goes here rather
    // than only in Deactivate or SetEnabled.
    if (!IsActive() || !m_Enabled)
    {
        Cleanup();
        return;
    }
    // A shape that survives loading still holds the old values, so the loaded fields are pushed
    // through the setters. Without a shape this is not needed: creation reads the same fields.
    if (m_Shape)
    {
        // SetMaterial logs an error for kinds without material support, which loading must not
        // trigger.
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreatePhysXObjIfNeeded();
    RigidbodyMassDistributionChanged();
}

void Collider::MainThreadCleanup()
{
    // The shape goes first, then the other colliders drop their pointers to this one, before the
    // base class tears down its part.
    Cleanup();
    ForgetIgnoredColliders();
    Super::MainThreadCleanup();
}

void Collider::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Done before Cleanup, while the collider still has its shape.
    RemoveFromTriggerEnterCache(*this);
    Cleanup();
    ForgetIgnoredColliders();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Stored before the calls below, because CreatePhysXObjIfNeeded tests it: after disabling,
    // Cleanup removes the shape and nothing is created; after enabling, a new shape is made.
    m_Enabled = enabled;
    // A disabled trigger sends no exit: its pairs are only forgotten.
    if (!enabled)
        RemoveFromTriggerEnterCache(*this);
    Cleanup();
    CreatePhysXObjIfNeeded();
}

void Collider::CreatePhysXObjIfNeeded()
{
    if (!m_Shape && IsActive() && m_Enabled)
        Create(nullptr);
}

// Unlike CreatePhysXObjIfNeeded, this calls Create even when a shape exists, so the shape can move
// to another actor. `ignore` lets a body that is going away be passed over in the search for a new
// owner.
void Collider::RecreateCollider(const Rigidbody* ignore)
{
    if (IsActive() && m_Enabled)
        Create(ignore);
}

void Collider::CreateWithoutIgnoreAttach()
{
    RecreateCollider(nullptr);
}

// Acts only on an existing shape and so does not test the active and enabled state again. Cleanup
// comes first, since the old actor may differ from the one Create will choose.
void Collider::ReCreate()
{
    if (!m_Shape)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::Cleanup()
{
    if (!m_Shape)
        return;
    // After the SDK's shut-down nothing of it may be touched: the shape is only forgotten.
    if (!GetDynamicsSDK())
    {
        m_Shape = nullptr;
        return;
    }
    // Wheels standing on the shape must not keep it as their ground.
    ResetWheelQueriesTouchingCollider(*this);
    // A body's actor carries other shapes and outlives this one, so only the shape is detached. A
    // static actor was made for this shape alone and is released with it.
    RigidActor* actor = m_Shape->getActor();
    if (actor->userData)
        actor->detachShape(*m_Shape, true);
    else
        actor->release();
    m_Shape = nullptr;
}

// --- creation -----------------------------------------------------------------------------------

Rigidbody* Collider::GetRigidbody() const
{
    // The cast is sound because user data on these actors is either a Rigidbody or null.
    return m_Shape ? static_cast<Rigidbody*>(m_Shape->getActor()->userData) : nullptr;
}

Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    // The collider's own game object wins over its ancestors. With bodies on the root and on the
    // parent, a collider without its own body goes to the parent's; if that one is ignored or
    // inactive, the walk goes on to the root.
    if (Rigidbody* own = ExactBody(GetGameObject(), ignore))
        return own;
    for (const ::Transform* t = GetGameObject().QueryComponent<::Transform>()->GetParent(); t; t = t->GetParent())
        if (const Derud::GameObject* go = t->GetGameObjectPtr())
            if (Rigidbody* body = ExactBody(*go, ignore))
                return body;
    return nullptr;
}

bool Collider::GetRelativePositionAndRotation(const ::Transform& body, PhysicsSDK::Transform& out) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(*GetGameObject().QueryComponent<::Transform>(), position, rotation);
    const PhysicsSDK::Transform bodyPose(ToPx(body.GetPosition()), ToPx(body.GetRotation()));
    // Undoes the body's pose on the collider's world pose. With an unrotated body at (10, 0, 0)
    // and a collider at (12, 1, 0), the result is (2, 1, 0).
    const PhysicsSDK::Transform relative = bodyPose.getInverse() * PhysicsSDK::Transform(ToPx(position), ToPx(rotation));
    if (!Finite(relative))
    {
        ErrorStringObject("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. " +
                              GetSceneHierarchyPathDescriptive(const_cast<Collider*>(this)),
                          GetInstanceID());
        return false;
    }
    // Rounding in the product can leave the quaternion slightly off unit length, and the SDK
    // expects unit rotations. `out` is written only on success, so callers must test the result
    // before using it.
    out = PhysicsSDK::Transform(relative.p, relative.q.getNormalized());
    return true;
}

// Safe to call in any state: GetRigidbody gives null for a static or absent shape, and nothing
// happens.
void Collider::RigidbodyMassDistributionChanged()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::FinalizeCreate(const Geometry& geometry, const Rigidbody* ignore)
{
    // Leaves the collider detached without an error; a later creation call can still succeed.
    if (!GetDynamicsSDK() || !GetDynamicsScene())
        return;
    if (Rigidbody* body = FindNewAttachedRigidbody(ignore))
        CreateOnBody(geometry, *body);
    else
        CreateOnStaticActor(geometry);
}

void Collider::CreateOnBody(const Geometry& geometry, Rigidbody& body)
{
    // The actor is read after this call, since the body may only get one here.
    body.Create(true);
    RigidDynamic* actor = body.GetActor();
    if (!actor)
    {
        ErrorStringObject(kCouldNotCreateActorMessage, GetInstanceID());
        return;
    }
    const int mode = body.GetCollisionDetectionMode();
    // Modes 1 and 2 switch continuous detection on, any other mode switches it off. The flag sits
    // on the actor, so it holds for all the body's shapes.
    actor->setRigidBodyFlag(RigidBodyFlag::eENABLE_CCD, mode == 1 || mode == 2);
    if (!CreateShapeInternal(geometry, *actor, mode, !body.GetDetectCollisions()))
    {
        ErrorStringObject(kCouldNotCreateActorMessage, GetInstanceID());
        return;
    }
    PhysicsSDK::Transform local;
    // When the pose is not finite, the error is already logged and the shape keeps the local pose
    // it was created with.
    if (GetRelativePositionAndRotation(*body.GetGameObject().QueryComponent<::Transform>(), local))
        m_Shape->setLocalPose(local);
    // The new shape takes the body's vehicle tag at the next update.
    body.InvalidateAssociatedVehicle();
    // Comes after the local pose is set, as the place of the shape matters to the body's mass
    // distribution.
    body.UpdateMassDistribution();
}

void Collider::CreateOnStaticActor(const Geometry& geometry)
{
    Physics* sdk = GetDynamicsSDK();
    Scene* scene = GetDynamicsScene();
    RigidStatic* actor = sdk->createRigidStatic(PhysicsSDK::Transform());
    if (!actor)
    {
        ErrorStringObject(kCouldNotCreateActorMessage, GetInstanceID());
        return;
    }
    // Must be null before the shape is made: CreateShapeInternal and GetRigidbody both take a
    // non-null value for a Rigidbody.
    actor->userData = nullptr;
    if (!CreateShapeInternal(geometry, *actor, 0, false))
    {
        // The actor is not in a scene yet and nothing else refers to it, so it is released here.
        actor->release();
        ErrorStringObject(kCouldNotCreateActorMessage, GetInstanceID());
        return;
    }
    // Posed before it is added, so the actor enters the scene at its final place and not at the
    // origin.
    FetchPoseFromTransform();
    scene->addActor(*actor);
    // With the shape in place, this writes the contact report bits and, if the game object wants
    // stay messages, registers the collider for them.
    SupportedMessagesDidChange(int(GetGameObject().GetSupportedMessages()));
}

// Returns false with m_Shape untouched when there is no material or the SDK makes no shape; the
// callers log the error. The actor's user data must already be set, because the filter records and
// flags depend on it.
bool Collider::CreateShapeInternal(const Geometry& geometry, RigidActor& actor, int mode, bool disable)
{
    Material* material = GetPxMaterial();
    if (!material)
        return false;
    Shape* shape = actor.createShape(geometry, *material, kDefaultShapeFlags);
    if (!shape)
        return false;
    m_Shape = shape;
    // Lets code that gets a shape from the SDK find its collider again.
    shape->userData = this;

    const ShapeFlags flags = ColliderShapeFlags(shape->getFlags(), GetIsTrigger(), OnMovingBody(actor), shape->getGeometryType());
    // A shape on a body reports what either game object wants.
    uint32_t supported = GetGameObject().GetSupportedMessages();
    if (const Rigidbody* body = static_cast<const Rigidbody*>(actor.userData))
        supported |= body->GetGameObject().GetSupportedMessages();
    const ColliderFilterRecords records = MakeColliderFilterRecords(
        this, int(GetGameObject().GetLayer()), supported, mode, actor.isRigidDynamic() != nullptr, disable);
    shape->setSimulationFilterData(records.simulation);
    shape->setQueryFilterData(records.query);
    shape->setFlags(flags);
    // The contact offset must stay above the rest offset; with rest at 0, any positive contact
    // offset is valid.
    shape->setRestOffset(0);
    // A collider made before the manager has no offset of its own: the shape keeps the SDK's.
    if (m_ContactOffset > 0)
        shape->setContactOffset(m_ContactOffset);
    SetDisableCollision(disable);
    return true;
}

// --- pose ---------------------------------------------------------------------------------------

void Collider::GetPositionAndRotation(const ::Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    position = transform.GetPosition();
    rotation = transform.GetRotation();
}

// For colliders with a centre field: only the position depends on the centre, the rotation is the
// transform's own.
void Collider::GetPositionAndRotationUtility(const ::Transform& transform, const Vector3f& center, Vector3f& position,
                                             Quaternionf& rotation)
{
    position = transform.TransformPoint(center);
    rotation = transform.GetRotation();
}

// Per axis, so a world scale of (2, 1, 3) with a factor of (1, 2, 1) gives (2, 2, 3).
Vector3f Collider::GetLossyScale(const Vector3f& factor) const
{
    const Vector3f scale = GetGameObject().QueryComponent<::Transform>()->GetWorldScaleLossy();
    return Vector3f(scale.x * factor.x, scale.y * factor.y, scale.z * factor.z);
}

// Moves the whole actor, so it is meant for a static one. On a body's actor it would drag the body
// to the collider's pose; TransformChanged calls it only when there is no body.
void Collider::FetchPoseFromTransform()
{
    if (!m_Shape)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(*GetGameObject().QueryComponent<::Transform>(), position, rotation);
    m_Shape->getActor()->setGlobalPose(PhysicsSDK::Transform(ToPx(position), ToPx(rotation)), true);
}

void Collider::TransformChanged(int mask)
{
    // Only a changed owner needs a new shape. Moving to another parent under the same body falls
    // through to the re-pose below.
    if ((mask & ::Transform::kParentChanged) && m_Shape && GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
    // Tested again because ReCreate can fail and leave no shape.
    if (!m_Shape)
        return;
    // Scale goes first, so the geometry has its new size before the pose and the mass distribution
    // are worked out.
    if (mask & ::Transform::kScaleChanged)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    if (!body)
    {
        FetchPoseFromTransform();
        return;
    }
    PhysicsSDK::Transform local;
    if (GetRelativePositionAndRotation(*body->GetGameObject().QueryComponent<::Transform>(), local))
    {
        m_Shape->setLocalPose(local);
        Rigidbody::WakeupPxActorIfPossible(m_Shape->getActor());
    }
    // A collider on the body's own game object moves with the body, so a plain move leaves its
    // relative pose and the masses alone. A collider on a child shifts relative to the body, so
    // each change counts. The scale and re-pose bits count in both cases.
    if ((mask & (::Transform::kScaleChanged | kColliderRepose)) || body->GetGameObjectPtr() != GetGameObjectPtr())
        RigidbodyMassDistributionChanged();
}

// --- bounds -------------------------------------------------------------------------------------

AABB Collider::GetBounds() const
{
    return m_Shape ? GetShapeWorldBounds() : GetBoundsWithoutShape();
}

// Needs a shape; GetBounds and ClosestPointOnBounds test for it first. Extents are half sizes: a
// box from (0, 0, 0) to (2, 4, 6) has centre (1, 2, 3) and extents (1, 2, 3).
AABB Collider::GetShapeWorldBounds() const
{
    const Bounds3 b = GeometryQuery::getWorldBounds(m_Shape->getGeometry().any(), m_Shape->getWorldPose(), 1.0f);
    return AABB(FromPx(b.getCenter()), FromPx(b.getExtents()));
}

AABB Collider::GetBoundsWithoutShape() const
{
    return AABB(GetGameObject().QueryComponent<::Transform>()->GetPosition(), Vector3f(0, 0, 0));
}

void Collider::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    sqrDistance = std::numeric_limits<float>::infinity();
    if (!m_Shape)
    {
        // The box is a single point here. For a transform at the origin and a point (3, 4, 0) the
        // squared distance is 25.
        closest = GetBoundsWithoutShape().GetCenter();
        const Vector3f d = point - closest;
        sqrDistance = d.x * d.x + d.y * d.y + d.z * d.z;
        return;
    }
    CalculateClosestPoint(point, GetShapeWorldBounds(), closest, sqrDistance);
}

// --- shape state --------------------------------------------------------------------------------

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (!m_Shape)
        return;
    RigidActor& actor = *m_Shape->getActor();
    // The flags are worked out again from the current ones, as whether a trigger or mesh-like
    // shape may simulate depends on the body and the geometry type too.
    m_Shape->setFlags(ColliderShapeFlags(m_Shape->getFlags(), trigger, OnMovingBody(actor), m_Shape->getGeometryType()));
    RigidbodyMassDistributionChanged();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorStringObject(Format("Setting the Material property is not supported for Colliders of type %s.",
                                 GetClassName()),
                          GetInstanceID());
    m_Material = material;
    if (!m_Shape)
        return;
    // The SDK takes an array of materials; a collider passes one. A null resolved material leaves
    // the shape with its old one.
    if (Material* px = GetPxMaterial())
        m_Shape->setMaterials(&px, 1);
}

Material* Collider::GetPxMaterial() const
{
    const PhysicMaterial* material = m_Material;
    // Both an unassigned material and one without an SDK material fall back to the default.
    if (material && material->GetPxMaterial())
        return material->GetPxMaterial();
    return GetDefaultPxMaterial();
}

void Collider::SetupLayer()
{
    if (!m_Shape)
        return;
    FilterData simulation = m_Shape->getSimulationFilterData();
    FilterData query = m_Shape->getQueryFilterData();
    // Replaces just the layer bits, so a change from layer 3 to layer 8 keeps the contact report
    // bits. The query record then takes the same word.
    simulation.word0 = (simulation.word0 & ~kFilterLayerMask) | (GetGameObject().GetLayer() & kFilterLayerMask);
    query.word0 = simulation.word0;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
    RigidActor& actor = *m_Shape->getActor();
    // An actor outside a scene has no filtered pairs to reset.
    if (Scene* scene = actor.getScene())
        scene->resetFiltering(actor);
}

void Collider::SupportedMessagesDidChange(int bits)
{
    // Runs for shapes on bodies as well, so it stands before the early return below.
    if ((uint32_t(bits) & kSupportsTriggerStay) && m_Shape)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->GetReports().AddToTriggerStayStatesIfRequired(nullptr, this);
    // Shapes on bodies take their bits from the body, which handles them itself.
    if (!m_Shape || m_Shape->getActor()->userData)
        return;
    FilterData simulation = m_Shape->getSimulationFilterData();
    // Keeps the layer and rebuilds the rest of the word, so report bits no longer wanted are
    // cleared too.
    simulation.word0 = (simulation.word0 & kFilterLayerMask) | ContactReportBits(uint32_t(bits));
    m_Shape->setSimulationFilterData(simulation);
}

void Collider::SetDisableCollision(bool disable)
{
    if (!m_Shape)
        return;
    FilterData simulation = m_Shape->getSimulationFilterData();
    // Changes one bit and leaves the rest of word2 as it was. Only the simulation record is
    // written, so the query record is unaffected.
    simulation.word2 = disable ? (simulation.word2 | kFilterCollisionDisabled) : (simulation.word2 & ~kFilterCollisionDisabled);
    m_Shape->setSimulationFilterData(simulation);
}

void Collider::SetContactOffset(float offset)
{
    if (!m_Shape)
        return;
    // Written as a negation so that NaN is rejected along with zero and negative values.
    if (!(offset > 0))
    {
        ErrorStringObject("Contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_ContactOffset = offset;
    m_Shape->setContactOffset(offset);
}

// --- ignored colliders --------------------------------------------------------------------------

void Collider::IgnoreCollision(Collider* other, bool ignore)
{
    // A collider never enters its own set; ForgetIgnoredColliders relies on this while it loops.
    if (other == this || !other)
        return;
    // Gives the first entry not below `other`, which is both where it would be found and where it
    // must go. Inserting 0x20 into {0x10, 0x30} lands before 0x30 and keeps the order
    // ShouldIgnoreCollision needs. Repeating a call changes nothing.
    Collider** it = std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), other);
    const bool present = it != m_IgnoredColliders.end() && *it == other;
    if (ignore && !present)
        m_IgnoredColliders.insert(it, other);
    else if (!ignore && present)
        m_IgnoredColliders.erase(it);
}

bool Collider::ShouldIgnoreCollision(const Collider* other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), other);
}

// The sets hold raw pointers, so each collider listed here must drop this one before it goes away.
// That works as long as both sides list each other. The calls change the other colliders' sets,
// not the one being looped over, which is cleared at the end.
void Collider::ForgetIgnoredColliders()
{
    for (Collider* other : m_IgnoredColliders)
        other->IgnoreCollision(this, false);
    m_IgnoredColliders.clear();
}

IMPLEMENT_CLASS_HAS_INIT(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)
