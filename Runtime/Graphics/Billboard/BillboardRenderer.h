#pragma once

#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

// One billboard at its game object's position (class 227): the asset's shape facing the camera
// (the shader turns it), scaled by the transform's x and y scale; the transform's rotation about
// the vertical axis only picks the atlas image (m_Rotation). Draws through the batch manager.
//
// Threads: main thread.
class BillboardRenderer : public Renderer
{
public:
    // The renderer type of billboard renderers (the culling lists are numbered by it).
    static constexpr RendererType kRendererType = kRendererBillboard;

private:
    REGISTER_DERIVED_CLASS(BillboardRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    int GetMaterialCount() const override { return m_CachedMaterial.GetInstanceID() != 0 ? 1 : 0; }
    PPtr<Derud::Material> GetMaterial(int) const override { return m_CachedMaterial; }
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return m_CachedBillboard != nullptr; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;

    PPtr<BillboardAsset> GetBillboard() const { return m_Billboard; }
    void SetBillboard(PPtr<BillboardAsset> billboard);
    BillboardAsset* GetCachedBillboard() const { return m_CachedBillboard; }

    float GetWidthScale() const { return m_WidthScale; }
    float GetHeightScale() const { return m_HeightScale; }
    float GetRotation() const { return m_Rotation; }

    // The message handlers' work.
    void OnBillboardDeleted() { m_CachedBillboard = nullptr; }
    void OnBillboardBoundsChanged();

protected:
    ~BillboardRenderer() override = default;

private:
    void UpdateCachedBillboard();
    void RenderInstance(const ChannelAssigns& channels);

    PPtr<BillboardAsset> m_Billboard;
    UserListNode m_UserNode;
    BillboardAsset* m_CachedBillboard = nullptr;
    PPtr<Derud::Material> m_CachedMaterial;
    float m_WidthScale = 1.0f;
    float m_HeightScale = 1.0f;
    float m_Rotation = 0.0f;
    float m_ExtraValue = 0.0f;  // always 0 for this renderer
};

template<class TransferFunction>
void BillboardRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Billboard, "m_Billboard");
}
