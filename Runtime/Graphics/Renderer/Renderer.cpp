/*
 * Keeps each renderer in step with the scene that culling reads: transform, layer, material and
 * visibility changes mark it dirty or queue it, and UpdateAllRenderersInternal later adds it to
 * the scene, refreshes it or takes it out. m_SceneHandle links the two sides; -1 means not in the
 * scene, and every write to a scene node depends on that test. Entering the scene goes through the
 * update list, while leaving it happens at once. InitializeClass must run before anything can be
 * queued, since it creates the two shared lists.
 */
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererAnimationBinding.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Geometry/ObjectBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

namespace
{
typedef List<ListNode<Renderer>> RendererList;
// Both lists are null before InitializeClass and after CleanupClass, so code that queues a
// renderer tests the pointer first. A renderer has a single node, so it waits in at most one of
// the two lists.
RendererList* gRenderersToUpdate = nullptr;
RendererList* gNextFrameUpdateRenderers = nullptr;
PPtr<Transform> gIdentityTransform;
void (*gLODGroupRemovalCallback)(LODGroup&, Renderer&) = nullptr;

// The will-render flag of the scene node: a component handles "OnWillRenderObject".
const uint32_t kSupportsOnWillRenderObject = 16;

void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    // The void pointer has to return to Component before the downcast: Renderer has a second base,
    // BaseRenderer, and a direct cast from void would skip any pointer adjustment.
    static_cast<Renderer*>(static_cast<Derud::Component*>(receiver))->TransformChanged(data.GetInt());
}

void OnLayerChangedHandler(void* receiver, int, MessageData&)
{
    static_cast<Renderer*>(static_cast<Derud::Component*>(receiver))->LayerMaskChanged();
}
} // namespace

Renderer::Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), BaseRenderer(type), m_Materials(label), m_SubsetIndices(label), m_UpdateNode(this)
{
    m_ReflectionProbeUsage = 1;
    m_LightProbeUsage = 1;
}

// The scene is left directly and not through RemoveFromScene, so no became-invisible message or
// event goes out from an object that is already being destroyed.
Renderer::~Renderer()
{
    // A renderer destroyed without its clean-up (unloading) must still leave the scene: the
    // scene would otherwise hand culling a dead renderer.
    if (m_SceneHandle != -1)
        GetRendererScene().RemoveRenderer(m_SceneHandle);
    ClearCustomProperties();
}

namespace
{
// The game object as the bounds templates read it: components by class, the transform typed.
struct GameObjectBoundsView
{
    // Member names and signatures must match what the bounds templates call. The view only borrows
    // the game object and must not outlive it.
    Derud::GameObject& gameObject;
    Derud::Component* QueryComponentImplementation(int classID) { return gameObject.QueryComponentImplementation(classID); }
    Transform& QueryComponentTransform() { return *static_cast<Transform*>(gameObject.QueryComponentTransform()); }
};

bool GameObjectLocalBounds(Derud::GameObject& gameObject, AABB& result)
{
    if (gameObject.QueryComponentTransform() == nullptr)
        return false;   // a damaged object without a transform has no local space
    GameObjectBoundsView view{gameObject};
    return CalculateLocalAABB<Renderer>(view, result);
}
}

bool CalculateWorldAABB(Derud::GameObject& gameObject, AABB& result)
{
    GameObjectBoundsView view{gameObject};
    // The explicit template argument selects the template from the bounds headers, so this is not
    // a call of the function itself.
    return CalculateWorldAABB<Renderer>(view, result);
}

