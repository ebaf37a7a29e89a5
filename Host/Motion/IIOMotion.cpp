/*
 * Reads motion sensors from small text files. The constructor searches the root once and notes a
 * folder per kind; Read then opens that folder's files afresh for every reading. A started kind
 * has a Poller whose thread calls Read: accelerometer samples go straight to the handler, while
 * the other two kinds pass through Keep into a locked Latest that the Get calls copy from.
 * Stopping joins the thread, and replacing the handler or clearing a kept reading relies on that.
 */
#include "Host/Motion/IIOMotion.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace host
{
namespace
{
// Indexed by IIOSensorKind, so the order must match the enum.
const char* const kKindNames[kIIOSensorKindCount] = {"accel", "anglvel", "magn"};
const char* const kAxes[3] = {"x", "y", "z"};

// A sysfs attribute's number; false when the file is missing or holds no number. Parsed without
// the locale: the kernel always writes a point.
bool ReadNumber(const std::filesystem::path& file, double& out)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string text;
    std::getline(in, text);
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // from_chars skips no blanks and accepts no plus sign, so both are stepped over here: " +7" is
    // parsed from the 7.
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(begin, end, value);
    if (r.ec != std::errc() || r.ptr == begin)
        return false;
    out = value;
    return true;
}

// The per-axis attribute, else the shared one of the kind, else `fallback`.
double Attribute(const std::filesystem::path& device, const std::string& kind, const char* axis, const char* what, double fallback)
{
    double value = 0.0;
    if (ReadNumber(device / ("in_" + kind + "_" + axis + "_" + what), value))
        return value;
    if (ReadNumber(device / ("in_" + kind + "_" + what), value))
        return value;
    return fallback;
}

// All three raw files must exist; their contents are not looked at. With the error_code overload a
// failed lookup counts as a missing file instead of throwing.
bool HasChannels(const std::filesystem::path& device, const std::string& kind)
{
    std::error_code error;
    for (const char* axis : kAxes)
        if (!std::filesystem::exists(device / ("in_" + kind + "_" + axis + "_raw"), error))
            return false;
    return true;
}

// "iio:device10" after "iio:device9".
bool DeviceNameLess(const std::string& a, const std::string& b)
{
    // With a common prefix and no leading zeros, the shorter name has the smaller number; plain
    // text order would put "iio:device10" before "iio:device9".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

double SecondsSinceStart()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}

double IIOPollInterval(double interval)
{
    // Written as a negated test so that NaN takes the default too, along with zero and negative
    // values. An interval of 0.005 becomes 0.01.
    if (!(interval > 0.0))
        return 1.0 / 60.0;
    return std::max(interval, 0.01);
}

IIOMotionManager::IIOMotionManager(std::string root)
{
    // The first call fixes the zero point of the timestamps, so it is made here rather than at the
    // first sample.
    SecondsSinceStart();
    std::error_code error;
    std::vector<std::string> names;
    // A root that cannot be opened sets the error and yields the end iterator, so the manager
    // simply has no devices.
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (name.rfind("iio:device", 0) == 0)
            names.push_back(name);
    }
    // Directory iteration has no defined order, and the first match below wins.
    std::sort(names.begin(), names.end(), DeviceNameLess);
    for (const std::string& name : names)
    {
        const std::filesystem::path device = std::filesystem::path(root) / name;
        // One device may serve several kinds, but a kind keeps the first device found for it.
        for (int kind = 0; kind < kIIOSensorKindCount; ++kind)
            if (m_Devices[kind].empty() && HasChannels(device, kKindNames[kind]))
                m_Devices[kind] = device.string();
    }
}

IIOMotionManager::~IIOMotionManager()
{
    // Members are destroyed in reverse order, so m_Gyro and m_Magnetometer would go before the
    // pollers. The workers must have ended before that.
    for (Poller& poller : m_Pollers)
        poller.Stop();
}

bool IIOMotionManager::Read(IIOSensorKind kind, MotionVector& out) const
{
    if (m_Devices[kind].empty())
        return false;
    const std::filesystem::path device = m_Devices[kind];
    const std::string name = kKindNames[kind];
    double values[3];
    for (int i = 0; i < 3; ++i)
    {
        double raw = 0.0;
        if (!ReadNumber(device / ("in_" + name + "_" + kAxes[i] + "_raw"), raw))
            return false;
        // A raw 200 with no offset and a scale of 0.5 gives 100, which the accelerometer factor
        // turns into about -10.197 g.
        values[i] = (raw + Attribute(device, name, kAxes[i], "offset", 0.0)) * Attribute(device, name, kAxes[i], "scale", 1.0);
    }
    double factor = 1.0;
    if (kind == kIIOAccelerometer)
        factor = -1.0 / kStandardGravity;
    else if (kind == kIIOMagnetometer)
        factor = 100.0;
    // Written only after all three axes were read, so a failed reading leaves the caller's vector
    // as it was.
    out.x = values[0] * factor;
    out.y = values[1] * factor;
    out.z = values[2] * factor;
    return true;
}

