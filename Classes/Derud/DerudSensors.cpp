#include "Classes/Derud/DerudSensors.h"

#include <cmath>
#include <memory>

#include "Host/Motion/MotionManager.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

namespace
{
bool s_ManagerExists = false;
float sUpdateInterval = 0.0f;
bool gCompensateSensors = true;
int s_AccelerometerFrequency = 0;
int (*s_OrientationSource)() = nullptr;

Vector3f sRotationRate, sRotationRateUnbiased, sGravity, sUserAcceleration;
Quaternionf sAttitude = Quaternionf::identity;

int s_LocationStatus = 0;
int s_HeadingStatus = 0;

int Orientation() { return s_OrientationSource ? s_OrientationSource() : 1; }

Quaternionf Hamilton(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

void OnAccelerometerSample(const host::AccelerometerSample& sample)
{
    const Vector3f a((float)sample.acceleration.x, (float)sample.acceleration.y, (float)sample.acceleration.z);
    const Vector3f turned = RemapToOrientation(a, Orientation(), gCompensateSensors);
    iphone::OnDidAccelerate(turned, sample.timestamp);
}
}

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
    if (!compensate || o < 2 || o > 4)
        return q;
    static const Quaternionf gQuatRot[5] = {Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 1, 0),
                                            Quaternionf(0, 0, 0.70710677f, -0.70710677f),
                                            Quaternionf(0, 0, -0.70710677f, -0.70710677f)};
    return Hamilton(q, gQuatRot[o]);
}

float AdjustHeading(float h, int o, bool compensate)
{
    if (!compensate)
        return h;
    const float d = o == 2 ? -180.0f : o == 3 ? -270.0f : o == 4 ? -90.0f : 0.0f;
    return std::fmod(h + 360.0f + d, 360.0f);
}

void DerudCoreMotionStart()
{
    host::MotionManager& manager = host::GetMotionManager();
    const bool created = !s_ManagerExists;
    s_ManagerExists = true;
    // The gyroscope switch stays off on this machine (no gyroscope), as the start-up leaves it.
    if (manager.IsGyroAvailable())
        manager.StartGyroUpdates(sUpdateInterval);
    if (manager.IsDeviceMotionAvailable())
        manager.StartDeviceMotionUpdates(sUpdateInterval);
    if (created && manager.IsAccelerometerAvailable() && s_AccelerometerFrequency >= 1)
        manager.StartAccelerometerUpdates(&OnAccelerometerSample, 1.0f / (float)s_AccelerometerFrequency);
}

void DerudCoreMotionStop()
{
    if (!s_ManagerExists)
        return;
    host::GetMotionManager().StopGyroUpdates();
    host::GetMotionManager().StopDeviceMotionUpdates();
}

void SensorsCleanup()
{
    if (!s_ManagerExists)
        return;
    host::MotionManager& manager = host::GetMotionManager();
    manager.StopGyroUpdates();
    manager.StopDeviceMotionUpdates();
    manager.StopAccelerometerUpdates();
    s_ManagerExists = false;
}

void DerudSetGyroUpdateInterval(float interval)
{
    if (!s_ManagerExists)
        return;
    sUpdateInterval = std::min(std::max(interval, 0.0166666675f), 1.0f);
    host::GetMotionManager().StartGyroUpdates(sUpdateInterval);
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
    // No gyroscope or device motion here: zeros, the identity attitude.
    const int o = Orientation();
    sRotationRate = RemapToOrientation(Vector3f(0, 0, 0), o, gCompensateSensors);
    sRotationRateUnbiased = RemapToOrientation(Vector3f(0, 0, 0), o, gCompensateSensors);
    sUserAcceleration = RemapToOrientation(Vector3f(0, 0, 0), o, gCompensateSensors);
    sGravity = RemapToOrientation(Vector3f(0, 0, 0), o, gCompensateSensors);
    // With a manager the (identity) attitude is reported through the quaternion remap.
    sAttitude = s_ManagerExists ? DerudReorientQuaternion(Quaternionf::identity, o, gCompensateSensors) : Quaternionf::identity;
}

bool IsCompensatingSensors() { return gCompensateSensors; }
void SetCompensatingSensors(bool compensate) { gCompensateSensors = compensate; }
void DerudSetAccelerometerFrequency(int frequency) { s_AccelerometerFrequency = frequency; }
void SetSensorsOrientationSource(int (*source)()) { s_OrientationSource = source; }

Vector3f GetGyroRotationRate(int) { return sRotationRate; }
Vector3f GetGyroRotationRateUnbiased(int) { return sRotationRateUnbiased; }
Vector3f GetGravity(int) { return sGravity; }
Vector3f GetUserAcceleration(int) { return sUserAcceleration; }
Quaternionf GetAttitude(int) { return sAttitude; }

namespace LocationService
{
// No location service: nothing is enabled and every start fails at once.
bool IsServiceEnabledByUser() { return false; }
void SetDesiredAccuracy(float) {}
void SetDistanceFilter(float) {}

void StartUpdatingLocation()
{
    if (s_LocationStatus == 2)
        return;
    s_LocationStatus = 1;
    // The platform's failure answer arrives at once.
    s_LocationStatus = 3;
    s_HeadingStatus = 3;
}

void StopUpdatingLocation()
{
    if (s_LocationStatus != 0)
        s_LocationStatus = 0;
}

int GetLocationStatus() { return s_LocationStatus; }

void SetHeadingUpdatesEnabled(bool enabled)
{
    // No heading hardware: enabling does nothing; disabling stops a failed or running heading.
    if (!enabled && s_HeadingStatus != 0)
        s_HeadingStatus = 0;
}

bool IsHeadingUpdatesEnabled() { return s_HeadingStatus == 2; }
}
