// Classes, fields, types and methods: lookups and questions. Any thread the runtime knows.

#include <cstring>

#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"

using namespace mono_cast;

// Answers metadata questions about script classes, fields, types and methods, mostly by handing
// the engine's handles to Mono's embedding API and wrapping what comes back. Name lookups climb
// the class chain, testing each class's own methods against count and filter, and skip open
// generics by asking the GenericParam table. Attribute questions from classes, fields and methods
// end in one helper that frees the runtime's attribute info. System.Type objects are turned into
// classes through a layout read once and shared by later calls. Queries that may load or
// initialise a class hold a ScriptingRuntimeEntry for their duration.
const ScriptingMethod ScriptingMethod::Null;

namespace
{
// Coded index TypeOrMethodDef of the GenericParam table's owner column: row << 1 | tag.
const uint32_t kOwnerTagTypeDef = 0;
// The tag sits in the lowest bit, so a type and a method with the same row number still have
// different owner values.
const uint32_t kOwnerTagMethodDef = 1;

// Whether the image's GenericParam table has a row owned by (row, tag). The runtime has no
// public question for "is this a generic definition", so the metadata answers it. The table is
// sorted by its owner column (as the runtime's own loader relies on), so a binary search finds
// the first row of an owner: coroutine starts and method lookups ask this on every call, and
// the class library's table holds thousands of rows.
bool HasGenericParameters(MonoImage* image, uint32_t token, uint32_t tag)
{
    // Metadata rows count from 1, so token 0 names no row and nothing can be owned by it.
    if (image == nullptr || token == 0)
        return false;
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_GENERICPARAM);
    if (table == nullptr)
        return false;
    // Type token 0x02000005 is row 5 with tag 0, giving 10; method token 0x06000005 is row 5 with
    // tag 1, giving 11.
    const uint32_t owner = (mono_metadata_token_index(token) << 1) | tag;
    // Rows before low have a smaller owner than the one wanted, rows from high on have an equal or
    // larger one. With owners 4, 10, 10, 11 and 10 wanted, high goes 4, 2, 1, then low becomes 1:
    // the first row of that owner, not just one of them.
    int low = 0;
    int high = mono_table_info_get_rows(table);
    while (low < high)
    {
        // Rounds down, so middle stays below high and each pass shrinks the range, even when one
        // row is left.
        const int middle = low + (high - low) / 2;
        if (mono_metadata_decode_row_col(table, middle, MONO_GENERICPARAM_OWNER) < owner)
            low = middle + 1;
        else
            high = middle;
    }
    // When every owner is smaller, or the table is empty, low equals the row count; the bound is
    // tested first so that no row past the end is decoded.
    return low < mono_table_info_get_rows(table) && mono_metadata_decode_row_col(table, low, MONO_GENERICPARAM_OWNER) == owner;
}

// Takes over the attribute info: it is freed here on each path that received one, so callers pass
// the runtime's result straight in and must not use it afterwards. Null info means there are no
// attributes to look through.
bool HasCustomAttribute(MonoCustomAttrInfo* info, ScriptingClass* attributeClass)
{
    if (info == nullptr)
        return false;
    // The answer is kept in a local because info is gone after the next line. A null attribute
    // class gives false but still reaches the free.
    const bool has = attributeClass != nullptr && mono_custom_attrs_has_attr(info, M(attributeClass));
    mono_custom_attrs_free(info);
    return has;
}

// Steps 1 to 3 of the filtered lookup, on the class's own methods.
ScriptingMethod FindDeclaredMethod(MonoClass* klass, const char* name, int argumentCount, int filter)
{
    using namespace ScriptingMethodFiltering;
    // Mono keeps its position in this pointer, and null means start from the first method.
    void* iterator = nullptr;
    // The first method that passes every test is returned, so with argumentCount -1 the runtime's
    // order decides between overloads of one name.
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), name) != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        // A method whose signature cannot be loaded is passed over, so that one bad method does
        // not end the search for the others.
        if (signature == nullptr)
            continue;
        const int parameterCount = (int)mono_signature_get_param_count(signature);
        if (argumentCount != -1 && parameterCount != argumentCount)
            continue;
        // Placed after the name and count tests so that the table search runs only for methods
        // that could still match.
        if (scripting_method_is_generic_definition(S(method)))
            continue; // open generic methods are never returned
        const bool isInstance = mono_signature_is_instance(signature);
        // The two kind bits exclude each other: with both set, instance methods fail here and
        // static ones fail the next test, so nothing is found.
        if ((filter & kSearchStaticOnly) && isInstance)
            continue;
        if ((filter & kSearchInstanceOnly) && !isInstance)
            continue;
        // Matters when argumentCount is -1: of Run(int) and Run() only the second passes.
        if ((filter & kSearchNoArguments) && parameterCount > 0)
            continue;
        return S(method);
    }
    return ScriptingMethod::Null;
}
}

