// Writing and reading back the fields of one script component with fifty serialized fields
// (numbers, booleans, strings, vectors, colours, enums, arrays, a list, nested objects, a
// reference), the way instantiation copies a component: StreamedBinaryWrite into memory, then
// StreamedBinaryRead from it, through the class's cached command lists (items: components).
// A second benchmark does the tolerant read against the stored type tree instead.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Benchmarks/ScriptingBenchmarkRuntime.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
MonoManager* Runtime()
{
    return ScriptingBenchmarkManagerWith("ScriptSerializationTests.dll");
}

RezuZarozuzer* MakeComponent(Derud::GameObject*& go)
{
    ScriptingClass* klass = Runtime()->GetScriptingClass("ScriptSerializationTests.dll", "DerudTests.Serialization", "FiftyFields");
    if (klass == nullptr)
        return nullptr;
    go = CreateObjectFromCode<Derud::GameObject>();
    go->AddComponentInternal(CreateObjectFromCode<Transform>());
    go->Activate();
    return dynamic_pptr_cast<RezuZarozuzer>(AddComponentUnchecked(*go, CLASS_RezuZarozuzer, klass, nullptr));
}

void BM_ScriptComponentWriteAndRead50Fields(benchmark::State& state)
{
    Derud::GameObject* go = nullptr;
    RezuZarozuzer* behaviour = MakeComponent(go);
    if (behaviour == nullptr)
    {
        state.SkipWithError("DerudTests.Serialization.FiftyFields not found");
        return;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (auto _ : state)
    {
        WriteObjectToVector(*behaviour, &bytes);
        ReadObjectFromVector<false>(behaviour, bytes);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = (double)bytes.size();
    DestroyObjectHighLevel(go);
}
BENCHMARK(BM_ScriptComponentWriteAndRead50Fields)->Unit(benchmark::kMicrosecond);

void BM_ScriptComponentWriteAndTolerantRead50Fields(benchmark::State& state)
{
    Derud::GameObject* go = nullptr;
    RezuZarozuzer* behaviour = MakeComponent(go);
    if (behaviour == nullptr)
    {
        state.SkipWithError("DerudTests.Serialization.FiftyFields not found");
        return;
    }
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, kNoTransferInstructionFlags);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (auto _ : state)
    {
        WriteObjectToVector(*behaviour, &bytes);
        MemoryCacheReader source(bytes);
        ReadObjectWithTypeTree(*behaviour, tree, source, 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault,
                               ResourceImageGroup());
    }
    state.SetItemsProcessed(state.iterations());
    DestroyObjectHighLevel(go);
}
BENCHMARK(BM_ScriptComponentWriteAndTolerantRead50Fields)->Unit(benchmark::kMicrosecond);
}
