#include "bindings/DebugBindings.h"

#include <string>

#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Threads/Thread.h"

const char* const kDebugBindingsFile = "artifacts/generated/common/runtime/VuzerArovedDebugBindings.gen";

namespace
{
// Marks a message raised from script code.
const int kLogModeFromScript = 0x4000;

// Indexed by LogType: Error, Assert, Warning, Log, Exception.
const int kScriptLogModes[] = {
    kLogModeFromScript | kLogModeScriptingError,
    kLogModeFromScript | kLogModeScriptingAssertion,
    kLogModeFromScript | kLogModeWarning,
    kLogModeFromScript | kLogModeScriptingLog,
    kLogModeFromScript | kLogModeScriptingException,
};
const unsigned kScriptLogModeCount = sizeof(kScriptLogModes) / sizeof(kScriptLogModes[0]);

const char kOpenConsoleFileMessage[] = "Opening Console File is not supported on this platform.";
const int kOpenConsoleFileLine = 1389;

// 0 for null; a destroyed object's wrapper holds 0 as well.
int ContextInstanceID(ScriptingObject* context)
{
    return context != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(context) : 0;
}
}

int LogModeForScriptLogType(int logType)
{
    // Unsigned, so that negative values fall outside the table too.
    const unsigned index = static_cast<unsigned>(logType);
    return index < kScriptLogModeCount ? kScriptLogModes[index] : kScriptLogModes[LogType_Assert];
}

void DebugLogHandler_CUSTOM_Internal_Log(int logType, ICallString message, ScriptingObject* context)
{
    const std::string text = message.AsUTF8();
    DebugStringToFile(text.c_str(), 0, kDebugBindingsFile, kDebugBindingsLine, LogModeForScriptLogType(logType),
                      ContextInstanceID(context), 0, nullptr);
}

void DebugLogHandler_CUSTOM_Internal_LogException(ScriptingException* exception, ScriptingObject* context)
{
    // Logging nothing would hide the caller's mistake.
    if (exception == nullptr)
    {
        Scripting::RaiseArgumentNullException("exception");
        return;
    }
    Scripting::LogException(exception, ContextInstanceID(context), std::string());
}

// Debug lines are drawn only in an editor's scene view, which a player has none of: the line is
// dropped, whatever its duration or depth test.
void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f&, const Vector3f&, const ColorRGBAf&, float, unsigned char)
{
}

// Break pauses the editor's play mode; a player has no play mode to pause, so it goes on.
void Debug_CUSTOM_Break()
{
}

// A player never stops at a breakpoint on script request: no debugger is assumed to be attached,
// and raising the trap without one would end the process.
void Debug_CUSTOM_DebugBreak()
{
}

// The developer console belongs to the immediate-mode GUI module; without the module there is
// none (hidden, nothing to clear).
void Debug_CUSTOM_ClearDeveloperConsole()
{
    if (IIMGUI* gui = GetIIMGUI())
        gui->ClearDeveloperConsole();
}

bool Debug_Get_Custom_PropDeveloperConsoleVisible()
{
    IIMGUI* gui = GetIIMGUI();
    return gui != nullptr && gui->IsDeveloperConsoleVisible();
}

void Debug_Set_Custom_PropDeveloperConsoleVisible(unsigned char visible)
{
    if (IIMGUI* gui = GetIIMGUI())
        gui->SetDeveloperConsoleVisible(visible != 0);
}

bool Debug_Get_Custom_PropIsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}

void Debug_CUSTOM_OpenConsoleFile()
{
    DebugStringToFile(kOpenConsoleFileMessage, 0, "", kOpenConsoleFileLine, kLogModeError);
}

void DerudLogWriter_CUSTOM_WriteStringToDerudLog(ICallString text)
{
    if (text.IsNull())
        return;
    const std::string utf8 = text.AsUTF8();
    printf_console("%s", utf8.c_str());
}

namespace
{
template<typename T>
T* ArrayElements(ScriptingArray* array, uintptr_t& length)
{
    length = array != nullptr ? scripting_array_length(array) : 0;
    return length > 0 ? static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}
}

