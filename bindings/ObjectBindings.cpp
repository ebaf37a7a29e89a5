/*
 * Script calls on the base object class enter here through a table that a static registration
 * object hands to the scripting runtime. The bodies turn script wrappers into native objects,
 * leave the work to the cloning, destruction and search services, and wrap native results again
 * for script. After GetReference a null result means that an exception is already pending, so the
 * body leaves at once. GetPtr and instance ids are the quiet routes, taken by destruction,
 * DontDestroyOnLoad and ToString. The mutable state kept here is the DontDestroyOnLoad hook, which
 * has to be installed before script relies on it.
 */
#include "bindings/ObjectBindings.h"

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Null until a scene manager installs itself. It is a plain pointer without a lock, so installing
// and calling both belong to the main thread.
DontDestroyOnLoadFunction gDontDestroyOnLoad = nullptr;

// The transform that places a copy: the copy's own (a game object) or its game object's.
Transform* PlacingTransformOf(Object* copy)
{
    // Stays null for a copy that is neither a game object nor a component; the answer is then null
    // and nothing is parented.
    Derud::GameObject* gameObject = nullptr;
    if (copy == nullptr)
        return nullptr;
    // The static_casts check nothing themselves, so each has to stay behind its own class test.
    if (copy->IsDerivedFrom(CLASS_GameObject))
        gameObject = static_cast<Derud::GameObject*>(copy);
    else if (copy->IsDerivedFrom(CLASS_Component))
        gameObject = static_cast<Derud::Component*>(copy)->GetGameObjectPtr();
    // The null test also covers a component that has no game object.
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Parenting a copied component moves the game object it sits on. A copy without a transform is
// left as it is, and the caller still returns it.
void ParentCopy(Object* copy, Transform& parent, Transform::SetParentOption option)
{
    if (Transform* transform = PlacingTransformOf(copy))
        transform->SetParent(&parent, option);
}

// The original and the parent of a parented copy; false (no copy) when either is gone.
bool SourceAndParent(ICallObject data, ReadOnlyScriptingObjectOfType<Transform> parent, Object*& source, Transform*& parentTransform)
{
    // The parent is converted only once the source is known to exist, so a call with both missing
    // raises for the source alone. parentTransform ends up null in either case, which is why
    // testing it is enough.
    source = data.GetReference();
    parentTransform = source != nullptr ? parent.GetReference() : nullptr;
    return parentTransform != nullptr;
}

// Shared by Destroy and DestroyObject, so the two script names cannot drift apart.
void DestroyFromScript(ICallObject obj, float t)
{
    // By instance id: a null wrapper gives 0 and a destroyed one an id that resolves to nothing.
    const int instanceID = Scripting::GetInstanceIDFromScriptingWrapper(obj.GetScriptingObject());
    Scripting::DestroyObjectFromScripting(PPtr<Object>(instanceID), t);
}

// The text goes over as a C string and therefore ends at its first zero character.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str());
}
}

// Replaces the previous hook rather than adding to it. A test that swaps it can read the old one
// first and put it back afterwards.
void SetDontDestroyOnLoadFunction(DontDestroyOnLoadFunction function)
{
    gDontDestroyOnLoad = function;
}

DontDestroyOnLoadFunction GetDontDestroyOnLoadFunction()
{
    return gDontDestroyOnLoad;
}

