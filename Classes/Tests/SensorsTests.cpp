#include <gtest/gtest.h>

#include "Classes/Derud/DerudSensors.h"
#include "Classes/Derud/PlatformGlue.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Host/Motion/MotionManager.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

namespace
{
int s_Orientation = 1;
int TestOrientation() { return s_Orientation; }

class SensorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SensorsCleanup();
        host::SetMotionManager(&m_Motion);
        SetSensorsOrientationSource(&TestOrientation);
        SetCompensatingSensors(true);
        s_Orientation = 1;
        InputInit();
    }
    void TearDown() override
    {
        SensorsCleanup();
        InputShutdown();
        host::SetMotionManager(nullptr);
        SetSensorsOrientationSource(nullptr);
        DerudSetAccelerometerFrequency(-1);
    }
    host::TestMotionManager m_Motion;
};
}

TEST_F(SensorsTest, AccelerometerSamplesFromTheSensorThreadFillOneFramesQueue)
{
    DerudSetAccelerometerFrequency(60);
    DerudCoreMotionStart();
    ASSERT_TRUE(m_Motion.IsRunning());
    EXPECT_FLOAT_EQ(1.0f / 60.0f, (float)m_Motion.GetAccelerometerInterval());
    s_Orientation = 3;   // landscape: (x, y) reported as (-y, x)
    for (int i = 0; i < 130; ++i)
        m_Motion.Queue({{1.0, 2.0 + i, 3.0}, 100.0 + i * 0.25});
    m_Motion.WaitUntilDelivered();
    ASSERT_EQ(120u, GetAccelerationCount());
    PlatformAccelerationEvent first, second;
    GetAcceleration(0, first);
    GetAcceleration(1, second);
    EXPECT_EQ(0.0f, first.deltaTime);
    EXPECT_EQ(0.25f, second.deltaTime);
    EXPECT_EQ(-2.0f, first.acceleration.x);
    EXPECT_EQ(1.0f, first.acceleration.y);
    EXPECT_EQ(3.0f, first.acceleration.z);
    EXPECT_EQ(-131.0f, GetAcceleration().x);   // the latest of all 130
    // A second start does not start the accelerometer again.
    DerudCoreMotionStart();
    EXPECT_TRUE(m_Motion.IsRunning());
}

// The shell asks the engine for the player's accelerometer frequency when motion starts, and
// the samples reach the engine through the boundary.
TEST_F(SensorsTest, TheAccelerometerRunsAtTheEnginesFrequency)
{
    RecordingDerudEngine engine;
    engine.accelerometerFrequency = 50;
    SetDerudEngine(&engine);
    DerudCoreMotionStart();
    SetDerudEngine(nullptr);
    ASSERT_TRUE(m_Motion.IsRunning());
    EXPECT_FLOAT_EQ(1.0f / 50.0f, (float)m_Motion.GetAccelerometerInterval());
    m_Motion.Queue({{0.5, -0.25, 1.0}, 10.0});
    m_Motion.WaitUntilDelivered();
    EXPECT_EQ(0.5f, GetAcceleration().x);
    EXPECT_EQ(-0.25f, GetAcceleration().y);
    EXPECT_EQ(1.0f, GetAcceleration().z);
}

TEST_F(SensorsTest, FrequencyZeroLeavesTheAccelerometerOff)
{
    DerudSetAccelerometerFrequency(0);
    DerudCoreMotionStart();
    EXPECT_FALSE(m_Motion.IsRunning());
}

TEST_F(SensorsTest, IntervalIsClampedOnceTheManagerExists)
{
    DerudSetGyroUpdateInterval(0.5f);
    EXPECT_EQ(0.0f, DerudGetGyroUpdateInterval());   // no manager yet
    DerudCoreMotionStart();
    DerudSetGyroUpdateInterval(0.001f);
    EXPECT_EQ(0.0166666675f, DerudGetGyroUpdateInterval());
    DerudSetGyroUpdateInterval(5.0f);
    EXPECT_EQ(1.0f, DerudGetGyroUpdateInterval());
    SetGyroUpdateInterval(3, 0.5f);   // the glue ignores the index
    EXPECT_EQ(0.5f, GetGyroUpdateInterval(0));
    EXPECT_FALSE(IsGyroAvailable());
    EXPECT_FALSE(IsGyroEnabled(0));
    EXPECT_EQ(0, GetGyro());
}

