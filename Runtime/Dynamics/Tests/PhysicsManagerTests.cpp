/*
 * Runs the physics manager against a live SDK, and then with SDK creation made to fail. The object
 * model starts the SDK and scene, and the fixture adds a manager and registers it in the context,
 * which is where the free step functions and the collision filter look for it. Tests change
 * settings or the layer matrix through the manager and read the effect from the SDK, the filter or
 * the simulated time. Loading is covered by storing a struct with the old layout and reading it
 * into the manager. The tests without an SDK build their own model, because the failure has to be
 * arranged before the model exists.
 */
#include "External/PhysicsSDK/PhysicsSDK.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace
{

class PhysicsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = CreateObjectFromCode<PhysicsManager>();
        // PhysicsFixedUpdateWithTime takes no manager argument, so without this registration the
        // steps in the tests would not reach m_Manager.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so the context does not keep a
        // pointer to a deleted object.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Manager);
    }

    // Being a member, the model is built before SetUp and torn down after TearDown, so the SDK it
    // starts outlives the manager.
    ScopedObjectModel m_Model;
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(PhysicsManagerTest, TheClassStartsTheSDKAndFillsItsPlayerLoopSlots)
{
    ASSERT_NE(GetDynamicsSDK(), nullptr);
    ASSERT_NE(GetDynamicsScene(), nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.PhysicsFixedUpdate, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.PhysicsUpdate, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.PhysicsRefreshWhenPaused, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate, nullptr);
    EXPECT_EQ(GetPhysicsManagerPtr(), m_Manager);
    ASSERT_NE(GetPhysicsCooking(), nullptr);
    EXPECT_EQ(GetPhysicsCooking()->getParams().targetPlatform, uint32_t(PhysicsSDK::Platform::eARM));
    // The shader's questions reach the manager in slot 9.
    ASSERT_NE(GetPhysicsFilterSource(), nullptr);
    // Set as (2, 6) and asked as (6, 2): the pair has no order.
    m_Manager->IgnoreCollision(2, 6, true);
    EXPECT_TRUE(GetPhysicsFilterSource()->GetIgnoreCollision(6, 2));
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    // With no manager in the slot the filter reports no ignored pair, even though the manager
    // still holds one.
    EXPECT_FALSE(GetPhysicsFilterSource()->GetIgnoreCollision(6, 2));
    // Puts back the state the fixture set up.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
}

TEST_F(PhysicsManagerTest, DefaultsLayersAndReset)
{
    // Held by reference across Reset, so the later check sees the restored values only because
    // Reset changes the same settings object.
    const PhysicsSettings& s = m_Manager->GetSettings();
    EXPECT_EQ(s.GetGravity().y, -9.81f);
    EXPECT_EQ(s.GetBounceThreshold(), 2.0f);
    EXPECT_EQ(s.GetSolverIterationCount(), 6);
    m_Manager->IgnoreCollision(3, 5, true);
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(5, 3));
    m_Manager->GetSettings().SetBounceThreshold(9);
    m_Manager->Reset();
    // Reset brings the threshold back from 9 to 2 but leaves the layer matrix alone.
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(3, 5)) << "kept by Reset";
    EXPECT_EQ(s.GetBounceThreshold(), 2.0f);
}

TEST_F(PhysicsManagerTest, TheFixedStepMovesTheSceneAndCountsItsTime)
{
    PhysicsSDK::RigidDynamic* ball = GetDynamicsSDK()->createRigidDynamic(PhysicsSDK::Transform(PhysicsSDK::Vec3(0, 10, 0)));
    ball->createShape(PhysicsSDK::SphereGeometry(0.5f), *GetDefaultPxMaterial());
    GetDynamicsScene()->addActor(*ball);
    for (int i = 0; i < 10; ++i)
        PhysicsFixedUpdateWithTime(0.02f);
    // Ten steps of 0.02 make 0.2 s, in which free fall covers about 0.5 * 9.81 * 0.04 = 0.196
    // units. The ball ends near 9.8, clearly below the bound.
    EXPECT_LT(ball->getGlobalPose().p.y, 9.9f);
    // 0.02f is not exact in binary, so the sum of ten steps is compared with a tolerance.
    EXPECT_NEAR(m_Manager->GetSimulatedTime(), 0.2, 1e-6);
    // The ball was made directly through the SDK and has no wrapper object to free it.
    ball->release();
}

// Passes every task on to the scene's own dispatcher and keeps the names of what it was given;
// tasks reach it from the worker that finishes the step as well as from the main thread.
class NameRecordingDispatcher : public PhysicsSDK::CpuDispatcher
{
public:
    // Keeps a reference, so the wrapped dispatcher must outlive this one.
    explicit NameRecordingDispatcher(PhysicsSDK::CpuDispatcher& next) : m_Next(next) {}
    void submitTask(PhysicsSDK::BaseTask& task) override
    {
        {
            // The name is taken before the task is passed on, since a worker may run and finish
            // the task as soon as it is submitted. The lock ends before submitTask, so a task that
            // submits another on the same thread does not block on a mutex already held.
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Names.push_back(task.getName());
        }
        m_Next.submitTask(task);
    }
    uint32_t getWorkerCount() const override { return m_Next.getWorkerCount(); }
    // Returns a copy made under the lock, so the caller can read it while workers might still be
    // adding names.
    std::vector<std::string> Names()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Names;
    }

