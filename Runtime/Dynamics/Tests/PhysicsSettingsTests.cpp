/*
 * Checks what a PhysicsSettings object stores and what it passes on to the live dynamics scene.
 * The fixture brackets its tests with creation of the SDK and a scene and with their destruction,
 * so setters can be read back both from the settings and from the scene. The last test stands
 * outside the fixture, makes SDK creation fail, and separates the setters that need the SDK from
 * those that merely store.
 */
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Scene.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/PhysicsSettings.h"
#include "Runtime/Logging/ScopedLogCapture.h"

#include <gtest/gtest.h>

namespace
{

class PhysicsSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreatePhysicsSDK();
        CreateDynamicsScene(false);
    }
    void TearDown() override { DestroyPhysicsSDK(); }
};

TEST_F(PhysicsSettingsTest, Defaults)
{
    PhysicsSettings s;
    EXPECT_EQ(s.GetGravity().y, -9.81f);
    EXPECT_EQ(s.GetGravity().x, 0.0f);
    EXPECT_EQ(s.GetBounceThreshold(), 2.0f);
    EXPECT_EQ(s.GetSleepThreshold(), 0.005f);
    EXPECT_EQ(s.GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(s.GetSolverIterationCount(), 6);
    EXPECT_TRUE(s.GetQueriesHitTriggers());
    EXPECT_FALSE(s.GetEnableAdaptiveForce());
    // One 32-bit word for each of the 32 layers, all bits set: by default every layer collides
    // with every other.
    EXPECT_EQ(s.GetLayerCollisionMatrix().Words(), std::vector<uint32_t>(32, 0xFFFFFFFFu));
}

TEST_F(PhysicsSettingsTest, SettersClampRefuseAndReachTheScene)
{
    PhysicsSettings s;
    const struct
    {
        // The count is clamped into 1 to 100: 0 and -5 rise to 1, 500 drops to 100, and 100 itself
        // stays.
        int set, stored;
    } counts[] = {{0, 1}, {-5, 1}, {500, 100}, {100, 100}, {12, 12}};
    for (const auto& c : counts)
    {
        s.SetSolverIterationCount(c.set);
        EXPECT_EQ(s.GetSolverIterationCount(), c.stored) << c.set;
    }

    ScopedLogCapture capture;
    // Zero and a negative offset are refused rather than clamped. Each call logs one line, hence
    // two lines, and the default of 0.01 stays.
    s.SetDefaultContactOffset(0);
    s.SetDefaultContactOffset(-1);
    EXPECT_EQ(s.GetDefaultContactOffset(), 0.01f);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_NE(capture.Lines()[0].find("The default contact offset must be greater than zero"), std::string::npos);
    s.SetDefaultContactOffset(0.02f);
    EXPECT_EQ(s.GetDefaultContactOffset(), 0.02f);

    // The return value tells whether the gravity changed, so setting the default again gives
    // false.
    EXPECT_FALSE(s.SetGravity(Vector3f(0, -9.81f, 0))) << "the same gravity changes nothing";
    EXPECT_TRUE(s.SetGravity(Vector3f(1, -2, 0)));
    EXPECT_EQ(GetDynamicsScene()->getGravity().x, 1.0f);
    s.SetBounceThreshold(0.5f);
    EXPECT_EQ(GetDynamicsScene()->getBounceThresholdVelocity(), 0.5f);
}

TEST_F(PhysicsSettingsTest, ResetKeepsTheLayersAndRestoresTheRest)
{
    PhysicsSettings s;
    s.GetLayerCollisionMatrix().SetIgnoreCollision(3, 5, true);
    s.SetGravity(Vector3f(0, 1, 0));
    s.SetBounceThreshold(7);
    s.SetSolverIterationCount(50);
    s.SetSleepThreshold(0.5f);
    s.Reset();
    // Set as (3, 5) and read as (5, 3): the matrix is symmetric.
    EXPECT_TRUE(s.GetLayerCollisionMatrix().GetIgnoreCollision(5, 3));
    EXPECT_EQ(s.GetGravity().y, -9.81f);
    EXPECT_EQ(s.GetBounceThreshold(), 2.0f);
    EXPECT_EQ(s.GetSolverIterationCount(), 6);
    EXPECT_EQ(s.GetSleepThreshold(), 0.5f) << "not a setting Reset restores";

    // A short loaded matrix: Reset completes it, keeping the loaded words.
    s.GetLayerCollisionMatrix().EditWords().resize(4);
    // The four words left are rows 0 to 3. Row 3 still holds the cleared bit for layer 5, and
    // Reset adds the 28 missing rows behind it.
    s.Reset();
    EXPECT_EQ(s.GetLayerCollisionMatrix().Words().size(), 32u);
    EXPECT_TRUE(s.GetLayerCollisionMatrix().GetIgnoreCollision(3, 5));
}

TEST(PhysicsSettingsWithoutSDK, SDKSettersDoNothing)
{
    // The failure is switched on for this one creation and off again right after, because the hook
    // is global and would reach later tests.
    PhysicsSDK::TestHooks::SetFailPhysicsCreation(true);
    ScopedLogCapture capture;
    CreatePhysicsSDK();
    PhysicsSDK::TestHooks::SetFailPhysicsCreation(false);
    PhysicsSettings s;
    s.SetSolverIterationCount(50);
    // With an SDK this value logs an error. Here the setter returns before its check, which the
    // single log line at the end confirms.
    s.SetDefaultContactOffset(-1);
    s.SetBounceThreshold(5);
    s.SetSleepThreshold(1);
    EXPECT_EQ(s.GetSolverIterationCount(), 6);
    EXPECT_EQ(s.GetBounceThreshold(), 2.0f);
    EXPECT_EQ(s.GetSleepThreshold(), 0.005f);
    EXPECT_TRUE(s.SetGravity(Vector3f(0, 1, 0))) << "gravity is stored all the same";
    s.SetQueriesHitTriggers(false);
    EXPECT_FALSE(s.GetQueriesHitTriggers());
    // There is no scene to apply to, and the call must come back without logging.
    s.ApplyToScene();
    EXPECT_EQ(capture.Lines().size(), 1u) << "only Couldn't load physics";
    DestroyPhysicsSDK();
}

} // namespace
