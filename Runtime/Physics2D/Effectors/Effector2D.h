#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/Physics2D/Box2DAdapter.h"

#include <box2d/box2d.h>

class Collider2D;

// The collider mask: bit n admits colliders on layer n. Stored as the engine's "BitField".
struct EffectorColliderMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 4;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// One contact between a collider an effector acts through and another collider, seen from the
// effector's side. It points into the world and owns nothing; it lives from the contact's begin
// to its end.
struct EffectorContact
{
    b2Body* effectorBody = nullptr;
    Collider2D* effectorCollider = nullptr;
    b2Fixture* effectorFixture = nullptr;
    int32_t effectorChildIndex = 0;
    b2Body* otherBody = nullptr;
    Collider2D* otherCollider = nullptr;
    b2Fixture* otherFixture = nullptr;
    int32_t otherChildIndex = 0;
    b2Contact* contact = nullptr;
    // Box2D's normal points from fixture A to B: negate it when false to point away from the
    // effector.
    bool effectorIsFixtureA = true;
};

// The abstract base of the effectors (class 248): components that change how bodies move or
// collide while they touch the colliders of the effector's game object that are marked used by
// an effector. The world's contact listener hands every contact begin, pre-solve and end to the
// class; the base records the contacts (for effectors that act each step) and forwards them.
// With the collider mask in use, a layer mask replaces the layer matrix for pairs involving the
// effector's colliders. A game object carries at most one effector. Main thread only.
class Effector2D : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Effector2D, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    Effector2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void BeginContactCallback(EffectorContact& contact) = 0;
    virtual void PreSolveContactCallback(EffectorContact& contact) = 0;
    virtual void ContactUpdateCallback(float timeStep) = 0;
    virtual bool UseContactUpdate() const = 0;
    virtual bool IgnoreContacts() const { return false; }
    virtual bool RequiresCollider() const { return true; }
    virtual bool DesignedForTrigger() const = 0;
    virtual bool DesignedForNonTrigger() const = 0;
    // Re-runs the contact filter of the effector's colliders and wakes the bodies touching them.
    virtual void RecalculateContacts();
    void WakeAllContacts();

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool use);
    int GetColliderMask() const { return int(m_ColliderMask.m_Bits); }
    void SetColliderMask(int mask);
    const dynamic_array<EffectorContact>& GetContacts() const { return m_Contacts; }

    // From the world's contact listener and contact filter.
    static void BeginContact(b2Contact* contact);
    static void PreSolveContact(b2Contact* contact);
    static void EndContact(b2Contact* contact);
    // Whether the pair may collide under the effector mask rule (used instead of the layer matrix
    // when either collider is used by an effector with the mask on).
    static bool CheckEffectorColliderMask(const Collider2D* a, const Collider2D* b);
    // Whether the contact filter must use the mask rule for the pair.
    static bool UsesColliderMask(const Collider2D* a, const Collider2D* b);

protected:
    ~Effector2D() override;

    // The world manifold of a contact; false for contacts without manifold points (triggers),
    // which the effectors that read the normal skip.
    static bool WorldManifold(const EffectorContact& contact, b2WorldManifold& manifold);
    // The contact's normal pointing from the effector's collider to the other.
    static b2Vec2 EffectorNormal(const EffectorContact& contact, const b2WorldManifold& manifold);

    bool m_UseColliderMask = true;
    EffectorColliderMask m_ColliderMask;
    dynamic_array<EffectorContact> m_Contacts;
    // The variation of forces, flows and speeds: seeded with 0, never stored.
    Rand m_Random;

private:
    bool m_UpdateListed = false;
};

// The effector a collider acts through: its game object's, when the collider is used by one.
Effector2D* GetEffectorOfCollider(const Collider2D* collider);

// Clamps of the effectors: NaN goes to the low bound like any value not above it.
namespace effector2d
{
inline constexpr float kMaximumValue = 1000000.0f;
// The single-precision value just under 360 (bit pattern 0x43B3FFFD).
inline constexpr float kMaximumAngle = 359.9999f;
inline float ClampRange(float value, float low, float high)
{
    return value > low ? (value < high ? value : high) : low;
}
inline float ClampSigned(float value)
{
    return ClampRange(value, -kMaximumValue, kMaximumValue);
}
inline float ClampPositive(float value)
{
    return ClampRange(value, 0.0f, kMaximumValue);
}
inline float ClampAngle(float value)
{
    return ClampRange(value, -kMaximumAngle, kMaximumAngle);
}
inline constexpr float kDegreesToRadians = 0.017453292f;
// Wakes a sleeping body, its sleep time starting from 0.
inline void Wake(b2Body& body)
{
    if (!body.IsAwake())
        box2d_adapter::SetAwake(body, true);
}
}

template<class TransferFunction>
void Effector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask");
}
