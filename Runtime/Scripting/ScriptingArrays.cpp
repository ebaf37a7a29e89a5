// Element access of script arrays and the base library's generic list.

#include <cstring>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace Scripting
{
void SetScriptingArrayObjectElementImpl(ScriptingArray* array, int index, ScriptingObject* object)
{
    scripting_array_set_ref(array, (uintptr_t)index, object);
}

void SetScriptingArrayStringElementImpl(ScriptingArray* array, int index, ScriptingString* string)
{
    scripting_array_set_ref(array, (uintptr_t)index, string);
}

ScriptingObject* GetScriptingArrayObjectElementNoRefImpl(ScriptingArray* array, int index)
{
    return scripting_array_get_ref(array, (uintptr_t)index);
}

ScriptingString* GetScriptingArrayStringElementNoRefImpl(ScriptingArray* array, int index)
{
    return static_cast<ScriptingString*>(scripting_array_get_ref(array, (uintptr_t)index));
}

ScriptingObject** GetScriptingArrayObjectElementImpl(ScriptingArray* array, int index)
{
    return reinterpret_cast<ScriptingObject**>(scripting_array_element_ptr(array, (uintptr_t)index, sizeof(ScriptingObject*)));
}

ScriptingString** GetScriptingArrayStringElementImpl(ScriptingArray* array, int index)
{
    return reinterpret_cast<ScriptingString**>(scripting_array_element_ptr(array, (uintptr_t)index, sizeof(ScriptingString*)));
}

ScriptingArray* CreateScriptingArrayFromScriptingObjects(ScriptingObject* const* objects, int count,
                                                         ScriptingClass* elementClass)
{
    if (count < 0)
        count = 0;
    ScriptingArray* array = scripting_array_new(elementClass, sizeof(ScriptingObject*), (uintptr_t)count);
    for (int i = 0; i < count; ++i)
        scripting_array_set_ref(array, (uintptr_t)i, objects[i]);
    return array;
}

bool IsSystemCollectionsGenericList(ScriptingClass* klass)
{
    return klass != nullptr && std::strcmp(scripting_class_get_name(klass), "List`1") == 0 &&
           scripting_class_get_image(klass) == scripting_get_corlib();
}

namespace
{
// By name: the order in which the runtime lists a class's fields includes constants and statics
// and is not part of any contract.
ScriptingField* ListField(ScriptingClass* klass, const char* name)
{
    if (!IsSystemCollectionsGenericList(klass))
        return nullptr;
    return scripting_class_get_field_from_name(klass, name);
}
}

ScriptingField* BackingArrayFieldForListOfT(ScriptingClass* klass)
{
    return ListField(klass, "_items");
}

ScriptingField* SizeFieldForListOfT(ScriptingClass* klass)
{
    return ListField(klass, "_size");
}

ScriptingField* VersionFieldForListOfT(ScriptingClass* klass)
{
    return ListField(klass, "_version");
}

ScriptingClass* ElementClassForListOfT(ScriptingClass* klass)
{
    // The fields of a generic instance carry the instance's types: List<T>._items is a T[].
    ScriptingField* items = BackingArrayFieldForListOfT(klass);
    if (items == nullptr)
        return nullptr;
    return scripting_class_get_element_class(scripting_type_get_class_or_element_class(scripting_field_get_type(items)));
}

std::string ErrorMessageForUnsupportedEnumField(ScriptingField* field)
{
    // Named by the field's own type in full: the enum, or the array or list of enums.
    char* typeName = scripting_type_get_name(scripting_field_get_type(field));
    std::string message = "Unsupported enum type '";
    message += typeName != nullptr ? typeName : "";
    message += "' used for field '";
    message += scripting_field_get_name(field);
    message += "' in class '";
    message += scripting_class_get_name(scripting_field_get_parent(field));
    message += "'";
    scripting_free(typeName);
    return message;
}
}
