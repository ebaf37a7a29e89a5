#pragma once
// The Bullet world of a scene: classifies the contact manifolds between collision detection and
// the solver, so that only pairs the filter shader let solve are solved. Internal to the layer.

#include <btBulletDynamicsCommon.h>

namespace PhysicsSDK {

class ScenePairs;

class SceneWorld : public btDiscreteDynamicsWorld
{
public:
    SceneWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
               btCollisionConfiguration* configuration, ScenePairs& pairs)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), mPairs(pairs)
    {
    }

    void performDiscreteCollisionDetection() override;

private:
    ScenePairs& mPairs;
};

} // namespace PhysicsSDK
