/*
 * Turns Bullet's contact manifolds into found, persisting and lost touch reports for pairs of
 * shapes. In a step, classifyManifolds runs between collision detection and the solver: it filters
 * the shapes behind the contact points, records the touching pairs and deletes points the solver
 * must not see. finishStep follows once impulses exist and compares the new touching map with that
 * of the step before. Between steps, forgetShape and forgetActor clear or mark what refers to
 * departing objects, and deliver hands over the queued reports. The maps hold raw pointers, so a
 * shape must be forgotten before it is freed.
 */
#include "External/PhysicsSDK/ScenePairs.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/Shape.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace PhysicsSDK {

namespace {
FilterObjectAttributes AttributesOf(const Shape& shape)
{
    RigidActor* actor = shape.getActor();
    FilterObjectAttributes a = actor->getType() == ActorType::eRIGID_DYNAMIC ? FilterObjectType::eRIGID_DYNAMIC
                                                                               : FilterObjectType::eRIGID_STATIC;
    if (const RigidDynamic* body = actor->isRigidDynamic(); body && body->isKinematic())
        a |= FilterObjectFlag::eKINEMATIC;
    if (shape.isTrigger())
        a |= FilterObjectFlag::eTRIGGER;
    return a;
}

RigidActor* ActorOf(const btCollisionObject* object)
{
    return static_cast<RigidActor*>(object->getUserPointer());
}
}

FilterFlags DefaultSimulationFilterShader(FilterObjectAttributes attributes0, FilterData, FilterObjectAttributes attributes1,
                                          FilterData, PairFlags& pairFlags, const void*, uint32_t)
{
    const bool trigger = ((attributes0 | attributes1) & FilterObjectFlag::eTRIGGER) != 0;
    pairFlags = trigger ? PairFlags(PairFlag::eTRIGGER_DEFAULT) : PairFlags(PairFlag::eCONTACT_DEFAULT);
    return FilterFlag::eDEFAULT;
}

// Returns how many points were written: 5 contacts with room for 3 give 3. The points belong to a
// list local to deliver, so this works only during the onContact call.
uint32_t ContactPair::extractContacts(ContactPairPoint* buffer, uint32_t capacity) const
{
    const uint32_t n = std::min<uint32_t>(capacity, contactCount);
    std::copy(points, points + n, buffer);
    return n;
}

// Both argument orders give one key: serials 9 and 4 give {4, 9} either way. The filter cache and
// the touching maps depend on it.
PairKey ScenePairs::KeyOf(const Shape& a, const Shape& b)
{
    return a.serial() < b.serial() ? PairKey{a.serial(), b.serial()} : PairKey{b.serial(), a.serial()};
}

// The shader's answer stays until forgetFilter drops it, so changed filter data has no effect on a
// cached pair before that. The returned reference survives the adding of other pairs, because
// unordered_map does not move its elements on a rehash; erasing the pair ends it.
const FilteredPair& ScenePairs::filter(Shape& a, Shape& b)
{
    const PairKey key = KeyOf(a, b);
    auto it = mFiltered.find(key);
    if (it != mFiltered.end())
        return it->second;
    FilteredPair pair;
    pair.shapes[0] = a.serial() < b.serial() ? &a : &b;
    pair.shapes[1] = pair.shapes[0] == &a ? &b : &a;
    Shape& s0 = *pair.shapes[0];
    Shape& s1 = *pair.shapes[1];
    pair.trigger = s0.isTrigger() || s1.isTrigger();
    // Two triggers never pair up, and a shape outside simulation pairs with nothing. Such pairs
    // skip the shader but are cached too, with participates false.
    const bool eligible = s0.takesPartInSimulation() && s1.takesPartInSimulation() && !(s0.isTrigger() && s1.isTrigger());
    if (eligible)
    {
        const SceneDesc& desc = mScene.getDesc();
        PairFlags flags = 0;
        const FilterFlags result = desc.filterShader(AttributesOf(s0), s0.getSimulationFilterData(), AttributesOf(s1),
                                                     s1.getSimulationFilterData(), flags, desc.filterShaderData,
                                                     desc.filterShaderDataSize);
        pair.participates = (result & (FilterFlag::eKILL | FilterFlag::eSUPPRESS)) == 0;
        pair.flags = pair.participates ? flags : 0;
        pair.solve = pair.participates && !pair.trigger && (flags & PairFlag::eSOLVE_CONTACT);
    }
    return mFiltered.emplace(key, pair).first->second;
}

