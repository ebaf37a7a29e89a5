/*
 * Ties a native tracked reference to its script wrapper in both directions: the reference keeps a
 * GC handle on the wrapper, and the wrapper keeps the native address in a field. The first
 * function reuses or creates that pair, the second takes it apart. Both find the field through the
 * same search, so they write to the same place.
 */
#include "Runtime/Scripting/TrackedReferenceBase.h"

#include <cstring>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// The native pointer field: the first field of the class or, for a wrapper class that adds
// none of its own (it derives from the tracked-reference base), of its nearest base with one.
ScriptingField* NativePointerField(ScriptingClass* klass)
{
    std::vector<ScriptingField*> fields;
    for (; klass != nullptr; klass = scripting_class_get_parent(klass))
    {
        fields.clear();
        scripting_class_get_fields(klass, fields);
        if (!fields.empty())
            return fields[0];
    }
    return nullptr;
}
}

namespace Scripting
{
ScriptingObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* reference, ScriptingClass* klass)
{
    if (reference == nullptr)
        return nullptr;
    if (reference->m_MonoObjectReference != 0)
    {
        if (ScriptingObject* target = scripting_gchandle_get_target(reference->m_MonoObjectReference))
            return target;
        scripting_gchandle_free(reference->m_MonoObjectReference);
        reference->m_MonoObjectReference = 0;
    }
    // Looked up before the wrapper is made, so a class without such a field leaves neither an
    // object nor a handle behind.
    ScriptingField* field = NativePointerField(klass);
    if (field == nullptr)
    {
        ErrorString("TrackedReference wrapper class has no native pointer field");
        return nullptr;
    }
    ScriptingObject* wrapper = scripting_object_new(klass);
    if (wrapper == nullptr)
        return nullptr;
    reference->m_MonoObjectReference = scripting_gchandle_new(wrapper);
    void* pointer = reference;
    // The offset counts bytes from the start of the wrapper object, hence the char pointer.
    std::memcpy(reinterpret_cast<char*>(wrapper) + scripting_field_get_offset(field), &pointer, sizeof(void*));
    return wrapper;
}

void DetachTrackedReference(TrackedReferenceBase& reference)
{
    if (reference.m_MonoObjectReference == 0)
        return;
    if (ScriptingObject* wrapper = scripting_gchandle_get_target(reference.m_MonoObjectReference))
    {
        if (ScriptingField* field = NativePointerField(scripting_object_get_class(wrapper)))
        {
            void* none = nullptr;
            std::memcpy(reinterpret_cast<char*>(wrapper) + scripting_field_get_offset(field), &none, sizeof(void*));
        }
    }
    // Freed only after the field is cleared, and also when the target is gone. With the 0 below, a
    // second call returns at once.
    scripting_gchandle_free(reference.m_MonoObjectReference);
    reference.m_MonoObjectReference = 0;
}
}
