/*
 * Carries out the object services that scripts call: sending messages to game objects, destroying
 * and unloading objects, creating scriptable objects, and finding objects or components by type.
 * Messages run script code that may destroy or re-parent what is being walked, so the walks hold
 * instance ids and resolve them again instead of keeping pointers. Creation follows one order:
 * make the engine object with its id, bind a class or script, then reset and awaken it, and only
 * then hand out the script object. The searches first narrow by engine class id and then compare
 * script classes, since many script classes share one engine class.
 */
#include "Runtime/Scripting/ScriptingObjectServices.h"

#include <cstring>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

using Derud::Component;
using Derud::GameObject;

namespace
{
// Hide flag 4: the object is not saved (and not found by the script searches).
const int kHideFlagDontSave = 4;
// Below this many bytes the wrapper list of FindObjectsOfType lives on the stack.
const size_t kStackBufferBytes = 2000;

bool IsSameOrDerived(ScriptingClass* klass, ScriptingClass* base)
{
    return klass != nullptr && base != nullptr && (klass == base || scripting_class_is_subclass_of(klass, base));
}

// Null when the game object has no transform; the callers test for it.
Transform* TransformOf(GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.QueryComponentTransform());
}

// Null when the id no longer resolves or belongs to something other than a game object, which the
// message walks take as a reason to skip it.
GameObject* GameObjectOfID(int instanceID)
{
    return dynamic_pptr_cast<GameObject>(Object::IDToPointer(instanceID));
}

// Reset, SmartReset, and (when asked) the awakening of an object made from code: the steps a
// new script component or scriptable object goes through before script code sees it.
void ResetNewScriptObject(RezuZarozuzer& behaviour, bool awake)
{
    behaviour.Reset();
    behaviour.SmartReset();
    if (awake)
        behaviour.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// A new engine scriptable object: a script component with no game object, a run-time id, and
// (once bound by the caller) its script object.
RezuZarozuzer* NewEngineScriptableObject()
{
    RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(RezuZarozuzer::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    if (behaviour != nullptr)
        Object::AllocateAndAssignInstanceID(behaviour);
    return behaviour;
}

// The class check must precede the cast, as components such as the transform are not behaviours
// and have no enabled state to clear here.
void DisableIfBehaviour(Component& component)
{
    if (component.IsDerivedFrom(CLASS_Behaviour))
        static_cast<Behaviour&>(component).SetEnabled(false);
}

void DisableBehaviours(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        DisableIfBehaviour(gameObject.GetComponentAtIndex(i));
}

// Script type 1 is the kind that CreateScriptableObject also demands: a class deriving from
// ScriptableObject.
bool IsScriptableObject(Object& object)
{
    return object.GetClassID() == CLASS_RezuZarozuzer && static_cast<RezuZarozuzer&>(object).GetScriptType() == 1;
}

// Decides what counts as part of the active scene: persistent objects do not, game objects and
// components follow the game object's active state, and other non-persistent objects do.
bool KeepInActiveScene(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject>(&object))
        return gameObject->IsActive();
    if (object.IsDerivedFrom(CLASS_Component))
    {
        // Must come before the owner test: a scriptable object is a component without a game
        // object, so the null owner would reject it.
        if (IsScriptableObject(object))
            return true;
        GameObject* owner = static_cast<Component&>(object).GetGameObjectPtr();
        return owner != nullptr && owner->IsActive();
    }
    return true;
}
}

namespace Scripting
{
// Returns true when at least one script component had the method, whatever that method did. An
// inactive game object receives nothing and gives false.
bool SendScriptingMessage(GameObject& gameObject, const char* name, ScriptingObject* argument)
{
    if (name == nullptr || !gameObject.IsActive() || gameObject.GetComponentCount() == 0)
        return false;
    // Read up front, because a receiver may destroy the game object and the reference could not be
    // asked afterwards.
    const int gameObjectID = gameObject.GetInstanceID();
    bool found = false;
    // By index, the length re-read every step: a receiver may add components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != CLASS_RezuZarozuzer)
            continue;
        RezuZarozuzer& behaviour = static_cast<RezuZarozuzer&>(gameObject.GetComponentAtIndex(i));
        // A component without a script object has nothing to invoke the method on.
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethod method = behaviour.FindMethod(name);
        if (!method)
            continue;
        behaviour.InvokeMethodOrCoroutineChecked(method, argument);
        found = true;
        // Checked after each call and before the loop condition touches gameObject again. If the
        // id is gone the loop must not go on; the answer is true because a receiver has just run.
        if (Object::IDToPointer(gameObjectID) == nullptr)
            return true;
    }
    return found;
}

