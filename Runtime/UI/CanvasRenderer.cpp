/*
 * Drawing state set on a UI element is held in member copies and passed on in two stages. Setters
 * store a value and call SetDirty, which collects bits and queues the renderer with the canvas
 * manager under its owner canvas; SyncDirtyElements later copies the marked parts into the
 * instructions behind the main and pop handles. Changes of placement mark canvases order-dirty
 * instead, and AttachToCanvas binds a handle and marks nearly everything for copying again. The
 * queue is addressed by m_OwnerCanvas, so the parenting, attach and clean-up paths take the
 * renderer out under the old owner before they change that pointer.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"

IMPLEMENT_REGISTER_CLASS(UI::CanvasRenderer, CanvasRenderer, &UI::CanvasRenderer::InitializeClass, nullptr,
                         &UI::CanvasRenderer::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasRenderer)

namespace UI
{
namespace
{
constexpr int kAlpha8Format = 1;
// Largest distance from the plane z = 0, in canvas space, at which SyncInstruction still calls an
// element flat.
constexpr float kFlatTolerance = 0.001f;

void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    // The receiver is a void pointer to the Component base, so it is cast back to that type first
    // and only then down to CanvasRenderer. The message's int is the change mask, which is why
    // this handler is registered with kMessageParameterInt.
    static_cast<CanvasRenderer*>(static_cast<Derud::Component*>(receiver))->OnTransformChanged(data.GetInt());
}

void OnCanvasGroupChangedHandler(void* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(static_cast<Derud::Component*>(receiver))->OnCanvasGroupChanged();
}

void OnCanvasHierarchyChangedHandler(void* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(static_cast<Derud::Component*>(receiver))->OnCanvasHierarchyChanged();
}

// Order-dirty on `canvas` and up its parents until (and including) the first one that
// already has instructions.
void MarkCanvasesAboveOrderDirty(Canvas* canvas)
{
    // With an empty child canvas, a parent holding 3 instructions and a grandparent, the child and
    // the parent are marked and the grandparent is not. A null canvas marks nothing.
    for (Canvas* c = canvas; c != nullptr; c = c->GetParentCanvas())
    {
        c->MarkOrderDirty();
        if (!c->GetCanvasData().instructions.empty())
            break;
    }
}

void MarkBatchesDirty(const CanvasHandle& handle)
{
    if (handle.canvasData != nullptr)
        handle.canvasData->SetFlags(CanvasData::kBatchesDirty);
}
}

// The search starts at the transform's own game object, so a canvas beside the renderer wins over
// one further up. A canvas that is disabled, inactive or has left its manager is passed over and
// the walk goes on to the parents; null means that no ancestor qualifies.
Canvas* FindNearestCanvas(Transform* transform)
{
    for (Transform* t = transform; t != nullptr; t = t->GetParent())
    {
        Canvas* canvas = t->GetGameObject().QueryComponentExactType<Canvas>();
        if (canvas != nullptr && canvas->GetEnabled() && canvas->IsActive() && !canvas->HasLeftManager())
            return canvas;
    }
    return nullptr;
}

CanvasRenderer::CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // Clear() has already released the reference and nulled the pointer if MainThreadCleanup ran,
    // so this releases only a reference that is still held.
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
}

void CanvasRenderer::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_CanvasRenderer, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    Derud::GameObject::RegisterMessageHandler(CLASS_CanvasRenderer, kCanvasGroupChanged, &OnCanvasGroupChangedHandler, 0);
    Derud::GameObject::RegisterMessageHandler(CLASS_CanvasRenderer, kCanvasHierarchyChanged, &OnCanvasHierarchyChangedHandler, 0);
}

// Bits add up until SyncDirtyElements resets them, so several setters between two syncs cost one
// copy. The bits are kept even when there is no manager to queue with, and a call with 0 queues
// the renderer without marking anything.
void CanvasRenderer::SetDirty(uint16_t bits)
{
    m_DirtyFlags |= bits;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_OwnerCanvas, this);
}

void CanvasRenderer::DetachHandles()
{
    if (m_MainHandle.IsAttached())
        RemoveCanvasRendererFromCanvas(m_MainHandle, *m_MainHandle.canvasData);
    if (m_PopHandle.IsAttached())
        RemoveCanvasRendererFromCanvas(m_PopHandle, *m_PopHandle.canvasData);
}

void CanvasRenderer::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    // The clean-up runs under the object registry's lock, which a generation job takes to
    // resolve materials: waiting for it there could wait for ever, so the wait comes first.
    WaitOnHandleGeneration(m_MainHandle);
    WaitOnHandleGeneration(m_PopHandle);
}

void CanvasRenderer::MainThreadCleanup()
{
    // Detaching waits for the generation of the canvas each handle points into.
    DetachHandles();
    // Clear() goes through SetDirty and so queues the renderer again. The removal has to follow
    // it, and has to come before the owner is nulled, or the manager would keep a pointer to a
    // destroyed component.
    Clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_OwnerCanvas, this);
    m_OwnerCanvas = nullptr;
    Super::MainThreadCleanup();
}

void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Only the owner is looked up here; no handle is attached. Marking the canvases order-dirty
    // requests the rebuild, and AttachToCanvas later sets the dirty bits for the first full copy.
    if (GetGameObjectPtr() != nullptr && IsActive() && (mode & 1) == 0 && !m_MainHandle.IsAttached())
    {
        m_OwnerCanvas = FindNearestCanvas(QueryComponent<Transform>());
        MarkCanvasesAboveOrderDirty(m_OwnerCanvas);
    }
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainHandle.canvasData != nullptr)
        m_MainHandle.canvasData->SetFlags(CanvasData::kOrderDirty);
}

// Takes one reference on the mesh's shared data and copies its bounds and sub-meshes, after
// dropping whatever the previous mesh left. Null leaves no data, no sub-meshes and freshly
// initialised bounds, and still marks the renderer dirty so that the instruction loses the old
// mesh.
void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_SubMeshes.clear_keep_memory();
    m_MeshBounds.Init();
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        const AABB& bounds = mesh->GetBounds();
        m_MeshBounds = MinMaxAABB(bounds.GetMin(), bounds.GetMax());
        const uint32_t count = mesh->GetSubMeshCount();
        if (count > (uint32_t)kMaxUISubMeshes)
            WarningStringObject(Format("Mesh has more than the %d submeshes. Extra submeshes will be ignored.", kMaxUISubMeshes), GetInstanceID());
        // All sub-meshes are stored, even past the limit; the users of the list clamp it. Of 10
        // sub-meshes, 10 are kept here but 8 are counted and copied to the instruction.
        for (uint32_t i = 0; i < count; ++i)
            m_SubMeshes.push_back(mesh->GetSubMesh(i));
    }
    SetDirty(kChangedBySetter | kDirtyVertices | kDirtyBounds | kDirtyWorldRect);
}

// Sets the number of slots that SetMaterial accepts, so it has to be called before materials are
// assigned. Slots added by growing start as empty references, and a negative count is treated as
// 0.
void CanvasRenderer::SetMaterialCount(int count)
{
    count = std::max(count, 0);
    if (count == (int)m_Materials.size())
        return;
    m_Materials.resize_initialized(count, PPtr<Derud::Material>());
    SetDirty(kChangedBySetter | kDirtyMaterial);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    count = std::max(count, 0);
    if (count == (int)m_PopMaterials.size())
        return;
    m_PopMaterials.resize_initialized(count, PPtr<Derud::Material>());
    SetDirty(kChangedBySetter | kDirtyMaterial);
}

void CanvasRenderer::SetMaterial(Derud::Material* material, int index)
{
    // The unsigned cast lets one comparison reject both ends: index -1 becomes 4294967295, which
    // is beyond any real size.
    if ((unsigned)index >= (unsigned)m_Materials.size())
    {
        ErrorStringObject("Failed setting material. Index is out of bounds.", GetInstanceID());
        return;
    }
    const PPtr<Derud::Material> value(material);
    if (m_Materials[index] == value)
        return;
    m_Materials[index] = value;
    SetDirty(kChangedBySetter | kDirtyMaterial);
}

void CanvasRenderer::SetPopMaterial(Derud::Material* material, int index)
{
    if ((unsigned)index >= (unsigned)m_PopMaterials.size())
    {
        ErrorStringObject("Failed setting material. Index is out of bounds.", GetInstanceID());
        return;
    }
    const PPtr<Derud::Material> value(material);
    if (m_PopMaterials[index] == value)
        return;
    m_PopMaterials[index] = value;
    SetDirty(kChangedBySetter | kDirtyMaterial);
}

Derud::Material* CanvasRenderer::GetMaterial(int index) const
{
    return (unsigned)index < (unsigned)m_Materials.size() ? m_Materials[index].Resolve() : nullptr;
}

// An index out of range gives null without an error message, unlike the setters.
Derud::Material* CanvasRenderer::GetPopMaterial(int index) const
{
    return (unsigned)index < (unsigned)m_PopMaterials.size() ? m_PopMaterials[index].Resolve() : nullptr;
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    const TextureID id = texture != nullptr ? texture->GetTextureID() : TextureID();
    bool alphaOnly = false;
    if (texture != nullptr && texture->IsDerivedFrom<Texture2D>())
        alphaOnly = (int)static_cast<Texture2D*>(texture)->GetDataFormat() == kAlpha8Format;
    // Compared before the members are overwritten. The alpha-only flag counts as a change of its
    // own, since it is copied into the instruction beside the texture id.
    const bool changed = id != m_Texture || alphaOnly != m_AlphaOnlyTexture;
    m_Texture = id;
    m_AlphaOnlyTexture = alphaOnly;
    if (texture != nullptr)
    {
        m_TextureInfo.texelSizeX = texture->GetTexelSizeX();
        m_TextureInfo.texelSizeY = texture->GetTexelSizeY();
        m_TextureInfo.width = (float)texture->GetDataWidth();
        m_TextureInfo.height = (float)texture->GetDataHeight();
    }
    else
        m_TextureInfo = TextureInfo();
    if (changed)
        SetDirty(kChangedBySetter | kDirtyMaterial);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    if (!(color == m_Color))
        m_Color = color;
    // Marked even when unchanged: the script side relies on a set colour being applied.
    SetDirty(kChangedBySetter | kDirtyColor);
}

void CanvasRenderer::SetShouldCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    SetDirty(kChangedBySetter | kDirtyCulling);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    // The stored rectangle matters only while clipping is on. DisableRectClipping leaves it in
    // place, so enabling again with the same rectangle must still get past this test, which the
    // m_ClippingEnabled check ensures.
    if (m_ClippingEnabled && m_ClipRect.x == rect.x && m_ClipRect.y == rect.y && m_ClipRect.width == rect.width &&
        m_ClipRect.height == rect.height)
        return;
    m_ClippingEnabled = true;
    m_ClipRect = ClipRect{rect.x, rect.y, rect.width, rect.height};
    SetDirty(kChangedBySetter | kDirtyClipRect);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_ClippingEnabled)
        return;
    m_ClippingEnabled = false;
    SetDirty(kChangedBySetter | kDirtyClipRect);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (value == m_HasPopInstruction)
        return;
    // The number of instructions changes here, not the content of one, so the owner is asked to
    // rebuild its order and no dirty bit is set.
    m_HasPopInstruction = value;
    if (Canvas::IsLive(m_OwnerCanvas))
        m_OwnerCanvas->MarkOrderDirty();
}

// Returns mesh, colour, materials and texture to their defaults. Culling, clipping, the pop
// materials and the pop setting keep their values.
void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBAf(1, 1, 1, 1);
    SetMaterialCount(0);
    SetTexture(nullptr);
    // 0xc6d combines the world rect, bounds, material, vertices and colour bits with
    // kChangedBySetter and kSyncWhileInactive. The last one lets the reset reach the instruction
    // even if the element is inactive when SyncDirtyElements runs.
    SetDirty(0xc6d);
}

// Binds either the main or the pop handle to the canvas's data. A null canvas is ignored and
// leaves the existing attachment alone.
void CanvasRenderer::AttachToCanvas(Canvas* canvas, InstructionType type)
{
    if (canvas == nullptr)
        return;
    if (m_OwnerCanvas != canvas)
    {
        // Pending changes were queued under the old owner, which must not keep this renderer.
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveDirtyRenderer(m_OwnerCanvas, this);
        m_OwnerCanvas = canvas;
    }
    CanvasHandle& handle = type == kMainInstruction ? m_MainHandle : m_PopHandle;
    AddCanvasRendererToCanvas(handle, canvas->GetCanvasData());
    // From zero, the next UpdatePotentialMeshCounts adds this element's full size to the canvas
    // totals instead of a difference. The vertices and culling bits set below make sure that it
    // runs.
    m_PotentialVertexCount = 0;
    m_PotentialIndexCount = 0;
    // 0xbff is every dirty bit except kSyncWhileInactive: a newly bound instruction has to receive
    // all of the state.
    SetDirty(0xbff);
}

// Keeps the owner's totals current by adding only the difference from what this renderer last
// contributed. If it counted 4 vertices and now has 12, the total grows by 8; if it is then
// culled, it shrinks by 12. A second call with nothing changed adds 0, so the culling and vertices
// steps of one sync can both call it.
void CanvasRenderer::UpdatePotentialMeshCounts()
{
    if (m_OwnerCanvas == nullptr)
        return;
    int vertices = 0, indices = 0;
    if (!m_Cull && m_MeshData != nullptr)
    {
        const int count = std::min((int)m_SubMeshes.size(), kMaxUISubMeshes);
        for (int i = 0; i < count; ++i)
        {
            vertices += (int)m_SubMeshes[i].vertexCount;
            indices += (int)m_SubMeshes[i].indexCount;
        }
        // The pop instruction draws the same mesh a second time, so a 4-vertex element with one
        // reserves 8 vertices.
        if (m_HasPopInstruction)
        {
            vertices *= 2;
            indices *= 2;
        }
    }
    CanvasData& data = m_OwnerCanvas->GetCanvasData();
    if (vertices != m_PotentialVertexCount)
    {
        data.totalVertexCount = (uint32_t)((int)data.totalVertexCount + vertices - m_PotentialVertexCount);
        m_PotentialVertexCount = vertices;
    }
    if (indices != m_PotentialIndexCount)
    {
        data.totalIndexCount = (uint32_t)((int)data.totalIndexCount + indices - m_PotentialIndexCount);
        m_PotentialIndexCount = indices;
    }
}

// Copies each part whose bit is set into one instruction, main or pop, which differ only in their
// material list. The order of the steps matters: the world rect is computed from the instruction's
// own transform and local bounds, so those two must be written first.
void CanvasRenderer::SyncInstruction(CanvasHandle& handle, bool pop, uint16_t flags)
{
    if (!handle.IsAttached() || handle.instructionIndex < 0 || (size_t)handle.instructionIndex >= handle.canvasData->instructions.size())
        return;
    UIInstruction& instruction = handle.canvasData->instructions[handle.instructionIndex];
    const bool bySetter = (flags & kChangedBySetter) != 0;
    const dynamic_array<PPtr<Derud::Material>>& materials = pop ? m_PopMaterials : m_Materials;
    auto usedCount = [&] {
        // A sub-mesh is drawn only if it has a material: 3 sub-meshes with 2 materials give 2.
        // Either list can change alone, so both the vertices and the material step recompute this.
        return std::min(std::min((int)m_SubMeshes.size(), (int)materials.size()), kMaxUISubMeshes);
    };
    if (flags & kDirtyDepth)
    {
        instruction.depth = handle.instructionIndex;
        MarkBatchesDirty(handle);
    }
    if (flags & kDirtyTransform)
    {
        const Transform* transform = QueryComponent<Transform>();
        Matrix4x4f world = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        // The result takes element space to the space of the canvas root, so moving the root does
        // not by itself change it.
        MultiplyMatrices3x4(handle.canvasData->rootWorldToLocal, world, instruction.transform);
        // A move without kChangedBySetter, such as one caused by the canvas, updates the matrix
        // but leaves the batches as they are. The flags are shared by the whole sync, so any
        // setter call still pending also triggers the rebuild here.
        if (bySetter)
            MarkBatchesDirty(handle);
    }
    if (flags & kDirtyCulling)
    {
        // The totals belong to the renderer, not to an instruction, and already include the
        // doubling for the pop one, so they are updated on the main pass only.
        if (!pop)
            UpdatePotentialMeshCounts();
        instruction.cull = m_Cull;
        MarkBatchesDirty(handle);
    }
    if (flags & kDirtyVertices)
    {
        if (!pop)
            UpdatePotentialMeshCounts();
        instruction.SetMeshData(m_MeshData);
        const int count = std::min((int)m_SubMeshes.size(), kMaxUISubMeshes);
        // All slots are written, so those beyond the current count do not keep sub-meshes of an
        // earlier, larger mesh.
        for (int i = 0; i < kMaxUISubMeshes; ++i)
            instruction.subMeshes[i] = i < count ? m_SubMeshes[i] : SubMesh();
        instruction.usedSubMeshCount = usedCount();
        MarkBatchesDirty(handle);
    }
    if (flags & kDirtyBounds)
    {
        instruction.localBounds = m_MeshBounds;
        MarkBatchesDirty(handle);
    }
    if (flags & kDirtyWorldRect)
    {
        if (instruction.localBounds.IsValid())
            TransformAABBSlow(instruction.localBounds, instruction.transform, instruction.canvasBounds);
        else
            instruction.canvasBounds = MinMaxAABB();
        instruction.canvasBox.Set(instruction.canvasBounds);
        // Both z extremes must lie near the canvas plane: bounds from -0.0005 to 0.0004 are flat,
        // bounds from 0 to 0.5 are not.
        instruction.flat = std::fabs(instruction.canvasBounds.m_Min.z) <= kFlatTolerance &&
                           std::fabs(instruction.canvasBounds.m_Max.z) <= kFlatTolerance;
        if (bySetter)
            MarkBatchesDirty(handle);
    }
    if (flags & kDirtyClipRect)
    {
        instruction.clippingEnabled = m_ClippingEnabled;
        instruction.clipRect = m_ClipRect;
        if (bySetter)
            MarkBatchesDirty(handle);
    }
    if (flags & kDirtyColor)
    {
        instruction.color = m_Color;
        MarkBatchesDirty(handle);
    }
    if (flags & kDirtyInheritedAlpha)
    {
        const Transform* canvasTransform = m_OwnerCanvas != nullptr ? m_OwnerCanvas->QueryComponent<Transform>() : nullptr;
        instruction.inheritedAlpha = CalculateNestedAlpha(QueryComponent<Transform>(), const_cast<Transform*>(canvasTransform), 1.0f);
        MarkBatchesDirty(handle);
    }
    if (flags & kDirtyMaterial)
    {
        const int count = std::min((int)materials.size(), kMaxUISubMeshes);
        for (int i = 0; i < kMaxUISubMeshes; ++i)
            instruction.materials[i] = i < count ? materials[i] : PPtr<Derud::Material>();
        instruction.usedSubMeshCount = usedCount();
        instruction.texture = m_Texture;
        instruction.textureInfo = m_TextureInfo;
        instruction.alphaOnlyTexture = m_AlphaOnlyTexture;
        MarkBatchesDirty(handle);
    }
}

void CanvasRenderer::SyncDirtyElements()
{
    // An early return here or below keeps the bits, so the changes are still pending when the
    // renderer is attached or becomes active.
    if (!m_MainHandle.IsAttached() || m_DirtyFlags == 0)
        return;
    const bool active = GetGameObjectPtr() != nullptr && IsActive();
    if (!active && (m_DirtyFlags & kSyncWhileInactive) == 0)
        return;
    // Both instructions get the same set of flags, and the bits are cleared only after the pop
    // pass, which would otherwise miss the changes.
    const uint16_t flags = m_DirtyFlags;
    SyncInstruction(m_MainHandle, false, flags);
    if (m_PopHandle.IsAttached())
        SyncInstruction(m_PopHandle, true, flags);
    m_DirtyFlags = 0;
}

// Handles one kind of change per message, in order of precedence: a mask with both a new parent
// and a new position takes the parent path alone, because attaching to a canvas marks the
// placement dirty anyway.
void CanvasRenderer::OnTransformChanged(int changeMask)
{
    if (m_NextChangeByCanvas)
    {
        // The mark covers a single message and is used up even when the test below fails and the
        // change is treated as an ordinary one.
        m_NextChangeByCanvas = false;
        const bool pixelPerfect = Canvas::IsLive(m_OwnerCanvas) && m_OwnerCanvas->GetRenderMode() != kWorldSpace && m_OwnerCanvas->GetPixelPerfect();
        if ((changeMask & Transform::kInheritedChange) != 0 && !pixelPerfect)
        {
            // Without kChangedBySetter, SyncInstruction refreshes matrix, bounds and clip rect but
            // does not request new batches for them.
            SetDirty(kDirtyWorldRect | kDirtyTransform | kDirtyClipRect);
            return;
        }
    }
    if ((changeMask & Transform::kParentChanged) != 0)
    {
        OnParentingChanged();
        if (m_OwnerCanvas == nullptr && !m_MainHandle.IsAttached())
            SetDirty(0);
        return;
    }
    if ((changeMask & Transform::kSiblingOrderChanged) != 0)
    {
        if (m_MainHandle.IsAttached())
            m_MainHandle.canvasData->SetFlags(CanvasData::kOrderDirty);
        return;
    }
    if ((changeMask & (Transform::kPositionChanged | Transform::kRotationChanged | Transform::kScaleChanged)) != 0 &&
        Canvas::IsLive(m_OwnerCanvas) && m_OwnerCanvas->GetPixelPerfect() && m_OwnerCanvas->GetRenderMode() != kWorldSpace)
    {
        // On a pixel-perfect screen canvas a move can change how the element snaps to pixels, so
        // its game object is told that the dimensions changed, and no dirty bits are set here.
        MessageData data;
        GetGameObject().SendMessageAny(kOnRectTransformDimensionsChange, data);
        return;
    }
    SetDirty(kChangedBySetter | kDirtyWorldRect | kDirtyTransform | kDirtyClipRect);
}

void CanvasRenderer::OnParentingChanged()
{
    // The old owner is kept aside because it needs a new order too, having lost this element. It
    // is used only if Canvas::IsLive accepts it.
    Canvas* old = Canvas::IsLive(m_OwnerCanvas) ? m_OwnerCanvas : nullptr;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_OwnerCanvas, this);
    m_OwnerCanvas = FindNearestCanvas(QueryComponent<Transform>());
    if (m_OwnerCanvas == nullptr)
    {
        if (old != nullptr && m_MainHandle.IsAttached())
            old->MarkOrderDirty();
        return;
    }
    m_OwnerCanvas->MarkOrderDirty();
    if (old != nullptr && old != m_OwnerCanvas)
        old->MarkOrderDirty();
    // The new owner is already marked, so the walk starts at its parent; a root canvas has none
    // and the call then does nothing.
    MarkCanvasesAboveOrderDirty(m_OwnerCanvas->GetParentCanvas());
}

// The owner pointer is needed for the marking and for leaving the queue, so it is nulled last.
// Collected dirty bits stay, and a later attach or parent change supplies a new owner.
void CanvasRenderer::OnCanvasHierarchyChanged()
{
    if (Canvas::IsLive(m_OwnerCanvas))
        MarkCanvasesAboveOrderDirty(m_OwnerCanvas);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_OwnerCanvas, this);
    m_OwnerCanvas = nullptr;
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    SetDirty(kChangedBySetter | kDirtyInheritedAlpha);
}
}