void Renderer::InitializeClass()
{
    gRenderersToUpdate = DERUD_NEW(RendererList, kMemRenderer)();
    gNextFrameUpdateRenderers = DERUD_NEW(RendererList, kMemRenderer)();
    // Registered for the base class Renderer; the int parameter carries the change bits that
    // OnTransformChangedHandler reads from the message.
    Derud::GameObject::RegisterMessageHandler(CLASS_Renderer, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    Derud::GameObject::RegisterMessageHandler(CLASS_Renderer, kLayerChanged, &OnLayerChangedHandler, kMessageParameterNone);
    InitializeRendererAnimationBindingInterface();
    SetGameObjectLocalBoundsFunction(&GameObjectLocalBounds);
}

void Renderer::MarkDependencies(GarbageCollectorThreadState& thread) const
{
    // Materials and the probe anchor are held by instance ID only, so without these marks the
    // collection of unused assets would not see that this renderer uses them.
    for (const PPtr<Derud::Material>& material : m_Materials)
        MarkInstanceIDAsRoot(material.GetInstanceID(), thread);
    MarkInstanceIDAsRoot(m_ProbeAnchor.GetInstanceID(), thread);
}

void Renderer::PostInitializeClass()
{
    // The identity transform is made on first use (GetIdentityTransform): made here, every
    // object model would own a hidden game object whether or not anything is static-batched.
}

Transform* Renderer::GetIdentityTransform()
{
    // Resolving on each call makes the function recover when the hidden object has been destroyed
    // in the meantime: a new one is then created and remembered.
    if (Transform* existing = gIdentityTransform.Resolve())
        return existing;
    Derud::GameObject* gameObject = CreateObjectFromCode<Derud::GameObject>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    Transform* transform = CreateObjectFromCode<Transform>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    Derud::GameObject::AddComponentInternal(*gameObject, *transform);
    gameObject->SetHideFlags(Derud::Material::kDefaultMaterialHideFlags);
    gIdentityTransform = transform;
    return transform;
}

void Renderer::CleanupClass()
{
    CleanupRendererAnimationBindingInterface();
    SetGameObjectLocalBoundsFunction(nullptr);
    // Only the reference is dropped here; the hidden game object itself is not destroyed by this
    // function.
    gIdentityTransform = PPtr<Transform>();
    DERUD_DELETE(gRenderersToUpdate, kMemRenderer);
    DERUD_DELETE(gNextFrameUpdateRenderers, kMemRenderer);
    gRenderersToUpdate = gNextFrameUpdateRenderers = nullptr;
}

// --- update lists and the scene ----------------------------------------------------------------------

void Renderer::UpdateAllRenderersInternal(bool includeDeferred)
{
    if (gRenderersToUpdate == nullptr)
        return;
    // Renderers deferred by an earlier pass join the walk only on request; otherwise they stay in
    // their own list.
    if (includeDeferred)
        gRenderersToUpdate->append(*gNextFrameUpdateRenderers);
    // Requests made by the updates land at the front, behind the walk, and wait.
    RendererList::iterator it = gRenderersToUpdate->begin();
    while (it != gRenderersToUpdate->end())
    {
        RendererList::iterator next = it;
        ++next;
        Renderer& renderer = **it;
        // The node is unlinked before the update, so the update finds it free and may queue the
        // same renderer again. The successor was taken beforehand because unlinking invalidates
        // the way onward from this node.
        it->RemoveFromList();
        renderer.UpdateRenderer();
        it = next;
    }
    // What is left are the requests made during the walk. They move to the deferred list, so a
    // renderer that queues itself on each update cannot keep this loop running forever.
    gNextFrameUpdateRenderers->append(*gRenderersToUpdate);
}

bool Renderer::ShouldBeInScene() const
{
    // The game object pointer is tested before GetGameObject() is used, so a renderer without a
    // game object is simply out of the scene.
    return m_Enabled && m_Visible && GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
}

void Renderer::UpdateRenderer()
{
    // The state is evaluated again here because it may have changed since the renderer was queued;
    // a renderer disabled in the meantime is removed instead of added.
    if (ShouldBeInScene())
    {
        AddToScene();
        UpdateSceneHandle();
    }
    else
        RemoveFromScene();
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool should = ShouldBeInScene();
    // Nothing to do when the scene already agrees. A node that is still queued may stay there,
    // since UpdateRenderer decides afresh.
    if (should == IsInScene())
        return;
    if (should)
    {
        // Only queued here: the scene node is created by the next update pass, so IsInScene()
        // stays false until then.
        if (!m_UpdateNode.IsInList() && gRenderersToUpdate != nullptr)
            gRenderersToUpdate->push_front(m_UpdateNode);
    }
    else
    {
        RemoveFromScene();
        m_UpdateNode.RemoveFromList();
        InvokeEvent(kBecameInvisibleEvent);
    }
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passes the unchanged visible flag merely to have the scene membership worked out again with
    // the new enabled state.
    SetVisible(m_Visible);
}

void Renderer::UpdateManagerState(bool needsUpdate)
{
    // A node in the deferred list counts as queued too, so asking for an update does not pull it
    // forward into the current list.
    if (m_UpdateNode.IsInList() == needsUpdate)
        return;
    if (needsUpdate)
    {
        if (gRenderersToUpdate != nullptr)
            gRenderersToUpdate->push_front(m_UpdateNode);
    }
    else
        m_UpdateNode.RemoveFromList();
}

void Renderer::AddToScene()
{
    if (m_SceneHandle != -1)
        return;
    AABB bounds;
    GetWorldAABB(bounds);
    m_SceneHandle = GetRendererScene().AddRenderer(this, bounds, GetLayer());
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    // Visibility must be read while the handle is still valid. The handle is cleared before the
    // notification, so handlers that run from it already find the renderer out of the scene.
    const bool wasVisible = IsVisibleInScene();
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::UpdateSceneHandle()
{
    if (m_SceneHandle == -1)
        return;
    RendererScene& scene = GetRendererScene();
    // Writes the world box straight into the scene's own storage. Clearing boundsQueued afterwards
    // lets the next BoundsChanged queue this handle again.
    GetWorldAABB(scene.GetBounds(m_SceneHandle));
    RendererSceneNode& node = scene.GetNode(m_SceneHandle);
    node.boundsQueued = 0;
    node.willRender = (GetGameObject().GetSupportedMessages() & kSupportsOnWillRenderObject) != 0 ? 1 : 0;
    node.layer = GetLayer();
    UpdateLODGroup();
}

void Renderer::SetLODGroupRemovalCallback(void (*callback)(LODGroup& group, Renderer& renderer))
{
    gLODGroupRemovalCallback = callback;
}

void Renderer::UpdateLODGroup()
{
    if (m_SceneHandle == -1)
        return;
    RendererSceneNode& node = GetRendererScene().GetNode(m_SceneHandle);
    node.reserved = 0;
    node.lodManagerIndex = 0;
    // Without a LOD group both index and mask become 0, which also wipes the values of a group the
    // renderer has just left.
    node.lodGroupIndex = m_LODGroup != nullptr ? m_LODGroupIndex : 0;
    node.lodMask = m_LODGroup != nullptr ? m_LODMask : 0;
}

void Renderer::BoundsChanged()
{
    // The flag is set even outside the scene, so the local box is recomputed when it is next
    // needed. Within the scene, boundsQueued keeps the handle from being queued twice, however
    // many changes arrive before the next refresh.
    m_BoundsDirty = true;
    if (m_SceneHandle == -1)
        return;
    RendererScene& scene = GetRendererScene();
    RendererSceneNode& node = scene.GetNode(m_SceneHandle);
    if (node.boundsQueued == 0)
    {
        scene.AddDirtyBounds(m_SceneHandle);
        node.boundsQueued = 1;
    }
}

void Renderer::TransformChanged(int)
{
    m_TransformDirty = true;
    BoundsChanged();
}

void Renderer::LayerMaskChanged()
{
    // Outside the scene nothing needs storing, because AddToScene passes the current layer.
    if (m_SceneHandle != -1)
        GetRendererScene().GetNode(m_SceneHandle).layer = GetLayer();
}

void Renderer::SupportedMessagesDidChange(int bits)
{
    Super::SupportedMessagesDidChange(bits);
    if (m_SceneHandle != -1)
        GetRendererScene().GetNode(m_SceneHandle).willRender = (GetGameObject().GetSupportedMessages() & kSupportsOnWillRenderObject) != 0 ? 1 : 0;
}

void Renderer::Deactivate(Derud::DeactivateOperation operation)
{
    // Leaving the scene may still send the became-invisible message, so the game object must be
    // reachable at this point.
    Super::Deactivate(operation);
    RemoveFromScene();
    m_UpdateNode.RemoveFromList();
}

// --- visibility ----------------------------------------------------------------------------------------

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    InvokeEvent(kBecameVisibleEvent);
    MessageData data;
    SendMessageAny(kBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    // The reverse of RendererBecameVisible: there the event precedes the message, here the message
    // goes first.
    MessageData data;
    SendMessageAny(kBecameInvisible, data);
    InvokeEvent(kBecameInvisibleEvent);
}

int Renderer::GetLayer() const
{
    return GetGameObjectPtr() != nullptr ? (int)GetGameObject().GetLayer() : 0;
}

// --- transform -----------------------------------------------------------------------------------------

Transform& Renderer::GetTransform()
{
    // A non-empty subset table marks a statically batched renderer. Its space is that of the batch
    // root, or the identity transform when the root does not resolve; its own transform is then
    // ignored.
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot.Resolve())
            return *root;
        return *GetIdentityTransform();
    }
    return *static_cast<Transform*>(GetGameObject().QueryComponentTransform());
}

