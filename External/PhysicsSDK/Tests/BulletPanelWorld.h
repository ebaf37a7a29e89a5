#pragma once
// The widget panel of the physics benchmarks built in Bullet directly, the anchor the SDK's and
// the engine's runs are measured against in the same run: 20 x 20 trigger boxes (0.9 x 0.9 x 0.1
// m, 1 m apart in x and y) as children of one compound on a kinematic body that takes no contact
// response, and a static floor slab behind them.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace bullet_panel
{
constexpr int kSide = 20;   // 20 x 20 boxes
constexpr float kSpacing = 1.0f;
constexpr float kHalfX = 0.45f, kHalfY = 0.45f, kHalfZ = 0.05f;

inline btVector3 BoxCenter(int i)
{
    return btVector3(float(i % kSide) * kSpacing, float(i / kSide) * kSpacing, 0);
}

struct BulletPanelWorld
{
    BulletPanelWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int i = 0; i < kSide * kSide; ++i)
        {
            boxes.push_back(std::make_unique<btBoxShape>(btVector3(kHalfX, kHalfY, kHalfZ)));
            btTransform t;
            t.setIdentity();
            t.setOrigin(BoxCenter(i));
            compound.addChildShape(t, boxes.back().get());
        }
        btTransform identity;
        identity.setIdentity();
        motion = std::make_unique<btDefaultMotionState>(identity);
        panel = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, motion.get(), &compound));
        panel->setCollisionFlags(panel->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        panel->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(panel.get());
        floorShape = std::make_unique<btBoxShape>(btVector3(15, 15, 0.5f));
        floor.setCollisionShape(floorShape.get());
        btTransform f;
        f.setIdentity();
        f.setOrigin(btVector3(10, 10, -1));
        floor.setWorldTransform(f);
        world.addCollisionObject(&floor);
    }
    ~BulletPanelWorld()
    {
        world.removeCollisionObject(&floor);
        world.removeRigidBody(panel.get());
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    btCompoundShape compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> panel;
    std::unique_ptr<btBoxShape> floorShape;
    btCollisionObject floor;
};
} // namespace bullet_panel
