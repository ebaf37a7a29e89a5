// Speed of the SSE2 kernels against the scalar reference. Items are vertices (skinning,
// vertex transforms) or matrices (batch multiply), so the reported rate is per second.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/Graphics/Mesh/MatrixKernels.h"
#include "Runtime/Graphics/Mesh/SkinningKernels.h"
#include "Runtime/Graphics/Mesh/VertexTransformKernels.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
constexpr int kBones = 64;

// Holds one run's inputs and output, filled before timing starts, so the measured loop does no
// allocation and no random number generation.
struct SkinData
{
    std::vector<Matrix4x4f> bones;
    std::vector<float> source;
    // Sized from source.size() in the constructor, so it has to stay declared after source:
    // members are initialised in declaration order, whatever the initialiser list says.
    std::vector<float> destination;
    std::vector<std::int32_t> indices;
    std::vector<BoneInfluence2> influences2;
    std::vector<BoneInfluence> influences4;

    SkinData(int vertexCount, int floatsPerVertex)
        : bones(kBones), source(vertexCount * floatsPerVertex), destination(source.size()),
          indices(vertexCount), influences2(vertexCount), influences4(vertexCount)
    {
        // The fixed seed gives the SSE2 and the scalar run of a kernel the same matrices, vertices
        // and bone choices, so their rates differ by the code and not by the data.
        std::mt19937 engine(1);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        // Both ends of the range are inclusive, so indices run from 0 to 63. The kernels do not
        // check them, and an index of 64 would read past the bones array.
        std::uniform_int_distribution<int> bone(0, kBones - 1);
        // The fixed w of 1 keeps the quaternion's length at 1 or more before Normalize, so a draw
        // of three values near zero cannot cause a division by zero.
        for (Matrix4x4f& m : bones)
            m.SetTRS(Vector3f(value(engine), value(engine), value(engine)),
                Normalize(Quaternionf(value(engine), value(engine), value(engine), 1.0f)), Vector3f::one);
        for (float& f : source)
            f = value(engine);
        for (int v = 0; v < vertexCount; ++v)
        {
            indices[v] = bone(engine);
            // The weights add up to 1 as the kernels use them without normalising; the same bone
            // may be drawn twice for one vertex.
            influences2[v] = { { 0.7f, 0.3f }, { bone(engine), bone(engine) } };
            influences4[v] = { { 0.4f, 0.3f, 0.2f, 0.1f }, { bone(engine), bone(engine), bone(engine), bone(engine) } };
        }
    }
};

