#include "Runtime/Scripting/ScriptingSerializationBackend.h"

#include <atomic>

#include "Runtime/Scripting/ScriptingBackendMono.h"

using namespace mono_cast;

int scripting_object_header_size()
{
    static std::atomic<int> s_HeaderSize{-1};
    int size = s_HeaderSize.load(std::memory_order_acquire);
    if (size >= 0)
        return size;
    int32_t value = 0;
    MonoObject* boxed = mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
    size = (int)(reinterpret_cast<char*>(mono_object_unbox(boxed)) - reinterpret_cast<char*>(boxed));
    s_HeaderSize.store(size, std::memory_order_release);
    return size;
}

void scripting_gc_wbarrier_set_ref(void* slot, ScriptingObject* value)
{
    mono_gc_wbarrier_generic_store(slot, M(value));
}

std::vector<std::string> scripting_field_get_attribute_strings(ScriptingField* field, ScriptingClass* attributeClass)
{
    std::vector<std::string> result;
    if (field == nullptr || attributeClass == nullptr)
        return result;
    ScriptingRuntimeEntry entry; // constructing the attributes allocates script objects
    MonoCustomAttrInfo* info = mono_custom_attrs_from_field(mono_field_get_parent(M(field)), M(field));
    if (info == nullptr)
        return result;
    MonoArray* attributes = mono_custom_attrs_construct(info);
    mono_custom_attrs_free(info);
    if (attributes == nullptr)
        return result;
    const uintptr_t count = mono_array_length(attributes);
    for (uintptr_t i = 0; i < count; ++i)
    {
        MonoObject* attribute = mono_array_get(attributes, MonoObject*, i);
        if (attribute == nullptr || !mono_object_isinst(attribute, M(attributeClass)))
            continue;
        // The attribute's string field (the old name), whatever it is called.
        void* iterator = nullptr;
        while (MonoClassField* f = mono_class_get_fields(mono_object_get_class(attribute), &iterator))
        {
            if ((mono_field_get_flags(f) & 0x10) != 0 || mono_type_get_type(mono_field_get_type(f)) != MONO_TYPE_STRING)
                continue;
            MonoString* text = nullptr;
            mono_field_get_value(attribute, f, &text);
            if (text != nullptr)
            {
                char* utf8 = mono_string_to_utf8(text);
                result.emplace_back(utf8 != nullptr ? utf8 : "");
                mono_free(utf8);
            }
            break;
        }
    }
    return result;
}
