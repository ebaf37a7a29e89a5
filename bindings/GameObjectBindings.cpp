/*
 * Carries GameObject's script calls into the engine and brings the results back as script objects,
 * strings and arrays. A call arrives with script handles; its body resolves them to native values,
 * leaves early when the game object cannot be resolved, and otherwise passes the work to the
 * object or to shared engine functions. Component lookups meet in one search helper, messages in
 * one dispatcher, and tag names in one converter that raises for a bad name. A static object at
 * the end hands over the registration function, which installs the hooks that complete primitives
 * and then enters the table of names and functions.
 */
#include "bindings/GameObjectBindings.h"

#include <algorithm>
#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingComponentQueries.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/Word.h"

using Derud::GameObject;

namespace
{
// One component search on this game object, with the given flags.
ScriptingObject* SearchComponents(GameObject& gameObject, ScriptingObject* type, bool onlyFirst, bool recursive, bool includeInactive,
                                  int searchUpwards, bool arrayOfRequestedType, ScriptingObject* resultList)
{
    // Filled field by field because the flags are neighbouring bools that would be easy to swap in
    // a positional list. The int searchUpwards becomes a bool here, so 0 means down and any other
    // value means up.
    ScriptingGetComponentsArgs args;
    args.gameObject = &gameObject;
    args.systemType = type;
    args.resultList = resultList;
    args.onlyFirst = onlyFirst;
    args.recursive = recursive;
    args.includeInactive = includeInactive;
    args.searchUpwards = searchUpwards;
    args.arrayOfRequestedType = arrayOfRequestedType;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

// Shared body of the three message calls, which differ just in the kind they pass. Without a game
// object the method name is not even converted and nothing is sent.
void SendMessageOfKind(ICallGameObject self, GameObjectBindings::MessageKind kind, ICallString methodName, ScriptingObject* value, int options)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return;
    GameObjectBindings::SendMessageFromScript(*gameObject, kind, methodName, value, options);
}
}

namespace GameObjectBindings
{
// Turns a tag name into its number, or returns -1 after raising a script exception. Callers
// therefore test for -1 and leave without raising a second one; the pending exception already
// tells the script what went wrong.
int ExtractTagThrowing(ICallString tag)
{
    if (tag.IsNull())
    {
        Scripting::RaiseNullException("Tag: tag name is null.");
        return -1;
    }
    // Kept in a local because the text is needed twice: for the lookup and, if that fails, for the
    // exception message.
    const std::string text = tag.AsUTF8();
    TagManager* tags = GetTagManagerPtr();
    // An absent tag manager is treated like an unknown name: both give -1 and end in the "not
    // defined" exception below.
    const int number = tags != nullptr ? tags->StringToTag(text) : -1;
    if (number == -1)
        Scripting::RaiseMonoException("Tag: %s is not defined.", text.c_str());
    return number;
}

// The name is converted to an own native string before the dispatch, so it stays valid while the
// receivers run. The switch has no default: a kind outside the three listed sends nothing.
void SendMessageFromScript(GameObject& gameObject, MessageKind kind, ICallString methodName, ScriptingObject* value, int options)
{
    const std::string name = methodName.AsUTF8();
    switch (kind)
    {
        case kSendMessage: Scripting::SendScriptingMessage(gameObject, name, value, options); break;
        case kSendMessageUpwards: Scripting::SendScriptingMessageUpwards(gameObject, name, value, options); break;
        case kBroadcastMessage: Scripting::BroadcastScriptingMessage(gameObject, name, value, options); break;
    }
}

// Relies on the transform being the component at index 0, and does not check its type. Code that
// reorders components must keep it there. An object without components gives null instead of
// reading index 0.
ScriptingObject* TransformWrapperOf(GameObject& gameObject)
{
    if (gameObject.GetComponentCount() == 0)
        return nullptr;
    return Scripting::ScriptingWrapperFor(gameObject.GetComponentPtrAtIndex(0));
}

// Receives the address just behind the result field and steps back one pointer to reach it. With
// 8-byte pointers, an argument of 0x1008 writes the result at 0x1000. The script side must
// therefore keep the field directly in front of the one whose address it passes.
void StoreFastPathResult(intptr_t* afterResult, ScriptingObject* result)
{
    // The slot is the result field of the caller's CastHelper, a local of the calling script
    // method: on the stack, which the collector scans as a root, so no write barrier applies.
    ScriptingObject** slot = reinterpret_cast<ScriptingObject**>(afterResult) - 1;
    *slot = result;
}
}

