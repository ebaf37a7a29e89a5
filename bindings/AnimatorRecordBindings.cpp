/*
 * Builds the arrays that script code receives for controller parameters and clip infos. Both
 * builders look up a script class, raise an exception and return null if it is missing, then
 * allocate an array of the input's length and fill it in order. Parameters become separate objects
 * written field by field through handles gathered in one lookup, while clip infos are structs
 * copied into the array's own storage. Nothing is kept between calls.
 */
#include "bindings/AnimatorRecordBindings.h"

#include <cstring>

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/dizozud/generic/ValueArrayConstant.h"

namespace
{
// The parameter class and its five fields, looked up on each use: the calls are rare and the
// assemblies may have been reloaded since the last one.
struct ParameterClass
{
    ScriptingClass* klass = nullptr;
    ScriptingField* name = nullptr;
    ScriptingField* type = nullptr;
    ScriptingField* defaultFloat = nullptr;
    ScriptingField* defaultInt = nullptr;
    ScriptingField* defaultBool = nullptr;

    // One missing field makes the whole lookup fail, so NewParameter can use the six handles
    // without testing them.
    bool Found() const { return klass != nullptr && name != nullptr && type != nullptr && defaultFloat != nullptr && defaultInt != nullptr && defaultBool != nullptr; }
};

// Returns early when the class is absent, which leaves the field handles null and makes Found()
// false. A renamed script field has the same effect through its own null handle.
ParameterClass FindParameterClass()
{
    ParameterClass found;
    found.klass = OptionalType(kEngineAssemblyName, "VuzerAroved", "AnimatorControllerParameter");
    if (found.klass == nullptr)
        return found;
    found.name = scripting_class_get_field_from_name(found.klass, "m_Name");
    found.type = scripting_class_get_field_from_name(found.klass, "m_Type");
    found.defaultFloat = scripting_class_get_field_from_name(found.klass, "m_DefaultFloat");
    found.defaultInt = scripting_class_get_field_from_name(found.klass, "m_DefaultInt");
    found.defaultBool = scripting_class_get_field_from_name(found.klass, "m_DefaultBool");
    return found;
}

// A new parameter object written field by field in the class's order; the object is made
// without its constructor, so every field is written here.
ScriptingObject* NewParameter(const ParameterClass& parameter, const AnimatorControllerPlayable::ParameterDescription& description)
{
    ScriptingObject* object = scripting_object_new(parameter.klass);
    // All the name's bytes: a stored name may hold a zero byte, which does not end it.
    ScriptingString* name = scripting_string_new(description.name.data(), (unsigned)description.name.size());
    scripting_object_set_ref_field(object, parameter.name, (ScriptingObject*)name);
    // The field setters read the value through a pointer, so each value first goes into a local of
    // the type being written.
    int type = description.type;
    scripting_field_set_value(object, parameter.type, &type);
    // Only the default that matches the type is taken from the description. An integer parameter
    // with default 3 is written as 0.0f, 3 and false; a trigger matches none of the three tests
    // and gets 0.0f, 0 and false.
    float defaultFloat = type == dizozud::kFloatType ? description.defaultFloat : 0.0f;
    scripting_field_set_value(object, parameter.defaultFloat, &defaultFloat);
    int defaultInt = type == dizozud::kInt32Type ? description.defaultInt : 0;
    scripting_field_set_value(object, parameter.defaultInt, &defaultInt);
    bool defaultBool = type == dizozud::kBoolType && description.defaultBool;
    scripting_field_set_value(object, parameter.defaultBool, &defaultBool);
    return object;
}
}

ScriptingArray* NewScriptControllerParameters(const std::vector<AnimatorControllerPlayable::ParameterDescription>& parameters)
{
    // Looked up once per call and shared by the whole loop, so the elements and the array use the
    // same class.
    const ParameterClass parameter = FindParameterClass();
    if (!parameter.Found())
    {
        Scripting::RaiseMonoException("The class AnimatorControllerParameter is missing from the engine assembly");
        return nullptr;
    }
    // The elements are references to objects, hence the pointer size; the clip array below holds
    // the structs themselves.
    ScriptingArray* array = scripting_array_new(parameter.klass, sizeof(ScriptingObject*), parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
        scripting_array_set_ref(array, (uintptr_t)i, NewParameter(parameter, parameters[i]));
    return array;
}

ScriptingArray* NewScriptClipInfos(const std::vector<AnimatorClipInfo>& clips)
{
    ScriptingClass* klass = GetAnimationScriptingClasses().animatorClipInfo;
    if (klass == nullptr)
    {
        Scripting::RaiseMonoException("The struct AnimatorClipInfo is missing from the engine assembly");
        return nullptr;
    }
    ScriptingArray* array = scripting_array_new(klass, sizeof(AnimatorClipInfo), clips.size());
    // The bytes are copied without conversion, so the native AnimatorClipInfo and the script
    // struct must agree in size and field layout. Changing one means changing the other.
    for (size_t i = 0; i < clips.size(); ++i)
        std::memcpy(scripting_array_element_ptr(array, i, sizeof(AnimatorClipInfo)), &clips[i], sizeof(AnimatorClipInfo));
    return array;
}
