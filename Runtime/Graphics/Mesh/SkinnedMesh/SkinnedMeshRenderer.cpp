/*
 * Deforms meshes by bones and blend shapes and supplies the result to drawing, cloth and bounds.
 * Active renderers that are visible or carry a cloth sit in one shared list; a step of the frame
 * walks it, prepares a SkinMeshInfo task per renderer and either issues it to the device or
 * gathers it into one batch of geometry jobs. Each renderer keeps the fence of its latest job and
 * gives it back before its output buffer is drawn, refilled or deleted. A renderer that the frame
 * step missed is skinned when it is drawn.
 */
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/BlendShapeAnimationBinding.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/MatrixKernels.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"

const char* const kSkinnedBonesDoNotMatchBindposeMessage = "Bones do not match bindpose.";
const char* const kSkinnedInfluencesDoNotMatchBonesMessage = "Bone influences do not match bones.";
const char* const kSkinnedBlendShapeIndexFormat = "Array index (%d) is out of bounds (size=%d)";

namespace
{
typedef List<ListNode<SkinnedMeshRenderer>> SkinnedList;
// Exists between InitializeClass and CleanupClass and is null otherwise, so its users test it. The
// entries are the renderers' own m_ActiveNode members: a renderer has to unlink itself before it
// goes away.
SkinnedList* gActiveSkinnedMeshes = nullptr;

// Instructions on the stack up to this many renderers, on the heap beyond.
constexpr int kStackInstructions = 38;

// Step 44 of the frame: every visible renderer without cloth, before rendering.
void UpdateVisibleSkinnedMeshes()
{
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
}
PlayerStepProvider s_UpdateStep("SkinnedMeshRenderer::UpdateAllSkinnedMeshes", &UpdateVisibleSkinnedMeshes);

void OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    // The pointer goes back to Component before the downcast, so that the second cast can apply
    // any offset between base and derived class.
    static_cast<SkinnedMeshRenderer*>(static_cast<Derud::Component*>(receiver))->OnMeshDeleted();
}

// The transform's rotation and position, without its scale, and the inverse of that.
Matrix4x4f TranslationRotation(Transform& transform)
{
    return transform.GetLocalToWorldMatrixNoScale();
}

Matrix4x4f InverseTranslationRotation(Transform& transform)
{
    return transform.GetWorldToLocalMatrixNoScale();
}

// The device writes a skinned vertex as position, then normal and tangent when present, all
// floats, back to back: a first stream laid out otherwise is skinned on the CPU.
bool FirstStreamSuitsGPUSkinning(const VertexData& vd)
{
    const StreamInfo& stream = vd.GetStream(0);
    const uint32_t skinned = (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) | (1u << kVertexChannelTangent);
    // Another channel in this stream would take up room for which the device's output layout has
    // no place.
    if ((stream.channelMask & ~skinned) != 0)
        return false;
    // The offset each channel must have, summed as the channels are met. Position, normal and
    // tangent must lie at 0, 12 and 24 with a stride of 40.
    uint32_t offset = 0;
    const struct
    {
        int channel, dimension;
    } order[] = {{kVertexChannelPosition, 3}, {kVertexChannelNormal, 3}, {kVertexChannelTangent, 4}};
    for (const auto& expected : order)
    {
        // An absent channel takes no room: position and tangent alone must lie at 0 and 12 with a
        // stride of 28.
        if (!(stream.channelMask & (1u << expected.channel)))
            continue;
        const ChannelInfo& c = vd.GetChannel(expected.channel);
        if (c.stream != 0 || c.offset != offset || c.format != kChannelFormatFloat || c.dimension != expected.dimension)
            return false;
        offset += 4u * uint32_t(expected.dimension);
    }
    // Offsets alone would not show padding at the end of a vertex; comparing the sum with the
    // stride does.
    return offset == stream.stride;
}

}  // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererSkinnedMesh, label, mode), m_Bones(label), m_BlendShapeWeights(label), m_CPUOutput(kMemDynamicArray),
      m_UserNode(this), m_ActiveNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::InitializeClass()
{
    gActiveSkinnedMeshes = DERUD_NEW(SkinnedList, kMemRenderer)();
    InitializeBlendShapeAnimationBindingInterface();
    Derud::GameObject::RegisterMessageHandler(CLASS_SkinnedMeshRenderer, kDidDeleteMesh, &OnDidDeleteMesh, CLASS_Mesh);
    // Older data names the mesh and the off-screen switch differently; only the tolerant reader
    // needs the table.
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
}

void SkinnedMeshRenderer::CleanupClass()
{
    CleanupBlendShapeAnimationBindingInterface();
    DERUD_DELETE(gActiveSkinnedMeshes, kMemRenderer);
    gActiveSkinnedMeshes = nullptr;
}

int SkinnedMeshRenderer::GetActiveCount()
{
    // Counts by walking the list, so the cost grows with its length. Without a list the count is
    // 0.
    int count = 0;
    if (gActiveSkinnedMeshes)
        for (SkinnedList::iterator it = gActiveSkinnedMeshes->begin(); it != gActiveSkinnedMeshes->end(); ++it)
            ++count;
    return count;
}

// ---- life cycle ----

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Made once and kept when the object awakes again. Without a device it stays null, and
    // DoesQualifyForGPUSkinning then turns the device path down.
    if (!m_GPUPoseBuffer)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            m_GPUPoseBuffer = device->CreateGPUSkinPoseBuffer();
    Super::AwakeFromLoad(mode);
    // Loading fills only the m_Mesh reference; this resolves it to the m_CachedMesh pointer that
    // skinning, drawing and bounds work from.
    UpdateCachedMesh();
    UpdateActiveMembership();
    TransformChanged(0);
}