// Script construction runs in reverse to the other calls: the wrapper exists already, and the
// native object is made for it and then tied to it. Without a wrapper nothing is created, so no
// native object is left without a script owner.
void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectOfType<GameObject> self, ICallString name)
{
    ScriptingObject* wrapper = self.GetScriptingObject();
    if (wrapper == nullptr)
    {
        Scripting::RaiseNullExceptionObject(wrapper);
        return;
    }
    const std::string text = name.AsUTF8();
    // A null name goes on as a null pointer and not as an empty string, so the creating function
    // can tell the two apart. The local text has to outlive this call because c_str points into
    // it.
    GameObject* gameObject = MonoCreateGameObject(name.IsNull() ? nullptr : text.c_str());
    Scripting::ConnectScriptingWrapperToObject(wrapper, gameObject);
}

// The mesh, material and capsule height of the new object come from the hooks that
// RegisterGameObjectBindings installs, so registration has to run first.
ScriptingObject* GameObject_CUSTOM_CreatePrimitive(int type)
{
    return Scripting::ScriptingWrapperFor(CreatePrimitive(type));
}

ScriptingObject* GameObject_Get_Custom_PropTransform(ICallGameObject self)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    return GameObjectBindings::TransformWrapperOf(*gameObject);
}

ScriptingObject* GameObject_CUSTOM_GetComponent(ICallGameObject self, ScriptingObject* type)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    // First match on this object alone: onlyFirst is true, recursive false, includeInactive false,
    // searchUpwards 0, and there is no list to fill.
    return SearchComponents(*gameObject, type, true, false, false, 0, true, nullptr);
}

// Gives its result through the caller's slot and not as a return value. The slot is written on
// both paths, and on the failing one before the exception is raised, so the caller does not read a
// leftover value from it.
void GameObject_CUSTOM_GetComponentFastPath(ICallGameObject self, ScriptingObject* type, intptr_t* oneFurtherThanResultValue)
{
    GameObject* gameObject = self.GetPtr();
    if (gameObject == nullptr)
    {
        GameObjectBindings::StoreFastPathResult(oneFurtherThanResultValue, nullptr);
        Scripting::RaiseNullExceptionObject(self.GetScriptingObject());
        return;
    }
    GameObjectBindings::StoreFastPathResult(oneFurtherThanResultValue, ScriptingGetComponentsOfTypeFromGameObjectFastPath(gameObject, type));
}

ScriptingObject* GameObject_CUSTOM_GetComponentByName(ICallGameObject self, ICallString type)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    return Scripting::GetScriptingWrapperOfComponentOfGameObject(*gameObject, type.AsUTF8());
}

ScriptingObject* GameObject_CUSTOM_GetComponentInChildren(ICallGameObject self, ScriptingObject* type, unsigned char includeInactive)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    // Differs from GetComponent in recursive being true, with searchUpwards still 0, so the search
    // goes down into the children.
    return SearchComponents(*gameObject, type, true, true, includeInactive != 0, 0, true, nullptr);
}

ScriptingObject* GameObject_CUSTOM_GetComponentInParentInternal(ICallGameObject self, ScriptingObject* type, unsigned char includeInactive)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    // Same recursive search as for the children, turned round by searchUpwards being 1.
    return SearchComponents(*gameObject, type, true, true, includeInactive != 0, 1, true, nullptr);
}

ScriptingObject* GameObject_CUSTOM_GetComponentInParent(ICallGameObject self, ScriptingObject* type)
{
    // The variant without a flag is the other one with includeInactive 0, so both keep the same
    // search rules.
    return GameObject_CUSTOM_GetComponentInParentInternal(self, type, 0);
}

ScriptingObject* GameObject_CUSTOM_GetComponentsInternal(ICallGameObject self, ScriptingObject* type, unsigned char useSearchTypeAsArrayReturnType,
                                                         unsigned char recursive, unsigned char includeInactive, unsigned char reverse,
                                                         ScriptingObject* resultList)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    // The one search here with onlyFirst false. reverse selects the direction: reverse 1 with
    // recursive 1 collects upwards through the parents, reverse 0 with recursive 1 downwards
    // through the children. resultList is passed through as it came.
    return SearchComponents(*gameObject, type, false, recursive != 0, includeInactive != 0, reverse != 0 ? 1 : 0,
                            useSearchTypeAsArrayReturnType != 0, resultList);
}

