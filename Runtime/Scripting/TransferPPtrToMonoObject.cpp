#include "Runtime/Scripting/TransferPPtrToMonoObject.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"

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
            object = manager->PreallocateObjectThreaded(instanceID);
    }
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

ScriptingObject* TransferPPtrToMonoObject(int instanceID, ScriptingClass*, void*, TransferInstructionFlags flags)
{
    return TransferPPtrToMonoObjectUnChecked(instanceID, flags);
}