void SkinnedMeshRenderer::MainThreadCleanup()
{
    // The animator's event list, the mesh's user list and the active list all point at this
    // renderer, so it leaves them before anything is torn down.
    ClearCachedAnimatorBinding();
    m_UserNode.RemoveFromList();
    m_ActiveNode.RemoveFromList();
    // A geometry job may still have the output buffer as its target, so its fence is given back
    // before that buffer is deleted.
    EndSkinningInstance();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (m_GPUPoseBuffer && device)
        device->DeleteGPUSkinPoseBuffer(m_GPUPoseBuffer);
    // Cleared with or without a device, so that a repeated clean-up deletes nothing twice.
    m_GPUPoseBuffer = nullptr;
    if (m_OutputBuffer && device)
        device->DeleteBuffer(m_OutputBuffer);
    m_OutputBuffer = nullptr;
    Super::MainThreadCleanup();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    // Zero means no choice of its own: BonesPerVertex then asks the quality settings.
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Unlinked whatever the visible and enabled flags say, so that the frame step does not reach a
    // deactivated renderer. The animator binding is made again when poses are next asked for.
    m_ActiveNode.RemoveFromList();
    ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    if (GetEnabled() && GetGameObjectPtr() && GetGameObject().IsActive() &&
        (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        // Bounds that follow bones or a root bone change every frame without a message.
        UpdateManagerState(true);
        TransformChanged(0);
    }
    UpdateActiveMembership();
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    BecameVisible();
}

void SkinnedMeshRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    BecameInvisible();
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_SkinVisible = true;
    // The bones or the root may have moved while the renderer was out of view, so the cached
    // bounds are not relied on.
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        m_TransformDirty = true;
    UpdateActiveMembership();
    // The frame step passes over unlisted renderers, so the output buffer may hold an old pose. If
    // drawing comes before the next step, this flag makes Render or AddAsRenderNode skin the mesh
    // first.
    m_NeedsSkinning = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_SkinVisible = false;
    UpdateActiveMembership();
}

void SkinnedMeshRenderer::UpdateActiveMembership()
{
    // A cloth renderer stays in the list out of view: its cloth keeps simulating.
    const bool active = (m_SkinVisible || m_Cloth) && GetEnabled() && GetGameObjectPtr() && GetGameObject().IsActive();
    // Acting only on a change keeps the node from being pushed twice.
    if (active == m_ActiveNode.IsInList())
        return;
    if (active && gActiveSkinnedMeshes)
        gActiveSkinnedMeshes->push_back(m_ActiveNode);
    else
        m_ActiveNode.RemoveFromList();
}

// ---- mesh, bones, weights ----

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = mesh;
    // Changing the reference alone would leave the other methods on the previous mesh, as they
    // read m_CachedMesh.
    UpdateCachedMesh();
}

// Brings the cached pointer, the mesh's user list and the channel count into line with m_Mesh. The
// costly part runs only when the resolved mesh differs; the channel count and the animator binding
// are renewed on every call.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        BoundsChanged();
        m_TransformDirty = true;
        // One node serves one list at a time, so it leaves the old mesh before joining the new
        // one. A null mesh leaves it unlinked.
        m_UserNode.RemoveFromList();
        if (mesh)
            mesh->AddObjectUser(m_UserNode);
        // Set before UpdateClothData, which skins at once and reads this count through
        // WeightedBlendShapeCount.
        m_BlendShapeChannelCount = mesh ? static_cast<int>(mesh->GetBlendShapeData().channels.size()) : 0;
        UpdateClothData();
    }
    // Also covers the unchanged mesh, whose blend shapes may have been edited since.
    m_BlendShapeChannelCount = mesh ? static_cast<int>(mesh->GetBlendShapeData().channels.size()) : 0;
    // The same mesh handed in again may carry other bone names: the skeleton indices are looked
    // up again at the next skinning.
    ClearCachedAnimatorBinding();
}

// ---- cloth ----

void SkinnedMeshRenderer::SetCloth(Derud::Cloth* cloth)
{
    m_Cloth = cloth;
    // The buffer does not hold this cloth's vertices yet: until UploadCloths has written them,
    // drawing falls back on the skinned mesh. Membership follows because a cloth alone keeps an
    // enabled renderer listed.
    m_ClothUploaded = false;
    m_NeedsSkinning = true;
    UpdateActiveMembership();
}

void SkinnedMeshRenderer::UpdateClothData()
{
    // Only the physics module reads this result, so the vertices go to CPU memory and the device
    // buffer is left alone.
    if (m_Cloth)
        ReadSkinningDataForCloth(true, kSkinNoOutputBuffer | kSkinToCPUOutput);
}

// Skins on the calling thread and gives the physics module pointers into m_CPUOutput. The flags
// must contain kSkinToCPUOutput, since that is what gives the task its output memory. Returns
// false without a cloth, a physics module or a mesh that can be skinned.
bool SkinnedMeshRenderer::ReadSkinningDataForCloth(bool readBack, int flags)
{
    IPhysics* physics = GetIPhysics();
    if (!m_Cloth || !physics)
        return false;
    SkinMeshInfo* task = PrepareSkinCommon(flags, nullptr);
    if (!task)
        return false;
    if (task->boneCount == 0)
    {
        // Unskinned meshes reach the cloth in the root's space with its scale, as skinned ones do.
        task->cachedPose = task->GetReservedMatrix();
        Matrix4x4f scale;
        scale.SetScale(GetActualRootBone().GetWorldScaleLossy());
        *task->cachedPose = scale;
    }
    DeformSkinnedMesh(*task);
    // What is needed from the task is taken before it is freed; the vertices outlive it because
    // they belong to the renderer. Normals and tangents are interleaved with the positions, so one
    // stride serves all three pointers.
    uint8_t* vertices = m_CPUOutput.data();
    void* normals = task->skinNormals ? vertices + task->normalOffset : nullptr;
    void* tangents = task->skinTangents ? vertices + task->tangentOffset : nullptr;
    const size_t stride = size_t(task->outStride);
    SkinMeshInfo::Deallocate(task);
    physics->SetUpSkinnedBuffersOnSkinnedCloth(m_Cloth, vertices, normals, tangents, stride, readBack);
    return true;
}

