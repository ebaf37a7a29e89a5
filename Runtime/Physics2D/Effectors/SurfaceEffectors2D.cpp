/*
 * Decides how contacts with an effector's colliders behave. The platform effector judges a contact
 * when it begins and either disables it or adjusts its friction and bounce; the surface effector
 * also pushes the touching bodies at each contact update. Platform verdicts are kept in the
 * collision listener's Box2DDisabledContacts, so judging one contact can take account of another.
 * The surface effector walks m_Contacts instead, both to push and to reapply its switches. Both
 * overwrite the friction and restitution held by the b2Contact and leave the fixtures alone, so
 * the mixed values can be worked out again later.
 */
#include "Runtime/Physics2D/Effectors/SurfaceEffectors2D.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Box2DDisabledContacts.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(PlatformEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(PlatformEffector2D)
IMPLEMENT_CLASS(SurfaceEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(SurfaceEffector2D)

namespace
{
// What the library gives a new contact from its two fixtures.
float MixedFriction(const b2Contact& contact)
{
    // A geometric mean, so one frictionless fixture makes the pair frictionless: 0.4 and 0.9 give
    // sqrt(0.36) = 0.6.
    return std::sqrt(contact.GetFixtureA()->GetFriction() * contact.GetFixtureB()->GetFriction());
}

float MixedRestitution(const b2Contact& contact)
{
    // The bouncier fixture wins: 0.2 and 0.5 give 0.5.
    return std::max(contact.GetFixtureA()->GetRestitution(), contact.GetFixtureB()->GetRestitution());
}

// The arc is a full opening in degrees, halved only where it is compared; high is 360 for the
// surface arc and 180 for the side arc.
float ClampArc(float degrees, float high)
{
    return effector2d::ClampRange(degrees, 0.0f, high);
}
}

// --- platform -------------------------------------------------------------------------------------

PlatformEffector2D::PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

PlatformEffector2D::~PlatformEffector2D() = default;

void PlatformEffector2D::InitializeClass()
{
    // Each call pairs another stored name with the field name Transfer uses, so the second name
    // must stay equal to the string there.
    RegisterAllowNameConversion("PlatformEffector2D", "m_OneWay", "m_UseOneWay");
    RegisterAllowNameConversion("PlatformEffector2D", "m_SideFriction", "m_UseSideFriction");
    RegisterAllowNameConversion("PlatformEffector2D", "m_SideBounce", "m_UseSideBounce");
    RegisterAllowNameConversion("PlatformEffector2D", "m_SideAngleVariance", "m_SideArc");
}

// Sets the same defaults as the member initialisers in the header; change both together. The
// fields are written directly, so no contacts are recalculated.
void PlatformEffector2D::Reset()
{
    Super::Reset();
    m_UseOneWay = true;
    m_UseOneWayGrouping = false;
    m_SurfaceArc = 180.0f;
    m_UseSideFriction = false;
    m_UseSideBounce = false;
    m_SideArc = 1.0f;
}

void PlatformEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Clamps the fields in place, because the setters would also recalculate contacts. A NaN or
    // infinite arc becomes 0, which for a one-way platform means that no contact is solid.
    m_SurfaceArc = std::isfinite(m_SurfaceArc) ? ClampArc(m_SurfaceArc, 360.0f) : 0.0f;
    m_SideArc = std::isfinite(m_SideArc) ? ClampArc(m_SideArc, 180.0f) : 0.0f;
}

