#include "Runtime/Scripting/TransferPPtrToMonoObject.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// A script object that is only preallocated has no instance yet: its instance is made when its
// own read meets "m_Script". The field referring to it is read now, so the instance is made now,
// from the script its file names for it; its read later finds the same script and keeps the
// instance, filling the fields in place. The script is the one read in this same load when it
// is queued (read, not yet integrated), else the live one; one not read yet is not loaded from
// here, which would be a read inside a read. A queued script stays queued: its batch registers
// and awakens it with the rest.
void BindStoredScript(RezuZarozuzer& behaviour, PersistentManager& manager)
{
    if (behaviour.GetInstance() != nullptr || behaviour.GetScript().GetInstanceID() != 0)
        return;
    const int scriptID = manager.GetPreallocatedObjectScriptInstanceID(behaviour.GetInstanceID());
    if (scriptID == 0)
        return;
    Object* script = manager.GetPartiallyLoadedObject(scriptID);
    if (script == nullptr)
        script = Object::IDToPointerThreadSafe(scriptID);
    if (script == nullptr || !script->IsDerivedFrom<MonoScript>())
        return;
    behaviour.SetScript(PPtr<MonoScript>(scriptID));
}
}

ScriptingObject* TransferPPtrToMonoObjectUnChecked(int instanceID, TransferInstructionFlags flags)
{
    if ((flags & kThreadedSerialization) == 0)
        return Scripting::GetScriptingWrapperForInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    Object* object = nullptr;
    {
        Mutex::AutoLock lock(gCreateObjectMutex);
        auto* map = Object::GetIDToPointerMap();
        if (map != nullptr)
        {
            auto found = map->find(instanceID);
            if (found != map->end())
                object = found->second;
        }
    }
    if (object == nullptr)
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        if (manager != nullptr)
        {
            object = manager->PreallocateObjectThreaded(instanceID);
            if (object != nullptr && object->IsDerivedFrom<RezuZarozuzer>())
                BindStoredScript(*static_cast<RezuZarozuzer*>(object), *manager);
        }
    }
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

ScriptingObject* TransferPPtrToMonoObject(int instanceID, ScriptingClass*, void*, TransferInstructionFlags flags)
{
    return TransferPPtrToMonoObjectUnChecked(instanceID, flags);
}
