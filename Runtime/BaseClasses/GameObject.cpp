/*
 * Keeps a game object's component list, its own active flag and its cached active-in-hierarchy
 * state in step. Activation, deactivation and a changed parent lead to one walk over the transform
 * children, which recomputes each cached state, queues components for awakening or deactivates
 * them, and links the object into the manager's active lists or takes it out. Queued components
 * are awakened once the walk has ended. Component lookups scan the list in order and trust the
 * class id stored in each entry.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObjectActivationQueue.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/BaseClasses/GameObjectMessages.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace Derud
{
namespace
{
// Null before InitializeClass and again after CleanupClass, so code that can run outside that span
// asks for the pointer and tests it.
GameObjectManager* gGameObjectManager = nullptr;

// Hierarchy walks keep this many levels in place before their stacks move to TempAlloc.
const size_t kInlineWalkDepth = 32;
}

GameObjectManager* GetGameObjectManagerPtr()
{
    return gGameObjectManager;
}

GameObjectManager& GetGameObjectManager()
{
    // Dereferenced without a test: the caller must know that the manager exists.
    return *gGameObjectManager;
}

void SetGameObjectManager(GameObjectManager* manager)
{
    gGameObjectManager = manager;
}

GameObject::GameObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Component(label)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(false)
    , m_ActiveState(kActiveStateUnknown)
    , m_BeingDestroyed(false)
    , m_ActivationInProgress(false)
    , m_SupportedMessageBits(0)
    , m_ActiveListNode(this)
{
}

GameObject::~GameObject()
{
    m_Name.cleanup();
}

void GameObject::MainThreadCleanup()
{
    // Destruction deactivates first, which unlinks; an object destroyed without that (a single
    // object destroy of an active game object) must not leave a dangling node in the main
    // thread's lists, and the destructor runs on the deletion thread where it must not touch them.
    m_ActiveListNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetSupportedMessagesDirty();
    // This asks IsActive, so loading also fills the cached state when it was still unknown.
    UpdateActiveGONode();
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            component->SetHideFlags(flags);
    }
}

// --- activation ----------------------------------------------------------------------------

bool GameObject::IsActive() const
{
    // A known state is returned as it stands, so a change to m_IsActive or to the parent shows
    // only after the cache is reset to unknown.
    if (m_ActiveState != kActiveStateUnknown)
        return m_ActiveState != 0;

    // An object stored in an asset file is never active.
    bool state = m_IsActive && !IsPersistent();
    if (state)
    {
        if (GameObject* parent = GetParentGameObject(const_cast<GameObject&>(*this)))
        {
            // Provisional answer while the parent is asked: a parent chain that loops back here
            // (corrupt data not yet repaired) then ends as inactive instead of recursing forever.
            m_ActiveState = 0;
            state = parent->IsActive();
        }
    }
    // Replaces the provisional 0. Asking the parent has filled the caches up the chain as far as
    // it was followed, so later queries there end at once.
    m_ActiveState = state ? 1 : 0;
    return state;
}

bool GameObject::IsActiveIgnoreImplicitPrefab() const
{
    // Walks with a second pointer at half speed so that a looping parent chain ends (as false).
    const GameObject* current = this;
    const GameObject* slow = this;
    bool advanceSlow = false;
    while (current != nullptr)
    {
        if (!current->m_IsActive)
            return false;
        current = GetParentGameObject(const_cast<GameObject&>(*current));
        // The slow pointer moves every second round. With A and B as each other's parent and the
        // walk starting at A, both pointers stand on B after the third round and the answer is
        // false.
        if (advanceSlow)
            slow = GetParentGameObject(const_cast<GameObject&>(*slow));
        advanceSlow = !advanceSlow;
        if (current != nullptr && current == slow)
            return false;
    }
    return true;
}

void GameObject::Activate()
{
    // The query also fills the cache with 0 when it fails, and the walk needs that old value to
    // recognise the step from 0 to 1. An object whose own flag is set under an inactive parent
    // passes here too, but its walk finds no change.
    if (IsActive())
        return;
    m_IsActive = true;
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    // The flag is cleared only after this query has cached 1, so the walk sees 1 become 0. When
    // the object is already inactive in the hierarchy, so is everything below it, and changing the
    // flag is enough.
    if (IsActive())
    {
        m_IsActive = false;
        ActivateAwakeRecursively(operation);
    }
    else
    {
        m_IsActive = false;
    }
}

void GameObject::SetSelfActive(bool state)
{
    if (state)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

namespace
{
// Children before their parent. Loaded hierarchies can be arbitrarily deep, so the walk keeps its
// own stack instead of the machine's; links that loop are cut off at a depth no real scene has.
void MarkActiveRecursively(GameObject& root, bool state)
{
    const size_t kMaxDepth = 100000;
    struct Frame
    {
        GameObject* gameObject;
        int nextChild;
    };
    Frame inlineFrames[kInlineWalkDepth];
    dynamic_array<Frame> stack(kMemTempAlloc);
    // The inline array serves as the first storage. Clearing drops its 32 unset elements but keeps
    // the room for them.
    stack.assign_external(inlineFrames, inlineFrames + kInlineWalkDepth);
    stack.clear_keep_memory();
    stack.push_back(Frame{&root, 0});
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        Component* transform = frame.gameObject->QueryComponentTransform();
        if (transform != nullptr && stack.size() <= kMaxDepth && frame.nextChild < GetTransformChildCount(*transform))
        {
            // The index advances before the push, since a push may move the frames and leave the
            // reference dangling.
            Component* child = GetTransformChild(*transform, frame.nextChild++);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                stack.push_back(Frame{child->GetGameObjectPtr(), 0});
            continue;
        }
        frame.gameObject->SetSelfActiveFlagInternal(state);
        stack.pop_back();
    }
}
}

void GameObject::SetSelfActiveFlagInternal(bool state)
{
    m_IsActive = state;
}

void GameObject::SetActiveRecursivelyDeprecated(bool state)
{
    // All own flags are set before the single walk, so each object is judged by its final flag.
    // Under an inactive ancestor the flags change but the subtree remains inactive.
    MarkActiveRecursively(*this, state);
    ActivateAwakeRecursively(kNormalDeactivate);
}

bool GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    GameObjectActivationQueue queue;
    const bool nothingToDo = ActivateAwakeRecursivelyInternal(operation, queue);
    // Awakening waits until the states of the whole subtree are settled, whereas deactivation has
    // already happened inside the walk.
    queue.AwakeFromLoad(kActivateAwakeFromLoad);
    return nothingToDo;
}

// The walk keeps its own stack: a loaded hierarchy may be deeper than the machine's stack allows.
// Each game object's own state is settled on the way down, so that every child sees its parent's
// new state, and its components are (de)activated on the way up, the deepest first. The child
// count is read again before every child because a child's callbacks may change the hierarchy.
bool GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, GameObjectActivationQueue& queue)
{
    bool nothingToDo = true;
    struct Frame
    {
        GameObject* gameObject;
        int nextChild;
        bool changed;
        bool state;
    };
    // Small hierarchies, the common case, walk without touching the heap.
    Frame inlineFrames[kInlineWalkDepth];
    dynamic_array<Frame> stack(kMemTempAlloc);
    stack.assign_external(inlineFrames, inlineFrames + kInlineWalkDepth);
    stack.clear_keep_memory();

    auto enter = [&](GameObject& gameObject) {
        // The mark stays set from entry until the object's components are done, so it stops both a
        // callback that starts another walk here and child links that loop back to an object still
        // on the stack.
        if (gameObject.m_ActivationInProgress)
        {
            ErrorStringObject("GameObject is already being activated or deactivated.", gameObject.GetInstanceID());
            nothingToDo = false;
            return;
        }
        gameObject.m_ActivationInProgress = true;
        // changed starts as true: an object whose state was never computed counts as changed, even
        // if it turns out inactive.
        Frame frame{&gameObject, 0, true, false};
        if (gameObject.m_ActiveState != kActiveStateUnknown)
        {
            bool oldState = gameObject.m_ActiveState != 0;
            // Resetting the cache makes IsActive recompute from the own flag and the parent. For
            // example, a cached 1 with the own flag now false gives 0, and changed stays true.
            gameObject.m_ActiveState = kActiveStateUnknown;
            frame.state = gameObject.IsActive();
            frame.changed = oldState != frame.state;
        }
        else
        {
            frame.state = gameObject.IsActive();
        }
        stack.push_back(frame);
    };

    // If this object is refused, the stack stays empty and the method returns false at once.
    enter(*this);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        GameObject& gameObject = *frame.gameObject;
        Component* transform = gameObject.QueryComponentTransform();
        if (transform != nullptr && frame.nextChild < GetTransformChildCount(*transform))
        {
            Component* child = GetTransformChild(*transform, frame.nextChild++);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                enter(*child->GetGameObjectPtr()); // may grow the stack: frame is not used after
            continue;
        }

        // Copied out because the pop ends the life of the frame, while the component callbacks
        // below still need both values.
        const bool changed = frame.changed;
        const bool state = frame.state;
        stack.pop_back();
        // An unchanged object tells its components nothing, but its children have been visited all
        // the same.
        if (changed)
        {
            nothingToDo = false;
            // The size is read again in each round, since Deactivate runs component code that may
            // alter the list.
            for (size_t i = 0; i < gameObject.m_Component.size(); ++i)
            {
                Component* component = gameObject.m_Component[i].second;
                if (component == nullptr)
                    continue;
                if (state)
                {
                    // Makes sure the back pointer is set before the component is awakened from the
                    // queue.
                    component->SetGameObjectInternal(&gameObject);
                    queue.Add(*component);
                }
                else
                {
                    component->Deactivate(operation);
                }
            }
            // The active lists follow the components: by the time the object leaves its list, its
            // components have been deactivated.
            if (state)
                gameObject.UpdateActiveGONode();
            else
                gameObject.m_ActiveListNode.RemoveFromList();
        }
        gameObject.m_ActivationInProgress = false;
    }
    return nothingToDo;
}

bool GameObject::TransformParentHasChanged()
{
    // A state never computed holds nothing outdated, so the walk is skipped and the result is
    // false.
    return m_ActiveState != kActiveStateUnknown && ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::UpdateActiveGONode()
{
    // Unlinking first lets the same call serve a new link, a move between the two lists after a
    // tag change, and the removal of an inactive object.
    m_ActiveListNode.RemoveFromList();
    GameObjectManager* manager = GetGameObjectManagerPtr();
    if (manager == nullptr || !IsActive())
        return;
    if (m_Tag != 0)
        manager->m_TaggedActiveList.push_back(m_ActiveListNode);
    else
        manager->m_UntaggedActiveList.push_back(m_ActiveListNode);
}

// --- component queries ---------------------------------------------------------------------

Component* GameObject::QueryComponentImplementation(int classID) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        // The first match in list order wins. The test uses the stored id, so an entry whose
        // component is missing can match and give null.
        if (Object::IsDerivedFromClassID(m_Component[i].first, classID))
            return m_Component[i].second;
    }
    return nullptr;
}

Component* GameObject::QueryComponentExactTypeImplementation(int classID) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].first == classID)
            return m_Component[i].second;
    }
    return nullptr;
}

Component* GameObject::QueryComponentTransform() const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (IsTransformClassID(m_Component[i].first))
            return m_Component[i].second;
    }
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Object::IsDerivedFromClassID(m_Component[i].first, classID))
            ++count;
    }
    return count;
}

Component* GameObject::FindConflictingComponentPtr(int classID) const
{
    // Only the conflicts registered for classID are consulted, not those registered for the
    // components already present.
    const ComponentClassIDSet& conflicts = FindConflictingComponents(classID);
    if (conflicts.empty() || m_Component.empty())
        return nullptr;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        for (int conflicting : conflicts)
        {
            // The derived-class test lets a conflict registered against a base class also catch
            // components of its subclasses.
            if (Object::IsDerivedFromClassID(m_Component[i].first, conflicting))
                return m_Component[i].second;
        }
    }
    return nullptr;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].second == component)
            return (int)i;
    }
    return -1;
}

// --- attaching and detaching ---------------------------------------------------------------

void GameObject::AddComponentInternal(GameObject& gameObject, Component& component)
{
    // The class id is stored beside the pointer so that lookups need not touch the component. The
    // two must agree.
    gameObject.m_Component.push_back(ComponentPair(component.GetClassID(), ImmediatePtr<Component>(&component)));
    component.SetGameObjectInternal(&gameObject);
}

void GameObject::AddComponentInternal(Component* component)
{
    Assert(component != nullptr);
    if (component == nullptr)
        return;
    // Linking comes before awakening, so the component can already reach its game object and be
    // found on it.
    AddComponentInternal(*this, *component);
    component->SetHideFlags(GetHideFlags());
    component->AwakeFromLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    SetSupportedMessagesDirty();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= (int)m_Component.size())
    {
        ErrorStringObject("RemoveComponentAtIndex: index out of range", GetInstanceID());
        return;
    }
    // Fetched before the erase, which shifts later entries down into this index.
    Component* component = m_Component[index].second;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
    {
        // By now the component is out of the list and has lost its back pointer, so the message
        // goes to the remaining components and carries the detached one as its data.
        component->SetGameObjectInternal(nullptr);
        SendComponentMessage(*this, kDidRemoveComponent, component);
    }
    SetSupportedMessagesDirty();
}

// --- layer, tag ----------------------------------------------------------------------------

void GameObject::SetLayer(int layer)
{
    // The cast turns negative values into huge ones, so one upper bound rejects both ends: -1
    // becomes 4294967295.
    if (!IsValidLayer((unsigned int)layer))
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = (unsigned int)layer;
    SendEmptyMessage(*this, kLayerChanged);
}

void GameObject::SetTag(unsigned int tag)
{
    // Only the low 16 bits are kept, so 65537 is stored as 1.
    m_Tag = (uint16_t)(tag & 0xFFFFu);
    // A change between zero and non-zero moves an active object to the other list, so the relink
    // must follow the assignment.
    UpdateActiveGONode();
    // Tags have no message of their own: listeners of layer changes also follow tag changes.
    SendEmptyMessage(*this, kLayerChanged);
}

void GameObject::CopyProperties(GameObject& destination) const
{
    destination.m_Layer = m_Layer;
    destination.m_Tag = m_Tag;
    destination.m_IsActive = m_IsActive;
    destination.m_Name = m_Name;
    // The flag was overwritten without a walk, so the old cached state no longer holds and the
    // next query recomputes it.
    destination.m_ActiveState = kActiveStateUnknown;
}

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so that their handlers already see IsDestroying return
    // true.
    m_BeingDestroyed = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            component->WillDestroyComponent();
    }
}

// --- class level ---------------------------------------------------------------------------

void GameObject::InitializeClass()
{
    // A manager that is already set is kept, so a repeated call does not replace it or lose its
    // lists.
    if (GetGameObjectManagerPtr() == nullptr)
        SetGameObjectManager(DERUD_NEW(GameObjectManager, kMemBaseObject)());
}

void GameObject::CleanupClass()
{
    GameObjectManager* manager = GetGameObjectManagerPtr();
    // Cleared before the delete, so that UpdateActiveGONode finds null and links nothing into
    // lists that are going away.
    SetGameObjectManager(nullptr);
    DERUD_DELETE(manager, kMemBaseObject);
    CleanupMessageHandlers();
}
}

IMPLEMENT_REGISTER_CLASS(Derud::GameObject, GameObject, &Derud::GameObject::InitializeClass, nullptr, &Derud::GameObject::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Derud::GameObject)
