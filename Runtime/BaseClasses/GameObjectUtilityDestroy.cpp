// Immediate high-level destruction: what may be destroyed now, and in which order the parts of a
// hierarchy go (children before parents, components before their game object). Main thread.
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <unordered_set>
#include <vector>

using Derud::Component;
using Derud::GameObject;

namespace
{
// Destroys one object at once, or refuses it with a logged error when the moment or the object
// does not allow it. A component goes alone: it passes a row of checks, gets its callbacks, leaves
// its game object's list and is deleted. A game object takes its subtree along in two walks over
// the child lists. The first announces the destruction and counts the objects, the second gathers
// them in a batch created with that count, so their order is fixed. Callbacks run in between and
// may destroy or change objects, which is why pointers and indices are looked up again after them.
const char* const kDestroyedMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kCannotDestroyGameObjectWhileActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

// Compares the pointer without following it, so it may be called after the object was freed. The
// caller must read the id beforehand, while the object is still alive.
bool IsGone(int instanceID, const Object* object)
{
    return Object::IDToPointer(instanceID) != object;
}

// A script component's kind is its script class; any other component's kind is its class id.
bool IsSameKind(Component& a, Component& b)
{
    if (a.GetClassID() != b.GetClassID())
        return false;
    if (a.GetClassID() != CLASS_RezuZarozuzer)
        return true;
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    // Without the hook, scripts cannot be told apart, so any two script components count as the
    // same kind.
    if (hooks.getComponentScriptClass == nullptr)
        return true;
    return hooks.getComponentScriptClass(a) == hooks.getComponentScriptClass(b);
}

// Gives the name shown in the dependency error: the script's class name followed by " (Script)",
// or the engine class name when a hook is missing or the component has no script class.
std::string ComponentKindName(Component& component)
{
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    if (component.GetClassID() == CLASS_RezuZarozuzer && hooks.getComponentScriptClass != nullptr && hooks.getClassName != nullptr)
    {
        if (ScriptingClass* scriptClass = hooks.getComponentScriptClass(component))
            return std::string(hooks.getClassName(scriptClass)) + " (Script)";
    }
    return component.GetClassName();
}

// The refusals all come before the first callback, so a refused component is left as it was: still
// active, still listed and told nothing.
void DestroyComponentHighLevel(Component& component, bool skipDependencyCheck)
{
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    // Catches a script that destroys itself again from its own destruction callback. It comes
    // before the owner is looked at, so it also covers components without a game object.
    if (component.GetClassID() == CLASS_RezuZarozuzer && hooks.isScriptComponentBeingDestroyed != nullptr &&
        hooks.isScriptComponentBeingDestroyed(component))
    {
        ErrorString(kDestroyedMultipleTimes);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    // With no owner there is no list to leave and no other component that could depend on this
    // one, so the checks below do not apply.
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        DestroySingleObject(&component);
        return;
    }
    if (GetDisableImmediateDestruction())
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                          component.GetInstanceID());
        return;
    }
    if (gameObject->IsDestroying())
    {
        ErrorString(kDestroyedMultipleTimes);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
        return;
    }
    std::string error;
    // The refusal to remove a plain Transform sits inside CanReplaceComponent, so
    // skipDependencyCheck bypasses it together with the dependency test.
    if (!skipDependencyCheck && !CanReplaceComponent(component, component.GetClassID(), &error))
    {
        ErrorStringObject(error, component.GetInstanceID());
        return;
    }
    // Unlike the Transform refusal, this one holds even when skipDependencyCheck is set.
    if (component.GetClassID() == CLASS_RectTransform)
    {
        ErrorStringObject(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.",
                                 gameObject->GetName()),
                          component.GetInstanceID());
        return;
    }

    // Either callback may destroy the component itself; the operation then ends quietly.
    int instanceID = component.GetInstanceID();
    if (gameObject->IsActive())
    {
        component.Deactivate(Derud::kWillDestroySingleComponentDeactivate);
        if (IsGone(instanceID, &component))
            return;
    }
    component.WillDestroyComponent();
    if (IsGone(instanceID, &component))
        return;

    // The owner and index are read only now because the callbacks may have added, removed or moved
    // components. The entry must go before the delete, or the list would keep a pointer to a freed
    // component. If no entry is found, the error is logged and the component is still destroyed.
    GameObject* owner = component.GetGameObjectPtr();
    int index = owner != nullptr ? owner->GetComponentIndex(&component) : -1;
    if (index == -1)
        ErrorString("Component Removing internal failure");
    else
        owner->RemoveComponentAtIndex(index);
    DestroySingleObject(&component);
}

