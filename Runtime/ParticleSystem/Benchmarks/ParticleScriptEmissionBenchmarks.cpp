// Script emission of parameters (EmitParticlesExternal) into a playing system, beside its
// anchor in the same run:
//   10, 17 and 18 records per call: the records are a work buffer, on the stack up to 17
//   (17 x 112 + 15 bytes stay below 2,000), in temporary memory from 18 on; the counter
//   "allocations" is what one call asks the memory manager for (target: 0 up to 17, 1 at 18)
//     vs the same records appended straight to a store of the same room   (time within 1.5x)

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

ParticleSystemEmitParams Params()
{
    ParticleSystemEmitParams params;
    std::memset(&params, 0, sizeof(params));
    params.particle.size = 1.0f;
    params.particle.lifetime = 5.0f;
    params.particle.startLifetime = 5.0f;
    params.particle.position = Vector3f(1, 2, 3);
    params.positionSet = true;
    return params;
}

// Room for the largest call, made before measuring, so that the store does not grow inside it.
constexpr int kRoom = 64;

void BM_EmitParametersIntoAPlayingSystem(benchmark::State& state)
{
    static const bool initialized = (ExecuteInitializations(), true);
    (void)initialized;
    auto model = std::make_unique<ScopedObjectModel>(ModelOptions());
    Derud::GameObject::InitializeMessageHandlers();
    Derud::GameObject& go = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
    ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
    const ParticleSystemEmitParams params = Params();
    const int count = (int)state.range(0);
    system.EmitParticlesExternal(params, kRoom);
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        system.GetParticles().array_resize(0);
        state.ResumeTiming();
        const uint64_t before = MemoryManager::GetThreadAllocationCount();
        system.EmitParticlesExternal(params, count);
        allocations += MemoryManager::GetThreadAllocationCount() - before;
    }
    if (system.GetParticleCount() != (size_t)count)
        state.SkipWithError("the records did not all arrive");
    state.counters["allocations"] = (double)allocations / (double)state.iterations();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EmitParametersIntoAPlayingSystem)->Arg(10)->Arg(17)->Arg(18)->Unit(benchmark::kMicrosecond);

void BM_Anchor_AppendTheSameRecordsToAStore(benchmark::State& state)
{
    const ParticleSystemEmitParams params = Params();
    const int count = (int)state.range(0);
    ParticleSystemParticles particles;
    std::vector<ParticleSystemParticle> records((size_t)kRoom, params.particle);
    particles.AddParticles(records.data(), records.size(), Vector3f::zero);
    for (auto _ : state)
    {
        state.PauseTiming();
        particles.array_resize(0);
        state.ResumeTiming();
        particles.AddParticles(records.data(), (size_t)count, Vector3f::zero);
        benchmark::DoNotOptimize(particles.position[0]);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Anchor_AppendTheSameRecordsToAStore)->Arg(10)->Arg(17)->Arg(18)->Unit(benchmark::kMicrosecond);
}
