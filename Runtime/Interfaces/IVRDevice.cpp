/*
 * Holds the VR device slot and substitutes a remembered pause state for the requested one while an
 * enabled device has lost focus.
 */
#include "Runtime/Interfaces/IVRDevice.h"

namespace
{
IVRDevice* gVRDevice = nullptr;
// The pause state asked for while the device had taken focus away.
PlayerPause gRememberedVRPauseState = kPlayerRunning;
}

IVRDevice* GetIVRDevice()
{
    return gVRDevice;
}

void SetIVRDevice(IVRDevice* device)
{
    gVRDevice = device;
}

PlayerPause GetVRPlayerPauseState(PlayerPause requested)
{
    IVRDevice* device = gVRDevice;
    if (device == nullptr || !device->GetEnabled())
        return requested;
    if (!device->GetHasLostFocus())
        return requested;
    if (device->GetApplicationHasVRFocus())
    {
        gRememberedVRPauseState = kPlayerRunning;
        return kPlayerRunning;
    }
    // A running request does not erase an earlier pause: paused, then running, still returns
    // paused until VR focus returns.
    if (requested != kPlayerRunning)
        gRememberedVRPauseState = requested;
    device->VRFocusLoop();
    return gRememberedVRPauseState;
}
