#pragma once

#include "Runtime/Scripting/ScriptingApi.h"

// The byte offset of a script class's field by name, as the runtime laid the class out; -1 when
// the class has no such field. Bodies that fill script records field by field look these up
// once per class (again after the assemblies were reloaded).
inline int ScriptingFieldOffset(ScriptingClass* klass, const char* name)
{
    ScriptingField* field = scripting_class_get_field_from_name(klass, name);
    return field != nullptr ? scripting_field_get_offset(field) : -1;
}
