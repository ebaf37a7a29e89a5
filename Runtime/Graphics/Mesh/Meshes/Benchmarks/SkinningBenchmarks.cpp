// CPU skinning of 100 meshes of 5,000 vertices (4 bones, normals and tangents) through the
// vectorised path beside its anchor, the portable loop, in the same run (target: at least 2x).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
constexpr int kMeshes = 100;
constexpr int kVertices = 5000;
constexpr int kBones = 32;
// Bytes in a vertex: position 12, normal 12 and tangent 16, which is ten floats. The offsets 12
// and 24 set in Task follow from this layout and have to change with it.
constexpr int kStride = 40;

// Owns the buffers that the tasks point into, so it has to outlive them and its vectors must not
// be resized while a task is in use.
struct SkinnedMeshes
{
    std::vector<Matrix4x4f> bones;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<std::vector<BoneInfluence>> skins;

    SkinnedMeshes() : bones(kBones), inputs(kMeshes), outputs(kMeshes), skins(kMeshes)
    {
        // The fixed seed gives the same bones, vertices and influences on every run.
        std::mt19937 engine(1);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::uniform_int_distribution<int> bone(0, kBones - 1);
        for (Matrix4x4f& m : bones)
            m.SetTRS(Vector3f(value(engine), value(engine), value(engine)),
                     Normalize(Quaternionf(value(engine), value(engine), value(engine), 1.0f)), Vector3f::one);
        for (int i = 0; i < kMeshes; ++i)
        {
            // 5,000 vertices of 40 bytes make 50,000 floats.
            inputs[i].resize(kVertices * kStride / 4);
            for (float& f : inputs[i])
                f = value(engine);
            outputs[i].resize(inputs[i].size());
            skins[i].resize(kVertices);
            // The weights add up to 1. The bones are drawn independently, so a vertex may name the
            // same bone more than once.
            for (BoneInfluence& e : skins[i])
                e = { { 0.4f, 0.3f, 0.2f, 0.1f }, { bone(engine), bone(engine), bone(engine), bone(engine) } };
        }
    }

    // Returns a new task that the caller must hand to SkinMeshInfo::Deallocate. The bone matrices
    // are copied into it, while skin, input and output are raw pointers into this object.
    SkinMeshInfo* Task(int i)
    {
        SkinMeshInfo* task = SkinMeshInfo::Allocate(kBones, 0);
        for (int b = 0; b < kBones; ++b)
            task->cachedPose[b] = bones[b];
        task->boneCount = kBones;
        task->bonesPerVertex = 4;
        task->compactSkin = skins[i].data();
        task->inVertices = reinterpret_cast<const std::uint8_t*>(inputs[i].data());
        task->outVertices = reinterpret_cast<std::uint8_t*>(outputs[i].data());
        task->inStride = task->outStride = kStride;
        task->skinNormals = task->skinTangents = true;
        task->normalOffset = 12;
        task->tangentOffset = 24;
        task->vertexCount = kVertices;
        return task;
    }
};

SkinnedMeshes& Meshes()
{
    // Built on first use and then shared by both benchmarks, so the two paths read identical
    // input. The outputs are simply overwritten.
    static SkinnedMeshes meshes;
    return meshes;
}

// The flag is a compile-time constant, so the choice of path adds no run-time decision to the
// loop. It is a plain if, so both branches must compile for either value.
template<bool kVectorised>
void RunSkinning(benchmark::State& state)
{
    SkinnedMeshes& meshes = Meshes();
    std::vector<SkinMeshInfo*> tasks;
    // Tasks are allocated and filled before the timing and reused in every iteration.
    for (int i = 0; i < kMeshes; ++i)
        tasks.push_back(meshes.Task(i));
    for (auto _ : state)
    {
        for (SkinMeshInfo* task : tasks)
        {
            if (kVectorised)
                DeformSkinnedMesh(*task);  // takes the vectorised kernel for this layout
            else
                SkinMeshMathLib(*task);
        }
        benchmark::ClobberMemory();
    }
    // Gives back the tasks alone; the vertex and skin buffers stay with the shared meshes for the
    // next benchmark.
    for (SkinMeshInfo* task : tasks)
        SkinMeshInfo::Deallocate(task);
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}

void BM_Skin100Meshes4BonesNormalsTangents(benchmark::State& state)
{
    RunSkinning<true>(state);
}
BENCHMARK(BM_Skin100Meshes4BonesNormalsTangents)->Unit(benchmark::kMillisecond);

void BM_Skin100Meshes4BonesNormalsTangents_PortableLoopAnchor(benchmark::State& state)
{
    RunSkinning<false>(state);
}
BENCHMARK(BM_Skin100Meshes4BonesNormalsTangents_PortableLoopAnchor)->Unit(benchmark::kMillisecond);
}  // namespace
