/*
 * Carries a change of the layer matrix over to pairs the physics scene has already filtered. The
 * matrix is written first, and only a real change leads to a walk over the scene's rigid actors.
 */
#include "Runtime/Dynamics/LayerRefiltering.h"

#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"

#include <vector>

using namespace PhysicsSDK;

namespace
{
bool HasShapeOnLayers(const RigidActor& actor, uint32_t layer1, uint32_t layer2)
{
    std::vector<Shape*> shapes(actor.getNbShapes());
    actor.getShapes(shapes.data(), uint32_t(shapes.size()));
    for (const Shape* s : shapes)
    {
        // The layer is the masked part of word 0; other bits of that word must not take part in
        // the comparison.
        const uint32_t layer = s->getSimulationFilterData().word0 & kFilterLayerMask;
        if (layer == layer1 || layer == layer2)
            return true;
    }
    return false;
}
}

bool IgnoreLayerCollision(LayerCollisionMatrix& matrix, Scene* scene, int layer1, int layer2, bool ignore)
{
    // False covers an unchanged matrix and layers outside 0 to 31 alike, so the casts to uint32_t
    // below only see valid layers.
    if (!matrix.SetIgnoreCollision(layer1, layer2, ignore))
        return false;
    if (!scene)
        return true;
    const ActorTypeSelectionFlags all = ActorTypeSelectionFlag::eRIGID_STATIC | ActorTypeSelectionFlag::eRIGID_DYNAMIC;
    std::vector<RigidActor*> actors(scene->getNbActors(all));
    scene->getActors(all, actors.data(), uint32_t(actors.size()));
    for (RigidActor* actor : actors)
        if (actor->isRigidDynamic() && HasShapeOnLayers(*actor, uint32_t(layer1), uint32_t(layer2)))
            scene->resetFiltering(*actor);
    return true;
}
