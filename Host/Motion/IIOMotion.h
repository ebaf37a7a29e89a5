#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Host/Motion/MotionManager.h"

// The motion manager over the kernel's Industrial I/O devices: each `iio:deviceN` folder under
// the root (the sysfs one by default; tests give a fixture tree) that has the x, y and z channels
// of a kind serves that kind: `in_accel_*` the accelerometer, `in_anglvel_*` the gyroscope,
// `in_magn_*` the magnetometer. The first such device in name order serves; devices are found
// once, when the manager is made.
//
// A channel's value is (raw + offset) * scale, the attributes being `in_<kind>_<axis>_raw`, and
// `in_<kind>_<axis>_scale` or else `in_<kind>_scale` (1 without either), `..._offset` likewise
// (0 without). The kernel's units become the platform's:
// - acceleration: metres per second squared, the reaction to gravity (a device lying face up
//   reads +9.81 on z), becomes g pulling the device (face up reads -1 on z): negated, divided by
//   standard gravity;
// - angular velocity: radians per second, unchanged;
// - magnetic field: gauss, becomes microtesla (times 100).
//
// Each running kind is read on a worker thread of its own at its interval. The accelerometer's
// handler runs on its worker; the gyroscope's and magnetometer's latest readings are kept for
// the main thread's polls. A reading that cannot be made (a file gone or not a number) is
// skipped: the previous one stays.
namespace host
{
enum IIOSensorKind
{
    kIIOAccelerometer = 0,
    kIIOGyroscope,
    kIIOMagnetometer,
    kIIOSensorKindCount
};

class IIOMotionManager : public MotionManager
{
public:
    static constexpr const char* kSysfsRoot = "/sys/bus/iio/devices";
    // Standard gravity, metres per second squared per g.
    static constexpr double kStandardGravity = 9.80665;

    explicit IIOMotionManager(std::string root = kSysfsRoot);
    ~IIOMotionManager() override;

    bool IsAccelerometerAvailable() override { return !m_Devices[kIIOAccelerometer].empty(); }
    bool IsGyroAvailable() override { return !m_Devices[kIIOGyroscope].empty(); }
    bool IsGyroActive() override;
    void StartAccelerometerUpdates(AccelerometerHandler handler, double interval) override;
    void StopAccelerometerUpdates() override;
    double GetAccelerometerInterval() const override;
    // Starting again while running changes the interval.
    void StartGyroUpdates(double interval) override;
    void SetGyroUpdateInterval(double interval) override;
    void StopGyroUpdates() override;
    bool GetGyroData(MotionVector& rotationRate) override;
    bool IsMagnetometerAvailable() override { return !m_Devices[kIIOMagnetometer].empty(); }
    void StartMagnetometerUpdates(double interval) override;
    void StopMagnetometerUpdates() override;
    bool GetMagnetometerData(MotionVector& field) override;

    // The device folder serving a kind; empty when none does.
    const std::string& DeviceFolder(IIOSensorKind kind) const { return m_Devices[kind]; }
    // One reading of a kind now, in the platform's units; false when it cannot be read.
    bool Read(IIOSensorKind kind, MotionVector& out) const;

private:
    // Calls its work every interval on a thread of its own until stopped.
    class Poller
    {
    public:
        ~Poller() { Stop(); }
        void Start(double interval, std::function<void()> work);
        void SetInterval(double interval);
        void Stop();
        bool IsRunning() const { return m_Thread.joinable(); }
        double Interval() const;

    private:
        void Run();
        mutable std::mutex m_Lock;
        std::condition_variable m_Wake;
        std::function<void()> m_Work;
        double m_Interval = 0.0;
        bool m_Stop = false;
        std::thread m_Thread;
    };
    struct Latest
    {
        std::mutex lock;
        MotionVector value;
        bool valid = false;
    };
    void Keep(IIOSensorKind kind, Latest& latest);

    std::string m_Devices[kIIOSensorKindCount];
    AccelerometerHandler m_Handler;
    Poller m_Pollers[kIIOSensorKindCount];
    Latest m_Gyro, m_Magnetometer;
};

// The interval a poll waits: at least a hundredth of a second (an interval of 0 asks for the
// platform's default, a sixtieth).
double IIOPollInterval(double interval);
}
