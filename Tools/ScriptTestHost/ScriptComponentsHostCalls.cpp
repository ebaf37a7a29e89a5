// Native bodies of DerudTesting.Engine's script-component services (Runner/EngineScriptComponents.cs).
// The host has no player loop and no time manager: the first call that needs them gives the
// object model the message handlers, a delayed-call manager in its context slot and a frame
// clock of its own; the object model's scope destroys the manager with everything else.
// Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

namespace
{
// Lets script tests drive frames by hand: services called from managed code add components, run a
// chosen number of frames, and read back time, coroutine counts and captured log lines. Frame
// state lives in one static clock that RunOneFrame advances and delayed calls read through a table
// of function pointers. Services that depend on the handlers, the clock or the delayed-call
// manager go through EnsureFrameServices first, which creates only what is absent. Nothing here
// sets the clock back, so frame count and times accumulate across tests, and a test should compare
// differences rather than absolute values.
struct HostClock
{
    static inline double fixedTime = 0.0;
    static inline double dynamicTime = 0.0;
    static inline double activeTime = 0.0;
    static inline int frameCount = 0;
    static double Fixed() { return fixedTime; }
    static double Dynamic() { return dynamicTime; }
    static double Active() { return activeTime; }
    static int Frame() { return frameCount; }
};
// Needs static storage: its address is handed to SetDelayedCallClock and later compared to tell
// whether this clock is still installed.
const DelayedCallClock kHostClock = {&HostClock::Fixed, &HostClock::Dynamic, &HostClock::Active, &HostClock::Frame};

// Holds a capture only between BeginScriptComponentLog and EndScriptComponentLog; null otherwise.
std::unique_ptr<ScopedLogCapture> gLogCapture;

// Message handlers (the host's start-up assigns the ids only) and the delayed-call manager.
DelayedCallManager& EnsureFrameServices()
{
    // The pointer test must come first, since the count is read through the handler. A handler
    // with no messages counts as not yet set up.
    if (Derud::GameObject::GetMessageHandlerPtr() == nullptr || Derud::GameObject::GetMessageHandler().GetMessageCount() == 0)
        Derud::GameObject::InitializeMessageHandlers();
    // The host drives the frames, so its clock is the one delayed calls read, even where the
    // time manager's class set-up installed the player's clock at start.
    if (GetDelayedCallClock() != &kHostClock)
        SetDelayedCallClock(&kHostClock);
    // BeginObjectTest may already have filled the same slot, in which case that manager is reused.
    // Look it up on each call instead of caching it, because it dies with the object model.
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        manager = CreateObjectFromCode<DelayedCallManager>();
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, manager);
    }
    return *manager;
}

// The player loop's order of one frame, as far as script components take part in it.
void RunOneFrame(DelayedCallManager& delayedCalls, double deltaTime)
{
    // With deltaTime 0.5, the first frame ends with frameCount 1 and both dynamicTime and
    // fixedTime at 0.5. Count and time move before any callback runs, so scripts see the new
    // frame's values.
    ++HostClock::frameCount;
    HostClock::dynamicTime += deltaTime;
    HostClock::activeTime = HostClock::dynamicTime;
    delayedCalls.Update(DelayedCallManager::kRunStartupFrame);

    // Exactly one fixed step runs per frame, as long as the frame itself, so there is no
    // accumulator and fixed time keeps pace with dynamic time.
    HostClock::fixedTime += deltaTime;
    // Active time follows fixed time only while the fixed behaviours and fixed-rate calls run;
    // line order matters, as the switch back must precede the dynamic update.
    HostClock::activeTime = HostClock::fixedTime;
    GetFixedBehaviourManager().Update();
    delayedCalls.Update(DelayedCallManager::kRunFixedFrameRate);
    HostClock::activeTime = HostClock::dynamicTime;

    GetBehaviourManager().Update();
    delayedCalls.Update(DelayedCallManager::kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    // A second dynamic pass gives calls that became due during the late update a chance to run in
    // this frame, before the end-of-frame ones.
    delayedCalls.Update(DelayedCallManager::kRunDynamicFrameRate);
    delayedCalls.Update(DelayedCallManager::kEndOfFrame);
    Coroutine::DrainPendingScriptReleases();
}

RuntimeInitializeOnLoadManager& EnsureInitializeOnLoadManager()
{
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr();
    if (manager == nullptr)
    {
        manager = CreateObjectFromCode<RuntimeInitializeOnLoadManager>();
        SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, manager);
    }
    return *manager;
}
}

