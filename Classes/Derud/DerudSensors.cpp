/*
 * Motion, compass and location readings pass through here from the host managers to the engine.
 * Accelerometer samples are turned to the interface orientation and handed on as they arrive,
 * while the per-frame update functions refresh the gyroscope values, the last heading and the last
 * location, which are kept in file-level records. ShellSensorInput answers the engine from those
 * records and forwards its start, stop and settings calls. DerudCoreMotionStart has to run before
 * the gyroscope functions do anything useful, and SensorsCleanup returns motion and heading to the
 * stopped state. Status numbers for location and heading decide whether the frame updates do any
 * work.
 */
#include "Classes/Derud/DerudSensors.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "Classes/Derud/DerudInterface.h"
#include "Host/Location/LocationManager.h"
#include "Host/Motion/MotionManager.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

namespace
{
// True from the first DerudCoreMotionStart until SensorsCleanup. DerudCoreMotionStop leaves it
// set, so it does not tell whether the gyroscope is running.
bool s_ManagerExists = false;
float sUpdateInterval = 0.0f;
bool gCompensateSensors = true;
bool gEnableGyroscope = false;
int s_AccelerometerFrequency = -1;
int (*s_OrientationSource)() = nullptr;

// These hold values already turned to the orientation; changing the orientation or the
// compensation shows only after the next DerudUpdateGyroData.
Vector3f sRotationRate, sRotationRateUnbiased, sGravity, sUserAcceleration;
Quaternionf sAttitude = Quaternionf::identity;

int s_LocationStatus = 0;
// 0 is off, 1 started but without a reading yet, 2 delivering readings, 3 failed.
int s_HeadingStatus = 0;
float s_DesiredAccuracy = 1000.0f;   // the platform's kilometre accuracy
float s_DistanceFilter = 500.0f;

struct HeadingRecord
{
    float magneticHeading = 0.0f, trueHeading = 0.0f, headingAccuracy = 0.0f;
    Vector3f rawVector = Vector3f(0, 0, 0);
    double timestamp = 0.0;
};
HeadingRecord gLastHeading;
PlatformLocationInfo gLastLocation;

// Without a source the orientation is 1, which leaves every reading unturned.
int Orientation() { return s_OrientationSource ? s_OrientationSource() : 1; }

// The quaternion product a * b, with components in x, y, z, w order. Swapping the arguments
// generally gives a different rotation.
Quaternionf Hamilton(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

void OnAccelerometerSample(const host::AccelerometerSample& sample)
{
    const Vector3f a((float)sample.acceleration.x, (float)sample.acceleration.y, (float)sample.acceleration.z);
    const Vector3f turned = RemapToOrientation(a, Orientation(), gCompensateSensors);
    DerudDidAccelerate(turned.x, turned.y, turned.z, sample.timestamp);
}
}

// Turns the vector about z in quarter steps, leaving z alone. For (1, 2, 3), orientation 2 gives
// (-1, -2, 3), 3 gives (-2, 1, 3) and 4 gives (2, -1, 3); a value outside 2 to 4 returns the
// vector as it came.
Vector3f RemapToOrientation(const Vector3f& v, int o, bool compensate)
{
    if (!compensate)
        return v;
    switch (o)
    {
        case 2: return Vector3f(-v.x, -v.y, v.z);
        case 3: return Vector3f(-v.y, v.x, v.z);
        case 4: return Vector3f(v.y, -v.x, v.z);
        default: return v;
    }
}

Quaternionf DerudReorientQuaternion(const Quaternionf& q, int o, bool compensate)
{
    // This range check also keeps the table index below valid.
    if (!compensate || o < 2 || o > 4)
        return q;
    // Rotations about z: a half turn for 2, and quarter turns in opposite directions for 3 and 4,
    // 0.70710677 being the sine and cosine of 45 degrees. Entries 0 and 1 only keep the index
    // equal to the orientation.
    static const Quaternionf gQuatRot[5] = {Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 1, 0),
                                            Quaternionf(0, 0, 0.70710677f, -0.70710677f),
                                            Quaternionf(0, 0, -0.70710677f, -0.70710677f)};
    return Hamilton(q, gQuatRot[o]);
}