ScriptingObject* GameObject_CUSTOM_Internal_AddComponentWithType(ICallGameObject self, ScriptingObject* componentType)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    return MonoAddComponentWithType(*gameObject, componentType);
}

ScriptingObject* GameObject_CUSTOM_AddComponentInternal(ICallGameObject self, ICallString className)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    // Held in a local so that the pointer handed to MonoAddComponent stays valid for the whole
    // call.
    const std::string text = className.AsUTF8();
    return MonoAddComponent(*gameObject, text.c_str());
}

// Registered as a raw call, so the body has to stay a plain read: a lock, a wait or a call back
// into script does not belong here. Without an object it gives 0, which by itself does not tell a
// missing object from layer 0.
int GameObject_Get_Custom_PropLayer(ICallGameObject self)
{
    GameObject* gameObject = self.GetReference();
    return gameObject != nullptr ? (int)gameObject->GetLayer() : 0;
}

void GameObject_Set_Custom_PropLayer(ICallGameObject self, int layer)
{
    if (GameObject* gameObject = self.GetReference())
        gameObject->SetLayer(layer);
}

// Reads the state in the hierarchy, while the setter of the same property writes the object's own
// flag. After setting 1 under an inactive parent this still reads 0, and activeSelf reads 1.
unsigned char GameObject_Get_Custom_PropActive(ICallGameObject self)
{
    GameObject* gameObject = self.GetReference();
    return gameObject != nullptr && gameObject->IsActive() ? 1 : 0;
}

// Has the same effect as SetActive. Script bools arrive as bytes, and a nonzero byte counts as
// true.
void GameObject_Set_Custom_PropActive(ICallGameObject self, unsigned char value)
{
    if (GameObject* gameObject = self.GetReference())
        gameObject->SetSelfActive(value != 0);
}

void GameObject_CUSTOM_SetActive(ICallGameObject self, unsigned char value)
{
    if (GameObject* gameObject = self.GetReference())
        gameObject->SetSelfActive(value != 0);
}

// The object's own flag, whatever its parents' state; this is the value that SetActive writes.
unsigned char GameObject_Get_Custom_PropActiveSelf(ICallGameObject self)
{
    GameObject* gameObject = self.GetReference();
    return gameObject != nullptr && gameObject->IsSelfActive() ? 1 : 0;
}

// Registered as a raw call, unlike get_active, which computes the same value through the normal
// transition. Work added here would run without the GC-safe switch.
unsigned char GameObject_Get_Custom_PropActiveInHierarchy(ICallGameObject self)
{
    GameObject* gameObject = self.GetReference();
    return gameObject != nullptr && gameObject->IsActive() ? 1 : 0;
}

void GameObject_CUSTOM_SetActiveRecursively(ICallGameObject self, unsigned char state)
{
    if (GameObject* gameObject = self.GetReference())
        gameObject->SetActiveRecursivelyDeprecated(state != 0);
}

unsigned char GameObject_Get_Custom_PropIsStatic(ICallGameObject self)
{
    GameObject* gameObject = self.GetReference();
    return gameObject != nullptr && gameObject->GetIsStaticDeprecated() ? 1 : 0;
}

void GameObject_Set_Custom_PropIsStatic(ICallGameObject self, unsigned char value)
{
    if (GameObject* gameObject = self.GetReference())
        gameObject->SetIsStaticDeprecated(value != 0);
}

unsigned char GameObject_Get_Custom_PropIsStaticBatchable(ICallGameObject self)
{
    GameObject* gameObject = self.GetReference();
    return gameObject != nullptr && gameObject->IsStaticBatchable() ? 1 : 0;
}

// The handle of the scene of the game object's root transform; 0 when it has no transform, or
// its root is in no scene (kept across loads, or made while no scene was open).
void GameObject_CUSTOM_INTERNAL_get_scene(ICallGameObject self, int* handle)
{
    *handle = 0;
    // The handle is set to 0 before this lookup, so the early return and a missing transform or
    // scene leave a defined value in the caller's variable.
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return;
    const Transform* transform = gameObject->QueryComponent<Transform>();
    const DerudScene* scene = transform != nullptr ? transform->GetScene() : nullptr;
    if (scene != nullptr)
        *handle = scene->GetHandle();
}

