#pragma once

#include "Runtime/Physics2D/Box2DDisabledContacts.h"
#include "Runtime/Physics2D/Collision2D.h"

#include <box2d/box2d.h>

#include <unordered_map>
#include <utility>
#include <vector>

// The world's contact listener: one record per pair of touching colliders while the world steps,
// turned after each step into the script messages "OnCollisionEnter2D" / "Stay2D" / "Exit2D" and
// "OnTriggerEnter2D" / "Stay2D" / "Exit2D". The records also answer the touch tests.
//
// Owned by Physics2DState beside the world; main thread only (the library calls it from the step
// and from body and fixture destruction). A library end or pre-solve for a pair without record is
// ignored: the colliders keep the invariant that begun contacts have records, but a contact of a
// fixture made outside them must not crash the step.
class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // The messages of the records since the last report; call once per fixed step.
    void ReportCollisions();

    // Before a collider destroys its shapes: Suspended to rebuild them, None to drop the pairs.
    void SetColliderCollisions(const Collider2D* collider, Collision2D::ContactMode mode);
    void DestroyColliderCollisions(const Collider2D* collider);
    void DestroyRigidbodyCollisions(const Rigidbody2D* body);
    // The world went: every record with it.
    void Clear();

    bool IsTouching(const Collider2D* a, const Collider2D* b) const;
    bool IsTouchingLayers(const Collider2D* collider, int layerMask) const;

    Box2DDisabledContacts& GetDisabledContacts() { return m_Disabled; }
    int GetRecordCount() const { return int(m_Contacts.size()); }
    const Collision2D* FindRecord(const Collider2D* a, const Collider2D* b) const;

private:
    typedef std::pair<const Collider2D*, const Collider2D*> PairKey;
    struct PairHash
    {
        size_t operator()(const PairKey& key) const;
    };

    static PairKey KeyOf(const Collider2D* a, const Collider2D* b);
    Collision2D* Find(const b2Contact& contact);
    static void Fill(Collision2D& record, const b2Contact& contact, Collision2D::ContactMode mode);
    void Deliver(Collision2D& copy);
    void QueueReports();
    // Erases the records `involves` names and marks its queued copies None.
    template<class Involves>
    void Forget(Involves involves);

    std::unordered_map<PairKey, Collision2D, PairHash> m_Contacts;
    std::vector<Collision2D> m_Reports;
    Box2DDisabledContacts m_Disabled;
};
