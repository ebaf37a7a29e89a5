#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// One touch as the platform layer keeps it and script code reads it: seventeen 32-bit words,
// copied whole into the script Touch value (its fields in this order).
struct PlatformTouch
{
    int32_t fingerId = 0;
    Vector2f position;
    Vector2f rawPosition;
    Vector2f deltaPosition;
    float deltaTime = 0.0f;
    int32_t tapCount = 0;
    int32_t phase = 0;
    int32_t type = 0;
    float pressure = 0.0f;
    float maximumPossiblePressure = 0.0f;
    float radius = 0.0f;
    float radiusVariance = 0.0f;
    float altitudeAngle = 0.0f;
    float azimuthAngle = 0.0f;
};
static_assert(sizeof(PlatformTouch) == 68, "the script Touch is 17 words");

// One accelerometer sample: x, y, z in g, and the time it covers (seconds).
struct PlatformAccelerationEvent
{
    Vector3f acceleration;
    float deltaTime = 0.0f;
};
static_assert(sizeof(PlatformAccelerationEvent) == 16, "the script AccelerationEvent is 4 words");

// One location reading (the script LocationInfo, 32 bytes with the padding after the floats).
struct PlatformLocationInfo
{
    double timestamp = 0.0;
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
};
static_assert(sizeof(PlatformLocationInfo) == 32, "the script LocationInfo is 32 bytes");

// The input seam: this frame's touches, accelerometer samples and device answers, as the shell's
// touch and sensor processing keeps them. The defaults answer as a device without touches,
// motion sensors or mouse: no touches, zero acceleration, orientation unknown.
//
// Main thread only: the frame's input step writes, script code reads.
class PlatformInput
{
public:
    virtual ~PlatformInput() = default;

    virtual int GetTouchCount() { return 0; }
    // False when there is no touch at that index.
    virtual bool GetTouch(int /*index*/, PlatformTouch& /*out*/) { return false; }
    virtual Vector3f GetAcceleration() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual int GetAccelerationEventCount() { return 0; }
    virtual bool GetAccelerationEvent(int /*index*/, PlatformAccelerationEvent& /*out*/) { return false; }
    virtual bool IsMousePresent() { return false; }
    virtual bool IsMultiTouchEnabled() { return m_MultiTouch; }
    virtual void SetMultiTouchEnabled(bool enabled) { m_MultiTouch = enabled; }
    virtual bool IsTouchPressureSupported() { return false; }
    virtual bool IsStylusTouchSupported() { return false; }
    // The device's orientation (0: unknown); asking switches its notifications on.
    virtual int GetDeviceOrientation() { return 0; }

    // Gyroscopes by index: rotation rate, unbiased rate, gravity, user acceleration (kinds 0..3).
    enum GyroVector
    {
        kRotationRate = 0,
        kRotationRateUnbiased = 1,
        kGravity = 2,
        kUserAcceleration = 3,
    };
    virtual int GetMainGyroIndex() { return 0; }
    virtual bool IsGyroAvailable() { return false; }
    virtual Vector3f GetGyroVector(int /*index*/, GyroVector /*which*/) { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual Quaternionf GetGyroAttitude(int /*index*/) { return Quaternionf::identity; }
    virtual bool IsGyroEnabled(int /*index*/) { return false; }
    virtual void SetGyroEnabled(int /*index*/, bool /*enabled*/) {}
    virtual float GetGyroUpdateInterval(int /*index*/) { return 0.0f; }
    virtual void SetGyroUpdateInterval(int /*index*/, float /*seconds*/) {}
    virtual bool GetCompensateSensors() { return m_CompensateSensors; }
    virtual void SetCompensateSensors(bool compensate) { m_CompensateSensors = compensate; }

    // Location: status 0 stopped, 1 initialising, 2 running, 3 failed. Without a location
    // service a start ends failed.
    virtual bool IsLocationEnabledByUser() { return false; }
    virtual int GetLocationStatus() { return m_LocationStatus; }
    virtual void StartLocation(float /*desiredAccuracy*/, float /*distanceFilter*/) { m_LocationStatus = 3; }
    virtual void StopLocation() { m_LocationStatus = 0; }
    virtual PlatformLocationInfo GetLastLocation() { return PlatformLocationInfo(); }
    // Heading: magnetic, true, accuracy (degrees), raw vector, timestamp.
    virtual float GetMagneticHeading() { return 0.0f; }
    virtual float GetTrueHeading() { return 0.0f; }
    virtual float GetHeadingAccuracy() { return 0.0f; }
    virtual Vector3f GetHeadingRawVector() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual double GetHeadingTimestamp() { return 0.0; }
    virtual bool IsHeadingEnabled() { return false; }

    // One name per connected game controller (none without controllers).
    virtual void GetJoystickNames(std::vector<std::string>& names) { names.clear(); }
    virtual void SetHeadingEnabled(bool /*enabled*/) {}

private:
    bool m_MultiTouch = true;
    bool m_CompensateSensors = true;
    int m_LocationStatus = 0;
};

// The seam in use (never null: the default when none is installed). The caller keeps ownership
// of what it installs and keeps it alive until another (or null) is installed.
PlatformInput& GetPlatformInput();
void SetPlatformInput(PlatformInput* input);