ScriptingClass* scripting_class_from_name(ScriptingImage* image, const char* nameSpace, const char* name)
{
    // Only the image and the name are required; a null namespace is searched as the empty one,
    // which is how metadata writes the global namespace.
    if (image == nullptr || name == nullptr)
        return nullptr;
    return S(mono_class_from_name(M(image), nameSpace != nullptr ? nameSpace : "", name));
}

ScriptingClass* scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* name)
{
    // assemblyName goes to the manager only. The fallback does not look at it, so before the
    // manager exists a class outside the base library is reported as null.
    MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr)
        return manager->GetScriptingClass(assemblyName, nameSpace, name);
    // Before the manager exists only the base class library can answer.
    return scripting_class_from_name(scripting_get_corlib(), nameSpace, name);
}

ScriptingClass* scripting_class_from_type(ScriptingType* type)
{
    return type != nullptr ? S(mono_class_from_mono_type(M(type))) : nullptr;
}

namespace
{
// Where a System.RuntimeType object keeps its type: the runtime's general path enters and leaves
// its thread-state and handle frames on every call, and component queries ask once per call.
struct RuntimeTypeLayout
{
    // Null means that the expected layout was not found, and then every object takes the general
    // path. handleOffset has a meaning only when this is set.
    MonoVTable* vtable = nullptr;
    int handleOffset = -1;

    RuntimeTypeLayout()
    {
        MonoClass* runtimeType = mono_class_from_name(mono_get_corlib(), "System", "RuntimeType");
        MonoClassField* handle = runtimeType != nullptr ? mono_class_get_field_from_name(runtimeType, "_impl") : nullptr;
        // Leaves vtable null when the class library has no such field or keeps something other
        // than a struct in it, so the direct memory read is never tried on an unknown layout.
        if (handle == nullptr || mono_type_get_type(mono_field_get_type(handle)) != MONO_TYPE_VALUETYPE)
            return;
        // A vtable belongs to one class in one domain. Comparing against the root domain's is
        // enough because the engine runs a single domain.
        vtable = mono_class_vtable(mono_get_root_domain(), runtimeType);
        // Mono counts this offset from the start of the object, header included, so it is added to
        // the object's address as it is.
        handleOffset = (int)mono_field_get_offset(handle);
    }
};

// The type of a plain RuntimeType object, or null for any other System.Type (types being built,
// user-defined Type subclasses), which take the general path.
MonoType* TypeOfRuntimeTypeObject(MonoObject* object)
{
    // Built by the first call, once even if several threads arrive together, and kept for the life
    // of the process. That first call therefore needs the base class library to be loaded already.
    static const RuntimeTypeLayout layout;
    // An exact match on the object's header: an object of a derived class has another vtable and
    // is turned away, since its type may be held elsewhere.
    if (layout.vtable == nullptr || object->vtable != layout.vtable)
        return nullptr;
    // The handle is a struct of one pointer, the runtime's type.
    return *reinterpret_cast<MonoType* const*>(reinterpret_cast<const char*>(object) + layout.handleOffset);
}
}

ScriptingClass* scripting_class_from_systemtypeinstance(ScriptingObject* systemType)
{
    // Must come first, as the fast path reads the object's header without a test of its own.
    if (systemType == nullptr)
        return nullptr;
    MonoType* type = TypeOfRuntimeTypeObject(M(systemType));
    if (type != nullptr)
    {
        // A class or value type names its class directly (the runtime's answer, without its
        // thread-state frame); every other kind asks the runtime.
        const int kind = mono_type_get_type(type);
        // Only these two kinds hold a class pointer in the type itself. typeof(int), typeof(int[])
        // and typeof(List<int>) are of other kinds (I4, SZARRAY, GENERICINST) and go on to the
        // last line, which can build or look up their class.
        if (kind == MONO_TYPE_CLASS || kind == MONO_TYPE_VALUETYPE)
            return S(mono_type_get_class(type));
    }
    else
    {
        type = mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(M(systemType)));
    }
    return type != nullptr ? S(mono_class_from_mono_type(type)) : nullptr;
}

