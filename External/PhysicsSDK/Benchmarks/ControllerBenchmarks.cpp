// A crowded frame: 100 capsule controllers walking among 1,000 static boxes, one move each,
// against the anchor of the same scene answering the sweeps such a frame issues (up, sideways
// and down per controller, from the same capsules and positions) without the controller code.
#include "External/PhysicsSDK/Benchmarks/BenchmarkSupport.h"
#include "External/PhysicsSDK/PhysicsSDK.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

using namespace PhysicsSDK;

namespace {
constexpr int kControllers = 100;
constexpr int kBoxes = 1000;
// Shared by the controllers' descriptions and the anchor's sweep lengths, so both sides search the
// same distances.
constexpr float kStepOffset = 0.3f, kContactOffset = 0.05f;
// The small fall in y gives every frame a downward part, so the move's down pass has a distance of
// its own even when no step was climbed.
const Vec3 kWalk(0.05f, -0.02f, 0.03f);

// What a move's filter does: every shape but the mover's own blocks.
struct NotOwn : QueryFilterCallback
{
    QueryHitType::Enum preFilter(const FilterData&, const Shape* shape, const RigidActor*, HitFlags&) override
    {
        return shape == own ? QueryHitType::eNONE : QueryHitType::eBLOCK;
    }
    QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eBLOCK; }
    // Set to the current controller's shape before its sweeps; a capsule swept from its own
    // position would otherwise meet itself first.
    const Shape* own = nullptr;
};

// The crowd: a floor, 1,000 boxes on a 100 x 100 field and 100 capsules standing between them.
struct Crowd : PhysicsSDKBench::SdkRoot
{
    Crowd()
    {
        material = physics->createMaterial(0.5f, 0.5f, 0);
        scene = physics->createScene(SceneDesc(physics->getTolerancesScale()));
        // The floor's top is at y = -0.5 + 0.5 = 0, and the boxes below, centred at 0.5 with half
        // height 0.5, stand on it and reach y = 1. That is above the 0.3 step offset, so a box
        // blocks like a wall.
        RigidStatic* floor = physics->createRigidStatic(Transform(Vec3(50, -0.5f, 50)));
        floor->createShape(BoxGeometry(Vec3(60, 0.5f, 60)), *material);
        scene->addActor(*floor);
        // A fixed seed gives the same field on every run of the binary, which keeps timings
        // comparable.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> across(0, 100);
        for (int i = 0; i < kBoxes; ++i)
        {
            RigidStatic* box = physics->createRigidStatic(Transform(Vec3(across(random), 0.5f, across(random))));
            box->createShape(BoxGeometry(Vec3(0.4f, 0.5f, 0.4f)), *material);
            scene->addActor(*box);
        }
        manager = CreateControllerManager(*scene);
        for (int i = 0; i < kControllers; ++i)
        {
            CapsuleControllerDesc desc;
            // A grid of ten by ten, 9 apart: controller 37 stands at x = 5 + 9 * 7 = 68, z = 5 + 9
            // * 3 = 32. The capsule reaches 0.7 + 0.3 = 1.0 below its centre, so at 1.05 it starts
            // one contact offset above the floor.
            desc.position = ExtendedVec3(5 + 9 * (i % 10), 1.05, 5 + 9 * (i / 10));
            desc.radius = 0.3f;
            desc.height = 1.4f;
            desc.stepOffset = kStepOffset;
            desc.contactOffset = kContactOffset;
            desc.material = material;
            controllers.push_back(manager->createController(desc));
        }
    }
    ~Crowd()
    {
        // The manager goes first because releasing it releases the controllers' actors, which
        // stand in the scene.
        manager->release();
        scene->release();
    }
    Material* material;
    Scene* scene;
    ControllerManager* manager;
    std::vector<CapsuleController*> controllers;
};

Crowd& TheCrowd()
{
    // Built on first use and shared by both benchmarks, so the anchor sweeps from wherever the
    // controllers have walked. The base class creates the SDK objects before this static is
    // complete, hence they are destroyed after it.
    static Crowd crowd;
    return crowd;
}

void BM_CrowdedFrame_Controllers(benchmark::State& state)
{
    Crowd& crowd = TheCrowd();
    ControllerFilters filters;
    // Frames 0 to 49 use kWalk and 50 to 99 its reverse, with the fall kept: -kWalk + (0, -0.04,
    // 0) = (-0.05, -0.02, -0.03).
    int frame = 0;
    for (auto _ : state)
    {
        // Back and forth, so the crowd stays among the boxes however long the run.
        const Vec3 walk = (frame++ / 50) % 2 ? kWalk * -1.0f + Vec3(0, 2 * kWalk.y, 0) : kWalk;
        uint32_t flags = 0;
        for (CapsuleController* c : crowd.controllers)
            flags += c->move(walk, 0.001f, 0.02f, filters);
        benchmark::DoNotOptimize(flags);
    }
    state.SetItemsProcessed(state.iterations() * kControllers);
}

void BM_CrowdedFrame_SweepAnchor(benchmark::State& state)
{
    Crowd& crowd = TheCrowd();
    // The capsule's axis is x; a quarter turn about z stands it upright, as the controllers are.
    const Quat alongY = Quat::fromAxisAngle(Vec3(0, 0, 1), 1.5707964f);
    // Takes the half height: 0.7 for the controllers' height of 1.4.
    const CapsuleGeometry capsule(0.3f, 0.7f);
    const Vec3 side(kWalk.x, 0, kWalk.z);
    const float sideLength = side.magnitude();
    const Vec3 sideDir = side * (1.0f / sideLength);
    NotOwn filter;
    const QueryFilterData data(FilterData(), QueryFlag::eSTATIC | QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER);
    for (auto _ : state)
    {
        int blocks = 0;
        for (CapsuleController* c : crowd.controllers)
        {
            filter.own = c->getShape();
            const ExtendedVec3 p = c->getPosition();
            const Transform pose(Vec3(float(p.x), float(p.y), float(p.z)), alongY);
            HitBuffer<SweepHit> up, across, down;
            // Lengths follow the passes of a move, each with the contact offset added: up 0.3 +
            // 0.05 = 0.35, sideways about 0.058 + 0.05, down 0.3 + 0.02 + 0.05 = 0.37. Unlike a
            // move, all three start from the same pose.
            crowd.scene->sweep(capsule, pose, Vec3(0, 1, 0), kStepOffset + kContactOffset, up, HitFlag::eDEFAULT, data, &filter);
            crowd.scene->sweep(capsule, pose, sideDir, sideLength + kContactOffset, across, HitFlag::eDEFAULT, data, &filter);
            crowd.scene->sweep(capsule, pose, Vec3(0, -1, 0), kStepOffset - kWalk.y + kContactOffset, down, HitFlag::eDEFAULT,
                               data, &filter);
            blocks += up.hasBlock + across.hasBlock + down.hasBlock;
        }
        benchmark::DoNotOptimize(blocks);
    }
    state.SetItemsProcessed(state.iterations() * kControllers);
}
}

BENCHMARK(BM_CrowdedFrame_Controllers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdedFrame_SweepAnchor)->Unit(benchmark::kMicrosecond);