ScriptingString* GameObject_Get_Custom_PropTag(ICallGameObject self)
{
    GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    TagManager* tags = GetTagManagerPtr();
    // A missing tag manager and a tag number without a name both end as empty text, and the check
    // below turns either into the same exception.
    const std::string text = tags != nullptr ? tags->TagToString(gameObject->GetTag()) : std::string();
    if (text.empty())
    {
        Scripting::RaiseMonoException("GameObject has undefined tag!");
        return nullptr;
    }
    return scripting_string_new(text.c_str());
}

void GameObject_Set_Custom_PropTag(ICallGameObject self, ICallString tag)
{
    // The name is resolved before the object is looked at, as in CompareTag. A null or undefined
    // tag raises and leaves the object's present tag unchanged.
    const int number = GameObjectBindings::ExtractTagThrowing(tag);
    if (number == -1)
        return;
    if (GameObject* gameObject = self.GetReference())
        gameObject->SetTag((unsigned int)number);
}

unsigned char GameObject_CUSTOM_CompareTag(ICallGameObject self, ICallString tag)
{
    // The tag is converted before the object is looked at: an undefined tag raises even for a
    // destroyed object.
    const int number = GameObjectBindings::ExtractTagThrowing(tag);
    // The check must come before the cast below: -1 as an unsigned int is 4294967295 and would be
    // compared as if it were a real tag number.
    if (number == -1)
        return 0;
    GameObject* gameObject = self.GetReference();
    return gameObject != nullptr && gameObject->GetTag() == (unsigned int)number ? 1 : 0;
}

ScriptingObject* GameObject_CUSTOM_FindGameObjectWithTag(ICallString tag)
{
    const int number = GameObjectBindings::ExtractTagThrowing(tag);
    // Leaves with the exception already raised; going on would search for tag number 4294967295.
    if (number == -1)
        return nullptr;
    return Scripting::ScriptingWrapperFor(FindGameObjectWithTag((unsigned int)number));
}

ScriptingArray* GameObject_CUSTOM_FindGameObjectsWithTag(ICallString tag)
{
    const int number = GameObjectBindings::ExtractTagThrowing(tag);
    if (number == -1)
        return nullptr;
    // The array's element class is needed even for an empty result, so it is fetched first and the
    // search is skipped when it is not there.
    ScriptingClass* gameObjectClass = Scripting::ClassIDToScriptingType(CLASS_GameObject);
    if (gameObjectClass == nullptr)
        return nullptr;
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTag((unsigned int)number, found);
    // The wrappers are pinned by their engine objects, so a native list may hold them.
    dynamic_array<ScriptingObject*> wrappers(kMemTempAlloc);
    // found.size() is the upper bound, so the push_backs below do not have to grow the list.
    wrappers.reserve(found.size());
    for (GameObject* gameObject : found)
    {
        // Objects without a wrapper are left out instead of adding null entries: with 5 found and
        // 1 lacking a wrapper, the script receives an array of length 4.
        if (ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(gameObject))
            wrappers.push_back(wrapper);
    }
    return Scripting::CreateScriptingArrayFromScriptingObjects(wrappers.data(), (int)wrappers.size(), gameObjectClass);
}

// Searches active transforms by path and returns the game object that owns the match, or null
// without an exception when nothing matches.
ScriptingObject* GameObject_CUSTOM_Find(ICallString name)
{
    const std::string path = name.AsUTF8();
    Transform* transform = FindActiveTransformWithPath(path.c_str());
    return transform != nullptr ? Scripting::ScriptingWrapperFor(transform->GetGameObjectPtr()) : nullptr;
}

void GameObject_CUSTOM_SendMessageUpwards(ICallGameObject self, ICallString methodName, ScriptingObject* value, int options)
{
    SendMessageOfKind(self, GameObjectBindings::kSendMessageUpwards, methodName, value, options);
}

void GameObject_CUSTOM_SendMessage(ICallGameObject self, ICallString methodName, ScriptingObject* value, int options)
{
    SendMessageOfKind(self, GameObjectBindings::kSendMessage, methodName, value, options);
}

void GameObject_CUSTOM_BroadcastMessage(ICallGameObject self, ICallString methodName, ScriptingObject* value, int options)
{
    SendMessageOfKind(self, GameObjectBindings::kBroadcastMessage, methodName, value, options);
}

