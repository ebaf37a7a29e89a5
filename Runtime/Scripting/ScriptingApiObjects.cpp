// Objects, strings, arrays and invocation. Any thread the runtime knows.
//
// No layout constants: element addresses come from mono_array_addr_with_size, boxed values from
// mono_object_unbox and field offsets from mono_field_get_offset. Reference stores into managed
// memory go through the collector's write barriers (SGen is generational and moving).

#include <cstring>

#include <sys/mman.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/UnicodeConversion.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using namespace mono_cast;

ScriptingObject* scripting_invoke_raw(ScriptingMethod method, ScriptingObject* target, void** arguments,
                                      ScriptingException** exception)
{
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke(M(method), M(target), arguments, &thrown);
    if (exception != nullptr)
        *exception = reinterpret_cast<ScriptingException*>(thrown);
    return thrown != nullptr ? nullptr : S(result);
}

ScriptingObject* scripting_method_invoke(ScriptingMethod method, ScriptingObject* target, ScriptingArguments& arguments,
                                         ScriptingException** exception)
{
    return scripting_invoke_raw(method, target, arguments.InArgs(), exception);
}

ScriptingObject* scripting_invoke_method(ScriptingMethod method, ScriptingObject* target, ScriptingArguments& arguments,
                                         ScriptingException** exception, bool convertArguments)
{
    if (!convertArguments)
        return scripting_method_invoke(method, target, arguments, exception);

    // The runtime's converting invoke takes an object[] and unboxes each entry to its parameter
    // type, so every entry must be an object reference here.
    ScriptingRuntimeEntry entry; // the converting invoke does not switch on its own
    const int count = arguments.GetCount();
    MonoArray* boxed = mono_array_new(mono_domain_get(), mono_get_object_class(), count);
    for (int i = 0; i < count; ++i)
        scripting_array_set_ref(S(boxed), i, reinterpret_cast<ScriptingObject*>(arguments.InArgs()[i]));
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke_array(M(method), M(target), boxed, &thrown);
    if (exception != nullptr)
        *exception = reinterpret_cast<ScriptingException*>(thrown);
    return thrown != nullptr ? nullptr : S(result);
}

ScriptingObject* scripting_object_new(ScriptingClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return S(mono_object_new(mono_domain_get(), M(klass)));
}

void scripting_object_invoke_default_constructor(ScriptingObject* object, ScriptingException** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return;
    ScriptingMethod constructor = scripting_class_get_method_from_name_filter(
        scripting_object_get_class(object), ".ctor", 0,
        ScriptingMethodFiltering::kSearchThisClassOnly | ScriptingMethodFiltering::kSearchInstanceOnly);
    if (!constructor)
        return;
    scripting_invoke_raw(constructor, object, nullptr, exception);
}

void scripting_object_init(ScriptingObject* object)
{
    Scripting::RuntimeObjectInitLogException(object);
}

ScriptingClass* scripting_object_get_class(ScriptingObject* object)
{
    return object != nullptr ? S(mono_object_get_class(M(object))) : nullptr;
}

const void* scripting_object_get_class_key(ScriptingObject* object)
{
    return M(object)->vtable;
}

const char* scripting_object_get_class_name(ScriptingObject* object)
{
    return object != nullptr ? mono_class_get_name(mono_object_get_class(M(object))) : "null";
}

ScriptingMethod scripting_object_get_virtual_method(ScriptingObject* object, ScriptingMethod method)
{
    if (object == nullptr || !method)
        return ScriptingMethod::Null;
    return S(mono_object_get_virtual_method(M(object), M(method)));
}

ScriptingObject* scripting_value_box(ScriptingClass* klass, void* value)
{
    return S(mono_value_box(mono_domain_get(), M(klass), value));
}

void* scripting_object_unbox(ScriptingObject* boxed)
{
    return boxed != nullptr ? mono_object_unbox(M(boxed)) : nullptr;
}

bool scripting_object_is_instance_of(ScriptingObject* object, ScriptingClass* klass)
{
    return object != nullptr && klass != nullptr && mono_object_isinst(M(object), M(klass)) != nullptr;
}

ScriptingArray* scripting_cast_object_to_array(ScriptingObject* object)
{
    return reinterpret_cast<ScriptingArray*>(object);
}

ScriptingString* scripting_string_new(const char* utf8)
{
    return S(mono_string_new(mono_domain_get(), utf8 != nullptr ? utf8 : ""));
}

ScriptingString* scripting_string_new(const char* utf8, unsigned byteCount)
{
    return S(mono_string_new_len(mono_domain_get(), utf8 != nullptr ? utf8 : "", utf8 != nullptr ? byteCount : 0));
}

