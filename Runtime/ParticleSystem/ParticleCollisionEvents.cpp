#include "Runtime/ParticleSystem/ParticleCollisionEvents.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

namespace
{
bool SortCollisionEventsByGameObject(const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
{
    return a.receiverInstanceID < b.receiverInstanceID;
}

// The game object of the receiving component, or null when it is gone.
Derud::GameObject* ReceiverGameObject(int32_t receiverInstanceID)
{
    Object* object = Object::IDToPointer(receiverInstanceID);
    Derud::Component* component = dynamic_cast<Derud::Component*>(object);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}
}

CollisionEvents::CollisionEvents() : m_Events{dynamic_array<ParticleCollisionEvent>(kMemParticles), dynamic_array<ParticleCollisionEvent>(kMemParticles)}
{
}

void CollisionEvents::Clear()
{
    for (dynamic_array<ParticleCollisionEvent>& events : m_Events)
    {
        events.clear();
    }
}

void CollisionEvents::SortCollisionEventThreadArray()
{
    dynamic_array<ParticleCollisionEvent>& events = m_Events[m_CurrentThreadArray];
    std::sort(events.begin(), events.end(), &SortCollisionEventsByGameObject);
}

void CollisionEvents::SwapCollisionEventArrays()
{
    m_CurrentThreadArray = (m_CurrentThreadArray + 1) % 2;
    m_Events[m_CurrentThreadArray].clear();
}

void CollisionEvents::SendCollisionEvents(Derud::Component& system) const
{
    if (system.GetGameObjectPtr() == nullptr)
        return;
    const int32_t ownID = system.GetGameObjectInstanceID();
    auto systemObject = [ownID] { return dynamic_cast<Derud::GameObject*>(Object::IDToPointer(ownID)); };
    // The handlers run script code, which may step this system again (swapping and freeing these
    // arrays), destroy it with its store, or destroy any game object: the receivers are taken
    // first, one per run, and every object is looked up again before each message.
    dynamic_array<int32_t> receivers(kMemTempAlloc);
    for (const ParticleCollisionEvent& event : ScriptArray())
        if (receivers.empty() || receivers.back() != event.receiverInstanceID)
            receivers.push_back(event.receiverInstanceID);
    for (const int32_t receiver : receivers)
    {
        Derud::GameObject* hit = ReceiverGameObject(receiver);
        if (hit == nullptr)
            continue;
        Derud::GameObject* own = systemObject();
        if (own == nullptr)
            return;
        MessageData toSystem;
        toSystem.SetPointer(hit, CLASS_GameObject);
        own->SendMessageAny(kParticleCollisionEvent, toSystem);
        hit = ReceiverGameObject(receiver);
        own = systemObject();
        if (own == nullptr)
            return;
        if (hit == nullptr)
            continue;
        MessageData toHit;
        toHit.SetPointer(own, CLASS_GameObject);
        hit->SendMessageAny(kParticleCollisionEvent, toHit);
    }
}

int32_t CollisionEvents::GetCollisionEvents(int32_t gameObjectInstanceID, MonoParticleCollisionEvent* records,
                                            int32_t capacity) const
{
    const dynamic_array<ParticleCollisionEvent>& events = ScriptArray();
    size_t first = 0;
    for (; first < events.size(); ++first)
    {
        Derud::GameObject* go = ReceiverGameObject(events[first].receiverInstanceID);
        if (go != nullptr && go->GetInstanceID() == gameObjectInstanceID)
            break;
    }
    if (first == events.size() || capacity <= 0)
        return 0;
    // The run goes on through the events of every component of that game object that follow
    // (a game object with two colliders receives under two ids, sorted next to each other).
    int32_t receiver = events[first].receiverInstanceID;
    int32_t written = 0;
    for (size_t i = first; i < events.size() && written < capacity; ++i)
    {
        if (events[i].receiverInstanceID != receiver)
        {
            Derud::GameObject* go = ReceiverGameObject(events[i].receiverInstanceID);
            if (go == nullptr || go->GetInstanceID() != gameObjectInstanceID)
                break;
            receiver = events[i].receiverInstanceID;
        }
        MonoParticleCollisionEvent& record = records[written++];
        record.intersection = events[i].intersection;
        record.normal = events[i].normal;
        record.velocity = events[i].velocity;
        record.colliderInstanceID = events[i].colliderInstanceID;
    }
    return written;
}
