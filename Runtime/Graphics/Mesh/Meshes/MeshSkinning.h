#pragma once

// CPU deformation of skinned meshes: blend shapes, then bones, from a task's input vertices
// into its output. Vertices are one stream with the position (3 floats) at offset 0, the normal
// (3 floats) and the tangent (4 floats) at the task's offsets. The vectorised path (SSE2) and
// the portable loops give the same bits; the portable loops are the reference.
//
// A task is run by one thread at a time: the job, or the main thread when it deforms at once.

struct SkinMeshInfo;

// Waits for the task's fence, then deforms (nothing without an output). A task with neither
// bones nor blend shapes copies its input, scaling positions by its matrix when it has one.
void DeformSkinnedMesh(SkinMeshInfo& task);
// The geometry-job form (receives the task as its job data): writes into the job's output when
// the device set one, deforms, and frees the task when it is to be freed after its job.
void DeformSkinnedMeshJob(void* task);

// The portable skinning for 1, 2 or 4 bones per vertex, with positions only, normals, or
// normals and tangents (tangents without normals skin positions only); other bone counts do
// nothing. Weights are used as stored; nothing is renormalised.
void SkinMeshMathLib(SkinMeshInfo& task);
// The vectorised skinning. False (nothing done) when the task has tangents but no normals, a
// bone count other than 1, 2 or 4, or a layout other than the packed one the kernels read
// (strides 12, 24 or 40 with the normal at 12 and the tangent at 24).
bool SkinMeshOptimizedMobile(SkinMeshInfo& task);