void IIOMotionManager::StartAccelerometerUpdates(AccelerometerHandler handler, double interval)
{
    // Joins the old worker first, so m_Handler is never replaced while it is being called. This
    // also ends running updates when no device is available.
    StopAccelerometerUpdates();
    if (!IsAccelerometerAvailable())
        return;
    m_Handler = std::move(handler);
    m_Pollers[kIIOAccelerometer].Start(interval, [this] {
        AccelerometerSample sample;
        if (Read(kIIOAccelerometer, sample.acceleration))
        {
            sample.timestamp = SecondsSinceStart();
            m_Handler(sample);
        }
    });
}

void IIOMotionManager::StopAccelerometerUpdates() { m_Pollers[kIIOAccelerometer].Stop(); }

double IIOMotionManager::GetAccelerometerInterval() const { return m_Pollers[kIIOAccelerometer].Interval(); }

void IIOMotionManager::Keep(IIOSensorKind kind, Latest& latest)
{
    // Read into a local so that the lock covers only the copy and a poll from another thread does
    // not wait for file access.
    MotionVector value;
    if (!Read(kind, value))
        return;
    std::lock_guard<std::mutex> lock(latest.lock);
    latest.value = value;
    latest.valid = true;
}

bool IIOMotionManager::IsGyroActive() { return m_Pollers[kIIOGyroscope].IsRunning(); }

void IIOMotionManager::StartGyroUpdates(double interval)
{
    if (!IsGyroAvailable())
        return;
    Poller& poller = m_Pollers[kIIOGyroscope];
    if (poller.IsRunning())
    {
        poller.SetInterval(interval);
        return;
    }
    poller.Start(interval, [this] { Keep(kIIOGyroscope, m_Gyro); });
}

void IIOMotionManager::SetGyroUpdateInterval(double interval)
{
    if (m_Pollers[kIIOGyroscope].IsRunning())
        m_Pollers[kIIOGyroscope].SetInterval(interval);
}

void IIOMotionManager::StopGyroUpdates()
{
    // The join comes before the flag is cleared; otherwise a reading in progress could set it
    // again after the stop.
    m_Pollers[kIIOGyroscope].Stop();
    std::lock_guard<std::mutex> lock(m_Gyro.lock);
    m_Gyro.valid = false;
}

bool IIOMotionManager::GetGyroData(MotionVector& rotationRate)
{
    // The caller's vector is left untouched when there is no valid reading.
    std::lock_guard<std::mutex> lock(m_Gyro.lock);
    if (m_Gyro.valid)
        rotationRate = m_Gyro.value;
    return m_Gyro.valid;
}

void IIOMotionManager::StartMagnetometerUpdates(double interval)
{
    if (!IsMagnetometerAvailable())
        return;
    Poller& poller = m_Pollers[kIIOMagnetometer];
    if (poller.IsRunning())
    {
        poller.SetInterval(interval);
        return;
    }
    poller.Start(interval, [this] { Keep(kIIOMagnetometer, m_Magnetometer); });
}

void IIOMotionManager::StopMagnetometerUpdates()
{
    m_Pollers[kIIOMagnetometer].Stop();
    std::lock_guard<std::mutex> lock(m_Magnetometer.lock);
    m_Magnetometer.valid = false;
}

bool IIOMotionManager::GetMagnetometerData(MotionVector& field)
{
    std::lock_guard<std::mutex> lock(m_Magnetometer.lock);
    if (m_Magnetometer.valid)
        field = m_Magnetometer.value;
    return m_Magnetometer.valid;
}

// ---- Poller

void IIOMotionManager::Poller::Start(double interval, std::function<void()> work)
{
    // Once the old worker is joined no other thread runs Run, so the work can be replaced without
    // the lock.
    Stop();
    m_Work = std::move(work);
    m_Interval = IIOPollInterval(interval);
    m_Stop = false;
    m_Thread = std::thread([this] { Run(); });
}

void IIOMotionManager::Poller::SetInterval(double interval)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Interval = IIOPollInterval(interval);
    }
    m_Wake.notify_all();
}

double IIOMotionManager::Poller::Interval() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Thread.joinable() ? m_Interval : 0.0;
}

// Must not be called from the work itself, since a thread cannot join itself. A call while nothing
// runs does nothing, which lets Start and the destructors call it freely.
void IIOMotionManager::Poller::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        // Setting the flag under the lock keeps the worker from missing the notification between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

// Works first and waits afterwards, so the first reading comes at once. The wait is counted from
// the end of the work: an interval of 0.02 with 0.003 s of work gives a call about every 0.023 s.
void IIOMotionManager::Poller::Run()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_Stop)
    {
        // Released during the work so that Stop and the interval calls can take the lock
        // meanwhile.
        lock.unlock();
        m_Work();
        lock.lock();
        const auto due = std::chrono::steady_clock::now() + std::chrono::duration<double>(m_Interval);
        m_Wake.wait_until(lock, due, [this, due] { return m_Stop || std::chrono::steady_clock::now() >= due; });
    }
}
}