namespace
{
#define DERUD_GAMEOBJECT_ICALL(member, body) {"VuzerAroved.GameObject::" member, reinterpret_cast<const void*>(&body)}
// activeInHierarchy reads the game object's cached state (walking up its parents only when that
// is unknown): no lock, nothing allocated but the exception of a destroyed object. It is called
// without the runtime's GC-safe switch, which costs more than the read: widgets ask it whenever
// a panel refills them. The layer is one field read the same way (a widget compares its layer
// with its panel's each time it is switched on).
#define DERUD_GAMEOBJECT_RAW_ICALL(member, body) {"VuzerAroved.GameObject::" member, reinterpret_cast<const void*>(&body), true}

// One row of the registration table. The plain macro gives two values and leaves raw at its
// default of false; the raw macro adds true as the third.
struct GameObjectInternalCall
{
    // Full name as registered, for example "VuzerAroved.GameObject::get_layer", joined from two
    // adjacent literals at compile time.
    const char* name;
    // The cast to a plain pointer drops the signature, so the compiler cannot compare it with the
    // script declaration. Parameter order, widths and return type have to be kept in step by hand.
    const void* function;
    bool raw = false;
};

// A new call needs a row here besides its body, since registration reads nothing else. Choose the
// raw macro just for short reads that neither block nor call back into script.
const GameObjectInternalCall kGameObjectInternalCalls[] = {
    DERUD_GAMEOBJECT_ICALL("Internal_CreateGameObject", GameObject_CUSTOM_Internal_CreateGameObject),
    DERUD_GAMEOBJECT_ICALL("CreatePrimitive", GameObject_CUSTOM_CreatePrimitive),
    DERUD_GAMEOBJECT_ICALL("get_transform", GameObject_Get_Custom_PropTransform),
    DERUD_GAMEOBJECT_ICALL("GetComponent", GameObject_CUSTOM_GetComponent),
    DERUD_GAMEOBJECT_ICALL("GetComponentFastPath", GameObject_CUSTOM_GetComponentFastPath),
    DERUD_GAMEOBJECT_ICALL("GetComponentByName", GameObject_CUSTOM_GetComponentByName),
    DERUD_GAMEOBJECT_ICALL("GetComponentInChildren", GameObject_CUSTOM_GetComponentInChildren),
    DERUD_GAMEOBJECT_ICALL("GetComponentInParent", GameObject_CUSTOM_GetComponentInParent),
    DERUD_GAMEOBJECT_ICALL("GetComponentInParentInternal", GameObject_CUSTOM_GetComponentInParentInternal),
    DERUD_GAMEOBJECT_ICALL("GetComponentsInternal", GameObject_CUSTOM_GetComponentsInternal),
    DERUD_GAMEOBJECT_ICALL("Internal_AddComponentWithType", GameObject_CUSTOM_Internal_AddComponentWithType),
    DERUD_GAMEOBJECT_ICALL("AddComponentInternal", GameObject_CUSTOM_AddComponentInternal),
    DERUD_GAMEOBJECT_RAW_ICALL("get_layer", GameObject_Get_Custom_PropLayer),
    DERUD_GAMEOBJECT_ICALL("set_layer", GameObject_Set_Custom_PropLayer),
    DERUD_GAMEOBJECT_ICALL("get_active", GameObject_Get_Custom_PropActive),
    DERUD_GAMEOBJECT_ICALL("set_active", GameObject_Set_Custom_PropActive),
    DERUD_GAMEOBJECT_ICALL("SetActive", GameObject_CUSTOM_SetActive),
    DERUD_GAMEOBJECT_ICALL("get_activeSelf", GameObject_Get_Custom_PropActiveSelf),
    DERUD_GAMEOBJECT_RAW_ICALL("get_activeInHierarchy", GameObject_Get_Custom_PropActiveInHierarchy),
    DERUD_GAMEOBJECT_ICALL("SetActiveRecursively", GameObject_CUSTOM_SetActiveRecursively),
    DERUD_GAMEOBJECT_ICALL("get_isStatic", GameObject_Get_Custom_PropIsStatic),
    DERUD_GAMEOBJECT_ICALL("set_isStatic", GameObject_Set_Custom_PropIsStatic),
    DERUD_GAMEOBJECT_ICALL("get_isStaticBatchable", GameObject_Get_Custom_PropIsStaticBatchable),
    DERUD_GAMEOBJECT_ICALL("INTERNAL_get_scene", GameObject_CUSTOM_INTERNAL_get_scene),
    DERUD_GAMEOBJECT_ICALL("get_tag", GameObject_Get_Custom_PropTag),
    DERUD_GAMEOBJECT_ICALL("set_tag", GameObject_Set_Custom_PropTag),
    DERUD_GAMEOBJECT_ICALL("CompareTag", GameObject_CUSTOM_CompareTag),
    DERUD_GAMEOBJECT_ICALL("FindGameObjectWithTag", GameObject_CUSTOM_FindGameObjectWithTag),
    DERUD_GAMEOBJECT_ICALL("FindGameObjectsWithTag", GameObject_CUSTOM_FindGameObjectsWithTag),
    DERUD_GAMEOBJECT_ICALL("Find", GameObject_CUSTOM_Find),
    DERUD_GAMEOBJECT_ICALL("SendMessageUpwards", GameObject_CUSTOM_SendMessageUpwards),
    DERUD_GAMEOBJECT_ICALL("SendMessage", GameObject_CUSTOM_SendMessage),
    DERUD_GAMEOBJECT_ICALL("BroadcastMessage", GameObject_CUSTOM_BroadcastMessage),
};

#undef DERUD_GAMEOBJECT_ICALL
#undef DERUD_GAMEOBJECT_RAW_ICALL

// What a primitive gets from the modules above the object model: its built-in mesh, the
// default diffuse material in slot 0 and the capsule's height.
void SetPrimitiveBuiltinMesh(Derud::Component& component, const char* resourceName)
{
    // The component comes in as its base type, so the cast decides whether there is something to
    // do; another kind of component is left untouched.
    MeshFilter* filter = dynamic_pptr_cast<MeshFilter>(&component);
    if (filter == nullptr)
        return;
    // A shape whose mesh is not among the built-in resources keeps no mesh, without an error.
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    if (resources.GetResourceInstanceID(CLASS_Mesh, resourceName) == 0)
        return;
    // The resource is cast as well: the filter is changed only when the loaded object really is a
    // mesh.
    if (Mesh* mesh = dynamic_pptr_cast<Mesh>(resources.GetResource(CLASS_Mesh, resourceName)))
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
}

void SetPrimitiveDefaultMaterial(Derud::Component& component)
{
    Renderer* renderer = dynamic_pptr_cast<Renderer>(&component);
    if (renderer == nullptr)
        return;
    // Slot 0 has to exist before it is written. A count of 0 becomes 1, while a count of 3 stays
    // 3, so the existing slots are not cut off.
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), 1));
    renderer->SetMaterial(PPtr<Derud::Material>(Derud::Material::GetDefaultDiffuseMaterial()), 0);
}

