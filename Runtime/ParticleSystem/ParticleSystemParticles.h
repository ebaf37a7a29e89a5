#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleCollisionEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"

// The live particles of one system as a structure of arrays, so each module streams over only
// the attributes it needs. Optional channels (3D rotation, rotational speed, initial velocity,
// mesh axes, emit accumulators) are switched on when a module needs them and stay on; an absent
// channel is empty and never touched. Every present channel has as many elements as `position`.
//
// One update job writes a store at a time. The main store is shared with the renderer's pending
// geometry work through `referenceCount`.
struct ParticleSystemParticles
{
    static const int kMaxEmitAccumulators = 2;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> initialVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotationX;
    dynamic_array<float> rotationY;
    dynamic_array<float> rotation;
    dynamic_array<float> angularVelocityX;
    dynamic_array<float> angularVelocityY;
    dynamic_array<float> angularVelocity;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> ageInPercent;
    dynamic_array<float> invStartLifetime;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];

    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool uses3DRotation = false;
    bool usesInitialVelocity = false;
    bool usesCollisionEvents = false;
    int32_t numEmitAccumulators = 0;
    // Hits recorded by the collision module in the update job, read by scripts after it.
    CollisionEvents collisionEvents;
    // The system and each pending geometry job hold one count; whoever releases the last frees.
    std::atomic<int32_t> referenceCount{1};

    ParticleSystemParticles();
    ParticleSystemParticles(const ParticleSystemParticles&) = delete;
    ParticleSystemParticles& operator=(const ParticleSystemParticles&) = delete;

    size_t array_size() const { return position.size(); }

    // Channel switches: each leaves its channel on for good. A channel that was off is sized to
    // the particle count and filled as noted; one already on keeps its particles' values, so the
    // switches may be called again on a live store.
    void SetUsesAxisOfRotation();       // filled with (0, 1, 0)
    void SetUsesRotationalSpeed();      // z speed, and x and y with 3D rotation, zeroed
    void SetUses3DRotation();           // x and y rotation zeroed (and their speeds)
    void SetUsesInitialVelocity();      // zero vectors
    // Channels beyond the current number are zero-filled; the number may shrink without freeing.
    void SetUsesEmitAccumulator(int n);
    void SetUsesCollisionEvents(bool on);
    bool GetUsesCollisionEvents() const { return usesCollisionEvents; }

    // Whole particles over every present channel.
    void array_reserve(size_t n);
    void array_resize(size_t n);        // new elements are not initialised
    void element_swap(size_t a, size_t b);
    void element_assign(size_t a, size_t b);   // particle b copied over particle a
    // Copies all of source's particles from startIndex on; this store is already sized for them.
    void array_merge_preallocated(const ParticleSystemParticles& source, size_t startIndex,
                                  bool copyAxisOfRotation, bool copyEmitAccumulators);

    // Appends count records; every new particle gets the same initial velocity.
    void AddParticles(const ParticleSystemParticle* records, size_t count, const Vector3f& initialVelocity);
    // The store is already sized to count.
    void CopyFromArrayAOS(const ParticleSystemParticle* records, size_t count);
    void CopyToArrayAOS(ParticleSystemParticle* records, size_t count) const;

    // Removal by moving the last particle into the freed slot; the caller re-examines index and
    // sets the final length once (array_resize) after its loop.
    void RemoveBySwapWithLast(size_t index, size_t& count)
    {
        --count;
        element_assign(index, count);
    }
};

// Releases one count; frees the store when it was the last.
void ReleaseParticles(ParticleSystemParticles* particles);
inline void RetainParticles(ParticleSystemParticles* particles)
{
    particles->referenceCount.fetch_add(1, std::memory_order_relaxed);
}