void SkinnedMeshRenderer::UploadCloths(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    IPhysics* physics = GetIPhysics();
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        // Nothing has been skinned to CPU memory for this renderer yet, so there is nothing to
        // upload.
        if (renderer->m_CPUOutput.empty())
            continue;
        // The copy takes the smaller of the two sizes: 4000 bytes of output and a buffer of 3200
        // give a copy of 3200, so neither side is overrun.
        if (device && renderer->m_OutputBuffer)
        {
            // Written into the buffer the skinning sized, in the mode it chose.
            const size_t bytes = std::min<size_t>(renderer->m_CPUOutput.size(), renderer->m_OutputBufferSize);
            void* target = device->BeginBufferWrite(renderer->m_OutputBuffer, 0, 0);
            if (target)
                std::memcpy(target, renderer->m_CPUOutput.data(), bytes);
            // The write is ended even if it gave no memory, then with 0 bytes, to keep begin and
            // end paired.
            device->EndBufferWrite(renderer->m_OutputBuffer, target ? bytes : 0);
            renderer->m_NeedsSkinning = false;
            renderer->m_ClothUploaded = target != nullptr;
        }
        // The simulated cloth is where it hangs now, not where the bones would put the mesh.
        Vector3f center, extents;
        if (physics && physics->GetClothWorldBounds(renderer->m_Cloth, center, extents))
        {
            // The physics module gives a box in world space, while m_AABB is kept in the root's
            // space. The full inverse also takes out the root's scale, which UpdateTransformInfo
            // puts back.
            TransformAABB(AABB(center, extents), renderer->GetActualRootBone().GetWorldToLocalMatrix(), renderer->m_AABB);
            // Marked as up to date, or UpdateTransformInfo would replace the cloth's box by one
            // computed from the bones.
            renderer->m_DirtyAABB = false;
            renderer->BoundsChanged();
        }
    }
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    // The raw pointer must not outlive the mesh. With it null and the count at 0, skinning and
    // drawing return early and the weights read as 0.
    ClearCachedAnimatorBinding();
    m_CachedMesh = nullptr;
    m_BlendShapeChannelCount = 0;
}

void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    m_Bones = bones;
    // CalculateAnimatedPoses prefers bone transforms to the animator's pose, so the binding is of
    // no more use. An empty list keeps it, as the pose then stands for the bones.
    if (!m_Bones.empty())
        ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    UpdateManagerState(GetGameObjectPtr() && GetGameObject().IsActive());
    // The switch decides which box GetSkinnedMeshLocalAABB hands out, so the bounds change even if
    // nothing has moved.
    BoundsChanged();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    // The array can be shorter than the channel count, when weights were not set yet, or longer,
    // after a change to a mesh with fewer channels. With 2 weights and 5 channels, or 5 weights
    // and 2 channels, index 3 reads as 0 in both cases.
    const size_t usable = std::min<size_t>(m_BlendShapeWeights.size(), size_t(m_BlendShapeChannelCount));
    return index < usable ? m_BlendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float weight)
{
    if (index >= static_cast<uint32_t>(m_BlendShapeChannelCount))
    {
        // The cast shows a negative index as the caller wrote it: -1 arrives as 4294967295, fails
        // the range test and is printed as -1.
        char text[128];
        std::snprintf(text, sizeof(text), kSkinnedBlendShapeIndexFormat, static_cast<int>(index), m_BlendShapeChannelCount);
        ErrorStringObject(text, GetInstanceID());
        return;
    }
    // The first write makes room for every channel, with the new weights at 0. The array is not
    // shortened here, so weights left from a mesh with more channels stay.
    if (m_BlendShapeWeights.size() < size_t(m_BlendShapeChannelCount))
        m_BlendShapeWeights.resize_initialized(size_t(m_BlendShapeChannelCount), 0.0f);
    m_BlendShapeWeights[index] = weight;
}

Transform& SkinnedMeshRenderer::GetActualRootBone()
{
    // An unset reference and one that no longer resolves both fall back to the renderer's own
    // transform. The renderer must be attached to a game object, as the fallback does not test for
    // one.
    if (Transform* root = m_RootBone.Resolve())
        return *root;
    return *static_cast<Transform*>(GetGameObject().QueryComponentTransform());
}

Transform* SkinnedMeshRenderer::GetActualRootBoneFromAnyThread() const
{
    // The main thread may insert into the instance-id table meanwhile: read it under its lock.
    Object* object = Object::IDToPointerThreadSafe(m_RootBone.GetInstanceID());
    // The lookup gives a plain Object, so its class is tested before the cast. Unlike
    // GetActualRootBone, this method can return null, namely for a renderer without a game object.
    if (object && object->IsDerivedFrom(CLASS_Transform))
        return static_cast<Transform*>(object);
    Derud::GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
}

int SkinnedMeshRenderer::BonesPerVertex() const
{
    // The renderer's own setting wins, then the current quality level, and 4 applies when there
    // are no quality settings.
    if (m_Quality != 0)
        return m_Quality;
    if (QualitySettings* quality = GetQualitySettingsPtr())
        return quality->GetLevel(quality->GetCurrentIndex()).blendWeights;
    return 4;
}

// ---- poses and matrices ----

bool SkinnedMeshRenderer::CalculateAnimatedPoses(Matrix4x4f* out, size_t count)
{
    // Without bone transforms an optimised animator's pose may stand for them.
    if (m_Bones.empty())
        return m_CachedMesh != nullptr && !m_CachedMesh->GetBindposes().empty() && CalculateAnimatorPoses(out, count);
    // Asking for more matrices than there are bones would read past the array, so a mesh with more
    // bind poses than the renderer has bones gets no poses.
    if (count < 1 || count > m_Bones.size())
        return false;
    bool any = false;
    for (size_t i = 0; i < count; ++i)
    {
        Transform* bone = m_Bones[i].Resolve();
        // A missing bone counts as standing at the world's origin, so one lost transform does not
        // stop the others. The method fails only when none of the requested bones resolves.
        out[i] = bone ? bone->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        any |= bone != nullptr;
    }
    return any;
}