private:
    PhysicsSDK::CpuDispatcher& m_Next;
    std::mutex m_Lock;
    std::vector<std::string> m_Names;
};

TEST_F(PhysicsManagerTest, TheStepWaitsOnATaskNamedCompletionTask)
{
    PhysicsSDK::TaskManager& tasks = *GetDynamicsScene()->getTaskManager();
    // Kept so the scene's own dispatcher can be put back; the recorder is a local and must not
    // stay installed after the test.
    PhysicsSDK::CpuDispatcher* own = tasks.getCpuDispatcher();
    ASSERT_NE(own, nullptr);
    NameRecordingDispatcher recorder(*own);
    tasks.setCpuDispatcher(&recorder);
    // The step returns after its completion task has run, so the names gathered by then cover the
    // whole step.
    PhysicsFixedUpdateWithTime(0.02f);
    tasks.setCpuDispatcher(own);

    const std::vector<std::string> names = recorder.Names();
    // back() on an empty vector is undefined, so an empty list ends the test here.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Completion Task") << "the step's continuation runs last";
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("Completion Task")), 1);
}

TEST_F(PhysicsManagerTest, TheDefaultPhysicMaterialGoesIntoTheSDKsFirstMaterial)
{
    PhysicMaterial* rubber = CreateObjectFromCode<PhysicMaterial>();
    rubber->SetBounciness(0.8f);
    m_Manager->SetDefaultMaterial(PPtr<PhysicMaterial>(rubber));
    EXPECT_EQ(GetDefaultPxMaterial()->getRestitution(), 0.8f);
    // A null default brings the first material back to the built-in values, 0 bounciness and 0.6
    // friction. It also means the manager no longer refers to rubber when rubber is destroyed.
    m_Manager->SetDefaultMaterial(PPtr<PhysicMaterial>());
    EXPECT_EQ(GetDefaultPxMaterial()->getRestitution(), 0.0f);
    EXPECT_EQ(GetDefaultPxMaterial()->getDynamicFriction(), 0.6f);
    DestroySingleObject(rubber);
}

TEST(PhysicsManagerConstruction, ANewManagerGivesTheScenesFirstMaterialTheDefaultValues)
{
    // The fixture is not used because its manager would already have written the defaults. Here
    // the SDK runs with no manager yet, so the material can first be given other values.
    ScopedObjectModel model;
    ASSERT_NE(GetDefaultPxMaterial(), nullptr);
    // All three values differ from the defaults, so the checks below pass only if creating the
    // manager overwrites them.
    GetDefaultPxMaterial()->setDynamicFriction(1.0f);
    GetDefaultPxMaterial()->setStaticFriction(1.0f);
    GetDefaultPxMaterial()->setRestitution(0.5f);
    // Not yet the context's manager, so its load step leaves the material alone.
    PhysicsManager* manager = CreateObjectFromCode<PhysicsManager>();
    EXPECT_EQ(GetDefaultPxMaterial()->getDynamicFriction(), 0.6f);
    EXPECT_EQ(GetDefaultPxMaterial()->getStaticFriction(), 0.6f);
    EXPECT_EQ(GetDefaultPxMaterial()->getRestitution(), 0.0f);
    DestroySingleObject(manager);
}

// Settings as version 1 data stored them: the old spellings and a matrix of four words.
struct OldPhysicsManager
{
    Vector3f m_Gravity = Vector3f(0, -20, 0);
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceTreshold = 3;
    float m_SleepThreshold = 0.1f;
    float m_DefaultContactOffset = -1;   // refused on load
    int m_SolverIterationCount = 500;    // clamped on load
    bool m_RaycastsHitTriggers = false;
    bool m_EnableAdaptiveForce = true;
    // Word i is the row of layer i and a cleared bit means the pair is ignored. 0xFFFFFFF7 clears
    // bit 3 in row 0, and 0xFFFFFFFE clears bit 0 in row 3, which is the same pair from the other
    // side.
    std::vector<unsigned int> m_LayerCollisionMatrix{0xFFFFFFF7u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the data as version 1, which is what lets the load treat m_RaycastsHitTriggers as
        // the queries setting.
        transfer.SetVersion(1);
        transfer.Transfer(m_Gravity, "m_Gravity");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_BounceTreshold, "m_BounceTreshold");
        transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
        transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
        transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
        // The two bools before this take a byte each, so the stream is padded before the four-byte
        // words that follow.
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
};

