/*
 * These tests drive the global physics SDK, its one scene and the shared default material through
 * free functions, so every test that needs them first opens an SDKScope and only then creates a
 * scene. They check startup with and without a working SDK, the error stream and allocator handed
 * to it, and that stepping a box stack gives bit-identical poses for different worker counts.
 * Scene cleanup comes before SDK teardown where a test does both itself.
 */
#include "External/PhysicsSDK/PhysicsSDK.h"
#include "Runtime/Dynamics/PhysicsSDKServices.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/PhysicsSceneStep.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace PhysicsSDK;

namespace
{

// Ties the SDK to a C++ scope, so it is destroyed even when a failed ASSERT returns from the test
// early.
struct SDKScope
{
    SDKScope() { CreatePhysicsSDK(); }
    ~SDKScope() { DestroyPhysicsSDK(); }
};

TEST(PhysicsSDKStartup, WithoutTheSDKNothingIsMadeAndTheFailureIsLogged)
{
    ScopedLogCapture capture;
    // The hook must be set before the scope's constructor runs, and it is cleared straight after
    // so that later tests can start the SDK.
    TestHooks::SetFailPhysicsCreation(true);
    {
        SDKScope sdk;
        TestHooks::SetFailPhysicsCreation(false);
        EXPECT_EQ(GetDynamicsSDK(), nullptr);
        CreateDynamicsScene(false);
        EXPECT_EQ(GetDynamicsScene(), nullptr);
        EXPECT_EQ(GetDefaultPxMaterial(), nullptr);
    }
    // Counted after the scope has closed, so asking for a scene and tearing down without an SDK
    // must add no second line.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("Couldn't load physics"), std::string::npos);
}

TEST(PhysicsSDKStartup, TheSceneAndItsDefaultMaterial)
{
    SDKScope sdk;
    ASSERT_NE(GetDynamicsSDK(), nullptr);
    CreateDynamicsScene(true);
    Scene* scene = GetDynamicsScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getFlags(), SceneFlag::eENABLE_CCD | SceneFlag::eADAPTIVE_FORCE);
    EXPECT_EQ(scene->getGravity(), Vec3(0, -9.81f, 0));
    Material* material = GetDefaultPxMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->getStaticFriction(), 1.0f);
    EXPECT_EQ(material->getRestitution(), 0.01f);

    // Moves the shared material off its default, so the later check for 0.01 can only pass if
    // creating the second scene resets it.
    material->setRestitution(0.5f);
    CleanupDynamicsScene();
    CreateDynamicsScene(false);
    EXPECT_EQ(GetDefaultPxMaterial(), material) << "the same material is kept";
    EXPECT_EQ(material->getRestitution(), 0.01f) << "and set back";
    EXPECT_EQ(GetDynamicsScene()->getFlags(), SceneFlag::eENABLE_CCD);
    EXPECT_EQ(GetDynamicsSDK()->getNbMaterials(), 1u);
}

TEST(PhysicsSDKServices, TheErrorStreamDropsWarningsAndLogsTheRest)
{
    ErrorStream stream;
    struct Case
    {
        ErrorCode::Enum code;
        size_t lines;
    };
    // Each row pairs a code with the number of log entries it must produce; zero means the report
    // is dropped.
    const Case cases[] = {
        {ErrorCode::eDEBUG_WARNING, 0}, {ErrorCode::ePERF_WARNING, 0}, {ErrorCode::eDEBUG_INFO, 2},
        {ErrorCode::eINVALID_PARAMETER, 1}, {ErrorCode::eINTERNAL_ERROR, 1},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        stream.reportError(c.code, "sdk says", "Scene.cpp", 12);
        ASSERT_EQ(capture.Entries().size(), c.lines) << c.code;
        if (c.lines)
        {
            EXPECT_EQ(capture.Entries().back().type, LogType_Error) << c.code;
            EXPECT_NE(capture.Entries().back().text.find("sdk says"), std::string::npos);
        }
    }
    NovodexAllocator allocator;
    void* block = allocator.allocate(100, "test", __FILE__, __LINE__);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    allocator.deallocate(block);
}

// 200 stacked boxes, 300 steps through the job queue: one hash whatever the worker count.
uint64_t StackHash()
{
    SDKScope sdk;
    CreateDynamicsScene(false);
    Scene& scene = *GetDynamicsScene();
    Physics& physics = *GetDynamicsSDK();
    Material& material = *GetDefaultPxMaterial();
    RigidStatic* floor = physics.createRigidStatic(Transform(Vec3(0, -0.5f, 0)));
    floor->createShape(BoxGeometry(Vec3(50, 0.5f, 50)), material);
    scene.addActor(*floor);
    std::vector<RigidDynamic*> bodies;
    for (int i = 0; i < 200; ++i)
    {
        // Builds 20 columns of 10 boxes. For i = 45 the column is 5 and the level 2, giving x =
        // 7.5 and y = 2.54; the 1.02 spacing leaves a 0.02 gap between unit boxes.
        const int column = i % 20, level = i / 20;
        RigidDynamic* b = physics.createRigidDynamic(Transform(Vec3(float(column) * 1.5f, 0.5f + float(level) * 1.02f, 0)));
        b->createShape(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), material);
        RigidBodyExt::setMassAndUpdateInertia(*b, 1);
        scene.addActor(*b);
        bodies.push_back(b);
    }
    for (int s = 0; s < 300; ++s)
        SimulateAndFetchResults(scene, 0.02f);
    uint64_t hash = 1469598103934665603ull;
    for (RigidDynamic* b : bodies)
    {
        const Transform t = b->getGlobalPose();
        unsigned char bytes[sizeof(t)];
        // Hashing the raw bytes compares poses bit for bit, so a difference in the last place of
        // one float changes the result.
        std::memcpy(bytes, &t, sizeof(t));
        for (unsigned char c : bytes)
            hash = (hash ^ c) * 1099511628211ull;
    }
    EXPECT_NEAR(bodies[0]->getGlobalPose().p.y, 0.5f, 0.05f) << "the stack stands";
    // The scene goes first; the actors are then released by hand through the pointers kept above.
    CleanupDynamicsScene();
    for (RigidDynamic* b : bodies)
        b->release();
    floor->release();
    return hash;
}

TEST(PhysicsSceneStep, AStackGivesOneHashWithZeroOneAndFourWorkers)
{
    // The reference run has no job queue at all, which differs from the later case of a queue with
    // zero workers.
    const uint64_t withoutQueue = StackHash();
    for (int workers : {0, 1, 4})
    {
        CreateJobQueue("Derud Job System", "Worker Thread", workers);
        const uint64_t hash = StackHash();
        DestroyJobQueue();
        EXPECT_EQ(hash, withoutQueue) << workers << " workers";
    }
}

} // namespace
