#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"

namespace Derud
{
class Component;
}
class SharedMeshData;

// What a skinned renderer of an optimised hierarchy hands to the animation module's skin-matrix
// function: the animator whose pose drives it, its bones as skeleton node indices
// (IAnimation::PathHashesToIndices), its root bone's node, its mesh data for the bind poses (a
// reference the function releases; may be null) and where the matrices go. Made with new by the
// renderer; the function deletes it.
struct CalculateSkinMatricesTask
{
    Derud::Component* animator = nullptr;
    dynamic_array<uint16_t> boneIndices;
    int rootBoneIndex = 0;
    int boneCount = 0;
    const SharedMeshData* sharedMeshData = nullptr;
    bool globalSpaceMatrices = false;
    Matrix4x4f* outPose = nullptr;   // boneCount matrices, the caller's
};

// The animation module's skin-matrix function (it takes a CalculateSkinMatricesTask); null while
// the module is not running, and then renderers of optimised hierarchies skin nothing. Written on
// the main thread at start-up and shut-down.
typedef void (*CalculateAnimatorSkinMatricesFunc)(void* task);
extern CalculateAnimatorSkinMatricesFunc gCalculateAnimatorSkinMatricesFunc;
