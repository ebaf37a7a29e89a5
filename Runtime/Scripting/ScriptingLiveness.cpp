/*
 * Finds what script objects reach by driving a managed walker object and handing the ints it
 * returns to a native callback. A begin call creates the walker and the state that owns it; walks
 * from the statics or from single roots may follow in any number, and the end call releases both.
 * Static fields worth reading are found through metadata once per image and cached, while their
 * values are read afresh for each walk. The walker's methods are looked up once and shared by all
 * calculations.
 */
#include "Runtime/Scripting/ScriptingLiveness.h"

#include <unordered_map>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using namespace mono_cast;

// Created by begin and deleted by end; the caller holds it in between. The walker is kept through
// a handle because this struct lives on the native heap, where a raw object pointer would neither
// keep the object alive nor follow it when it moves.
struct ScriptingLivenessState
{
    ScriptingGCHandle walker;
    ScriptingLivenessReport report;
    void* userData;
    ScriptingLivenessWorldCallback onWorldStarted;
};

namespace
{
struct WalkerMethods
{
    ScriptingMethod create;
    ScriptingMethod walkFrom;
    ScriptingMethod walkFromAll;
    // True only when the class and all three methods were found, so code past begin can use the
    // methods without testing them.
    bool found = false;
};

// Looked up once: the runtime starts once per process.
const WalkerMethods& Walker()
{
    static WalkerMethods methods;
    static bool looked = false;
    if (!looked)
    {
        // Set before the lookup, so a failure is final too: a missing class is logged once, and
        // later begin calls just return null.
        looked = true;
        ScriptingClass* klass = scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved.Internal", "ScriptHeapLiveness");
        if (klass == nullptr)
        {
            ErrorString("Unable to find type [VuzerAroved.dll]VuzerAroved.Internal.ScriptHeapLiveness");
            return methods;
        }
        methods.create = scripting_class_get_method_from_name(klass, "Create", 2);
        methods.walkFrom = scripting_class_get_method_from_name(klass, "WalkFrom", 1);
        methods.walkFromAll = scripting_class_get_method_from_name(klass, "WalkFromAll", 1);
        methods.found = !methods.create.IsNull() && !methods.walkFrom.IsNull() && !methods.walkFromAll.IsNull();
    }
    return methods;
}

// A static field that can hold a reference, with the storage of its class.
struct StaticField
{
    // Null while CollectStaticFields is still gathering the fields of a class; filled in before
    // the list is returned.
    MonoVTable* vtable;
    MonoClassField* field;
};

// An attribute class that the core library does not have matches no field.
bool IsSpecialStatic(MonoClassField* field)
{
    // Thread and context statics have one value per thread or context, not one slot a walk
    // could read.
    static ScriptingClass* threadStatic = scripting_class_from_name(scripting_get_corlib(), "System", "ThreadStaticAttribute");
    static ScriptingClass* contextStatic = scripting_class_from_name(scripting_get_corlib(), "System", "ContextStaticAttribute");
    ScriptingField* scriptingField = S(field);
    return (threadStatic != nullptr && scripting_field_has_attribute(nullptr, scriptingField, threadStatic))
        || (contextStatic != nullptr && scripting_field_has_attribute(nullptr, scriptingField, contextStatic));
}

void CollectStaticFields(MonoImage* image, std::vector<StaticField>& out)
{
    MonoDomain* domain = mono_domain_get();
    const int typeCount = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 1; row <= typeCount; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (uint32_t)row);
        // A generic definition has no storage of its own: each instantiation has its own statics.
        if (klass == nullptr || scripting_class_is_generic(S(klass)))
            continue;
        // Marks where this class's entries start, so they can be completed or dropped together.
        // With 10 entries present and 2 added, entries 10 and 11 get the vtable; if there is none,
        // the list shrinks back to 10.
        const size_t first = out.size();
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            const uint32_t flags = mono_field_get_flags(field);
            // Literal fields are compile-time constants: their value sits in metadata and there is
            // no static slot to read.
            if ((flags & MONO_FIELD_ATTR_STATIC) == 0 || (flags & MONO_FIELD_ATTR_LITERAL) != 0)
                continue;
            MonoType* type = mono_field_get_type(field);
            // A string refers to no other object, so a walk from one would find nothing. The
            // attribute test comes last and so runs only for fields that passed the others.
            if (!mono_type_is_reference(type) || mono_type_get_type(type) == MONO_TYPE_STRING || IsSpecialStatic(field))
                continue;
            out.push_back({nullptr, field});
        }
        if (out.size() == first)
            continue;
        // Asked for only when the class has a field worth reading, so classes without one need no
        // vtable.
        MonoVTable* vtable = mono_class_vtable(domain, klass);
        if (vtable == nullptr)
        {
            out.resize(first);
            continue;
        }
        for (size_t i = first; i < out.size(); ++i)
            out[i].vtable = vtable;
    }
}

// The reference statics of an assembly, found once per assembly.
const std::vector<StaticField>& StaticFieldsOf(ScriptingImage* image)
{
    static std::unordered_map<ScriptingImage*, std::vector<StaticField>> cache;
    auto found = cache.find(image);
    if (found != cache.end())
        return found->second;
    // References to unordered_map elements survive later insertions, so a list handed out earlier
    // stays valid when another image is added. An image without such fields gets an empty entry
    // and is not searched again.
    std::vector<StaticField>& fields = cache[image];
    CollectStaticFields(M(image), fields);
    return fields;
}

