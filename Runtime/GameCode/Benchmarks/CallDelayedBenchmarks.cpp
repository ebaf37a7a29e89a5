#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GameCode/CallDelayed.h"

namespace
{
void NoCall(Object*, void*) {}

// A behaviour switched off cancels its start call while `pending` calls of other objects wait:
// one registration and one cancel of the same object a round. With pending 0 the set holds only
// that call, the anchor of the larger sets: the cancel should cost what the object has pending.
void BM_CancelAmongPendingCalls(benchmark::State& state)
{
    ScopedObjectModel objectModel;
    DelayedCallManager* manager = CreateObjectFromCode<DelayedCallManager>();
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, manager);
    const int pending = (int)state.range(0);
    for (int i = 0; i < pending; ++i)
        manager->CallDelayed(&NoCall, PPtr<Object>(2 * (i + 2)), (float)(i % 50), nullptr, 0.0f, nullptr,
                             DelayedCallManager::kRunStartupFrame | DelayedCallManager::kRunDynamicFrameRate);
    const PPtr<Object> target(1);
    for (auto _ : state)
    {
        manager->CallDelayed(&NoCall, target, 0.0f, nullptr, 0.0f, nullptr,
                             DelayedCallManager::kRunStartupFrame | DelayedCallManager::kRunDynamicFrameRate);
        manager->CancelCallDelayed(target, &NoCall);
    }
    benchmark::DoNotOptimize(manager->GetCallCount());
    manager->ClearAll();
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
}
BENCHMARK(BM_CancelAmongPendingCalls)->Arg(0)->Arg(100)->Arg(10000)->Unit(benchmark::kNanosecond);
}
