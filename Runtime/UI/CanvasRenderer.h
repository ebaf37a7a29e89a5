#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
// Component.h leaves the game object incomplete; its inline accessors need the full class.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/UI/CanvasData.h"

class Mesh;
class Texture;
class Transform;

namespace UI
{
class Canvas;

// The component through which one UI element hands its geometry and drawing state to its
// canvas (class 222). Setters keep a copy and mark dirty bits; once per frame, when the canvas
// updates, only the changed parts are copied into the element's main instruction and, with a
// pop instruction, into the one drawn after all of its descendants. Main thread only.
class CanvasRenderer : public Derud::Component
{
    REGISTER_DERIVED_CLASS(CanvasRenderer, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum InstructionType
    {
        kMainInstruction = 0,
        kPopInstruction = 1,
    };
    enum SyncFlag
    {
        kSyncMain = 1,
        kSyncPop = 2,
    };
    enum DirtyFlags : uint16_t
    {
        kDirtyWorldRect = 0x001,
        kDirtyTransform = 0x002,
        kDirtyBounds = 0x004,
        kDirtyMaterial = 0x008,
        kDirtyClipRect = 0x010,
        kDirtyVertices = 0x020,
        kDirtyColor = 0x040,
        kDirtyInheritedAlpha = 0x080,
        kDirtyDepth = 0x100,
        kDirtyCulling = 0x200,
        kSyncWhileInactive = 0x400,
        kChangedBySetter = 0x800,
    };

    CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void WillDestroyComponent() override;
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    void SetMesh(Mesh* mesh);
    int GetMaterialCount() const { return (int)m_Materials.size(); }
    void SetMaterialCount(int count);
    int GetPopMaterialCount() const { return (int)m_PopMaterials.size(); }
    void SetPopMaterialCount(int count);
    void SetMaterial(Derud::Material* material, int index);
    void SetPopMaterial(Derud::Material* material, int index);
    Derud::Material* GetMaterial(int index) const;
    Derud::Material* GetPopMaterial(int index) const;
    void SetTexture(Texture* texture);
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    bool GetShouldCull() const { return m_Cull; }
    void SetShouldCull(bool cull);
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool GetClippingEnabled() const { return m_ClippingEnabled; }
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetHasPopInstruction(bool value);
    void Clear();

    void SetNextTransformChangedTriggeredByCanvas() { m_NextChangeByCanvas = true; }
    void AttachToCanvas(Canvas* canvas, InstructionType type);
    void SyncDirtyElements();
    void OnTransformChanged(int changeMask);
    void OnParentingChanged();
    void OnCanvasHierarchyChanged();
    void OnCanvasGroupChanged();

    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    Canvas* GetOwnerCanvas() const { return m_OwnerCanvas; }
    const CanvasHandle& GetMainHandle() const { return m_MainHandle; }
    const CanvasHandle& GetPopHandle() const { return m_PopHandle; }
    int GetPotentialVertexCount() const { return m_PotentialVertexCount; }
    int GetPotentialIndexCount() const { return m_PotentialIndexCount; }
    int GetRelativeDepth() const { return m_MainHandle.IsAttached() ? m_MainHandle.instructionIndex : -1; }
    int GetAbsoluteDepth() const { return m_MainHandle.IsAttached() ? m_MainHandle.absoluteIndex : -1; }
    // A renderer not yet in a canvas has no placement to compare with: its first attach marks
    // all of it dirty, so it counts as moved already, and a clipper culls it in its first frame.
    bool HasMoved() const
    {
        return !m_MainHandle.IsAttached() ||
               (m_DirtyFlags & (kDirtyWorldRect | kDirtyTransform | kDirtyBounds | kSyncWhileInactive)) != 0;
    }

protected:
    ~CanvasRenderer() override;

private:
    void SetDirty(uint16_t bits);
    void UpdatePotentialMeshCounts();
    void SyncInstruction(CanvasHandle& handle, bool pop, uint16_t flags);
    void DetachHandles();

    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    SharedMeshData* m_MeshData = nullptr;
    MinMaxAABB m_MeshBounds;
    dynamic_array<SubMesh> m_SubMeshes = dynamic_array<SubMesh>(kMemDefault);
    dynamic_array<PPtr<Derud::Material>> m_Materials = dynamic_array<PPtr<Derud::Material>>(kMemDefault);
    dynamic_array<PPtr<Derud::Material>> m_PopMaterials = dynamic_array<PPtr<Derud::Material>>(kMemDefault);
    TextureID m_Texture;
    TextureInfo m_TextureInfo;
    bool m_AlphaOnlyTexture = false;
    uint16_t m_DirtyFlags = 0;
    bool m_Cull = false;
    bool m_ClippingEnabled = false;
    ClipRect m_ClipRect;
    bool m_HasPopInstruction = false;
    Canvas* m_OwnerCanvas = nullptr;
    int m_PotentialVertexCount = 0;
    int m_PotentialIndexCount = 0;
    bool m_NextChangeByCanvas = false;
    CanvasHandle m_MainHandle;
    CanvasHandle m_PopHandle;
};

// The nearest active and enabled canvas from the game object of `transform` upward.
Canvas* FindNearestCanvas(Transform* transform);
}

template<class TransferFunction>
void UI::CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void RegisterClass_CanvasRenderer();
