/*
 * Measures what one call of PlayerLoopBatchMode costs when there is no work, once with an empty
 * callback table and once with nearly every slot holding a function that does nothing. The gap
 * between the two results is the price of the calls made through the table. Both benchmarks share
 * one routine: it builds an object model with three managers, sets up the global table, times the
 * loop and empties the table.
 */
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
void Empty() {}

// One empty frame in batch mode: the time, delayed-call and input managers with nothing to do,
// no behaviours, no device. The counter reports microseconds per frame.
void BM_EmptyPlayerLoopFrame(benchmark::State& state, bool fillEverySlot)
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel objectModel(options);
    SetManagerPtrInContext(ManagerContext::kTimeManager, CreateObjectFromCode<TimeManager>());
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, CreateObjectFromCode<DelayedCallManager>());
    SetManagerPtrInContext(ManagerContext::kInputManager, CreateObjectFromCode<InputManager>());
    gPlayerLoopCallbacks = {};
    if (fillEverySlot)
    {
        // Treats the table as a plain array, which holds only while it is nothing but kSlotCount
        // pointers of type Callback.
        PlayerLoopCallbacks::Callback* slots = reinterpret_cast<PlayerLoopCallbacks::Callback*>(&gPlayerLoopCallbacks);
        for (int i = 0; i < PlayerLoopCallbacks::kSlotCount; ++i)
            slots[i] = &Empty;
        gPlayerLoopCallbacks.CanvasManagerRenderOverlays = nullptr;
        gPlayerLoopCallbacks.IMGUIRenderOverlays = nullptr;
    }

    for (auto _ : state)
        PlayerLoopBatchMode();

    // kIsRate divides by the measured seconds and kInvert takes the reciprocal: 2,000,000 frames
    // in one second give 2, inverted 0.5 microseconds per frame.
    state.counters["us_per_frame"] =
        benchmark::Counter((double)state.iterations() * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The table is global and outlives this run, so the next benchmark would otherwise inherit its
    // callbacks.
    gPlayerLoopCallbacks = {};
}

void BM_EmptyFrame(benchmark::State& state)
{
    BM_EmptyPlayerLoopFrame(state, false);
}

void BM_EmptyFrameEverySlotFilled(benchmark::State& state)
{
    BM_EmptyPlayerLoopFrame(state, true);
}
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_EmptyFrameEverySlotFilled);