// The first close point of a pair creates its entry and later points reuse it. Flags and actors
// are copied in, so a lost report can still be built after the filter cache has dropped the pair.
ScenePairs::Touch& ScenePairs::touch(const FilteredPair& pair)
{
    const PairKey key{pair.shapes[0]->serial(), pair.shapes[1]->serial()};
    auto [it, added] = mTouching.try_emplace(key);
    if (added)
    {
        Touch& t = it->second;
        t.shapes[0] = pair.shapes[0];
        t.shapes[1] = pair.shapes[1];
        t.actors[0] = pair.shapes[0]->getActor();
        t.actors[1] = pair.shapes[1]->getActor();
        t.flags = pair.flags;
        t.trigger = pair.trigger;
    }
    return it->second;
}

void ScenePairs::addPoint(Touch& touch, const btManifoldPoint& cp, bool swapped, bool withImpulse)
{
    ContactPairPoint p;
    p.position = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5));
    // Bullet's normal points from its body B to its body A; ours from shape 1 to shape 0.
    const Vec3 normalOnB = FromBt(cp.m_normalWorldOnB);
    p.normal = swapped ? -normalOnB : normalOnB;
    p.separation = float(cp.getDistance());
    // The impulse is a vector along the reported normal, friction left out: 5 along (0, 1, 0)
    // gives (0, 5, 0).
    if (withImpulse)
        p.impulse = p.normal * float(cp.getAppliedImpulse());
    touch.points.push_back(p);
}

void ScenePairs::classifyManifolds(btDispatcher& dispatcher)
{
    // The last step's touches become the previous ones, and the older map is emptied for reuse.
    // This must come before the first touch call of the step.
    mPreviousTouching.swap(mTouching);
    mTouching.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        RigidActor* a0 = ActorOf(m->getBody0());
        RigidActor* a1 = ActorOf(m->getBody1());
        // Runs from the last point down because removeContactPoint fills the gap with the last
        // point, which has been examined by then. Counting up would skip the moved point.
        for (int j = m->getNumContacts() - 1; j >= 0; --j)
        {
            const btManifoldPoint& cp = m->getContactPoint(j);
            Shape* s0 = a0->shapeOfChild(cp.m_index0);
            Shape* s1 = a1->shapeOfChild(cp.m_index1);
            if (!s0 || !s1)
            {
                m->removeContactPoint(j);
                continue;
            }
            const FilteredPair& pair = filter(*s0, *s1);
            if (!pair.participates)
            {
                m->removeContactPoint(j);
                continue;
            }
            // Triggers touch while they overlap; contacts within the sum of the contact offsets.
            const float reach = pair.trigger ? 0.0f : s0->getContactOffset() + s1->getContactOffset();
            // With contact offsets of 0.02 each, points up to 0.04 apart count as touching. A
            // farther point of a solved pair stays in the manifold but makes no touch.
            if (cp.getDistance() <= reach)
            {
                Touch& t = touch(pair);
                // Unsolved pairs get their points recorded now, without impulses, because the
                // points are removed below and finishStep will not find them. Solved pairs wait
                // for finishStep, so no point is recorded twice.
                if (!pair.solve && !pair.trigger && (pair.flags & PairFlag::eNOTIFY_CONTACT_POINTS))
                    addPoint(t, cp, pair.shapes[0] != s0, false);
            }
            if (!pair.solve)
                m->removeContactPoint(j);
        }
    }
}

void ScenePairs::carryDormantPairs()
{
    // Bullet does not look at a pair of two sleeping bodies: such a pair touches as it did.
    for (auto& [key, t] : mPreviousTouching)
    {
        if (mTouching.count(key))
            continue;
        if (!t.actors[0]->bulletObject().isActive() && !t.actors[1]->bulletObject().isActive())
        {
            // A copy leaves mPreviousTouching intact, so finishStep finds the pair in both maps
            // and reports it as persisting. The old points are cleared because they do not belong
            // to this step.
            Touch kept = t;
            kept.points.clear();
            mTouching.emplace(key, std::move(kept));
        }
    }
}

