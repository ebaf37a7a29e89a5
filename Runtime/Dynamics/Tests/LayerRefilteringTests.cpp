/*
 * Checks, in a running scene, that switching off collisions between two layers makes the scene ask
 * again about just the touching pair concerned. A counting filter source stands in front of the
 * layer matrix, so the number of questions shows how often pairs were filtered. Two boxes rest on
 * one floor, each on its own layer; one layer is then ignored against the floor's, and that box
 * must fall while the other stays.
 */
#include "External/PhysicsSDK/PhysicsSDK.h"
#include "Runtime/Dynamics/LayerRefiltering.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/PhysicsSceneStep.h"
#include "Runtime/Dynamics/SimulationFilterShader.h"

#include <gtest/gtest.h>

using namespace PhysicsSDK;

namespace
{

// The matrix as the physics manager shows it to the filter shader; every shader call asks once.
struct MatrixSource : PhysicsFilterSource
{
    bool GetIgnoreCollision(int a, int b) const override
    {
        // The counter is mutable because the interface's question is const. The overload taking
        // two FilterData is not counted.
        ++layerQuestions;
        return matrix.GetIgnoreCollision(a, b);
    }
    bool GetIgnoreCollision(const FilterData&, const FilterData&) const override { return false; }
    LayerCollisionMatrix matrix;
    mutable int layerQuestions = 0;
};

Shape* OnLayer(RigidActor& actor, const Geometry& geometry, Material& material, uint32_t layer)
{
    Shape* s = actor.createShape(geometry, material);
    // The first word carries the layer that the filter passes to GetIgnoreCollision; the third is
    // 2 for dynamic actors and 1 for static ones.
    s->setSimulationFilterData(FilterData(layer, 0, actor.isRigidDynamic() ? 2u : 1u, 0));
    return s;
}

TEST(LayerRefiltering, IgnoringTwoLayersRefiltersTheirPairsOnceAndDropsThem)
{
    MatrixSource source;
    SetPhysicsFilterSource(&source);
    CreatePhysicsSDK();
    CreateDynamicsScene(false);
    Scene& scene = *GetDynamicsScene();
    Physics& physics = *GetDynamicsSDK();
    Material& material = *GetDefaultPxMaterial();
    RigidStatic* floor = physics.createRigidStatic(Transform(Vec3(0, -0.5f, 0)));
    OnLayer(*floor, BoxGeometry(Vec3(10, 0.5f, 10)), material, 3);
    scene.addActor(*floor);
    RigidDynamic* box = physics.createRigidDynamic(Transform(Vec3(0, 0.5f, 0)));
    OnLayer(*box, BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), material, 5);
    RigidBodyExt::setMassAndUpdateInertia(*box, 1);
    scene.addActor(*box);
    RigidDynamic* other = physics.createRigidDynamic(Transform(Vec3(5, 0.5f, 0)));
    OnLayer(*other, BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), material, 4);
    RigidBodyExt::setMassAndUpdateInertia(*other, 1);
    scene.addActor(*other);

    for (int i = 0; i < 10; ++i)
        SimulateAndFetchResults(scene, 0.02f);
    // Two pairs exist, box with floor and other with floor. The boxes stand 5 apart with half
    // extents of 0.5, so they never pair with each other.
    EXPECT_EQ(source.layerQuestions, 2) << "each pair filtered once";
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.05f);

    EXPECT_TRUE(IgnoreLayerCollision(source.matrix, &scene, 5, 3, true));
    EXPECT_TRUE(source.matrix.GetIgnoreCollision(3, 5));
    // The layers are swapped against the first call: the matrix is symmetric, so this is the same
    // setting again and returns false.
    EXPECT_FALSE(IgnoreLayerCollision(source.matrix, &scene, 3, 5, true)) << "unchanged: nothing re-filtered";
    for (int i = 0; i < 60; ++i)
        SimulateAndFetchResults(scene, 0.02f);
    EXPECT_EQ(source.layerQuestions, 3) << "only the pair on layers 3 and 5 again";
    EXPECT_LT(box->getGlobalPose().p.y, -1.0f) << "layer 5 falls through layer 3";
    EXPECT_NEAR(other->getGlobalPose().p.y, 0.5f, 0.05f) << "layer 4 still stands";

    // Without a scene the matrix still changes, hence true.
    EXPECT_TRUE(IgnoreLayerCollision(source.matrix, nullptr, 3, 5, false));
    CleanupDynamicsScene();
    floor->release();
    box->release();
    other->release();
    DestroyPhysicsSDK();
    // The source is a local, so the global pointer to it must be cleared before the test returns.
    SetPhysicsFilterSource(nullptr);
}

} // namespace