// The height goes through the physics interface and not straight to the collider. When there is no
// physics module, or the component is not a capsule, the call does nothing.
void SetPrimitiveCapsuleHeight(Derud::Component& component, float height)
{
    CapsuleCollider* capsule = dynamic_pptr_cast<CapsuleCollider>(&component);
    IPhysics* physics = GetIPhysics();
    if (capsule != nullptr && physics != nullptr)
        physics->CapsuleColliderSetHeight(*capsule, height);
}

// Initialized by position, in the member order of PrimitiveHooks. It has static storage, so the
// address given to SetPrimitiveHooks remains valid after registration returns.
const PrimitiveHooks kPrimitiveHooks = {&SetPrimitiveBuiltinMesh, &SetPrimitiveDefaultMaterial, &SetPrimitiveCapsuleHeight};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGameObjectBindings()
{
    // GameObject.CreatePrimitive is the one road to the primitives: they are complete from the
    // moment script code can ask for one.
    SetPrimitiveHooks(&kPrimitiveHooks);
    for (const GameObjectInternalCall& call : kGameObjectInternalCalls)
    {
        // Picks the registration function that decides how the runtime enters the body: raw rows
        // skip the GC-safe switch, the others keep it.
        if (call.raw)
            scripting_add_raw_internal_call(call.name, call.function);
        else
            scripting_add_internal_call(call.name, call.function);
    }
}

// Stands after the table and the hooks because statics in one source file are initialized from top
// to bottom; both are ready when this object's constructor receives the function. Removing it
// would leave the calls unregistered, as nothing else here refers to RegisterGameObjectBindings.
InternalCallRegistration sGameObjectBindingsRegistration(&RegisterGameObjectBindings);
}