namespace script_test_host
{
ScriptingObject* AddScriptComponent(ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject, ScriptingObject* type)
{
    Derud::GameObject* go = gameObject.GetReference();
    if (go == nullptr)
        return nullptr;
    // Comes before the component is added, so that handlers and clock are in place for whatever
    // the new script does at once.
    EnsureFrameServices();
    return MonoAddComponentWithType(*go, type);
}

void ActivateGameObject(ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject, unsigned char active)
{
    if (Derud::GameObject* go = gameObject.GetReference())
        go->SetSelfActive(active != 0);
}

void RunScriptFrames(int count, float deltaTime)
{
    // Runs even when count is zero or negative, so such a call still sets up the services but
    // advances no frame.
    DelayedCallManager& delayedCalls = EnsureFrameServices();
    for (int i = 0; i < count; ++i)
        RunOneFrame(delayedCalls, deltaTime);
}

int ScriptFrameCount()
{
    return HostClock::frameCount;
}

double ScriptFrameTime()
{
    return HostClock::dynamicTime;
}

void ClearDelayedCalls()
{
    EnsureFrameServices().ClearAll();
    Coroutine::DrainPendingScriptReleases();
}

int LiveCoroutineCount()
{
    Coroutine::DrainPendingScriptReleases();
    return Coroutine::GetLiveCount();
}

void BeginScriptComponentLog()
{
    // The old capture is destroyed before the new one is constructed; assignment alone would build
    // the second while the first was still alive.
    gLogCapture.reset();
    gLogCapture = std::make_unique<ScopedLogCapture>();
}

ScriptingArray* EndScriptComponentLog()
{
    // Lines are copied out before the capture is destroyed. Without a matching begin, the result
    // is an empty array.
    std::vector<std::string> lines;
    if (gLogCapture != nullptr)
        lines = gLogCapture->GetLines();
    gLogCapture.reset();
    return StringVectorToScripting(lines);
}

void SimulateSceneLoadWithInitializeOnLoad(ICallString assemblyFileName, int loadingMode)
{
    EnsureFrameServices();
    RuntimeInitializeOnLoadManager& manager = EnsureInitializeOnLoadManager();
    // Collection has to precede the two callbacks below, which are invoked in load order with the
    // same queue; nothing is added to that queue here.
    manager.CollectFromAssemblies({assemblyFileName.AsUTF8()});
    AwakeFromLoadQueue queue(kMemTempAlloc);
    GlobalCallbacks::Get().sceneLoadedBeforeAwake.Invoke(0, queue, loadingMode);
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Invoke(0, queue, loadingMode);
}

ScriptingString* TestAssemblyFileName()
{
    MonoManager* manager = GetMonoManagerPtr();
    // The last name in the manager's list is taken as the test assembly; with no manager or an
    // empty list the result is an empty string, not null.
    if (manager == nullptr || manager->GetAssemblyNames().empty())
        return scripting_string_new("");
    return scripting_string_new(manager->GetAssemblyNames().back().c_str());
}
}

namespace
{
void RegisterScriptComponentsHostCalls()
{
    struct Entry
    {
        const char* name;
        const void* body;
    };
    // Casting to const void* drops the signatures, so the compiler cannot check them: a changed
    // parameter list must be matched by hand in the managed declaration.
    const Entry entries[] = {
        {"DerudTesting.Engine::AddScriptComponent", (const void*)&script_test_host::AddScriptComponent},
        {"DerudTesting.Engine::ActivateGameObject", (const void*)&script_test_host::ActivateGameObject},
        {"DerudTesting.Engine::RunScriptFrames", (const void*)&script_test_host::RunScriptFrames},
        {"DerudTesting.Engine::ScriptFrameCount", (const void*)&script_test_host::ScriptFrameCount},
        {"DerudTesting.Engine::ScriptFrameTime", (const void*)&script_test_host::ScriptFrameTime},
        {"DerudTesting.Engine::ClearDelayedCalls", (const void*)&script_test_host::ClearDelayedCalls},
        {"DerudTesting.Engine::LiveCoroutineCount", (const void*)&script_test_host::LiveCoroutineCount},
        {"DerudTesting.Engine::BeginScriptComponentLog", (const void*)&script_test_host::BeginScriptComponentLog},
        {"DerudTesting.Engine::EndScriptComponentLog", (const void*)&script_test_host::EndScriptComponentLog},
        {"DerudTesting.Engine::SimulateSceneLoadWithInitializeOnLoad", (const void*)&script_test_host::SimulateSceneLoadWithInitializeOnLoad},
        {"DerudTesting.Engine::TestAssemblyFileName", (const void*)&script_test_host::TestAssemblyFileName},
    };
    for (const Entry& entry : entries)
        scripting_add_internal_call(entry.name, entry.body);
}
InternalCallRegistration sScriptComponentsHostCalls(&RegisterScriptComponentsHostCalls);
}
