#pragma once

#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingHandles.h"

// The few runtime services the script-field serializer needs beyond ScriptingApi.h. Part of the
// access layer: the bodies are the only serializer code that calls the runtime itself.
//
// Threads: any thread the runtime knows.

// The size of the runtime's object header: a field offset reported by the runtime counts it, so
// a field of a value stored inline (in another object or an array) sits at
// inline address + offset - header size. Measured once from a boxed value.
int scripting_object_header_size();

// Stores a reference into any slot of managed memory (a field of an object, of a value stored
// inline in an object or array) through the collector's generic write barrier.
void scripting_gc_wbarrier_set_ref(void* slot, ScriptingObject* value);

// The old names of a field, from every attribute of `attributeClass` it carries (the attribute's
// one string field); empty when it carries none.
std::vector<std::string> scripting_field_get_attribute_strings(ScriptingField* field, ScriptingClass* attributeClass);