bool SkinnedMeshRenderer::CalculateAnimatedPosesWithRoot(const Matrix4x4f& root, Matrix4x4f* out, size_t count)
{
    if (!CalculateAnimatedPoses(out, count))
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        // Copied first, because the product is written over its own input.
        Matrix4x4f pose = out[i];
        MultiplyMatrices4x4(&root, &pose, &out[i]);
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* out, size_t count)
{
    // Named apart from the mesh's: a conditional with a temporary on one side would copy the
    // mesh's poses on every call.
    static const dynamic_array<Matrix4x4f> kNoBindposes;
    const dynamic_array<Matrix4x4f>& bind = m_CachedMesh ? m_CachedMesh->GetBindposes() : kNoBindposes;
    // Too few bind poses for the count: the result is then root x bone world, without the bind
    // part.
    if (count == 0 || bind.size() < count)
        return CalculateAnimatedPosesWithRoot(root, out, count);
    if (!CalculateAnimatedPoses(out, count))
        return false;
    // root x (bone world x bind pose) in one pass of the matrix kernel; root is a copy, never
    // inside out.
    const Matrix4x4f base = root;
    // The array is both input and output. The bind pose takes a vertex into its bone's space, the
    // bone into the world and root into the root's space. With translations only, a bone bound at
    // x = 2 and now at 5, under a root at 1, takes a vertex from x = 3 to 1, then 6, then 5.
    MultiplyMatrixArrayWithBase4x4_SSE2(base.GetPtr(), out[0].GetPtr(), bind[0].GetPtr(), out[0].GetPtr(), int(count));
    return true;
}

// ---- skinning ----

bool SkinnedMeshRenderer::DoesQualifyForGPUSkinning() const
{
    // The physics module reads a cloth's vertices from CPU memory, which skinning on the device
    // does not fill.
    if (m_Cloth)
        return false;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return m_GPUPoseBuffer != nullptr && settings && settings->gpuSkinning && GetGraphicsCaps().hasGPUSkinning;
}

int SkinnedMeshRenderer::WeightedBlendShapeCount() const
{
    // The blend shapes up to the last one with weight.
    const int weighted = std::min<int>(static_cast<int>(m_BlendShapeWeights.size()), m_BlendShapeChannelCount);
    // The result is a count, not an index. If only the second of four channels is above the
    // minimum, the search stops at i = 1 and returns 2, so the first channel is passed on along
    // with it.
    for (int i = weighted - 1; i >= 0; --i)
        if (m_BlendShapeWeights[i] > kBlendShapeMinimumWeight)
            return i + 1;
    return 0;
}

// The count goes in as the number of bind poses and comes back as 0 when the mesh is to be treated
// as unskinned, in which case blend shapes can still apply. False is kept for influences that name
// a bone out of range, and the caller then gives up. An animator binding is tried only when there
// are no bone transforms.
bool SkinnedMeshRenderer::CheckSkinBones(Mesh& mesh, int& bones)
{
    if (bones == 0)
        return true;
    // Every influence must name a bind pose.
    if (!mesh.VerifyBoneIndices(static_cast<uint32_t>(bones)))
    {
        ErrorStringObject(kSkinnedInfluencesDoNotMatchBonesMessage, GetInstanceID());
        return false;
    }
    // Without bone transforms, and no optimised animator whose pose stands for them, the mesh is
    // not skinned.
    if (mesh.GetBoneWeights().empty() || (m_Bones.empty() && !HasAnimatorBinding() && !CreateCachedAnimatorBinding()))
        bones = 0;
    return true;
}

// cachedPose must have room for the given number of bones, which the callers ensure by allocating
// the task with the same count. On false the task is only partly filled and the caller frees it.
bool SkinnedMeshRenderer::SetTaskBones(SkinMeshInfo& task, Mesh& mesh, int bones, const Matrix4x4f& root)
{
    task.boneCount = bones;
    task.bonesPerVertex = BonesPerVertex();
    task.compactSkin = mesh.GetSkinInfluence(task.bonesPerVertex);
    return task.compactSkin && CalculateSkinningMatrices(root, task.cachedPose, size_t(bones));
}

void SkinnedMeshRenderer::SetTaskBlendShapes(SkinMeshInfo& task, Mesh& mesh, int blendShapes) const
{
    if (blendShapes == 0)
        return;
    // The count comes from WeightedBlendShapeCount, which does not exceed the stored weights. The
    // copy keeps later calls of SetBlendShapeWeight from reaching a job that is still running.
    std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + blendShapes, task.blendshapeWeights);
    task.blendshapeCount = blendShapes;
    // The mesh's blend shapes are main-thread data: the job reads them while nothing edits the
    // mesh (edits come from the main thread between frames).
    task.blendshapes = &mesh.GetBlendShapeData();
}

void SkinnedMeshRenderer::PrepareSkinOutput(SkinMeshInfo& task, int flags)
{
    // A stride of 40 and 1000 vertices make 40000 bytes, the size for both kinds of output.
    const uint32_t bytes = uint32_t(task.outStride) * uint32_t(task.vertexCount);
    if (!(flags & kSkinNoOutputBuffer))
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
        {
            if (!m_OutputBuffer)
                m_OutputBuffer = device->CreateVertexBuffer();
            // A device that draws nothing (the null renderer) rings through its buffer instead.
            const int mode = task.isGPU ? kGfxBufferModeStreamOut
                                        : (device->GetRenderer() != kGfxRendererNull ? kGfxBufferModeDynamic : kGfxBufferModeCircular);
            // The buffer is set up again only when its mode or size changes, so a mesh that stays
            // the same reuses it from frame to frame.
            if (m_OutputBuffer && (mode != m_OutputBufferMode || bytes != m_OutputBufferSize))
            {
                device->UpdateBuffer(m_OutputBuffer, static_cast<GfxBufferMode>(mode), kGfxBufferLabelDefault, bytes, nullptr, 0);
                m_OutputBufferMode = mode;
                m_OutputBufferSize = bytes;
            }
        }
    }
    // The pointer is taken after the resize, which may move the memory. Without this flag the task
    // gets no output pointer here: BakeMesh sets its own, and geometry jobs are given the vertex
    // buffer through their instruction.
    if (flags & kSkinToCPUOutput)
    {
        m_CPUOutput.resize_uninitialized(bytes);
        task.outVertices = m_CPUOutput.data();
    }
}