ScriptingObject* scripting_class_get_object(ScriptingClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoType* type = mono_class_get_type(M(klass));
    if (type == nullptr)
        return nullptr;
    return S(reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), type)));
}

// This and the short forwarders below do not test for null: the caller must hold a real class.
ScriptingType* scripting_class_get_type(ScriptingClass* klass) { return S(mono_class_get_type(M(klass))); }
const char* scripting_class_get_name(ScriptingClass* klass) { return mono_class_get_name(M(klass)); }
const char* scripting_class_get_namespace(ScriptingClass* klass) { return mono_class_get_namespace(M(klass)); }
const char* scripting_class_get_assemblyname(ScriptingClass* klass)
{
    // The name of the class's image stands for the assembly name. The text belongs to the runtime
    // and must not be freed.
    return mono_image_get_name(mono_class_get_image(M(klass)));
}
ScriptingImage* scripting_class_get_image(ScriptingClass* klass) { return S(mono_class_get_image(M(klass))); }
ScriptingClass* scripting_class_get_parent(ScriptingClass* klass) { return S(mono_class_get_parent(M(klass))); }
ScriptingClass* scripting_class_get_declaring_type(ScriptingClass* klass)
{
    return S(mono_class_get_nesting_type(M(klass)));
}
uint32_t scripting_class_get_flags(ScriptingClass* klass) { return mono_class_get_flags(M(klass)); }
bool scripting_class_is_valuetype(ScriptingClass* klass) { return mono_class_is_valuetype(M(klass)); }
bool scripting_class_is_enum(ScriptingClass* klass) { return mono_class_is_enum(M(klass)); }
bool scripting_class_is_abstract(ScriptingClass* klass)
{
    // Metadata marks interfaces abstract as well, and C# static classes too, so true does not by
    // itself mean a class meant to be derived from.
    return (mono_class_get_flags(M(klass)) & MONO_TYPE_ATTR_ABSTRACT) != 0;
}
bool scripting_class_is_interface(ScriptingClass* klass)
{
    return (mono_class_get_flags(M(klass)) & MONO_TYPE_ATTR_INTERFACE) != 0;
}

bool scripting_class_is_inflated(ScriptingClass* klass)
{
    // True for List<int>, false for List`1, and false for List<int>[], whose kind is array.
    return mono_type_get_type(mono_class_get_type(M(klass))) == MONO_TYPE_GENERICINST;
}

bool scripting_class_is_generic(ScriptingClass* klass)
{
    // An instance is built from its definition's metadata, so it has to be ruled out before the
    // token is looked up; otherwise List<int> could be taken for List`1.
    if (scripting_class_is_inflated(klass))
        return false;
    return HasGenericParameters(mono_class_get_image(M(klass)), mono_class_get_type_token(M(klass)), kOwnerTagTypeDef);
}

ScriptingType* scripting_class_enum_basetype(ScriptingClass* klass) { return S(mono_class_enum_basetype(M(klass))); }
// Sizes may initialise the class (under the runtime's locks).
int scripting_class_instance_size(ScriptingClass* klass)
{
    ScriptingRuntimeEntry entry;
    // Mono includes the object header here, for value types as well: a struct of two ints gives 24
    // on a 64-bit runtime, while its array element size is 8.
    return mono_class_instance_size(M(klass));
}
int scripting_class_array_element_size(ScriptingClass* klass)
{
    ScriptingRuntimeEntry entry;
    // The stride of an array whose elements are of this class: the full value for a value type, a
    // pointer for a reference type.
    return mono_class_array_element_size(M(klass));
}
int scripting_array_element_size(ScriptingClass* arrayClass)
{
    // Expects the array's class where the function above expects the element's: int[] here and int
    // there both give 4.
    ScriptingRuntimeEntry entry;
    return mono_array_element_size(M(arrayClass));
}

bool scripting_class_is_subclass_of(ScriptingClass* klass, ScriptingClass* candidateBase)
{
    if (klass == nullptr || candidateBase == nullptr)
        return false;
    // The last argument makes interfaces count. An ordinary class also passes as a subclass of
    // itself, so callers that want strict descent must compare the two first.
    return mono_class_is_subclass_of(M(klass), M(candidateBase), true);
}

bool scripting_class_has_parent(ScriptingClass* klass, ScriptingClass* base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    return mono_class_is_subclass_of(M(klass), M(base), false);
}

