#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"

namespace Derud
{
class Component;
}

// One particle's hit of a collider, recorded by the collision module during the update job.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID = 0;
    int32_t receiverInstanceID = 0;     // the component whose game object gets the message

    ParticleCollisionEvent() = default;
    ParticleCollisionEvent(const Vector3f& at, const Vector3f& n, const Vector3f& v, int32_t collider, int32_t receiver)
        : intersection(at), normal(n), velocity(v), colliderInstanceID(collider), receiverInstanceID(receiver) {}
};

// What script code receives of an event (40 bytes, no pointers).
struct MonoParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
};
static_assert(sizeof(MonoParticleCollisionEvent) == 40, "the script collision event is 40 bytes");

// Two arrays: the update job fills the thread array while scripts read the other. The swap,
// the delivery and the reads run on the main thread after the jobs, so no lock.
class CollisionEvents
{
public:
    CollisionEvents();

    void Clear();
    void AddEvent(const ParticleCollisionEvent& event) { m_Events[m_CurrentThreadArray].push_back(event); }
    // Each receiver's events become one run (ascending receiver id, not stable).
    void SortCollisionEventThreadArray();
    // The events just recorded become the script-facing array; the new thread array is emptied.
    void SwapCollisionEventArrays();
    int32_t GetCollisionEventCount() const { return (int32_t)ScriptArray().size(); }
    // "OnParticleCollision" once per receiver: to the system's game object naming the hit one,
    // then to the hit game object naming the system's. Receivers that no longer exist are skipped.
    // A handler may step or destroy the system: the receivers are taken before the first message,
    // and delivery ends once the system's game object is gone.
    void SendCollisionEvents(Derud::Component& system) const;
    // The script-facing events of one game object, at most capacity of them.
    int32_t GetCollisionEvents(int32_t gameObjectInstanceID, MonoParticleCollisionEvent* records, int32_t capacity) const;

    const dynamic_array<ParticleCollisionEvent>& ThreadArray() const { return m_Events[m_CurrentThreadArray]; }
    const dynamic_array<ParticleCollisionEvent>& ScriptArray() const { return m_Events[1 - m_CurrentThreadArray]; }

private:
    dynamic_array<ParticleCollisionEvent> m_Events[2];
    int32_t m_CurrentThreadArray = 0;
};
