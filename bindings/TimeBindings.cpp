// Native bodies of the script classes Time and Profiler. Main thread only (script code).
//
// Time reads the time manager of the manager context; before one exists (a host that loaded no
// global managers) every getter answers 0 and every setter does nothing.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
template <typename Value, Value (TimeManager::*Getter)() const>
Value TimeValue()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? (time->*Getter)() : Value();
}

// Times kept in double precision reach script code as floats.
template <double (TimeManager::*Getter)() const>
float TimeSeconds()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? (float)(time->*Getter)() : 0.0f;
}

template <typename Value, void (TimeManager::*Setter)(Value)>
void SetTimeValue(Value value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        (time->*Setter)(value);
}

float Time_Get_Custom_PropRealtimeSinceStartup()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? (float)time->GetRealtime() : 0.0f;
}

// ---- Profiler: not in this build.

const char kProfilerNotSupported[] = "Profiler is not supported in this build";

bool Profiler_Get_Custom_PropSupported()
{
    return true;
}

ScriptingString* Profiler_Get_Custom_PropLogFile()
{
    return nullptr;
}

bool Profiler_Get_Custom_PropFalse()
{
    return false;
}

void Profiler_Set_Custom_PropLogFile(ICallString)
{
    ErrorString(kProfilerNotSupported);
}

void Profiler_Set_Custom_PropFlag(unsigned char)
{
    ErrorString(kProfilerNotSupported);
}

void Profiler_CUSTOM_IgnoreText(ICallString)
{
}

void Profiler_CUSTOM_BeginSample(ICallString, ScriptingObject*)
{
}

void Profiler_CUSTOM_EndSample()
{
}

void Profiler_Set_Custom_PropMaxNumberOfSamplesPerFrame(int)
{
}

unsigned Profiler_CUSTOM_Zero()
{
    return 0;
}

int Profiler_CUSTOM_GetRuntimeMemorySize(ScriptingObject*)
{
    return 0;
}

// The script side has 32-bit results; totals past 4 GiB are reported as the largest value.
unsigned ClampToUInt32(size_t bytes)
{
    return bytes > 0xffffffffu ? 0xffffffffu : (unsigned)bytes;
}

unsigned Profiler_CUSTOM_GetTotalAllocatedMemory()
{
    return ClampToUInt32(GetMemoryManager().GetTotalAllocatedMemory());
}

unsigned Profiler_CUSTOM_GetTotalUnusedReservedMemory()
{
    return ClampToUInt32(GetMemoryManager().GetTotalUnusedReservedMemory());
}

unsigned Profiler_CUSTOM_GetTotalReservedMemory()
{
    return ClampToUInt32(GetMemoryManager().GetTotalReservedMemory());
}

struct TimeInternalCall
{
    const char* name;
    const void* function;
    bool raw;
};

// The getters that only read the time manager's fields take no lock and allocate nothing, so
// they are called without the runtime's GC-safe switch, which otherwise costs more than the
// read (Time.deltaTime is read many times a frame). Setters log on bad values, and
// realtimeSinceStartup asks a clock source a host may replace: those stay ordinary calls.
#define DERUD_ICALL(name, body) {name, reinterpret_cast<const void*>(&body), false}
#define DERUD_RAW_ICALL(name, body) {name, reinterpret_cast<const void*>(&body), true}

