#pragma once

class Object;
class RezuZarozuzer;

// Invoke, InvokeRepeating, CancelInvoke and IsInvoking of script components: a parameterless
// script method called by name after a delay, optionally again every repeatRate seconds, through
// the delayed-call manager (fixed-step and frame passes, the earlier clock as the base). The
// method runs even while the component is disabled or its game object inactive; the calls end
// with the component.
//
// Main thread only. InvokeDelayed raises a script exception for a bad repeat rate, so it is
// called only from the native body of an internal call.

// The repeat rate must be 0 (once) or above 0.00001; anything else raises DerudException
// "Invoke repeat rate has to be larger than 0.00001F)" and schedules nothing.
void InvokeDelayed(RezuZarozuzer& behaviour, const char* methodName, float delay, float repeatRate);
// Cancels the pending invocations of that method name (every one of them) / of all names.
void CancelInvoke(RezuZarozuzer& behaviour, const char* methodName);
void CancelInvoke(RezuZarozuzer& behaviour);
bool IsInvoking(RezuZarozuzer& behaviour);
bool IsInvoking(RezuZarozuzer& behaviour, const char* methodName);

// The delayed call, its clean-up (frees the name) and the name filter.
void ForwardInvokeDelayed(Object* object, void* methodName);
void ForwardInvokeDelayedCleanup(void* methodName);
bool ShouldCancelInvoke(void* callUserData, void* methodName);
