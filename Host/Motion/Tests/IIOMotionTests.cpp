/*
 * Runs the IIO manager against a folder tree that each test writes in the temporary directory.
 * Since devices are searched only in the constructor, a test writes its channels before it makes
 * the manager; attribute values may change later because each reading opens the files again. The
 * first tests call Read directly or look at the chosen folders, and the last two also run the
 * worker threads.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Host/Motion/IIOMotion.h"

namespace
{
namespace fs = std::filesystem;

class IIOMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep runs in parallel out of each other's folders.
        m_Root = fs::temp_directory_path() /
                 ("iio-test-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left.
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
    }
    void TearDown() override { fs::remove_all(m_Root); }

    void Write(const std::string& device, const std::string& attribute, const std::string& text)
    {
        fs::create_directories(m_Root / device);
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a manager reads it.
        std::ofstream(m_Root / device / attribute) << text << "\n";
    }
    void Channels(const std::string& device, const std::string& kind, const char* x, const char* y, const char* z)
    {
        Write(device, "in_" + kind + "_x_raw", x);
        Write(device, "in_" + kind + "_y_raw", y);
        Write(device, "in_" + kind + "_z_raw", z);
    }

    fs::path m_Root;
};
}

TEST_F(IIOMotionTest, AnEmptyOrMissingTreeHasNoSensors)
{
    // The second root does not exist at all; making a manager on it must not throw.
    for (const fs::path& root : {m_Root, m_Root / "missing"})
    {
        host::IIOMotionManager manager(root.string());
        EXPECT_FALSE(manager.IsAccelerometerAvailable());
        EXPECT_FALSE(manager.IsGyroAvailable());
        EXPECT_FALSE(manager.IsMagnetometerAvailable());
        host::MotionVector v;
        EXPECT_FALSE(manager.Read(host::kIIOAccelerometer, v));
        // Starting a kind without a device must start no worker, hence the inactive gyroscope
        // below.
        manager.StartGyroUpdates(0.01);
        EXPECT_FALSE(manager.IsGyroActive());
    }
}

TEST_F(IIOMotionTest, ValuesAreRawPlusOffsetTimesScaleInThePlatformsUnits)
{
    struct Case
    {
        const char* what;
        host::IIOSensorKind kind;
        const char* name;
        const char* x;
        const char* sharedScale;   // null: none
        const char* xScale;        // per-axis, wins over the shared one
        const char* sharedOffset;
        const char* xOffset;
        double expectedX;
    };
    const double g = host::IIOMotionManager::kStandardGravity;
    // Only x varies. For the shared gyroscope offset, (10 + -4) * 0.01 = 0.06; with the per-axis
    // offset, (10 + 2) * 0.01 = 0.12. The unscaled accelerometer case reads -9.80665 and comes out
    // as +1 g because the sign is turned.
    const Case cases[] = {
        {"accel, shared scale", host::kIIOAccelerometer, "accel", "200", "0.5", nullptr, nullptr, nullptr, -100.0 / g},
        {"accel, per-axis scale wins", host::kIIOAccelerometer, "accel", "200", "0.5", "0.25", nullptr, nullptr, -50.0 / g},
        {"accel, no scale is 1", host::kIIOAccelerometer, "accel", "-9.80665", nullptr, nullptr, nullptr, nullptr, 1.0},
        {"gyro, shared offset", host::kIIOGyroscope, "anglvel", "10", "0.01", nullptr, "-4", nullptr, 0.06},
        {"gyro, per-axis offset wins", host::kIIOGyroscope, "anglvel", "10", "0.01", nullptr, "-4", "2", 0.12},
        {"magnetometer, gauss to microtesla", host::kIIOMagnetometer, "magn", "3", "0.1", nullptr, nullptr, nullptr, 30.0},
        {"a sign and spaces", host::kIIOGyroscope, "anglvel", " +7", "1", nullptr, nullptr, nullptr, 7.0},
    };
    for (const Case& c : cases)
    {
        // Removes the attributes of the case before, whose scale or offset would otherwise change
        // this result.
        fs::remove_all(m_Root / "iio:device0");
        Channels("iio:device0", c.name, c.x, "0", "0");
        if (c.sharedScale)
            Write("iio:device0", std::string("in_") + c.name + "_scale", c.sharedScale);
        if (c.xScale)
            Write("iio:device0", std::string("in_") + c.name + "_x_scale", c.xScale);
        if (c.sharedOffset)
            Write("iio:device0", std::string("in_") + c.name + "_offset", c.sharedOffset);
        if (c.xOffset)
            Write("iio:device0", std::string("in_") + c.name + "_x_offset", c.xOffset);
        // Made anew for each case, as the kind under test changes and the folders are searched
        // only at construction.
        host::IIOMotionManager manager(m_Root.string());
        host::MotionVector v;
        ASSERT_TRUE(manager.Read(c.kind, v)) << c.what;
        EXPECT_NEAR(c.expectedX, v.x, 1e-12) << c.what;
    }
}

TEST_F(IIOMotionTest, EachKindIsServedByTheFirstDeviceInNumberOrder)
{
    // In plain text order device10 would come before device2, so this pair tells number order from
    // text order. Device10 still serves the gyroscope, since device2 has no such channels.
    Channels("iio:device10", "accel", "1", "1", "1");
    Channels("iio:device2", "accel", "2", "2", "2");
    Channels("iio:device10", "anglvel", "3", "3", "3");
    Write("iio:device1", "in_magn_x_raw", "5");   // two of three channels: no magnetometer
    Write("trigger0", "in_accel_x_raw", "9");      // not a device
    host::IIOMotionManager manager(m_Root.string());
    EXPECT_EQ((m_Root / "iio:device2").string(), manager.DeviceFolder(host::kIIOAccelerometer));
    EXPECT_EQ((m_Root / "iio:device10").string(), manager.DeviceFolder(host::kIIOGyroscope));
    EXPECT_FALSE(manager.IsMagnetometerAvailable());
}

TEST_F(IIOMotionTest, AnUnreadableValueIsNoReading)
{
    // The device is still chosen, because the search only asks whether the three files exist; the
    // reading is what fails on y.
    Channels("iio:device0", "anglvel", "1", "not a number", "1");
    host::IIOMotionManager manager(m_Root.string());
    host::MotionVector v;
    EXPECT_FALSE(manager.Read(host::kIIOGyroscope, v));
    manager.StartGyroUpdates(0.01);
    // Active means that the worker runs, not that a reading has been made.
    EXPECT_TRUE(manager.IsGyroActive());
    // Each poll so far fails on y, so no reading has been kept, whether or not the worker has
    // polled yet.
    EXPECT_FALSE(manager.GetGyroData(v));
    // Once the file reads again, the worker's next poll keeps it.
    Write("iio:device0", "in_anglvel_y_raw", "4");
    // The long limit is only for a slow machine; the loop ends with the first kept reading.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!manager.GetGyroData(v) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(manager.GetGyroData(v));
    EXPECT_EQ(4.0, v.y);
    manager.StopGyroUpdates();
    EXPECT_FALSE(manager.IsGyroActive());
    // Stopping drops the kept reading, so the 4 seen before is no longer given.
    EXPECT_FALSE(manager.GetGyroData(v));
}

TEST_F(IIOMotionTest, TheAccelerometerHandlerRunsAtTheIntervalOnTheWorker)
{
    // With no scale or offset file the z value is 9.80665 as written, which becomes exactly one g,
    // negated.
    Channels("iio:device0", "accel", "0", "0", "9.80665");
    host::IIOMotionManager manager(m_Root.string());
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<host::AccelerometerSample> samples;
    const std::thread::id main = std::this_thread::get_id();
    bool onWorker = true;
    manager.StartAccelerometerUpdates(
        [&](const host::AccelerometerSample& s) {
            // The handler runs on the worker, so everything it shares with the test is guarded by
            // this lock.
            std::lock_guard<std::mutex> hold(lock);
            onWorker = onWorker && std::this_thread::get_id() != main;
            samples.push_back(s);
            arrived.notify_all();
        },
        0.02);
    EXPECT_DOUBLE_EQ(0.02, manager.GetAccelerometerInterval());
    {
        std::unique_lock<std::mutex> hold(lock);
        // Two samples are needed, because the timestamps are compared below. The predicate also
        // covers samples that arrived before the wait began.
        ASSERT_TRUE(arrived.wait_for(hold, std::chrono::seconds(30), [&] { return samples.size() >= 2; }));
    }
    // Joins the worker, so no further sample can arrive during the checks.
    manager.StopAccelerometerUpdates();
    EXPECT_EQ(0.0, manager.GetAccelerometerInterval());
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_TRUE(onWorker);
    EXPECT_DOUBLE_EQ(-1.0, samples[0].acceleration.z);
    EXPECT_LT(samples[0].timestamp, samples[1].timestamp);
}
