#pragma once

#include "Runtime/VR/VRDevice.h"

class AwakeFromLoadQueue;

// The VR module: chooses one device when the engine's graphics start, registers it as the
// process-wide IVRDevice and drives it from the player loop. Types 1 (stereo) and 2 (split) have
// devices; every other type gets the null device. The fixed-update, begin-frame, update and
// end-frame forwarders exist only while a stereo or split device is registered. Main thread.
void RegisterModule_VR();
void InitializeVRModule();
void CleanupVRModule();

void CreateVRModule(VRDeviceType type);
// Registers a device made outside the module (tests) as the module's own, which then owns it,
// with the player-loop forwarders.
void InstallVRDevice(VRDevice* device);
// Replaces the device when one was requested (between frames; postponed while paused with
// state 2 or while the graphics device is the null renderer).
void RecreateVRDevice();
void VRInitializeGfxResources();
void VRCleanupGfxResources();
// Once a frame: focus, device recreation, eye textures, the splash screen.
void VREarlyUpdate();
void VRLoadScene(int sceneIndex, AwakeFromLoadQueue& queue, int loadingMode);

// The registered device as the module's own class (null when none).
VRDevice* GetVRDevice();

// What the focus rule pauses and unpauses the player with (tests count the calls; null restores
// the player's own).
void SetVRPlayerPauseFunction(void (*setPlayerPause)(PlayerPause state, bool notify));

// The request flags (the device class's request functions set them).
bool IsVRDeviceRecreateRequested();
bool IsVREyeTexturesRecreateRequested();
