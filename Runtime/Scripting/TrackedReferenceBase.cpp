#include "Runtime/Scripting/TrackedReferenceBase.h"

#include <cstring>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"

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
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(klass, fields);
    if (fields.empty())
    {
        ErrorString("TrackedReference wrapper class has no native pointer field");
        return nullptr;
    }
    ScriptingObject* wrapper = scripting_object_new(klass);
    if (wrapper == nullptr)
        return nullptr;
    reference->m_MonoObjectReference = scripting_gchandle_new(wrapper);
    void* pointer = reference;
    std::memcpy(reinterpret_cast<char*>(wrapper) + scripting_field_get_offset(fields[0]), &pointer, sizeof(void*));
    return wrapper;
}

void DetachTrackedReference(TrackedReferenceBase& reference)
{
    if (reference.m_MonoObjectReference == 0)
        return;
    if (ScriptingObject* wrapper = scripting_gchandle_get_target(reference.m_MonoObjectReference))
    {
        std::vector<ScriptingField*> fields;
        scripting_class_get_fields(scripting_object_get_class(wrapper), fields);
        if (!fields.empty())
        {
            void* none = nullptr;
            std::memcpy(reinterpret_cast<char*>(wrapper) + scripting_field_get_offset(fields[0]), &none, sizeof(void*));
        }
    }
    scripting_gchandle_free(reference.m_MonoObjectReference);
    reference.m_MonoObjectReference = 0;
}
}