bool scripting_class_has_attribute(ScriptingClass* klass, ScriptingClass* attributeClass)
{
    ScriptingRuntimeEntry entry;
    // Mono reads the attributes placed on this class alone; one that sits on a base class is not
    // found.
    return HasCustomAttribute(mono_custom_attrs_from_class(M(klass)), attributeClass);
}

void scripting_class_get_methods(ScriptingClass* klass, std::vector<ScriptingMethod>& out)
{
    ScriptingRuntimeEntry entry; // the first walk loads the methods under the runtime's locks
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(M(klass), &iterator))
        out.push_back(S(method));
}

void scripting_class_get_fields(ScriptingClass* klass, std::vector<ScriptingField*>& out)
{
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(M(klass), &iterator))
        out.push_back(S(field));
}

ScriptingField* scripting_class_get_field_from_name(ScriptingClass* klass, const char* name)
{
    // Mono searches the parents too, so this can return an inherited field that
    // scripting_class_get_fields does not list for the same class.
    return S(mono_class_get_field_from_name(M(klass), name));
}

ScriptingMethod scripting_class_get_method_from_name(ScriptingClass* klass, const char* name, int argumentCount)
{
    // Filter 0 sets no limits: static and instance methods both match, and base classes are
    // searched.
    return scripting_class_get_method_from_name_filter(klass, name, argumentCount, 0);
}

ScriptingMethod scripting_class_get_method_from_name_filter(ScriptingClass* klass, const char* name, int argumentCount,
                                                            int filter)
{
    if (name == nullptr)
        return ScriptingMethod::Null;
    // Held over the whole climb, since listing a class's methods for the first time loads them,
    // and that can happen again at each parent.
    ScriptingRuntimeEntry entry;
    // The nearest declaration wins, so an override in a derived class hides the base one.
    for (MonoClass* current = M(klass); current != nullptr; current = mono_class_get_parent(current))
    {
        // Hiding depends on all the tests, not just the name. If a class declares Foo(int) and its
        // base Foo(), asking for 0 arguments passes over the first and returns the base's, while
        // -1 stops at Foo(int).
        ScriptingMethod found = FindDeclaredMethod(current, name, argumentCount, filter);
        if (found)
            return found;
        // Tested after the first search, so the class itself is always looked at before the climb
        // ends.
        if (filter & ScriptingMethodFiltering::kSearchThisClassOnly)
            break;
    }
    return ScriptingMethod::Null;
}

ScriptingImage* scripting_get_corlib() { return S(mono_get_corlib()); }
const char* scripting_image_get_name(ScriptingImage* image) { return mono_image_get_name(M(image)); }

const char* scripting_field_get_name(ScriptingField* field) { return mono_field_get_name(M(field)); }
uint32_t scripting_field_get_flags(ScriptingField* field) { return mono_field_get_flags(M(field)); }
ScriptingClass* scripting_field_get_parent(ScriptingField* field) { return S(mono_field_get_parent(M(field))); }
int scripting_field_get_offset(ScriptingField* field) { return (int)mono_field_get_offset(M(field)); }
ScriptingType* scripting_field_get_type(ScriptingField* field) { return S(mono_field_get_type(M(field))); }

bool scripting_field_has_attribute(ScriptingClass*, ScriptingField* field, ScriptingClass* attributeClass)
{
    ScriptingRuntimeEntry entry;
    // The owner is taken from the field, so an inherited field is looked up in the class that
    // declares it, whichever class the caller came from.
    return HasCustomAttribute(mono_custom_attrs_from_field(mono_field_get_parent(M(field)), M(field)), attributeClass);
}

int scripting_type_get_type(ScriptingType* type) { return mono_type_get_type(M(type)); }
char* scripting_type_get_name(ScriptingType* type) { return mono_type_get_name(M(type)); }

ScriptingClass* scripting_type_get_class_or_element_class(ScriptingType* type)
{
    // For int[] this is the array class itself; scripting_class_get_element_class then leads from
    // there to int.
    return S(mono_class_from_mono_type(M(type)));
}

ScriptingClass* scripting_class_get_element_class(ScriptingClass* klass)
{
    return klass != nullptr ? S(mono_class_get_element_class(M(klass))) : nullptr;
}

void scripting_free(void* runtimeAllocated) { mono_free(runtimeAllocated); }

const char* scripting_method_get_name(ScriptingMethod method) { return mono_method_get_name(M(method)); }
ScriptingClass* scripting_method_get_class(ScriptingMethod method) { return S(mono_method_get_class(M(method))); }

