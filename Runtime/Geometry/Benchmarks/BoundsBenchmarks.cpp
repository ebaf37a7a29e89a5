// Box transforms and plane-set culling: the per-object costs of bounds updates and culling.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Items handled per pass of the timed loops; multiplied by the iteration count, it makes the
// reported rate a rate per box.
constexpr int kBoxCount = 1024;

std::vector<AABB> RandomBoxes()
{
    // The fixed seed gives the same boxes on each call, so the benchmarks below work on equal
    // input and their figures can be compared.
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    std::uniform_real_distribution<float> size(0.1f, 3.0f);
    std::vector<AABB> boxes(kBoxCount);
    // The order in which the engine calls in one argument list run is left to the compiler, so
    // another compiler may build different boxes from the same seed.
    for (AABB& box : boxes)
        box = AABB(Vector3f(value(engine), value(engine), value(engine)), Vector3f(size(engine), size(engine), size(engine)));
    return boxes;
}

Matrix4x4f SomeTransform()
{
    // Translation, rotation and unequal scales together. The quaternion is normalised first
    // because its raw components do not have length 1.
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 1.0f)), Vector3f(1.5f, 0.5f, 2.0f));
    return m;
}

void BM_TransformAABB(benchmark::State& state)
{
    const std::vector<AABB> boxes = RandomBoxes();
    // Sized before the timed loop, so no allocation is measured.
    std::vector<AABB> out(boxes.size());
    const Matrix4x4f m = SomeTransform();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < boxes.size(); ++i)
            TransformAABB(boxes[i], m, out[i]);
        // Makes the results count as used; otherwise the compiler could drop the work being timed.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_TransformAABB);

// Same boxes and matrix as BM_TransformAABB, so the difference in time is that between the two
// methods.
void BM_TransformAABBSlow(benchmark::State& state)
{
    const std::vector<AABB> boxes = RandomBoxes();
    std::vector<AABB> out(boxes.size());
    const Matrix4x4f m = SomeTransform();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < boxes.size(); ++i)
            TransformAABBSlow(boxes[i], m, out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_TransformAABBSlow);

void BM_TransformAABBPositionRotation(benchmark::State& state)
{
    const std::vector<AABB> boxes = RandomBoxes();
    std::vector<AABB> out(boxes.size());
    // Built once outside the loop: normalising is not part of the measured cost.
    const Quaternionf q = Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 1.0f));
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < boxes.size(); ++i)
            TransformAABB(boxes[i], Vector3f(1, 2, 3), q, out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_TransformAABBPositionRotation);

// The normals point inward: the volume is |x| <= z and |y| <= z, cut to 0.3 <= z <= 40. For
// example, plane 4 gives z - 0.3, which is negative in front of z = 0.3.
void CameraPlanes(Plane planes[6])
{
    planes[0] = Plane(Normalize(Vector3f(1, 0, 1)), 0.0f);
    planes[1] = Plane(Normalize(Vector3f(-1, 0, 1)), 0.0f);
    planes[2] = Plane(Normalize(Vector3f(0, 1, 1)), 0.0f);
    planes[3] = Plane(Normalize(Vector3f(0, -1, 1)), 0.0f);
    planes[4] = Plane(Vector3f(0, 0, 1), -0.3f);
    planes[5] = Plane(Vector3f(0, 0, -1), 40.0f);
}

void BM_CullPlaneBounds(benchmark::State& state)
{
    const std::vector<AABB> boxes = RandomBoxes();
    Plane planes[6];
    CameraPlanes(planes);
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
            visible += IntersectAABBPlaneBounds(box, planes, 6) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_CullPlaneBounds);

void BM_CullPlaneBoundsOptimized(benchmark::State& state)
{
    const std::vector<AABB> boxes = RandomBoxes();
    Plane planes[6];
    CameraPlanes(planes);
    // Six planes pad to eight, and the prepared form takes one vector per padded plane.
    Vector4f blocks[8];
    // Regrouping happens once, before timing, so the loop measures the test alone.
    const int padded = PrepareOptimizedPlanes(planes, 6, blocks);
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
            visible += IntersectAABBPlaneBoundsOptimized(box, blocks, padded) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_CullPlaneBoundsOptimized);
}