void ScenePairs::reportTouch(const PairKey& key, const Touch& t, PairFlag::Enum change, uint16_t pairFlags,
                             uint16_t headerFlags)
{
    if (t.trigger)
    {
        if (change == PairFlag::eNOTIFY_TOUCH_PERSISTS || !(t.flags & change))
            return;
        const int trig = t.shapes[0]->isTrigger() ? 0 : 1;
        TriggerPair tp;
        tp.triggerShape = t.shapes[trig];
        tp.triggerActor = t.actors[trig];
        tp.otherShape = t.shapes[1 - trig];
        tp.otherActor = t.actors[1 - trig];
        tp.status = change;
        // Removal bits follow key order and are translated here to the trigger and other roles:
        // with the trigger at index 1, eREMOVED_SHAPE_1 means that the trigger is gone.
        if (pairFlags & (trig == 0 ? ContactPairFlag::eREMOVED_SHAPE_0 : ContactPairFlag::eREMOVED_SHAPE_1))
            tp.flags |= TriggerPairFlag::eREMOVED_SHAPE_TRIGGER;
        if (pairFlags & (trig == 0 ? ContactPairFlag::eREMOVED_SHAPE_1 : ContactPairFlag::eREMOVED_SHAPE_0))
            tp.flags |= TriggerPairFlag::eREMOVED_SHAPE_OTHER;
        mTriggerReports.push_back(tp);
        return;
    }
    const PairFlags events = t.flags & change;
    if (!events)
        return;
    ContactReport r;
    r.key = key;
    r.actorSerials[0] = t.actors[0]->serial();
    r.actorSerials[1] = t.actors[1]->serial();
    r.header.actors[0] = t.actors[0];
    r.header.actors[1] = t.actors[1];
    r.header.flags = headerFlags;
    r.pair.shapes[0] = t.shapes[0];
    r.pair.shapes[1] = t.shapes[1];
    r.pair.flags = pairFlags;
    r.pair.events = events;
    if (change != PairFlag::eNOTIFY_TOUCH_LOST && (t.flags & PairFlag::eNOTIFY_CONTACT_POINTS))
    {
        r.points = t.points;
        bool impulses = false;
        for (const ContactPairPoint& p : r.points)
            impulses = impulses || p.impulse != Vec3();
        if (impulses)
            r.pair.flags |= ContactPairFlag::eINTERNAL_HAS_IMPULSES;
    }
    mContactReports.push_back(std::move(r));
}

void ScenePairs::finishStep(btDispatcher& dispatcher)
{
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        RigidActor* a0 = ActorOf(m->getBody0());
        RigidActor* a1 = ActorOf(m->getBody1());
        for (int j = 0; j < m->getNumContacts(); ++j)
        {
            const btManifoldPoint& cp = m->getContactPoint(j);
            Shape* s0 = a0->shapeOfChild(cp.m_index0);
            Shape* s1 = a1->shapeOfChild(cp.m_index1);
            if (!s0 || !s1)
                continue;
            auto it = mTouching.find(KeyOf(*s0, *s1));
            if (it == mTouching.end() || !(it->second.flags & PairFlag::eNOTIFY_CONTACT_POINTS))
                continue;
            if (cp.getDistance() <= s0->getContactOffset() + s1->getContactOffset())
                addPoint(it->second, cp, it->second.shapes[0] != s0, true);
        }
    }
    // Must run before the keys are gathered, or sleeping pairs would be reported as lost.
    carryDormantPairs();
    std::vector<PairKey> keys;
    keys.reserve(mTouching.size() + mPreviousTouching.size());
    for (const auto& [key, t] : mTouching)
        keys.push_back(key);
    for (const auto& [key, t] : mPreviousTouching)
        if (!mTouching.count(key))
            keys.push_back(key);
    // Reports in shape creation order, whatever the hash order.
    std::sort(keys.begin(), keys.end());
    // A key in both maps persists, one only in mTouching is new, one only in mPreviousTouching is
    // lost. With {1,2} and {1,3} before and {1,3} and {2,3} now, the reports are {1,2} lost, {1,3}
    // persisting, {2,3} found.
    for (const PairKey& key : keys)
    {
        auto now = mTouching.find(key);
        if (now == mTouching.end())
            reportTouch(key, mPreviousTouching.at(key), PairFlag::eNOTIFY_TOUCH_LOST, 0, 0);
        else if (mPreviousTouching.count(key))
            reportTouch(key, now->second, PairFlag::eNOTIFY_TOUCH_PERSISTS, 0, 0);
        else
            reportTouch(key, now->second, PairFlag::eNOTIFY_TOUCH_FOUND, 0, 0);
    }
}

