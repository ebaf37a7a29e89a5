/*
 * Connects the world's contact events and contact filter to the effector on a collider's game
 * object. BeginContact and PreSolveContact look at a contact from both sides, build an
 * EffectorContact for each side that acts through an effector, and pass it to that effector's
 * callbacks. Effectors that act each step also keep the record in m_Contacts until EndContact
 * removes it, and are listed with the physics manager while added. The filter first asks
 * UsesColliderMask whether the mask rule applies to a pair, and CheckEffectorColliderMask then
 * gives the verdict. Changes to the mask run the filter again through RecalculateContacts.
 */
#include "Runtime/Physics2D/Effectors/Effector2D.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_CLASS(Effector2D)
IMPLEMENT_OBJECT_SERIALIZE(Effector2D)

namespace
{
constexpr int kAnimatedProperty = 0x10;

// Run for the side X of a contact, then for side Y: whether X acts for an effector, and the
// record from X's point of view.
Effector2D* EffectorSide(b2Contact& contact, bool sideA, EffectorContact& record)
{
    b2Fixture* mine = sideA ? contact.GetFixtureA() : contact.GetFixtureB();
    b2Fixture* other = sideA ? contact.GetFixtureB() : contact.GetFixtureA();
    Collider2D* collider = GetColliderOfFixture(*mine);
    Collider2D* otherCollider = GetColliderOfFixture(*other);
    // Leaves the record untouched and reports no effector unless both fixtures belong to colliders
    // and this side is switched to use an effector.
    if (collider == nullptr || otherCollider == nullptr || !collider->GetUsedByEffector())
        return nullptr;
    Effector2D* effector = GetEffectorOfCollider(collider);
    if (effector == nullptr)
        return nullptr;
    record.effectorBody = collider->GetAttachedBody();
    record.effectorCollider = collider;
    record.effectorFixture = mine;
    record.effectorChildIndex = sideA ? contact.GetChildIndexA() : contact.GetChildIndexB();
    record.otherBody = otherCollider->GetAttachedBody();
    record.otherCollider = otherCollider;
    record.otherFixture = other;
    record.otherChildIndex = sideA ? contact.GetChildIndexB() : contact.GetChildIndexA();
    record.contact = &contact;
    record.effectorIsFixtureA = sideA;
    return effector;
}

// Under the mask rule: whether X lets Y touch it.
bool Admits(const Collider2D& x, const Collider2D& y)
{
    // A collider that uses no effector has no objection; the verdict then rests on the other side.
    if (!x.GetUsedByEffector())
        return true;
    const Effector2D* effector = GetEffectorOfCollider(&x);
    // A collider marked as used by an effector, but with none on its game object, lets nothing
    // touch it under this rule.
    if (effector == nullptr || effector->IgnoreContacts())
        return false;
    const int layer = y.GetGameObjectPtr() != nullptr ? int(y.GetGameObject().GetLayer()) : 0;
    // Bit n stands for layer n: a mask of 5 admits layers 0 and 2 and refuses layer 1. Masking
    // with 31 keeps the shift within the width of the word.
    if ((uint32_t(effector->GetColliderMask()) & (1u << (layer & 31))) == 0)
        return false;
    // A collider without fixtures has no body: it counts as static.
    const b2Body* body = y.GetAttachedBody();
    return body != nullptr && body->GetType() != b2_staticBody;
}
}

// Does not test the collider's used-by-effector switch. Callers that depend on the switch test it
// themselves, and EndContact needs the effector whatever its state.
Effector2D* GetEffectorOfCollider(const Collider2D* collider)
{
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return nullptr;
    return collider->GetGameObject().QueryComponent<Effector2D>();
}

Effector2D::Effector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Contacts(label), m_Random(0) {}

Effector2D::~Effector2D() = default;

void Effector2D::Reset()
{
    Super::Reset();
    m_UseColliderMask = true;
    m_ColliderMask.m_Bits = 0xFFFFFFFFu;
}

void Effector2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values bypass the setters, so these modes filter the contacts again as the setters
    // do. Other modes leave existing contacts as they are.
    if (mode == kDefaultAwakeFromLoad || (mode & (kInstantiateOrCreateFromCodeAwakeFromLoad | kAnimatedProperty)) != 0)
        RecalculateContacts();
}

void Effector2D::MainThreadCleanup()
{
    // Leaves the manager's list before the base class cleans up, so the manager does not keep a
    // pointer to a dying effector. The flag makes this a no-op when RemoveFromManager has already
    // run.
    if (m_UpdateListed)
        if (Physics2DManager* manager = GetPhysicsManager2D())
            manager->RemoveEffectorUpdates(this);
    m_UpdateListed = false;
    Super::MainThreadCleanup();
}

void Effector2D::AddToManager()
{
    if (!UseContactUpdate())
        return;
    if (Physics2DManager* manager = GetPhysicsManager2D())
    {
        manager->AddEffectorUpdates(this);
        // Set only once the manager has really taken the effector, so that removal matches a real
        // listing.
        m_UpdateListed = true;
    }
}