// The pointer to member selects which influence array the kernel reads, so one loop serves the
// one, two and four bone forms. Its element type must be the one the kernel takes.
template<class Kernel, class Influences>
void RunSkin(benchmark::State& state, Kernel kernel, int floatsPerVertex, Influences SkinData::*influences)
{
    const int vertexCount = static_cast<int>(state.range(0));
    SkinData data(vertexCount, floatsPerVertex);
    for (auto _ : state)
    {
        // The kernel gets an end pointer instead of a count. With 4096 vertices of 10 floats the
        // range is 40960 floats, or 163840 bytes.
        kernel(data.bones.data(), data.source.data(), data.source.data() + data.source.size(),
            (data.*influences).data(), data.destination.data());
        // Makes the output pointer escape, and the clobber below then forces the writes to count
        // as observed; without the pair the optimiser could drop the work being timed.
        benchmark::DoNotOptimize(data.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * vertexCount);
}

// Pastes _SSE2 and _Scalar onto the name, so both kernels must exist with the same signature. The
// float count sizes both vertex buffers and must match what the kernel reads and writes per
// vertex.
#define SKIN_BENCHMARK(name, floats, member) \
    void BM_##name##_SSE2(benchmark::State& state) { RunSkin(state, &name##_SSE2, floats, &SkinData::member); } \
    void BM_##name##_Scalar(benchmark::State& state) { RunSkin(state, &name##_Scalar, floats, &SkinData::member); } \
    BENCHMARK(BM_##name##_SSE2)->Arg(4096); \
    BENCHMARK(BM_##name##_Scalar)->Arg(4096);

SKIN_BENCHMARK(s_SkinVertices_NoNormals, 3, indices)
SKIN_BENCHMARK(s_SkinVertices_Tangents, 10, indices)
SKIN_BENCHMARK(s_SkinVertices2Bones, 6, influences2)
SKIN_BENCHMARK(s_SkinVertices2Bones_Tangents, 10, influences2)
SKIN_BENCHMARK(s_SkinVertices4Bones, 6, influences4)
SKIN_BENCHMARK(s_SkinVertices4Bones_Tangents, 10, influences4)

#undef SKIN_BENCHMARK

template<class Kernel>
void RunMatrixArray(benchmark::State& state, Kernel kernel)
{
    const int count = static_cast<int>(state.range(0));
    std::mt19937 engine(2);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    // Sixteen floats per matrix: a count of 1024 makes each array 16384 floats, or 64 KiB, against
    // 4 KiB for a count of 64.
    std::vector<float> a(16 * count), b(16 * count), out(16 * count);
    for (float& f : a)
        f = value(engine);
    for (float& f : b)
        f = value(engine);
    for (auto _ : state)
    {
        kernel(a.data(), b.data(), out.data(), count);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_MultiplyMatrixArray4x4_SSE2(benchmark::State& state) { RunMatrixArray(state, &MultiplyMatrixArray4x4_SSE2); }
void BM_MultiplyMatrixArray4x4_Scalar(benchmark::State& state) { RunMatrixArray(state, &MultiplyMatrixArray4x4_Scalar); }
BENCHMARK(BM_MultiplyMatrixArray4x4_SSE2)->Arg(64)->Arg(1024);
BENCHMARK(BM_MultiplyMatrixArray4x4_Scalar)->Arg(64)->Arg(1024);

template<class Kernel>
void RunMatrixArrayWithBase(benchmark::State& state, Kernel kernel)
{
    const Matrix4x4f base;
    // The lambda binds the base matrix so that the five-argument kernel fits the four-argument
    // call in RunMatrixArray. Capturing by reference is enough because the call returns before
    // base goes out of scope.
    RunMatrixArray(state, [&](const float* a, const float* b, float* out, int count) { kernel(base.GetPtr(), a, b, out, count); });
}

void BM_MultiplyMatrixArrayWithBase4x4_SSE2(benchmark::State& state) { RunMatrixArrayWithBase(state, &MultiplyMatrixArrayWithBase4x4_SSE2); }
void BM_MultiplyMatrixArrayWithBase4x4_Scalar(benchmark::State& state) { RunMatrixArrayWithBase(state, &MultiplyMatrixArrayWithBase4x4_Scalar); }
BENCHMARK(BM_MultiplyMatrixArrayWithBase4x4_SSE2)->Arg(64)->Arg(1024);
BENCHMARK(BM_MultiplyMatrixArrayWithBase4x4_Scalar)->Arg(64)->Arg(1024);

void RunStridedXYZNT(benchmark::State& state, const TransformVerticesStridedTangentsFunc* table)
{
    // Position, normal, two extra words (a colour and half a UV pair), tangent: 48-byte source.
    const int vertexCount = static_cast<int>(state.range(0));
    // In floats the 48 bytes are 12: position at 0, normal at 3, the two extra words at 6 and the
    // tangent at 8.
    const int stride = 48;
    std::vector<float> source(vertexCount * stride / 4, 0.5f);
    // The arguments describe the same output as the table entry used below (normal, tangent, two
    // extra words); a smaller stride here would let the kernel write past the end.
    std::vector<std::uint8_t> destination(static_cast<std::size_t>(vertexCount) * GetTransformVerticesStridedDestinationStride(true, true, 2));
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 1.0f)), Vector3f(2, 2, 2));
    for (auto _ : state)
    {
        // The table is indexed by the number of extra words copied per vertex, so entry 2 goes
        // with the pointer at float 6. The tangent pointer at float 8 follows those two words.
        table[2](source.data(), source.data() + source.size(), source.data() + 6, m, destination.data(), stride, source.data() + 8);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * vertexCount);
}

void BM_TransformVerticesXYZNT_SSE2(benchmark::State& state) { RunStridedXYZNT(state, TransformSSE2::TransformXYZNT); }
void BM_TransformVerticesXYZNT_Scalar(benchmark::State& state) { RunStridedXYZNT(state, TransformScalar::TransformXYZNT); }
BENCHMARK(BM_TransformVerticesXYZNT_SSE2)->Arg(4096);
BENCHMARK(BM_TransformVerticesXYZNT_Scalar)->Arg(4096);
}
