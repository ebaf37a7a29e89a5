/*
 * Builds and rebuilds a collider's Box2D fixtures on a body chosen from the transform hierarchy.
 * The frame calculation yields the body and a matrix, the subclass makes its shapes from them, and
 * FinalizeCreate attaches those and caches the matrix and body scale. TransformChanged compares a
 * freshly computed frame with that cache, to tell a relative move from a body carrying its
 * colliders along. RecreateCollider has a fixed order: wake the contacts, clean up, build.
 * Friction, restitution and density are written into the existing fixtures without a rebuild.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collision2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DPose.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_CLASS_HAS_INIT(Collider2D)
IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

namespace
{
Collider2D& Receiver(void* receiver)
{
    // The void pointer is read as a Component first and only then cast down, because a base and a
    // derived address need not be equal.
    return *static_cast<Collider2D*>(static_cast<Derud::Component*>(receiver));
}

void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    Receiver(receiver).TransformChanged(data.GetInt());
}

void OnLayerChangedHandler(void* receiver, int, MessageData&)
{
    // A new layer needs only new filtering of the same fixtures, not a rebuild.
    Receiver(receiver).RecalculateContacts();
}

// The library's bounding box of one child, without the skin radius of polygons and edges (their
// skin is a contact margin, not part of the collider's extent).
b2AABB TightChildAABB(const b2Fixture& fixture, int child)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), child);
    const b2Shape::Type type = fixture.GetType();
    if (type == b2Shape::e_polygon || type == b2Shape::e_edge || type == b2Shape::e_chain)
    {
        // A circle is left out of this step because its radius is its real size; taking it off
        // would shrink the box to a point.
        const float r = fixture.GetShape()->m_radius;
        box.lowerBound += b2Vec2(r, r);
        box.upperBound -= b2Vec2(r, r);
    }
    return box;
}
}

Vector2f FiniteOrZero(const Vector2f& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y) ? value : Vector2f(0.0f, 0.0f);
}

// The result points into the message's own Polygon2D and must not be kept longer than that object
// lives.
const Polygon2D::Path* FirstUpdatedPath(const MessageData& data)
{
    const Polygon2D* paths = data.GetPointer<Polygon2D>();
    return paths != nullptr && paths->GetPathCount() > 0 ? &paths->GetPath(0) : nullptr;
}

Collider2D* GetColliderOfFixture(const b2Fixture& fixture)
{
    return static_cast<Collider2D*>(box2d_adapter::GetFixtureUserData(fixture));
}

Collider2D::Collider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Fixtures(label)
{
    m_ColliderMatrix.SetIdentity();
}

Collider2D::~Collider2D() = default;

void Collider2D::InitializeClass()
{
    using Derud::GameObject;
    // The parameter kinds have to agree with what the handlers read: the transform handler takes
    // its mask with GetInt, the layer handler reads nothing.
    GameObject::RegisterMessageHandler(CLASS_Collider2D, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    GameObject::RegisterMessageHandler(CLASS_Collider2D, kLayerChanged, &OnLayerChangedHandler, kMessageParameterNone);
}

// --- fields ---------------------------------------------------------------------------------------

void Collider2D::Reset()
{
    Super::Reset();
    m_Density = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN fails both comparisons of a clamp; it becomes 0 like a negative density.
    m_Density = m_Density > 0.0f ? std::min(m_Density, kMaximumDensity) : 0.0f;
    m_Offset = FiniteOrZero(m_Offset);
}

void Collider2D::SetDensity(float density)
{
    // Fixtures on the ground body have no rigid body, and so no automatic mass to feed.
    b2Body* body = GetAttachedBody();
    // No search here: only the rigid body that carries the fixtures now counts, so a collider
    // without fixtures is refused as well.
    Rigidbody2D* owner = GetAttachedRigidbody(false);
    if (body == nullptr || body->GetType() == b2_staticBody || owner == nullptr || !owner->GetUseAutoMass())
    {
        WarningStringObject("Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass.",
                            GetInstanceID());
        return;
    }
    m_Density = density > 0.0f ? std::min(density, kMaximumDensity) : 0.0f;
    // Setting a fixture's density does not update the body's mass in Box2D, so the mass is reset
    // once after the last fixture has its new value.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->SetDensity(m_Density);
    owner->ResetMassData();
    box2d_adapter::SetAwake(*body, true);
}

void Collider2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    if (material == m_Material)
        return;
    m_Material = material;
    UpdateColliderMaterialState();
}

PhysicsMaterial2DValues Collider2D::GetColliderMaterialState() const
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const PhysicsMaterial2D* defaultMaterial = settings != nullptr ? (const PhysicsMaterial2D*)settings->GetDefaultMaterial() : nullptr;
    return ChoosePhysicsMaterial2D(m_Material, defaultMaterial);
}

void Collider2D::UpdateColliderMaterialState()
{
    const PhysicsMaterial2DValues values = GetColliderMaterialState();
    for (b2Fixture* fixture : m_Fixtures)
    {
        fixture->SetFriction(values.friction);
        fixture->SetRestitution(values.bounciness);
    }
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    // The sensor flag goes into the fixture definition, so the field has to be written before the
    // rebuild reads it.
    m_IsTrigger = trigger;
    RecreateCollider(true, nullptr);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    const Vector2f d = offset - m_Offset;
    // Squared lengths are compared: a shift of 0.000005 gives 2.5e-11 and is ignored, one of
    // 0.00002 gives 4e-10 and rebuilds.
    if (d.x * d.x + d.y * d.y <= kSquaredVectorEpsilon)
        return;
    m_Offset = offset;
    RecreateCollider(true, nullptr);
}

// --- life -----------------------------------------------------------------------------------------

bool Collider2D::HasActiveGameObject() const
{
    return GetGameObjectPtr() != nullptr && IsActive();
}

bool Collider2D::CanBuild() const
{
    return HasActiveGameObject() && GetEnabled();
}

void Collider2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The behaviour part may already build the shapes through AddToManager.
    Super::AwakeFromLoad(mode);
    if (!HasActiveGameObject())
        return;
    // Values changed in place, instantiation and animated properties rebuild; loading and
    // activation get their shapes from AddToManager.
    const int kAnimatedProperty = 0x10;
    if (mode == kDefaultAwakeFromLoad || (mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0 || (mode & kAnimatedProperty) != 0)
    {
        // Only an animated property reports the ends of broken pairs; in the other modes the pairs
        // are set to kContactNone.
        RecreateCollider((mode & kAnimatedProperty) != 0, nullptr);
        // Asked after the rebuild, since the fixtures may now hang on another body than before. On
        // the ground body there is no owner and nothing is woken here.
        if (Rigidbody2D* owner = GetAttachedRigidbody(false))
            box2d_adapter::SetAwake(*owner->GetBody(), true);
    }
}

void Collider2D::AddToManager()
{
    // FinalizeCreate only appends, so building on top of existing fixtures would double them.
    if (m_Fixtures.empty())
        CreateInternal(nullptr);
}

void Collider2D::RemoveFromManager()
{
    Cleanup(false);
}

void Collider2D::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Cleanup still marks this collider's collision records, so it runs before the manager drops
    // them.
    Cleanup(false);
    // An ignored pair must be set again once the collider is back.
    if (Physics2DManager* manager = GetPhysicsManager2D())
    {
        manager->DestroyColliderCollisions(this);
        manager->DestroyColliderIgnoreCollisions(this);
    }
}

void Collider2D::MainThreadCleanup()
{
    // The fixtures hold this collider's address as user data and so have to go before the object
    // does.
    Cleanup(false);
    if (Physics2DManager* manager = GetPhysicsManager2D())
    {
        manager->DestroyColliderCollisions(this);
        manager->DestroyColliderIgnoreCollisions(this);
    }
    Super::MainThreadCleanup();
}

void Collider2D::RecreateCollider(bool reportEnds, const Rigidbody2D* ignore)
{
    // Has to run while the old fixtures exist: the body and its contact list are reached through
    // them, and after Cleanup there would be nothing to wake.
    WakeAllBodyContacts();
    if (!HasActiveGameObject())
    {
        Cleanup(false);
        return;
    }
    // Ends are reported only for a collider that is about to be built again; a disabled one passes
    // false whatever the caller asked.
    Cleanup(GetEnabled() && reportEnds);
    if (GetEnabled())
        CreateInternal(ignore);
}

void Collider2D::Cleanup(bool reportEnds)
{
    // After the world's end the fixtures went with it: they are only forgotten.
    if (!m_Fixtures.empty() && GetPhysicsWorld2D() != nullptr)
    {
        // A pair that touches again before the next report continues as a stay; otherwise it
        // ends with an exit, or without a message when the ends are not reported.
        if (Physics2DManager* manager = GetPhysicsManager2D())
            manager->SetColliderCollisions(this, reportEnds ? Collision2D::kContactSuspended : Collision2D::kContactNone);
        // All fixtures hang on one body, so the first one's body serves for the whole loop. It is
        // read beforehand because the loop destroys the fixtures.
        b2Body* body = m_Fixtures[0]->GetBody();
        Rigidbody2D* owner = GetRigidbodyOfBody(*body);
        for (b2Fixture* fixture : m_Fixtures)
            body->DestroyFixture(fixture);
        // The library reset the mass by its own rules at each removal: the body's rules once now.
        if (owner != nullptr)
            owner->ResetMassData();
    }
    // Kept: a moved static collider is emptied and filled again at every move.
    m_Fixtures.clear_keep_memory();
    // An error belongs to one build; a build that fails again sets it anew after this.
    m_ErrorState = kErrorNone;
    m_ColliderMatrix.SetIdentity();
}

// --- building -------------------------------------------------------------------------------------

namespace
{
// The rotation by minus the z angle of `rotation`.
Quaternionf InverseZTwist(const Quaternionf& rotation)
{
    // Only the twist about z is undone, as a 2D body turns about no other axis. A tilt about x or
    // y stays in the matrix and foreshortens the shape.
    return physics2d_pose::ZRotation(-physics2d_pose::ZAngleOfRotation(rotation));
}

bool CanCarryShapes(const Rigidbody2D* candidate, const Rigidbody2D* ignore)
{
    // The null tests come first because the later ones dereference the candidate and its game
    // object.
    return candidate != nullptr && candidate != ignore && candidate->GetGameObjectPtr() != nullptr &&
           candidate->GetGameObject().IsActive() && candidate->GetBody() != nullptr;
}
}

void Collider2D::CalculateColliderTransformation(b2Body*& body, Matrix4x4f& matrix, const Rigidbody2D* ignore) const
{
    const ::Transform& own = *GetGameObject().QueryComponent<::Transform>();
    const Matrix4x4f localToWorld = own.GetLocalToWorldMatrix();
    // A body on the collider's own object: its frame is the transform's without translation
    // and without the twist about z.
    const Rigidbody2D* here = GetGameObject().QueryComponentExactType<Rigidbody2D>();
    if (CanCarryShapes(here, ignore))
    {
        Matrix4x4f untranslated = localToWorld;
        // The body supplies the position itself. For an unrotated, unscaled object at (5, 2),
        // local (1, 0) must stay (1, 0); with the translation left in it would be (6, 2), and the
        // body would place it at (11, 4).
        untranslated.Get(0, 3) = untranslated.Get(1, 3) = untranslated.Get(2, 3) = 0.0f;
        Matrix4x4f twist;
        QuaternionToMatrix(InverseZTwist(own.GetRotation()), twist);
        // The twist stands on the left, so it acts after the transform's own scale and rotation:
        // an object scaled (2, 1) and turned 90 degrees about z is left with just the scale.
        matrix = twist * untranslated;
        body = here->GetBody();
        return;
    }
    // The nearest suitable body wins; an object without one, or with one that cannot carry shapes,
    // is passed over and the walk goes on.
    for (const ::Transform* parent = own.GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        const Derud::GameObject* go = parent->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        const Rigidbody2D* above = go->QueryComponentExactType<Rigidbody2D>();
        if (!CanCarryShapes(above, ignore))
            continue;
        // World space into the body's frame: its position and z angle taken off.
        Matrix4x4f toBody;
        // With the parent at (10, 0) turned 90 degrees, a collider at world (10, 3) is (0, 3) away
        // and lands at (3, 0) in the body's frame. The parent's scale is not taken off, so it
        // stays in the shapes.
        toBody.SetTRInverse(parent->GetPosition(), physics2d_pose::ZRotation(physics2d_pose::ZAngleOfRotation(parent->GetRotation())));
        matrix = toBody * localToWorld;
        body = above->GetBody();
        return;
    }
    matrix = localToWorld;
    body = GetPhysicsGroundBody2D();
}

Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    // The body that really carries the fixtures comes first; after a change of parent it can
    // differ from the one the hierarchy gives until the shapes are rebuilt.
    if (b2Body* body = GetAttachedBody())
        if (Rigidbody2D* owner = GetRigidbodyOfBody(*body))
            return owner;
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    // Scripts ask for the collider's body whatever is active; building shapes asks for active ones.
    return Rigidbody2D::FindRigidbody(GetGameObject(), nullptr, false);
}

Vector2f Collider2D::TransformColliderPoint(const Matrix4x4f& matrix, const Vector2f& point) const
{
    // The offset is added before the matrix, so it turns and scales with the transform: point
    // (0.5, 0) with offset (1, 0) under scale 2 gives (3, 0).
    const Vector3f v = matrix.MultiplyPoint3(Vector3f(point.x + m_Offset.x, point.y + m_Offset.y, 0.0f));
    return Vector2f(v.x, v.y);
}

void Collider2D::FinalizeCreate(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body* body,
                                const dynamic_array<b2Shape*>* shapes)
{
    // The box and circle builds test only for an active object, so the enabled flag is enforced
    // here.
    if (!CanBuild() || body == nullptr)
        return;
    const PhysicsMaterial2DValues material = GetColliderMaterialState();
    definition.friction = material.friction;
    definition.restitution = material.bounciness;
    // Only a rigid body's automatic mass reads the density; the ground body has no mass.
    Rigidbody2D* owner = GetRigidbodyOfBody(*body);
    definition.density = owner != nullptr && owner->GetUseAutoMass() ? m_Density : 1.0f;
    box2d_adapter::SetFixtureUserData(definition, this);
    definition.isSensor = m_IsTrigger;
    // Box2D clones the shape into the fixture, so the caller's shape may be a local variable.
    if (shapes == nullptr)
        m_Fixtures.push_back(box2d_adapter::CreateFixture(*body, definition));
    else
    {
        for (b2Shape* shape : *shapes)
        {
            // Copies share everything but the shape. An empty list creates no fixture, yet the
            // cache below is still filled.
            b2FixtureDef copy = definition;
            copy.shape = shape;
            m_Fixtures.push_back(box2d_adapter::CreateFixture(*body, copy));
        }
    }
    if (owner != nullptr)
        owner->ResetMassData();
    // Both values describe the shapes just built and are what TransformChanged compares against;
    // on the ground body the scale counts as (1, 1, 1).
    m_ColliderMatrix = matrix;
    m_BodyScale = owner != nullptr ? owner->GetGameObject().QueryComponent<::Transform>()->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

// --- transform changes ----------------------------------------------------------------------------

bool Collider2D::MatrixMatchesCache(const Matrix4x4f& matrix) const
{
    // Negated so that a NaN element counts as a difference and not as a match.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(matrix[i] - m_ColliderMatrix[i]) <= kMatrixEpsilon))
            return false;
    return true;
}

void Collider2D::TransformChanged(int mask)
{
    // While the manager has transform messages switched off nothing is compared or rebuilt; a
    // missing manager does not block the check.
    const Physics2DManager* manager = GetPhysicsManager2D();
    if (!IsAddedToManager() || (manager != nullptr && !manager->IsTransformMessageEnabled()))
        return;
    // Tested before the matrix, because two bodies at the same pose give the same matrix and the
    // change of owner would go unnoticed below.
    if ((mask & ::Transform::kParentChanged) != 0 &&
        GetAttachedRigidbody(false) != Rigidbody2D::FindRigidbody(GetGameObject(), nullptr))
    {
        RecreateCollider(true, nullptr);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    // When a body carries the collider along, its frame moves too and the matrix stays the same,
    // so no rebuild follows. On the ground body a move by (1, 0) shows directly in the translation
    // elements.
    CalculateColliderTransformation(body, matrix, nullptr);
    if (body == nullptr)
        return;
    const Rigidbody2D* owner = GetRigidbodyOfBody(*body);
    const Vector3f scale =
        owner != nullptr ? owner->GetGameObject().QueryComponent<::Transform>()->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
    const Vector3f ds = scale - m_BodyScale;
    const bool sameScale = ds.x * ds.x + ds.y * ds.y + ds.z * ds.z <= kSquaredVectorEpsilon;
    // A collider with an error state has no shapes to compare: any move may make it buildable.
    if (!m_Fixtures.empty() && sameScale && MatrixMatchesCache(matrix))
        return;
    // Differences found above rebuild only for these bits; a mask without them leaves the fixtures
    // as they are.
    const int kMoves = ::Transform::kPositionChanged | ::Transform::kRotationChanged | ::Transform::kScaleChanged;
    if ((mask & kMoves) != 0)
        RecreateCollider(true, nullptr);
}

// --- questions ------------------------------------------------------------------------------------

AABB Collider2D::GetBounds() const
{
    const Vector3f position = GetGameObject().QueryComponent<::Transform>()->GetPosition();
    if (m_Fixtures.empty())
        return AABB(position, Vector3f(0.0f, 0.0f, 0.0f));
    // Only a starting value: the first child's box replaces it, and later ones are united with
    // that.
    b2AABB all = TightChildAABB(*m_Fixtures[0], 0);
    bool first = true;
    for (const b2Fixture* fixture : m_Fixtures)
    {
        // A chain has one child per segment, so looking at child 0 alone would cut its bounds
        // short.
        for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
        {
            const b2AABB box = TightChildAABB(*fixture, child);
            if (first)
                all = box;
            else
                all.Combine(box);
            first = false;
        }
    }
    const b2Vec2 centre = all.GetCenter();
    // Box2D's extents are half widths, as AABB expects: a box from (1, 1) to (5, 3) gives centre
    // (3, 2) and extents (2, 1).
    const b2Vec2 extents = all.GetExtents();
    return AABB(Vector3f(centre.x, centre.y, position.z), Vector3f(extents.x, extents.y, 0.0f));
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!HasActiveGameObject())
        return false;
    const b2Vec2 p(point.x, point.y);
    // TestPoint applies the body's transform itself, so the point stays in world coordinates.
    // Edges and chains have no inside and do not contain any point.
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(p))
            return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const
{
    const Physics2DManager* manager = GetPhysicsManager2D();
    return other != nullptr && other != this && manager != nullptr && manager->IsTouching(this, other);
}

bool Collider2D::IsTouchingLayers(int layerMask) const
{
    const Physics2DManager* manager = GetPhysicsManager2D();
    return manager != nullptr && manager->IsTouchingLayers(this, layerMask);
}

void Collider2D::RecalculateContacts()
{
    // Also guards the access to the first fixture at the end.
    if (m_Fixtures.empty())
        return;
    // Refilter flags the existing contacts and touches the broad-phase proxies; the pairs
    // themselves are decided again when the world next updates its contacts.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    box2d_adapter::SetAwake(*m_Fixtures[0]->GetBody(), true);
}

void Collider2D::WakeAllBodyContacts()
{
    b2Body* body = GetAttachedBody();
    if (body == nullptr)
        return;
    // The list belongs to the body, so contacts of other colliders on it wake their bodies too. It
    // also holds pairs whose bounding boxes overlap without the shapes touching.
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        // A contact that is switched off at this moment wakes neither of its sides.
        if (!edge->contact->IsEnabled())
            continue;
        box2d_adapter::SetAwake(*edge->contact->GetFixtureA()->GetBody(), true);
        box2d_adapter::SetAwake(*edge->contact->GetFixtureB()->GetBody(), true);
    }
}
