#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

struct ParticleSystemParticles;

// The renderer's "m_SortMode".
enum ParticleSystemSortMode
{
    kSortNone = 0,
    kSortByDistance = 1,
    kSortOldestInFront = 2,
    kSortYoungestInFront = 3,
    kSortModeCount
};

// A stored sort mode as the renderer keeps it: a value outside the four modes reads as none,
// since no keys would be made for it and the permutation would run on garbage.
inline int SanitizeSortMode(int stored)
{
    return stored >= kSortNone && stored < kSortModeCount ? stored : kSortNone;
}

struct ParticleSort
{
    uint32_t index;     // the particle's place before the sort
    uint32_t key;       // float keys as their bit patterns

    static bool CompareValue(const ParticleSort& a, const ParticleSort& b) { return a.key > b.key; }
};

// The sort plane through the camera: the particle-to-camera matrix's third row, normalized, and
// its distance term from the camera's position (camera-to-world's translation).
struct ParticleSortPlane
{
    Vector3f normal;
    float distance;
};
ParticleSortPlane MakeSortPlane(const Matrix4x4f& particleToCamera, const Matrix4x4f& cameraToWorld);

// One entry per particle with its key; other modes leave the entries as they are.
void GenerateSortIndices(ParticleSort* entries, const ParticleSortPlane& plane, const ParticleSystemParticles& particles,
                         int sortMode);
// entries[k].key holds the destination of the particle at k; permutes the store in place with
// at most count - 1 swaps, every channel moving with its particle.
void ApplySortRemap(ParticleSort* entries, ParticleSystemParticles& particles);

// Reorders the store so the particle drawn first comes first (back to front). Modes other than
// 1 to 3 leave the store as it is.
void Sort(const Matrix4x4f& particleToCamera, const Matrix4x4f& cameraToWorld, ParticleSystemParticles& particles,
          int sortMode);
