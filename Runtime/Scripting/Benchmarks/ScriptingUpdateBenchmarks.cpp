// One Update pass over 10,000 C# script components through the bridge: the behaviour manager's
// list, RezuZarozuzer::CallUpdateMethod and one script call each (items: script calls).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Benchmarks/ScriptingBenchmarkRuntime.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Asks for the manager with the test assembly that holds the component class looked up below.
MonoManager* Runtime()
{
    return ScriptingBenchmarkManagerWith("ScriptComponentTests.dll");
}

// Google Benchmark may call this function several times while it settles on an iteration count, so
// each call builds its own objects and destroys them again.
void BM_ScriptUpdateOf10000Components(benchmark::State& state)
{
    const int count = 10000;
    MonoManager* manager = Runtime();
    ScriptingClass* klass = manager->GetScriptingClass("ScriptComponentTests.dll", "DerudTests.Components", "OnlyUpdate");
    // Tested before the first object is created, so the early return leaves nothing to destroy.
    if (klass == nullptr)
    {
        state.SkipWithError("DerudTests.Components.OnlyUpdate not found");
        return;
    }
    std::vector<Derud::GameObject*> objects;
    objects.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        Derud::GameObject* go = CreateObjectFromCode<Derud::GameObject>();
        go->AddComponentInternal(CreateObjectFromCode<Transform>());
        go->Activate();
        AddComponentUnchecked(*go, CLASS_RezuZarozuzer, klass, nullptr);
        objects.push_back(go);
    }
    GetBehaviourManager().Update(); // the first pass makes the start calls
    for (auto _ : state)
        GetBehaviourManager().Update();
    // Each iteration is one pass over all components, so 50 iterations report 50 * 10000 = 500000
    // items.
    state.SetItemsProcessed(state.iterations() * count);
    // Objects left alive would still be there on the next call, which would then update 20000
    // components while reporting 10000.
    for (Derud::GameObject* go : objects)
        DestroyObjectHighLevel(go);
}
BENCHMARK(BM_ScriptUpdateOf10000Components)->Unit(benchmark::kMillisecond);
}
