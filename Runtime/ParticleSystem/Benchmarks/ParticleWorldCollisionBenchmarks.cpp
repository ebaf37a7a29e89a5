// Particle world collision over the physics scene, beside its anchor in the same run:
//   the collision module's update of 10,000 particles at quality 0 (every particle casts its
//   last step) through the physics module's batched raycast against a box collider floor
//     vs a hand-written loop of 10,000 Bullet closest-hit ray tests over the same segments in a
//     Bullet world holding the same box                                          (within 1.5x)

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
constexpr int kSide = 100;
constexpr int kParticles = kSide * kSide;
constexpr float kDt = 0.1f;
const Vector3f kFloorCenter(0, -0.5f, 0);
const Vector3f kFloorSize(40, 1, 40);

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// Particles on a 100 x 100 grid over the floor, just under its top, that came down through it
// in their last step: each one's segment from where it was to where it is crosses the floor.
void Falling(ParticleSystemParticles& p)
{
    p.array_resize(kParticles);
    for (int q = 0; q < kParticles; ++q)
    {
        p.position[q] = Vector3f(-10.0f + 0.2f * (float)(q % kSide), -0.05f - 0.001f * (float)(q % 7),
                                 -10.0f + 0.2f * (float)(q / kSide));
        p.velocity[q] = Vector3f(0.1f * (float)(q % 3), -1, 0);
        p.animatedVelocity[q] = Vector3f::zero;
        p.size[q] = 0.1f;
        p.ageInPercent[q] = 10.0f;
        p.invStartLifetime[q] = 1.0f;
        p.randomSeed[q] = (uint32_t)q;
    }
}

// The object model, a physics manager with its scene, the floor and one world-colliding system.
struct Scene
{
    Scene()
    {
        static const bool initialized = (ExecuteInitializations(), true);
        (void)initialized;
        model = std::make_unique<ScopedObjectModel>(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
        manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
        Derud::GameObject& floor = CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
        floor.QueryComponent<Transform>()->SetPosition(kFloorCenter);
        floor.QueryComponent<BoxCollider>()->SetSize(kFloorSize);
        Derud::GameObject& go = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
        system = go.QueryComponent<ParticleSystem>();
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = kCollisionWorld;
        collision.quality = 0;
        collision.collisionMessages = true;
    }
    ~Scene()
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        model.reset();
    }

    std::unique_ptr<ScopedObjectModel> model;
    PhysicsManager* manager = nullptr;
    ParticleSystem* system = nullptr;
};

void BM_WorldCollision10000ParticlesQuality0(benchmark::State& state)
{
    Scene scene;
    if (GetDynamicsScene() == nullptr)
    {
        state.SkipWithError("no physics scene");
        return;
    }
    ParticleSystem& system = *scene.system;
    CollisionModule& collision = system.GetCollisionModule();
    ParticleSystemParticles& p = system.GetParticles();
    size_t hits = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Falling(p);
        p.collisionEvents.Clear();
        state.ResumeTiming();
        collision.Update(system, system.GetReadOnlyState(), system.GetState(), p, 0, kDt);
        hits = p.collisionEvents.ThreadArray().size();
        benchmark::DoNotOptimize(p.velocity[0]);
    }
    if (hits != (size_t)kParticles)
        state.SkipWithError("not every particle hit the floor");
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_WorldCollision10000ParticlesQuality0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Anchor_BulletRayTestsOverTheSameSegments(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape box(btVector3(kFloorSize.x * 0.5f, kFloorSize.y * 0.5f, kFloorSize.z * 0.5f));
    btCollisionObject floor;
    floor.setCollisionShape(&box);
    floor.getWorldTransform().setOrigin(btVector3(kFloorCenter.x, kFloorCenter.y, kFloorCenter.z));
    world.addCollisionObject(&floor);
    world.updateAabbs();

    ParticleSystemParticles p;
    Falling(p);
    std::vector<btVector3> from, to;
    for (int q = 0; q < kParticles; ++q)
    {
        const Vector3f at = p.position[q], before = at - (p.velocity[q] + p.animatedVelocity[q]) * kDt;
        from.emplace_back(before.x, before.y, before.z);
        to.emplace_back(at.x, at.y, at.z);
    }
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (int q = 0; q < kParticles; ++q)
        {
            btCollisionWorld::ClosestRayResultCallback hit(from[q], to[q]);
            world.rayTest(from[q], to[q], hit);
            hits += hit.hasHit() ? 1 : 0;
            benchmark::DoNotOptimize(hit.m_hitPointWorld);
        }
    }
    world.removeCollisionObject(&floor);
    if (hits != kParticles)
        state.SkipWithError("not every segment hit the floor");
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_Anchor_BulletRayTestsOverTheSameSegments)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
