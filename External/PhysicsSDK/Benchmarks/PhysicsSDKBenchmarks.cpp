// The widget road through the SDK against Bullet used directly on an identical world: a touch
// burst (1,000 closest-hit raycasts at a panel of 400 trigger boxes on a kinematic body) and a
// scroll frame (one step of that panel moved to a new kinematic target, with its reports).
#include "External/PhysicsSDK/Benchmarks/BenchmarkSupport.h"
#include "External/PhysicsSDK/PhysicsSDK.h"
#include "External/PhysicsSDK/Tests/BulletPanelWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

using namespace PhysicsSDK;

namespace {
using namespace bullet_panel;

constexpr int kRays = 1000;

// Runs each task at once on the thread that submits it, so the step is timed without worker
// threads or their scheduling. The task is released only after it has run.
struct Inline : CpuDispatcher
{
    void submitTask(BaseTask& task) override { task.run(); task.release(); }
    uint32_t getWorkerCount() const override { return 0; }
};
// Counts contact and trigger reports and ignores the rest, so the callbacks are delivered at
// almost no cost of their own.
struct Events : SimulationEventCallback
{
    void onConstraintBreak(ConstraintInfo*, uint32_t) override {}
    void onWake(RigidActor**, uint32_t) override {}
    void onSleep(RigidActor**, uint32_t) override {}
    void onContact(const ContactPairHeader&, const ContactPair*, uint32_t count) override { reports += count; }
    void onTrigger(TriggerPair*, uint32_t count) override { reports += count; }
    size_t reports = 0;
};
// What the engine's query filter does for a trigger-hitting raycast: accept, as a block.
struct AcceptAll : QueryFilterCallback
{
    QueryHitType::Enum preFilter(const FilterData&, const Shape*, const RigidActor*, HitFlags&) override { return QueryHitType::eBLOCK; }
    QueryHitType::Enum postFilter(const FilterData&, const QueryHit& hit) override
    {
        // The cast holds because this filter serves raycasts only, whose hits carry a distance. A
        // hit at distance zero is dropped.
        return static_cast<const LocationHit&>(hit).distance > 0 ? QueryHitType::eBLOCK : QueryHitType::eNONE;
    }
};

// The fixed seed gives both burst benchmarks the same origins. They are spread over the panel's
// width and height at z = 10, and the rays run towards negative z.
std::vector<btVector3> RayOrigins()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-0.5f, kSide * kSpacing - 0.5f);
    std::vector<btVector3> origins;
    for (int i = 0; i < kRays; ++i)
        origins.emplace_back(across(random), across(random), 10.0f);
    return origins;
}


// The SDK side of the comparison: one kinematic body carrying the whole panel as trigger shapes,
// with a static floor behind it. One pose change on the body therefore moves every box.
struct SDKWorld : PhysicsSDKBench::SdkRoot
{
    SDKWorld()
    {
        material = physics->createMaterial(0.6f, 0.6f, 0);
        SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = Vec3(0, -9.81f, 0);
        desc.cpuDispatcher = &dispatcher;
        desc.simulationEventCallback = &events;
        scene = physics->createScene(desc);
        panel = physics->createRigidDynamic(Transform());
        // setKinematicTarget(), which the scroll frame calls each step, needs a kinematic body.
        panel->setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, true);
        panel->setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
        for (int i = 0; i < kSide * kSide; ++i)
        {
            const btVector3 c = BoxCenter(i);
            // Query and trigger flags together let raycasts find the boxes while overlaps are
            // reported as triggers instead of being pushed apart.
            panel->createShape(BoxGeometry(Vec3(kHalfX, kHalfY, kHalfZ)), *material, ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eTRIGGER_SHAPE)
                ->setLocalPose(Transform(Vec3(c.x(), c.y(), c.z())));
        }
        scene->addActor(*panel);
        // Centred at z = -1 with half depth 0.5, the floor fills z from -1.5 to -0.5.
        floor = physics->createRigidStatic(Transform(Vec3(10, 10, -1)));
        floor->createShape(BoxGeometry(Vec3(15, 15, 0.5f)), *material);
        scene->addActor(*floor);
    }
    ~SDKWorld()
    {
        // The scene holds pointers to dispatcher and events, so it is released here, before those
        // members are destroyed. The actors were created by this world and are released separately
        // after it.
        scene->release();
        panel->release();
        floor->release();
    }
    Inline dispatcher;
    Events events;
    Material* material;
    Scene* scene;
    RigidDynamic* panel;
    RigidStatic* floor;
};

void BM_TouchBurst_PhysicsSDK(benchmark::State& state)
{
    SDKWorld w;
    const std::vector<btVector3> origins = RayOrigins();
    AcceptAll filter;
    // Both filter stages are switched on, so each candidate pays for preFilter and postFilter
    // calls.
    const QueryFilterData data(FilterData(), QueryFlag::eSTATIC | QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER | QueryFlag::ePOSTFILTER);
    for (auto _ : state)
    {
        int hits = 0;
        for (const btVector3& o : origins)
        {
            // A new buffer for each ray, so no block is carried over from the ray before.
            HitBuffer<RaycastHit> hit;
            hits += w.scene->raycast(Vec3(o.x(), o.y(), o.z()), Vec3(0, 0, -1), 3.4028235e38f, hit, HitFlag::eDEFAULT, data, &filter);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_TouchBurst_BulletAnchor(benchmark::State& state)
{
    BulletPanelWorld w;
    const std::vector<btVector3> origins = RayOrigins();
    for (auto _ : state)
    {
        int hits = 0;
        for (const btVector3& o : origins)
        {
            // Bullet takes a ray as two end points, so this one has a finite length: from z = 10
            // to z = -990.
            const btVector3 to = o + btVector3(0, 0, -1000);
            btCollisionWorld::ClosestRayResultCallback hit(o, to);
            w.world.rayTest(o, to, hit);
            hits += hit.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_ScrollFrame_PhysicsSDK(benchmark::State& state)
{
    SDKWorld w;
    float y = 0;
    for (auto _ : state)
    {
        // Climbs by 0.05 a frame until it passes 5, then starts again from 0, so a run of any
        // length stays in the same range. The frame after the wrap moves the panel back the whole
        // way in one step.
        y = y > 5 ? 0 : y + 0.05f;
        // The target has to be set before simulate(), which carries the body to it.
        // fetchResults(true) then waits for the step to end, so the pose read below is the new
        // one.
        w.panel->setKinematicTarget(Transform(Vec3(0, y, 0)));
        w.scene->simulate(1.0f / 60.0f);
        w.scene->fetchResults(true);
        benchmark::DoNotOptimize(w.panel->getGlobalPose());
    }
}

void BM_ScrollFrame_BulletAnchor(benchmark::State& state)
{
    BulletPanelWorld w;
    float y = 0;
    for (auto _ : state)
    {
        y = y > 5 ? 0 : y + 0.05f;
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(0, y, 0));
        // Bullet reads a kinematic body's pose from its motion state during the step, so the new
        // pose is written there and not to the body.
        w.motion->setWorldTransform(t);
        // Zero substeps makes Bullet take one step of exactly the given time, without
        // interpolation, to match the single simulate() call.
        w.world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
        benchmark::DoNotOptimize(w.panel->getWorldTransform());
    }
}

// All four report in microseconds, so each SDK figure can be read against its anchor.
BENCHMARK(BM_TouchBurst_PhysicsSDK)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TouchBurst_BulletAnchor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFrame_PhysicsSDK)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFrame_BulletAnchor)->Unit(benchmark::kMicrosecond);

} // namespace
