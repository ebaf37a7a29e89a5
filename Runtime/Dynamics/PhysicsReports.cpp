/*
 * Collects the SDK's trigger, contact and joint-break callbacks and later turns them into messages
 * to game objects. The callbacks fill lists; ProcessRecordedReports empties them, sending trigger
 * enters and exits, then stays, then contacts, then joint breaks. Touching trigger pairs are
 * remembered by shape pair, in m_StayStates when a receiver handles stay messages and otherwise in
 * m_EnterCache. A pair that ends is marked and its key queued, which is possible in the middle of
 * a loop over the map; ExecuteDeferredTriggerErase removes it afterwards.
 */
#include "Runtime/Dynamics/PhysicsReports.h"

#include "External/PhysicsSDK/Joint.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Shape.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/Rigidbody.h"

using namespace PhysicsSDK;

namespace
{
// The cast is unchecked: userData must have been stored as a Collider pointer, not as a pointer to
// one of its bases.
Collider* ColliderOf(const Shape* shape)
{
    return shape ? static_cast<Collider*>(shape->userData) : nullptr;
}

Rigidbody* BodyOf(RigidActor* actor)
{
    return actor ? static_cast<Rigidbody*>(actor->userData) : nullptr;
}

// A null actor or one that is not dynamic counts as standing still.
Vec3 LinearVelocity(RigidActor* actor)
{
    const RigidDynamic* dynamic = actor ? actor->isRigidDynamic() : nullptr;
    return dynamic ? dynamic->getLinearVelocity() : Vec3(0, 0, 0);
}

void Send(Derud::Component& receiver, const MessageIdentifier& message, MessageData& data)
{
    receiver.GetGameObject().SendMessageAny(message, data);
}

void SendCollider(Derud::Component& receiver, const MessageIdentifier& message, Collider& argument)
{
    MessageData data;
    data.SetPointer(&argument, CLASS_Collider);
    Send(receiver, message, data);
}

// Side 0 then side 1, each addressed through its body, or its collider when static.
void SendCollisionToBothSides(Collision& collision, const MessageIdentifier& message)
{
    for (int side = 0; side < 2; ++side)
    {
        // Both receivers get a pointer to the same Collision, so the flag has to be set anew
        // before each send.
        collision.flipped = side == 1;
        Derud::Component* receiver = collision.rigidbody[side];
        if (!receiver)
            receiver = collision.collider[side];
        // A side without a receiver is skipped on its own; the other side still gets its message.
        if (!receiver || !receiver->GetGameObjectPtr())
            continue;
        MessageData data;
        data.SetPointer(&collision, kMessageParameterCollision);
        Send(*receiver, message, data);
    }
}

bool ReceivesStay(const Derud::Component* component)
{
    return component && component->GetGameObjectPtr() &&
           (component->GetGameObject().GetSupportedMessages() & kSupportsTriggerStay) != 0;
}

}