namespace
{
// The job reads stream 0: the position first, the normal and tangent where they are.
bool SkinInputUsable(const VertexData& vd)
{
    // A mesh without vertex data in CPU memory is turned down here as well, before a task is
    // allocated.
    const ChannelInfo& position = vd.GetChannel(kVertexChannelPosition);
    return vd.GetDataPtr() && position.stream == 0 && position.offset == 0 && position.format == kChannelFormatFloat &&
           position.dimension >= 3;
}

void SetTaskInput(SkinMeshInfo& task, const VertexData& vd)
{
    const StreamInfo& stream = vd.GetStream(0);
    task.inVertices = vd.GetDataPtr() + stream.offset;
    // Input and output share one stride and one set of offsets; ReadSkinningDataForCloth and
    // BakeMesh count on this when they place or find the results.
    task.inStride = task.outStride = stream.stride;
    const ChannelInfo& normal = vd.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vd.GetChannel(kVertexChannelTangent);
    // Normals and tangents of another format, size or stream are not skinned. Their offsets are
    // copied below in any case and mean something only when the flag is set.
    task.skinNormals = normal.IsValid() && normal.stream == 0 && normal.format == kChannelFormatFloat && normal.dimension == 3;
    task.skinTangents = tangent.IsValid() && tangent.stream == 0 && tangent.format == kChannelFormatFloat && tangent.dimension == 4;
    task.normalOffset = normal.offset;
    task.tangentOffset = tangent.offset;
}
}

// Returns a filled task, or null when the mesh cannot be skinned. The caller owns the task and
// must free it or pass it to SkinMesh. m_NeedsSkinning is cleared at the start, whatever the
// outcome.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinCommon(int flags, JobBatchDispatcher*)
{
    // 1. Something to skin.
    m_NeedsSkinning = false;
    Mesh* mesh = m_CachedMesh;
    if (!mesh || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0)
        return nullptr;

    // 2. Bones and blend shapes, 3. whether bones apply.
    int bones = static_cast<int>(mesh->GetBindposes().size());
    const int blendShapes = WeightedBlendShapeCount();
    if (!CheckSkinBones(*mesh, bones))
        return nullptr;

    // 4. The input.
    const VertexData& vd = mesh->GetVertexData();
    if (!SkinInputUsable(vd))
        return nullptr;
    // The device skins only bones, never blend shapes.
    const bool gpu = bones > 0 && blendShapes == 0 && (flags & kSkinAllowGPU) && DoesQualifyForGPUSkinning() &&
                     FirstStreamSuitsGPUSkinning(vd);
    // Kept on the renderer because SkinMesh passes it to the device later.
    m_SkinnedChannels = vd.GetChannelMask();
    // Both counts may be 0. A task is made all the same, since drawing takes its vertices from the
    // renderer's output buffer.
    SkinMeshInfo* task = SkinMeshInfo::Allocate(bones, blendShapes);
    task->vertexCount = static_cast<int>(mesh->GetVertexCount());
    task->isGPU = gpu;
    SetTaskInput(*task, vd);
    // inVertices points into the mesh data, so the task holds a reference to it for as long as it
    // may be read.
    task->meshData = mesh->AcquireSharedMeshData();

    // 5. Bone matrices relative to the root bone (its scale stays in the matrices).
    if (bones > 0 && !SetTaskBones(*task, *mesh, bones, InverseTranslationRotation(GetActualRootBone())))
    {
        SkinMeshInfo::Deallocate(task);
        return nullptr;
    }
    // 6. The weights of the active channels, 7. the output: the renderer's own buffer, sized for
    // the mesh.
    SetTaskBlendShapes(*task, *mesh, blendShapes);
    // Comes after the other steps because it reads isGPU, outStride and vertexCount from the task.
    PrepareSkinOutput(*task, flags);
    return task;
}

// Gives matrices, influences and weights to a caller that deforms the vertices itself: neither
// input nor output is set on the task. The caller chooses the space of the matrices through root.
// A mesh without usable bones gives null here, where PrepareSkinCommon would go on without them.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinCustom(const Matrix4x4f& root)
{
    Mesh* mesh = m_CachedMesh;
    if (!mesh || mesh->GetVertexCount() == 0)
        return nullptr;
    const int bones = static_cast<int>(mesh->GetBindposes().size());
    // The poses come from the bone transforms or an optimised animator's pose, or not at all.
    if (bones == 0 || mesh->GetBoneWeights().empty() || (m_Bones.empty() && !HasAnimatorBinding() && !CreateCachedAnimatorBinding()))
        return nullptr;
    // The caller indexes its matrices by the influences without checking them.
    if (!mesh->VerifyBoneIndices(static_cast<uint32_t>(bones)))
    {
        ErrorStringObject(kSkinnedInfluencesDoNotMatchBonesMessage, GetInstanceID());
        return nullptr;
    }
    const int blendShapes = WeightedBlendShapeCount();
    SkinMeshInfo* task = SkinMeshInfo::Allocate(bones, blendShapes);
    task->vertexCount = static_cast<int>(mesh->GetVertexCount());
    // The influences live in the mesh data: the reference keeps them while a job reads them.
    task->meshData = mesh->AcquireSharedMeshData();
    if (!SetTaskBones(*task, *mesh, bones, root))
    {
        SkinMeshInfo::Deallocate(task);
        return nullptr;
    }
    SetTaskBlendShapes(*task, *mesh, blendShapes);
    return task;
}

