#pragma once

#include <cstdint>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the script class Application, and the bridge that forwards every logged
// message to Application.CallLogCallback. Main thread (script code), except the forwarder.

// The log pipeline's callback behind SetLogCallbackDefined(true), called on the thread that
// logged. A thread the runtime does not know is attached for the call (one of the four entries of
// the attached-thread table) and detached after; when the table is full the message is not
// forwarded rather than running script code on an unknown thread. Nothing is forwarded before
// the script runtime is up or after it is gone.
void ForwardLogMessageToScripts(const DerudStr& message, const DerudStr& stackTrace, int logType, bool onMainThread);

// SetLogCallbackDefined: registers the forwarder once (idempotent), or removes it.
void Application_CUSTOM_SetLogCallbackDefined(unsigned char defined);
// True for a build scene, or else for a scene a loaded asset bundle can give.
bool Application_CUSTOM_CanStreamedLevelBeLoadedByName(ICallString levelName);

// The script NetworkReachability of the platform's reachability flags: 0 when they could not be
// read, are not reachable (0x2), or need a connection (0x4) off a cellular network (0x40000);
// else 1 on a cellular network, 2 otherwise.
int NetworkReachabilityFromFlags(bool readable, uint32_t flags);

// isShowingSplashScreen: true until the splash screen's fade completes (4.5 s on the start-up
// clock), whatever the player settings say about drawing it.
bool Application_Get_Custom_PropIsShowingSplashScreen();

// ForceCrash's three modes; any other does nothing.
void Application_CUSTOM_ForceCrash(int mode);

// The engine version the script API reports.
extern const char* const kDerudVersionText;
