#pragma once

#include <cstdint>

// One frame of the engine (see PlayerLoop.cpp for the order of its 58 steps).
//
// The shell calls PlayerLoop(false, true, nullptr) once per display refresh. Batch mode (true)
// means no window: no mouse tracking, no present, and the batch-mode render update in place of
// drawing. Rendering false skips every rendering step. This build has no graphics device yet, so
// the player runs as PlayerLoopBatchMode: time, fixed steps, delayed calls, input, behaviours,
// the module callback table and frame completion run frame by frame; drawing and presenting are
// left out.
//
// Main thread only. A frame never allocates by itself: slots are function pointers tested for
// null, the statistics are plain counters.

// A caller's hook into the frame: Execute runs twice per frame, before skinning (step 43) and
// after the update managers (step 45).
class IHookEvent
{
public:
    virtual ~IHookEvent() = default;
    virtual void Execute() = 0;
};

void PlayerLoop(bool batchMode, bool performRendering, IHookEvent* hook);
// PlayerLoop(true, true, hook): the frame without a window or a device.
void PlayerLoopBatchMode(IHookEvent* hook = nullptr);

// Step 1: the time manager's target-frame-rate field (the vertical-sync rate, 0 without sync),
// then TimeManager::Update.
void PlayerUpdateTime();
// With vSyncCount >= 1: the refresh rate (60 when unknown) divided by the count; otherwise the
// script target frame rate. Capped at 1000; 0 or less gives 1000.
int GetActualTargetFrameRate(int vSyncCount);

// The script value (initially -1); storing tells the shell.
void SetTargetFrameRate(int rate);
int GetTargetFrameRate();
int GetTargetFrameRateFromScripting();

// Called while a scene loads: sleeps the calling thread for 0.01 s.
void SceneLoadingLoop();

// Ticks of the monotonic clock (GetMonotonicTicks) spent in parts of the frame, and the frame's
// number of fixed steps. Cleared after every present; the platform's present copies them out.
struct FrameStats
{
    uint64_t fixedBehaviourManagerTime;
    uint64_t fixedPhysicsTime;
    uint64_t dynamicBehaviourManagerTime;
    uint64_t delayedCallsTime;
    uint64_t skinMeshUpdateTime;
    uint64_t animationUpdateTime;
    uint64_t renderTime;
    uint32_t fixedUpdateCount;
};

FrameStats& GetFrameStats();
void ClearFrameStats();

// True while a frame runs (the recursion guard).
bool IsInsidePlayerLoop();

// Messages of the frame.
extern const char* const kPlayerLoopRecursionMessage;
extern const char* const kPlayerLoopDeviceLostMessage;
