#pragma once

#include "Runtime/Scripting/ScriptingApi.h"

// Fields of a script object read and written by name at the offsets the runtime reports, for
// records the engine converts field by field. A field the class does not have is skipped: reads
// give the value type's zero (or null), writes do nothing. References go through the runtime's
// write barrier. Main thread, or any thread attached to the runtime.
namespace scripting_fields
{
template<class T>
T GetValue(ScriptingObject* object, ScriptingClass* klass, const char* name)
{
    T value{};
    if (ScriptingField* field = scripting_class_get_field_from_name(klass, name))
        scripting_field_get_value(object, field, &value);
    return value;
}

template<class T>
void SetValue(ScriptingObject* object, ScriptingClass* klass, const char* name, T value)
{
    if (ScriptingField* field = scripting_class_get_field_from_name(klass, name))
        scripting_field_set_value(object, field, &value);
}

inline ScriptingObject* GetRef(ScriptingObject* object, ScriptingClass* klass, const char* name)
{
    ScriptingField* field = scripting_class_get_field_from_name(klass, name);
    return field != nullptr ? scripting_object_get_ref_field(object, field) : nullptr;
}

inline void SetRef(ScriptingObject* object, ScriptingClass* klass, const char* name, ScriptingObject* value)
{
    if (ScriptingField* field = scripting_class_get_field_from_name(klass, name))
        scripting_object_set_ref_field(object, field, value);
}
} // namespace scripting_fields
