/*
 * Reorders a particle store in place by camera depth or age. Sort builds one index and key pair
 * per particle, sorts the small pairs instead of the many attribute arrays, turns the result into
 * destinations, and then swaps whole particles into position. Keys are float bit patterns compared
 * as unsigned integers, which works only while all keys of one sort share a sign.
 */
#include "Runtime/ParticleSystem/ParticleSystemSorting.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
// Up to 124 sixteen-byte blocks (248 entries) live on the stack.
const size_t kStackEntries = 248;
// Every distance key is a negative float, so unsigned order sorts them by magnitude.
const float kMaxDistanceKey = -1.1920929e-7f;
}

ParticleSortPlane MakeSortPlane(const Matrix4x4f& particleToCamera, const Matrix4x4f& cameraToWorld)
{
    // Dividing by the length removes any scale, so depths are true distances. With normal (0, 0,
    // 1) and the camera at z = 10, distance is -10 and a particle at z = 4 gets depth -6.
    Vector3f n(particleToCamera.Get(2, 0), particleToCamera.Get(2, 1), particleToCamera.Get(2, 2));
    n = n / Magnitude(n);
    const Vector3f cameraPosition(cameraToWorld.Get(0, 3), cameraToWorld.Get(1, 3), cameraToWorld.Get(2, 3));
    return ParticleSortPlane{n, -Dot(n, cameraPosition)};
}

void GenerateSortIndices(ParticleSort* entries, const ParticleSortPlane& plane, const ParticleSystemParticles& particles,
                         int sortMode)
{
    const size_t count = particles.array_size();
    switch (sortMode)
    {
    case kSortByDistance:
        for (size_t i = 0; i < count; ++i)
        {
            // Depths at or beyond the camera plane are clamped to the tiny negative limit; a
            // positive value would lack the sign bit and break the unsigned order.
            const float depth = std::min(Dot(plane.normal, particles.position[i]) + plane.distance, kMaxDistanceKey);
            entries[i] = ParticleSort{(uint32_t)i, std::bit_cast<uint32_t>(depth)};
        }
        break;
    case kSortOldestInFront:
        // Subtracting from 100 reverses the age order: ages 25 and 80 give 75 and 20.
        for (size_t i = 0; i < count; ++i)
            entries[i] = ParticleSort{(uint32_t)i, std::bit_cast<uint32_t>(100.0f - particles.ageInPercent[i])};
        break;
    case kSortYoungestInFront:
        for (size_t i = 0; i < count; ++i)
            entries[i] = ParticleSort{(uint32_t)i, std::bit_cast<uint32_t>(particles.ageInPercent[i])};
        break;
    default:
        break;
    }
}

void ApplySortRemap(ParticleSort* entries, ParticleSystemParticles& particles)
{
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        // Each swap puts one particle in its final slot, so keys 2, 0, 1 settle after two swaps.
        // The keys must be a permutation of 0 to count - 1; a duplicate would keep this loop
        // running forever.
        while (entries[i].key != i)
        {
            const uint32_t j = entries[i].key;
            std::swap(entries[i], entries[j]);
            particles.element_swap(i, j);
        }
    }
}

void Sort(const Matrix4x4f& particleToCamera, const Matrix4x4f& cameraToWorld, ParticleSystemParticles& particles,
          int sortMode)
{
    const size_t count = particles.array_size();
    // Modes outside the valid range must stop here, because GenerateSortIndices would leave the
    // entries unwritten.
    if (count == 0 || sortMode <= kSortNone || sortMode >= kSortModeCount)
        return;
    ParticleSort stackEntries[kStackEntries];
    dynamic_array<ParticleSort> heapEntries(kMemTempAlloc);
    ParticleSort* entries = stackEntries;
    if (count > kStackEntries)
    {
        heapEntries.resize_uninitialized(count);
        entries = heapEntries.data();
    }
    GenerateSortIndices(entries, MakeSortPlane(particleToCamera, cameraToWorld), particles, sortMode);
    std::sort(entries, entries + count, ParticleSort::CompareValue);
    // Entry i now holds the particle that goes to i: record at each source its destination.
    for (size_t i = 0; i < count; ++i)
        entries[entries[i].index].key = (uint32_t)i;
    ApplySortRemap(entries, particles);
}
