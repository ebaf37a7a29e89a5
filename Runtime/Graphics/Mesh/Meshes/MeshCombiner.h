#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class Mesh;

// Combining several meshes, each placed by its own matrix, into one mesh: the script call
// Mesh.CombineMeshes and the two halves of static batching (one vertex mesh for a set of
// renderers, then each batch's index ranges into it). Main thread.

// One input.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    // A second mesh whose channels, where it has them, replace the main mesh's (the renderer's
    // additional vertex streams); it must have the main mesh's vertex count.
    Mesh* additionalVertexStreams = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);          // applied to uv set 1
    Vector4f realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);  // applied to uv set 2
    int vertexOffset = 0;  // first vertex in a combined vertex mesh made earlier
};

using CombineInstances = std::vector<CombineInstance>;

// A combined mesh holds at most this many vertices: its indices are 16-bit.
inline constexpr std::uint32_t kMaxCombinedVertices = 65535;

bool IsMeshBatchable(const CombineInstance& instance);
// The mesh to read `channel` from (the additional-streams mesh when it has the channel, else the
// main mesh; channel -1: the main mesh), or null when the instance is not batchable.
const Mesh* IsBatchableAndGetMeshForChannel(const CombineInstance& instance, int channel);

// Filters the instances (warnings for each dropped one), then combines their vertices and
// indices into `target`. Refused with an error, the target unchanged, when the target cannot
// be read from script, is itself an input, or the kept meshes total more vertices than 16-bit
// indices address.
void CombineMeshes(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices);
// The vertex half: every channel of the batchable instances, transformed, widened and filled
// with defaults where a source lacks it. False (target unchanged, error logged) past
// kMaxCombinedVertices.
bool CombineMeshVerticesForStaticBatching(const CombineInstances& instances, const char* name, Mesh& target,
                                          bool useMatrices);
// The index half: the instances' sub-meshes rebased into one sub-mesh (merging) or one each.
// False (target unchanged, error logged) when a rebased index would not fit 16 bits.
bool CombineMeshIndicesForStaticBatching(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes,
                                         bool useVertexOffsets);
// The index half of a script's static batch (one sub-mesh per instance, rebased by the vertex
// offsets), then the combined mesh sealed: unreadable from script, its indices kept on the CPU
// side when the upload frees the rest, and awoken so that it is uploaded.
void FinishStaticBatchMesh(const CombineInstances& instances, Mesh& combined);
// One instance's sub-mesh as rebased 16-bit triangle indices at `destination` (mirroring
// transforms reverse the whole list, so every triangle's winding); returns the count written.
// `runningVertexCount` grows by the mesh's vertex count.
int ExtractMeshIndices(std::vector<std::uint32_t>& scratch, const CombineInstance& instance, bool useVertexOffsets,
                       std::uint32_t& runningVertexCount, std::uint16_t* destination);

// Per element: copyCount floats from the source, then fill up to destinationCount with `fill`.
// Strides in bytes.
void strided_vector_copy_fill(const std::uint8_t* source, const std::uint8_t* sourceEnd, std::size_t sourceStride,
                              std::uint8_t* destination, std::size_t destinationStride, int copyCount, float fill,
                              int destinationCount);

// Positions and normals are transformed two at a time with AVX2 where the processor has it (the
// same bytes as the SSE2 loops). Tests: false keeps to the SSE2 loops.
void SetCombineMayUseAVX2(bool allowed);

extern const char* const kCombineTargetNotReadableFormat;
extern const char* const kCombineInstanceNullFormat;
extern const char* const kCombineTargetIsInputFormat;
extern const char* const kCombineSubmeshInvalidFormat;
extern const char* const kCombineMeshNotReadableFormat;
extern const char* const kCombineMeshFailedFormat;
extern const char* const kCombineTooManyVerticesFormat;
