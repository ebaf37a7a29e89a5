// The transform's hierarchy: construction and lifecycle, parent/child links and every operation
// that changes them, the change notification, the consistency repair after loading and the
// membership of roots in their scene. The geometry is in TransformSpaceConversions.cpp.
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/TransformSceneRoots.h"
#include "Runtime/Graphics/TransformTransfer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// The bit CalculateSupportedMessages contributes when a component of the game object handles
// kTransformChanged; SupportedMessagesDidChange reads it back into m_WantsChangeMessage.
const uint32_t kSupportsTransformChanged = 8;

// What a new transform reports with its first notification: it has never been announced.
const uint8_t kConstructionPendingBits = Transform::kPositionRotationScaleChanged;

// What AwakeFromLoad with the plain mode reports: the loaded values, set by the engine.
const int kAwakeFromLoadChangeBits = Transform::kPositionRotationScaleChanged | Transform::kEngineUpdate;

// What re-parenting without keeping the world pose reports: the local values now mean another
// place.
const int kReparentLocalPoseChangeBits = Transform::kParentChanged | Transform::kPositionRotationScaleChanged;

void SendEmptyMessageTo(Derud::GameObject* gameObject, const MessageIdentifier& message)
{
    if (gameObject == nullptr)
        return;
    MessageData data;
    gameObject->SendMessageAny(message, data);
}

// Removes the first entry equal to child, closing the gap; returns whether one was found.
bool RemoveFirstEntry(Transform::TransformComList& children, const Transform* child)
{
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (children[i].GetPointer() == child)
        {
            children.erase(children.begin() + i);
            return true;
        }
    }
    return false;
}

// --- hooks the object model walks the hierarchy through -----------------------------------------

Derud::Component* HookGetParent(Derud::Component& transform)
{
    return static_cast<Transform&>(transform).GetParent();
}

int HookGetChildCount(Derud::Component& transform)
{
    return static_cast<Transform&>(transform).GetChildrenCount();
}

Derud::Component* HookGetChild(Derud::Component& transform, int index)
{
    return static_cast<Transform&>(transform).GetChildPtr(index);
}

void HookRemoveFromParent(Derud::Component& transform, bool notify)
{
    static_cast<Transform&>(transform).RemoveFromParent(notify);
}

void HookBreakParentLink(Derud::Component& transform)
{
    static_cast<Transform&>(transform).DetachFromParentForRepair();
}

void HookMergeTransformComponents(Derud::Component& source, Derud::Component& destination, bool copyValues)
{
    MergeTransformComponents(static_cast<Transform&>(source), static_cast<Transform&>(destination), copyValues);
}

const Derud::TransformHierarchyHooks kTransformHierarchyHooks = {
    &HookGetParent,
    &HookGetChildCount,
    &HookGetChild,
    &HookRemoveFromParent,
    &HookBreakParentLink,
    &HookMergeTransformComponents,
};
} // namespace

Transform::Transform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_WantsChangeMessage(false)
    , m_CachedWorldTransformType(0)
    , m_CachedLocalToWorldValid(false)
    , m_HasChanged(true)
    , m_PendingChangeBits(kConstructionPendingBits)
    , m_LocalTransformType(0)
    , m_Children(label)
    , m_Father(nullptr)
    , m_SceneRootNode(this)
    , m_Scene(nullptr)
{
}

Transform::~Transform()
{
}

void Transform::InitializeClass()
{
    Derud::SetTransformHierarchyHooks(&kTransformHierarchyHooks);
}

void Transform::CleanupClass()
{
    if (Derud::GetTransformHierarchyHooks() == &kTransformHierarchyHooks)
        Derud::SetTransformHierarchyHooks(nullptr);
}

