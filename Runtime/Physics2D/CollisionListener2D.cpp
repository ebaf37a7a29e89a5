/*
 * Library contact callbacks are folded into one record per collider pair, kept in m_Contacts, and
 * a small state machine in the record's mode decides which messages follow. BeginContact and
 * EndContact move the mode and PreSolve refreshes the geometry. ReportCollisions then copies what
 * is due into m_Reports and sends it, so receivers work on copies while the records may change
 * under them. Collider and body changes come in through SetColliderCollisions and Forget, which
 * adjust the records and mark queued copies alike. The touch tests read the records directly,
 * without waiting for a report.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effectors/Effector2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <functional>

namespace
{
// The null tests come first because GetGameObject() is used as a reference. EndContact asks this
// to tell a pair that moved apart from one whose collider was switched off.
bool IsLive(const Collider2D* collider)
{
    return collider != nullptr && collider->GetGameObjectPtr() != nullptr && collider->GetGameObject().IsActive() &&
           collider->GetEnabled();
}

bool Holds(const Collision2D& record, const Collider2D* collider)
{
    return record.collider == collider || record.otherCollider == collider;
}

// Enter counts as well as Stay, so a pair touches from its begin callback on, before any message
// went out. Exit and Suspended do not count, nor does a pair whose contact was disabled in
// PreSolve.
bool Touching(const Collision2D& record)
{
    return record.enabled && (record.mode == Collision2D::kContactEnter || record.mode == Collision2D::kContactStay);
}

// The body's velocity at a world point (a static side moves not).
b2Vec2 VelocityAt(const b2Body& body, const b2Vec2& point)
{
    return body.GetLinearVelocityFromWorldPoint(point);
}

// Without settings the answer is false, and Deliver goes on to the remaining receivers.
bool ChangeStopsCallbacks()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetChangeStopsCallbacks();
}

bool Stopped(const Collision2D& copy)
{
    return copy.mode == Collision2D::kContactNone || copy.mode == Collision2D::kContactSuspended;
}
}

// The mix depends on the order of the two pointers, so keys must come from KeyOf; a pair built by
// hand the other way round would neither hash nor compare equal.
size_t CollisionListener2D::PairHash::operator()(const PairKey& key) const
{
    const size_t a = std::hash<const void*>()(key.first);
    const size_t b = std::hash<const void*>()(key.second);
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

// The lower instance ID goes first, so either argument order finds the same record: IDs 12 and 7
// give (7, 12) both ways. Both pointers must be non-null.
CollisionListener2D::PairKey CollisionListener2D::KeyOf(const Collider2D* a, const Collider2D* b)
{
    return a->GetInstanceID() < b->GetInstanceID() ? PairKey(a, b) : PairKey(b, a);
}

// The pointer leads into m_Contacts. It survives insertions, since unordered_map does not move its
// elements, but not the erasure of its own record.
Collision2D* CollisionListener2D::Find(const b2Contact& contact)
{
    const Collider2D* a = GetColliderOfFixture(*contact.GetFixtureA());
    const Collider2D* b = GetColliderOfFixture(*contact.GetFixtureB());
    if (a == nullptr || b == nullptr)
        return nullptr;
    auto it = m_Contacts.find(KeyOf(a, b));
    return it != m_Contacts.end() ? &it->second : nullptr;
}

const Collision2D* CollisionListener2D::FindRecord(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr)
        return nullptr;
    auto it = m_Contacts.find(KeyOf(a, b));
    return it != m_Contacts.end() ? &it->second : nullptr;
}

// Starts the record afresh from one contact, with a touch count of 1. Both fixtures must have
// colliders; BeginContact checks that before calling.
void CollisionListener2D::Fill(Collision2D& record, const b2Contact& contact, Collision2D::ContactMode mode)
{
    // Read before the reset below wipes the old mode and flag. A pair that was reported, suspended
    // and touches again stays reported, so its later end yields Exit and not a second Enter.
    const bool keepReported = record.mode == Collision2D::kContactSuspended && mode == Collision2D::kContactStay && record.reported;
    Collider2D* a = GetColliderOfFixture(*contact.GetFixtureA());
    Collider2D* b = GetColliderOfFixture(*contact.GetFixtureB());
    record = Collision2D();
    record.collider = a;
    record.otherCollider = b;
    record.rigidbody = a->GetAttachedRigidbody(false);
    record.otherRigidbody = b->GetAttachedRigidbody(false);
    record.touchCount = 1;
    record.isTrigger = contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
    record.enabled = contact.IsEnabled();
    record.reported = keepReported;
    record.mode = mode;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Effector2D::BeginContact(contact);
    Collider2D* a = GetColliderOfFixture(*contact->GetFixtureA());
    Collider2D* b = GetColliderOfFixture(*contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    auto found = m_Contacts.find(KeyOf(a, b));
    if (found == m_Contacts.end())
    {
        Fill(m_Contacts[KeyOf(a, b)], *contact, Collision2D::kContactEnter);
        return;
    }
    Collision2D& record = found->second;
    record.enabled = contact->IsEnabled();
    // A further contact of a pair already touching is only counted. With two shapes on a box the
    // count goes 1, 2; the first end leaves 1 and changes no mode, the second reaches 0 and ends
    // the pair.
    if (record.mode == Collision2D::kContactEnter || record.mode == Collision2D::kContactStay)
    {
        ++record.touchCount;
        return;
    }
    // A suspended pair resumes as Stay, so rebuilding shapes sends no Exit and Enter. From the
    // other modes the pair starts over as Enter.
    Fill(record, *contact, record.mode == Collision2D::kContactSuspended ? Collision2D::kContactStay : Collision2D::kContactEnter);
}

// Box2D calls this for touching, non-sensor contacts before it solves them, so trigger records
// keep the zero geometry that Fill gave them. With several contacts in a pair, the last one
// handled determines the stored values.
void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    m_Disabled.PreSolve(contact);
    // The effectors are not asked about a contact that m_Disabled already holds disabled.
    if (!m_Disabled.IsDisabled(contact))
        Effector2D::PreSolveContact(contact);
    Collision2D* record = Find(*contact);
    if (record == nullptr)
        return;
    // Read after both calls above, so that the record, and with it the touch tests, sees a contact
    // they switched off.
    record->enabled = contact->IsEnabled();
    if (record->mode != Collision2D::kContactEnter && record->mode != Collision2D::kContactStay &&
        record->mode != Collision2D::kContactSuspended)
        return;
    const b2Manifold& manifold = *contact->GetManifold();
    record->contactCount = manifold.pointCount;
    const b2Fixture& fixtureA = *contact->GetFixtureA();
    const b2Fixture& fixtureB = *contact->GetFixtureB();
    b2WorldManifold world;
    world.Initialize(&manifold, fixtureA.GetBody()->GetTransform(), fixtureA.GetShape()->m_radius, fixtureB.GetBody()->GetTransform(),
                     fixtureB.GetShape()->m_radius);
    record->normal = Vector2f(world.normal.x, world.normal.y);
    for (int i = 0; i < 2; ++i)
    {
        record->points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record->separations[i] = world.separations[i];
    }
    // Velocities are taken at the contact point, so spin counts too. If A's point moves at (2, 0)
    // and B is static, the result is (-2, 0).
    const b2Vec2 p = world.points[0];
    const b2Vec2 relative = VelocityAt(*fixtureB.GetBody(), p) - VelocityAt(*fixtureA.GetBody(), p);
    record->relativeVelocity = Vector2f(relative.x, relative.y);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    Effector2D::EndContact(contact);
    m_Disabled.EndContact(contact);
    contact->SetEnabled(true);
    Collision2D* record = Find(*contact);
    if (record == nullptr)
        return;
    // Only the end of the pair's last contact may change the mode.
    if (--record->touchCount > 0)
        return;
    // A pair with a disabled or inactive collider is dropped at the next report without an Exit,
    // even if its Enter was sent.
    if (!IsLive(record->collider) || !IsLive(record->otherCollider))
    {
        record->mode = Collision2D::kContactNone;
        return;
    }
    // None and Suspended were set on purpose before the shapes went, and the end callbacks this
    // causes must not overwrite them. Otherwise the reported flag decides: a pair that began and
    // ended between two reports still owes both messages.
    if (record->mode != Collision2D::kContactNone && record->mode != Collision2D::kContactSuspended)
        record->mode = record->reported ? Collision2D::kContactExit : Collision2D::kContactEnterExit;
}

// Each copy is pushed with the mode it is to be delivered with, before the record moves on. A pair
// that begins, stays for two reports and ends gives Enter, Stay, Stay, Exit. No message is sent
// inside the loop, so no receiver can disturb the iterator; the erasing cases use continue to skip
// the increment, as erase already returns the next record.
void CollisionListener2D::QueueReports()
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
    {
        Collision2D& record = it->second;
        switch (record.mode)
        {
        case Collision2D::kContactNone:
            it = m_Contacts.erase(it);
            continue;
        case Collision2D::kContactEnter:
            // EndContact relies on this flag to choose Exit over EnterExit later.
            record.reported = true;
            m_Reports.push_back(record);
            record.mode = Collision2D::kContactStay;
            break;
        case Collision2D::kContactStay:
        {
            record.reported = true;
            // A pair whose bodies sleep, or that has none, is quiet while it stays.
            const bool awake = (record.rigidbody != nullptr && !record.rigidbody->IsSleeping()) ||
                               (record.otherRigidbody != nullptr && !record.otherRigidbody->IsSleeping());
            if (awake)
                m_Reports.push_back(record);
            break;
        }
        case Collision2D::kContactExit:
            m_Reports.push_back(record);
            it = m_Contacts.erase(it);
            continue;
        case Collision2D::kContactEnterExit:
            // Two copies from one record, Enter first, so receivers see a matched pair of
            // messages.
            record.mode = Collision2D::kContactEnter;
            m_Reports.push_back(record);
            record.mode = Collision2D::kContactExit;
            m_Reports.push_back(record);
            it = m_Contacts.erase(it);
            continue;
        case Collision2D::kContactSuspended:
            // Still suspended at the report means that no new contact resumed the pair, so it ends
            // here.
            record.mode = Collision2D::kContactExit;
            m_Reports.push_back(record);
            it = m_Contacts.erase(it);
            continue;
        }
        ++it;
    }
}

void CollisionListener2D::ReportCollisions()
{
    QueueReports();
    // By index: the queue does not grow while it is delivered, but a report may mark its entries.
    for (size_t i = 0; i < m_Reports.size(); ++i)
        Deliver(m_Reports[i]);
    m_Reports.clear();
}

void CollisionListener2D::Deliver(Collision2D& copy)
{
    // Indices 0 and 1 are the collider's side, 2 and 3 the other's; the tests on i below depend on
    // this order. A collider without a body leaves a null entry, which is skipped.
    Derud::Component* receivers[4] = {copy.rigidbody, copy.collider, copy.otherRigidbody, copy.otherCollider};
    // A collider on its body's own object hears the message through the body's send.
    if (copy.rigidbody != nullptr && copy.rigidbody->GetGameObjectPtr() == copy.collider->GetGameObjectPtr())
        receivers[1] = nullptr;
    if (copy.otherRigidbody != nullptr && copy.otherRigidbody->GetGameObjectPtr() == copy.otherCollider->GetGameObjectPtr())
        receivers[3] = nullptr;
    const bool checkChanges = ChangeStopsCallbacks();
    // Taken once: a receiver that disables a collider of the pair marks the copy None, which
    // must not turn the later receivers' Enter or Exit into a Stay.
    const int kind = copy.mode == Collision2D::kContactEnter ? 1 : (copy.mode == Collision2D::kContactExit ? 2 : 0);
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0 && checkChanges && Stopped(copy))
            return;
        if (receivers[i] == nullptr || receivers[i]->GetGameObjectPtr() == nullptr)
            continue;
        MessageData data;
        if (copy.isTrigger)
        {
            static MessageIdentifier* const kTriggerMessages[3] = {&kTriggerStay2D, &kTriggerEnter2D, &kTriggerExit2D};
            // Trigger messages carry just the opposite collider: the first side receives
            // otherCollider, the second collider.
            data.SetPointer(i < 2 ? copy.otherCollider : copy.collider, CLASS_Collider2D);
            receivers[i]->SendMessageAny(*kTriggerMessages[kind], data);
            continue;
        }
        static MessageIdentifier* const kCollisionMessages[3] = {&kCollisionStay2D, &kCollisionEnter2D, &kCollisionExit2D};
        // The first two receivers read the pair from their own side.
        copy.flipped = i < 2;
        data.SetPointer(&copy, kMessageParameterCollision2D);
        receivers[i]->SendMessageAny(*kCollisionMessages[kind], data);
    }
}

// Records already None stay None, so a later Suspended cannot revive a dropped pair. Queued copies
// become None whatever mode is asked for.
void CollisionListener2D::SetColliderCollisions(const Collider2D* collider, Collision2D::ContactMode mode)
{
    for (auto& entry : m_Contacts)
        if (entry.second.mode != Collision2D::kContactNone && Holds(entry.second, collider))
            entry.second.mode = mode;
    for (Collision2D& copy : m_Reports)
        if (Holds(copy, collider))
            copy.mode = Collision2D::kContactNone;
}

// Unlike SetColliderCollisions with None, this erases at once, so end callbacks arriving
// afterwards find no record and leave the pair alone.
template<class Involves>
void CollisionListener2D::Forget(Involves involves)
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
        it = involves(it->second) ? m_Contacts.erase(it) : std::next(it);
    // Copies queued for the running report stay (their messages are skipped, not freed).
    for (Collision2D& copy : m_Reports)
        if (involves(copy))
            copy.mode = Collision2D::kContactNone;
}

void CollisionListener2D::DestroyColliderCollisions(const Collider2D* collider)
{
    Forget([collider](const Collision2D& record) { return Holds(record, collider); });
}

void CollisionListener2D::DestroyRigidbodyCollisions(const Rigidbody2D* body)
{
    Forget([body](const Collision2D& record) { return record.rigidbody == body || record.otherRigidbody == body; });
}

void CollisionListener2D::Clear()
{
    m_Contacts.clear();
    m_Reports.clear();
    m_Disabled.Clear();
}

bool CollisionListener2D::IsTouching(const Collider2D* a, const Collider2D* b) const
{
    if (a == b)
        return false;
    const Collision2D* record = FindRecord(a, b);
    return record != nullptr && Touching(*record);
}

// Walks all records, so the cost grows with the number of pairs in the world. A collider on layer
// 8 matches a mask with bit 256 set; the & 31 keeps the shift within the 32 bits.
bool CollisionListener2D::IsTouchingLayers(const Collider2D* collider, int layerMask) const
{
    for (const auto& entry : m_Contacts)
    {
        const Collision2D& record = entry.second;
        if (!Touching(record) || !Holds(record, collider))
            continue;
        const Collider2D* other = record.collider == collider ? record.otherCollider : record.collider;
        if (other->GetGameObjectPtr() != nullptr && (uint32_t(layerMask) & (1u << (other->GetGameObject().GetLayer() & 31))) != 0)
            return true;
    }
    return false;
}