void Effector2D::RemoveFromManager()
{
    if (!m_UpdateListed)
        return;
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->RemoveEffectorUpdates(this);
    m_UpdateListed = false;
}

void Effector2D::SetUseColliderMask(bool use)
{
    m_UseColliderMask = use;
    RecalculateContacts();
}

void Effector2D::SetColliderMask(int mask)
{
    m_ColliderMask.m_Bits = uint32_t(mask);
    RecalculateContacts();
}

void Effector2D::RecalculateContacts()
{
    // A disabled effector changes its stored mask without filtering again.
    if (!GetEnabled() || GetGameObjectPtr() == nullptr)
        return;
    Derud::GameObject& go = GetGameObject();
    bool collected = false;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Derud::Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom<Collider2D>())
            continue;
        // Set for every collider found, even one that is disabled or not used by the effector: the
        // recorded bodies are then woken although no collider was filtered again.
        collected = true;
        Collider2D* collider = static_cast<Collider2D*>(component);
        // Only enabled colliders that use the effector and have shapes can hold contacts that the
        // mask affects.
        if (collider->GetEnabled() && collider->GetUsedByEffector() && collider->GetShapeCount() > 0)
            collider->RecalculateContacts();
    }
    if (collected)
        WakeAllContacts();
}

void Effector2D::WakeAllContacts()
{
    for (const EffectorContact& contact : m_Contacts)
        if (contact.otherBody != nullptr)
            effector2d::Wake(*contact.otherBody);
}

// --- the listener's side --------------------------------------------------------------------------

void Effector2D::BeginContact(b2Contact* contact)
{
    // Either side may have an effector, or both. Two effector colliders touching each other give
    // two records, one from each point of view.
    for (const bool sideA : {true, false})
    {
        EffectorContact record;
        Effector2D* effector = EffectorSide(*contact, sideA, record);
        if (effector == nullptr)
            continue;
        // Recorded while disabled too: an enable finds the contacts already touching.
        if (effector->UseContactUpdate())
            effector->m_Contacts.push_back(record);
        if (effector->GetEnabled())
            effector->BeginContactCallback(record);
    }
}

void Effector2D::PreSolveContact(b2Contact* contact)
{
    for (const bool sideA : {true, false})
    {
        // Built afresh for each call, so effectors that keep no contact list get their pre-solve
        // callback too.
        EffectorContact record;
        Effector2D* effector = EffectorSide(*contact, sideA, record);
        if (effector != nullptr && effector->GetEnabled())
            effector->PreSolveContactCallback(record);
    }
}

void Effector2D::EndContact(b2Contact* contact)
{
    // Not by the used-by-effector switch: records made while it was on still go.
    for (b2Fixture* fixture : {contact->GetFixtureA(), contact->GetFixtureB()})
    {
        Effector2D* effector = GetEffectorOfCollider(GetColliderOfFixture(*fixture));
        if (effector == nullptr)
            continue;
        dynamic_array<EffectorContact>& contacts = effector->m_Contacts;
        // The contact pointer identifies the record. One record goes per side, matching the one
        // per side that BeginContact adds, even when both sides lead to the same effector. The
        // record must go now because Box2D may free or reuse the contact afterwards, while the
        // step callbacks follow its pointers.
        auto found = std::find_if(contacts.begin(), contacts.end(), [&](const EffectorContact& c) { return c.contact == contact; });
        if (found != contacts.end())
            contacts.erase(found);
    }
}

// One side with the mask on is enough to put the whole pair under the mask rule.
bool Effector2D::UsesColliderMask(const Collider2D* a, const Collider2D* b)
{
    for (const Collider2D* collider : {a, b})
    {
        if (collider == nullptr || !collider->GetUsedByEffector())
            continue;
        const Effector2D* effector = GetEffectorOfCollider(collider);
        if (effector != nullptr && effector->GetUseColliderMask())
            return true;
    }
    return false;
}

bool Effector2D::CheckEffectorColliderMask(const Collider2D* a, const Collider2D* b)
{
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    // Both sides must agree. When both colliders use effectors, each one's mask has to contain the
    // other's layer and neither body may be static.
    return Admits(*a, *b) && Admits(*b, *a);
}

bool Effector2D::WorldManifold(const EffectorContact& contact, b2WorldManifold& manifold)
{
    const b2Manifold* points = contact.contact->GetManifold();
    // On false the caller's manifold is left as it was and must not be read.
    if (points->pointCount <= 0)
        return false;
    const b2Fixture& a = *contact.contact->GetFixtureA();
    const b2Fixture& b = *contact.contact->GetFixtureB();
    manifold.Initialize(points, a.GetBody()->GetTransform(), a.GetShape()->m_radius, b.GetBody()->GetTransform(), b.GetShape()->m_radius);
    return true;
}

b2Vec2 Effector2D::EffectorNormal(const EffectorContact& contact, const b2WorldManifold& manifold)
{
    // With the effector on fixture B, a Box2D normal of (0, 1) comes back as (0, -1).
    return contact.effectorIsFixtureA ? manifold.normal : -manifold.normal;
}