Matrix4x4f Renderer::GetWorldToLocalMatrix()
{
    return GetTransform().GetWorldToLocalMatrix();
}

Matrix4x4f Renderer::GetLocalToWorldMatrix()
{
    return GetTransform().GetLocalToWorldMatrix();
}

void Renderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
        m_TransformInfo.transformType = (int)transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Comes last because it combines the matrix and the local box refreshed above. It runs on
    // every call, as either of them may have changed alone.
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// --- materials and subsets -------------------------------------------------------------------------------

int Renderer::GetSubsetIndex(int index) const
{
    // An empty table means that slot n draws subset n. With a table the index is not checked, so
    // callers must stay below its size.
    return m_SubsetIndices.empty() ? index : (int)m_SubsetIndices[(size_t)index];
}

void Renderer::SetSubsetIndex(int slot, int subset)
{
    if (m_SubsetIndices.empty())
    {
        // The first call turns the implicit mapping into an explicit one. With three materials the
        // table becomes {0, 1, 2}, and SetSubsetIndex(1, 5) then gives {0, 5, 2}. From here on
        // GetTransform treats the renderer as batched.
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = (uint32_t)i;
    }
    if (slot >= 0 && (size_t)slot < m_SubsetIndices.size())
        m_SubsetIndices[(size_t)slot] = (uint32_t)subset;
    BoundsChanged();
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || (size_t)count == m_Materials.size())
        return;
    // Added slots start as null materials. The subset table is healed right after, since it must
    // be empty or as long as the material list.
    m_Materials.resize_initialized((size_t)count, PPtr<Derud::Material>());
    HealSubsetIndices();
    BoundsChanged();
}