// Walks the whole cache, since the shape may stand on either side of a key. Recorded touches keep
// their own copy of the flags.
void ScenePairs::forgetFilter(const Shape& shape)
{
    for (auto it = mFiltered.begin(); it != mFiltered.end();)
        it = (it->first.first == shape.serial() || it->first.second == shape.serial()) ? mFiltered.erase(it) : std::next(it);
}

// Changes only reports already queued. Contact reports keep the pointer and gain a removed flag,
// while trigger reports lose the pointer, so onTrigger must expect null actors.
void ScenePairs::forgetActor(const RigidActor& actor)
{
    for (ContactReport& r : mContactReports)
    {
        if (r.header.actors[0] == &actor)
            r.header.flags |= ContactPairHeaderFlag::eREMOVED_ACTOR_0;
        if (r.header.actors[1] == &actor)
            r.header.flags |= ContactPairHeaderFlag::eREMOVED_ACTOR_1;
    }
    for (TriggerPair& tp : mTriggerReports)
    {
        if (tp.triggerActor == &actor)
            tp.triggerActor = nullptr;
        if (tp.otherActor == &actor)
            tp.otherActor = nullptr;
    }
}

// Ends the shape's touches at once: a lost report is queued with the removal flagged, and the
// entry is erased so that the next step does not report it again. The shape and both actors must
// still exist, because reportTouch reads them.
void ScenePairs::forgetShape(Shape& shape, bool actorRemoved)
{
    forgetFilter(shape);
    for (auto it = mTouching.begin(); it != mTouching.end();)
    {
        const int side = it->second.shapes[0] == &shape ? 0 : (it->second.shapes[1] == &shape ? 1 : -1);
        if (side < 0)
        {
            ++it;
            continue;
        }
        const uint16_t pairFlags = side == 0 ? ContactPairFlag::eREMOVED_SHAPE_0 : ContactPairFlag::eREMOVED_SHAPE_1;
        uint16_t headerFlags = 0;
        if (actorRemoved)
            headerFlags = side == 0 ? ContactPairHeaderFlag::eREMOVED_ACTOR_0 : ContactPairHeaderFlag::eREMOVED_ACTOR_1;
        reportTouch(it->first, it->second, PairFlag::eNOTIFY_TOUCH_LOST, pairFlags, headerFlags);
        it = mTouching.erase(it);
    }
}

void ScenePairs::deliver(SimulationEventCallback* callback)
{
    // Both lists are taken over before a callback runs, so reports caused by a callback go to the
    // emptied members and wait for the next deliver. Without a callback the reports are discarded.
    std::vector<TriggerPair> triggers;
    triggers.swap(mTriggerReports);
    std::vector<ContactReport> contacts;
    contacts.swap(mContactReports);
    if (!callback)
        return;
    if (!triggers.empty())
        callback->onTrigger(triggers.data(), uint32_t(triggers.size()));
    // One call per actor pair, its shape pairs together.
    std::stable_sort(contacts.begin(), contacts.end(), [](const ContactReport& a, const ContactReport& b) {
        // Serials are compared because the actors may be freed. Within one actor pair the stable
        // sort keeps the queued order.
        const uint64_t* x = a.actorSerials;
        const uint64_t* y = b.actorSerials;
        return x[0] != y[0] ? x[0] < y[0] : x[1] < y[1];
    });
    std::vector<ContactPair> batch;
    for (size_t i = 0; i < contacts.size();)
    {
        size_t end = i;
        batch.clear();
        uint16_t headerFlags = 0;
        while (end < contacts.size() && contacts[end].actorSerials[0] == contacts[i].actorSerials[0] &&
               contacts[end].actorSerials[1] == contacts[i].actorSerials[1])
        {
            ContactPair p = contacts[end].pair;
            p.points = contacts[end].points.data();
            p.contactCount = uint16_t(contacts[end].points.size());
            batch.push_back(p);
            // Flags of the whole batch are merged, so one removed-actor flag marks the entire
            // call.
            headerFlags |= contacts[end].header.flags;
            ++end;
        }
        ContactPairHeader header = contacts[i].header;
        header.flags = headerFlags;
        callback->onContact(header, batch.data(), uint32_t(batch.size()));
        i = end;
    }
}

} // namespace PhysicsSDK