// The path to the root is fixed before the first message goes out, so a receiver that re-parents
// an object does not change who is told. For a child 30 under 20 under 10 the chain is 30, 20, 10,
// and messages go in that order.
bool SendScriptingMessageUpwards(GameObject& gameObject, const char* name, ScriptingObject* argument)
{
    dynamic_array<int> chain(kMemTempAlloc);
    for (GameObject* current = &gameObject; current != nullptr;)
    {
        chain.push_back(current->GetInstanceID());
        Transform* transform = TransformOf(*current);
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    bool found = false;
    for (int instanceID : chain)
    {
        // An ancestor destroyed by an earlier receiver resolves to null and is skipped, while the
        // ones above it still get the message. The call sits on the right of |=, which does not
        // short-circuit, so an earlier hit does not stop later sends.
        if (GameObject* target = GameObjectOfID(instanceID))
            found |= SendScriptingMessage(*target, name, argument);
    }
    return found;
}

// Depth first, parents before children. A message may destroy or re-parent game objects, so the
// walk keeps ids, takes each object's children when its own message is done, and skips ids that
// died meanwhile. The stack is our own: a loaded hierarchy may be deeper than the machine's.
bool BroadcastScriptingMessage(GameObject& gameObject, const char* name, ScriptingObject* argument)
{
    bool found = false;
    dynamic_array<int> pending(kMemTempAlloc);
    pending.push_back(gameObject.GetInstanceID());
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        GameObject* current = GameObjectOfID(id);
        if (current == nullptr)
            continue;
        found |= SendScriptingMessage(*current, name, argument);
        // Resolved a second time because the message just sent may have destroyed the object; the
        // pointer from before the call may be stale.
        current = GameObjectOfID(id);
        Transform* transform = current != nullptr ? TransformOf(*current) : nullptr;
        if (transform == nullptr)
            continue;
        // Pushed last to first, since the stack pops from the back: children A, B, C go in as C,
        // B, A, so A and its whole subtree are served before B.
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            pending.push_back(transform->GetChild(i).GetGameObjectInstanceID());
    }
    return found;
}

bool SendScriptingMessage(GameObject& gameObject, const std::string& name, ScriptingObject* argument, int)
{
    return SendScriptingMessage(gameObject, name.c_str(), argument);
}

bool SendScriptingMessageUpwards(GameObject& gameObject, const std::string& name, ScriptingObject* argument, int)
{
    return SendScriptingMessageUpwards(gameObject, name.c_str(), argument);
}

bool BroadcastScriptingMessage(GameObject& gameObject, const std::string& name, ScriptingObject* argument, int)
{
    return BroadcastScriptingMessage(gameObject, name.c_str(), argument);
}

// The play-mode check comes first, so in edit mode the error is logged even for a reference that
// resolves to nothing. While playing, such a reference is ignored silently.
void DestroyObjectFromScripting(PPtr<Object> reference, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really "
                    "want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = reference.Resolve();
    if (object == nullptr)
        return;
    // Without a delay the affected behaviours are switched off right now, ahead of the delayed
    // destruction below. With a delay of, say, 2.5 this block is skipped and they stay enabled
    // when the call returns.
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFrom(CLASS_Behaviour))
        {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        }
        else if (GameObject* gameObject = dynamic_pptr_cast<GameObject>(object))
        {
            // A game object cannot be disabled as a behaviour itself, so its components are,
            // followed by those of its direct children.
            DisableBehaviours(*gameObject);
            if (Transform* transform = TransformOf(*gameObject))
            {
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                {
                    if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                        DisableBehaviours(*child);
                }
            }
        }
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectFromScriptingImmediate(Object* object, bool)
{
    DestroyObjectHighLevel(object, false);
}

void UnloadAssetFromScripting(Object* object)
{
    if (object != nullptr)
        UnloadObject(object);
}

// With applyDefaultReferences false the object is returned bound to its class but without reset or
// awakening, so those steps are left to the caller. Null comes back for a type that yields no
// class or when the engine object cannot be made.
ScriptingObject* CreateScriptableObjectWithType(ScriptingObject* systemType, bool applyDefaultReferences)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    if (klass == nullptr)
        return nullptr;
    RezuZarozuzer* behaviour = NewEngineScriptableObject();
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetClass(klass, nullptr);
    if (applyDefaultReferences)
        ResetNewScriptObject(*behaviour, true);
    return behaviour->GetInstance();
}

// The three checks run before anything is created, so a refused name leaves no half-made engine
// object behind. Each failure has its own message: no such script, wrong base class, or no
// compiled class.
ScriptingObject* CreateScriptableObject(const std::string& className)
{
    MonoScript* script = FindRuntimeScript(className);
    if (script == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with that name.", className.c_str()));
        return nullptr;
    }
    if (script->GetScriptType() != 1)
    {
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                           className.c_str()));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", className.c_str()));
        return nullptr;
    }
    RezuZarozuzer* behaviour = NewEngineScriptableObject();
    if (behaviour == nullptr)
        return nullptr;
    // Bound through the script asset rather than a bare class as in
    // CreateScriptableObjectWithType. This has to precede the reset and awakening, which work on
    // the bound object.
    behaviour->SetScript(PPtr<MonoScript>(script));
    ResetNewScriptObject(*behaviour, true);
    return behaviour->GetInstance();
}

