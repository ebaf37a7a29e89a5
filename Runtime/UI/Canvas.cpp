/*
 * Maintains the tree of UI canvases and carries each one from its settings to its draw calls. A
 * canvas is listed either with the canvas manager, when it is a root or overrides sorting, or with
 * its parent canvas; hierarchy and transform messages move it between the two. An update waits for
 * the previous generation, fits the rect to the screen or camera, rebuilds the instruction list if
 * its order is dirty, synchronises changed renderers and schedules the batch jobs. Drawing waits
 * for those jobs and then walks the batches, entering a nested canvas where its placeholder batch
 * stands. Vertices are kept in the root canvas's space, so nested canvases are drawn with the
 * root's matrix.
 */
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CanvasBatchIntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/Material/ActiveSubShaderPass.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIGeometryJob.h"

IMPLEMENT_REGISTER_CLASS(UI::Canvas, Canvas, &UI::Canvas::InitializeClass, nullptr, &UI::Canvas::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(UI::Canvas)

namespace UI
{
namespace
{
// Floor for values set through the setters. The scale factor divides the screen size in
// UpdateCanvasRectTransform, so it must stay above zero.
constexpr float kMinimumScale = 0.0001f;
// Floor applied to the scale factor by CheckConsistency, ten times the one the setter uses.
constexpr float kMinimumConsistentScale = 0.001f;
// Used when the root's stored bucket size is 0, which means "not set".
constexpr float kDefaultBucketSize = 0.1f;
// Reported to transform listeners when the canvas has changed its own local scale silently.
constexpr int kRectTransformChangedMask = 8;

// Zero means no forcing. A positive value replaces the minimum bucket size and turns the
// proportional part off in UpdateBatches.
int gForcedCellSize = 0;
// Filled by the first successful GetDefaultUIMaterial call and forgotten in CleanupClass, so a
// later run does not reuse a destroyed object.
Derud::Material* gDefaultUIMaterial = nullptr;
// Holds each constructed canvas until its destructor runs, whether or not it is active or listed
// with the manager.
std::vector<Canvas*> gAllCanvases;

// Awake-mode bits of the object model.
constexpr int kAwakeBit1 = 1;
constexpr int kAwakeBit4 = 4;
constexpr int kAwakeBit8 = 8;

// The receiver is turned back into a Component before the downcast, so that any base-class offset
// is applied; casting the raw pointer straight to Canvas would skip that.
void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(static_cast<Derud::Component*>(receiver))->TransformChanged(data.GetInt());
}

void OnCanvasHierarchyChangedHandler(void* receiver, int, MessageData&)
{
    static_cast<Canvas*>(static_cast<Derud::Component*>(receiver))->CanvasHierarchyChanged();
}

// Sends the message with empty data through the component's transform. A component without a
// transform sends nothing.
void Broadcast(Derud::Component& component, const MessageIdentifier& message)
{
    if (Transform* transform = component.QueryComponent<Transform>())
    {
        MessageData data;
        transform->BroadcastMessageAny(message, data);
    }
}

// Walks up from `transform`, which counts as its own ancestor. A null `transform` gives false.
bool IsAncestorOrSelf(const Transform* ancestor, const Transform* transform)
{
    for (const Transform* t = transform; t != nullptr; t = t->GetParent())
        if (t == ancestor)
            return true;
    return false;
}

// The game object is tested before IsActive, so the activity question is put only to an attached
// behaviour. Null gives false.
bool IsActiveAndEnabledBehaviour(const Behaviour* behaviour)
{
    return behaviour != nullptr && behaviour->GetEnabled() && behaviour->GetGameObjectPtr() != nullptr && behaviour->IsActive();
}

// Gives 0 without a screen manager, so callers get an empty rect rather than a failure.
int ScreenWidth()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int ScreenHeight()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

// The camera-mode canvases sort by their plane distance: a value that is not finite would
// break that order, so it becomes the default, from stored data and from script alike.
float UsablePlaneDistance(float distance)
{
    return std::isfinite(distance) ? distance : 100.0f;
}
}

Canvas::Canvas(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    // The instruction data points at the batches member of the same object; the two share one
    // lifetime.
    m_CanvasData.batches = &m_Batches;
    gAllCanvases.push_back(this);
}

Canvas::~Canvas()
{
    gAllCanvases.erase(std::remove(gAllCanvases.begin(), gAllCanvases.end(), this), gAllCanvases.end());
}

void Canvas::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_Canvas, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    Derud::GameObject::RegisterMessageHandler(CLASS_Canvas, kCanvasHierarchyChanged, &OnCanvasHierarchyChangedHandler, 0);
    // When the device drops its dynamic resources, the canvases must let go of their vertex and
    // index buffers. CleanupClass has to unregister the same function.
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Register(&UnloadAllCanvases);
    InitializeCanvasManager();
}

void Canvas::CleanupClass()
{
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&UnloadAllCanvases);
    CleanupCanvasManager();
    // The material is an object of the run; the object model destroys it with the others.
    gDefaultUIMaterial = nullptr;
}

// Compares addresses only and never reads through the pointer, so it can be asked about a canvas
// that has already been destroyed. The search is linear in the number of canvases.
bool Canvas::IsLive(const Canvas* canvas)
{
    return canvas != nullptr && std::find(gAllCanvases.begin(), gAllCanvases.end(), canvas) != gAllCanvases.end();
}

void Canvas::SetForcedCellSizeForTests(int cellSize)
{
    gForcedCellSize = cellSize;
}