ScriptingString* scripting_string_new_utf16(const uint16_t* units, int unitCount)
{
    ScriptingRuntimeEntry entry;
    return S(mono_string_new_utf16(mono_domain_get(), units, unitCount));
}

int scripting_string_length(ScriptingString* string)
{
    return string != nullptr ? mono_string_length(M(string)) : 0;
}

const uint16_t* scripting_string_chars(ScriptingString* string)
{
    return reinterpret_cast<const uint16_t*>(mono_string_chars(M(string)));
}

void scripting_string_copy_utf16(ScriptingString* string, uint16_t* units)
{
    if (string != nullptr)
        std::memcpy(units, mono_string_chars(M(string)), sizeof(uint16_t) * mono_string_length(M(string)));
}

int scripting_string_to_utf8_buffer(ScriptingString* string, char* buffer, int capacity)
{
    const int length = string != nullptr ? mono_string_length(M(string)) : 0;
    if (capacity < 1 || length > capacity / 4 - 1)
        return -1;
    int byteCount = 0;
    if (length > 0)
        ConvertUTF16toUTF8(reinterpret_cast<const UTF16*>(mono_string_chars(M(string))), length, buffer, byteCount);
    buffer[byteCount] = '\0';
    return byteCount;
}

std::string scripting_cpp_string_for(ScriptingString* string)
{
    if (string == nullptr)
        return std::string();
    const int length = mono_string_length(M(string));
    if (length == 0)
        return std::string();
    // Four bytes per code unit always suffice: a surrogate pair (two units) makes four bytes, a
    // lone unit at most three.
    char* buffer = static_cast<char*>(DERUD_MALLOC_ALIGNED(kMemTempAlloc, (size_t)length * 4, 16));
    int byteCount = 0;
    ConvertUTF16toUTF8(reinterpret_cast<const UTF16*>(mono_string_chars(M(string))), length, buffer, byteCount);
    std::string result(buffer, (size_t)byteCount);
    DERUD_FREE(kMemTempAlloc, buffer);
    return result;
}

namespace
{
constexpr uintptr_t kHugePageBytes = uintptr_t(2) << 20;

// The runtime maps each array of megabytes fresh from the system and unmaps it when collected,
// so filling one costs a fault and a zeroed page for every 4 KB: about three quarters of a
// GetPixels32 of a camera frame went to that. The 2 MB blocks lying wholly inside the elements
// are marked for huge pages, so the first write into a block maps and zeroes it in one fault.
// Only the array's own bytes are marked; the contents do not change (fresh pages are zero either
// way), and a kernel without huge pages refuses the advice, which changes nothing.
void AskHugePagesForElements(MonoArray* array, uintptr_t length)
{
#ifdef MADV_HUGEPAGE
    if (array == nullptr || length < kHugePageBytes / 64)
        return;
    const uintptr_t elementSize = uintptr_t(mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array))));
    if (elementSize == 0 || length > UINTPTR_MAX / elementSize)
        return;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(mono_array_addr_with_size(array, int(elementSize), 0));
    const uintptr_t first = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (begin + elementSize * length) & ~(kHugePageBytes - 1);
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)array;
    (void)length;
#endif
}
}

ScriptingArray* scripting_array_new(ScriptingClass* elementClass, int, uintptr_t length)
{
    MonoArray* array = mono_array_new(mono_domain_get(), M(elementClass), length);
    AskHugePagesForElements(array, length);
    return S(array);
}

namespace
{
ScriptingArray* NewRectangularArray(ScriptingClass* elementClass, int rank, uintptr_t* lengths)
{
    // Neither call switches to running on its own; the allocation of a multi-dimensional array
    // takes the collector's lock.
    ScriptingRuntimeEntry entry;
    MonoClass* arrayClass = mono_array_class_get(M(elementClass), (uint32_t)rank);
    return S(mono_array_new_full(mono_domain_get(), arrayClass, lengths, nullptr));
}
}

ScriptingArray* scripting_array_new_2d(ScriptingClass* elementClass, int, uintptr_t length0, uintptr_t length1)
{
    uintptr_t lengths[2] = {length0, length1};
    return NewRectangularArray(elementClass, 2, lengths);
}

ScriptingArray* scripting_array_new_3d(ScriptingClass* elementClass, int, uintptr_t length0, uintptr_t length1,
                                       uintptr_t length2)
{
    uintptr_t lengths[3] = {length0, length1, length2};
    return NewRectangularArray(elementClass, 3, lengths);
}

ScriptingClass* scripting_array_class_get(ScriptingClass* elementClass, int rank)
{
    ScriptingRuntimeEntry entry;
    return S(mono_array_class_get(M(elementClass), (uint32_t)rank));
}

