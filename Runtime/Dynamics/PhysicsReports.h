#pragma once

#include "External/PhysicsSDK/SimulationEvents.h"
#include "Runtime/Dynamics/PhysicsCollision.h"

#include <map>
#include <utility>
#include <vector>

class Collider;
class Rigidbody;
struct MessageIdentifier;

namespace PhysicsSDK
{
class Shape;
}

// Supported-message bits of a game object (beside the collision bits 1 and 2 that the shapes'
// report flags come from): a component handles "OnTriggerStay"; one wants velocity changes.
inline constexpr uint32_t kSupportsTriggerStay = 512;
inline constexpr uint32_t kSupportsVelocityChange = 32;

// The scene's event callback: during fetchResults it only records; after the write-back of the
// step ProcessRecordedReports turns the records into the trigger and collision messages, and
// ExecuteDeferredTriggerErase then drops the trigger pairs marked on the way.
//
// Entered trigger pairs are kept by shape pair, so stays can be sent every step and a pair whose
// shape the SDK already removed still names its colliders. Pairs where some game object handles
// "OnTriggerStay" live in the stay states, the others in the enter cache. Entries are marked and
// queued instead of erased while the maps may be walked (message handlers may disable colliders);
// a marked entry counts as absent.
//
// Threads: main thread (the callback runs inside fetchResults there).
class PhysicsReports : public PhysicsSDK::SimulationEventCallback
{
public:
    void onConstraintBreak(PhysicsSDK::ConstraintInfo* constraints, uint32_t count) override;
    void onWake(PhysicsSDK::RigidActor**, uint32_t) override {}
    void onSleep(PhysicsSDK::RigidActor**, uint32_t) override {}
    void onContact(const PhysicsSDK::ContactPairHeader& header, const PhysicsSDK::ContactPair* pairs, uint32_t count) override;
    void onTrigger(PhysicsSDK::TriggerPair* pairs, uint32_t count) override;

    // Immediate destruction is refused while the messages run, so the records stay valid.
    void ProcessRecordedReports();
    void ExecuteDeferredTriggerErase();
    // Either a body or a collider: its enter-cache pairs join the stay states.
    void AddToTriggerStayStatesIfRequired(const Rigidbody* body, const Collider* collider);
    // Either a body or a collider: its pairs leave both maps, no exit sent.
    void RemoveFromTriggerEnterCacheIfRequired(const Rigidbody* body, const Collider* collider);
    // All trigger bookkeeping and records (a world's end, the manager's reset).
    void Clear();

    size_t GetStayStateCount() const { return LiveCount(m_StayStates); }
    size_t GetEnterCacheCount() const { return LiveCount(m_EnterCache); }

private:
    typedef std::pair<const PhysicsSDK::Shape*, const PhysicsSDK::Shape*> ShapePair;
    struct TriggerState
    {
        bool marked = false;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };
    typedef std::map<ShapePair, TriggerState> TriggerMap;
    struct RecordedTrigger
    {
        int status = 0;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };

    static size_t LiveCount(const TriggerMap& map);
    static bool Mark(TriggerMap& map, std::vector<ShapePair>& erase, const ShapePair& key, TriggerState* taken);
    static void EraseMarked(TriggerMap& map, std::vector<ShapePair>& erase);
    bool WantsStay(const Collider& trigger, const Collider& other) const;
    void ProcessTriggerEntersAndExits();
    void ProcessTriggerStays();
    void ProcessContacts();
    // "OnJointBreak" with the force's length to an active joint's game object, then the joint is
    // destroyed (silently when inactive).
    void ProcessJointBreaks();

    TriggerMap m_StayStates;
    std::vector<ShapePair> m_StayErase;
    TriggerMap m_EnterCache;
    std::vector<ShapePair> m_EnterErase;
    std::vector<RecordedTrigger> m_Triggers;
    std::vector<Collision> m_Contacts;
    std::vector<int> m_BrokenJoints;   // instance ids, in report order
};

// Sends a trigger message for trigger collider T and other collider O: to T with O; to O's body
// (or O) with T; to O as well when its body is on another game object and O is a trigger; to T's
// body when it is on another game object than T.
void SendTriggerEvent(const MessageIdentifier& message, Collider& trigger, Collider& other);
