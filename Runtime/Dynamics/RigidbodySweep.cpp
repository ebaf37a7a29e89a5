// The body's sweeps: all its shapes moved at once through the manager's scene queries.

#include "Runtime/Dynamics/Rigidbody.h"

#include "External/PhysicsSDK/RigidDynamic.h"
#include "Runtime/Dynamics/PhysicsManager.h"

namespace
{
// The default raycast layers: every layer but 2 ("Ignore Raycast").
constexpr int kDefaultSweepMask = -5;

// The row of the layer collision matrix for the body's layer: a body sweeps into what it would
// collide with.
int SweepLayerMask(const Rigidbody& body, const PhysicsManager& manager)
{
    const unsigned int layer = body.GetGameObject().GetLayer();
    const std::vector<uint32_t>& rows = manager.GetSettings().GetLayerCollisionMatrix().Words();
    return layer < rows.size() ? int(rows[layer]) : kDefaultSweepMask;
}
}

bool Rigidbody::SweepTest(const Vector3f& direction, float maxDistance, int queryTriggerInteraction,
                          RaycastHit& hit) const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return false;
    return manager->GetQuery().SweepRigidbodyTest(m_Actor, direction, maxDistance, hit,
                                                  SweepLayerMask(*this, *manager), queryTriggerInteraction);
}

const std::vector<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float maxDistance,
                                                       int queryTriggerInteraction) const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
    {
        static const std::vector<RaycastHit> kNone;
        return kNone;
    }
    return manager->GetQuery().SweepRigidbodyTestAll(m_Actor, direction, maxDistance,
                                                     SweepLayerMask(*this, *manager), queryTriggerInteraction);
}