void Canvas::ApplyReadLimits()
{
    // A stored mode outside the enum's range falls back to world space, the mode in which the
    // canvas does not drive its rect.
    if (m_RenderMode < kScreenSpaceOverlay || m_RenderMode > kWorldSpace)
        m_RenderMode = kWorldSpace;
    // NaN has to go first: every comparison with it is false, so std::clamp would hand it back
    // unchanged. Zero then selects the default bucket size.
    if (std::isnan(m_SortingBucketNormalizedSize))
        m_SortingBucketNormalizedSize = 0.0f;
    m_SortingBucketNormalizedSize = std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
    m_PlaneDistance = UsablePlaneDistance(m_PlaneDistance);
}

void Canvas::MainThreadCleanup()
{
    // A generation still running reads the instructions and takes references on their meshes:
    // it ends before they are released.
    m_Batches.Destroy();
    ClearCanvasData(m_CanvasData);
    Super::MainThreadCleanup();
}

// Destroy waits for a running generation before the buffers go. The dirty mark makes the next
// update build them again.
void Canvas::UnloadFromGfxDevice()
{
    m_Batches.Destroy();
    MarkAllDirty();
}

void UnloadAllCanvases()
{
    for (Canvas* canvas : gAllCanvases)
        canvas->UnloadFromGfxDevice();
}

// A canvas that has left the manager counts as inactive even while its component is still enabled;
// see RemoveFromManager.
bool Canvas::IsActiveAndEnabledCanvas() const
{
    return !m_LeftManager && IsActiveAndEnabledBehaviour(this);
}

void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    MarkAllDirty();
    if ((mode & (kAwakeBit1 | kAwakeBit4)) != 0 && IsActiveAndEnabledCanvas())
    {
        // Only a mark: the rect is refitted in the next UpdateBatches, which then forces the
        // nested canvases too.
        m_RectTransformDirty = true;
        BroadcastDimensionsChanged();
    }
    if ((mode & (kAwakeBit1 | kAwakeBit4 | kAwakeBit8)) != 0)
        RefreshCachedSortingLayerValue();
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, kMinimumConsistentScale);
    ApplyReadLimits();
    CanvasManager* manager = GetCanvasManagerPtr();
    // Loading writes the override flag directly, without SetOverrideSorting, so the flag and the
    // list holding the canvas can disagree. This moves the canvas to the list its flag calls for.
    // A root needs no such repair, because it belongs to the manager either way.
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        const bool listed = manager->Contains(this);
        const bool nested = std::find(m_ParentCanvas->m_NestedCanvases.begin(), m_ParentCanvas->m_NestedCanvases.end(), this) !=
                            m_ParentCanvas->m_NestedCanvases.end();
        if (m_OverrideSorting && !listed)
        {
            if (nested)
                m_ParentCanvas->RemoveNestedCanvas(*this);
            // The parent's entry is removed first, so the canvas is not reached through both lists
            // and drawn twice.
            manager->AddCanvas(this);
        }
        else if (!m_OverrideSorting && listed)
        {
            manager->RemoveCanvas(this);
            if (!nested)
                m_ParentCanvas->AddNestedCanvas(*this);
        }
    }
    // The sorting values may just have been loaded, so the overlay order is recomputed.
    if (manager != nullptr && GetRenderMode() == kScreenSpaceOverlay)
        manager->SortList();
    if (GetGameObjectPtr() != nullptr)
    {
        // Stored data may pair a canvas with a plain transform; every size and placement of the
        // canvas is a rect's, so the plain one becomes a rect transform (children and pose kept).
        if (GetRectTransform() == nullptr)
            AddComponentUnchecked(GetGameObject(), CLASS_RectTransform, nullptr, nullptr);
        Broadcast(*this, kCanvasHierarchyChanged);
    }
    MarkAllDirty();
}

// The canvas first joins the manager as a root. The broadcast then reaches its own handler, where
// SyncTransformParent moves it below an active canvas higher up, if there is one. The left mark
// must be cleared before that, or the handler would ignore this canvas.
void Canvas::AddToManager()
{
    m_LeftManager = false;
    GetCanvasManager().AddCanvas(this);
    Broadcast(*this, kCanvasHierarchyChanged);
    UpdateCanvasInvMatrix();
    MarkAllDirty();
    // Read after the broadcast, which may have just set the parent.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkAllDirty();
}

void Canvas::RemoveFromManager()
{
    // Destroying the component alone removes it while its object stays active and it stays
    // enabled: without this mark its own hierarchy message would put it back into its parent's
    // list (where it would be reached once freed), and the canvases and renderers below would
    // find it again as theirs.
    m_LeftManager = true;
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        m_ParentCanvas->RemoveNestedCanvas(*this);
    // Also for a nested canvas: one whose override flag was read from stored data is still in the
    // manager's list until its consistency check, and the list must not keep a destroyed canvas.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvas(this);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkAllDirty();
    // Cleared before the broadcast, while the left mark hides this canvas from parent searches.
    // Active nested canvases then look further up, and LeavePlace takes them out of this canvas's
    // list.
    m_ParentCanvas = nullptr;
    Broadcast(*this, kCanvasHierarchyChanged);
    m_Batches.Destroy();
    DestroyCanvasData(m_CanvasData);
    // Canvases still listed here did not find a new parent during the broadcast, for example
    // inactive ones. Their pointer is cleared so that it cannot outlive this object.
    for (Canvas* nested : m_NestedCanvases)
        nested->m_ParentCanvas = nullptr;
    m_NestedCanvases.clear();
}

// --- the tree ------------------------------------------------------------------------------------

Canvas& Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

// Stops at the first canvas that overrides sorting. With A above B above C, where only B
// overrides, C's root is A but its sorting root is B, so C takes its sorting order from B.
const Canvas& Canvas::GetSortingRoot() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

RectTransform* Canvas::GetRectTransform() const
{
    return GetGameObjectPtr() != nullptr ? QueryComponent<RectTransform>() : nullptr;
}

void Canvas::MarkOrderDirtyRecursive()
{
    MarkOrderDirty();
    for (Canvas* nested : m_NestedCanvases)
        nested->MarkOrderDirtyRecursive();
}