// Adding 360 first keeps the sum positive for a heading in [0, 360), because fmod keeps the sign
// of its first argument. A heading of 10 in orientation 4 becomes 10 + 360 - 90 = 280; one of 350
// in orientation 3 becomes 440, which wraps to 80.
float AdjustHeading(float h, int o, bool compensate)
{
    if (!compensate)
        return h;
    const float d = o == 2 ? -180.0f : o == 3 ? -270.0f : o == 4 ? -90.0f : 0.0f;
    return std::fmod(h + 360.0f + d, 360.0f);
}

// May be called repeatedly: each call starts the gyroscope and device motion again with the
// current interval when the feature switch is on. The accelerometer ignores that switch and starts
// only on the first call after launch or SensorsCleanup.
void DerudCoreMotionStart()
{
    host::MotionManager& manager = host::GetMotionManager();
    const bool created = !s_ManagerExists;
    s_ManagerExists = true;
    if (gEnableGyroscope)
    {
        if (manager.IsGyroAvailable())
            manager.StartGyroUpdates(sUpdateInterval);
        if (manager.IsDeviceMotionAvailable())
            manager.StartDeviceMotionUpdates(sUpdateInterval);
    }
    // An override of 0 counts as set and keeps the accelerometer off, since a frequency below 1
    // starts nothing. A frequency of 50 asks for a sample every 0.02 s.
    const int frequency = s_AccelerometerFrequency >= 0 ? s_AccelerometerFrequency : DerudGetAccelerometerFrequency();
    if (created && manager.IsAccelerometerAvailable() && frequency >= 1)
        manager.StartAccelerometerUpdates(&OnAccelerometerSample, 1.0f / (float)frequency);
}

// The accelerometer keeps running, and the manager still counts as existing, so a later start does
// not start it a second time.
void DerudCoreMotionStop()
{
    if (!s_ManagerExists)
        return;
    host::GetMotionManager().StopGyroUpdates();
    host::GetMotionManager().StopDeviceMotionUpdates();
}

void SensorsCleanup()
{
    host::MotionManager& manager = host::GetMotionManager();
    // The compass's magnetometer may run without the motion manager's start.
    manager.StopMagnetometerUpdates();
    // Heading is reset before the early return below, because the compass can be on when
    // DerudCoreMotionStart never ran. Location is not touched here.
    if (s_HeadingStatus != 0)
        s_HeadingStatus = 0;
    if (!s_ManagerExists)
        return;
    manager.StopGyroUpdates();
    manager.StopDeviceMotionUpdates();
    manager.StopAccelerometerUpdates();
    s_ManagerExists = false;
}

void DerudSetGyroUpdateInterval(float interval)
{
    if (!s_ManagerExists)
        return;
    // An interval of 0.001 is raised to 1/60 s and one of 5 lowered to 1 s. The result outlives
    // SensorsCleanup and is used by the next start.
    sUpdateInterval = std::min(std::max(interval, 0.0166666675f), 1.0f);
    host::GetMotionManager().SetGyroUpdateInterval(sUpdateInterval);
}

float DerudGetGyroUpdateInterval() { return sUpdateInterval; }
int DerudIsGyroAvailable() { return s_ManagerExists && host::GetMotionManager().IsGyroAvailable() ? 1 : 0; }

int DerudIsGyroEnabled()
{
    host::MotionManager& manager = host::GetMotionManager();
    return s_ManagerExists && manager.IsGyroAvailable() && manager.IsGyroActive() ? 1 : 0;
}