// --- lifecycle ------------------------------------------------------------------------------------

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    RecalculateTransformType();
    m_CachedLocalToWorldValid = false;
    m_HasChanged = true;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kDefaultAwakeFromLoad)
    {
        SetCacheDirty();
        RecalculateTransformType();
        SendTransformChanged(kAwakeFromLoadChangeBits);
    }
    LinkIntoSceneAfterLoad();
}

void Transform::LinkIntoSceneAfterLoad()
{
    if (m_SceneRootNode.IsInList())
        return;
    // The scene being loaded is the most recently added one; objects made outside a load go to
    // the active scene.
    RuntimeSceneManager& sceneManager = GetSceneManager();
    DerudScene* scene = nullptr;
    const int loadedCount = sceneManager.GetLoadedSceneCount();
    if (loadedCount > 0 && sceneManager.GetLoadedScene(loadedCount - 1) != nullptr)
        scene = sceneManager.GetLoadedScene(loadedCount - 1);
    else
        scene = sceneManager.GetActiveScene();
    if (m_Father.GetPointer() == nullptr && scene != nullptr && !IsPersistent())
        DerudScene::AddRootToScene(*scene, *this);
}

void Transform::MainThreadCleanup()
{
    // Only roots are linked; unlinking whatever is linked also keeps a transform that broke the
    // invariant from leaving a dangling node in the scene's list when its memory is freed.
    DerudScene::RemoveRootFromScene(*this, false);
    Super::MainThreadCleanup();
}

uint32_t Transform::CalculateSupportedMessages()
{
    Derud::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kTransformChanged) ? kSupportsTransformChanged : 0;
}

void Transform::SupportedMessagesDidChange(int bits)
{
    m_WantsChangeMessage = (bits & kSupportsTransformChanged) != 0;
}

// --- consistency after loading ------------------------------------------------------------------

void Transform::CheckConsistency()
{
    // The links first, and those of every transform the child lists reach: the base class's
    // repair can attach and awaken this transform, and its awakening walks the children, which
    // may not have had their own check yet.
    RepairLinksBelow();
    Super::CheckConsistency();
    RepairNonFiniteTRS();
}

void Transform::RepairLinks(const Transform* reachedFrom)
{
    if (Transform* detached = BreakParentCycle())
    {
        ErrorStringObject("CheckConsistency: Transform parent chain loops back onto itself; detached the transform from its parent",
                          detached->GetInstanceID());
    }

    // Reached through its father's repaired list and still naming that father: it is in the
    // list (only a detach takes it out, and that clears the father), so the search through
    // every sibling, once per child of a wide parent, is not needed.
    if (m_Father.GetPointer() != nullptr && m_Father.GetPointer() != reachedFrom && !IsListedByFather())
        m_Father->m_Children.push_back(ImmediatePtr<Transform>(this));

    RepairChildList();
}

namespace
{
// Where the last check found its transform in its father's list. A loaded batch checks the
// children of a parent one after the other, mostly in list order: starting just after the last
// find makes each check one comparison instead of a walk through every sibling before it.
struct ListedHint
{
    const Transform* father = nullptr;
    size_t next = 0;
};
thread_local ListedHint t_ListedHint;
}

bool Transform::IsListedByFather() const
{
    const TransformComList& siblings = m_Father->m_Children;
    const size_t count = siblings.size();
    if (count == 0)
        return false;
    // Every entry is looked at once whatever the hint says, so the answer never depends on it.
    const size_t start = t_ListedHint.father == m_Father.GetPointer() && t_ListedHint.next < count ? t_ListedHint.next : 0;
    for (size_t k = 0; k < count; ++k)
    {
        const size_t index = start + k < count ? start + k : start + k - count;
        if (siblings[index].GetPointer() == this)
        {
            t_ListedHint.father = m_Father.GetPointer();
            t_ListedHint.next = index + 1;
            return true;
        }
    }
    return false;
}