void SkinnedMeshRenderer::EndSkinningInstance()
{
    // Zero stands for no pending fence, so calling this twice in a row does no harm.
    if (m_SkinningInstance == 0)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->PutGeometryJobFence(m_SkinningInstance);
    m_SkinningInstance = 0;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinGPU(int flags, JobBatchDispatcher* dispatcher)
{
    SkinMeshInfo* task = PrepareSkinCommon(flags, dispatcher);
    if (task && task->isGPU)
    {
        // The buffer is asked for by the number of bones per vertex, so the task must have been
        // prepared first.
        task->gpuSourceBuffer = m_CachedMesh->QueryGpuSkinSourceBuffer(task->bonesPerVertex);
        // Without the skin on the device the mesh is skinned by a job after all.
        if (!task->gpuSourceBuffer)
        {
            SkinMeshInfo::Deallocate(task);
            // Without the flag the second pass cannot choose the device again, and
            // PrepareSkinOutput changes the output buffer from stream-out to a mode for CPU
            // writes.
            task = PrepareSkinCommon(flags & ~kSkinAllowGPU, dispatcher);
        }
    }
    return task;
}

// Takes the task over, so the caller must not use it afterwards. The device path and the early
// exit free it here; the job path leaves it alive, since the instruction points into it. Given an
// instruction, the method only fills it and the caller submits the batch; given null, it submits
// the job itself.
void SkinnedMeshRenderer::SkinMesh(SkinMeshInfo* task, bool lastGPUTask, GeometryJobInstruction* instruction)
{
    // The renderer has room for one fence, so the one of the previous skinning is given back
    // before a new one is stored.
    EndSkinningInstance();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (!device || !m_OutputBuffer)
    {
        SkinMeshInfo::Deallocate(task);
        return;
    }
    if (task->isGPU)
    {
        CompleteFenceInternal(task->fence);  // the bone matrices are ready
        device->UpdateSkinPoseBuffer(m_GPUPoseBuffer, task->cachedPose, task->boneCount);
        MeshBuffers buffers;
        if (m_CachedMesh->GetMeshBuffers(buffers, m_CachedMesh->GetVertexData().GetStream(0).channelMask) &&
            buffers.vertexStreamCount > 0)
        {
            device->SkinOnGPU(buffers.vertexStreams[0], static_cast<GfxBuffer*>(task->gpuSourceBuffer), m_GPUPoseBuffer,
                              m_OutputBuffer, task->vertexCount, task->bonesPerVertex, m_SkinnedChannels, lastGPUTask);
            device->GetFrameStats().AddDrawRange(0, task->vertexCount, true);
        }
        else if (lastGPUTask)
        {
            // Nothing of this mesh to skin, but the queued meshes before it still run.
            device->SkinOnGPU(VertexStreamSource{}, nullptr, nullptr, nullptr, 0, task->bonesPerVertex, m_SkinnedChannels, true);
        }
        SkinMeshInfo::Deallocate(task);
        return;
    }
    // Stored on the renderer so that drawing or clean-up can give it back through
    // EndSkinningInstance.
    m_SkinningInstance = device->CreateGeometryJobFence();
    GeometryJobInstruction own;
    GeometryJobInstruction& out = instruction ? *instruction : own;
    out = GeometryJobInstruction();
    out.fence = m_SkinningInstance;
    out.data = &task->jobData;
    out.vertexBuffer = m_OutputBuffer;
    out.vertexSize = m_OutputBufferSize;
    if (!instruction)
        device->ScheduleGeometryJobsInternal(&DeformSkinnedMeshJob, &own, 1);
}

bool SkinnedMeshRenderer::SkinMeshImmediate()
{
    // Flags of 0 rule out the device path, so the work goes out as a single geometry job, and no
    // CPU copy is made.
    SkinMeshInfo* task = PrepareSkinGPU(0, nullptr);
    if (!task)
        return false;
    SkinMesh(task, false, nullptr);
    return true;
}

// Type 0 skins the cloth renderers at once and type 1 submits the others; other values do nothing.
// The list of renderers is optional, and a type 1 call without a device leaves it unchanged.
void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int updateType, dynamic_array<SkinnedMeshRenderer*>* outRenderers)
{
    if (!gActiveSkinnedMeshes)
        return;
    if (updateType == 0)
    {
        // The cloth renderers, skinned at once: their cloths read the result before stepping.
        if (outRenderers)
            outRenderers->clear();
        for (SkinnedList::iterator it = gActiveSkinnedMeshes->begin(); it != gActiveSkinnedMeshes->end(); ++it)
        {
            SkinnedMeshRenderer& renderer = **it;
            // The device buffer is not ruled out by the flags, so it gets its size here and
            // UploadCloths can write the simulated vertices into it later.
            if (renderer.m_Cloth && renderer.ReadSkinningDataForCloth(false, kSkinToCPUOutput) && outRenderers)
                outRenderers->push_back(&renderer);
        }
        return;
    }
    if (updateType != 1)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (!device)
        return;
    // Tasks are prepared in a first pass and issued in a second, as SkinMesh must be told which
    // device task is the last and the instruction array must have its size beforehand. For the
    // order device, job, device, job this gives lastGPUTask = 2 and cpuTasks = 2.
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<SkinMeshInfo*> tasks;
    int lastGPUTask = -1, cpuTasks = 0;
    for (SkinnedList::iterator it = gActiveSkinnedMeshes->begin(); it != gActiveSkinnedMeshes->end(); ++it)
    {
        SkinnedMeshRenderer& renderer = **it;
        if (renderer.m_Cloth)
            continue;
        if (SkinMeshInfo* task = renderer.PrepareSkinGPU(kSkinAllowGPU, nullptr))
        {
            // Left out before it is counted: SkinMesh would drop such a task, and if it were the
            // last device task, the closing call would be missing.
            if (!renderer.m_OutputBuffer)
            {
                SkinMeshInfo::Deallocate(task);
                continue;
            }
            // Nothing here waits for the batch, so freeing the task is left to the job.
            task->freeAfterJob = true;
            if (task->isGPU)
                lastGPUTask = static_cast<int>(tasks.size());
            else
                ++cpuTasks;
            renderers.push_back(&renderer);
            tasks.push_back(task);
        }
    }
    // One submission for every job: the instructions on the stack for up to 38 renderers.
    GeometryJobInstruction stackInstructions[kStackInstructions];
    std::vector<GeometryJobInstruction> heapInstructions;
    GeometryJobInstruction* instructions = stackInstructions;
    // 38 jobs still fit on the stack and 39 go to the heap. The vector gets its full size at once,
    // so the instruction pointers passed to SkinMesh stay valid.
    if (cpuTasks > kStackInstructions)
    {
        heapInstructions.resize(cpuTasks);
        instructions = heapInstructions.data();
    }
    int written = 0;
    for (size_t i = 0; i < tasks.size(); ++i)
    {
        const bool gpu = tasks[i]->isGPU;
        // Only job tasks use up an instruction, which keeps the array free of gaps. For device,
        // job, device, job, the tasks at 1 and 3 fill instructions 0 and 1.
        renderers[i]->SkinMesh(tasks[i], static_cast<int>(i) == lastGPUTask, gpu ? nullptr : &instructions[written]);
        if (!gpu)
            ++written;
    }
    if (written > 0)
        device->ScheduleGeometryJobsInternal(&DeformSkinnedMeshJob, instructions, written);
    if (outRenderers)
        outRenderers->assign(renderers.begin(), renderers.end());
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    // The loops that draw renderers (rather than render nodes) come here: the mesh is drawn
    // over the skinned buffer, brought up to date first when the frame's skinning missed it.
    if (!m_CachedMesh)
        return;
    // An uploaded cloth is drawn as it is, because skinning would overwrite it with the pose of
    // the bones. Other renderers are skinned here if they are flagged or have no buffer yet, and a
    // failure draws nothing.
    if (!(m_Cloth && m_ClothUploaded) && (m_NeedsSkinning || !m_OutputBuffer))
        if (!SkinMeshImmediate())
            return;
    // The job writes the buffer that the draw below reads, so its fence is given back first,
    // including that of a job started just above.
    EndSkinningInstance();
    if (!IsGfxDevice())
        return;
    // An upload deletes the device's skin copies: only one still pending is made.
    if (m_CachedMesh->GetVerticesDirty() || m_CachedMesh->GetIndicesDirty())
        m_CachedMesh->CreateMesh();
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
    MeshRenderingData data;
    // The rendering data serves this one draw, so it is set up and cleaned up around it.
    data.Init(*m_CachedMesh, nullptr, GetInstanceID(), m_OutputBuffer);
    DrawMeshRenderingData(data, channels, subsetIndex);
    data.Cleanup();
}

