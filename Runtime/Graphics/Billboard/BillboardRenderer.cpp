/*
 * Connects a billboard asset to the renderer system: it caches the resolved asset, derives the
 * placement, scales and image angle from the transform, and hands the drawing to the batch
 * manager. Loading or assigning an asset goes through UpdateCachedBillboard, which also joins the
 * asset's user list; the asset's delete and bounds messages come back through the two handlers.
 * UpdateTransformInfo must have run before a batched draw, because that path reads the scales and
 * angle it stores. Both draw paths skip a renderer whose cached asset is null.
 */
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
BillboardRenderer& Receiver(void* receiver)
{
    // The pointer is taken as a Component first, then downcast; going from void* straight to the
    // derived type would skip any base-class pointer adjustment.
    return *static_cast<BillboardRenderer*>(static_cast<Derud::Component*>(receiver));
}
void OnDidDeleteBillboard(void* receiver, int, MessageData&) { Receiver(receiver).OnBillboardDeleted(); }
void OnDidModifyBillboardBounds(void* receiver, int, MessageData&) { Receiver(receiver).OnBillboardBoundsChanged(); }
} // namespace

BillboardRenderer::BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererType, label, mode), m_UserNode(*this)
{
    m_CastShadows = 0;
    m_ReceiveShadows = false;
    SetLightProbeUsage(0);
    m_ReflectionProbeUsage = 0;
}

void BillboardRenderer::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_BillboardRenderer, kDidDeleteBillboard, &OnDidDeleteBillboard, CLASS_BillboardAsset);
    Derud::GameObject::RegisterMessageHandler(CLASS_BillboardRenderer, kDidModifyBillboardBounds, &OnDidModifyBillboardBounds,
                                              CLASS_BillboardAsset);
}

void BillboardRenderer::MainThreadCleanup()
{
    m_UserNode.Clear();
    m_CachedBillboard = nullptr;
    Super::MainThreadCleanup();
}

void BillboardRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedBillboard();
    // Needed although UpdateCachedBillboard also calls it: that method returns early when the
    // resolved asset is unchanged, as when the same object is loaded again.
    BoundsChanged();
}

void BillboardRenderer::SetBillboard(PPtr<BillboardAsset> billboard)
{
    if (billboard.GetInstanceID() == m_Billboard.GetInstanceID())
        return;
    m_Billboard = billboard;
    UpdateCachedBillboard();
}

void BillboardRenderer::UpdateCachedBillboard()
{
    BillboardAsset* asset = m_Billboard.Resolve();
    if (asset == m_CachedBillboard)
        return;
    m_CachedBillboard = asset;
    m_CachedMaterial = asset != nullptr ? asset->GetMaterial() : PPtr<Derud::Material>();
    m_TransformDirty = true;
    BoundsChanged();
    // Leaves the previous asset's user list before joining the new one; with no asset the node
    // stays unlinked.
    m_UserNode.Clear();
    if (asset != nullptr)
        asset->GetUsers().AddUser(m_UserNode);
}

void BillboardRenderer::OnBillboardBoundsChanged()
{
    m_TransformDirty = true;
    BoundsChanged();
}

void BillboardRenderer::UpdateLocalAABB()
{
    // Without an asset the box is a zero-sized one at the local origin.
    m_TransformInfo.localAABB = m_CachedBillboard != nullptr ? m_CachedBillboard->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void BillboardRenderer::UpdateTransformInfo()
{
    // Copied before the base call, so the test below uses the state on entry whatever the base
    // update does to the flag.
    const bool transformDirty = m_TransformDirty;
    Super::UpdateTransformInfo();
    if (!transformDirty)
        return;
    Transform& transform = GetTransform();
    const Quaternionf rotation = transform.GetRotation();
    const Vector3f scale = transform.GetWorldScaleLossy();
    const Vector3f position = transform.GetPosition();
    m_WidthScale = scale.x;
    m_HeightScale = scale.y;
    const float kTwoPi = 6.2831855f;
    const float a = QuaternionToEuler(rotation, math::kRotationOrderZXY).y;
    // Wraps the angle into one turn from zero. For a = -1.5708, a / kTwoPi is -0.25, its floor is
    // -1, and the result is about 4.7124.
    m_Rotation = a - std::floor(a / kTwoPi) * kTwoPi;
    // Placed and scaled, never turned: the shader faces the camera.
    Matrix4x4f world;
    // The x scale also serves as depth, so the transform's z scale has no effect: a scale of (2,
    // 3, 5) gives (2, 3, 2).
    world.SetTRS(position, Quaternionf::identity, Vector3f(scale.x, scale.y, scale.x));
    m_TransformInfo.worldMatrix = world;
    TransformAABB(m_TransformInfo.localAABB, world, m_TransformInfo.worldAABB);
}

void BillboardRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_CachedBillboard == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
    RenderInstance(channels);
}

void BillboardRenderer::RenderInstance(const ChannelAssigns& channels)
{
    // Unit scales, because the world matrix already holds the transform's scale; passing a width
    // scale of 2 here as well would widen the billboard 4 times.
    BillboardBatchManager::Get().DrawSingleBillboard(channels, m_CachedBillboard->GetSharedData(), 1.0f, 1.0f, m_Rotation, m_ExtraValue,
                                                     GetInstanceID());
}

// Batched: one expansion of every billboard at its position (the matrix holds no rotation, and
// its scale reaches the expansion as the width and height scales). Otherwise each one is drawn
// under its own matrix.
void BillboardRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    if (data.count <= 0)
        return;
    auto of = [&](int i) -> BillboardRenderer& {
        return *static_cast<BillboardRenderer*>(static_cast<Renderer*>(data.entries[i].renderer));
    };
    GfxDevice& device = GetGfxDevice();
    // The first entry's properties are set once, ahead of both paths; those of later entries are
    // not read.
    if (of(0).m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(of(0).m_CustomProperties);
    BillboardBatchManager& batches = BillboardBatchManager::Get();
    if (data.batching)
    {
        batches.BeginBatch((size_t)data.count);
        for (int i = 0; i < data.count; ++i)
        {
            const BillboardRenderer& renderer = of(i);
            if (renderer.m_CachedBillboard != nullptr)
                batches.AddBatchInstance(renderer.m_CachedBillboard->GetSharedData(), data.entries[i].worldMatrix.GetPosition(),
                                         renderer.m_WidthScale, renderer.m_HeightScale, renderer.m_Rotation, renderer.m_ExtraValue);
        }
        batches.EndBatchAndSubmit(channels);
        return;
    }
    for (int i = 0; i < data.count; ++i)
    {
        BillboardRenderer& renderer = of(i);
        if (renderer.m_CachedBillboard == nullptr)
            continue;
        // Set before each draw, since RenderInstance passes neither position nor scale.
        device.SetWorldMatrixAndType(data.entries[i].worldMatrix, (TransformType)data.entries[i].transformType);
        renderer.RenderInstance(channels);
    }
}

IMPLEMENT_CLASS_INIT_ONLY(BillboardRenderer)
IMPLEMENT_OBJECT_SERIALIZE(BillboardRenderer)