void DestroyGameObjectHighLevel(GameObject& gameObject)
{
    if (GetDisableImmediateDestruction())
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                          gameObject.GetInstanceID());
        return;
    }
    if (gameObject.IsDestroying())
    {
        ErrorString(kDestroyedMultipleTimes);
        return;
    }
    GameObject* parent = Derud::GetParentGameObject(gameObject);
    // The parent is tested too, because destroying this object takes it out of the parent's child
    // list, which must not change while the parent is switching state.
    if (gameObject.IsActivating() || (parent != nullptr && parent->IsActivating()))
    {
        ErrorStringObject(kCannotDestroyGameObjectWhileActivating, gameObject.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}

// Does nothing when the object has no transform or the hierarchy hooks are not installed.
void RemoveTransformFromParent(GameObject& gameObject, bool notify)
{
    Component* transform = gameObject.QueryComponentTransform();
    const Derud::TransformHierarchyHooks* hooks = Derud::GetTransformHierarchyHooks();
    if (transform != nullptr && hooks != nullptr && hooks->removeFromParent != nullptr)
        hooks->removeFromParent(*transform, notify);
}
}

// Null is accepted and ignored. skipDependencyCheck matters for components only; a game object
// takes its components along whatever depends on them.
void DestroyObjectHighLevel(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (Component* component = dynamic_pptr_cast<Component>(object))
        DestroyComponentHighLevel(*component, skipDependencyCheck);
    else if (GameObject* gameObject = dynamic_pptr_cast<GameObject>(object))
        DestroyGameObjectHighLevel(*gameObject);
    else if (object->IsDerivedFrom(CLASS_AssetBundle))
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.", object->GetInstanceID());
    else
        DestroySingleObject(object);
}

// Answers whether the component could leave its game object without breaking another component's
// requirement. An unlisted component gives false and leaves the error text untouched.
bool CanReplaceComponent(Component& component, int, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    if (component.GetClassID() == CLASS_Transform)
    {
        if (error != nullptr)
            *error = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                            gameObject->GetName());
        return false;
    }

    std::string dependants;
    bool hasDependant = false;
    int sameKindCount = 0;
    int candidateClassID = component.GetClassID();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const ComponentClassIDSet& required = FindRequiredComponentsForComponent(other->GetClassID());
        // Requirements are matched by exact class id. A component class present twice is named
        // twice in the message.
        if (required.find(candidateClassID) != required.end())
        {
            if (hasDependant)
                dependants += ", ";
            dependants += other->GetClassName();
            hasDependant = true;
        }
        if (IsSameKind(*other, component))
            ++sameKindCount;
    }
    // The count includes the component itself, so 2 means another of its kind stays behind to
    // satisfy the dependants. With one required collider the count is 1 and removal is refused;
    // with two of that kind it is 2 and either may go.
    if (hasDependant && sameKindCount < 2)
    {
        if (error != nullptr)
            *error = Format("Can't remove %s because %s depends on it", ComponentKindName(component).c_str(), dependants.c_str());
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(Derud::kWillDestroyGameObjectDeactivate);
    unsigned long count = 0;
    PreDestroyRecursive(gameObject, &count);
    // Only the root is unlinked. The links below it must stay, since the second walk finds the
    // children through them.
    RemoveTransformFromParent(gameObject, true);
    // An accepted object adds at least 1, so zero means the root itself was refused and there is
    // nothing to delete.
    if (count == 0)
        return;
    BatchDelete batch;
    CreateBatchDelete(batch, count);
    DestroyGameObjectRecursive(gameObject, batch);
    CommitBatchDelete(batch);
}