// Returns the index of the new node, or -1. The tests that can fail come before
// FlattenToRenderQueue, so a failure leaves no half-filled node in the queue.
int SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag)
{
    if (!m_CachedMesh)
        return -1;
    if (m_CachedMesh->GetVerticesDirty() || m_CachedMesh->GetIndicesDirty())
        m_CachedMesh->CreateMesh();
    if (!(m_Cloth && m_ClothUploaded) && (m_NeedsSkinning || !m_OutputBuffer))
        if (!SkinMeshImmediate())
            return -1;
    EndSkinningInstance();
    const int index = FlattenToRenderQueue(queue, *this, callerValue1, callerValue2, replacementTag);
    const int32_t offset = queue.ReserveAdditionalData(sizeof(MeshRenderingData));
    // Built in the queue's own memory. Unlike in Render, the data must last until the node is
    // drawn, so its clean-up is left to the node's callback.
    MeshRenderingData* data = new (queue.GetAdditionalData(offset)) MeshRenderingData();
    data->Init(*m_CachedMesh, nullptr, GetInstanceID(), m_OutputBuffer);
    // The node is looked up after the reservation, so the reference cannot go stale should the
    // queue's storage move. The node likewise keeps an offset to its data and not a pointer.
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererSkinnedMesh;
    node.meshSmallID = m_CachedMesh->GetMeshID();
    node.rendererDataOffset = offset;
    node.draw = &DrawMeshRawFromNodeQueue;
    node.cleanup = &CleanupDrawMeshRawFromNodeQueue;
    return index;
}

// ---- bounds ----

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    // 1. The root: its translation and rotation (a mesh without skin takes its full matrix).
    Transform& root = GetActualRootBone();
    Matrix4x4f rootMatrix;
    const int rootType = static_cast<int>(root.CalculateTransformMatrix(rootMatrix));
    Mesh* mesh = m_CachedMesh;
    const bool skinned = !mesh || !mesh->GetBoneWeights().empty();
    // A cloth's vertices come scaled by the root already (its skinning input carries the scale).
    if (skinned || rootType == 0 || m_Cloth)
    {
        m_TransformInfo.worldMatrix = TranslationRotation(root);
        // The skinned vertices already contain the scale, so the matrix goes without it. A
        // mirroring scale still turns the triangles round, which is why that one bit is kept.
        m_TransformInfo.transformType = rootType & kTransformTypeOddNegativeScale;
    }
    else
    {
        m_TransformInfo.worldMatrix = rootMatrix;
        m_TransformInfo.transformType = static_cast<int>(ComputeTransformType(rootMatrix));
    }
    if (BonesPerVertex() != 1)
        m_TransformInfo.transformType |= kTransformTypeNonUniformScale;

    // 2. Bounds from the bones every time, or from the stored box in the root's space.
    if (m_UpdateWhenOffscreen && skinned && mesh)
    {
        const size_t count = mesh->GetBindposes().size();
        std::vector<Matrix4x4f> poses(count);
        MinMaxAABB box;
        if (count > 0 && CalculateAnimatedPoses(poses.data(), count) && CalculateBoneBasedBounds(poses.data(), count, box))
        {
            // The poses are world matrices, so the box comes out in world space and is then turned
            // back into the root's. If no such box can be made, the stored one below is used.
            m_TransformInfo.worldAABB = AABB(box);
            InverseTransformAABB(m_TransformInfo.worldAABB, root.GetPosition(), root.GetRotation(), m_TransformInfo.localAABB);
            return;
        }
    }
    // A mesh without skin takes its own bounds, a skinned one bounds from its bones in the root's
    // space. If neither is to be had, the box is zero and the flag stays set, so the next update
    // tries again.
    if (m_DirtyAABB)
    {
        MinMaxAABB box;
        if (mesh && mesh->GetBoneWeights().empty())
        {
            m_AABB = mesh->GetBounds();
            m_DirtyAABB = false;
        }
        else if (CalculateRootLocalSpaceBounds(box))
        {
            m_AABB = AABB(box);
            m_DirtyAABB = false;
        }
        else
            m_AABB = AABB::zero;
    }
    if (rootType == 0)
    {
        m_TransformInfo.localAABB = m_AABB;
        TransformAABB(m_AABB, TranslationRotation(root), m_TransformInfo.worldAABB);
    }
    else
    {
        // The stored box is free of the root's scale, so the full matrix is applied to it. The
        // local box is relative to the root without scale: a root at x = 10 with scale 2 takes a
        // box from -1 to 1 to 8 to 12 in the world and -2 to 2 locally.
        TransformAABB(m_AABB, rootMatrix, m_TransformInfo.worldAABB);
        Matrix4x4f local;
        const Matrix4x4f inverse = InverseTranslationRotation(root);
        MultiplyMatrices4x4(&inverse, &rootMatrix, &local);
        TransformAABB(m_AABB, local, m_TransformInfo.localAABB);
    }
}

