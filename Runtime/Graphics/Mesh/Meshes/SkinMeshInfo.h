#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Jobs/JobTypes.h"

class Matrix4x4f;
class SharedMeshData;
struct BlendShapeData;

// One deformation task: a skinned renderer's vertices deformed by bone matrices and blend
// shapes, on a job thread (DeformSkinnedMeshJob) or at once (DeformSkinnedMesh).
//
// One block of 64-byte alignment under TempJobAlloc: the record, then the skinning matrices,
// then the blend weights (Allocate). The main thread fills it; the job only reads it and the
// mesh data it holds a reference on, and writes its own output. Whoever runs it last frees it
// (the job, when freeAfterJob is set).
struct SkinMeshInfo
{
    // The geometry job's output: set by the device to the mapped output buffer before the job
    // runs, and then used instead of outVertices. Must stay first (the job receives the record
    // as its GeometryJobData).
    GeometryJobData jobData;

    int bonesPerVertex = 0;  // 1, 2 or 4
    // Per vertex: an int32 bone index (1 bone), a BoneInfluence2 (2) or a BoneInfluence (4).
    const void* compactSkin = nullptr;
    int boneCount = 0;

    const std::uint8_t* inVertices = nullptr;
    std::uint8_t* outVertices = nullptr;
    int inStride = 0;
    int outStride = 0;
    int normalOffset = 0;
    int tangentOffset = 0;
    bool skinNormals = false;
    bool skinTangents = false;
    int vertexCount = 0;

    // boneCount skinning matrices; with no bones, null, or one matrix whose upper 3x3 scales the
    // copied positions (a cloth's root scale).
    Matrix4x4f* cachedPose = nullptr;

    float* blendshapeWeights = nullptr;  // one per active channel
    int blendshapeCount = 0;
    const BlendShapeData* blendshapes = nullptr;

    JobFence fence;  // the animator's skin-matrix job, waited for before deforming
    bool freeAfterJob = true;

    bool isGPU = false;
    void* gpuSourceBuffer = nullptr;
    SharedMeshData* meshData = nullptr;  // a reference, released by Deallocate

    // Zeroed record with room for max(bones, 1) matrices (cachedPose set when bones > 0) and
    // blendShapes weights (blendshapeWeights set when blendShapes > 0).
    static SkinMeshInfo* Allocate(int bones, int blendShapes);
    // Waits for the fence, releases the mesh data and frees the block. Null does nothing.
    static void Deallocate(SkinMeshInfo* info);

    // The matrix slot every task has, for the cloth's scale matrix of a task without bones.
    Matrix4x4f* GetReservedMatrix();
};