// The cached bounds of a canvas include those of its nested canvases, so a change here makes the
// cache of each ancestor stale as well.
void Canvas::SetChildrenBoundsDirtyUpwards()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_ChildrenBoundsDirty = true;
}

void Canvas::AddNestedCanvas(Canvas& canvas)
{
    // Adding the same canvas twice keeps one entry, but the order is marked dirty in both cases.
    if (std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), &canvas) == m_NestedCanvases.end())
        m_NestedCanvases.push_back(&canvas);
    MarkOrderDirty();
}

void Canvas::RemoveNestedCanvas(Canvas& canvas)
{
    auto it = std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), &canvas);
    if (it != m_NestedCanvases.end())
    {
        m_NestedCanvases.erase(it);
        MarkOrderDirty();
    }
    // Runs even if the canvas was not in the list.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveAllDirtyRenderers(&canvas);
}

// Mirror of EnterPlace: a root or overriding canvas lives in the manager's list, any other in its
// parent's. Both choose by the override flag, so the flag must not change between leaving and
// entering.
void Canvas::LeavePlace(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(this);
    }
    else
        parent->RemoveNestedCanvas(*this);
}

void Canvas::EnterPlace(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
        GetCanvasManager().AddCanvas(this);
    else
        parent->AddNestedCanvas(*this);
}

// Finds the nearest active canvas above this one and moves this canvas to the matching list.
// Inactive canvases on the way are skipped, so a grandchild can attach directly to its
// grandparent.
void Canvas::SyncTransformParent()
{
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    Canvas* parent = nullptr;
    for (Transform* t = transform->GetParent(); t != nullptr; t = t->GetParent())
    {
        Canvas* candidate = t->GetGameObject().QueryComponentExactType<Canvas>();
        if (candidate != nullptr && candidate->IsActiveAndEnabledCanvas())
        {
            parent = candidate;
            break;
        }
    }
    // The messages leading here also arrive when nothing relevant has moved; stopping here avoids
    // needless dirtying.
    if (parent == m_ParentCanvas)
        return;
    // Both the old and the new chain of ancestors have to recompute their bounds, so the old one
    // is marked while the pointer to it still exists.
    if (m_ParentCanvas != nullptr)
    {
        m_ChildrenBoundsDirty = true;
        m_ParentCanvas->SetChildrenBoundsDirtyUpwards();
    }
    if (parent != nullptr)
        parent->SetChildrenBoundsDirtyUpwards();
    // Leaving uses the old parent and entering the new one. The pointer is replaced after both,
    // and the matrix is updated last because it depends on the root found through that pointer.
    LeavePlace(m_ParentCanvas);
    EnterPlace(parent);
    m_ParentCanvas = parent;
    UpdateCanvasInvMatrix();
}

// All canvases are marked dirty even when this one is inactive, since its going away can change
// who owns the renderers below. Only an active canvas looks for a parent.
void Canvas::CanvasHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkAllCanvasesDirty();
    if (IsActiveAndEnabledCanvas())
        SyncTransformParent();
}

void Canvas::TransformChanged(int changeMask)
{
    if (!IsActiveAndEnabledCanvas())
        return;
    if ((changeMask & Transform::kParentChanged) != 0)
        SyncTransformParent();
    // Sibling order decides where the nested canvas stands among its parent's instructions, so the
    // parent is marked and not this canvas.
    if ((changeMask & Transform::kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkOrderDirty();
    // The renderers below learn that their next change is this canvas moving as a whole.
    struct Walk
    {
        static void Mark(Transform& t, const Canvas* self)
        {
            Derud::GameObject& go = t.GetGameObject();
            Canvas* other = go.QueryComponentExactType<Canvas>();
            // Stops at the object of any other canvas, active or not; renderers below it are not
            // marked by this walk.
            if (other != nullptr && other != self)
                return;
            if (CanvasRenderer* renderer = go.QueryComponent<CanvasRenderer>())
                renderer->SetNextTransformChangedTriggeredByCanvas();
            for (int i = 0; i < t.GetChildrenCount(); ++i)
                Mark(t.GetChild(i), self);
        }
    };
    if (Transform* transform = QueryComponent<Transform>())
        Walk::Mark(*transform, this);
    UpdateCanvasInvMatrix();
}

void Canvas::UpdateCanvasInvMatrix()
{
    m_CanvasData.rootWorldToLocal = GetRootWorldToLocalMatrix();
    // Vertices are stored relative to the root. Moving a root leaves them valid, because the
    // root's current matrix is applied when drawing, but moving a nested canvas relative to its
    // root changes them.
    if (m_ParentCanvas != nullptr)
        MarkAllDirty();
}

// Strict ordering for the nested lists: sorting layer (outside overlay mode), then the order of
// the sorting root, then the place found in the hierarchy walk. Nested orders 2, -1, 0 come out as
// 0, 2, -1, since -1 marks a canvas the walk did not place.
bool CompareCanvasDepth(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kScreenSpaceOverlay && a->GetCachedSortingLayerValue() != b->GetCachedSortingLayerValue())
        return a->GetCachedSortingLayerValue() < b->GetCachedSortingLayerValue();
    const int orderA = a->GetSortingRoot().GetSortingOrder();
    const int orderB = b->GetSortingRoot().GetSortingOrder();
    if (orderA != orderB)
        return orderA < orderB;
    // Tested for `a` first, so two unplaced canvases compare as equal; answering true both ways
    // round would break the sort's contract.
    if (a->GetNestedOrder() == -1.0f)
        return false;
    if (b->GetNestedOrder() == -1.0f)
        return true;
    return a->GetNestedOrder() < b->GetNestedOrder();
}

// --- settings ------------------------------------------------------------------------------------

RenderMode Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    // A camera-mode root whose camera is unset or gone behaves as an overlay. The result can
    // therefore differ from the stored mode, and it changes back by itself once a camera resolves.
    if (root.m_RenderMode == kScreenSpaceCamera && root.m_Camera.Resolve() == nullptr)
        return kScreenSpaceOverlay;
    return (RenderMode)root.m_RenderMode;
}

