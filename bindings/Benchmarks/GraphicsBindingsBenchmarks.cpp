// Mesh and material script API costs, each beside its anchor in the same run:
// - Mesh.SetVertices(List<Vector3>) of 65,000 vertices from script code against memcpy of the
//   list's 780 KB (BM_MemcpyOf65000Vertices): at most 3x;
// - Mesh.vertices of 65,000 vertices read from script code against the same memcpy: at most 4x;
// - Material.SetFloat(id) against transform.position set (BM_TransformPositionSetFromScript,
//   TransformBindingsBenchmarks.cpp): at most 1.5x, and against an empty internal call
//   (BM_AnchorEmptyInternalCallFromScript, ApplicationBindingsBenchmarks.cpp): at most 1.5x; the
//   name form (BM_MaterialSetFloatByName) at most 3x the id form;
// - Graphics.DrawMesh from script code against queueing the same one-frame renderers natively
//   (BM_AnchorAddMeshIntermediateRenderer): at most 1.5x. The queue is emptied between
//   iterations, outside the timing, as the end of a frame does.

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

namespace
{
constexpr int kVertexCount = 65000;
constexpr int kCallsPerInvocation = 1000;

ScriptingMethod LoopMethod(const char* name, int parameters)
{
    EnsureBindingsBenchmarkRuntime();
    ScriptingClass* loops = scripting_class_from_fullname("GraphicsBenchmarks", "DerudTests", "GraphicsBenchmarkLoops");
    return loops != nullptr ? scripting_class_get_method_from_name(loops, name, parameters) : ScriptingMethod();
}

// The script object a Make method returns, destroyed with its engine object afterwards.
struct MadeObject
{
    ScriptingObject* wrapper = nullptr;

    explicit MadeObject(ScriptingInvocation& make)
    {
        ScriptingException* exception = nullptr;
        wrapper = make.Invoke(&exception);
        if (exception != nullptr)
            wrapper = nullptr;
    }
    ~MadeObject()
    {
        if (Object* object = wrapper != nullptr ? Object::IDToPointer(Scripting::GetInstanceIDFromScriptingWrapper(wrapper)) : nullptr)
            DestroySingleObject(object);
    }
};

void RunLoop(benchmark::State& state, const char* loop, ScriptingInvocation& make, int callsPerInvocation)
{
    ScriptingMethod method = LoopMethod(loop, 2);
    MadeObject made(make);
    if (!method || made.wrapper == nullptr)
    {
        state.SkipWithError("probe loop or its object not found");
        return;
    }
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(made.wrapper);
    invocation.arguments.AddInt(callsPerInvocation);
    RunScriptLoop(state, invocation, callsPerInvocation);
}

void BM_MeshSetVerticesListOf65000FromScript(benchmark::State& state)
{
    ScriptingMethod makeMesh = LoopMethod("MakeMesh", 1);
    if (!makeMesh)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    ScriptingInvocation make(makeMesh);
    make.arguments.AddInt(kVertexCount);
    RunLoop(state, "SetVerticesTimes", make, 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * kVertexCount * 12);
}
BENCHMARK(BM_MeshSetVerticesListOf65000FromScript)->Unit(benchmark::kMicrosecond);

void BM_MeshVerticesOf65000FromScript(benchmark::State& state)
{
    ScriptingMethod makeMesh = LoopMethod("MakeMeshWithVertices", 1);
    if (!makeMesh)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    ScriptingInvocation make(makeMesh);
    make.arguments.AddInt(kVertexCount);
    RunLoop(state, "VerticesTimes", make, 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * kVertexCount * 12);
}
BENCHMARK(BM_MeshVerticesOf65000FromScript)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOf65000Vertices(benchmark::State& state)
{
    std::vector<float> from(size_t(kVertexCount) * 3, 1.5f), to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(float));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * sizeof(float)));
}
BENCHMARK(BM_MemcpyOf65000Vertices)->Unit(benchmark::kMicrosecond);

void RunMaterialLoop(benchmark::State& state, const char* loop)
{
    ScriptingMethod makeMaterial = LoopMethod("MakeMaterial", 0);
    if (!makeMaterial)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    ScriptingInvocation make(makeMaterial);
    RunLoop(state, loop, make, kCallsPerInvocation);
}

void BM_MaterialSetFloatById(benchmark::State& state)
{
    RunMaterialLoop(state, "SetFloatByIdTimes");
}
BENCHMARK(BM_MaterialSetFloatById);

void BM_MaterialSetFloatByName(benchmark::State& state)
{
    RunMaterialLoop(state, "SetFloatByNameTimes");
}
BENCHMARK(BM_MaterialSetFloatByName);

// Meshes queued with the five-argument form (position, rotation, material, layer), 1,000 a loop.
void BM_GraphicsDrawMeshFromScript(benchmark::State& state)
{
    ScriptingMethod makeMesh = LoopMethod("MakeMeshForDrawing", 0);
    ScriptingMethod loop = LoopMethod("DrawMeshTimes", 2);
    if (!makeMesh || !loop)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    ScriptingInvocation make(makeMesh);
    MadeObject made(make);
    if (made.wrapper == nullptr)
    {
        state.SkipWithError("no mesh to draw");
        return;
    }
    ScriptingInvocation invocation(loop);
    invocation.arguments.AddObject(made.wrapper);
    invocation.arguments.AddInt(kCallsPerInvocation);
    for (auto _ : state)
    {
        ScriptingException* exception = nullptr;
        invocation.Invoke(&exception);
        if (exception != nullptr)
        {
            state.SkipWithError("the loop threw");
            break;
        }
        state.PauseTiming();
        GetSceneIntermediateRenderers().Clear(0);
        state.ResumeTiming();
    }
    GetSceneIntermediateRenderers().Clear(0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCallsPerInvocation);
}
BENCHMARK(BM_GraphicsDrawMeshFromScript);

void BM_AnchorAddMeshIntermediateRenderer(benchmark::State& state)
{
    EnsureBindingsBenchmarkRuntime();
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    // The queue keeps the material's id and looks nothing up: any id does.
    const PPtr<Derud::Material> material(mesh->GetInstanceID() + 1);
    Matrix4x4f matrix;
    matrix.SetTR(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1));
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerInvocation; ++i)
            benchmark::DoNotOptimize(AddMeshIntermediateRenderer(matrix, mesh, material, 0, 1, true, 0, nullptr));
        state.PauseTiming();
        GetSceneIntermediateRenderers().Clear(0);
        state.ResumeTiming();
    }
    GetSceneIntermediateRenderers().Clear(0);
    DestroySingleObject(mesh);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCallsPerInvocation);
}
BENCHMARK(BM_AnchorAddMeshIntermediateRenderer);
}
