/*
 * Builds and frees the single block that holds a skinning task. Allocate works out where the
 * matrices and weights go, clears the block and constructs the record in place. Deallocate waits,
 * drops the mesh reference, then destroys and frees; GetReservedMatrix finds its slot from the
 * record's address alone.
 */
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"

#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
constexpr std::size_t kSkinMeshInfoAlignment = 64;

// Matrices start on the first 64-byte boundary after the record.
constexpr std::size_t MatricesOffset()
{
    return (sizeof(SkinMeshInfo) + kSkinMeshInfoAlignment - 1) & ~(kSkinMeshInfoAlignment - 1);
}
}  // namespace

SkinMeshInfo* SkinMeshInfo::Allocate(int bones, int blendShapes)
{
    // At least one slot is reserved, so GetReservedMatrix has memory behind it even with zero
    // bones.
    const std::size_t matrixCount = bones > 0 ? std::size_t(bones) : 1;
    const std::size_t weightsOffset = MatricesOffset() + matrixCount * sizeof(Matrix4x4f);
    const std::size_t weightCount = blendShapes > 0 ? std::size_t(blendShapes) : 0;
    const std::size_t size = weightsOffset + weightCount * sizeof(float);
    std::uint8_t* block = static_cast<std::uint8_t*>(DERUD_MALLOC_ALIGNED(kMemTempJobAlloc, size, kSkinMeshInfoAlignment));
    // Clearing comes before construction: it zeroes the matrices and weights, and the constructor
    // then sets the record's defaults.
    std::memset(block, 0, size);
    SkinMeshInfo* info = new (block) SkinMeshInfo();
    if (bones > 0)
        info->cachedPose = reinterpret_cast<Matrix4x4f*>(block + MatricesOffset());
    if (blendShapes > 0)
        info->blendshapeWeights = reinterpret_cast<float*>(block + weightsOffset);
    info->freeAfterJob = true;
    return info;
}

Matrix4x4f* SkinMeshInfo::GetReservedMatrix()
{
    return reinterpret_cast<Matrix4x4f*>(reinterpret_cast<std::uint8_t*>(this) + MatricesOffset());
}

void SkinMeshInfo::Deallocate(SkinMeshInfo* info)
{
    if (!info)
        return;
    // The wait comes first because the fenced job may still be using this block.
    CompleteFenceInternal(info->fence);
    if (info->meshData)
        info->meshData->Release();
    info->~SkinMeshInfo();
    DERUD_FREE(kMemTempJobAlloc, info);
}
