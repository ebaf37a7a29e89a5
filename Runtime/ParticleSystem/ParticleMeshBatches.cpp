#include "Runtime/ParticleSystem/ParticleMeshBatches.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Rand.h"

const char* const kMeshParticleTooManyVerticesWarning = "Mesh particle system has too many vertices - some particles will be ignored";

namespace
{
const uint32_t kMeshSelectionSeedOffset = 0xBC524E5Fu;
}

int SelectParticleMesh(uint32_t randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    const float x = FirstRandomFloat(randomSeed + kMeshSelectionSeedOffset);
    const float width = 1.0f / (float)meshCount;
    for (int m = 0; m < meshCount; ++m)
        if (width * (float)m <= x && x <= width * (float)(m + 1))
            return m;
    return meshCount - 1;
}

bool PlanParticleMeshBatches(const uint32_t* randomSeeds, size_t particleCount, const ParticleMeshSize* meshes,
                             int meshCount, ParticleMeshBatches& out)
{
    out = ParticleMeshBatches();
    uint64_t vertices = 0, indices = 0, batchStart = 0;
    for (size_t i = 0; i < particleCount; ++i)
    {
        const ParticleMeshSize& mesh = meshes[meshCount == 1 ? 0 : SelectParticleMesh(randomSeeds[i], meshCount)];
        if (vertices + mesh.vertexCount >= batchStart + ParticleMeshBatches::kMaxBatchVertices)
        {
            out.particleEnd[out.batchCount] = (uint32_t)i;
            out.vertexEnd[out.batchCount] = (uint32_t)vertices;
            out.indexEnd[out.batchCount] = (uint32_t)indices;
            batchStart = vertices;
            if (++out.batchCount == ParticleMeshBatches::kMaxBatches)
            {
                WarningString(kMeshParticleTooManyVerticesWarning);
                return false;
            }
        }
        vertices += mesh.vertexCount;
        indices += mesh.indexCount;
    }
    out.particleEnd[out.batchCount] = (uint32_t)particleCount;
    out.vertexEnd[out.batchCount] = (uint32_t)vertices;
    out.indexEnd[out.batchCount] = (uint32_t)indices;
    ++out.batchCount;
    return true;
}