void Report(ScriptingLivenessState& state, ScriptingObject* result)
{
    ScriptingArray* ids = reinterpret_cast<ScriptingArray*>(result);
    const uintptr_t count = ids != nullptr ? scripting_array_length(ids) : 0;
    if (count == 0 || state.report == nullptr)
        return;
    // The callback gets a native copy, so it does not depend on the script array staying in place.
    // The buffer is gone once the callback returns, so a receiver that needs the values later must
    // copy them.
    std::vector<int> copy(count);
    memcpy(copy.data(), scripting_array_element_ptr(ids, 0, sizeof(int)), count * sizeof(int));
    state.report(copy.data(), (int)count, state.userData);
}

// Fetches the walker from its handle for each call and passes one reference argument. If the
// script method throws, the exception is logged and this walk reports nothing; the state remains
// usable for further walks and must still be ended.
void Walk(ScriptingLivenessState& state, ScriptingMethod method, ScriptingObject* argument)
{
    void* arguments[1] = {argument};
    ScriptingException* exception = nullptr;
    ScriptingObject* result = scripting_invoke_raw(method, scripting_gchandle_get_target(state.walker), arguments, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, 0, "The unused-asset sweep could not walk script objects: ");
        return;
    }
    Report(state, result);
}
}

ScriptingLivenessState* scripting_liveness_calculation_begin(ScriptingClass* filter, int reserveCount,
                                                             ScriptingLivenessReport report, void* userData,
                                                             ScriptingLivenessWorldCallback onWorldStarted,
                                                             ScriptingLivenessWorldCallback onWorldStopped)
{
    // Null means that no calculation was started. The walk and end functions accept a null state
    // and do nothing, so callers may pass it on.
    if (mono_domain_get() == nullptr || GetMonoManagerPtr() == nullptr)
        return nullptr;
    ScriptingRuntimeEntry entry;
    const WalkerMethods& methods = Walker();
    if (!methods.found)
        return nullptr;
    ScriptingObject* filterType = filter != nullptr ? scripting_class_get_object(filter) : nullptr;
    // In an invocation a reference argument is the object pointer itself, while a value type is
    // passed by address, hence the & on the int only.
    void* arguments[2] = {filterType, &reserveCount};
    ScriptingException* exception = nullptr;
    ScriptingObject* walker = scripting_invoke_raw(methods.create, nullptr, arguments, &exception);
    if (exception != nullptr || walker == nullptr)
    {
        if (exception != nullptr)
            Scripting::LogException(exception, 0, "The unused-asset sweep could not walk script objects: ");
        return nullptr;
    }
    // Called only once the walker exists. Every null return comes earlier, and end skips its
    // callback for a null state, so the two callbacks stay paired.
    if (onWorldStopped != nullptr)
        onWorldStopped();
    return new ScriptingLivenessState{scripting_gchandle_new(walker), report, userData, onWorldStarted};
}

void scripting_liveness_calculation_from_statics(ScriptingLivenessState* state)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (state == nullptr || manager == nullptr)
        return;
    // The whole walk runs with the thread inside the runtime, the search for the statics too: the
    // sweep comes from the main thread, which the runtime otherwise holds GC safe, and the class
    // loads of that search take the runtime's own locks. A lock another runtime thread holds at
    // that moment (the finalizer, the loading thread) makes the runtime mark this thread GC safe
    // while it waits, and it aborts the process when the thread already is.
    ScriptingRuntimeEntry entry;
    // The first pass sizes the array and the second fills it. Both use the cached lists, so the
    // index cannot pass the total. With 3 and 2 fields the array has 5 slots; if one field is
    // null, 4 are filled and the last stays null.
    size_t total = 0;
    for (ScriptingImage* image : manager->GetAssemblyImages())
    {
        if (image != nullptr)
            total += StaticFieldsOf(image).size();
    }
    if (total == 0)
        return;
    ScriptingArray* roots = scripting_array_new(scripting_class_from_name(scripting_get_corlib(), "System", "Object"),
                                                sizeof(ScriptingObject*), total);
    // Keeps the array alive and in place while the statics are read and walked.
    ScriptingGCHandle keep = scripting_gchandle_new(reinterpret_cast<ScriptingObject*>(roots));
    uintptr_t index = 0;
    for (ScriptingImage* image : manager->GetAssemblyImages())
    {
        if (image == nullptr)
            continue;
        for (const StaticField& slot : StaticFieldsOf(image))
        {
            // Read into a local (the collector sees this thread's stack) and stored at once.
            MonoObject* value = nullptr;
            mono_field_static_get_value(slot.vtable, slot.field, &value);
            if (value != nullptr)
                scripting_array_set_ref(roots, index++, S(value));
        }
    }
    Walk(*state, Walker().walkFromAll, reinterpret_cast<ScriptingObject*>(roots));
    // Reached after a script exception as well, because Walk takes it as an out parameter and
    // returns normally.
    scripting_gchandle_free(keep);
}

void scripting_liveness_calculation_from_root(ScriptingObject* root, ScriptingLivenessState* state)
{
    if (state == nullptr || root == nullptr)
        return;
    ScriptingRuntimeEntry entry;
    // A non-null state exists only if begin found the walker's methods, so walkFrom is valid here.
    Walk(*state, Walker().walkFrom, root);
}

void scripting_liveness_calculation_end(ScriptingLivenessState* state)
{
    if (state == nullptr)
        return;
    // Lets the collector reclaim the walker. The callback then runs while the state still exists;
    // after the delete the caller's pointer must not be used again.
    scripting_gchandle_free(state->walker);
    if (state->onWorldStarted != nullptr)
        state->onWorldStarted();
    delete state;
}
