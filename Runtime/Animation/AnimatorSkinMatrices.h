#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"

class Animator;
class SharedMeshData;

// What a skinned renderer of an optimised hierarchy hands to the skin-matrix job: the animator
// whose pose drives it, its bones as skeleton node indices (PathHashesToIndices), its root bone's
// node, its mesh data for the bind poses (a reference the job releases; may be null) and where
// the matrices go. Made with new by the renderer; the job deletes it.
struct CalculateSkinMatricesTask
{
    Animator* animator = nullptr;
    dynamic_array<uint16_t> boneIndices;
    int rootBoneIndex = 0;
    int boneCount = 0;
    const SharedMeshData* sharedMeshData = nullptr;
    bool globalSpaceMatrices = false;
    Matrix4x4f* outPose = nullptr;   // boneCount matrices, the renderer's
};

// The job (any thread, after the animator's pose fence): bone i's matrix is its node's pose, in
// the avatar root's space with the global-space flag, else relative to the root bone without
// its scale and times bind pose i. Without a pose it logs "no animated pose. thread failure." and
// writes identities. Frees the task.
void DoCalculateAnimatorSkinMatrices(void* task);
