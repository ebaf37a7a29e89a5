/*
 * Extends Bullet's detection so that classifyManifolds sees the manifolds that same pass left in
 * the dispatcher.
 */
#include "External/PhysicsSDK/SceneWorld.h"

#include "External/PhysicsSDK/ScenePairs.h"

namespace PhysicsSDK {

void SceneWorld::performDiscreteCollisionDetection()
{
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    mPairs.classifyManifolds(*getDispatcher());
}

} // namespace PhysicsSDK