void DerudUpdateGyroData()
{
    // Zeroes the store after a cleanup, so scripts do not go on reading the last rotation.
    if (!s_ManagerExists)
    {
        sRotationRate = sRotationRateUnbiased = sUserAcceleration = sGravity = Vector3f(0, 0, 0);
        sAttitude = Quaternionf::identity;
        return;
    }
    host::MotionVector rate;
    host::GetMotionManager().GetGyroData(rate);
    // No device motion (sensor fusion) here: its rate, accelerations and attitude stay at rest.
    // Each vector reads the orientation anew, as the sensor thread may turn it meanwhile.
    auto store = [](void (*set)(int, float, float, float), const Vector3f& v) {
        const Vector3f turned = RemapToOrientation(v, Orientation(), gCompensateSensors);
        set(0, turned.x, turned.y, turned.z);
    };
    store(&DerudSensorsSetGyroRotationRate, Vector3f((float)rate.x, (float)rate.y, (float)rate.z));
    store(&DerudSensorsSetGyroRotationRateUnbiased, Vector3f(0, 0, 0));
    store(&DerudSensorsSetUserAcceleration, Vector3f(0, 0, 0));
    store(&DerudSensorsSetGravity, Vector3f(0, 0, 0));
    // Even the resting attitude is turned: in orientation 2 with compensation on, the stored value
    // is (0, 0, 1, 0), not the identity.
    const Quaternionf attitude = DerudReorientQuaternion(Quaternionf::identity, Orientation(), gCompensateSensors);
    DerudSensorsSetAttitude(0, attitude.x, attitude.y, attitude.z, attitude.w);
}

// The first successful reading moves the status from 1 to 2, and only then does
// IsHeadingUpdatesEnabled report true. A frame without a reading leaves both the status and the
// last heading as they were.
void DerudUpdateHeading()
{
    if (s_HeadingStatus != 1 && s_HeadingStatus != 2)
        return;
    host::MotionVector field;
    if (!host::GetMotionManager().GetMagnetometerData(field))
        return;
    s_HeadingStatus = 2;
    // Read once, so that the raw vector and the heading of one record belong to the same
    // orientation.
    const int o = Orientation();
    const Vector3f raw = RemapToOrientation(Vector3f((float)field.x, (float)field.y, (float)field.z), o, gCompensateSensors);
    // The direction the device's top points, clockwise from magnetic north, the device held
    // flat: north lies along the field's horizontal part.
    float magnetic = (float)(std::atan2(-field.x, field.y) * 180.0 / M_PI);
    // atan2 yields -180 to 180 degrees. A field of x = 1, y = 0 gives -90, which becomes 270:
    // north lies to the device's right, so its top points west.
    if (magnetic < 0.0f)
        magnetic += 360.0f;
    // The angle was computed from the unturned field, so the orientation is applied here exactly
    // once; starting from the raw vector above would apply it twice.
    magnetic = AdjustHeading(magnetic, o, gCompensateSensors);
    // True north needs the local declination, which nothing here knows: the platform's "not
    // determined" mark, which no turn may make look like a direction.
    const float trueHeading = -1.0f;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    DerudSetLastHeading(magnetic, trueHeading, raw.x, raw.y, raw.z, now);
}

void DerudSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    gLastHeading.magneticHeading = magneticHeading;
    gLastHeading.trueHeading = trueHeading;
    gLastHeading.rawVector = Vector3f(rawX, rawY, rawZ);
    gLastHeading.timestamp = timestamp;
}

void DerudSetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                          float verticalAccuracy)
{
    gLastLocation.timestamp = timestamp;
    gLastLocation.latitude = latitude;
    gLastLocation.longitude = longitude;
    gLastLocation.altitude = altitude;
    gLastLocation.horizontalAccuracy = horizontalAccuracy;
    gLastLocation.verticalAccuracy = verticalAccuracy;
}

bool IsCompensatingSensors() { return gCompensateSensors; }
void SetCompensatingSensors(bool compensate) { gCompensateSensors = compensate; }
// Read when the accelerometer starts; a change after that waits for SensorsCleanup and a new
// start.
void DerudSetAccelerometerFrequency(int frequency) { s_AccelerometerFrequency = frequency; }

