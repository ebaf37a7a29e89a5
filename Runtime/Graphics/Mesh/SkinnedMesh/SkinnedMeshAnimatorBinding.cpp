// A skinned renderer below an optimised animator (its bone transforms removed) takes its bone
// matrices from the animator's skeleton pose through the animation module: the mesh's bone name
// hashes name skeleton nodes, and the module's skin-matrix function computes the matrices.
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Interfaces/AnimatorSkinMatricesTask.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC.h"

namespace
{
// The animator on the renderer's game object or its nearest ancestor that has one.
Derud::Component* FindAnimator(Transform& transform)
{
    for (Transform* t = &transform; t != nullptr; t = t->GetParent())
        if (Derud::Component* animator = t->GetGameObject().QueryComponentImplementation(CLASS_Animator))
            return animator;
    return nullptr;
}
}

// Kind 3: the animator drops its evaluation data (its skeleton may change); kind 2: it is being
// destroyed. Either way the binding is made again when next needed.
void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, void* sender, int eventType)
{
    if (eventType != 2 && eventType != 3)
        return;
    SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(userData);
    static_cast<Object*>(sender)->RemoveEvent(&OnAnimatorEvent, &renderer);
    renderer.m_BoundAnimator = nullptr;
    renderer.m_AnimatorBoneIndices.clear();
    renderer.m_AnimatorRootIndex = 0;
}

void SkinnedMeshRenderer::ClearCachedAnimatorBinding()
{
    if (m_BoundAnimator != nullptr)
        m_BoundAnimator->RemoveEvent(&OnAnimatorEvent, this);
    m_BoundAnimator = nullptr;
    m_AnimatorBoneIndices.clear();
    m_AnimatorRootIndex = 0;
}

bool SkinnedMeshRenderer::HasAnimatorBinding() const
{
    return m_BoundAnimator != nullptr && !m_AnimatorBoneIndices.empty();
}

bool SkinnedMeshRenderer::CreateCachedAnimatorBinding()
{
    ClearCachedAnimatorBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    // Reported whatever sits above: a mesh whose bone names do not pair with its bind poses
    // cannot be bound to any skeleton.
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    if (hashes.size() != mesh->GetBindposes().size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return false;
    }
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || GetGameObjectPtr() == nullptr || gCalculateAnimatorSkinMatricesFunc == nullptr)
        return false;
    Transform& own = *GetGameObject().QueryComponent<Transform>();
    Derud::Component* animator = FindAnimator(own);
    if (animator == nullptr || hashes.empty())
        return false;
    uint16_t root = 0;
    if (&animator->GetGameObject() != &GetGameObject())
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
        {
            const DerudStr path = CalculateTransformPath(own, animator->GetGameObject().QueryComponent<Transform>());
            rootHash = path.empty() ? 0u : ComputeCRC32(path.c_str(), path.size());
        }
        if (rootHash == 0 || !animation->PathHashesToIndices(*animator, &rootHash, 1, &root))
            return false;
    }
    dynamic_array<uint16_t> indices;
    indices.resize_uninitialized(hashes.size());
    if (!animation->PathHashesToIndices(*animator, hashes.data(), hashes.size(), indices.data()))
        return false;
    m_BoundAnimator = animator;
    m_AnimatorRootIndex = root;
    m_AnimatorBoneIndices = indices;
    animator->AddEvent(&OnAnimatorEvent, this);
    return true;
}

// The bones' world matrices from the animator's pose: each relative to the root bone's node,
// then placed by the actual root bone, which follows that node in the optimised hierarchy.
bool SkinnedMeshRenderer::CalculateAnimatorPoses(Matrix4x4f* out, size_t count)
{
    if (count < 1 || !(HasAnimatorBinding() || CreateCachedAnimatorBinding()) || count > m_AnimatorBoneIndices.size() ||
        gCalculateAnimatorSkinMatricesFunc == nullptr)
        return false;
    CalculateSkinMatricesTask* task = new CalculateSkinMatricesTask;
    task->animator = m_BoundAnimator;
    task->boneIndices = m_AnimatorBoneIndices;
    task->rootBoneIndex = m_AnimatorRootIndex;
    task->boneCount = (int)count;
    task->outPose = out;
    gCalculateAnimatorSkinMatricesFunc(task);
    const Matrix4x4f place = GetActualRootBone().GetLocalToWorldMatrixNoScale();
    for (size_t i = 0; i < count; ++i)
    {
        const Matrix4x4f pose = out[i];
        MultiplyMatrices4x4(&place, &pose, &out[i]);
    }
    return true;
}