TEST_F(PhysicsManagerTest, OldDataLoadsConvertedClampedAndCompleted)
{
    OldPhysicsManager old;
    const sertest::Stored stored = sertest::Store(old, "PhysicsManager");
    // Must exist before the read, since the refused contact offset is logged during it.
    sertest::LogCapture capture;
    sertest::ReadSafe(stored.tree, stored.bytes, *m_Manager, "PhysicsManager");
    const PhysicsSettings& s = m_Manager->GetSettings();
    EXPECT_EQ(s.GetGravity().y, -20.0f);
    EXPECT_EQ(s.GetBounceThreshold(), 3.0f) << "m_BounceTreshold converts";
    EXPECT_EQ(s.GetSleepThreshold(), 0.1f);
    EXPECT_EQ(s.GetDefaultContactOffset(), 0.01f) << "refused";
    // The stored 500 is cut to the upper limit of 100, whereas the offset of -1 is dropped in
    // favour of 0.01.
    EXPECT_EQ(s.GetSolverIterationCount(), 100);
    EXPECT_FALSE(s.GetQueriesHitTriggers()) << "m_RaycastsHitTriggers of version 1";
    EXPECT_TRUE(s.GetEnableAdaptiveForce());
    // The four stored words are filled up to 32, one for each layer.
    ASSERT_EQ(s.GetLayerCollisionMatrix().Words().size(), 32u);
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(0, 3));
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(31, 7)) << "added words collide with everything";
    EXPECT_EQ(capture.Count("The default contact offset must be greater than zero"), 1);

    // And the current layout round-trips.
    m_Manager->IgnoreCollision(8, 9, true);
    // Written from the manager that has just loaded the old data, so the converted values and the
    // new pair (8, 9) both have to survive the current layout.
    const sertest::Stored now = sertest::Store(*m_Manager, "PhysicsManager");
    PhysicsManager* copy = CreateObjectFromCode<PhysicsManager>();
    sertest::ReadSafe(now.tree, now.bytes, *copy, "PhysicsManager");
    EXPECT_TRUE(copy->GetIgnoreCollision(9, 8));
    EXPECT_EQ(copy->GetSettings().GetBounceThreshold(), 3.0f);
    // The setting is on in a new manager, so false here can only have come from the stored data.
    EXPECT_FALSE(copy->GetSettings().GetQueriesHitTriggers());
    DestroySingleObject(copy);
}

TEST(PhysicsManagerWithoutSDK, FramesRunOnWithoutPhysics)
{
    // Set before the model is built, because building it is what tries to create the SDK. It is
    // cleared right after, so later tests get a working SDK.
    PhysicsSDK::TestHooks::SetFailPhysicsCreation(true);
    // Declared outside the inner block, so messages from the model's start, its run and its
    // teardown are all counted.
    sertest::LogCapture capture;
    {
        ScopedObjectModel model;
        PhysicsSDK::TestHooks::SetFailPhysicsCreation(false);
        EXPECT_EQ(GetDynamicsSDK(), nullptr);
        EXPECT_EQ(GetDynamicsScene(), nullptr);
        PhysicsManager* manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
        for (int i = 0; i < 3; ++i)
            PhysicsFixedUpdateWithTime(0.02f);
        // Steps without a scene return normally and add no time.
        EXPECT_EQ(manager->GetSimulatedTime(), 0.0);
        manager->IgnoreCollision(1, 2, true);
        EXPECT_TRUE(manager->GetIgnoreCollision(1, 2)) << "the matrix works without the SDK";
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(manager);
    }
    EXPECT_EQ(capture.Count("Couldn't load physics"), 1);
}

TEST(PhysicsManagerWithoutSDK, SetUpErrorsAreStillReportedAndEmptied)
{
    PhysicsSDK::TestHooks::SetFailPhysicsCreation(true);
    ScopedLogCapture capture;
    {
        ScopedObjectModel model;
        PhysicsSDK::TestHooks::SetFailPhysicsCreation(false);
        ASSERT_EQ(GetDynamicsScene(), nullptr);
        PhysicsManager* manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
        PhysicsSetupError error;
        error.text = "A collider could not be set up.";
        // Queued with no scene present, so the fixed step must get to the report even when it has
        // nothing to simulate.
        manager->QueueSetupError(error);
        PhysicsFixedUpdateWithTime(0.02f);
        EXPECT_FALSE(manager->HasSetupErrors());
        // A second step shows that the queue was emptied: the count at the end would be 2 if the
        // error were logged again.
        PhysicsFixedUpdateWithTime(0.02f);
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(manager);
    }
    int reports = 0;
    for (const ScopedLogCapture::Entry& entry : capture.Entries())
    {
        // The capture also holds unrelated lines, such as the one about physics failing to load,
        // so entries are matched by text.
        if (entry.text.find("A collider could not be set up.") == std::string::npos)
            continue;
        ++reports;
        EXPECT_EQ(entry.type, LogType_Error);
    }
    EXPECT_EQ(reports, 1) << "reported once, at the first fixed step";
}

} // namespace