// The engine's side of the readings: gyroscope 0 is the only one.
void DerudSensorsSetGyroRotationRate(int, float x, float y, float z) { sRotationRate = Vector3f(x, y, z); }
void DerudSensorsSetGyroRotationRateUnbiased(int, float x, float y, float z) { sRotationRateUnbiased = Vector3f(x, y, z); }
void DerudSensorsSetGravity(int, float x, float y, float z) { sGravity = Vector3f(x, y, z); }
void DerudSensorsSetUserAcceleration(int, float x, float y, float z) { sUserAcceleration = Vector3f(x, y, z); }
void DerudSensorsSetAttitude(int, float x, float y, float z, float w) { sAttitude = Quaternionf(x, y, z, w); }
void DerudDidAccelerate(float x, float y, float z, double timestamp) { iphone::OnDidAccelerate(Vector3f(x, y, z), timestamp); }
void SetSensorsOrientationSource(int (*source)()) { s_OrientationSource = source; }
void SetGyroscopeFeatureEnabled(bool enabled) { gEnableGyroscope = enabled; }
bool IsGyroscopeFeatureEnabled() { return gEnableGyroscope; }

void SetGyroRotationRate(int index, float x, float y, float z) { DerudSensorsSetGyroRotationRate(index, x, y, z); }
void SetGyroRotationRateUnbiased(int index, float x, float y, float z) { DerudSensorsSetGyroRotationRateUnbiased(index, x, y, z); }
void SetGravity(int index, float x, float y, float z) { DerudSensorsSetGravity(index, x, y, z); }
void SetUserAcceleration(int index, float x, float y, float z) { DerudSensorsSetUserAcceleration(index, x, y, z); }
void SetAttitude(int index, float x, float y, float z, float w) { DerudSensorsSetAttitude(index, x, y, z, w); }

Vector3f GetGyroRotationRate(int) { return sRotationRate; }
Vector3f GetGyroRotationRateUnbiased(int) { return sRotationRateUnbiased; }
Vector3f GetGravity(int) { return sGravity; }
Vector3f GetUserAcceleration(int) { return sUserAcceleration; }
Quaternionf GetAttitude(int) { return sAttitude; }

namespace
{
// The location manager's delegate: fixes become the last location record.
class LocationServiceDelegate : public host::LocationDelegate
{
public:
    void DidUpdateLocation(const host::LocationFix& fix) override
    {
        s_LocationStatus = 2;
        // Coordinates narrow to float while the timestamp stays double. A longitude above 128
        // degrees is kept in steps of about 0.000015 degrees.
        DerudSetLastLocation(fix.timestamp, (float)fix.latitude, (float)fix.longitude, (float)fix.altitude,
                             (float)fix.horizontalAccuracy, (float)fix.verticalAccuracy);
    }
    // A location failure marks the heading failed too, and DerudUpdateHeading then skips its work.
    // Enabling heading updates again returns it to 1 if there is a magnetometer.
    void DidFail() override
    {
        s_LocationStatus = 3;
        s_HeadingStatus = 3;
    }
};
LocationServiceDelegate gLocationDelegate;
}

void DerudUpdateLocation()
{
    // Status 1 has to poll as well, since the step to 2 comes from a delivered fix. A stopped or
    // failed service is left alone.
    if (s_LocationStatus == 1 || s_LocationStatus == 2)
        host::GetLocationManager().Poll();
}

