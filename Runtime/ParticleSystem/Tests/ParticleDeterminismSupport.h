#pragma once
// Runs of particle systems that must agree bit for bit whatever runs their update jobs: the
// stores (and the frame's collision events) hashed after every frame, and the same frames run
// without a job queue and on queues of 0, 1 and 4 workers. Shared by the fixtures of the
// particle tests, the one over a stand-in world and the one over a real physics scene.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace particletest
{
// One frame of `dt` seconds (a whole fraction of a second, or 0): captured frames of that
// length, so the delta time does not hang on the real clock.
inline void CapturedFrame(TimeManager& time, double dt)
{
    time.SetTimeScale(dt > 0.0 ? 1.0f : 0.0f);
    time.SetCaptureFramerate(dt > 0.0 ? (int)std::lround(1.0 / dt) : 1);
    time.Update();
}

// A sub-system that emits only a burst of `burst` at time 0 and lives `lifetime` seconds.
inline ParticleSystem& MakeBurstSub(ParticleSystem& sub, uint16_t burst, float lifetime)
{
    ParticleSystemEmissionData& emission = sub.GetEmissionModule().GetEmissionData();
    emission.rate.SetScalar(0.0f);
    emission.burstCount = 1;
    emission.burstTime[0] = 0.0f;
    emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = burst;
    sub.GetInitialModule().startLifetime.SetScalar(lifetime);
    return sub;
}

constexpr uint64_t kStoreHashSeed = 1469598103934665603ull;

// FNV-1a over each store's count, positions, velocities, colours, rotations, ages and seeds,
// then over the events scripts read this frame (places, normals, velocities: instance ids
// differ between runs that make their objects anew).
inline uint64_t MixStores(uint64_t hash, const std::vector<ParticleSystem*>& systems)
{
    auto mix = [&hash](const void* data, size_t bytes) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < bytes; ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
    };
    for (const ParticleSystem* system : systems)
    {
        const ParticleSystemParticles& p = system->GetParticles();
        const size_t n = p.array_size();
        mix(&n, sizeof(n));
        mix(p.position.data(), n * sizeof(Vector3f));
        mix(p.velocity.data(), n * sizeof(Vector3f));
        mix(p.color.data(), n * sizeof(ColorRGBA32));
        mix(p.rotation.data(), n * sizeof(float));
        mix(p.ageInPercent.data(), n * sizeof(float));
        mix(p.randomSeed.data(), n * sizeof(uint32_t));
        const dynamic_array<ParticleCollisionEvent>& events = p.collisionEvents.ScriptArray();
        const size_t eventCount = events.size();
        mix(&eventCount, sizeof(eventCount));
        for (const ParticleCollisionEvent& event : events)
        {
            mix(&event.intersection, sizeof(Vector3f));
            mix(&event.normal, sizeof(Vector3f));
            mix(&event.velocity, sizeof(Vector3f));
        }
    }
    return hash;
}

constexpr int kWithoutJobQueue = -1;

// Without a queue, then with 0, 1 and 4 workers: make(systems) builds the systems whose stores
// are hashed, `frames` frames of 0.05 s run (frame() sets the clock, beforeFrame(systems, i)
// ahead of each update), the stores are hashed after every frame, afterRun(systems, workers)
// looks at them (workers is kWithoutJobQueue for the run without a queue); every run must give
// the first run's hash. The systems' game objects are destroyed after each run.
template<class Frame, class Make, class BeforeFrame, class AfterRun>
void ExpectSameStoresWithoutAQueueAndOnNoneOneOrFourWorkers(int frames, Frame frame, Make make,
                                                            BeforeFrame beforeFrame, AfterRun afterRun)
{
    const int runs[4] = {kWithoutJobQueue, 0, 1, 4};
    uint64_t hashes[4] = {};
    for (int run = 0; run < 4; ++run)
    {
        if (runs[run] != kWithoutJobQueue)
            CreateJobQueue("Derud Job System", "Worker Thread", runs[run]);
        std::vector<ParticleSystem*> systems;
        make(systems);
        uint64_t hash = kStoreHashSeed;
        for (int i = 0; i < frames; ++i)
        {
            frame();
            beforeFrame(systems, i);
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
            hash = MixStores(hash, systems);
        }
        afterRun(systems, runs[run]);
        hashes[run] = hash;
        for (ParticleSystem* system : systems)
            DestroyObjectHighLevel(&system->GetGameObject());
        if (JobQueueCreated())
            DestroyJobQueue();
    }
    for (int run = 1; run < 4; ++run)
        EXPECT_EQ(hashes[0], hashes[run]) << "workers " << runs[run] << " against no job queue";
}
}
