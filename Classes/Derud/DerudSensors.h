#pragma once

#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// The shell's sensors over Host/Motion: accelerometer samples as they arrive (on the manager's
// thread, queued by the input layer), once per frame the gyroscope and device-motion values, each
// turned to the interface's orientation when sensors are compensated; the location service over
// Host/Location (the player's GeoClue, else none: a start fails at once) with the compass heading
// from the magnetometer, and the engine-side store the script Gyroscope reads. `DerudSensorInput` answers the engine's input seam from all of them.
//
// Main thread, except the accelerometer handler.

void DerudCoreMotionStart();
void DerudCoreMotionStop();
void SensorsCleanup();
// Clamped to [1/60 s, 1 s]; nothing before the motion manager exists.
void DerudSetGyroUpdateInterval(float interval);
float DerudGetGyroUpdateInterval();
int DerudIsGyroAvailable();
int DerudIsGyroEnabled();
void DerudUpdateGyroData();
// Once per frame with the gyroscope data: while heading updates run, the magnetometer's latest
// reading becomes the last heading (raw vector and headings turned to the orientation).
void DerudUpdateHeading();
// Once per frame: while the location service starts or runs, the location manager's reports
// reach the last location record.
void DerudUpdateLocation();
// The process-wide gyroscope switch: the gyroscope and device motion start only when it is set.
// The start-up feature registration clears it.
void SetGyroscopeFeatureEnabled(bool enabled);
bool IsGyroscopeFeatureEnabled();
// The delegate's entry points: the last location and heading records.
void DerudSetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                          float verticalAccuracy);
void DerudSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);
// The gyroscope, compensation, location and compass answers of the engine's input seam
// (iphone::SetSensorInput).
PlatformInput& DerudSensorInput();
bool IsCompensatingSensors();
void SetCompensatingSensors(bool compensate);
// Stands in for the player setting "accelerometerFrequency" where no player runs (tests, the
// script test host); negative (the default) asks the engine (DerudGetAccelerometerFrequency).
void DerudSetAccelerometerFrequency(int frequency);
// The boundary's readings of gyroscope 0 (the index is ignored) and one accelerometer sample.
void DerudSensorsSetGyroRotationRate(int index, float x, float y, float z);
void DerudSensorsSetGyroRotationRateUnbiased(int index, float x, float y, float z);
void DerudSensorsSetGravity(int index, float x, float y, float z);
void DerudSensorsSetUserAcceleration(int index, float x, float y, float z);
void DerudSensorsSetAttitude(int index, float x, float y, float z, float w);
void DerudDidAccelerate(float x, float y, float z, double timestamp);
// The interface orientation the readings are turned to (1 portrait, 2 upside down, 3 and 4 the
// landscapes); the rendering view's content orientation by default.
void SetSensorsOrientationSource(int (*source)());

// The remaps (tests read them directly).
Vector3f RemapToOrientation(const Vector3f& v, int orientation, bool compensate);
Quaternionf DerudReorientQuaternion(const Quaternionf& q, int orientation, bool compensate);
// fmodf(h + 360 + d, 360), d by orientation, when compensating.
float AdjustHeading(float heading, int orientation, bool compensate);

// The engine's store of the latest motion values; the writers are the engine's names for the
// shell's (the index is ignored: gyroscope 0 is the only one).
void SetGyroRotationRate(int index, float x, float y, float z);
void SetGyroRotationRateUnbiased(int index, float x, float y, float z);
void SetGravity(int index, float x, float y, float z);
void SetUserAcceleration(int index, float x, float y, float z);
void SetAttitude(int index, float x, float y, float z, float w);
Vector3f GetGyroRotationRate(int index);
Vector3f GetGyroRotationRateUnbiased(int index);
Vector3f GetGravity(int index);
Vector3f GetUserAcceleration(int index);
Quaternionf GetAttitude(int index);

// Location: 0 stopped, 1 initialising, 2 running, 3 failed.
namespace LocationService
{
bool IsServiceEnabledByUser();
void SetDesiredAccuracy(float accuracy);
void SetDistanceFilter(float distance);
float GetDesiredAccuracy();
float GetDistanceFilter();
void StartUpdatingLocation();
void StopUpdatingLocation();
int GetLocationStatus();
void SetHeadingUpdatesEnabled(bool enabled);
bool IsHeadingUpdatesEnabled();
PlatformLocationInfo GetLastLocation();
}
