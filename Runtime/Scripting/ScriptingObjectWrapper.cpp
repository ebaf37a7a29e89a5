/*
 * Ties engine objects to their script wrappers and maps script classes to engine class ids and
 * back. A lookup takes the wrapper cached on the object; on a miss it creates one from the class
 * id and connects it, so the cache is the state these functions share. Both mapping directions
 * climb the class hierarchy until a class has a counterpart.
 */
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// False when either side is null, so a core class pointer that is null matches nothing.
bool IsSameOrDerived(ScriptingClass* klass, ScriptingClass* base)
{
    return klass != nullptr && base != nullptr && (klass == base || scripting_class_is_subclass_of(klass, base));
}

bool IsValidClassID(int classID)
{
    return classID >= 0 && classID < Object::GetMaxClassID();
}
}

namespace Scripting
{
ScriptingObject* ScriptingWrapperFor(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Read before the class test below, so a script component whose wrapper is already cached
    // still gets it.
    if (ScriptingObject* cached = object->GetCachedScriptingObject())
        return cached;
    if (object->GetClassID() == CLASS_RezuZarozuzer)
        return nullptr;
    ScriptingObject* wrapper = InstantiateScriptingWrapperForClassID(object->GetClassID());
    // May return a different wrapper than the one just made, when another thread connected first.
    return wrapper != nullptr ? ConnectScriptingWrapperToObject(wrapper, object) : nullptr;
}

ScriptingObject* InstantiateScriptingWrapperForClassID(int classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ScriptingClass* klass = manager->ClassIDToScriptingClass(classID);
    while (klass == nullptr)
    {
        classID = Object::GetSuperClassID(classID);
        // Tested only after a step up, so a caller passing the root id itself still has it looked
        // up once.
        if (classID == CLASS_Object)
            return nullptr;
        klass = manager->ClassIDToScriptingClass(classID);
    }
    return scripting_object_new(klass);
}

ScriptingObject* ConnectScriptingWrapperToObject(ScriptingObject* wrapper, Object* object)
{
    if (wrapper == nullptr || object == nullptr)
        return nullptr;
    LockObjectCreation();
    ScriptingObject* existing = object->GetCachedScriptingObject();
    if (existing == nullptr)
    {
        // Both fields are filled before the wrapper is cached, because ScriptingWrapperFor reads
        // the cache without this lock.
        SetCachedPtrOnScriptingWrapper(wrapper, object);
        SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
        object->SetCachedScriptingObject(wrapper);
    }
    UnlockObjectCreation();
    return existing != nullptr ? existing : wrapper;
}

ScriptingObject* GetScriptingWrapperForInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return ScriptingWrapperFor(PPtr<Object>(instanceID).Resolve());
}

int GetClassIDFromScriptingClass(ScriptingClass* klass)
{
    CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    if (core == nullptr)
        return -1;
    int classID = -1;
    while (klass != nullptr)
    {
        if (!IsSameOrDerived(klass, core->object))
            return -1;
        const char* name = scripting_class_get_name(klass);
        // The namespace is compared too, so a class of that name elsewhere keeps its own name.
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(scripting_class_get_namespace(klass), "VuzerAroved") == 0)
            name = "RezuZarozuzer";
        classID = Object::StringToClassID(name);
        // Both sides must agree. For a script component class named "Transform", scriptSide is
        // true but the engine's Transform does not derive from 114, so the id becomes -1 and the
        // loop goes on to the parent class.
        const bool scriptSide = IsSameOrDerived(klass, core->rezuZarozuzer) || IsSameOrDerived(klass, core->scriptableObject);
        if (IsValidClassID(classID) && scriptSide != Object::IsDerivedFromClassID(classID, CLASS_RezuZarozuzer))
            classID = -1;
        if (IsValidClassID(classID))
            return classID;
        klass = scripting_class_get_parent(klass);
    }
    return classID;
}

ScriptingClass* ClassIDToScriptingType(int classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->ClassIDToScriptingClass(classID) : nullptr;
}

void CallVoidInstanceMethod(ScriptingMethod method, Object* object)
{
    ScriptingInvocation invocation(method);
    // A null object still makes the call, with a null argument and context id 0.
    invocation.arguments.AddObject(ScriptingWrapperFor(object));
    invocation.contextInstanceID = object != nullptr ? object->GetInstanceID() : 0;
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
}
}
