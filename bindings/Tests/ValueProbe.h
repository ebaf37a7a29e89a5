#pragma once

// Calls into the probe classes of Tests/Assemblies/ValueBindingsTests (namespace DerudTests):
// each has Run(op, floats) -> floats and Text(op, floats, text) -> string, like the math probes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingApi.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace value_probe
{
inline ScriptingClass* Class(const char* name)
{
    ScriptingClass* klass = scripting_class_from_fullname("ValueBindingsTests", "DerudTests", name);
    EXPECT_NE(nullptr, klass) << name;
    return klass;
}

inline ScriptingMethod Method(const char* className, const char* name, int argumentCount)
{
    ScriptingClass* klass = Class(className);
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, name, argumentCount) : ScriptingMethod();
    EXPECT_TRUE(method) << className << "." << name;
    return method;
}

inline std::vector<float> Run(const char* className, const char* op, const std::vector<float>& inputs)
{
    return bindings_test::RunProbe(Method(className, "Run", 2), op, inputs);
}

inline std::string Text(const char* className, const char* op, const std::vector<float>& inputs = {}, const char* text = nullptr)
{
    return bindings_test::TextProbe(Method(className, "Text", 3), op, inputs, text);
}

// A class of the engine assembly.
inline ScriptingClass* EngineClass(const char* nameSpace, const char* name)
{
    return scripting_class_from_name(bindings_test::EngineImage(), nameSpace, name);
}

// The runtime's field attribute bit of a static field.
constexpr uint32_t kFieldAttributeStatic = 0x0010;

// The instance field at the smallest offset, with its offset: what native code reads as "the
// first field".
inline ScriptingField* FirstInstanceField(ScriptingClass* klass, int* offset = nullptr)
{
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(klass, fields);
    ScriptingField* first = nullptr;
    for (ScriptingField* field : fields)
    {
        if ((scripting_field_get_flags(field) & kFieldAttributeStatic) != 0)
            continue;
        if (first == nullptr || scripting_field_get_offset(field) < scripting_field_get_offset(first))
            first = field;
    }
    if (offset != nullptr && first != nullptr)
        *offset = scripting_field_get_offset(first);
    return first;
}
}
