/*
 * Decides which shapes and hits count for a scene query. Accepts runs a chain of rejection tests
 * and ends at the first that fails; preFilter turns its answer into the hit type chosen at
 * construction, and postFilter then judges the hit by distance. The filter holds no changing
 * state, so one object can serve a whole query.
 */
#include "Runtime/Dynamics/PhysicsCastFilter.h"

#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/Shape.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"

bool ResolveQueriesHitTriggers(int queryTriggerInteraction)
{
    if (queryTriggerInteraction == 2)
        return true;
    if (queryTriggerInteraction == 1)
        return false;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetSettings().GetQueriesHitTriggers();
}

CastFilter::CastFilter(PhysicsSDK::QueryHitType::Enum hitType, const PhysicsSDK::RigidActor* excluded, int layerMask,
                       bool hitTriggers)
    : m_HitType(hitType), m_Excluded(excluded), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
{
}

bool CastFilter::Accepts(const PhysicsSDK::FilterData& filterData, const PhysicsSDK::Shape& shape,
                         const PhysicsSDK::RigidActor* actor) const
{
    // The null check matters: with nothing excluded, a shape passed without an actor would
    // otherwise match the null pointer.
    if (m_Excluded != nullptr && actor == m_Excluded)
        return false;
    if (shape.isTrigger() && !m_HitTriggers)
        return false;
    // A body's actor carries the body as user data; a static collider's actor carries nothing.
    if (actor != nullptr && actor->userData != nullptr &&
        !static_cast<const Rigidbody*>(actor->userData)->GetDetectCollisions())
        return false;
    const PhysicsSDK::FilterData shapeData = shape.getQueryFilterData();
    if (!filterData.isZero())
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && manager->GetIgnoreCollision(shapeData, filterData))
            return false;
    }
    // The layer field is 8 bits wide but the mask has 32, and shifting by 32 or more is undefined,
    // so the range is tested first. A word0 of 0x21C05 gives layer 5, which needs mask bit 0x20.
    const uint32_t layer = shapeData.word0 & kFilterLayerMask;
    return layer < 32 && (uint32_t(m_LayerMask) & (1u << layer)) != 0;
}

PhysicsSDK::QueryHitType::Enum CastFilter::preFilter(const PhysicsSDK::FilterData& filterData,
                                                     const PhysicsSDK::Shape* shape,
                                                     const PhysicsSDK::RigidActor* actor, PhysicsSDK::HitFlags&)
{
    return shape != nullptr && Accepts(filterData, *shape, actor) ? m_HitType : PhysicsSDK::QueryHitType::eNONE;
}

PhysicsSDK::QueryHitType::Enum CastFilter::postFilter(const PhysicsSDK::FilterData&, const PhysicsSDK::QueryHit& hit)
{
    // The cast requires hits that carry a distance, as raycasts and sweeps produce.
    const float distance = static_cast<const PhysicsSDK::LocationHit&>(hit).distance;
    return distance > 0.0f ? m_HitType : PhysicsSDK::QueryHitType::eNONE;
}