uintptr_t scripting_array_length(ScriptingArray* array) { return mono_array_length(M(array)); }
uintptr_t scripting_array_length_safe(ScriptingArray* array)
{
    return array != nullptr ? mono_array_length(M(array)) : 0;
}
uintptr_t GetScriptingArraySize(ScriptingArray* array) { return scripting_array_length_safe(array); }

int scripting_array_rank(ScriptingArray* array)
{
    return array != nullptr ? mono_class_get_rank(mono_object_get_class(reinterpret_cast<MonoObject*>(M(array)))) : 0;
}

uintptr_t scripting_array_dimension_length(ScriptingArray* array, int dimension)
{
    if (array == nullptr || dimension < 0 || dimension >= scripting_array_rank(array))
        return 0;
    // The bounds of a multi-dimensional array have no public accessor: ask System.Array.
    static MonoMethod* getLength = mono_class_get_method_from_name(mono_get_array_class(), "GetLength", 1);
    void* arguments[1] = {&dimension};
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke(getLength, M(array), arguments, &thrown);
    if (thrown != nullptr || result == nullptr)
        return 0;
    return (uintptr_t)*static_cast<int32_t*>(mono_object_unbox(result));
}

void* scripting_array_element_ptr(ScriptingArray* array, uintptr_t index, int elementSize)
{
    return mono_array_addr_with_size(M(array), elementSize, index);
}

void scripting_array_set_ref(ScriptingArray* array, uintptr_t index, ScriptingObject* value)
{
    void* slot = mono_array_addr_with_size(M(array), sizeof(MonoObject*), index);
    mono_gc_wbarrier_set_arrayref(M(array), slot, M(value));
}

void scripting_array_set_value(ScriptingArray* array, uintptr_t index, ScriptingClass* valueClass, const void* value)
{
    void* slot = mono_array_addr_with_size(M(array), mono_class_value_size(M(valueClass), nullptr), index);
    mono_value_copy(slot, const_cast<void*>(value), M(valueClass));
}

ScriptingObject* scripting_array_get_ref(ScriptingArray* array, uintptr_t index)
{
    return *reinterpret_cast<ScriptingObject**>(mono_array_addr_with_size(M(array), sizeof(MonoObject*), index));
}

void scripting_object_set_ref_field(ScriptingObject* object, ScriptingField* field, ScriptingObject* value)
{
    char* slot = reinterpret_cast<char*>(M(object)) + mono_field_get_offset(M(field));
    mono_gc_wbarrier_set_field(M(object), slot, M(value));
}

ScriptingObject* scripting_object_get_ref_field(ScriptingObject* object, ScriptingField* field)
{
    MonoObject* value = nullptr;
    mono_field_get_value(M(object), M(field), &value);
    return S(value);
}

void scripting_field_get_value(ScriptingObject* object, ScriptingField* field, void* out)
{
    mono_field_get_value(M(object), M(field), out);
}

void scripting_field_set_value(ScriptingObject* object, ScriptingField* field, void* value)
{
    // The runtime's setter applies the write barrier when the field holds a reference.
    mono_field_set_value(M(object), M(field), value);
}

void scripting_field_static_get_value(ScriptingField* field, void* out)
{
    ScriptingRuntimeEntry entry; // may run the static constructor
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), mono_field_get_parent(M(field)));
    if (vtable != nullptr)
        mono_field_static_get_value(vtable, M(field), out);
}

ScriptingArray* StringVectorToScripting(const std::vector<std::string>& strings)
{
    ScriptingArray* array = S(mono_array_new(mono_domain_get(), mono_get_string_class(), strings.size()));
    for (size_t i = 0; i < strings.size(); ++i)
        scripting_array_set_ref(array, i, scripting_string_new(strings[i].data(), (unsigned)strings[i].size()));
    return array;
}

ScriptingException* scripting_exception_new(ScriptingImage* image, const char* nameSpace, const char* name,
                                            const char* message)
{
    // The runtime's constructor by name ends the process when the class is missing: ask first.
    if (image == nullptr || mono_class_from_name(M(image), nameSpace, name) == nullptr)
        return nullptr;
    return S(mono_exception_from_name_msg(M(image), nameSpace, name, message));
}

ScriptingException* scripting_exception_argument_null(const char* parameterName)
{
    return S(mono_get_exception_argument_null(parameterName));
}

void scripting_raise_exception_pending(ScriptingException* exception)
{
    ScriptingRuntimeEntry entry;
    if (exception != nullptr)
        mono_runtime_set_pending_exception(M(exception), false);
}