namespace
{
// One level of a depth-first walk: the game object and the index of its next child. The walks
// below keep their frames on the heap, so the depth of a loaded hierarchy never reaches the
// machine stack, and each object is entered once, so links that loop end the walk instead of
// repeating it.
struct WalkFrame
{
    GameObject* gameObject;
    int nextChild;
};

// The child game object at `index` of the transform, or null (no transform, empty entry).
GameObject* ChildGameObjectAt(GameObject& gameObject, int index, bool& pastEnd)
{
    Component* transform = gameObject.QueryComponentTransform();
    // Keeps two null results apart: pastEnd ends the child list, while null without pastEnd is an
    // empty entry that the walk steps over.
    pastEnd = transform == nullptr || index >= Derud::GetTransformChildCount(*transform);
    if (pastEnd)
        return nullptr;
    Component* child = Derud::GetTransformChild(*transform, index);
    return child != nullptr ? child->GetGameObjectPtr() : nullptr;
}

// Calls enter(gameObject) before the children (false: skip them) and leave(gameObject) after
// them, in the order a recursion over the child lists would, reading each child list afresh
// after the previous child's subtree (the callbacks may change it).
template<class Enter, class Leave>
void WalkHierarchy(GameObject& root, Enter enter, Leave leave)
{
    std::vector<WalkFrame> frames;
    std::unordered_set<const GameObject*> entered;
    // The root is marked as well, so a descendant that links back to it is skipped.
    entered.insert(&root);
    if (!enter(root))
        return;
    frames.push_back({&root, 0});
    while (!frames.empty())
    {
        WalkFrame& top = frames.back();
        bool pastEnd = false;
        // The index advances before the child is handled, so this frame resumes at the next
        // sibling. For a root with children A and B the calls are enter root, enter A, leave A,
        // enter B, leave B, leave root.
        GameObject* child = ChildGameObjectAt(*top.gameObject, top.nextChild++, pastEnd);
        if (pastEnd)
        {
            // Copied out first, because top refers into the vector and dangles after pop_back.
            GameObject* done = top.gameObject;
            frames.pop_back();
            leave(*done);
            continue;
        }
        if (child == nullptr || !entered.insert(child).second)
            continue;
        // When enter returns false no frame is pushed, so that object gets no leave call either.
        if (enter(*child))
            frames.push_back({child, 0});
    }
}
}

// Tells parents before their children. It only adds to count, so the caller must start it at zero.
void PreDestroyRecursive(GameObject& gameObject, unsigned long* count)
{
    WalkHierarchy(
        gameObject,
        [&](GameObject& visited) {
            if (visited.IsActivating())
            {
                ErrorStringObject(kCannotDestroyGameObjectWhileActivating, visited.GetInstanceID());
                return false;
            }
            // The callback runs before the components are counted, so changes it makes to the list
            // are included. A root with 3 components and a child with 2 give 4 + 3 = 7.
            visited.WillDestroyGameObject();
            *count += (unsigned long)visited.GetComponentCount() + 1;
            return true;
        },
        [](GameObject&) {});
}

// The work is done in the leave call, which puts children ahead of their parent: a root with
// children A and B is batched as A, B, root. It sends no destruction callbacks itself;
// PreDestroyRecursive does that.
void DestroyGameObjectRecursive(GameObject& gameObject, BatchDelete& batch)
{
    WalkHierarchy(
        gameObject, [](GameObject&) { return true; },
        [&](GameObject& visited) {
            if (visited.IsActivating())
            {
                RemoveTransformFromParent(visited, true);
                ErrorStringObject(kCannotDestroyGameObjectWhileActivating, visited.GetInstanceID());
                return;
            }
            for (int i = 0; i < visited.GetComponentCount(); ++i)
            {
                // Component lists may hold null entries, which are passed over.
                if (Component* component = visited.GetComponentPtrAtIndex(i))
                    AddToBatchDeleteAndMakeUnpersistent(*component, batch);
            }
            AddToBatchDeleteAndMakeUnpersistent(visited, batch);
        });
}
