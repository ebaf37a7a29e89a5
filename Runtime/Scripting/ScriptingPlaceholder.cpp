// Native stand-ins for the handle and wrapper operations while no managed runtime is embedded.
// They keep the contracts of ScriptingGCHandle.h and ScriptingWrapper.h so that engine objects
// can be written against them now.

#include <vector>

#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Slot i holds the target of handle i + 1; freed slots are reused, so handles stay small.
// Guarded by gHandleMutex: handles may be taken on the loading thread.
Mutex gHandleMutex;
std::vector<ScriptingObject*>& HandleSlots()
{
    static std::vector<ScriptingObject*> slots;
    return slots;
}
int gHandleCount = 0;
}

ScriptingGCHandle scripting_gchandle_new(ScriptingObject* object)
{
    if (object == nullptr)
        return 0;
    Mutex::AutoLock lock(gHandleMutex);
    std::vector<ScriptingObject*>& slots = HandleSlots();
    ++gHandleCount;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i] == nullptr)
        {
            slots[i] = object;
            return (ScriptingGCHandle)(i + 1);
        }
    }
    slots.push_back(object);
    return (ScriptingGCHandle)slots.size();
}

ScriptingObject* scripting_gchandle_get_target(ScriptingGCHandle handle)
{
    Mutex::AutoLock lock(gHandleMutex);
    std::vector<ScriptingObject*>& slots = HandleSlots();
    if (handle == 0 || handle > slots.size())
        return nullptr;
    return slots[handle - 1];
}

void scripting_gchandle_free(ScriptingGCHandle handle)
{
    Mutex::AutoLock lock(gHandleMutex);
    std::vector<ScriptingObject*>& slots = HandleSlots();
    if (handle == 0 || handle > slots.size() || slots[handle - 1] == nullptr)
        return;
    slots[handle - 1] = nullptr;
    --gHandleCount;
}

int scripting_gchandle_count()
{
    Mutex::AutoLock lock(gHandleMutex);
    return gHandleCount;
}

namespace Scripting
{
void SetInstanceIDOnScriptingWrapper(ScriptingObject* wrapper, int instanceID)
{
    if (wrapper != nullptr)
        wrapper->m_InstanceID = instanceID;
}

void SetCachedPtrOnScriptingWrapper(ScriptingObject* wrapper, void* cachedPtr)
{
    if (wrapper != nullptr)
        wrapper->m_CachedPtr = cachedPtr;
}

int GetInstanceIDFromScriptingWrapper(ScriptingObject* wrapper)
{
    return wrapper != nullptr ? wrapper->m_InstanceID : 0;
}

void* GetCachedPtrFromScriptingWrapper(ScriptingObject* wrapper)
{
    return wrapper != nullptr ? wrapper->m_CachedPtr : nullptr;
}
}