void Canvas::SetRenderMode(int mode)
{
    // Mode belongs to the root, so a nested canvas passes the call up and its own stored value
    // stays as it was.
    if (m_ParentCanvas != nullptr)
    {
        GetRootCanvas().SetRenderMode(mode);
        return;
    }
    if (mode == m_RenderMode)
        return;
    m_RenderMode = mode;
    // An overlay does not sort by layer, so the layer goes back to the one named "Default", or to
    // 0 without a tag manager.
    if (mode == kScreenSpaceOverlay)
    {
        if (TagManager* tags = GetTagManagerPtr())
        {
            m_SortingLayerID = tags->GetSortingLayerUniqueIDFromName(DerudStr("Default"));
            m_CachedSortingLayerValue = (int16_t)tags->GetSortingLayerValueFromUniqueID(m_SortingLayerID);
        }
        else
        {
            m_SortingLayerID = 0;
            m_CachedSortingLayerValue = 0;
        }
    }
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SortList();
    UpdateCanvasRectTransform(true);
}

Camera* Canvas::GetCamera() const
{
    return GetRootCanvas().m_Camera.Resolve();
}

void Canvas::SetCamera(Camera* camera)
{
    GetRootCanvas().m_Camera = camera;
}

// The value is stored for a nested canvas as well, but only a root's distance places and sorts
// anything, so only a root marks itself dirty.
void Canvas::SetPlaneDistance(float distance)
{
    m_PlaneDistance = UsablePlaneDistance(distance);
    if (m_ParentCanvas == nullptr)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortList();
        MarkAllDirty();
    }
}

float Canvas::GetScaleFactor() const
{
    return GetRootCanvas().m_ScaleFactor;
}

void Canvas::SetScaleFactor(float scale)
{
    Canvas& root = GetRootCanvas();
    // std::max would return a NaN passed as its first argument, so the floor alone does not stop
    // it.
    if (std::isnan(scale))
        return;
    scale = std::max(scale, kMinimumScale);
    // Compared after the floor, so repeatedly setting 0 counts as setting 0.0001 and broadcasts
    // only once.
    if (scale == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = scale;
    root.UpdateCanvasRectTransform(true);
    root.BroadcastDimensionsChanged();
}

float Canvas::GetReferencePixelsPerUnit() const
{
    return GetRootCanvas().m_ReferencePixelsPerUnit;
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    // A NaN would pass the floor below and reach every graphic's size.
    if (std::isnan(value))
        return;
    Canvas& root = GetRootCanvas();
    value = std::max(value, kMinimumScale);
    if (value == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = value;
    root.BroadcastDimensionsChanged();
}

// Takes the value of the nearest canvas, going upwards, that overrides pixel perfection, or the
// root's if none does.
bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

void Canvas::SetPixelPerfect(bool value)
{
    if (value == m_PixelPerfect)
        return;
    m_PixelPerfect = value;
    BroadcastDimensionsChanged();
}

void Canvas::BroadcastDimensionsChanged()
{
    if (GetGameObjectPtr() != nullptr)
        Broadcast(*this, kOnRectTransformDimensionsChange);
}

void Canvas::SetOverrideSorting(bool value)
{
    // A root is already sorted on its own, so the override has no meaning there and is not stored.
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    if (value)
    {
        // The canvas leaves one list before it joins the other, and the flag changes in between.
        // When the manager takes it in, GetSortingRoot already stops at this canvas.
        m_ParentCanvas->RemoveNestedCanvas(*this);
        m_OverrideSorting = true;
        GetCanvasManager().AddCanvas(this);
    }
    else
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(this);
        m_OverrideSorting = false;
        m_ParentCanvas->AddNestedCanvas(*this);
    }
    m_ParentCanvas->MarkAllDirty();
    Broadcast(*this, kCanvasHierarchyChanged);
    UpdateCanvasInvMatrix();
}

int Canvas::GetSortingOrder() const
{
    return GetSortingRoot().m_SortingOrder;
}

void Canvas::SetSortingOrder(int order)
{
    // Without an override the order comes from the sorting root, so a value set here would have no
    // effect.
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    // Stored in 16 bits, so the usable range is -32768 to 32767; 40000 would be stored as -25536.
    m_SortingOrder = (int16_t)order;
    if (GetRenderMode() == kScreenSpaceOverlay)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortList();
    }
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkAllDirty();
}

int Canvas::GetSortingLayerID() const
{
    return GetSortingRoot().m_SortingLayerID;
}

void Canvas::RefreshCachedSortingLayerValue()
{
    const TagManager* tags = GetTagManagerPtr();
    m_CachedSortingLayerValue = tags != nullptr ? (int16_t)tags->GetSortingLayerValueFromUniqueID(m_SortingLayerID) : 0;
}

void Canvas::SetSortingLayerID(int id)
{
    if (GetRenderMode() == kScreenSpaceOverlay)
        return;
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    const TagManager* tags = GetTagManagerPtr();
    // An unknown layer, or any layer without a tag manager, becomes 0.
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(id))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RefreshCachedSortingLayerValue();
}

void Canvas::SetSortingLayerName(const std::string& name)
{
    const TagManager* tags = GetTagManagerPtr();
    SetSortingLayerID(tags != nullptr ? tags->GetSortingLayerUniqueIDFromName(DerudStr(name.c_str())) : 0);
}

std::string Canvas::GetSortingLayerName() const
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->GetSortingLayerNameFromUniqueID(m_SortingLayerID) : std::string();
}

int Canvas::GetTargetDisplay() const
{
    return GetRootCanvas().m_TargetDisplay;
}

