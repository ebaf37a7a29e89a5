// The two wrapper fields of VuzerAroved.Object, at the offsets the runtime gives.

#include <atomic>
#include <cstring>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// -1 while unknown. Written on the main thread when the assemblies load, read by any thread
// afterwards.
std::atomic<int> gInstanceIDOffset{-1};
// Both offsets have to be non-negative before either is used. A valid offset may be any value from
// 0 up, so -1 can't be confused with one.
std::atomic<int> gCachedPtrOffset{-1};

// The offset counts from the start of the object, header included, so no header size is added
// here.
char* FieldAddress(ScriptingObject* wrapper, int offset)
{
    return reinterpret_cast<char*>(wrapper) + offset;
}
}

namespace Scripting
{
bool SetWrapperLayoutFromClass(ScriptingClass* objectClass)
{
    // Forgetting the old offsets first means that each failing return below leaves the layout
    // unknown, and the accessors refuse to work instead of using offsets of a class loaded
    // earlier.
    gInstanceIDOffset = -1;
    gCachedPtrOffset = -1;
    if (objectClass == nullptr)
        return false;
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(objectClass, fields);
    // Only instance fields make the layout; statics the class may declare are skipped.
    std::vector<ScriptingField*> instanceFields;
    for (ScriptingField* field : fields)
    {
        if ((scripting_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
            instanceFields.push_back(field);
    }
    // The size check comes first because it guards the indexing after it. For example, a static,
    // an int and an IntPtr pass, since the static was dropped; an IntPtr followed by an int fails.
    if (instanceFields.size() < 2 ||
        scripting_type_get_type(scripting_field_get_type(instanceFields[0])) != MONO_TYPE_I4 ||
        scripting_type_get_type(scripting_field_get_type(instanceFields[1])) != MONO_TYPE_I)
    {
        ErrorString("VuzerAroved.Object does not start with the instance id (int) and the cached pointer (IntPtr)");
        return false;
    }
    gInstanceIDOffset = scripting_field_get_offset(instanceFields[0]);
    gCachedPtrOffset = scripting_field_get_offset(instanceFields[1]);
    return true;
}

bool IsWrapperLayoutKnown() { return gInstanceIDOffset >= 0 && gCachedPtrOffset >= 0; }
int GetWrapperInstanceIDOffset() { return gInstanceIDOffset; }
int GetWrapperCachedPtrOffset() { return gCachedPtrOffset; }

// The fields hold plain values (no references), so no write barrier is needed.
void SetInstanceIDOnScriptingWrapper(ScriptingObject* wrapper, int instanceID)
{
    // Null is tested before the layout, so a null wrapper stays silent even while the offsets are
    // unknown.
    if (wrapper == nullptr)
        return;
    if (!IsWrapperLayoutKnown())
    {
        ErrorString("SetInstanceIDOnScriptingWrapper: the wrapper layout is not known yet");
        return;
    }
    // The copy size matches the I4 type demanded when the layout was set; memcpy writes the raw
    // bytes without treating the object's memory as an int.
    std::memcpy(FieldAddress(wrapper, gInstanceIDOffset), &instanceID, sizeof(int32_t));
}

void SetCachedPtrOnScriptingWrapper(ScriptingObject* wrapper, void* cachedPtr)
{
    if (wrapper == nullptr)
        return;
    if (!IsWrapperLayoutKnown())
    {
        ErrorString("SetCachedPtrOnScriptingWrapper: the wrapper layout is not known yet");
        return;
    }
    std::memcpy(FieldAddress(wrapper, gCachedPtrOffset), &cachedPtr, sizeof(void*));
}

int GetInstanceIDFromScriptingWrapper(ScriptingObject* wrapper)
{
    // Unlike the stores, the reads log nothing when the layout is unknown. The caller gets the
    // same 0 that a destroyed object's wrapper holds.
    if (wrapper == nullptr || !IsWrapperLayoutKnown())
        return 0;
    int32_t instanceID;
    std::memcpy(&instanceID, FieldAddress(wrapper, gInstanceIDOffset), sizeof(int32_t));
    return instanceID;
}

void* GetCachedPtrFromScriptingWrapper(ScriptingObject* wrapper)
{
    if (wrapper == nullptr || !IsWrapperLayoutKnown())
        return nullptr;
    void* pointer;
    std::memcpy(&pointer, FieldAddress(wrapper, gCachedPtrOffset), sizeof(void*));
    return pointer;
}
}
