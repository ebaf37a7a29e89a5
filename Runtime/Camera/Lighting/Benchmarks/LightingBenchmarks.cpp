// The per-object light lists of 2,000 cubes under one directional and eight point lights, on the
// culling jobs with 7 workers, beside their anchor: a plain one-thread loop of the same sphere
// tests and attenuations over the same nodes, appending to one array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Camera/Lighting/PerObjectLightCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
constexpr int kCubes = 2000;
constexpr int kPointLights = 8;

// The least a node's renderer pointer can refer to: it draws nothing and has no materials.
class CubeRenderer : public BaseRenderer
{
public:
    CubeRenderer() : BaseRenderer(kRendererUnknown) {}
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Derud::Material> GetMaterial(int) const override { return PPtr<Derud::Material>(); }
    void NotifySceneHandleChange(int) override {}
    void UpdateTransformInfo() override {}
};

// The fixed seed gives both benchmarks the same cubes and lights. The nodes point at the renderer
// member, so a copied or moved Scene would leave them pointing into the old one.
struct Scene
{
    CubeRenderer renderer;
    dynamic_array<VisibleNode> nodes = dynamic_array<VisibleNode>(kMemTempAlloc);
    ActiveLights lights;

    Scene()
    {
        std::mt19937 engine(2000);
        std::uniform_real_distribution<float> position(-40.0f, 40.0f);
        for (int i = 0; i < kCubes; ++i)
        {
            VisibleNode& node = nodes.emplace_back();
            node.renderer = &renderer;
            const Vector3f center(position(engine), position(engine) * 0.25f, position(engine));
            node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
            node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
            node.worldMatrix.SetTranslate(center);
        }
        // The directional light must come first: the plain loop takes index 0 as the directional
        // light and 1 to 8 as the point lights.
        Add(kLightDirectional, Vector3f(0, 0, 0), 1.0f);
        lights.numDirLights = 1;
        for (int i = 0; i < kPointLights; ++i)
            Add(kLightPoint, Vector3f(position(engine), 0, position(engine)), 12.0f);
        lights.numPointLights = kPointLights;
    }
    ~Scene() { ReleaseActiveLights(lights); }

    // Makes a light record, which the destructor releases, and a bounding sphere whose w is the
    // range.
    void Add(LightType type, const Vector3f& position, float range)
    {
        SharedLightData* record = CreateSharedLightData();
        record->m_Type = type;
        record->m_Range = range;
        record->m_LocalToWorld.SetTranslate(position);
        ActiveLight& active = lights.lights.emplace_back();
        active.lightData = record;
        active.lightType = type;
        active.luminance = 1.0f;
        active.boundingSphere = Vector4f(position.x, position.y, position.z, range);
    }
};

// The lights of cube n run from out[offsets[n]] up to, but not including, out[offsets[n + 1]],
// which is why offsets has one entry more than there are cubes.
void BM_PlainPerObjectLightLoopAnchor(benchmark::State& state)
{
    Scene scene;
    std::vector<CulledLight> out;
    std::vector<unsigned> offsets(kCubes + 1);
    // clear() keeps this capacity, so later passes do not pay for the same allocation again.
    out.reserve(kCubes * 5);
    for (auto _ : state)
    {
        out.clear();
        for (int n = 0; n < kCubes; ++n)
        {
            offsets[(size_t)n] = (unsigned)out.size();
            const VisibleNode& node = scene.nodes[(size_t)n];
            const size_t first = out.size();
            // The directional light reaches each cube and needs no test.
            out.push_back(CulledLight{0, 1.0f});
            for (int i = 1; i <= kPointLights; ++i)
            {
                const Vector4f& s = scene.lights.lights[(size_t)i].boundingSphere;
                const Sphere sphere(Vector3f(s.x, s.y, s.z), s.w);
                // The world box is tested first; the local box under its matrix is tested just for
                // spheres that touch it.
                if (!IntersectAABBSphere(node.worldAABB, sphere) ||
                    !IntersectTransformedAABBSphere(node.localAABB, node.worldMatrix, (TransformType)0, sphere))
                    continue;
                out.push_back(CulledLight{(uint32_t)i, LightAttenuateApprox(SqrMagnitude(node.worldAABB.GetCenter() - sphere.m_Center), s.w)});
            }
            // Sorts this cube's entries alone; those before first belong to earlier cubes.
            std::sort(out.begin() + (long)first, out.end());
        }
        offsets[kCubes] = (unsigned)out.size();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainPerObjectLightLoopAnchor);

void BM_CullAllPerObjectLights(benchmark::State& state)
{
    Scene scene;
    cullingtest::JobQueueScope queue((int)state.range(0));
    dynamic_array<CulledLight> out(kMemTempAlloc);
    dynamic_array<unsigned int> offsets(kMemTempAlloc);
    for (auto _ : state)
    {
        JobFence fence;
        CullAllPerObjectLights(fence, 1, scene.nodes, scene.lights, out, offsets);
        // Waiting inside the loop puts the jobs' work into the measured time and frees the arrays
        // for the next pass.
        CompleteFenceInternal(fence);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["lights"] = (double)out.size();
}
// Real time is measured because work on the worker threads would not show in the calling thread's
// CPU time. Argument 0 runs without a queue.
BENCHMARK(BM_CullAllPerObjectLights)->Arg(0)->Arg(7)->UseRealTime();
}
