#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The motion sensors (accelerometer, gyroscope, magnetometer, device motion). The default
// manager reports nothing available and gives zeros; the kernel's IIO devices back a real one
// (IIOMotion.h). The test backend delivers queued accelerometer samples from a worker thread, as
// the platform's sensor queue does.
//
// The manager in use is chosen once at start-up (SetMotionManager). Start and stop calls come
// from the main thread; the accelerometer handler runs on the manager's own thread.
namespace host
{
struct MotionVector
{
    double x = 0.0, y = 0.0, z = 0.0;
};
struct AccelerometerSample
{
    MotionVector acceleration;
    double timestamp = 0.0;   // seconds since process start
};

class MotionManager
{
public:
    typedef std::function<void(const AccelerometerSample&)> AccelerometerHandler;

    virtual ~MotionManager() = default;
    virtual bool IsAccelerometerAvailable() { return false; }
    virtual bool IsGyroAvailable() { return false; }
    virtual bool IsDeviceMotionAvailable() { return false; }
    virtual bool IsGyroActive() { return false; }
    virtual void StartAccelerometerUpdates(AccelerometerHandler handler, double interval) { (void)handler, (void)interval; }
    virtual void StopAccelerometerUpdates() {}
    virtual void StartGyroUpdates(double interval) { (void)interval; }
    // Changes the interval of running updates (and of the next start); starts nothing.
    virtual void SetGyroUpdateInterval(double interval) { (void)interval; }
    virtual void StopGyroUpdates() {}
    virtual void StartDeviceMotionUpdates(double interval) { (void)interval; }
    virtual void StopDeviceMotionUpdates() {}
    virtual double GetAccelerometerInterval() const { return 0.0; }
    // The latest gyroscope reading (radians a second); false before the first or while stopped.
    virtual bool GetGyroData(MotionVector& rotationRate) { (void)rotationRate; return false; }
    // The magnetometer (microtesla), read at its own interval while its updates run.
    virtual bool IsMagnetometerAvailable() { return false; }
    virtual void StartMagnetometerUpdates(double interval) { (void)interval; }
    virtual void StopMagnetometerUpdates() {}
    virtual bool GetMagnetometerData(MotionVector& field) { (void)field; return false; }
};

// The manager the shell uses; never null (this machine's when none is set). Not owned.
MotionManager& GetMotionManager();
void SetMotionManager(MotionManager* manager);

// Test backend: an accelerometer whose samples the test queues; a worker delivers them to the
// handler in order while updates run. Queue, start and stop from the test's thread.
class TestMotionManager : public MotionManager
{
public:
    ~TestMotionManager() override { StopAccelerometerUpdates(); }
    bool IsAccelerometerAvailable() override { return true; }
    void StartAccelerometerUpdates(AccelerometerHandler handler, double interval) override;
    void StopAccelerometerUpdates() override;
    double GetAccelerometerInterval() const override { return m_Interval; }
    bool IsRunning() const { return m_Worker.joinable(); }

    void Queue(const AccelerometerSample& sample);
    // Blocks until every queued sample was handed to the handler.
    void WaitUntilDelivered();

private:
    void Run();

    AccelerometerHandler m_Handler;
    double m_Interval = 0.0;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<AccelerometerSample> m_Pending;
    size_t m_Delivering = 0;
    bool m_Stop = false;
    std::thread m_Worker;
};
}
