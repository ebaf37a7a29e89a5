#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

struct SkinMeshInfo;
class JobBatchDispatcher;
class GfxBuffer;
class GPUSkinPoseBuffer;
struct GeometryJobInstruction;
namespace Derud
{
class Cloth;
}

// Draws a mesh deformed by bones and blend shapes (class 137, renderer type 2). Every frame the
// visible renderers are skinned together (UpdateAllSkinnedMeshes) into vertex buffers of their
// own, by geometry jobs on the CPU; the renderer then draws its mesh with that buffer in place of
// the mesh's first stream. Bounds follow the bones (m_UpdateWhenOffscreen) or a stored box in the
// root bone's space (m_AABB).
//
// Where the device skins on the GPU and the player setting gpuSkinning is on, renderers without
// active blend shapes are skinned by the device (SkinOnGPU) into a stream-out buffer instead.
//
// A renderer without bone transforms (optimised away below an animator) takes its bone poses
// from the animator's skeleton through the animation module, bound by the mesh's bone name
// hashes; without such an animator it draws its mesh unskinned.
//
// A renderer linked to a cloth (SetCloth) is skinned on the CPU, late in the frame, by the cloth
// step (update type 0): its skinned vertices go to the cloth through IPhysics, the cloth writes
// its simulated positions and normals over them, and UploadCloths puts the result in the
// renderer's buffer, which the draws then use as it stands.
//
// Threads: main thread, except GetActualRootBoneFromAnyThread. Skinning tasks run as jobs on
// data they hold references to.
class SkinnedMeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SkinnedMeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    // PrepareSkinCommon flags.
    enum SkinFlags
    {
        kSkinNoOutputBuffer = 1,  // do not create or size the output buffer
        kSkinToCPUOutput = 2,     // write into the CPU output
        kSkinAllowGPU = 8,
    };

    SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void Reset() override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    virtual void BecameVisible();
    virtual void BecameInvisible();

    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const { return m_Mesh.Resolve(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void SetBones(const dynamic_array<PPtr<Transform>>& bones);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetQuality(int bonesPerVertex) { m_Quality = bonesPerVertex; }
    int GetQuality() const { return m_Quality; }
    void SetUpdateWhenOffscreen(bool update);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }

    float GetBlendShapeWeight(uint32_t index) const;
    // Logs "Array index (%d) is out of bounds (size=%d)" for an index at or past the channels.
    void SetBlendShapeWeight(uint32_t index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    int GetBlendShapeChannelCount() const { return m_BlendShapeChannelCount; }

    // m_RootBone when it resolves, else the renderer's own transform.
    Transform& GetActualRootBone();
    // The same from any thread: the instance-id table is read under its lock.
    Transform* GetActualRootBoneFromAnyThread() const;

    bool IsInActiveList() const { return m_ActiveNode.IsInList(); }
    static int GetActiveCount();
    // Skins every active renderer of the update type. 1: those without cloth, with one
    // geometry-job batch for all of them. 0: those with cloth, each at once into its CPU output
    // for its cloth to read, listed in outRenderers (when given) for UploadCloths.
    static void UpdateAllSkinnedMeshes(int updateType, dynamic_array<SkinnedMeshRenderer*>* outRenderers);

    // ---- cloth ----
    // The cloth fed by this renderer's skinning, or null. Unlinking makes the renderer skin for
    // itself again.
    void SetCloth(Derud::Cloth* cloth);
    Derud::Cloth* GetCloth() const { return m_Cloth; }
    // Skins the mesh on the CPU into the renderer's CPU output and hands positions, normals and
    // tangents (null when the mesh lacks them) with the stride to the cloth through IPhysics;
    // readBack asks the cloth to write its particles back at once; flags are PrepareSkinCommon's
    // (kSkinToCPUOutput at least). False without a cloth or nothing to skin.
    bool ReadSkinningDataForCloth(bool readBack, int flags);
    // After the cached mesh changed: the cloth sees the new mesh (and rebuilds) at once. The
    // output buffer is left as it is: the next frame's skinning sizes it for what it draws.
    void UpdateClothData();
    // Uploads the CPU output of each renderer (after the cloths wrote it) into its buffer.
    static void UploadCloths(const dynamic_array<SkinnedMeshRenderer*>& renderers);

    SkinMeshInfo* PrepareSkinCommon(int flags, JobBatchDispatcher* dispatcher);
    // PrepareSkinCommon, and for a task the device skins, the mesh's skin as a device buffer.
    SkinMeshInfo* PrepareSkinGPU(int flags, JobBatchDispatcher* dispatcher);
    // A task for a caller that blends the bones itself (a particle shape sampling the skinned
    // surface): the bones per vertex, the influences and the skinning matrices relative to `root`
    // (root x pose x bind pose), with a reference on the mesh data the influences live in; no
    // input or output vertices. Null without bind poses, influences or bone transforms, or when
    // an influence names a bone past the bind poses. Free it with SkinMeshInfo::Deallocate.
    SkinMeshInfo* PrepareSkinCustom(const Matrix4x4f& root);
    // No cloth, a pose buffer from the device, the player setting gpuSkinning and the device's
    // GPU skinning.
    bool DoesQualifyForGPUSkinning() const;
    GPUSkinPoseBuffer* GetGPUPoseBuffer() const { return m_GPUPoseBuffer; }
    bool SkinMeshImmediate();
    bool CalculateAnimatedPoses(Matrix4x4f* out, size_t count);
    bool CalculateAnimatedPosesWithRoot(const Matrix4x4f& root, Matrix4x4f* out, size_t count);
    bool CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* out, size_t count);
    GfxBuffer* GetOutputBuffer() const { return m_OutputBuffer; }
    const dynamic_array<uint8_t>& GetCPUOutput() const { return m_CPUOutput; }

    // ---- bounds and baking ----
    void GetSkinnedMeshLocalAABB(AABB& out);
    void SetLocalAABB(const AABB& box);
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    bool CalculateBoneBasedBounds(const Matrix4x4f* poses, size_t count, MinMaxAABB& out);
    bool CalculateRootLocalSpaceBounds(MinMaxAABB& out);
    // The current deformed mesh, relative to the renderer's own transform, into `target`.
    void BakeMesh(Mesh& target);

    void OnMeshDeleted();

    // Below an optimised animator, with no bone transforms: the mesh's bones as the animator's
    // skeleton nodes (SkinnedMeshAnimatorBinding.cpp). Made when first needed; dropped when the
    // bones or the mesh change, the renderer deactivates, or the animator drops its data.
    bool CreateCachedAnimatorBinding();
    void ClearCachedAnimatorBinding();
    bool HasAnimatorBinding() const;

protected:
    ~SkinnedMeshRenderer() override;

private:
    void UpdateCachedMesh();
    void UpdateActiveMembership();
    int BonesPerVertex() const;
    // The steps of PrepareSkinCommon, the last three shared with PrepareSkinCustom. CheckSkinBones
    // is false (the error logged) when an influence names no bind pose, and sets bones to 0 when
    // the mesh is not skinned by bones; SetTaskBones is false when the skin or a pose is missing.
    int WeightedBlendShapeCount() const;
    bool CheckSkinBones(Mesh& mesh, int& bones);
    bool SetTaskBones(SkinMeshInfo& task, Mesh& mesh, int bones, const Matrix4x4f& root);
    void SetTaskBlendShapes(SkinMeshInfo& task, Mesh& mesh, int blendShapes) const;
    void PrepareSkinOutput(SkinMeshInfo& task, int flags);
    void EndSkinningInstance();
    // Skins one prepared task: on the device (its queue runs with lastGPUTask), or as a geometry
    // job whose instruction goes to `instruction` (scheduled by the caller) or, without one, is
    // scheduled at once.
    void SkinMesh(SkinMeshInfo* task, bool lastGPUTask, GeometryJobInstruction* instruction);
    bool CalculateAnimatorPoses(Matrix4x4f* out, size_t count);
    static void OnAnimatorEvent(void* userData, void* sender, int eventType);

    int m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones;
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB::zero;
    bool m_DirtyAABB = true;

    uint32_t m_SkinningInstance = 0;
    Mesh* m_CachedMesh = nullptr;
    int m_BlendShapeChannelCount = 0;
    bool m_SkinVisible = false;
    bool m_NeedsSkinning = false;
    GfxBuffer* m_OutputBuffer = nullptr;
    uint32_t m_OutputBufferSize = 0;
    int m_OutputBufferMode = -1;
    dynamic_array<uint8_t> m_CPUOutput;
    uint32_t m_SkinnedChannels = 0;
    GPUSkinPoseBuffer* m_GPUPoseBuffer = nullptr;
    Mesh::UserNode m_UserNode;
    ListNode<SkinnedMeshRenderer> m_ActiveNode;
    Derud::Cloth* m_Cloth = nullptr;
    bool m_ClothUploaded = false;   // the buffer holds the cloth's last result
    Derud::Component* m_BoundAnimator = nullptr;
    int m_AnimatorRootIndex = 0;
    dynamic_array<uint16_t> m_AnimatorBoneIndices;
};

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones");
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB");
    transfer.Align();
}