void Canvas::SetTargetDisplay(int display)
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceOverlay)
        return;
    // Compared after narrowing to the stored 8 bits, so equality is judged on what would be kept.
    if ((int8_t)display != m_TargetDisplay)
        m_TargetDisplay = (int8_t)display;
}

float Canvas::GetSortingBucketNormalizedSize() const
{
    const float size = GetRootCanvas().m_SortingBucketNormalizedSize;
    // Zero stands for the default of 0.1, so an explicit size has to be greater than zero.
    return size == 0.0f ? kDefaultBucketSize : size;
}

void Canvas::SetSortingBucketNormalizedSize(float size)
{
    if (m_ParentCanvas != nullptr)
        return;
    size = std::isnan(size) ? 0.0f : std::clamp(size, 0.0f, 1.0f);
    if (size == m_SortingBucketNormalizedSize)
        return;
    m_SortingBucketNormalizedSize = size;
    MarkAllDirty();
}

Rectf Canvas::GetPixelRect() const
{
    // The camera needs no null test: GetRenderMode reports camera mode only when the root's camera
    // resolves.
    if (GetRenderMode() == kScreenSpaceCamera)
        return GetCamera()->GetCameraRect();
    return Rectf(0, 0, (float)ScreenWidth(), (float)ScreenHeight());
}

Matrix4x4f Canvas::GetRootLocalToWorldMatrix() const
{
    const Transform* transform = GetRootCanvas().QueryComponent<Transform>();
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Canvas::GetRootWorldToLocalMatrix() const
{
    // A canvas not yet attached to a game object has no transform to ask, so identity is used.
    if (GetGameObjectPtr() == nullptr)
        return Matrix4x4f::identity;
    const Transform* transform = GetRootCanvas().QueryComponent<Transform>();
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Canvas::GetProjectionMatrix() const
{
    // One world unit is one pixel, with the origin at a corner of the screen and depth from -1000
    // to 1000. The root's matrix is folded in here because the vertices are in root space, which
    // is why SetupOverlayMatrices can leave view and world at identity.
    Matrix4x4f ortho;
    ortho.SetOrtho(0, (float)ScreenWidth(), 0, (float)ScreenHeight(), -1000.0f, 1000.0f);
    return ortho * GetRootLocalToWorldMatrix();
}

void Canvas::SetupOverlayMatrices() const
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

// Recurses to the root, which starts from 1. Each nested canvas passes its parent's result on,
// with the parent's transform as the end of its own stretch of the hierarchy.
float Canvas::CalculateCanvasAlpha() const
{
    Transform* transform = QueryComponent<Transform>();
    if (m_ParentCanvas == nullptr)
        return CalculateNestedAlpha(transform, nullptr, 1.0f);
    return CalculateNestedAlpha(transform, m_ParentCanvas->QueryComponent<Transform>(), m_ParentCanvas->CalculateCanvasAlpha());
}

// --- rect transform ------------------------------------------------------------------------------

void Canvas::UpdateCanvasRectTransform(bool alignWithCamera)
{
    RectTransform* rect = GetRectTransform();
    if (rect != nullptr)
    {
        // A world-space or nested canvas keeps the rect its author gave it. The drive is released
        // only if this canvas holds it, so another driver is left alone. The stored mode is
        // tested: a camera canvas without a camera is still driven, as an overlay.
        if (m_RenderMode == kWorldSpace || m_ParentCanvas != nullptr)
        {
            if (rect->GetDrivenByObject() == this)
                rect->SetDrivenByObject(nullptr);
        }
        else
        {
            rect->SetDrivenByObject(this);
            rect->SetDrivenProperties(-1);
            rect->SetAnchorMin(Vector2f(0, 0));
            rect->SetAnchorMax(Vector2f(0, 0));
            rect->SetPivot(Vector2f(0.5f, 0.5f));
            const RenderMode mode = GetRenderMode();
            float w = (float)ScreenWidth(), h = (float)ScreenHeight();
            Camera* camera = mode == kScreenSpaceCamera ? GetCamera() : nullptr;
            if (camera != nullptr)
            {
                const Rectf pixels = camera->GetCameraRect();
                w = pixels.width;
                h = pixels.height;
            }
            const float s = m_ScaleFactor;
            float u = s;
            // With no usable pixel height the division is skipped and the scale stays at the plain
            // factor.
            if (camera != nullptr && h != 0.0f && !std::isnan(h))
            {
                // Height of the view at the canvas plane; fov * pi / 360 is half the angle in
                // radians. With a field of view of 60 and a distance of 100 this is about 115.5
                // units. For 720 pixels and factor 1 the scale becomes about 0.16, so 720 canvas
                // units fill the view.
                const float worldHeight = camera->GetOrthographic() ? 2.0f * camera->GetOrthographicSize()
                                                                     : 2.0f * m_PlaneDistance * std::tan(camera->GetFov() * kPI / 360.0f);
                u = worldHeight / h * s;
            }
            // The factor shrinks the rect while the local scale enlarges it, so the canvas still
            // covers the screen. An overlay at 1280 x 720 with factor 2 gets a 640 x 360 rect
            // scaled by 2 and centred at (640, 360).
            const Vector2f size(w / s, h / s);
            if (rect->GetSizeDelta().x != size.x || rect->GetSizeDelta().y != size.y)
                rect->SetSizeDelta(size);
            // Collects the changes made by the silent setters, so that listeners get one message
            // for all of them, or none if nothing changed.
            int mask = 0;
            const Vector3f scale = camera != nullptr ? Vector3f(u, u, u) : Vector3f(u, u, 1);
            if (rect->GetLocalScale() != scale)
            {
                rect->SetLocalScaleWithoutNotification(scale);
                rect->RecalculateTransformType();
                mask |= kRectTransformChangedMask;
            }
            if (camera != nullptr)
            {
                // Without alignment only size and scale follow the camera; position and rotation
                // stay as they are.
                if (alignWithCamera)
                    AlignCanvasRectTransformWithCamera(mask);
            }
            else
            {
                rect->SetAnchoredPosition(Vector2f(w / 2, h / 2));
                const Quaternionf rotation = rect->GetLocalRotation();
                if (!(rotation.x == 0 && rotation.y == 0 && rotation.z == 0 && rotation.w == 1))
                {
                    rect->SetLocalRotationWithoutNotification(Quaternionf::identity);
                    mask |= Transform::kRotationChanged;
                }
            }
            if (mask != 0)
                rect->SendTransformChanged(mask);
        }
    }
    // Iterates over a copy, because the messages sent while updating a nested canvas can add or
    // remove entries in the real list.
    for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
        nested->UpdateCanvasRectTransform(true);
}

void Canvas::AlignCanvasRectTransformWithCamera(int& mask)
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceCamera)
        return;
    Camera* camera = GetCamera();
    Transform* rect = QueryComponent<Transform>();
    Transform* cameraTransform = camera != nullptr ? camera->QueryComponent<Transform>() : nullptr;
    // A camera below the canvas would be carried along when the canvas moves, which would shift
    // the target again on each update, so such a canvas is not aligned.
    if (rect == nullptr || cameraTransform == nullptr || IsAncestorOrSelf(rect, cameraTransform))
        return;
    const Quaternionf rotation = cameraTransform->GetRotation();
    // The point m_PlaneDistance ahead along the camera's own z axis. An unrotated camera at (0, 0,
    // -10) with distance 100 puts the canvas at (0, 0, 90).
    const Vector3f target = cameraTransform->GetPosition() + RotateVectorByQuat(rotation, Vector3f(0, 0, m_PlaneDistance));
    if (rect->GetPosition() != target)
    {
        rect->SetPositionWithoutNotification(target);
        mask |= Transform::kPositionChanged;
    }
    const Quaternionf current = rect->GetRotation();
    // Exact comparison: a camera that stands still causes no change message, so nothing is
    // dirtied.
    if (!(current.x == rotation.x && current.y == rotation.y && current.z == rotation.z && current.w == rotation.w))
    {
        rect->SetRotationWithoutNotification(rotation);
        mask |= Transform::kRotationChanged;
    }
}