namespace LocationService
{
bool IsServiceEnabledByUser() { return host::GetLocationManager().IsEnabled(); }
void SetDesiredAccuracy(float accuracy) { s_DesiredAccuracy = accuracy; }
void SetDistanceFilter(float distance) { s_DistanceFilter = distance; }
float GetDesiredAccuracy() { return s_DesiredAccuracy; }
float GetDistanceFilter() { return s_DistanceFilter; }

void StartUpdatingLocation()
{
    // While fixes are arriving a new start is ignored, so changed accuracy or distance settings
    // need a stop first.
    if (s_LocationStatus == 2)
        return;
    // Set before the start call: a failure reported from within it stores 3, which a later
    // assignment would overwrite with 1.
    s_LocationStatus = 1;
    // Without a location service the failure comes back at once, from the start itself.
    host::GetLocationManager().Start((double)s_DesiredAccuracy, (double)s_DistanceFilter, &gLocationDelegate);
}

// Also clears a failure back to 0. The last location record stays readable.
void StopUpdatingLocation()
{
    if (s_LocationStatus == 0)
        return;
    host::GetLocationManager().Stop();
    s_LocationStatus = 0;
}

int GetLocationStatus() { return s_LocationStatus; }

// Without a magnetometer, enabling changes nothing and the status keeps its value. Disabling works
// from any non-zero status, including 3, so the magnetometer is also stopped after a failure.
void SetHeadingUpdatesEnabled(bool enabled)
{
    host::MotionManager& manager = host::GetMotionManager();
    if (enabled)
    {
        // The heading comes from the magnetometer: without one it is not available.
        if (s_HeadingStatus != 2 && manager.IsMagnetometerAvailable())
        {
            manager.StartMagnetometerUpdates(1.0 / 60.0);
            s_HeadingStatus = 1;
        }
    }
    else if (s_HeadingStatus != 0)
    {
        manager.StopMagnetometerUpdates();
        s_HeadingStatus = 0;
    }
}

bool IsHeadingUpdatesEnabled() { return s_HeadingStatus == 2; }
PlatformLocationInfo GetLastLocation() { return gLastLocation; }
}

namespace
{
// The engine's input seam's sensor answers, from this unit.
class ShellSensorInput : public PlatformInput
{
public:
    bool IsGyroAvailable() override { return DerudIsGyroAvailable() != 0; }
    Vector3f GetGyroVector(int index, GyroVector which) override
    {
        switch (which)
        {
            case kRotationRate: return GetGyroRotationRate(index);
            case kRotationRateUnbiased: return GetGyroRotationRateUnbiased(index);
            case kGravity: return GetGravity(index);
            case kUserAcceleration: return GetUserAcceleration(index);
        }
        // Reached only for a value outside the four handled kinds.
        return Vector3f(0, 0, 0);
    }
    Quaternionf GetGyroAttitude(int index) override { return GetAttitude(index); }
    bool IsGyroEnabled(int) override { return DerudIsGyroEnabled() != 0; }
    void SetGyroEnabled(int, bool enabled) override
    {
        if (enabled)
            DerudCoreMotionStart();
        else
            DerudCoreMotionStop();
    }
    float GetGyroUpdateInterval(int) override { return DerudGetGyroUpdateInterval(); }
    void SetGyroUpdateInterval(int, float seconds) override { DerudSetGyroUpdateInterval(seconds); }
    bool GetCompensateSensors() override { return IsCompensatingSensors(); }
    void SetCompensateSensors(bool compensate) override { SetCompensatingSensors(compensate); }
    bool IsLocationEnabledByUser() override { return LocationService::IsServiceEnabledByUser(); }
    int GetLocationStatus() override { return LocationService::GetLocationStatus(); }
    void StartLocation(float desiredAccuracy, float distanceFilter) override
    {
        // Both settings are stored before the start, which passes the stored values to the
        // location manager.
        LocationService::SetDesiredAccuracy(desiredAccuracy);
        LocationService::SetDistanceFilter(distanceFilter);
        LocationService::StartUpdatingLocation();
    }
    void StopLocation() override { LocationService::StopUpdatingLocation(); }
    PlatformLocationInfo GetLastLocation() override { return LocationService::GetLastLocation(); }
    // The heading getters return the last record even after updates are switched off; before the
    // first reading it holds zeros.
    float GetMagneticHeading() override { return gLastHeading.magneticHeading; }
    float GetTrueHeading() override { return gLastHeading.trueHeading; }
    float GetHeadingAccuracy() override { return gLastHeading.headingAccuracy; }
    Vector3f GetHeadingRawVector() override { return gLastHeading.rawVector; }
    double GetHeadingTimestamp() override { return gLastHeading.timestamp; }
    bool IsHeadingEnabled() override { return LocationService::IsHeadingUpdatesEnabled(); }
    void SetHeadingEnabled(bool enabled) override { LocationService::SetHeadingUpdatesEnabled(enabled); }
};
}

PlatformInput& DerudSensorInput()
{
    // Built on the first call; later calls return the same object, so the engine may keep the
    // reference.
    static ShellSensorInput input;
    return input;
}
