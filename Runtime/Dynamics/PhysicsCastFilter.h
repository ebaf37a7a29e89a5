#pragma once
// The one filter every scene query of the physics module shares.

#include "External/PhysicsSDK/QueryTypes.h"

namespace PhysicsSDK
{
class RigidActor;
}

// What a query's trigger interaction (the script QueryTriggerInteraction) means for triggers:
// 2 hits them, 1 does not, 0 (and anything else) follows the physics manager's "queries hit
// triggers" setting (true without a manager).
bool ResolveQueriesHitTriggers(int queryTriggerInteraction);

// Pre-filter: the excluded actor, triggers unless they are hit, the shapes of a body whose
// collision detection is off, a pair of colliders that ignore
// each other (only a body sweep's own filter record names a collider) and layers outside the
// mask give no hit; every other shape the filter's hit type. Post-filter: a hit at distance 0 or
// less (the query started inside the shape) gives no hit.
//
// Threads: whichever thread runs the query; it reads the manager's collider ignore sets, which
// change on the main thread only.
class CastFilter : public PhysicsSDK::QueryFilterCallback
{
public:
    CastFilter(PhysicsSDK::QueryHitType::Enum hitType, const PhysicsSDK::RigidActor* excluded, int layerMask,
               bool hitTriggers);

    PhysicsSDK::QueryHitType::Enum preFilter(const PhysicsSDK::FilterData& filterData, const PhysicsSDK::Shape* shape,
                                             const PhysicsSDK::RigidActor* actor,
                                             PhysicsSDK::HitFlags& queryFlags) override;
    PhysicsSDK::QueryHitType::Enum postFilter(const PhysicsSDK::FilterData& filterData,
                                              const PhysicsSDK::QueryHit& hit) override;

    // The pre-filter's answer as a yes or no (for callers that collect shapes themselves).
    bool Accepts(const PhysicsSDK::FilterData& filterData, const PhysicsSDK::Shape& shape,
                 const PhysicsSDK::RigidActor* actor) const;

private:
    PhysicsSDK::QueryHitType::Enum m_HitType;
    const PhysicsSDK::RigidActor* m_Excluded;
    int m_LayerMask;
    bool m_HitTriggers;
};
