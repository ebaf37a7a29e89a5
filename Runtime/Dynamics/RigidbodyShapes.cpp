/*
 * Walks an actor's shapes through one batched visitor, which the three public functions use to
 * gather colliders, look for a solid shape or rewrite filter bits.
 */
#include "Runtime/Dynamics/RigidbodyShapes.h"

#include "External/PhysicsSDK/RigidActor.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"

using namespace PhysicsSDK;

namespace
{
// Shapes are read in small batches: a body rarely has more, and no list is made for them.
constexpr uint32_t kShapeBatch = 8;

// With 19 shapes the reads start at 0, 8 and 16 and return 8, 8 and 3.
template<class Visit>
void ForEachShape(const RigidActor& actor, Visit visit)
{
    Shape* batch[kShapeBatch];
    const uint32_t count = actor.getNbShapes();
    for (uint32_t start = 0; start < count; start += kShapeBatch)
    {
        const uint32_t n = actor.getShapes(batch, kShapeBatch, start);
        for (uint32_t i = 0; i < n; ++i)
            visit(*batch[i]);
    }
}
}

void CollectShapeColliders(const RigidActor& actor, dynamic_array<Collider*>& out)
{
    ForEachShape(actor, [&](Shape& shape) {
        // Shapes without a collider are skipped, and a collider with several shapes is listed once
        // for each.
        if (shape.userData)
            out.push_back(static_cast<Collider*>(shape.userData));
    });
}

bool ActorHasNonTriggerShape(const RigidActor& actor)
{
    bool found = false;
    ForEachShape(actor, [&](Shape& shape) { found = found || (shape.getFlags() & ShapeFlag::eTRIGGER_SHAPE) == 0; });
    return found;
}

void SetShapeContactReportBits(RigidActor& actor, uint32_t reportBits)
{
    ForEachShape(actor, [&](Shape& shape) {
        FilterData simulation = shape.getSimulationFilterData();
        // The old report bits are replaced, not added to. `reportBits` must stay clear of the
        // layer bits, and SimulationFilterShader reads it back from bit 8 up.
        simulation.word0 = (simulation.word0 & kFilterLayerMask) | reportBits;
        shape.setSimulationFilterData(simulation);
    });
}
