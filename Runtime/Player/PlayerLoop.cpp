#include "Runtime/Player/PlayerLoop.h"

#include <cmath>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/MessageLoop.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Player/PlayerRender.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Threads/Thread.h"

const char* const kPlayerLoopRecursionMessage =
    "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please contact "
    "Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.";
const char* const kPlayerLoopDeviceLostMessage = "Skipped frame because GfxDevice is in invalid state (device lost)";

namespace
{
bool s_InsidePlayerLoop = false;
int gTargetFrameRate = -1;
FrameStats gFrameStats = {};

// Without sync and without a script rate the frame runs as fast as it can; 1000 bounds it.
constexpr int kMaximumTargetFrameRate = 1000;
constexpr int kDefaultRefreshRate = 60;
// Time scales this close to 0 count as paused physics.
constexpr float kPausedTimeScale = 1e-6f;

// Adds the ticks of the enclosed calls to one statistic (two clock reads per block).
class FrameStatTimer
{
public:
    explicit FrameStatTimer(uint64_t& accumulator) : m_Accumulator(accumulator), m_Start(GetMonotonicTicks()) {}
    ~FrameStatTimer() { m_Accumulator += GetMonotonicTicks() - m_Start; }
    FrameStatTimer(const FrameStatTimer&) = delete;
    FrameStatTimer& operator=(const FrameStatTimer&) = delete;

private:
    uint64_t& m_Accumulator;
    uint64_t m_Start;
};

bool DeviceIsValid()
{
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    return device == nullptr || device->IsValidState();
}

void UpdateDelayedCalls(DelayedCallManager& calls, int passBits)
{
    FrameStatTimer timer(gFrameStats.delayedCallsTime);
    calls.Update(passBits);
}

// The behaviour managers exist between Behaviour's class initialisation and its clean-up.
template<class Manager>
void UpdateBehaviours(Manager* manager)
{
    if (manager != nullptr)
        manager->Update();
}

void NetworkUpdate(int slot)
{
    GameManager* manager = dynamic_pptr_cast<GameManager>(GetManagerPtrFromContext(slot));
    if (manager != nullptr)
        manager->NetworkUpdate();
}

// The managers the frame calls without a null check. Start-up refuses to run without them; a
// frame started anyway (a caller that skipped start-up) is skipped with an error instead of
// crashing on the first use.
bool HasFrameManagers(TimeManager*& time, DelayedCallManager*& calls, InputManager*& input)
{
    time = GetTimeManagerPtr();
    calls = GetDelayedCallManagerPtr();
    input = GetInputManagerPtr();
    const char* missing = time == nullptr ? "TimeManager" : calls == nullptr ? "DelayedCallManager" : input == nullptr ? "InputManager" : nullptr;
    if (missing == nullptr)
        return true;
    ErrorString(std::string("PlayerLoop: the frame is skipped because no ") + missing + " is loaded");
    return false;
}

// Step 24: the fixed-step loop. When not playing the steps are only counted (time advances).
void RunFixedSteps(TimeManager& time, DelayedCallManager& calls, bool playing)
{
    const PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    uint32_t count = 0;
    while (time.StepFixedTime())
    {
        if (playing)
        {
            CallPlayerLoopSlot(slots.DirectorFixedAdvanceTime);
            if (count == 0)
                CallPlayerLoopSlot(slots.PhysicsResetInterpolatedTransformPosition);
            if (IAudio* audio = GetIAudio())
                audio->FixedUpdate();
            {
                FrameStatTimer timer(gFrameStats.fixedBehaviourManagerTime);
                UpdateBehaviours(GetFixedBehaviourManagerPtr());
                CallPlayerLoopSlot(slots.DirectorFixedUpdate);
            }
            {
                FrameStatTimer timer(gFrameStats.animationUpdateTime);
                CallPlayerLoopSlot(slots.LegacyAnimationUpdate);
            }
            CallPlayerLoopSlot(slots.VRFixedUpdate);
            {
                FrameStatTimer timer(gFrameStats.fixedPhysicsTime);
                CallPlayerLoopSlot(slots.PhysicsFixedUpdate);
                CallPlayerLoopSlot(slots.Physics2DFixedUpdate);
            }
            CallPlayerLoopSlot(slots.DirectorFixedUpdatePostPhysics);
            UpdateDelayedCalls(calls, DelayedCallManager::kRunFixedFrameRate);
        }
        ++count;
    }
    gFrameStats.fixedUpdateCount = count;
}

// Steps 31 to 35: script Update, its delayed calls, animation, network, LateUpdate.
void RunUpdates(DelayedCallManager& calls, bool playing)
{
    const PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    {
        FrameStatTimer timer(gFrameStats.dynamicBehaviourManagerTime);
        UpdateBehaviours(GetBehaviourManagerPtr());
        CallPlayerLoopSlot(slots.DirectorUpdate);
    }
    UpdateDelayedCalls(calls, DelayedCallManager::kRunDynamicFrameRate);
    CallPlayerLoopSlot(slots.slot1);

    if (playing)
    {
        {
            FrameStatTimer timer(gFrameStats.animationUpdateTime);
            CallPlayerLoopSlot(slots.DirectorUpdateAnimationBegin);
            CallPlayerLoopSlot(slots.LegacyAnimationUpdate);
            CallPlayerLoopSlot(slots.DirectorUpdateAnimationEnd);
        }
        NetworkUpdate(ManagerContext::kNetworkManager);
        NetworkUpdate(ManagerContext::kMasterServerInterface);
        CallPlayerLoopSlot(slots.ZUveUpdate);
    }

    CallPlayerLoopSlot(slots.ParticleSystemBeginUpdateAll);
    {
        FrameStatTimer timer(gFrameStats.dynamicBehaviourManagerTime);
        UpdateBehaviours(GetLateBehaviourManagerPtr());
        CallPlayerLoopSlot(slots.VRBeginFrame);
        CallPlayerLoopSlot(slots.VRUpdate);
        CallPlayerLoopSlot(slots.DirectorLateUpdate);
    }
    UpdateDelayedCalls(calls, DelayedCallManager::kRunDynamicFrameRate);
}

// Steps 4 to 6: the recursion guard, the VR early update and the device check. False when the
// frame is skipped (the guard is then left as it was found).
bool EnterFrame(int& presentMode)
{
    if (s_InsidePlayerLoop)                                          // 4
    {
        ErrorString(kPlayerLoopRecursionMessage);
        return false;
    }
    s_InsidePlayerLoop = true;

    CallPlayerLoopSlot(gPlayerLoopCallbacks.VREarlyUpdate);          // 5

    PlayerGfxDevice* device = GetPlayerGfxDevice();                  // 6
    if (device != nullptr)
    {
        if (!device->IsValidState() && !device->HandleInvalidState())
        {
            DebugStringToFile(kPlayerLoopDeviceLostMessage, 0, __FILE__, __LINE__, kLogModeLog);
            s_InsidePlayerLoop = false;
            return false;
        }
        presentMode = device->GetPresentMode();
    }
    return true;
}

// Step 11: a device that presents before the update shows the last frame now.
void PresentBeforeUpdate(bool batchMode, int presentMode)
{
    if (presentMode != PlayerGfxDevice::kPresentBeforeUpdate)
        return;
    if (!batchMode && gHasFrameToPresent)
        PresentAndSync();
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
        device->ResetFrameStats();
}

// Steps 12 to 22: streams and preloading, garbage collection, input, start-up delayed calls,
// paused physics, platform events and queued jobs, the releases of the finaliser thread, the
// director's time.
void RunEarlyUpdates(TimeManager& time, DelayedCallManager& calls, InputManager& input, bool playing, bool performRendering)
{
    const PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    GetPlayerPlatform().UpdateWebStreams();                          // 12
    GetPreloadManager()->UpdatePreloading();                         // 12
    // 13: the renderer scene's invisible-renderer notification, then the temporary render
    //     textures released long enough ago are destroyed.
    if (const PlayerCameraHooks* cameras = GetPlayerCameraHooks(); cameras != nullptr && performRendering)
        cameras->notifyInvisible();
    RunProvidedPlayerStep("RenderBufferManager::GarbageCollect");
    CallPlayerLoopSlot(slots.TextRenderingGarbageCollect);           // 14
    CallPlayerLoopSlot(slots.UpdateCanvasRectTransform);             // 15
    if (playing)                                                     // 16
        input.ProcessInput();
    UpdateDelayedCalls(calls, DelayedCallManager::kRunStartupFrame); // 17

    const float timeScale = time.GetTimeScale();                     // 18
    if (std::fabs(timeScale) <= kPausedTimeScale)                    // 19
        CallPlayerLoopSlot(slots.PhysicsRefreshWhenPaused);
    GetPlayerPlatform().DeliverPlatformEvents();                     // 20
    GetMessageLoop().ExecuteQueuedJobs();                            // 21
    // Coroutine records and other native objects released by the runtime's finaliser thread
    // are freed here, on the main thread that owns them (and where GL is current).
    Coroutine::DrainPendingScriptReleases();
    Scripting::DrainMainThreadReleases();
    CallPlayerLoopSlot(slots.DirectorAdvanceTime);                   // 22
}

// Steps 25 to 30: physics, the queued GUI events, mouse events and wind. Returns whether a text
// field took input before the events (the end of the frame resets the axes when one starts to).
bool RunPhysicsAndEvents(InputManager& input, bool playing)
{
    const PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    if (playing)                                                     // 25
    {
        CallPlayerLoopSlot(slots.PhysicsUpdate);
        CallPlayerLoopSlot(slots.Physics2DUpdate);
    }
    const bool textFieldWasActive = input.GetTextFieldInput();       // 26
    CallPlayerLoopSlot(slots.IMGUISendQueuedEvents);                 // 27
    if (playing && GetPlayerFiles().GetUsesOnMouseEvents())          // 28
        GetPlayerInput().SendMouseEvents();
    CallPlayerLoopSlot(slots.slot0);                                 // 29
    CallPlayerLoopSlot(slots.WindUpdate);                            // 30
    return textFieldWasActive;
}

// Steps 36 to 49: canvases, audio, particles, cloth and skinning, renderers, the hook, the
// director's image and the canvas geometry.
void RunPreRenderUpdates(bool performRendering, IHookEvent* hook)
{
    const PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    CallPlayerLoopSlot(slots.UpdateCanvasRectTransform);             // 36
    CallPlayerLoopSlot(slots.AlignCanvasRectTransformWithCamera);
    CallPlayerLoopSlot(slots.WillRenderCanvases);
    if (IAudio* audio = GetIAudio())                                 // 37
        audio->Update();
    CallPlayerLoopSlot(slots.ParticlesLegacyUpdateAllParticleSystems); // 38
    if (performRendering && DeviceIsValid())                         // 39
        CallPlayerLoopSlot(slots.PhysicsSkinnedClothUpdate);
    CallPlayerLoopSlot(slots.ParticleSystemEndUpdateAll);            // 40
    // 41: the procedural materials' uploads, then the render manager's renderer update.
    RunProvidedPlayerStep("SubstanceSystem::Update");
    if (const PlayerCameraHooks* cameras = GetPlayerCameraHooks())
        cameras->updateAllRenderers();
    CallPlayerLoopSlot(slots.UpdateEnlightenRuntimeManager);         // 42
    if (hook != nullptr)                                             // 43
        hook->Execute();
    if (performRendering && DeviceIsValid())                         // 44
    {
        FrameStatTimer timer(gFrameStats.skinMeshUpdateTime);
        RunProvidedPlayerStep("SkinnedMeshRenderer::UpdateAllSkinnedMeshes");
    }
    GetPlayerPlatform().ProcessSendMessages();                       // 45
    UpdateBehaviours(GetUpdateManagerPtr());
    if (hook != nullptr)
        hook->Execute();
    if (performRendering && DeviceIsValid())                         // 46
    {
        // A movie's frame reaches its texture only when something will draw it.
        if (IAudio* audio = GetIAudio())
            audio->UpdateVideoTextures();
        CallPlayerLoopSlot(slots.DirectorRenderImage);
    }
    CallPlayerLoopSlot(slots.CanvasManagerEmitWorldGeometry);        // 47
    ExecuteOneJobInMainThread();                                     // 48
    CallPlayerLoopSlot(slots.CanvasmanagerEmitScreenSpaceCameraGeometry); // 49
}

// Steps 50 to 57: render (or the batch-mode update), completion, resolution, end of input.
void EndFrame(bool batchMode, bool performRendering, int presentMode, InputManager& input, bool textFieldWasActive)
{
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    if (performRendering)
    {
        FrameStatTimer timer(gFrameStats.renderTime);
        if (!batchMode)
            PlayerRender(false);
        else if (const PlayerCameraHooks* cameras = GetPlayerCameraHooks())
            cameras->batchModeUpdate();
        PlayerSendFrameComplete();
        if (!batchMode)
        {
            if (device != nullptr)
                device->EndFrame();
            PresentAfterDraw(presentMode);
        }
    }
    if (const PlayerCameraHooks* cameras = GetPlayerCameraHooks())
        cameras->clearIntermediateRenderers();

    if (GetPlayerScreen().SetRequestedResolution())
    {
        gHasFrameToPresent = false;
        gIsFirstFrame = false;
    }

    input.InputEndFrame();
    GetGUIEventManager().ClearEvents();
    RunProvidedPlayerStep("Shader::HandleShadersWithErrors");

    if (!textFieldWasActive && input.GetTextFieldInput())
        input.ResetInputAxes();

    GetMemoryManager().FrameMaintenance(false);
    GetPlayerPlatform().ExecuteGameCenterCallbacks();

    if (device != nullptr)
    {
        // The device seam advances the dynamic VBO's own frame counter.
        device->SwapDynamicVBOBuffers(0);
        if (presentMode == PlayerGfxDevice::kPresentAfterDraw)
            device->ResetFrameStats();
    }
}
}

