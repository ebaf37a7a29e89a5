#pragma once

#include "Runtime/Interfaces/PlayerPause.h"

// The engine core's door to a VR device (set by the VR module's creation). The module declares
// the rest of the device's operations; these four are what the pause rule asks.
class IVRDevice
{
public:
    virtual ~IVRDevice() = default;

    virtual bool GetEnabled() const = 0;
    virtual bool GetHasLostFocus() const = 0;
    virtual bool GetApplicationHasVRFocus() const = 0;
    // Runs the device's own loop while the application is out of VR focus.
    virtual void VRFocusLoop() = 0;
};

// The slot (null until set; main thread at start-up and shut-down, read without locking).
IVRDevice* GetIVRDevice();
void SetIVRDevice(IVRDevice* device);

// The pause state the player should use for a requested one: the request itself without an
// enabled device that lost focus; 0 (and the remembered state forgotten) when the application
// has VR focus again; otherwise a non-zero request is remembered, the device runs its focus loop,
// and the remembered state is returned. Main thread.
PlayerPause GetVRPlayerPauseState(PlayerPause requested);