namespace
{
// Transforms lie at least 16 bytes apart: the low bits say nothing, and the set's table is
// indexed by the low bits of the hash.
struct TransformAddressHash
{
    size_t operator()(const Transform* transform) const
    {
        return (size_t)(((uintptr_t)transform >> 4) * 0x9E3779B97F4A7C15ull >> 16);
    }
};
}

void Transform::RepairLinksBelow()
{
    // Most of a scene's transforms have no children: only their own links need the repair (which
    // leaves an empty child list empty), without the walk's containers made and freed for each.
    if (m_Children.empty())
    {
        RepairLinks(nullptr);
        return;
    }
    // After a transform's repair its children name it as their father and its chain of fathers
    // ends, so the walk goes down a tree; the set guards it all the same, the lists being loaded.
    // Each pending transform with the transform whose list it was found in.
    std::vector<std::pair<Transform*, const Transform*>> pending{{this, nullptr}};
    // Open addressing: a wide parent's walk inserted one allocated node per child.
    dense_hash_set<Transform*, TransformAddressHash> reached;
    reached.set_empty_key(nullptr);
    reached.insert(this);
    while (!pending.empty())
    {
        Transform* transform = pending.back().first;
        const Transform* reachedFrom = pending.back().second;
        pending.pop_back();
        transform->RepairLinks(reachedFrom);
        for (size_t i = 0; i < transform->m_Children.size(); ++i)
        {
            Transform* child = transform->m_Children[i];
            if (child != nullptr && reached.insert(child).second)
                pending.emplace_back(child, transform);
        }
    }
}

void Transform::RepairNonFiniteTRS()
{
    using transform_math::ZeroIfNotFinite;
    for (int i = 0; i < 4; ++i)
        m_LocalRotation[i] = ZeroIfNotFinite(m_LocalRotation[i]);
    for (int i = 0; i < 3; ++i)
    {
        m_LocalPosition[i] = ZeroIfNotFinite(m_LocalPosition[i]);
        m_LocalScale[i] = ZeroIfNotFinite(m_LocalScale[i]);
    }
    m_LocalRotation = transform_math::NormalizeSafeRotation(m_LocalRotation);
}

void Transform::RepairChildList()
{
    // One pass, in list order: an entry that cannot be loaded or names another father goes (with
    // its error, where it stands); of a child listed more than once the first entry stays and the
    // error is logged there, the later ones go without another. The counts are taken first so
    // that error comes at the first entry, before those of the entries after it.
    if (m_Children.empty())
        return;
    // The counts are kept by address in a sorted array: a wide parent's table allocated a node
    // per child.
    std::vector<std::pair<const Transform*, int>> entries;
    entries.reserve(m_Children.size());
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        const Transform* child = m_Children[i];
        if (child != nullptr && child->m_Father.GetPointer() == this)
            entries.emplace_back(child, 1);
    }
    const std::less<const Transform*> before;
    std::sort(entries.begin(), entries.end(), [before](const std::pair<const Transform*, int>& a, const std::pair<const Transform*, int>& b) {
        return before(a.first, b.first);
    });
    size_t distinct = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (distinct > 0 && entries[distinct - 1].first == entries[i].first)
            ++entries[distinct - 1].second;
        else
            entries[distinct++] = entries[i];
    }
    entries.resize(distinct);
    const auto countOf = [&entries, before](const Transform* child) -> int& {
        return std::lower_bound(entries.begin(), entries.end(), child,
                                [before](const std::pair<const Transform*, int>& entry, const Transform* key) { return before(entry.first, key); })
            ->second;
    };
    size_t kept = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            continue;
        }
        if (child->m_Father.GetPointer() != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        int& count = countOf(child);
        if (count == 0)
            continue;   // a later entry of a child kept already
        if (count > 1)
        {
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                              child->GetInstanceID());
        }
        count = 0;
        m_Children[kept++] = m_Children[i];
    }
    m_Children.resize_uninitialized(kept);
}

