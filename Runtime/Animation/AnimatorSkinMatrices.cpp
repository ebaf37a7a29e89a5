/*
 * Turns an animator's evaluated skeleton pose into one matrix per bone in the task's output array.
 * The job fetches the pose, takes the root bone's inverse once, then combines it with each bone's
 * node matrix and bind pose. Both failure cases still fill all boneCount outputs, and every path
 * ends in the same cleanup, so the task must not be used after the call.
 */
#include "Runtime/Animation/AnimatorSkinMatrices.h"

#include <cmath>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
Matrix4x4f ToMatrix(const math::affineX& x)
{
    Matrix4x4f m;
    for (int c = 0; c < 3; ++c)
    {
        m.Get(0, c) = x.rs[c].x;
        m.Get(1, c) = x.rs[c].y;
        m.Get(2, c) = x.rs[c].z;
        m.Get(3, c) = 0.0f;
    }
    m.Get(0, 3) = x.t.x;
    m.Get(1, 3) = x.t.y;
    m.Get(2, 3) = x.t.z;
    m.Get(3, 3) = 1.0f;
    return m;
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The inverse of the root bone's transform with its scale taken out: the axes made orthonormal
// (x, then y without its x part, z = x × y); degenerate axes give the identity rotation.
Matrix4x4f InverseWithoutScale(const math::affineX& root)
{
    float x[3] = {root.rs[0].x, root.rs[0].y, root.rs[0].z};
    float y[3] = {root.rs[1].x, root.rs[1].y, root.rs[1].z};
    // Starts as identity and is overwritten only once both axes pass their length checks, so a y
    // parallel to x discards the valid x too.
    float r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};   // columns
    const float xLength = std::sqrt(Dot(x, x));
    if (xLength > 0.000001f)
    {
        for (float& v : x)
            v /= xLength;
        const float d = Dot(x, y);
        for (int k = 0; k < 3; ++k)
            y[k] -= x[k] * d;
        const float yLength = std::sqrt(Dot(y, y));
        if (yLength > 0.000001f)
        {
            for (float& v : y)
                v /= yLength;
            // Taking z from the cross product rather than from rs[2] keeps r a pure rotation even
            // when the root is mirrored; the mirroring then stays in the bone matrices.
            const float z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
            for (int k = 0; k < 3; ++k)
            {
                r[0][k] = x[k];
                r[1][k] = y[k];
                r[2][k] = z[k];
            }
        }
    }
    // Inverse rotation: the transpose; inverse translation: the negated translation rotated by it.
    Matrix4x4f m;
    m.SetIdentity();
    const float t[3] = {root.t.x, root.t.y, root.t.z};
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            m.Get(row, col) = r[row][col];
        // Each r[row] is an axis, so reading it as a row already gives the transpose. With x =
        // (0,1,0), y = (-1,0,0) and t = (2,0,0), the translation is (0,2,0).
        m.Get(row, 3) = -Dot(r[row], t);
    }
    return m;
}
}

void DoCalculateAnimatorSkinMatrices(void* userData)
{
    CalculateSkinMatricesTask* task = static_cast<CalculateSkinMatricesTask*>(userData);
    Animator* animator = dynamic_cast<Animator*>(task->animator);
    Animator::AffinePose* toFree = nullptr;
    const Animator::AffinePose* pose = animator != nullptr ? animator->GetGlobalSpaceSkeletonPose(&toFree) : nullptr;
    const int boneCount = task->boneCount;
    const bool bonesInPose = pose != nullptr && (int)task->boneIndices.size() >= boneCount;
    if (!bonesInPose)
    {
        // A boneIndices list shorter than boneCount also ends in identities, but without this
        // message.
        if (pose == nullptr)
            ErrorString("no animated pose. thread failure.");
        for (int i = 0; i < boneCount; ++i)
            task->outPose[i].SetIdentity();
    }
    else
    {
        auto nodeMatrix = [&](int node) {
            // A bone whose node is negative or beyond the pose gets identity here, yet is still
            // multiplied by the root inverse and bind pose below.
            return node >= 0 && (uint32_t)node < pose->m_Count ? ToMatrix(pose->m_X[node]) : Matrix4x4f().SetIdentity();
        };
        const Matrix4x4f rootInverse = task->globalSpaceMatrices || task->rootBoneIndex < 0 || (uint32_t)task->rootBoneIndex >= pose->m_Count
                                           ? Matrix4x4f().SetIdentity()
                                           : InverseWithoutScale(pose->m_X[task->rootBoneIndex]);
        const SharedMeshData* mesh = task->sharedMeshData;
        for (int i = 0; i < boneCount; ++i)
        {
            const Matrix4x4f global = nodeMatrix(task->boneIndices[i]);
            if (task->globalSpaceMatrices)
                task->outPose[i] = global;
            else if (mesh != nullptr && (size_t)i < mesh->m_BindPose.size())
                task->outPose[i] = rootInverse * global * mesh->m_BindPose[i];
            else
                task->outPose[i] = rootInverse * global;
        }
    }
    Animator::FreeGlobalSpaceSkeletonPose(toFree);
    // The task holds a reference to the mesh data, given back here before the task that stores the
    // pointer is deleted.
    if (task->sharedMeshData != nullptr)
        task->sharedMeshData->Release();
    delete task;
}
