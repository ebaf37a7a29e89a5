// One cull of 10,000 renderers through the culling jobs, beside its anchor: a plain one-thread
// loop of IntersectAABBPlaneBounds over the same boxes. The job runs are given 1 and 7 workers.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/Camera/Culling/CullDynamicScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
constexpr int kRenderers = 10000;
// A non-null value with no object behind it. It only marks a node as occupied, so nothing the
// benchmarks call may dereference it.
BaseRenderer* const kSomeRenderer = reinterpret_cast<BaseRenderer*>(uintptr_t(0x1000));

// params holds raw pointers into the two vectors, so they must not be resized once the constructor
// has set it.
struct Scene
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters params;

    Scene()
    {
        // The fixed seed gives both benchmarks the same boxes, so their times can be compared.
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> position(-30.0f, 30.0f);
        std::uniform_real_distribution<float> size(0.1f, 4.0f);
        nodes.resize(kRenderers);
        bounds.resize(kRenderers);
        for (int i = 0; i < kRenderers; ++i)
        {
            nodes[i].renderer = kSomeRenderer;
            bounds[i] = AABB(Vector3f(position(engine), position(engine), position(engine)),
                             Vector3f(size(engine), size(engine), size(engine)));
        }
        // The planes face inwards and enclose a cube from -10 to 10 on each axis. Centres are
        // spread over -30 to 30, so about 1 in 27 lies inside, some 370 of 10,000, and boxes that
        // reach in from outside add to the visible ones.
        const Plane planes[6] = {Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                                 Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10)};
        SetCullingPlanes(params, planes, 6);
        params.cullingMask = 0xFFFFFFFFu;
        params.renderers[kDynamicRenderers] = RendererCullData{bounds.data(), nodes.data(), nodes.size()};
    }
};

void BM_PlainPlaneLoopAnchor(benchmark::State& state)
{
    Scene scene;
    // Has room for every renderer, so the loop needs no bounds check even if all pass.
    std::vector<int> visible(kRenderers);
    for (auto _ : state)
    {
        int count = 0;
        for (int i = 0; i < kRenderers; ++i)
        {
            if (IntersectAABBPlaneBounds(scene.bounds[i], scene.params.cullingPlanes, 6))
                visible[count++] = i;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_PlainPlaneLoopAnchor);

void BM_CullDynamicScene(benchmark::State& state)
{
    Scene scene;
    // The workers and the output lists are set up before the timed loop, so their cost is not
    // measured.
    CreateJobQueue("Derud Job System", "Worker Thread", (int)state.range(0));
    CullingOutput output;
    CreateCullingOutput(scene.params.renderers, output);
    for (auto _ : state)
    {
        JobFence fence;
        CullDynamicScene(fence, JobFence(), scene.params, output);
        // Waits for the jobs before the size is read and before the next pass writes to the same
        // lists.
        CompleteFenceInternal(fence);
        benchmark::DoNotOptimize(output.visible[kDynamicRenderers].size);
    }
    DestroyCullingOutput(output);
    DestroyJobQueue();
}
// Measured in wall time, because the work done on worker threads does not show in the calling
// thread's CPU time.
BENCHMARK(BM_CullDynamicScene)->Arg(1)->Arg(7)->UseRealTime();
}