TEST_F(SensorsTest, NoGyroscopeGivesZerosAndTheRemappedIdentity)
{
    DerudUpdateGyroData();
    EXPECT_EQ(0.0f, GetGravity(0).x);
    EXPECT_EQ(1.0f, GetAttitude(0).w);
    DerudCoreMotionStart();
    s_Orientation = 2;
    DerudUpdateGyroData();
    EXPECT_EQ(1.0f, GetAttitude(7).z);   // identity times the upside-down row
    EXPECT_EQ(0.0f, GetGyroRotationRate(0).x);
}

// The engine's writers and the shell's fill the same store, whatever index they are given.
TEST_F(SensorsTest, TheEnginesWritersFillTheStoreTheReadersRead)
{
    SetGyroRotationRate(3, 1, 2, 3);
    SetGyroRotationRateUnbiased(1, 4, 5, 6);
    SetGravity(2, 0, -1, 0);
    SetUserAcceleration(5, 0.5f, 0, 0);
    SetAttitude(9, 0, 0, 1, 0);
    EXPECT_EQ(2.0f, GetGyroRotationRate(0).y);
    EXPECT_EQ(6.0f, GetGyroRotationRateUnbiased(0).z);
    EXPECT_EQ(-1.0f, GetGravity(0).y);
    EXPECT_EQ(0.5f, GetUserAcceleration(0).x);
    EXPECT_EQ(1.0f, GetAttitude(0).z);
    DerudSensorsSetGravity(0, 0, 0, -1);
    EXPECT_EQ(-1.0f, GetGravity(4).z);
    // The store outlives the test: leave it as a device without a gyroscope reads.
    SetGyroRotationRate(0, 0, 0, 0);
    SetGyroRotationRateUnbiased(0, 0, 0, 0);
    SetGravity(0, 0, 0, 0);
    SetUserAcceleration(0, 0, 0, 0);
    SetAttitude(0, 0, 0, 0, 1);
}

TEST(SensorRemaps, VectorsQuaternionsAndHeadings)
{
    const Vector3f v(1, 2, 3);
    struct Row
    {
        int o;
        Vector3f out;
    };
    for (const Row& r : {Row{1, {1, 2, 3}}, Row{2, {-1, -2, 3}}, Row{3, {-2, 1, 3}}, Row{4, {2, -1, 3}}, Row{0, {1, 2, 3}}})
    {
        const Vector3f got = RemapToOrientation(v, r.o, true);
        EXPECT_EQ(r.out.x, got.x) << r.o;
        EXPECT_EQ(r.out.y, got.y) << r.o;
        EXPECT_EQ(r.out.z, got.z) << r.o;
    }
    EXPECT_EQ(2.0f, RemapToOrientation(v, 2, false).y);   // not compensating: unchanged

    // q (x, y, z, w) times the row on the right (Hamilton).
    const Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    const Quaternionf landscape = DerudReorientQuaternion(q, 3, true);
    EXPECT_FLOAT_EQ(0.70710677f, landscape.z);
    EXPECT_FLOAT_EQ(-0.70710677f, landscape.w);
    const Quaternionf x90(0.70710677f, 0.0f, 0.0f, 0.70710677f);
    const Quaternionf turned = DerudReorientQuaternion(x90, 2, true);   // (x, 0, 0, w) * (0, 0, 1, 0)
    EXPECT_FLOAT_EQ(0.0f, turned.x);
    EXPECT_FLOAT_EQ(-0.70710677f, turned.y);
    EXPECT_FLOAT_EQ(0.70710677f, turned.z);
    EXPECT_FLOAT_EQ(0.0f, turned.w);
    EXPECT_EQ(x90.x, DerudReorientQuaternion(x90, 1, true).x);
    EXPECT_EQ(x90.x, DerudReorientQuaternion(x90, 3, false).x);

    struct Heading
    {
        float h;
        int o;
        float out;
    };
    for (const Heading& c : {Heading{10, 1, 10}, Heading{10, 2, 190}, Heading{10, 3, 100}, Heading{10, 4, 280},
                             Heading{350, 4, 260}, Heading{0, 0, 0}})
        EXPECT_FLOAT_EQ(c.out, AdjustHeading(c.h, c.o, true)) << c.h << " " << c.o;
    EXPECT_EQ(10.0f, AdjustHeading(10, 3, false));
}

TEST(LocationServiceTest, AStartFailsWithoutALocationService)
{
    EXPECT_FALSE(LocationService::IsServiceEnabledByUser());
    EXPECT_EQ(0, LocationService::GetLocationStatus());
    LocationService::StartUpdatingLocation();
    EXPECT_EQ(3, LocationService::GetLocationStatus());
    LocationService::StopUpdatingLocation();
    EXPECT_EQ(0, LocationService::GetLocationStatus());
    LocationService::SetHeadingUpdatesEnabled(true);
    EXPECT_FALSE(LocationService::IsHeadingUpdatesEnabled());
}