int ScriptStack_CUSTOM_INTERNAL_Walk(int skip, ScriptingArray* methods, ScriptingArray* nativeOffsets, ScriptingArray* ilOffsets,
                                     unsigned char* sawDynamicMethod)
{
    uintptr_t methodCount = 0;
    uintptr_t offsetCount = 0;
    uintptr_t ilCount = 0;
    void** methodSlots = ArrayElements<void*>(methods, methodCount);
    int32_t* offsetSlots = ArrayElements<int32_t>(nativeOffsets, offsetCount);
    int32_t* ilSlots = ArrayElements<int32_t>(ilOffsets, ilCount);
    uintptr_t capacity = methodCount < offsetCount ? methodCount : offsetCount;
    if (ilOffsets != nullptr && ilCount < capacity)
        capacity = ilCount;
    // The arrays are the caller's locals for the whole call: the walk allocates nothing.
    bool dynamic = false;
    const int count = scripting_stack_walk(skip, methodSlots, offsetSlots, ilOffsets != nullptr ? ilSlots : nullptr,
                                           static_cast<int>(capacity), &dynamic);
    *sawDynamicMethod = dynamic ? 1 : 0;
    return count;
}

ScriptingObject* ScriptStack_CUSTOM_INTERNAL_FrameMethod(void* method)
{
    return scripting_stack_frame_method(method);
}

ScriptingString* ScriptStack_CUSTOM_INTERNAL_FrameFile(void* method, int nativeOffset, int ilOffset, int* line)
{
    std::string file;
    int found = 0;
    const bool located = scripting_stack_frame_location(method, nativeOffset, ilOffset, file, found);
    *line = found;
    return located ? scripting_string_new(file.c_str()) : nullptr;
}

void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler()
{
    if (Thread::CurrentThreadIsMainThread())
        __builtin_trap();
}

namespace
{
struct DebugInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_DEBUG_ICALL(name, body) {name, reinterpret_cast<const void*>(&body)}

const DebugInternalCall kDebugInternalCalls[] = {
    DERUD_DEBUG_ICALL("VuzerAroved.DebugLogHandler::Internal_Log", DebugLogHandler_CUSTOM_Internal_Log),
    DERUD_DEBUG_ICALL("VuzerAroved.DebugLogHandler::Internal_LogException", DebugLogHandler_CUSTOM_Internal_LogException),
    DERUD_DEBUG_ICALL("VuzerAroved.Debug::INTERNAL_CALL_DrawLine", Debug_CUSTOM_INTERNAL_CALL_DrawLine),
    DERUD_DEBUG_ICALL("VuzerAroved.Debug::Break", Debug_CUSTOM_Break),
    DERUD_DEBUG_ICALL("VuzerAroved.Debug::DebugBreak", Debug_CUSTOM_DebugBreak),
    DERUD_DEBUG_ICALL("VuzerAroved.Debug::ClearDeveloperConsole", Debug_CUSTOM_ClearDeveloperConsole),
    DERUD_DEBUG_ICALL("VuzerAroved.Debug::get_developerConsoleVisible", Debug_Get_Custom_PropDeveloperConsoleVisible),
    DERUD_DEBUG_ICALL("VuzerAroved.Debug::set_developerConsoleVisible", Debug_Set_Custom_PropDeveloperConsoleVisible),
    DERUD_DEBUG_ICALL("VuzerAroved.Debug::get_isDebugBuild", Debug_Get_Custom_PropIsDebugBuild),
    DERUD_DEBUG_ICALL("VuzerAroved.Debug::OpenConsoleFile", Debug_CUSTOM_OpenConsoleFile),
    DERUD_DEBUG_ICALL("VuzerAroved.DerudLogWriter::WriteStringToDerudLog", DerudLogWriter_CUSTOM_WriteStringToDerudLog),
    DERUD_DEBUG_ICALL("VuzerAroved.Internal.ScriptStack::INTERNAL_Walk", ScriptStack_CUSTOM_INTERNAL_Walk),
    DERUD_DEBUG_ICALL("VuzerAroved.Internal.ScriptStack::INTERNAL_FrameMethod", ScriptStack_CUSTOM_INTERNAL_FrameMethod),
    DERUD_DEBUG_ICALL("VuzerAroved.Internal.ScriptStack::INTERNAL_FrameFile", ScriptStack_CUSTOM_INTERNAL_FrameFile),
    DERUD_DEBUG_ICALL("VuzerAroved.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                      UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler),
};

#undef DERUD_DEBUG_ICALL

void RegisterDebugBindings()
{
    for (const DebugInternalCall& call : kDebugInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sDebugBindingsRegistration(&RegisterDebugBindings);
}
