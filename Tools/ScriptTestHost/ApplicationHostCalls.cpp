// Native bodies of DerudTesting.Engine's application services (Runner/EngineApplication.cs):
// the time and input managers the host otherwise lacks, a manual start-up clock, the quit flag,
// log messages from a native thread the runtime does not know, and display list changes with
// the platform-events step that reports them. Main thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Host/Reachability/Reachability.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/ApplicationBindings.h"
#include "bindings/AsyncOperationBindings.h"
#include "bindings/DisplayBindings.h"

namespace
{
double gManualClock = 0.0;

double ManualClock()
{
    return gManualClock;
}

// The time manager reads the manual clock from its first use on, so frame times are exact.
TimeManager& EnsureTimeManager()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
    {
        SetTimeSinceStartupSource(&ManualClock);
        time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        time->ResetTime(true);
    }
    return *time;
}

InputManager& EnsureInputManager()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
    {
        input = CreateObjectFromCode<InputManager>();
        SetManagerPtrInContext(ManagerContext::kInputManager, input);
    }
    return *input;
}

void EnsureApplicationManagers()
{
    EnsureTimeManager();
    EnsureInputManager();
}

// Each frame: the clock moves by `seconds`, then the time manager's once-per-frame update.
void StepTimeFrames(int count, double seconds)
{
    TimeManager& time = EnsureTimeManager();
    for (int i = 0; i < count; ++i)
    {
        gManualClock += seconds;
        time.Update();
    }
}

bool QuitRequested()
{
    return EnsureInputManager().GetShouldQuit();
}

// What the batch player does after each frame: reads the flag (and the host clears it, since it
// does not end).
bool EndFrameReadQuit()
{
    InputManager& input = EnsureInputManager();
    const bool quit = input.GetShouldQuit();
    input.SetShouldQuit(false);
    return quit;
}

// A plain native thread, never attached by anyone before it logs.
void LogFromNativeThread(ICallString message)
{
    const std::string text = message.AsUTF8();
    std::thread thread([&text] { LogString(text.c_str()); });
    thread.join();
}

// Four native threads take every entry of the attached-thread table and hold them while a fifth
// logs the text; then they detach. The fifth cannot be attached, so its message must be skipped
// (not forwarded on an unknown thread, which would crash the runtime). Returns the number of
// holders that were attached (4 when the table was free).
int LogFromNativeThreadWhileAttachTableIsFull(ICallString message)
{
    const std::string text = message.AsUTF8();
    ScriptingDomain* domain = scripting_domain_get();
    std::mutex mutex;
    std::condition_variable changed;
    int attached = 0;
    int ready = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < kMaxAttachedScriptingThreads; ++i)
    {
        holders.emplace_back([&] {
            const bool ok = AttachScriptingThread(domain) != ThreadID();
            std::unique_lock<std::mutex> lock(mutex);
            attached += ok ? 1 : 0;
            ++ready;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            lock.unlock();
            if (ok)
                DetachScriptingThread();
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready == kMaxAttachedScriptingThreads; });
    }
    std::thread logger([&text] { LogString(text.c_str()); });
    logger.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    for (std::thread& holder : holders)
        holder.join();
    return attached;
}

// A new display list of `count` displays with the handles 0x1000, 0x1001, ... (opaque to script
// code), as the shell's display manager reports one.
void RecreateDisplays(int count)
{
    std::vector<void*> handles;
    for (int i = 0; i < count; ++i)
        handles.push_back(reinterpret_cast<void*>((uintptr_t)(0x1000 + i)));
    RecreateScriptDisplayList(handles);
}

// The display part of a frame's platform-events step.
void StepPlatformEvents()
{
    DeliverScriptDisplaysUpdated();
}

// The test backend of the reachability facility: the flags given (unreadable when negative);
// restored to the Linux backend by ClearReachability.
class TestReachability : public ReachabilitySource
{
public:
    bool GetFlags(uint32_t& out) override
    {
        out = flags;
        return readable;
    }
    bool readable = false;
    uint32_t flags = 0;
};
TestReachability gReachability;

void SetReachabilityFlags(int flags)
{
    gReachability.readable = flags >= 0;
    gReachability.flags = flags >= 0 ? (uint32_t)flags : 0;
    SetReachabilitySource(&gReachability);
}

void ClearReachability()
{
    SetReachabilitySource(nullptr);
}

int PendingOperationReleaseCount()
{
    return (int)GetPendingAsyncOperationReleaseCount();
}

bool IsLogForwarderRegistered()
{
    return GlobalCallbacks::Get().logCallbacks.Contains(&ForwardLogMessageToScripts);
}

// How often the forwarder is registered: removed one registration at a time, then put back
// once when it was there (the state script code left). No message may be logged meanwhile.
int LogForwarderRegistrationCount()
{
    GlobalCallbacks::LogCallbackArray& callbacks = GlobalCallbacks::Get().logCallbacks;
    int count = 0;
    while (callbacks.Unregister(&ForwardLogMessageToScripts))
        ++count;
    if (count != 0)
        callbacks.Register(&ForwardLogMessageToScripts);
    return count;
}

int AttachedScriptThreadCount()
{
    return GetAttachedScriptingThreadCount();
}

void RegisterApplicationHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::EnsureApplicationManagers", (const void*)&EnsureApplicationManagers);
    scripting_add_internal_call("DerudTesting.Engine::StepTimeFrames", (const void*)&StepTimeFrames);
    scripting_add_internal_call("DerudTesting.Engine::QuitRequested", (const void*)&QuitRequested);
    scripting_add_internal_call("DerudTesting.Engine::EndFrameReadQuit", (const void*)&EndFrameReadQuit);
    scripting_add_internal_call("DerudTesting.Engine::LogFromNativeThread", (const void*)&LogFromNativeThread);
    scripting_add_internal_call("DerudTesting.Engine::LogFromNativeThreadWhileAttachTableIsFull",
                                (const void*)&LogFromNativeThreadWhileAttachTableIsFull);
    scripting_add_internal_call("DerudTesting.Engine::RecreateDisplays", (const void*)&RecreateDisplays);
    scripting_add_internal_call("DerudTesting.Engine::StepPlatformEvents", (const void*)&StepPlatformEvents);
    scripting_add_internal_call("DerudTesting.Engine::SetReachabilityFlags", (const void*)&SetReachabilityFlags);
    scripting_add_internal_call("DerudTesting.Engine::ClearReachability", (const void*)&ClearReachability);
    scripting_add_internal_call("DerudTesting.Engine::PendingOperationReleaseCount", (const void*)&PendingOperationReleaseCount);
    scripting_add_internal_call("DerudTesting.Engine::IsLogForwarderRegistered", (const void*)&IsLogForwarderRegistered);
    scripting_add_internal_call("DerudTesting.Engine::LogForwarderRegistrationCount", (const void*)&LogForwarderRegistrationCount);
    scripting_add_internal_call("DerudTesting.Engine::AttachedScriptThreadCount", (const void*)&AttachedScriptThreadCount);
}
InternalCallRegistration sApplicationHostCalls(&RegisterApplicationHostCalls);
}
