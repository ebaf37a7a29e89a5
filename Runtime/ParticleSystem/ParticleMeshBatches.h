#pragma once

#include <cstddef>
#include <cstdint>

// The exact warning when a mesh-particle system needs more batches than a draw has.
extern const char* const kMeshParticleTooManyVerticesWarning;

// Which of meshCount meshes (1 to 4) a particle of the given seed draws: the first float of the
// particle's generator for mesh choice, cut into meshCount equal ranges. The same seed always
// picks the same mesh.
int SelectParticleMesh(uint32_t randomSeed, int meshCount);

// The vertex and index counts of one cached mesh.
struct ParticleMeshSize
{
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// Mesh particles in batches whose 16-bit indices reach every vertex: for each batch, the particle
// index, the running vertex count and the running index count at its end.
struct ParticleMeshBatches
{
    static constexpr int kMaxBatches = 8;
    static constexpr uint32_t kMaxBatchVertices = 32768;

    int batchCount = 0;
    uint32_t particleEnd[kMaxBatches] = {};
    uint32_t vertexEnd[kMaxBatches] = {};
    uint32_t indexEnd[kMaxBatches] = {};
};

// Plans the batches over the particles in storage order (their seeds pick their meshes). False,
// with the warning, when the eighth batch ended before the last particle: the rest are not drawn.
bool PlanParticleMeshBatches(const uint32_t* randomSeeds, size_t particleCount, const ParticleMeshSize* meshes,
                             int meshCount, ParticleMeshBatches& out);