ScriptingObject* Object_CUSTOM_Internal_CloneSingle(ICallObject data)
{
    Object* source = data.GetReference();
    // CloneObject takes a reference, so the null case has to leave before the dereference.
    if (source == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(CloneObject(*source));
}

// Uses the overload without a remap table, since no step has to fit between copying and awakening
// as in the parented form.
ScriptingObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ICallObject data, const Vector3f& position, const Quaternionf& rotation)
{
    Object* source = data.GetReference();
    if (source == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(InstantiateObject(*source, position, rotation));
}

// worldPositionStays is a script bool in one byte. With 0 the local pose is kept, so an original
// at local (1, 0, 0) ends up one unit along x from the new parent; any other byte keeps the world
// pose.
ScriptingObject* Object_CUSTOM_Internal_CloneSingleWithParent(ICallObject data, ReadOnlyScriptingObjectOfType<Transform> parent,
                                                             unsigned char worldPositionStays)
{
    // Left uninitialised because SourceAndParent writes both before it returns, whatever the
    // outcome.
    Object* source;
    Transform* parentTransform;
    if (!SourceAndParent(data, parent, source, parentTransform))
        return nullptr;
    Object* copy = CloneObject(*source);
    ParentCopy(copy, *parentTransform, worldPositionStays != 0 ? Transform::kKeepWorldPose : Transform::kKeepLocalPose);
    return Scripting::ScriptingWrapperFor(copy);
}

ScriptingObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingleWithParent(ICallObject data, ReadOnlyScriptingObjectOfType<Transform> parent,
                                                                                 const Vector3f& position, const Quaternionf& rotation)
{
    Object* source;
    Transform* parentTransform;
    if (!SourceAndParent(data, parent, source, parentTransform))
        return nullptr;
    // Parented before the copies awaken, so that their Awake sees the final hierarchy; the
    // world pose given is kept.
    TempRemapTable remap;
    Object* copy = InstantiateObject(*source, position, rotation, remap);
    ParentCopy(copy, *parentTransform, Transform::kKeepWorldPose);
    // Needs the same table that InstantiateObject received, and has to follow ParentCopy. Without
    // this call the copies would never be awakened.
    AwakeAndActivateClonedObjects(remap);
    return Scripting::ScriptingWrapperFor(copy);
}

void Object_CUSTOM_Destroy(ICallObject obj, float t)
{
    DestroyFromScript(obj, t);
}

void Object_CUSTOM_DestroyObject(ICallObject obj, float t)
{
    DestroyFromScript(obj, t);
}

void Object_CUSTOM_DestroyImmediate(ICallObject obj, unsigned char allowDestroyingAssets)
{
    // GetPtr hands on null without raising, where GetReference would leave an exception pending.
    Scripting::DestroyObjectFromScriptingImmediate(obj.GetPtr(), allowDestroyingAssets != 0);
}

void Object_CUSTOM_DontDestroyOnLoad(ICallObject target)
{
    Object* object = target.GetPtr();
    if (object == nullptr)
        return;
    // Tested after the object, so a null target stays silent even while no hook is installed.
    if (gDontDestroyOnLoad == nullptr)
    {
        ErrorStringObject("DontDestroyOnLoad: no scene manager is running; the object stays in its scene.", object->GetInstanceID());
        return;
    }
    // The hook's bool answer ends here, as the script method returns nothing.
    gDontDestroyOnLoad(*object);
}

ScriptingArray* Object_CUSTOM_FindObjectsOfType(ScriptingObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
}

// The same search as FindObjectsOfType, with the same scope flag, so both names give the same kind
// of result.
ScriptingArray* Object_CUSTOM_FindSceneObjectsOfType(ScriptingObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
}

ScriptingArray* Object_CUSTOM_FindObjectsOfTypeIncludingAssets(ScriptingObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindIncludingAssets);
}

ScriptingString* Object_Get_Custom_PropName(ICallObject self)
{
    Object* object = self.GetReference();
    if (object == nullptr)
        return nullptr;
    return scripting_string_new(object->GetName());
}

void Object_Set_Custom_PropName(ICallObject self, ICallString value)
{
    Object* object = self.GetReference();
    if (object == nullptr)
        return;
    // A named string keeps the converted bytes alive while SetName reads them through the pointer.
    const std::string text = value.AsUTF8();
    object->SetName(text.c_str());
}

