#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Host/Touch/Touch.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Math/Vector3.h"

// The engine's platform input layer: the live-touch table the rendering view's batches write,
// the snapshot each frame publishes for script code, the mouse emulated from it, the
// accelerometer queue and the views' touch policies.
//
// Touch events, InputProcess and every touch query run on the main thread (the tables have no
// lock). OnDidAccelerate may run on the sensor thread: the queue and the latest sample are
// guarded by one recursive mutex.

namespace iphone
{
// The number of slots in both touch tables; the 129th simultaneous finger is refused.
constexpr int kMaxTouches = 128;
// Samples kept per event frame.
constexpr int kMaxQueuedAccelerationEvents = 120;

// Policies of views (SetTouchPolicy): 0 drops their touches, 1 measures them in the rendering
// view, anything else in their own view.
enum TouchPolicy
{
    kTouchPolicyIgnore = 0,
    kTouchPolicyTransformToRenderingView = 1,
};

// One batch of touch events and the event's set of all touches.
void OnProcessTouchEvents(const host::TouchSet& touches, const host::TouchSet& allTouches);
void SetTouchPolicy(const host::View* view, int policy);
void DropTouchPolicy(const host::View* view);

// The shell's rendering view (policy 1 measures in it). Not owned; null until the shell sets it.
void SetRenderingViewProvider(host::View* (*provider)());

void OnDidAccelerate(const Vector3f& acceleration, double timestamp);

void ResetTouches();
void ResetAccelerations();
void ShutdownDeviceOrientation();

// Screen pixels from the bottom left of a location in `view`'s points (zero bounds give 0).
Vector2f AdaptTouchPosition(host::Point point, const host::View* view);

// The shell's game controllers: polled at the end of each InputProcess, counted and named for
// the script's joystick names. Any entry may be null; no table answers as a device without
// controllers. The table is the caller's and must outlive its installation.
struct JoystickFunctions
{
    void (*update)();
    int (*count)();
    void (*name)(int index, char* buffer, int maxLength);
};
void SetJoystickFunctions(const JoystickFunctions* functions);
// One 128-byte name per controller.
void GetJoystickNames(std::vector<std::string>& names);

// The shell's sensors: the gyroscope, the sensor compensation, location and compass answers of
// the engine's input seam come from it (the seam's defaults while none is installed). Not owned;
// it must outlive its installation.
void SetSensorInput(PlatformInput* sensors);

// The stylus readings are off unless the process entry allows them (never on this machine).
extern bool gEnableStylusTouch;
}

// Graphics start-up: event frame 1, touches and samples reset, this layer installed as the
// engine's platform input.
void InputInit();
// Player clean-up: touches and samples reset, the platform input uninstalled.
void InputShutdown();
// Once per frame before the player loop: deferred ends, stationary touches, the snapshot, freed
// slots, then the mouse emulation.
void InputProcess();
// Nothing on this platform (the shell's touches end by their own events).
void ResetInput();
// The touches and the acceleration samples dropped; the next sample is a first one.
void ResetInputAfterPause();

unsigned GetTouchCount();
// Published touches neither ended nor cancelled.
unsigned GetActiveTouchCount();
bool GetTouch(unsigned index, PlatformTouch& out);

size_t GetAccelerationCount();
// Entry `index` of the queue, under the lock; out of range leaves `out` alone.
void GetAcceleration(unsigned long index, PlatformAccelerationEvent& out);
// The latest sample (zero before the first), read under the lock: the sensor thread writes it.
Vector3f GetAcceleration();

int GetOrientation();
bool IsTouchPressureSupported();
bool IsStylusTouchSupported();
bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);
bool GetMousePresent();

// The event frame (tests).
uint32_t GetInputEventFrame();
