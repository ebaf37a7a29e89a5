#pragma once

#include "Runtime/Misc/GlobalCallbacks.h"  // kMaxCallback: the engine's callback lists hold as many
#include "Runtime/PluginInterface/IDerudInterface.h"

// The engine side of the native calling interface: the interface registry by GUID and the
// graphics interface published in it (IDerudGraphics under IDERUD_GRAPHICS_GUID_*), with its
// device-event callbacks. Made on first use and kept for the process. Main thread (the thread
// that owns the device); no locks.

// The process-wide record handed to native code.
IDerudInterfaces* GetDerudInterfaces();

IDerudInterface* GetInterfaceImpl(DerudInterfaceGUID guid);
void RegisterInterfaceImpl(DerudInterfaceGUID guid, IDerudInterface* ptr);

DerudGfxRenderer GetRendererImpl();
void RegisterDeviceEventCallbackImpl(IDerudGraphicsDeviceEventCallback callback);
void UnregisterDeviceEventCallbackImpl(IDerudGraphicsDeviceEventCallback callback);

// Sends a device event to every registered callback, in registration order (over a copy: a
// callback may unregister itself or others while the event goes round). Initialise records the
// renderer first.
void SendDeviceEventToCallbacks(DerudGfxRenderer renderer, DerudGfxDeviceEventType event);


// Tests: back to the start (renderer null, no callbacks, only IDerudGraphics registered).
void ResetDerudInterfacesForTests();