Transform* Transform::BreakParentCycle()
{
    // Floyd's tortoise and hare: constant memory, so corrupt data cannot make the check costly.
    Transform* slow = this;
    Transform* fast = this;
    for (;;)
    {
        if (fast->m_Father.GetPointer() == nullptr || fast->m_Father->m_Father.GetPointer() == nullptr)
            return nullptr;
        fast = fast->m_Father->m_Father;
        slow = slow->m_Father;
        if (slow == fast)
            break;
    }
    // Walking on from the start and from the meeting point at the same speed, the two meet at
    // the first transform of the loop the chain reaches: cutting there keeps every transform
    // below it where it was.
    Transform* entry = this;
    while (entry != slow)
    {
        entry = entry->m_Father;
        slow = slow->m_Father;
    }
    entry->DetachFromParentForRepair();
    return entry;
}

void Transform::DetachFromParentForRepair()
{
    Transform* father = m_Father;
    m_Father = nullptr;
    if (father == nullptr)
        return;
    while (RemoveFirstEntry(father->m_Children, this))
    {
    }
    SetCacheDirty();
}

// --- hierarchy queries --------------------------------------------------------------------------

Transform& Transform::GetRoot()
{
    Transform* current = this;
    while (current->m_Father.GetPointer() != nullptr)
        current = current->m_Father;
    return *current;
}

Transform::iterator Transform::Find(const Transform* child)
{
    iterator it = m_Children.begin();
    for (; it != m_Children.end(); ++it)
    {
        if (it->GetPointer() == child)
            break;
    }
    return it;
}

int Transform::GetOrder() const
{
    if (m_Father.GetPointer() == nullptr)
        return 0;
    const TransformComList& siblings = m_Father->m_Children;
    for (size_t i = 0; i < siblings.size(); ++i)
    {
        if (siblings[i].GetPointer() == this)
            return (int)i;
    }
    return (int)siblings.size();
}

DerudScene* Transform::GetScene() const
{
    if (m_SceneRootNode.IsInList())
        return m_Scene;
    const Transform* current = this;
    while (current->m_Father.GetPointer() != nullptr)
        current = current->m_Father;
    return current->m_Scene;
}

// --- hierarchy changes --------------------------------------------------------------------------

bool Transform::SetParent(Transform* newFather, SetParentOption options)
{
    Transform* oldFather = m_Father;
    if (newFather == oldFather)
        return true;

    Derud::GameObject* gameObject = GetGameObjectPtr();
    Derud::GameObject* newFatherGameObject = newFather != nullptr ? newFather->GetGameObjectPtr() : nullptr;
    Derud::GameObject* oldFatherGameObject = oldFather != nullptr ? oldFather->GetGameObjectPtr() : nullptr;
    if ((gameObject != nullptr && gameObject->IsDestroying()) ||
        (newFatherGameObject != nullptr && newFatherGameObject->IsDestroying()))
        return false;

    if ((oldFatherGameObject != nullptr && oldFatherGameObject->IsActivating()) ||
        (newFatherGameObject != nullptr && newFatherGameObject->IsActivating()))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.", GetInstanceID());
        return false;
    }

    for (const Transform* ancestor = newFather; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor == this)
            return false;
    }

    const bool sendMessages = (options & kNoParentMessages) == 0;
    const bool keepWorldPose = (options & kKeepWorldPose) != 0;
    if (sendMessages)
        SendBeforeParentingChanged();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorldPose)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }

    // The exact class test is deliberate: only RectTransform itself keeps its rectangle here.
    UI::RectTransform* rectTransform = GetClassID() == CLASS_RectTransform ? static_cast<UI::RectTransform*>(this) : nullptr;
    Vector3f rectWorldPosition;
    Rectf rectWorldRect;
    if (rectTransform != nullptr)
        rectTransform->GetWorldSpace(rectWorldPosition, rectWorldRect);

    if (oldFather != nullptr)
        RemoveFirstEntry(oldFather->m_Children, this);
    if (newFather != nullptr)
        newFather->m_Children.push_back(ImmediatePtr<Transform>(this));
    m_Father = newFather;

    if (sendMessages)
    {
        if (keepWorldPose)
        {
            RestoreWorldPoseAfterReparenting(worldPosition, worldRotation, worldRotationAndScale);
            if (rectTransform != nullptr)
                rectTransform->SetWorldSpace(rectWorldPosition, rectWorldRect);
            SendTransformChanged(kParentChanged);
        }
        else
        {
            SendTransformChanged(kReparentLocalPoseChangeBits);
        }
        SendEmptyMessageTo(oldFatherGameObject, kTransformChildrenChanged);
        SendEmptyMessageTo(newFatherGameObject, kTransformChildrenChanged);
    }

    UpdateSceneRootAfterReparenting(oldFather, newFather);
    SetCacheDirty();
    return true;
}

