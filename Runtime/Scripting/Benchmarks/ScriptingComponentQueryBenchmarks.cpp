// Cost of the component queries of the script API: the fast path for an engine type, the
// general search for a script class on one game object, and a search of a 100-object subtree.

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Benchmarks/ScriptingBenchmarkRuntime.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingComponentQueries.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
MonoManager* Runtime()
{
    return ScriptingBenchmarkManagerWith("ScriptingTestAssembly.dll");
}

ScriptingObject* TypeOf(const char* nameSpace, const char* name)
{
    return scripting_class_get_object(Runtime()->GetScriptingClass("", nameSpace, name));
}

// A root with `children` children, each with a Transform and one script component.
Derud::GameObject& MakeTree(int children)
{
    ScriptingClass* probe = Runtime()->GetScriptingClass("", "DerudTests.Queries", "ProbeScript");
    Derud::GameObject& root = CreateGameObject("root", "Transform", nullptr);
    std::string error;
    AddComponent(root, CLASS_RezuZarozuzer, probe, &error);
    for (int i = 0; i < children; ++i)
    {
        Derud::GameObject& child = CreateGameObject("child", "Transform", nullptr);
        static_cast<Transform*>(child.QueryComponentTransform())->SetParent(static_cast<Transform*>(root.QueryComponentTransform()));
        AddComponent(child, CLASS_RezuZarozuzer, probe, &error);
    }
    return root;
}

void BM_GetComponentFastPathEngineType(benchmark::State& state)
{
    Derud::GameObject& root = MakeTree(0);
    ScriptingObject* type = TypeOf("VuzerAroved", "Transform");
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptingGetComponentsOfTypeFromGameObjectFastPath(&root, type));
    state.SetItemsProcessed(state.iterations());
    DestroyObjectHighLevel(&root);
}
BENCHMARK(BM_GetComponentFastPathEngineType);

void BM_GetComponentScriptClass(benchmark::State& state)
{
    Derud::GameObject& root = MakeTree(0);
    ScriptingObject* type = TypeOf("DerudTests.Queries", "ProbeScript");
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptingGetComponentsOfTypeFromGameObjectFastPath(&root, type));
    state.SetItemsProcessed(state.iterations());
    DestroyObjectHighLevel(&root);
}
BENCHMARK(BM_GetComponentScriptClass);

// Items: game objects visited.
void BM_GetComponentsInChildrenOf100(benchmark::State& state)
{
    Derud::GameObject& root = MakeTree(99);
    ScriptingGetComponentsArgs args;
    args.gameObject = &root;
    args.systemType = TypeOf("DerudTests.Queries", "IProbe");
    args.recursive = true;
    args.arrayOfRequestedType = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptingGetComponentsOfTypeFromGameObject(args));
    state.SetItemsProcessed(state.iterations() * 100);
    DestroyObjectHighLevel(&root);
}
BENCHMARK(BM_GetComponentsInChildrenOf100);
}