// Tells each side about the other. With a trigger T that has no body, and a collider O on a child
// of body B, T's object hears of O and B's object hears of T; O's own object hears of T only if O
// is a trigger as well.
void SendTriggerEvent(const MessageIdentifier& message, Collider& trigger, Collider& other)
{
    SendCollider(trigger, message, other);
    Rigidbody* otherBody = other.GetRigidbody();
    if (otherBody)
        SendCollider(*otherBody, message, trigger);
    else
        SendCollider(other, message, trigger);
    // The game object comparison, here and for the trigger's body below, keeps an object that
    // holds both body and collider from getting the same message twice.
    if (otherBody && otherBody->GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        SendCollider(other, message, trigger);
    Rigidbody* triggerBody = trigger.GetRigidbody();
    if (triggerBody && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        SendCollider(*triggerBody, message, other);
}

// --- recording ----------------------------------------------------------------------------------

void PhysicsReports::onTrigger(TriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TriggerPair& pair = pairs[i];
        RecordedTrigger record;
        record.status = int(pair.status);
        if (pair.flags & (TriggerPairFlag::eREMOVED_SHAPE_TRIGGER | TriggerPairFlag::eREMOVED_SHAPE_OTHER))
        {
            // The shapes are gone: only the colliders the maps remember can be told.
            const ShapePair key(pair.triggerShape, pair.otherShape);
            TriggerState taken;
            // Both maps are searched without short-circuiting, because a pair copied by
            // AddToTriggerStayStatesIfRequired sits in both and has to be marked in both. A miss
            // leaves `taken` as it was, so the second search cannot wipe the first one's result.
            const bool inStay = Mark(m_StayStates, m_StayErase, key, &taken);
            const bool inEnter = Mark(m_EnterCache, m_EnterErase, key, &taken);
            if (!inStay && !inEnter)
                continue;
            record.trigger = taken.trigger;
            record.other = taken.other;
        }
        else
        {
            record.trigger = ColliderOf(pair.triggerShape);
            record.other = ColliderOf(pair.otherShape);
        }
        m_Triggers.push_back(record);
    }
}

void PhysicsReports::onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count)
{
    if ((header.flags & (ContactPairHeaderFlag::eREMOVED_ACTOR_0 | ContactPairHeaderFlag::eREMOVED_ACTOR_1)) || count == 0)
        return;
    // Actor 0 minus actor 1, shared by all pairs of the header: (3, 0, 0) against a static actor
    // gives (3, 0, 0).
    const Vector3f relativeVelocity = FromPx(LinearVelocity(header.actors[0]) - LinearVelocity(header.actors[1]));
    for (uint32_t i = 0; i < count; ++i)
    {
        const ContactPair& pair = pairs[i];
        // Drops this pair only, before its shapes are read for their colliders.
        if (pair.flags & (ContactPairFlag::eREMOVED_SHAPE_0 | ContactPairFlag::eREMOVED_SHAPE_1))
            continue;
        Collision collision;
        collision.status = int(pair.events);
        collision.rigidbody[0] = BodyOf(header.actors[0]);
        collision.rigidbody[1] = BodyOf(header.actors[1]);
        collision.collider[0] = ColliderOf(pair.shapes[0]);
        collision.collider[1] = ColliderOf(pair.shapes[1]);
        collision.relativeVelocity = relativeVelocity;
        ContactPairPoint points[kMaxContactPointsPerPair];
        // Contacts beyond the buffer's size are left out, and so is their share of the impulse
        // sum.
        const uint32_t n = pair.contactCount ? pair.extractContacts(points, kMaxContactPointsPerPair) : 0;
        const bool impulses = (pair.flags & ContactPairFlag::eINTERNAL_HAS_IMPULSES) != 0;
        for (uint32_t p = 0; p < n; ++p)
        {
            ContactPoint point;
            point.collider[0] = collision.collider[0];
            point.collider[1] = collision.collider[1];
            point.point = FromPx(points[p].position);
            point.normal = FromPx(points[p].normal);
            collision.contacts.push_back(point);
            if (impulses)
                collision.impulse += FromPx(points[p].impulse);
        }
        m_Contacts.push_back(std::move(collision));
    }
}

// --- messages -----------------------------------------------------------------------------------

void PhysicsReports::ProcessRecordedReports()
{
    {
        // Immediate destruction is refused while reports run: the records point at live components.
        ImmediateDestructionOff off;
        // Enters and exits go first: a pair that ended is marked by then and gets no stay, while a
        // pair that entered into m_StayStates gets its first stay in the same pass.
        ProcessTriggerEntersAndExits();
        ProcessTriggerStays();
        ProcessContacts();
    }
    // Outside the guard's scope because it destroys the broken joints; it sets a guard of its own
    // around each message.
    ProcessJointBreaks();
}

void PhysicsReports::onConstraintBreak(ConstraintInfo* constraints, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // The type has to be checked before the cast below, which takes externalReference for an
        // SDK joint.
        if (constraints[i].type != kJointConstraintType || !constraints[i].externalReference)
            continue;
        const auto* sdkJoint = static_cast<const PhysicsSDK::Joint*>(constraints[i].externalReference);
        if (const auto* joint = static_cast<const Derud::Joint*>(sdkJoint->userData))
            m_BrokenJoints.push_back(joint->GetInstanceID());
    }
}