int scripting_method_get_argument_count(ScriptingMethod method)
{
    MonoMethodSignature* signature = mono_method_signature(M(method));
    // 0 stands both for a method without parameters and for one whose signature could not be
    // loaded.
    return signature != nullptr ? (int)mono_signature_get_param_count(signature) : 0;
}

ScriptingType* scripting_method_get_nth_argumenttype(ScriptingMethod method, int index)
{
    MonoMethodSignature* signature = mono_method_signature(M(method));
    // A negative index would never equal the counter, so it is answered at once rather than after
    // a full walk.
    if (signature == nullptr || index < 0)
        return nullptr;
    void* iterator = nullptr;
    int i = 0;
    while (MonoType* type = mono_signature_get_params(signature, &iterator))
    {
        // Compares before counting up, so indexes start at 0 and the target object is not among
        // them. For (int, string) and index 1, the first pass compares 0 and the second returns
        // string; an index past the end runs out of types and gives null.
        if (i++ == index)
            return S(type);
    }
    return nullptr;
}

ScriptingType* scripting_method_get_returntype(ScriptingMethod method)
{
    MonoMethodSignature* signature = mono_method_signature(M(method));
    // A method without a result yields the void type, so null means only that there was no
    // signature.
    return signature != nullptr ? S(mono_signature_get_return_type(signature)) : nullptr;
}

bool scripting_method_is_instance(ScriptingMethod method)
{
    MonoMethodSignature* signature = mono_method_signature(M(method));
    return signature != nullptr && mono_signature_is_instance(signature);
}

bool scripting_method_is_internal_call(ScriptingMethod method)
{
    uint32_t implementationFlags = 0;
    // The implementation flags arrive through the second argument; the returned value holds the
    // ordinary method flags, which do not tell about internal calls.
    mono_method_get_flags(M(method), &implementationFlags);
    return (implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0;
}

bool scripting_method_has_attribute(ScriptingMethod method, ScriptingClass* attributeClass)
{
    ScriptingRuntimeEntry entry;
    return HasCustomAttribute(mono_custom_attrs_from_method(M(method)), attributeClass);
}

bool scripting_method_is_generic_definition(ScriptingMethod method)
{
    MonoMethod* m = M(method);
    if (m == nullptr)
        return false;
    const uint32_t token = mono_method_get_token(m);
    // The token's top byte names its table. 0x06000005 is row 5 of the method table and goes on; a
    // token of 0 or from another table has no method row that could own generic parameters.
    if (mono_metadata_token_table(token) != MONO_TABLE_METHOD)
        return false;
    return HasGenericParameters(mono_class_get_image(mono_method_get_class(m)), token, kOwnerTagMethodDef);
}

namespace
{
// "Namespace.Outer/Inner", the class part of an internal-call name.
std::string ClassPartOfInternalCallName(MonoClass* klass)
{
    // A nested class carries no namespace of its own in metadata, so the recursion runs to the
    // outermost class, which supplies it: Inner within Outer in namespace Game becomes
    // "Game.Outer/Inner".
    if (MonoClass* outer = mono_class_get_nesting_type(klass))
        return ClassPartOfInternalCallName(outer) + "/" + mono_class_get_name(klass);
    std::string name = mono_class_get_namespace(klass);
    // A class in the global namespace gets no leading dot, which would make its name differ from
    // the registered one.
    if (!name.empty())
        name += ".";
    return name + mono_class_get_name(klass);
}
}

std::string scripting_method_get_full_name(ScriptingMethod method, bool withSignature)
{
    MonoMethod* m = M(method);
    if (m == nullptr)
        return std::string();
    std::string name = ClassPartOfInternalCallName(mono_method_get_class(m)) + "::" + mono_method_get_name(m);
    if (withSignature)
    {
        // The true asks for parameter types with their namespaces, as in
        // "Game.Outer/Inner::Run(int,string)". The text is allocated by the runtime, so it is
        // copied into name before it is given back.
        char* signature = mono_signature_get_desc(mono_method_signature(m), true);
        name += "(";
        name += signature != nullptr ? signature : "";
        name += ")";
        mono_free(signature);
    }
    return name;
}

ScriptingMethod scripting_produce_method_from_backend(void* runtimeMethod)
{
    // A cast and nothing more: the pointer must already be a runtime method, such as one written
    // by scripting_stack_walk.
    return S(reinterpret_cast<MonoMethod*>(runtimeMethod));
}