// Form for callers that do not collect a mask themselves; it sends its own message, and only if
// the canvas moved.
void Canvas::AlignCanvasRectTransformWithCamera()
{
    int mask = 0;
    AlignCanvasRectTransformWithCamera(mask);
    if (mask != 0)
        if (Transform* rect = QueryComponent<Transform>())
            rect->SendTransformChanged(mask);
}

// --- instructions --------------------------------------------------------------------------------

namespace
{
// Fills a placeholder that marks where a nested canvas is drawn among its parent's instructions.
// It has no mesh, but its rect becomes a flat box in root space, so sorting can keep it in order
// with the renderers it overlaps.
void SetNestedCanvasInstruction(Canvas& nested, UIInstruction& instruction)
{
    instruction.nestedCanvas = true;
    RectTransform* rect = nested.GetRectTransform();
    const Matrix4x4f local = rect != nullptr ? rect->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    instruction.transform = nested.GetCanvasData().rootWorldToLocal * local;
    if (rect != nullptr)
    {
        const Rectf r = rect->GetRect();
        instruction.localBounds = MinMaxAABB(Vector3f(r.x, r.y, 0), Vector3f(r.x + r.width, r.y + r.height, 0));
        TransformAABBSlow(instruction.localBounds, instruction.transform, instruction.canvasBounds);
        instruction.canvasBox.Set(instruction.canvasBounds);
    }
}

// Visits the hierarchy depth first, parents before children, which gives the instructions their
// drawing order. `counter` numbers the nested canvases in the order they are met.
void AddRenderersToCanvas(Canvas& canvas, Transform& transform, int& counter)
{
    Derud::GameObject& go = transform.GetGameObject();
    CanvasRenderer* renderer = go.QueryComponent<CanvasRenderer>();
    bool attachedHere = false;
    if (renderer != nullptr)
    {
        Canvas* nearest = FindNearestCanvas(&transform);
        if (nearest == &canvas)
        {
            renderer->AttachToCanvas(&canvas, CanvasRenderer::kMainInstruction);
            attachedHere = true;
        }
        else if (nearest != nullptr)
        {
            Canvas* nested = nearest;
            // The nearest canvas may be several levels down. Climb to the one directly below
            // `canvas`, since only direct children get a placeholder here; deeper ones are placed
            // by their own parent. The result is null if the chain does not lead to `canvas`.
            while (nested != nullptr && nested->GetParentCanvas() != &canvas)
                nested = nested->GetParentCanvas();
            // Placed once, at its first renderer. If the nested canvas has three renderers side by
            // side, the first creates the placeholder and the other two find an order other than
            // -1. An overriding canvas gets none, as the manager draws it.
            if (nested != nullptr && !nested->GetOverrideSorting() && nested->GetNestedOrder() == -1.0f)
            {
                UIInstruction& instruction = canvas.GetCanvasData().instructions.emplace_back();
                SetNestedCanvasInstruction(*nested, instruction);
                // For a placeholder, the depth is its own index in the instruction list.
                instruction.depth = (int)canvas.GetCanvasData().instructions.size() - 1;
                nested->SetNestedOrder((float)counter++);
            }
            // Everything below this renderer belongs to the other canvas, so the walk does not go
            // deeper.
            return;
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AddRenderersToCanvas(canvas, transform.GetChild(i), counter);
    // Added after the children, so the pop follows everything drawn inside this renderer's
    // subtree.
    if (attachedHere && renderer->GetHasPopInstruction())
        renderer->AttachToCanvas(&canvas, CanvasRenderer::kPopInstruction);
}
}

void Canvas::UpdateBatchOrder()
{
    if (!m_CanvasData.HasFlags(CanvasData::kOrderDirty))
        return;
    ClearCanvasData(m_CanvasData);
    // The reset must come before the walk, which uses -1 to recognise canvases it has not placed
    // yet.
    for (Canvas* nested : m_NestedCanvases)
        nested->m_NestedOrder = -1.0f;
    int counter = 0;
    if (Transform* transform = QueryComponent<Transform>())
        AddRenderersToCanvas(*this, *transform, counter);
    // Brings the list into the order of the placeholders. The drawing methods pair the nth nested
    // batch with the nth entry of this list and rely on that. Canvases without a placeholder end
    // up last.
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareCanvasDepth);
    // Runs after the sort, because it walks the nested list in its final order.
    UpdateEventIndexes();
    m_CanvasData.ClearFlags(CanvasData::kOrderDirty);
    m_CanvasData.SetFlags(CanvasData::kBatchesDirty);
}

void Canvas::UpdateEventIndexes()
{
    // Indexes run through the whole tree below the sorting root, so a change in one nested canvas
    // renumbers from the top.
    Canvas* root = const_cast<Canvas*>(&GetSortingRoot());
    int counter = 0;
    root->UpdateEventIndexes(counter);
}

// Numbers the renderers in drawing order and descends into a nested canvas wherever the
// instruction indexes leave a gap. With handles at instructions 0 and 2 and a nested canvas of
// three renderers at 1, the first handle gets 0, the nested ones 1 to 3 and the second handle 4.
void Canvas::UpdateEventIndexes(int& counter)
{
    size_t nextNested = 0;
    int position = 0;
    for (CanvasHandle* handle : m_CanvasData.handles)
    {
        if (handle == nullptr)
            continue;
        while (handle->instructionIndex > position && nextNested < m_NestedCanvases.size())
        {
            m_NestedCanvases[nextNested++]->UpdateEventIndexes(counter);
            ++position;
        }
        handle->absoluteIndex = counter++;
        ++position;
    }
    // Nested canvases that stand after the last renderer, or that were never placed, are numbered
    // at the end.
    while (nextNested < m_NestedCanvases.size())
        m_NestedCanvases[nextNested++]->UpdateEventIndexes(counter);
}

int Canvas::CalculateMinBucketSize() const
{
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
        return 120;
    const Vector2f size = rect->GetSizeDelta();
    // The larger side times the normalised size: 1280 x 720 at 0.1 gives 128.
    const double value = (double)std::max(size.x, size.y) * GetSortingBucketNormalizedSize();
    // Converting an out-of-range double to int is undefined, so only values that fit are
    // converted. NaN fails both comparisons and gives 0 as well.
    return value > 0 && value < 2e9 ? (int)value : 0;
}

void Canvas::UpdateBatches(bool forceRectTransform)
{
    // A canvas not drawn since its last generation (an overlay of a display that is not shown)
    // may still be generating: nothing below may touch its instructions before that ends.
    WaitOnBatchGeneration(m_Batches);
    bool forceNested = false;
    if (forceRectTransform || m_RectTransformDirty)
    {
        UpdateCanvasRectTransform(true);
        m_RectTransformDirty = false;
        forceNested = true;
    }
    const float alpha = CalculateCanvasAlpha();
    UpdateBatchOrder();
    // Comes after UpdateBatchOrder, so changed renderers are synchronised against the rebuilt
    // instruction list and not one about to be cleared.
    GetCanvasManager().UpdateDirtyRenderers(this);
    if (m_CanvasData.HasFlags(CanvasData::kBatchesDirty))
    {
        CanvasJobData settings;
        settings.cullDegenerate = GetRenderMode() != kWorldSpace;
        settings.bucketSize = GetSortingBucketNormalizedSize();
        // The cell is the proportional size with this as its minimum. A forced value goes in as
        // the minimum while the proportional part is set to 0, so only the forced size counts.
        settings.minBucketSize = gForcedCellSize > 0 ? gForcedCellSize : CalculateMinBucketSize();
        if (gForcedCellSize > 0)
            settings.bucketSize = 0.0f;
        // A fully transparent canvas schedules no instructions and ends up without batches, so
        // nothing of its own is drawn.
        const int count = alpha > 0.0f ? (int)m_CanvasData.instructions.size() : 0;
        ScheduleUIJobsForInstructions(m_Batches, count, m_CanvasData.instructions.data(), alpha, m_CanvasData.totalVertexCount,
                                      m_CanvasData.totalIndexCount, settings);
        m_CanvasData.ClearFlags(CanvasData::kBatchesDirty);
        // The jobs will write new bounds, so the cached unions of this canvas and its ancestors no
        // longer hold.
        SetChildrenBoundsDirtyUpwards();
    }
    // Copied because updating a nested canvas can send messages that edit the list. When this rect
    // was refitted, the nested rects are refitted too.
    for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
        nested->UpdateBatches(forceNested);
}

// --- drawing -------------------------------------------------------------------------------------

const MinMaxAABB& Canvas::EncapsulateChildrenMeshBounds()
{
    // Recomputes the cached union only after a change. The generation job writes the bounds, so it
    // has to finish first. Nested bounds are already in root space and can be merged without a
    // transform.
    if (m_ChildrenBoundsDirty)
    {
        WaitOnBatchGeneration(m_Batches);
        m_ChildrenBounds = m_Batches.bounds;
        for (Canvas* nested : m_NestedCanvases)
            m_ChildrenBounds.Encapsulate(nested->EncapsulateChildrenMeshBounds());
        m_ChildrenBoundsDirty = false;
    }
    return m_ChildrenBounds;
}

// Adds one intermediate renderer per batch. `depth` is shared by reference with the nested
// canvases, so the numbers keep rising in drawing order through the whole tree.
void Canvas::EmitWorldGeometry(Camera* camera, uint16_t& depth, bool forced)
{
    WaitOnBatchGeneration(m_Batches);
    if (!forced && camera != nullptr && !IsActiveAndEnabledBehaviour(camera))
        return;
    const int layer = GetGameObjectPtr() != nullptr ? (int)GetGameObject().GetLayer() : 0;
    const Matrix4x4f matrix = GetRootLocalToWorldMatrix();
    size_t nextNested = 0;
    for (const Batch& batch : m_Batches.batches)
    {
        // A placeholder draws nothing itself; the next nested canvas is emitted in its place.
        if (batch.nestedCanvas)
        {
            if (nextNested < m_NestedCanvases.size())
                m_NestedCanvases[nextNested++]->EmitWorldGeometry(camera, depth, forced);
            continue;
        }
        ++depth;
        DrawIntermediateRenderer(batch, matrix, layer, camera, depth);
    }
    // Without batches there are no placeholders either, so the nested canvases are visited
    // directly. Otherwise an empty parent would hide them.
    if (m_Batches.batches.empty())
        for (Canvas* nested : m_NestedCanvases)
            nested->EmitWorldGeometry(camera, depth, forced);
}

void Canvas::DrawIntermediateRenderer(const Batch& batch, const Matrix4x4f& matrix, int layer, Camera* camera, uint16_t depth)
{
    Canvas& sortingRoot = const_cast<Canvas&>(GetSortingRoot());
    // Each batch below one sorting root gets the same box, that of the whole tree. An invalid box
    // means there is nothing to enclose, and the batch is left out.
    const MinMaxAABB& bounds = sortingRoot.EncapsulateChildrenMeshBounds();
    if (!bounds.IsValid())
        return;
    CanvasBatchIntermediateRenderer* renderer =
        AddCanvasIntermediateRenderer(m_Batches.vertexBuffer, m_Batches.vertexDeclaration, m_Batches.vertexStride, m_Batches.indexBuffer,
                                      matrix, depth, AABB(bounds), batch.material, layer, 0, false, camera);
    if (renderer == nullptr)
        return;
    const uint32_t layerValue = (uint32_t)(uint16_t)sortingRoot.m_CachedSortingLayerValue;
    // Packs layer and order so that a plain unsigned comparison sorts them as signed pairs, layer
    // first. Flipping the top bit and adding 0x8000 shift negative values below zero's place:
    // layer -1 with order 5 gives 0x7FFF8005, below the 0x80008000 of layer 0 with order 0.
    const uint32_t sortingValue = ((layerValue << 16) ^ 0x80000000u) | (uint32_t)(uint16_t)(sortingRoot.m_SortingOrder + 0x8000);
    renderer->SetSortingValue(sortingValue);
    for (int i = 0; i < batch.subBatchCount; ++i)
    {
        // All batches share one sub-batch array, and each owns the run that starts at
        // firstSubBatch. Entries past the used count belong to no batch.
        const SubBatch& sub = m_Batches.subBatches[batch.firstSubBatch + i];
        renderer->AddSubBatch(sub.range, sub.properties);
    }
}

void Canvas::RenderOverlays()
{
    // The jobs write the batches and buffers read below, so they must be complete first.
    WaitOnBatchGeneration(m_Batches);
    size_t nextNested = 0;
    for (const Batch& batch : m_Batches.batches)
    {
        if (batch.nestedCanvas)
        {
            if (nextNested < m_NestedCanvases.size())
                m_NestedCanvases[nextNested++]->RenderOverlays();
            continue;
        }
        // Set for each batch, so a batch does not depend on what a nested canvas drawn before it
        // left on the device.
        SetupOverlayMatrices();
        DrawRawMesh(batch);
    }
    // As in EmitWorldGeometry: a parent without batches still lets its nested canvases draw.
    if (m_Batches.batches.empty())
        for (Canvas* nested : m_NestedCanvases)
            nested->RenderOverlays();
}

void Canvas::DrawRawMesh(const Batch& batch) const
{
    Derud::Material* material = batch.material.Resolve();
    // The material is looked up at draw time and may have been destroyed since the batch was
    // generated; the batch is then skipped.
    if (material == nullptr || m_Batches.vertexBuffer == nullptr || m_Batches.indexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    VertexStreamSource stream;
    stream.buffer = m_Batches.vertexBuffer;
    stream.stride = m_Batches.vertexStride;
    // Passes form the outer loop, so all sub-batches are drawn with one pass before the next
    // begins, and the pass is set up only once.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = Derud::SetActiveSubShaderPass(*material, pass, *g_SharedPassContext);
        if (channels == nullptr)
            continue;
        for (int i = 0; i < batch.subBatchCount; ++i)
        {
            const SubBatch& sub = m_Batches.subBatches[batch.firstSubBatch + i];
            device.SetShaderPropertiesCopied(sub.properties);
            device.DrawBuffers(m_Batches.indexBuffer, &stream, 1, &sub.range, 1, m_Batches.vertexDeclaration, *channels);
        }
    }
}

// Creates the material on first use, from the "UI/Default" shader if it is registered and from the
// general default shader otherwise. Failure returns null and is not cached, so a later call tries
// again once a shader is available.
Derud::Material* GetDefaultUIMaterial()
{
    if (gDefaultUIMaterial != nullptr)
        return gDefaultUIMaterial;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader("UI/Default");
    if (shader == nullptr)
        shader = Shader::GetDefault();
    if (shader == nullptr)
        return nullptr;
    gDefaultUIMaterial = Derud::Material::CreateMaterial(*shader, 61);
    if (gDefaultUIMaterial != nullptr)
        gDefaultUIMaterial->SetName("Default UI Material");
    return gDefaultUIMaterial;
}
}