void PhysicsReports::ProcessJointBreaks()
{
    // By instance id: a handler may destroy joints that broke in the same step.
    std::vector<int> ids;
    ids.swap(m_BrokenJoints);
    for (const int id : ids)
    {
        Derud::Joint* joint = PPtr<Derud::Joint>(id).Resolve();
        if (!joint || !joint->GetGameObjectPtr())
            continue;
        // An inactive object, or a joint without its SDK joint, gets no message, but the joint is
        // still destroyed below.
        if (joint->GetGameObject().IsActive() && joint->GetSDKJoint())
        {
            Vector3f linear, angular;
            joint->GetCurrentForces(linear, angular);
            ImmediateDestructionOff off;
            MessageData data;
            // Only the linear force is reported: (3, 0, 4) sends 5.
            data.SetFloat(Magnitude(linear));
            joint->GetGameObject().SendMessageAny(kJointBreak, data);
        }
        // Resolved again because the handler may have destroyed the joint, which would leave the
        // earlier pointer dangling.
        if (Derud::Joint* still = PPtr<Derud::Joint>(id).Resolve(); still && still->GetGameObjectPtr())
            DestroyObjectHighLevel(still, true);
    }
}

// Covers every receiver SendTriggerEvent can address; one that handles stay messages is enough.
// The answer is taken once, at the enter.
bool PhysicsReports::WantsStay(const Collider& trigger, const Collider& other) const
{
    const Rigidbody* otherBody = other.GetRigidbody();
    const Rigidbody* triggerBody = trigger.GetRigidbody();
    return ReceivesStay(&trigger) || ReceivesStay(&other) ||
           (otherBody ? ReceivesStay(otherBody) : ReceivesStay(&other)) ||
           (triggerBody ? ReceivesStay(triggerBody) : ReceivesStay(&trigger));
}

void PhysicsReports::ProcessTriggerEntersAndExits()
{
    // Handlers may add records (a collider disabled in a handler is reported by the next step),
    // so the list is taken first.
    std::vector<RecordedTrigger> records;
    records.swap(m_Triggers);
    for (const RecordedTrigger& record : records)
    {
        // A collider that has lost its shape since the recording gets neither enter nor exit.
        if (!record.trigger || !record.other || !record.trigger->GetShape() || !record.other->GetShape())
            continue;
        const ShapePair key(record.trigger->GetShape(), record.other->GetShape());
        if (record.status == PairFlag::eNOTIFY_TOUCH_LOST)
        {
            // The exit is sent whether or not a live entry is found, since onTrigger may already
            // have marked it.
            Mark(m_StayStates, m_StayErase, key, nullptr);
            Mark(m_EnterCache, m_EnterErase, key, nullptr);
            SendTriggerEvent(kExitTrigger, *record.trigger, *record.other);
        }
        else if (record.status == PairFlag::eNOTIFY_TOUCH_FOUND)
        {
            TriggerMap& map = WantsStay(*record.trigger, *record.other) ? m_StayStates : m_EnterCache;
            // Overwriting also revives an entry marked earlier in the pass: after an exit and a
            // new enter its key is still queued, but EraseMarked spares it because the mark is
            // gone.
            map[key] = TriggerState{false, record.trigger, record.other};
            SendTriggerEvent(kEnterTrigger, *record.trigger, *record.other);
        }
    }
}

void PhysicsReports::ProcessTriggerStays()
{
    for (auto& [key, state] : m_StayStates)
    {
        if (state.marked)
            continue;
        // The key keeps the shapes of the enter. If a collider has another shape by now, or none,
        // the entry is retired without an exit message.
        const bool current = state.trigger && state.other && state.trigger->GetShape() == key.first &&
                             state.other->GetShape() == key.second && key.first && key.second;
        if (current)
            SendTriggerEvent(kStayTrigger, *state.trigger, *state.other);
        else
        {
            state.marked = true;
            m_StayErase.push_back(key);
        }
    }
}