void Renderer::SetMaterial(PPtr<Derud::Material> material, int slot)
{
    if (slot < 0 || (size_t)slot >= m_Materials.size())
        return;
    m_Materials[(size_t)slot] = material;
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    BoundsChanged();
}

void Renderer::HealSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    // Only added entries are filled, each with its own slot number: {5, 7} grown to four materials
    // becomes {5, 7, 2, 3}. When the table shrinks the loop does not run and the surplus is cut
    // off.
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = (uint32_t)i;
    BoundsChanged();
}

Derud::Material* Renderer::GetAndAssignInstantiatedMaterial(int slot, bool allowInEditMode)
{
    if (slot < 0)
        return nullptr;
    Derud::Material* instance;
    if (slot < GetMaterialCount())
    {
        Derud::Material* current = m_Materials[(size_t)slot].Resolve();
        instance = Derud::Material::GetInstantiatedMaterial(current, *this, allowInEditMode);
        // A refused copy (null) leaves the slot's material where it is.
        if (instance == current || instance == nullptr)
            return instance;
    }
    else
        instance = Derud::Material::GetInstantiatedMaterial(nullptr, *this, allowInEditMode);
    // Grows the list for a slot past its end and never shrinks it: slot 3 with one material gives
    // four slots, of which 1 and 2 stay null.
    SetMaterialCount(std::max(GetMaterialCount(), slot + 1));
    m_Materials[(size_t)slot] = instance;
    return instance;
}

// --- lightmaps and sorting -------------------------------------------------------------------------------

void Renderer::SetLightmapIndexInt(int index, LightmapType type)
{
    // Accepts -1 and 0 up to kNoLightmap - 1. Anything else is stored as -1 and reported, so an
    // invalid index never reaches the renderer's data.
    if (index == -1 || (index >= 0 && index < kNoLightmap))
    {
        SetLightmapIndexIntNoDirty(index, type);
        return;
    }
    SetLightmapIndexIntNoDirty(-1, type);
    ErrorString(Format("Lightmap index must be less than %d", (int)kNoLightmap));
}