int Object_Get_Custom_PropHideFlags(ICallObject self)
{
    Object* object = self.GetReference();
    // The 0 for a missing object comes with a pending exception; alone it cannot be told from an
    // object without flags.
    return object != nullptr ? object->GetHideFlags() : 0;
}

void Object_Set_Custom_PropHideFlags(ICallObject self, int value)
{
    if (Object* object = self.GetReference())
        object->SetHideFlags(value);
}

ScriptingString* Object_CUSTOM_ToString(ICallObject obj)
{
    return NewString(DerudObjectToString(obj.GetPtr()));
}

unsigned char Object_CUSTOM_DoesObjectWithInstanceIDExist(int instanceID)
{
    // Id 0 stands for no object and is refused before either lookup.
    if (instanceID == 0)
        return 0;
    // Objects in memory are looked up first. IsObjectAvailable is asked only when the id has no
    // live object, so an id may count as existing without one.
    if (Object::IDToPointerThreadSafe(instanceID) != nullptr)
        return 1;
    return IsObjectAvailable(instanceID) ? 1 : 0;
}

namespace
{
// Adjacent literals join, so "Destroy" becomes "VuzerAroved.Object::Destroy". The cast drops the
// signature: the compiler no longer checks a body's parameters against the script declaration.
#define DERUD_OBJECT_ICALL(member, body) {"VuzerAroved.Object::" member, reinterpret_cast<const void*>(&body)}

struct ObjectInternalCall
{
    const char* name;
    const void* function;
};

// A body without a row here is never registered by this table, so a new call needs both.
const ObjectInternalCall kObjectInternalCalls[] = {
    DERUD_OBJECT_ICALL("Internal_CloneSingle", Object_CUSTOM_Internal_CloneSingle),
    DERUD_OBJECT_ICALL("INTERNAL_CALL_Internal_InstantiateSingle", Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle),
    DERUD_OBJECT_ICALL("Internal_CloneSingleWithParent", Object_CUSTOM_Internal_CloneSingleWithParent),
    DERUD_OBJECT_ICALL("INTERNAL_CALL_Internal_InstantiateSingleWithParent", Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingleWithParent),
    DERUD_OBJECT_ICALL("Destroy", Object_CUSTOM_Destroy),
    DERUD_OBJECT_ICALL("DestroyObject", Object_CUSTOM_DestroyObject),
    DERUD_OBJECT_ICALL("DestroyImmediate", Object_CUSTOM_DestroyImmediate),
    DERUD_OBJECT_ICALL("DontDestroyOnLoad", Object_CUSTOM_DontDestroyOnLoad),
    DERUD_OBJECT_ICALL("FindObjectsOfType", Object_CUSTOM_FindObjectsOfType),
    DERUD_OBJECT_ICALL("FindSceneObjectsOfType", Object_CUSTOM_FindSceneObjectsOfType),
    DERUD_OBJECT_ICALL("FindObjectsOfTypeIncludingAssets", Object_CUSTOM_FindObjectsOfTypeIncludingAssets),
    DERUD_OBJECT_ICALL("get_name", Object_Get_Custom_PropName),
    DERUD_OBJECT_ICALL("set_name", Object_Set_Custom_PropName),
    DERUD_OBJECT_ICALL("get_hideFlags", Object_Get_Custom_PropHideFlags),
    DERUD_OBJECT_ICALL("set_hideFlags", Object_Set_Custom_PropHideFlags),
    DERUD_OBJECT_ICALL("ToString", Object_CUSTOM_ToString),
    DERUD_OBJECT_ICALL("DoesObjectWithInstanceIDExist", Object_CUSTOM_DoesObjectWithInstanceIDExist),
};

#undef DERUD_OBJECT_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterObjectBindings()
{
    for (const ObjectInternalCall& call : kObjectInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Defined after the table, because statics in one source file are initialised in order and the
// table is then ready whenever the function runs.
InternalCallRegistration sObjectBindingsRegistration(&RegisterObjectBindings);
}