// Gives an engine object to a script object that was made with new. A nonzero instance id means it
// already has one, so the early return prevents a second engine object and a needless warning.
void CreateEngineScriptableObject(ScriptingObject* scriptableObject)
{
    if (scriptableObject == nullptr || GetInstanceIDFromScriptingWrapper(scriptableObject) != 0)
        return;
    ScriptingClass* klass = scripting_object_get_class(scriptableObject);
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* name = scripting_class_get_name(klass);
    // For class Save in namespace Game the text starts with "Game.Save must be instantiated" and
    // ends with "instead of new Save."; without a namespace the dot is left out too.
    WarningString(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.", nameSpace,
                         nameSpace[0] != '\0' ? "." : "", name, name));
    RezuZarozuzer* behaviour = NewEngineScriptableObject();
    if (behaviour == nullptr)
        return;
    // The existing script object is passed in, so the engine object is tied to the one the script
    // already holds, where the other creators pass none.
    behaviour->SetClass(klass, scriptableObject);
    ResetNewScriptObject(*behaviour, true);
}

// Null is returned only for an invalid type, with an error logged. A valid type without matches
// goes through to the array creation with a count of 0.
ScriptingArray* FindObjectsOfType(ScriptingObject* systemType, FindMode mode)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = GetClassIDFromScriptingClass(klass);
    // The engine registry is searched by class id, so a class whose id lies outside the registry's
    // range cannot be looked up.
    if (classID < 0 || classID >= Object::GetMaxClassID())
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from VuzerAroved.Object. Type is ") +
                    scripting_class_get_name(klass) + ".");
        return nullptr;
    }

    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(classID, objects, true);

    // The wrappers are pinned by their engine objects, so a native buffer may hold them.
    ScriptingObject* stackBuffer[kStackBufferBytes / sizeof(ScriptingObject*)];
    dynamic_array<ScriptingObject*> heapBuffer(kMemTempAlloc);
    ScriptingObject** wrappers = stackBuffer;
    // With 8-byte pointers the stack buffer has 250 slots: 249 objects need 1992 bytes and stay on
    // the stack, 250 need 2000 and go to the heap. The size is taken from the unfiltered list, so
    // the writes below cannot pass the end of either buffer.
    if (objects.size() * sizeof(ScriptingObject*) >= kStackBufferBytes)
    {
        heapBuffer.resize_uninitialized(objects.size());
        wrappers = heapBuffer.data();
    }
    int count = 0;
    for (Object* object : objects)
    {
        // Every mode except kFindAll leaves out objects flagged as not saved;
        // kFindActiveSceneObjects adds the scene test below on top of that.
        if (mode != kFindAll && (object->GetHideFlags() & kHideFlagDontSave) != 0)
            continue;
        if (mode == kFindActiveSceneObjects && !KeepInActiveScene(*object))
            continue;
        ScriptingObject* wrapper = ScriptingWrapperFor(object);
        // The class id was only a coarse filter, as script components of different classes share
        // one id. Comparing the wrapper's own class keeps just klass and what derives from it.
        if (wrapper != nullptr && IsSameOrDerived(scripting_object_get_class(wrapper), klass))
            wrappers[count++] = wrapper;
    }
    return CreateScriptingArrayFromScriptingObjects(wrappers, count, klass);
}

// Resolves the name in three ways, in this order: as an engine component class, as a known script,
// and as the full class name of a script component on this very game object. The first kind that
// fits decides, and the later ones are not tried.
ScriptingObject* GetScriptingWrapperOfComponentOfGameObject(GameObject& gameObject, const std::string& typeName)
{
    const int classID = Object::StringToClassID(typeName);
    // An engine component name is settled here even if the game object lacks that component; a
    // script of the same name is then not considered.
    if (classID >= 0 && Object::IsDerivedFromClassID(classID, CLASS_Component))
        return ScriptingWrapperFor(gameObject.QueryComponentImplementation(classID));

    ScriptingClass* wanted = nullptr;
    if (MonoScript* script = FindRuntimeScript(typeName))
    {
        // May be null for a script without a class. The search by full name is not tried in that
        // case, and the result is null.
        wanted = script->GetClass();
    }
    else
    {
        if (typeName.empty())
            return nullptr;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), CLASS_RezuZarozuzer))
                continue;
            RezuZarozuzer& behaviour = static_cast<RezuZarozuzer&>(gameObject.GetComponentAtIndex(i));
            if (behaviour.GetScriptFullClassName() == typeName)
                wanted = behaviour.GetClass();
        }
    }
    if (wanted == nullptr)
        return nullptr;
    // A second pass, because the wanted class may also be met by a derived one: asking for Enemy
    // finds a Boss component when Boss derives from Enemy. The first fit in component order is
    // returned, and components without a script object are passed over.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), CLASS_RezuZarozuzer))
            continue;
        ScriptingObject* instance = static_cast<RezuZarozuzer&>(gameObject.GetComponentAtIndex(i)).GetInstance();
        if (instance != nullptr && IsSameOrDerived(scripting_object_get_class(instance), wanted))
            return instance;
    }
    return nullptr;
}
}