void Renderer::SetLightmapST(const Vector4f& scaleOffset, LightmapType type)
{
    const Vector4f& stored = m_LightmapST[type];
    if (stored.x == scaleOffset.x && stored.y == scaleOffset.y && stored.z == scaleOffset.z && stored.w == scaleOffset.w)
        return;
    if (!m_SubsetIndices.empty())
        DebugStringToFile(Format("The renderer %s is a part of a static batch. Setting the lightmap scale and offset will not affect the "
                                 "rendering. The scale and offset is already burnt into the lightmapping UVs in the static batch.",
                                 GetName())
                              .c_str(),
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    SetLightmapSTNoDirty(scaleOffset, type);
}

uint32_t Renderer::CalculateSortingKey(int layerValue, int order)
{
    // Adding 32768 maps the signed range to 0..65535, so comparing keys as unsigned numbers sorts
    // by layer first and order second. Layer -1 with order 5 gives 0x7FFF8005, below 0x80008000
    // for layer 0 with order 0.
    return (((uint32_t)(layerValue + 32768) & 0xFFFFu) << 16) | ((uint32_t)(order + 32768) & 0xFFFFu);
}

void Renderer::SetSortingLayerID(int id)
{
    if (id == m_SortingLayerID)
        return;
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(id))
    {
        ErrorString("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).");
        return;
    }
    m_SortingLayerID = id;
    // The ID identifies the layer, while the value is what enters the sorting key. It is cached
    // here, so the key must be rebuilt afterwards.
    m_SortingLayerValue = (int16_t)tags->GetSortingLayerValueFromUniqueID(id);
    UpdateSortingKey();
}

std::string Renderer::GetSortingLayerName() const
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->GetSortingLayerNameFromUniqueID(m_SortingLayerID) : std::string();
}

void Renderer::SetSortingLayerName(const std::string& name)
{
    TagManager* tags = GetTagManagerPtr();
    // Without a tag manager -1 is passed on, and SetSortingLayerID reports it as invalid unless -1
    // is already the stored ID.
    SetSortingLayerID(tags != nullptr ? tags->GetSortingLayerUniqueIDFromName(DerudStr(name.c_str())) : -1);
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortingKey();
}

// --- custom properties -----------------------------------------------------------------------------------

ShaderPropertySheet& Renderer::GetCustomPropertiesRememberToUpdateHash()
{
    // A count of 1 means this renderer is the sole owner and may write in place. A shared sheet is
    // copied first, so that other holders do not see the change.
    if (m_CustomProperties != nullptr && m_CustomProperties->GetRefCount() == 1)
        return *m_CustomProperties;
    ShaderPropertySheet* sheet = m_CustomProperties != nullptr
                                     ? DERUD_NEW(ShaderPropertySheet, kMemShader)(GetMemoryLabel(), *m_CustomProperties)
                                     : DERUD_NEW(ShaderPropertySheet, kMemShader)(GetMemoryLabel());
    // Released only after the copy was made, because the copy reads from the old sheet.
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release(kMemShader);
    m_CustomProperties = sheet;
    return *sheet;
}

void Renderer::CopyCustomPropertiesFrom(const ShaderPropertySheet& sheet)
{
    // Equal hashes are taken as equal content, which spares the copy but relies on the stored
    // sheet's hash being up to date.
    if (m_CustomProperties != nullptr && m_CustomProperties->GetHash() == sheet.GetHash())
        return;
    GetCustomPropertiesRememberToUpdateHash().CopyFrom(sheet);
}

void Renderer::ClearCustomProperties()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release(kMemShader);
    m_CustomProperties = nullptr;
}

// --- life cycle ------------------------------------------------------------------------------------------

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 1) == 0)
        SetVisible(m_Visible);
    // The cached layer value is looked up again from the saved ID; without a tag manager the old
    // value stays. UpdateSortingKey has to follow, as it builds on this value.
    if ((mode & (1 | 4 | 8)) != 0)
        if (TagManager* tags = GetTagManagerPtr())
            m_SortingLayerValue = (int16_t)tags->GetSortingLayerValueFromUniqueID(m_SortingLayerID);
    // Queues the renderer of an active object even when it is disabled; UpdateRenderer then
    // settles whether it belongs in the scene.
    UpdateManagerState(GetGameObjectPtr() != nullptr && GetGameObject().IsActive());
    UpdateSortingKey();
}

void Renderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Repairs loaded data in which the subset table and the material list differ in length.
    HealSubsetIndices();
}

void Renderer::MainThreadCleanup()
{
    m_UpdateNode.RemoveFromList();
    RemoveFromScene();
    // The LOD group is told while m_LODGroup is still set, and the pointer is cleared afterwards
    // even when no callback is installed. All of this precedes the base clean-up, which may detach
    // what these steps use.
    if (m_LODGroup != nullptr && gLODGroupRemovalCallback != nullptr)
        gLODGroupRemovalCallback(*m_LODGroup, *this);
    m_LODGroup = nullptr;
    Super::MainThreadCleanup();
}

IMPLEMENT_REGISTER_CLASS(Renderer, Renderer, &Renderer::InitializeClass, &Renderer::PostInitializeClass, &Renderer::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)