void PhysicsReports::ProcessContacts()
{
    std::vector<Collision> contacts;
    contacts.swap(m_Contacts);
    for (Collision& collision : contacts)
    {
        // The status is a set of bits, tested one by one: a pair both found and lost gets its
        // enter first, then its exit.
        if (collision.status & PairFlag::eNOTIFY_TOUCH_FOUND)
            SendCollisionToBothSides(collision, kEnterContact);
        if (collision.status & PairFlag::eNOTIFY_TOUCH_LOST)
            SendCollisionToBothSides(collision, kExitContact);
        if (collision.status & PairFlag::eNOTIFY_TOUCH_PERSISTS)
            SendCollisionToBothSides(collision, kStayContact);
    }
}

// --- bookkeeping --------------------------------------------------------------------------------

size_t PhysicsReports::LiveCount(const TriggerMap& map)
{
    // Marked entries stay in the map until the deferred erase, so size() would count them too.
    size_t n = 0;
    for (const auto& entry : map)
        n += entry.second.marked ? 0 : 1;
    return n;
}

// Answers true only for a live entry, which it marks and queues; `taken` gets the copy made before
// the marking.
bool PhysicsReports::Mark(TriggerMap& map, std::vector<ShapePair>& erase, const ShapePair& key, TriggerState* taken)
{
    auto it = map.find(key);
    if (it == map.end() || it->second.marked)
        return false;
    if (taken)
        *taken = it->second;
    it->second.marked = true;
    erase.push_back(key);
    return true;
}

void PhysicsReports::EraseMarked(TriggerMap& map, std::vector<ShapePair>& erase)
{
    for (const ShapePair& key : erase)
    {
        auto it = map.find(key);
        // A key may be queued twice, when its entry was marked, revived and marked again; the
        // second lookup then finds nothing.
        if (it != map.end() && it->second.marked)
            map.erase(it);
    }
    erase.clear();
}

// Must not run inside a loop over either map, as erasing the current entry would invalidate the
// loop's iterator.
void PhysicsReports::ExecuteDeferredTriggerErase()
{
    EraseMarked(m_StayStates, m_StayErase);
    EraseMarked(m_EnterCache, m_EnterErase);
}

namespace
{
bool Involves(const Collider* a, const Collider* b, const Rigidbody* body, const Collider* collider)
{
    // A given collider decides alone and the body is ignored; the body counts only when the
    // collider is null.
    if (collider)
        return a == collider || b == collider;
    return body && ((a && a->GetRigidbody() == body) || (b && b->GetRigidbody() == body));
}
}

void PhysicsReports::AddToTriggerStayStatesIfRequired(const Rigidbody* body, const Collider* collider)
{
    for (const auto& [key, state] : m_EnterCache)
    {
        if (state.marked || !state.trigger || !state.other || !Involves(state.trigger, state.other, body, collider))
            continue;
        // The pair is copied, not moved: the entry in m_EnterCache stays live. Whether anyone
        // handles stay messages is not checked here, so that is up to the caller.
        m_StayStates[ShapePair(state.trigger->GetShape(), state.other->GetShape())] =
            TriggerState{false, state.trigger, state.other};
    }
}

void PhysicsReports::RemoveFromTriggerEnterCacheIfRequired(const Rigidbody* body, const Collider* collider)
{
    // Goes through both maps despite the name. Entries are only marked, and no exit is sent for
    // them.
    for (auto* map : {&m_EnterCache, &m_StayStates})
    {
        std::vector<ShapePair>& erase = map == &m_EnterCache ? m_EnterErase : m_StayErase;
        for (auto& [key, state] : *map)
            if (!state.marked && Involves(state.trigger, state.other, body, collider))
            {
                state.marked = true;
                erase.push_back(key);
            }
    }
}

// Forgets everything without sending a message. Not for use from a handler, since
// ProcessTriggerStays may be looping over m_StayStates.
void PhysicsReports::Clear()
{
    m_StayStates.clear();
    m_StayErase.clear();
    m_EnterCache.clear();
    m_EnterErase.clear();
    m_Triggers.clear();
    m_Contacts.clear();
    m_BrokenJoints.clear();
}
