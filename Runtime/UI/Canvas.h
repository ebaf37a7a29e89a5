#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/UI/Batches.h"
#include "Runtime/UI/CanvasData.h"

class Camera;
class Transform;

namespace UI
{
class RectTransform;

enum RenderMode : int32_t
{
    kScreenSpaceOverlay = 0,
    kScreenSpaceCamera = 1,
    kWorldSpace = 2,
};

// The component that owns a tree of UI elements (class 223). Every canvas renderer below it
// hands it one or two instructions; the canvas keeps them in hierarchy order, regenerates its
// batches on job workers when they change and is drawn by the canvas manager over the screen,
// in front of its camera or in the world. A nested canvas keeps its own instructions and is a
// placeholder in its parent's list, unless it overrides sorting and draws as a root.
//
// Settings a nested canvas reads from its root: render mode, camera, scale factor, reference
// pixels per unit, target display and bucket size; sorting order and layer come from the
// sorting root (the first canvas up the chain that has no parent or overrides sorting).
//
// Main thread only; the generation jobs read the instruction list until the canvas waits.
class Canvas : public Behaviour
{
    REGISTER_DERIVED_CLASS(Canvas, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    Canvas(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void UnloadFromGfxDevice();

    // --- settings ------------------------------------------------------------------------------

    // The root's mode; a camera-mode root without camera counts as overlay.
    RenderMode GetRenderMode() const;
    RenderMode GetStoredRenderMode() const { return (RenderMode)m_RenderMode; }
    void SetRenderMode(int mode);
    Camera* GetCamera() const;
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance);
    float GetScaleFactor() const;
    void SetScaleFactor(float scale);
    float GetReferencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float value);
    bool GetPixelPerfect() const;
    void SetPixelPerfect(bool value);
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value);
    int GetSortingOrder() const;
    void SetSortingOrder(int order);
    int GetSortingLayerID() const;
    void SetSortingLayerID(int id);
    void SetSortingLayerName(const std::string& name);
    std::string GetSortingLayerName() const;
    int GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
    int GetTargetDisplay() const;
    void SetTargetDisplay(int display);
    float GetSortingBucketNormalizedSize() const;
    void SetSortingBucketNormalizedSize(float size);
    bool GetReceivesEvents() const { return m_ReceivesEvents; }

    Rectf GetPixelRect() const;
    Matrix4x4f GetProjectionMatrix() const;
    void SetupOverlayMatrices() const;
    Matrix4x4f GetRootLocalToWorldMatrix() const;
    Matrix4x4f GetRootWorldToLocalMatrix() const;
    float CalculateCanvasAlpha() const;

    // --- the tree ------------------------------------------------------------------------------

    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    const Canvas& GetSortingRoot() const;
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    float GetNestedOrder() const { return m_NestedOrder; }
    void SetNestedOrder(float order) { m_NestedOrder = order; }
    RectTransform* GetRectTransform() const;

    CanvasData& GetCanvasData() { return m_CanvasData; }
    const CanvasData& GetCanvasData() const { return m_CanvasData; }
    Batches& GetBatches() { return m_Batches; }
    void SetCanvasDataFlags(uint16_t bits) { m_CanvasData.SetFlags(bits); }
    void MarkOrderDirty() { m_CanvasData.SetFlags(CanvasData::kOrderDirty); }
    void MarkAllDirty() { m_CanvasData.SetFlags(CanvasData::kOrderDirty | CanvasData::kBatchesDirty); }
    // Order-dirty here and on every nested canvas below.
    void MarkOrderDirtyRecursive();

    void SyncTransformParent();
    void CanvasHierarchyChanged();
    void TransformChanged(int changeMask);
    void UpdateCanvasInvMatrix();
    void AddNestedCanvas(Canvas& canvas);
    void RemoveNestedCanvas(Canvas& canvas);

    // --- per frame -----------------------------------------------------------------------------

    void UpdateCanvasRectTransform(bool alignWithCamera);
    void AlignCanvasRectTransformWithCamera();
    void UpdateBatchOrder();
    void UpdateEventIndexes();
    void UpdateBatches(bool forceRectTransform);
    int CalculateMinBucketSize() const;

    void EmitWorldGeometry(Camera* camera, uint16_t& depth, bool forced);
    void RenderOverlays();
    void DrawRawMesh(const Batch& batch) const;
    // The union of this canvas's batches and, below, its nested canvases' (cached).
    const MinMaxAABB& EncapsulateChildrenMeshBounds();
    void SetChildrenBoundsDirtyUpwards();

    // Whether `canvas` is a canvas that exists (renderers keep a plain pointer to theirs, which
    // may have been destroyed before them).
    static bool IsLive(const Canvas* canvas);
    // From leaving the manager (disabled, deactivated or being destroyed) until it is added
    // again: no canvas or renderer below takes it as theirs then.
    bool HasLeftManager() const { return m_LeftManager; }

    // For tests: the bucket size the next generations use, whatever the settings say (0: the
    // settings).
    static void SetForcedCellSizeForTests(int cellSize);

protected:
    ~Canvas() override;

private:
    void AlignCanvasRectTransformWithCamera(int& changeMask);
    void DrawIntermediateRenderer(const Batch& batch, const Matrix4x4f& matrix, int layer, Camera* camera, uint16_t depth);
    void RefreshCachedSortingLayerValue();
    bool IsActiveAndEnabledCanvas() const;
    void BroadcastDimensionsChanged();
    void EnterPlace(Canvas* parent);
    void LeavePlace(Canvas* parent);
    void UpdateEventIndexes(int& counter);
    void ApplyReadLimits();

    int m_RenderMode = kWorldSpace;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    float m_SortingBucketNormalizedSize = 0.0f;
    int m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;

    CanvasData m_CanvasData;
    Batches m_Batches;
    Canvas* m_ParentCanvas = nullptr;
    float m_NestedOrder = -1.0f;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    MinMaxAABB m_ChildrenBounds;
    bool m_ChildrenBoundsDirty = true;
    bool m_RectTransformDirty = false;
    bool m_LeftManager = false;
    int16_t m_CachedSortingLayerValue = 0;
    std::vector<Canvas*> m_NestedCanvases;
};

// The order of nested canvases in their parent's list.
bool CompareCanvasDepth(const Canvas* a, const Canvas* b);

// The default material of UI graphics ("UI/Default", else the default shader), made once.
Derud::Material* GetDefaultUIMaterial();
// Drops every canvas's batches and buffers (graphics device reset).
void UnloadAllCanvases();
}

// Version 2 after the behaviour fields; the remapping pass meets only the camera. Values read
// are brought into the ranges the setters keep.
template<class TransferFunction>
void UI::Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Camera, "m_Camera", (TransferMetaFlags)2048);
        return;
    }
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", (TransferMetaFlags)2048);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", (TransferMetaFlags)1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", (TransferMetaFlags)1);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", (TransferMetaFlags)1);
    if constexpr (TransferFunction::IsReading())
        ApplyReadLimits();
}

void RegisterClass_Canvas();