void Transform::RestoreWorldPoseAfterReparenting(const Vector3f& position, const Quaternionf& rotation,
                                                 const Matrix3x3f& worldRotationAndScale)
{
    SetPositionAndRotationSafeWithoutNotification(position, rotation);
    SetWorldRotationAndScaleWithoutNotification(worldRotationAndScale);
}

void Transform::UpdateSceneRootAfterReparenting(Transform* oldFather, Transform* newFather)
{
    if (oldFather == nullptr)
    {
        DerudScene::RemoveRootFromScene(*this, true);
        return;
    }
    if (newFather != nullptr)
        return;
    DerudScene* activeScene = GetSceneManager().GetActiveScene();
    if (activeScene != nullptr && !IsPersistent())
        DerudScene::AddRootToScene(*activeScene, *this);
}

void Transform::SetSiblingIndexInternal(int index, bool notify)
{
    if (m_Father.GetPointer() == nullptr)
        return;
    TransformComList& siblings = m_Father->m_Children;
    const size_t count = siblings.size();
    if ((size_t)(unsigned int)index < count && siblings[(unsigned int)index].GetPointer() == this)
        return;

    size_t target = 0;
    if (count != 0)
    {
        // Any index past the end, negative ones included (taken as unsigned), means the last place.
        target = (unsigned int)index > count - 1 ? count - 1 : (unsigned int)index;
        RemoveFirstEntry(siblings, this);
    }
    if (target > siblings.size())
        target = siblings.size();
    siblings.insert(siblings.begin() + target, ImmediatePtr<Transform>(this));

    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

void Transform::RemoveFromParent(bool notify)
{
    Transform* father = m_Father;
    if (father == nullptr)
        return;
    const bool hasGameObject = GetGameObjectPtr() != nullptr;
    if (notify && hasGameObject)
        SendBeforeParentingChanged();

    TransformComList& siblings = father->m_Children;
    if (!siblings.empty() && siblings.back().GetPointer() == this)
        siblings.pop_back();
    else
        RemoveFirstEntry(siblings, this);

    if (notify && hasGameObject)
    {
        SendTransformChanged(kParentChanged);
        SendEmptyMessageTo(father->GetGameObjectPtr(), kTransformChildrenChanged);
    }
}

void Transform::ClearChild(Transform* child)
{
    RemoveFirstEntry(m_Children, child);
}

// --- notification -------------------------------------------------------------------------------

void Transform::SendTransformChanged(int changeBits)
{
    SendTransformChanged(changeBits, nullptr);
}

void Transform::SendTransformChanged(int changeBits, const uint32_t* deliveriesAfterIdleWalk)
{
    const int pending = m_PendingChangeBits;
    m_PendingChangeBits = 0;
    m_CachedLocalToWorldValid = false;
    m_HasChanged = true;

    const int combined = changeBits | pending;
    const int childBits = combined | kPositionChanged | kInheritedChange;
    // A transform with changes of its own reports them as its own, not as inherited.
    const int reported = pending != 0 ? (combined & ~kInheritedChange) : combined;

    uint32_t idleWalkDeliveries = 0;
    Derud::GameObject* gameObject = GetGameObjectPtr();
    // An activation walk goes down through game objects only.
    if (gameObject == nullptr)
        deliveriesAfterIdleWalk = nullptr;
    if (gameObject != nullptr && (m_WantsChangeMessage || (reported & kParentChanged) != 0))
    {
        if (m_WantsChangeMessage)
        {
            MessageData data;
            data.SetInt(reported);
            gameObject->SendMessageAny(kTransformChanged, data);
        }
        if ((reported & (kParentChanged | kSiblingOrderChanged)) != 0)
        {
            const bool covered = deliveriesAfterIdleWalk != nullptr &&
                                 *deliveriesAfterIdleWalk == Derud::GameObject::GetMessageDeliveryCount();
            if (!covered)
            {
                deliveriesAfterIdleWalk = nullptr;
                if (gameObject->TransformParentHasChanged())
                {
                    idleWalkDeliveries = Derud::GameObject::GetMessageDeliveryCount();
                    deliveriesAfterIdleWalk = &idleWalkDeliveries;
                }
            }
            SendEmptyMessageTo(gameObject, kTransformParentChanged);
        }
    }

    // Handlers may re-parent: the count is read again at every step.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendTransformChanged(childBits, deliveriesAfterIdleWalk);
    }
}