FrameStats& GetFrameStats()
{
    return gFrameStats;
}

void ClearFrameStats()
{
    std::memset(&gFrameStats, 0, sizeof(gFrameStats));
}

bool IsInsidePlayerLoop()
{
    return s_InsidePlayerLoop;
}

int GetActualTargetFrameRate(int vSyncCount)
{
    int rate;
    if (vSyncCount >= 1)
    {
        int refreshRate = GetPlayerScreen().GetRefreshRate();
        if (refreshRate <= 0)
            refreshRate = kDefaultRefreshRate;
        rate = refreshRate / vSyncCount;
    }
    else
    {
        rate = gTargetFrameRate;
    }
    if (rate <= 0 || rate > kMaximumTargetFrameRate)
        return kMaximumTargetFrameRate;
    return rate;
}

void PlayerUpdateTime()
{
    TimeManager& time = GetTimeManager();
    const int vSyncCount = GetPlayerFiles().GetVSyncCount();
    const int rate = GetActualTargetFrameRate(vSyncCount);
    time.SetTargetFrameRate(vSyncCount > 0 ? rate : 0);
    time.Update();
}

void SetTargetFrameRate(int rate)
{
    gTargetFrameRate = rate;
    GetPlayerPlatform().FramerateChanged(rate);
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

int GetTargetFrameRateFromScripting()
{
    return gTargetFrameRate;
}

void SceneLoadingLoop()
{
    Thread::Sleep(0.01);
}

void PlayerLoopBatchMode(IHookEvent* hook)
{
    PlayerLoop(true, true, hook);
}

void PlayerLoop(bool batchMode, bool performRendering, IHookEvent* hook)
{
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;
    InputManager* input = nullptr;
    if (!HasFrameManagers(time, calls, input))
        return;

    const PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;

    PlayerUpdateTime();                                              // 1
    // The frame's own slice of the asynchronous texture uploads; the preload manager's
    // integration steps (12) run more slices while a load waits on them.
    RunProvidedPlayerStep("AsyncUploadManager::TimeSlicedUpdate");   // 2
    CallPlayerLoopSlot(slots.slot18);                                // 3
    CallPlayerLoopSlot(slots.slot17);

    int presentMode = PlayerGfxDevice::kPresentAfterDraw;
    if (!EnterFrame(presentMode))                                    // 4 .. 6
        return;

    CallPlayerLoopSlot(slots.DirirIzoVovavoraUpdate);                // 7
    CallPlayerLoopSlot(slots.DerudWebRequestUpdate);
    if (BackgroundJobQueue* background = GetBackgroundJobQueueIfCreated())  // 8
        background->ExecuteMainThreadJobs();
    if (!batchMode)                                                  // 9
        ProcessMouseInWindow();
    const bool playing = IsWorldPlaying();                           // 10

    PresentBeforeUpdate(batchMode, presentMode);                     // 11
    RunEarlyUpdates(*time, *calls, *input, playing, performRendering);                 // 12 .. 22
    RunFixedSteps(*time, *calls, playing);                           // 23, 24
    const bool textFieldWasActive = RunPhysicsAndEvents(*input, playing); // 25 .. 30
    RunUpdates(*calls, playing);                                     // 31 .. 35
    RunPreRenderUpdates(performRendering, hook);                     // 36 .. 49
    EndFrame(batchMode, performRendering, presentMode, *input, textFieldWasActive); // 50 .. 57

    s_InsidePlayerLoop = false;                                      // 58
}