const TimeInternalCall kTimeInternalCalls[] = {
    DERUD_RAW_ICALL("VuzerAroved.Time::get_time", TimeSeconds<&TimeManager::GetCurTime>),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_timeSinceLevelLoad", TimeSeconds<&TimeManager::GetTimeSinceLevelLoad>),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_deltaTime", (TimeValue<float, &TimeManager::GetDeltaTime>)),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_fixedTime", TimeSeconds<&TimeManager::GetFixedTime>),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_unscaledTime", TimeSeconds<&TimeManager::GetUnscaledTime>),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_unscaledDeltaTime", TimeSeconds<&TimeManager::GetUnscaledDeltaTime>),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_fixedDeltaTime", (TimeValue<float, &TimeManager::GetFixedDeltaTime>)),
    DERUD_ICALL("VuzerAroved.Time::set_fixedDeltaTime", (SetTimeValue<float, &TimeManager::SetFixedDeltaTime>)),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_maximumDeltaTime", (TimeValue<float, &TimeManager::GetMaximumDeltaTime>)),
    DERUD_ICALL("VuzerAroved.Time::set_maximumDeltaTime", (SetTimeValue<float, &TimeManager::SetMaximumDeltaTime>)),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_smoothDeltaTime", (TimeValue<float, &TimeManager::GetSmoothDeltaTime>)),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_timeScale", (TimeValue<float, &TimeManager::GetTimeScale>)),
    DERUD_ICALL("VuzerAroved.Time::set_timeScale", (SetTimeValue<float, &TimeManager::SetTimeScale>)),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_frameCount", (TimeValue<int, &TimeManager::GetFrameCount>)),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_renderedFrameCount", (TimeValue<int, &TimeManager::GetRenderedFrameCount>)),
    DERUD_ICALL("VuzerAroved.Time::get_realtimeSinceStartup", Time_Get_Custom_PropRealtimeSinceStartup),
    DERUD_RAW_ICALL("VuzerAroved.Time::get_captureFramerate", (TimeValue<int, &TimeManager::GetCaptureFramerate>)),
    DERUD_ICALL("VuzerAroved.Time::set_captureFramerate", (SetTimeValue<int, &TimeManager::SetCaptureFramerate>)),

    DERUD_ICALL("VuzerAroved.Profiler::get_supported", Profiler_Get_Custom_PropSupported),
    DERUD_ICALL("VuzerAroved.Profiler::get_logFile", Profiler_Get_Custom_PropLogFile),
    DERUD_ICALL("VuzerAroved.Profiler::set_logFile", Profiler_Set_Custom_PropLogFile),
    DERUD_ICALL("VuzerAroved.Profiler::get_enableBinaryLog", Profiler_Get_Custom_PropFalse),
    DERUD_ICALL("VuzerAroved.Profiler::set_enableBinaryLog", Profiler_Set_Custom_PropFlag),
    DERUD_ICALL("VuzerAroved.Profiler::get_enabled", Profiler_Get_Custom_PropFalse),
    DERUD_ICALL("VuzerAroved.Profiler::set_enabled", Profiler_Set_Custom_PropFlag),
    DERUD_ICALL("VuzerAroved.Profiler::AddFramesFromFile", Profiler_CUSTOM_IgnoreText),
    DERUD_ICALL("VuzerAroved.Profiler::BeginSample", Profiler_CUSTOM_BeginSample),
    DERUD_ICALL("VuzerAroved.Profiler::BeginSampleOnly", Profiler_CUSTOM_IgnoreText),
    DERUD_ICALL("VuzerAroved.Profiler::EndSample", Profiler_CUSTOM_EndSample),
    DERUD_ICALL("VuzerAroved.Profiler::get_maxNumberOfSamplesPerFrame", Profiler_CUSTOM_Zero),
    DERUD_ICALL("VuzerAroved.Profiler::set_maxNumberOfSamplesPerFrame", Profiler_Set_Custom_PropMaxNumberOfSamplesPerFrame),
    DERUD_ICALL("VuzerAroved.Profiler::get_usedHeapSize", Profiler_CUSTOM_Zero),
    DERUD_ICALL("VuzerAroved.Profiler::GetRuntimeMemorySize", Profiler_CUSTOM_GetRuntimeMemorySize),
    DERUD_ICALL("VuzerAroved.Profiler::GetMonoHeapSize", Profiler_CUSTOM_Zero),
    DERUD_ICALL("VuzerAroved.Profiler::GetMonoUsedSize", Profiler_CUSTOM_Zero),
    DERUD_ICALL("VuzerAroved.Profiler::GetTotalAllocatedMemory", Profiler_CUSTOM_GetTotalAllocatedMemory),
    DERUD_ICALL("VuzerAroved.Profiler::GetTotalUnusedReservedMemory", Profiler_CUSTOM_GetTotalUnusedReservedMemory),
    DERUD_ICALL("VuzerAroved.Profiler::GetTotalReservedMemory", Profiler_CUSTOM_GetTotalReservedMemory),
};

#undef DERUD_ICALL
#undef DERUD_RAW_ICALL

void RegisterTimeBindings()
{
    for (const TimeInternalCall& call : kTimeInternalCalls)
        if (call.raw)
            scripting_add_raw_internal_call(call.name, call.function);
        else
            scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sTimeBindingsRegistration(&RegisterTimeBindings);
}