void Transform::SendTransformChangedToModifiedTransforms()
{
    if (m_PendingChangeBits != 0)
    {
        // Covers the whole subtree.
        SendTransformChanged(m_PendingChangeBits);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendTransformChangedToModifiedTransforms();
    }
}

void Transform::SendBeforeParentingChanged()
{
    SendEmptyMessageTo(GetGameObjectPtr(), kBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendBeforeParentingChanged();
    }
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (Derud::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->BroadcastMessageAny(message, data);
    }
}

void Transform::SetCacheDirty()
{
    m_CachedLocalToWorldValid = false;
    m_HasChanged = true;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SetCacheDirty();
    }
}

// --- merging duplicate transforms of one game object ----------------------------------------------

void MergeTransformComponents(Transform& source, Transform& destination, bool copyValues)
{
    const Quaternionf rotation = source.m_LocalRotation;
    const Vector3f position = source.m_LocalPosition;
    const Vector3f scale = source.m_LocalScale;

    destination.m_WantsChangeMessage = source.m_WantsChangeMessage;

    if (Transform* father = source.m_Father)
    {
        source.m_Father = nullptr;
        Transform::iterator place = father->Find(&source);
        if (place != father->end())
        {
            if (destination.m_Father.GetPointer() != nullptr)
            {
                father->ClearChild(&source);
            }
            else
            {
                DerudScene::RemoveRootFromScene(destination, true);
                *place = &destination;
                destination.m_Father = father;
            }
        }
    }

    for (size_t i = 0; i < source.m_Children.size(); ++i)
    {
        Transform* child = source.m_Children[i];
        if (child == nullptr || destination.Find(child) != destination.end())
            continue;
        child->m_Father = &destination;
        destination.m_Children.push_back(ImmediatePtr<Transform>(child));
    }
    source.m_Children.clear();

    if (copyValues)
    {
        destination.m_LocalPosition = position;
        if (UI::RectTransform* rect = dynamic_pptr_cast<UI::RectTransform>(&destination))
            rect->SetAnchoredPosition(Vector2f(position.x, position.y));
        destination.m_LocalRotation = rotation;
        destination.m_LocalScale = scale;
        destination.AddPendingChangeBits(Transform::kPositionRotationScaleChanged);
        destination.RecalculateTransformType();
    }
}

IMPLEMENT_REGISTER_CLASS(Transform, Transform, &Transform::InitializeClass, nullptr, &Transform::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Transform)