// Like the setters below, stores the value before recalculating, so that contacts judged as a
// result already see it.
void PlatformEffector2D::SetUseOneWay(bool use)
{
    m_UseOneWay = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseOneWayGrouping(bool use)
{
    m_UseOneWayGrouping = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseSideFriction(bool use)
{
    m_UseSideFriction = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseSideBounce(bool use)
{
    m_UseSideBounce = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetSurfaceArc(float degrees)
{
    m_SurfaceArc = ClampArc(degrees, 360.0f);
    RecalculateContacts();
}

void PlatformEffector2D::SetSideArc(float degrees)
{
    m_SideArc = ClampArc(degrees, 180.0f);
    RecalculateContacts();
}

void PlatformEffector2D::BeginContactCallback(EffectorContact& contact)
{
    CalculateContactState(contact);
}

// Disables the contact if the same other body already has a disabled contact with a collider of
// this effector, so that a body made of several colliders passes through as a whole. Only verdicts
// reached earlier count: contacts judged before the first disabled one are not revisited.
void PlatformEffector2D::GroupOneWayContact(EffectorContact& record, Box2DDisabledContacts& disabled)
{
    if (record.otherBody == nullptr)
        return;
    for (b2ContactEdge* edge = record.otherBody->GetContactList(); edge != nullptr; edge = edge->next)
    {
        const b2Contact* other = edge->contact;
        if (other == record.contact || !disabled.IsDisabled(other))
            continue;
        // This effector's collider may be either fixture of the pair, so both are tried.
        for (const b2Fixture* fixture : {other->GetFixtureA(), other->GetFixtureB()})
        {
            const Collider2D* collider = GetColliderOfFixture(*fixture);
            if (collider != nullptr && collider->GetUsedByEffector() && GetEffectorOfCollider(collider) == this)
            {
                disabled.Disable(record.contact);
                return;
            }
        }
    }
}

// Runs from the cheapest test to the dearest, and the order matters: grouping may disable the
// contact, a disabled contact needs no geometry, and the side test is reached only by contacts
// that stay solid.
void PlatformEffector2D::CalculateContactState(EffectorContact& record)
{
    CollisionListener2D* listener = GetCollisionListener2D();
    if (listener == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Box2DDisabledContacts& disabled = listener->GetDisabledContacts();
    b2Contact& contact = *record.contact;
    // With one-way off and both side switches on there is nothing this effector would change.
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    if (m_UseOneWayGrouping)
        GroupOneWayContact(record, disabled);
    if (disabled.IsDisabled(&contact))
        return;
    // An arc of 0 needs its own case: the cosine test below would compare with cos(0) = 1 and
    // still let an exactly upward normal be solid.
    if (m_UseOneWay && m_SurfaceArc < b2_epsilon)
    {
        disabled.Disable(&contact);
        return;
    }
    // Triggers touch without manifold points: nothing to judge.
    b2WorldManifold manifold;
    if (!WorldManifold(record, manifold))
        return;
    const b2Vec2 normal = EffectorNormal(record, manifold);
    const ::Transform& transform = *GetGameObject().QueryComponent<::Transform>();
    // Taking the difference of two world points makes the up direction follow rotation and a
    // mirrored scale; atan2 then drops its length. Theta is measured clockwise from the y axis, so
    // theta 0 gives upward (0, 1) and right (1, 0).
    const Vector3f up = transform.TransformPoint(Vector3f(0.0f, 1.0f, 0.0f)) - transform.GetPosition();
    const float theta = std::atan2(up.x, up.y);
    const b2Vec2 upward(std::sin(theta), std::cos(theta));
    const b2Vec2 right(std::cos(theta), -std::sin(theta));
    // Solid while the normal lies within half the arc of upward. With an arc of 180 the limit is
    // cos(90°), about 0: a normal along upward gives 1 and stays solid, the opposite one gives -1
    // and is disabled.
    if (m_UseOneWay && b2Dot(normal, upward) < std::cos(m_SurfaceArc * 0.5f * effector2d::kDegreesToRadians))
    {
        disabled.Disable(&contact);
        return;
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;
    const float side = b2Dot(normal, right);
    const float half = std::cos(m_SideArc * 0.5f * effector2d::kDegreesToRadians);
    // Either side counts, left or right. A side arc of 1 gives cos(0.5°), about 0.99996, so the
    // normal must be within half a degree of sideways.
    if (side < -half || side > half)
    {
        if (!m_UseSideFriction)
            contact.SetFriction(0.0f);
        if (!m_UseSideBounce)
            contact.SetRestitution(0.0f);
        return;
    }
    // The library keeps a contact while the bounding boxes overlap, so it can begin touching again
    // with the zeros of an earlier side hit; the mixed values must be put back.
    contact.SetFriction(MixedFriction(contact));
    contact.SetRestitution(MixedRestitution(contact));
}

// --- surface --------------------------------------------------------------------------------------

SurfaceEffector2D::SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

SurfaceEffector2D::~SurfaceEffector2D() = default;

void SurfaceEffector2D::Reset()
{
    Super::Reset();
    m_Speed = 1.0f;
    m_SpeedVariation = 0.0f;
    m_ForceScale = 0.1f;
    m_UseContactForce = false;
    m_UseFriction = true;
    m_UseBounce = true;
}

void SurfaceEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The setters clamp, so passing each field through its own setter brings loaded values into
    // range.
    SetSpeed(m_Speed);
    SetSpeedVariation(m_SpeedVariation);
    SetForceScale(m_ForceScale);
}

void SurfaceEffector2D::SetUseFriction(bool use)
{
    m_UseFriction = use;
    UpdateFrictionBounceContacts();
}

void SurfaceEffector2D::SetUseBounce(bool use)
{
    m_UseBounce = use;
    UpdateFrictionBounceContacts();
}

// Must restore as well as clear: a switch turned back on needs the mixed value, since the contact
// holds only the 0 written before.
void SurfaceEffector2D::UpdateFrictionBounceContacts()
{
    for (const EffectorContact& record : m_Contacts)
    {
        record.contact->SetFriction(m_UseFriction ? MixedFriction(*record.contact) : 0.0f);
        record.contact->SetRestitution(m_UseBounce ? MixedRestitution(*record.contact) : 0.0f);
    }
}

void SurfaceEffector2D::BeginContactCallback(EffectorContact& record)
{
    // Only clearing is needed here, as a new contact already carries the mixed values.
    if (!m_UseFriction)
        record.contact->SetFriction(0.0f);
    if (!m_UseBounce)
        record.contact->SetRestitution(0.0f);
}

void SurfaceEffector2D::ContactUpdateCallback(float)
{
    for (const EffectorContact& record : m_Contacts)
    {
        // Triggers touch without manifold points: no surface to drive along.
        b2WorldManifold manifold;
        if (!WorldManifold(record, manifold))
            continue;
        // Drawn separately for each contact, so the variation differs between bodies and between
        // steps. It is drawn before the body type test, so contacts with non-dynamic bodies also
        // advance the random sequence.
        const float target = m_Speed + m_SpeedVariation * m_Random.GetFloat();
        b2Body& body = *record.otherBody;
        if (body.GetType() != b2_dynamicBody)
            continue;
        const b2Vec2 normal = EffectorNormal(record, manifold);
        // The normal turned clockwise by a quarter: a floor normal of (0, 1) gives (1, 0), so a
        // positive speed drives to the right.
        const b2Vec2 tangent(normal.y, -normal.x);
        // An impulse at the first contact point can also spin the body; at the centre of mass it
        // only moves it.
        const b2Vec2 point = m_UseContactForce ? manifold.points[0] : body.GetWorldCenter();
        const b2Vec2 velocity = body.GetLinearVelocity();
        const float mass = body.GetMass();
        // Mass cancels out, so the force scale is the share of the speed gap closed per contact
        // and step. On a flat floor with speed 1, scale 0.1 and mass 2, a resting body gets an
        // impulse of 0.2, a velocity change of 0.1. The time step plays no part.
        const b2Vec2 impulse = (m_ForceScale * mass) * b2Vec2(tangent.x * (target - velocity.x), tangent.y * (target - velocity.y));
        body.ApplyLinearImpulse(impulse, point, true);
    }
}
