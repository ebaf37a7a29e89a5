// Cloth.vertices of a 4096-vertex cloth read once per frame from C# (the wrapper and the internal
// call making a new Vector3 array of the particles), against allocating the same script array
// and copying its 48 KB with memcpy from C++ (the anchor).

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

namespace
{
// The highest vertex index is 64 * 64 - 1 = 4095, which fits the 16-bit indices built below.
constexpr int kSide = 64;   // 4096 vertices, all distinct

// A 64 x 64 flag made a cloth, one particle per vertex.
struct ClothScene
{
    Mesh* mesh = nullptr;
    Derud::GameObject* flag = nullptr;
    Derud::Cloth* cloth = nullptr;

    ClothScene()
    {
        EnsureBindingsBenchmarkRuntime();
        if (GetPhysicsManagerPtr() == nullptr)
            SetManagerPtrInContext(ManagerContext::kPhysicsManager, CreateObjectFromCode<PhysicsManager>());
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        // Row by row, so vertex (r, c) has index r * kSide + c; the index loop relies on this
        // order. The sheet measures 63 * 0.02 = 1.26 on each side.
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                positions.push_back(Vector3f(c * 0.02f, -r * 0.02f, 0));
        // Stops one short of the last row and column, giving 63 * 63 = 3969 cells of two
        // triangles, 23,814 indices in all.
        for (int r = 0; r + 1 < kSide; ++r)
            for (int c = 0; c + 1 < kSide; ++c)
            {
                const uint16_t a = uint16_t(r * kSide + c), b = uint16_t(a + 1), d = uint16_t(a + kSide), e = uint16_t(d + 1);
                // Both triangles wind the same way. For r = 1, c = 2 the corners are a = 66, b =
                // 67, d = 130, e = 131, giving 66, 130, 67 and 67, 130, 131.
                indices.insert(indices.end(), {a, d, b, b, d, e});
            }
        mesh = CreateObjectFromCode<Mesh>();
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        flag = &CreateGameObject("Flag", "Transform", "SkinnedMeshRenderer", "Cloth", nullptr);
        // The components are created before the renderer has a mesh; it receives one only here.
        flag->QueryComponent<SkinnedMeshRenderer>()->SetMesh(mesh);
        cloth = flag->QueryComponent<Derud::Cloth>();
    }
    ~ClothScene()
    {
        // The flag goes first because its renderer still refers to the mesh, which is a separate
        // object and needs its own destroy call.
        DestroyObjectHighLevel(flag);
        DestroySingleObject(mesh);
    }
};

void BM_ClothVerticesOf4096FromScript(benchmark::State& state)
{
    ClothScene scene;
    ScriptingClass* loops = scripting_class_from_fullname("ClothBenchmarks", "DerudTests", "ClothBenchmarkLoops");
    ScriptingMethod method = loops ? scripting_class_get_method_from_name(loops, "ReadVertices", 1) : ScriptingMethod();
    // The particle count is checked as well because the byte count below assumes 4096 vertices per
    // read.
    if (!method || scene.cloth->GetPositions().size() != size_t(kSide * kSide))
    {
        state.SkipWithError("no probe loop or no cloth");
        return;
    }
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(scene.cloth));
    // One call per invocation: an item is a read of the whole array, the same unit the anchor
    // reports.
    RunScriptLoop(state, invocation, 1);
    state.SetBytesProcessed(state.iterations() * int64_t(kSide * kSide * sizeof(Vector3f)));
}
BENCHMARK(BM_ClothVerticesOf4096FromScript);

void BM_ScriptArrayOf4096VectorsAndMemcpy(benchmark::State& state)
{
    ClothScene scene;
    // A reference to the cloth's own array, not a copy, so the scene has to outlive the loop.
    const dynamic_array<Vector3f>& positions = scene.cloth->GetPositions();
    ScriptingClass* vector3 = GetCoreScriptingClasses().vector3;
    for (auto _ : state)
    {
        // Allocated inside the timed loop because the script read it is compared with also makes a
        // new array each time.
        ScriptingArray* array = scripting_array_new(vector3, sizeof(Vector3f), positions.size());
        // A raw copy is enough since the elements are plain floats with no object references: 4096
        // * 12 = 49,152 bytes.
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector3f)), positions.data(),
                    positions.size() * sizeof(Vector3f));
        benchmark::DoNotOptimize(array);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(positions.size() * sizeof(Vector3f)));
}
BENCHMARK(BM_ScriptArrayOf4096VectorsAndMemcpy);
}
