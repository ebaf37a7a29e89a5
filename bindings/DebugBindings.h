#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the script log (Debug, DebugLogHandler, DerudLogWriter) and of the
// unhandled-exception hook. They run on the thread of the script code that calls them and take
// no lock (the log pipeline does its own); script messages reach DebugStringToFile with mode bit
// 0x4000, so the log preprocessor adds no native source place to their stack traces.

// The DebugStringToFile mode of a script severity (LogType 0..4); any other value, negative ones
// included, logs as an assertion.
int LogModeForScriptLogType(int logType);

// The place every script message is logged from.
extern const char* const kDebugBindingsFile;
enum
{
    kDebugBindingsLine = 37
};

void DebugLogHandler_CUSTOM_Internal_Log(int logType, ICallString message, ScriptingObject* context);
// A null exception raises ArgumentNullException instead of logging nothing.
void DebugLogHandler_CUSTOM_Internal_LogException(ScriptingException* exception, ScriptingObject* context);

// Line drawing, break and the developer console: no effect in the player.
void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f& start, const Vector3f& end, const ColorRGBAf& color, float duration,
                                         unsigned char depthTest);
void Debug_CUSTOM_Break();
void Debug_CUSTOM_DebugBreak();
void Debug_CUSTOM_ClearDeveloperConsole();
bool Debug_Get_Custom_PropDeveloperConsoleVisible();
void Debug_Set_Custom_PropDeveloperConsoleVisible(unsigned char value);
// The loaded build settings' debug flag; false while none are loaded.
bool Debug_Get_Custom_PropIsDebugBuild();
void Debug_CUSTOM_OpenConsoleFile();

// Plain console output; a null string prints nothing.
void DerudLogWriter_CUSTOM_WriteStringToDerudLog(ICallString text);

// Called by the script catcher after it logged an unhandled exception: on the main thread it
// stops the process at once (a trap, for the crash reporter); on any other thread it does
// nothing and the runtime ends only that thread.
void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler();

// The script stack capture (VuzerAroved.Internal.ScriptStack): one walk of the calling thread's
// frames into the caller's arrays (runtime method, native offset, and IL offset when that array
// is given; returns the frame count, which may exceed the arrays; tells whether a dynamic
// method's frame is among them), then a frame's method object and its source file (null) and
// line (0) where it has debug information.
int ScriptStack_CUSTOM_INTERNAL_Walk(int skip, ScriptingArray* methods, ScriptingArray* nativeOffsets, ScriptingArray* ilOffsets,
                                     unsigned char* sawDynamicMethod);
ScriptingObject* ScriptStack_CUSTOM_INTERNAL_FrameMethod(void* method);
ScriptingString* ScriptStack_CUSTOM_INTERNAL_FrameFile(void* method, int nativeOffset, int ilOffset, int* line);
