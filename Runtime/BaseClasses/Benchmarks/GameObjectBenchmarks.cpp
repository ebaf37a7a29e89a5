#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/Tests/GameObjectTestClasses.h"

using namespace gotest;
using Derud::Component;
using Derud::GameObject;

namespace
{
const int kGameObjectCount = 100000;

// Creation through the full path (requirements, attach, awaken, activate), then destruction of
// every game object through the high-level destroy and the deletion thread. The timed section ends
// when the main thread has detached everything; the thread's share is waited for untimed.
void BM_CreateAndDestroyGameObjectsWithAComponent(benchmark::State& state)
{
    GameObjectScope scope;
    std::vector<GameObject*> gameObjects(kGameObjectCount);
    for (auto _ : state)
    {
        InitializeBatchDelete();
        for (int i = 0; i < kGameObjectCount; ++i)
            gameObjects[i] = &CreateGameObject("Benchmark", "PlainC", nullptr);
        for (GameObject* go : gameObjects)
            DestroyObjectHighLevel(go);
        state.PauseTiming();
        CleanupBatchDelete();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjectCount);
}
BENCHMARK(BM_CreateAndDestroyGameObjectsWithAComponent)->Unit(benchmark::kMillisecond)->Iterations(3);

// Looking a component up on a game object with eight of them, the wanted one last: by derived
// class (one bit test per entry) and by exact class (class ids only).
void BM_GetComponent(benchmark::State& state)
{
    GameObjectScope scope;
    GameObject& go = CreateGameObject("Benchmark", nullptr);
    for (int i = 0; i < 7; ++i)
        go.AddComponentInternal(static_cast<Component*>(Object::Produce(CLASS_PlainC)));
    go.AddComponentInternal(static_cast<Component*>(Object::Produce(CLASS_PlainB)));
    const bool exact = state.range(0) != 0;
    for (auto _ : state)
    {
        Component* found = exact ? go.QueryComponentExactTypeImplementation(CLASS_PlainB) : go.QueryComponentImplementation(CLASS_PlainA);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GetComponent)->Arg(0)->Arg(1)->ArgNames({"exact"});
}
