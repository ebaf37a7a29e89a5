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
    bool dropped = false;   // particles after the last batch are not drawn
    uint32_t particleEnd[kMaxBatches] = {};
    uint32_t vertexEnd[kMaxBatches] = {};
    uint32_t indexEnd[kMaxBatches] = {};
};

// Cuts the particles, in the order given (their seeds pick their meshes), into batches. False
// when the eighth batch ended before the last particle: the rest are not drawn. Any thread.
bool CutParticleMeshBatches(const uint32_t* randomSeeds, size_t particleCount, const ParticleMeshSize* meshes,
                            int meshCount, ParticleMeshBatches& out);
// The same, with the warning when particles are dropped (main thread).
bool PlanParticleMeshBatches(const uint32_t* randomSeeds, size_t particleCount, const ParticleMeshSize* meshes,
                             int meshCount, ParticleMeshBatches& out);

// The vertex and index room the batches of these particles can need in any order: the order
// is only known once the geometry job has sorted them. At most what eight batches hold.
struct ParticleMeshRoom
{
    uint32_t vertices = 0;
    uint32_t indices = 0;
};
ParticleMeshRoom CalculateParticleMeshRoom(const uint32_t* randomSeeds, size_t particleCount, const ParticleMeshSize* meshes,
                                           int meshCount);

class SharedMeshData;
class VertexDeclaration;
struct ParticleSystemTempData;
struct ParticleSystemParticlesTempData;
class ParticleSystemParticles;
struct ParticleSystemRendererData;

// One usable mesh as a frame's mesh particles read it: the shared vertex data is held by
// reference from the preparation until the job ends.
struct ParticleMeshData
{
    uint8_t uvDimension[4] = {};
    int indexCount = 0;
    const uint16_t* indices = nullptr;     // the renderer's cached triangle list
    SharedMeshData* sharedMesh = nullptr;
};

// What the main thread prepares for a frame's mesh particles (the layout and the room to ask
// for), and what the renderer keeps to draw the batches the geometry job cut after its sort.
struct ParticleSystemTempMeshData
{
    uint16_t meshCount = 0;
    uint16_t vertexStride = 0;
    uint16_t texcoordCount = 0;
    int maxMeshVertexCount = 0;
    int normalTangentMask = 0;
    int channelMask = 0;
    VertexDeclaration* vertexDeclaration = nullptr;
    ParticleMeshRoom room;
    ParticleMeshBatches batches;   // empty until the job has written them
    uint8_t layoutDimension[4] = {2, 2, 2, 2};   // floats per output texture channel
    ParticleMeshData meshes[4];
};

// The output layout: position, normal when present, colour, the texture channels, tangent when
// present.
constexpr int kParticleMeshNormals = 2;
constexpr int kParticleMeshNormalsAndTangents = 0x82;
int ParticleMeshChannelMask(int normalTangentMask, int texcoordCount);
uint32_t ParticleMeshVertexStride(const ParticleSystemTempMeshData& mesh);

// The exact error of a normal and tangent combination no writer exists for.
extern const char* const kInvalidNormalTangentMaskError;

// Cuts the particles, in their order after the sort, into batches and writes every particle's
// mesh vertices and re-based 16-bit indices (worker thread); returns the batches written, which
// the renderer draws. Stops at the eighth batch boundary, and before a particle would pass the
// vertex or index room given: the last batch then ends at the last particle written.
ParticleMeshBatches DrawMeshParticles(const ParticleSystemTempData& temp, const ParticleSystemTempMeshData& mesh,
                       const ParticleSystemRendererData& data, const ParticleSystemParticles& particles,
                       const ParticleSystemParticlesTempData& particleTemp, uint8_t* vertices, size_t vertexRoom,
                       uint16_t* indices, size_t indexRoom);

// Gives up the shared vertex data the preparation took (any thread).
void ReleaseParticleMeshData(ParticleSystemTempMeshData& mesh);