void SkinnedMeshRenderer::GetSkinnedMeshLocalAABB(AABB& out)
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = m_BoundsDirty = false;
    }
    // The first box contains the root's scale and is computed from the bones where possible; the
    // second is the stored one, without that scale.
    out = m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& box)
{
    m_AABB = box;
    // A box set by the caller stands: with the flag clear, UpdateTransformInfo does not compute
    // another over it.
    m_DirtyAABB = false;
    BoundsChanged();
}

// Joins the mesh's per-bone boxes, each moved by its bone's pose. The result is in the space the
// poses lead to: the world for UpdateTransformInfo, the root's space for
// CalculateRootLocalSpaceBounds.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* poses, size_t count, MinMaxAABB& out)
{
    Mesh* mesh = m_CachedMesh;
    if (!mesh || !mesh->VerifyBoneIndices(static_cast<uint32_t>(count)))
        return false;
    const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    if (boxes.size() < count)
        return false;
    out = MinMaxAABB();
    for (size_t i = 0; i < count; ++i)
    {
        // Taking in an invalid box would spoil the union, so such a bone adds nothing.
        if (!boxes[i].IsValid())
            continue;
        AABB transformed;
        TransformAABB(AABB(boxes[i]), poses[i], transformed);
        out.Encapsulate(transformed);
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalSpaceBounds(MinMaxAABB& out)
{
    Mesh* mesh = m_CachedMesh;
    if (!mesh)
        return false;
    const size_t count = mesh->GetBindposes().size();
    std::vector<Matrix4x4f> poses(count);
    // The full inverse, scale included, because m_AABB is kept without the root's scale.
    const Matrix4x4f root = GetActualRootBone().GetWorldToLocalMatrix();
    // The count is tested first, so a mesh without bind poses does not ask for poses at all.
    return count > 0 && CalculateAnimatedPosesWithRoot(root, poses.data(), count) &&
           CalculateBoneBasedBounds(poses.data(), count, out);
}

// ---- baking ----

void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    Mesh* mesh = m_CachedMesh;
    if (!mesh)
        return;
    // The renderer's own transform is the root while baking.
    const PPtr<Transform> savedRoot = m_RootBone;
    m_RootBone = PPtr<Transform>();
    // Without the device flag or an output buffer, the task is meant for the direct call below and
    // gets its output pointer there.
    SkinMeshInfo* task = PrepareSkinCommon(kSkinNoOutputBuffer, nullptr);
    if (task)
    {
        // The target: the source's vertex layout and count, without skin.
        target.SetBoneWeights(nullptr, 0);
        VertexData& out = target.GetVertexDataForWrite();
        const VertexData& source = mesh->GetVertexData();
        out.Resize(source.GetVertexCount(), source.GetChannelMask(), ~source.GetChannelMask() & kVertexAllChannelsMask,
                   source.GetStreamsLayout(), source.GetChannelsLayout());
        // The whole vertices are copied first, as skinning writes only positions, normals and
        // tangents; texture coordinates and the like come from this copy.
        CopyVertexDataChannels(source.GetVertexCount(), source.GetChannelMask(), source, out);
        // The target has the source's layout, so the strides and offsets in the task hold for it
        // too.
        task->outVertices = out.GetDataPtr() + out.GetStream(0).offset;
        DeformSkinnedMesh(*task);
        SkinMeshInfo::Deallocate(task);
        // A target that shares the source's data has the same indices already, so they are copied
        // only between separate meshes.
        if (&target.GetSharedData() != &mesh->GetSharedData())
            for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
            {
                std::vector<uint32_t> indices;
                mesh->GetIndices(indices, s);
                if (s >= target.GetSubMeshCount())
                    target.SetSubMeshCount(s + 1, false);
                target.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), s, mesh->GetSubMesh(s).topology);
            }
        // Cuts off what a target with more submeshes had left: 5 in the target and 2 in the source
        // end as 2.
        target.SetSubMeshCount(mesh->GetSubMeshCount(), false);
        target.SetVertexColorsSwizzled(mesh->GetVertexColorsSwizzled());
        target.SetChannelsDirty(target.GetAvailableChannels(), true);
        // Bounds relative to the renderer's transform without scale.
        const size_t count = mesh->GetBindposes().size();
        std::vector<Matrix4x4f> poses(count);
        MinMaxAABB box;
        // The same root as for the baked vertices, so the box and the vertices are in one space.
        const Matrix4x4f root = InverseTranslationRotation(*static_cast<Transform*>(GetGameObject().QueryComponentTransform()));
        if (count > 0 && CalculateAnimatedPosesWithRoot(root, poses.data(), count) &&
            CalculateBoneBasedBounds(poses.data(), count, box))
            target.SetBounds(AABB(box));
    }
    // Put back on both paths, so a mesh that could not be skinned leaves the renderer's root
    // unchanged too.
    m_RootBone = savedRoot;
}

IMPLEMENT_REGISTER_CLASS(SkinnedMeshRenderer, SkinnedMeshRenderer, &SkinnedMeshRenderer::InitializeClass, nullptr,
                         &SkinnedMeshRenderer::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)
