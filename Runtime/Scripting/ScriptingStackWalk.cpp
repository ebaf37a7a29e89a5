// The calling thread's script stack in one walk.
//
// The class library's StackTrace asks the runtime for one frame at a time, and each ask walks
// the stack again from the top and decodes the frame's line table: a trace of n frames costs
// about n^2/2 frame steps. Here the stack is walked once, without line lookups; the caller keeps
// what a frame position (method, native offset) resolves to and asks for its file and line only
// the first time it meets it.

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"

using namespace mono_cast;

namespace
{
// The wrapper kinds the class library keeps as frames of their own: its frame search passes
// over every other wrapper (runtime invoke, delegate invoke, remoting, ...).
const char kWrapperPrefix[] = "(wrapper ";
const char kDynamicMethodPrefix[] = "(wrapper dynamic-method)";
const char* const kShownWrappers[] = {"(wrapper managed-to-native)", kDynamicMethodPrefix};

bool IsDynamicMethod(const char* fullName)
{
    return fullName != nullptr && std::strncmp(fullName, kDynamicMethodPrefix, sizeof(kDynamicMethodPrefix) - 1) == 0;
}

bool NameShowsFrame(const char* fullName)
{
    if (fullName == nullptr || std::strncmp(fullName, kWrapperPrefix, sizeof(kWrapperPrefix) - 1) != 0)
        return true;
    for (const char* shown : kShownWrappers)
    {
        if (std::strncmp(fullName, shown, std::strlen(shown)) == 0)
            return true;
    }
    return false;
}

enum class FrameKind
{
    kHidden,
    kShown,
    kDynamic, // shown; a method made at run time
};

// A method's kind, decided once per method (its full name is the only public sign of a
// wrapper's kind). Methods live as long as the process (the engine never unloads its domain),
// except dynamic methods, which are freed once collected and whose place a new method may take:
// they are never kept. Any thread that logs walks.
std::mutex gKindLock;
std::unordered_map<MonoMethod*, FrameKind> gKindByMethod;

FrameKind KindOf(MonoMethod* method)
{
    {
        std::lock_guard<std::mutex> lock(gKindLock);
        auto found = gKindByMethod.find(method);
        if (found != gKindByMethod.end())
            return found->second;
    }
    char* fullName = mono_method_full_name(method, false);
    const FrameKind kind = IsDynamicMethod(fullName) ? FrameKind::kDynamic
                           : NameShowsFrame(fullName) ? FrameKind::kShown
                                                      : FrameKind::kHidden;
    mono_free(fullName);
    if (kind != FrameKind::kDynamic)
    {
        std::lock_guard<std::mutex> lock(gKindLock);
        gKindByMethod.emplace(method, kind);
    }
    return kind;
}

struct WalkState
{
    int skip;
    void** methods;
    int32_t* nativeOffsets;
    int32_t* ilOffsets;
    int capacity;
    int count;
    bool sawDynamicMethod;
};

mono_bool CollectFrame(MonoMethod* method, int32_t nativeOffset, int32_t ilOffset, mono_bool, void* data)
{
    WalkState& state = *static_cast<WalkState*>(data);
    if (method == nullptr)
        return false;
    const FrameKind kind = KindOf(method);
    if (kind == FrameKind::kHidden)
        return false;
    if (state.skip > 0)
    {
        --state.skip;
        return false;
    }
    if (kind == FrameKind::kDynamic)
        state.sawDynamicMethod = true;
    if (state.count < state.capacity)
    {
        state.methods[state.count] = method;
        state.nativeOffsets[state.count] = nativeOffset;
        if (state.ilOffsets != nullptr)
            state.ilOffsets[state.count] = ilOffset;
    }
    ++state.count;
    return false;
}
}

int scripting_stack_walk(int skip, void** methods, int32_t* nativeOffsets, int32_t* ilOffsets, int capacity,
                         bool* sawDynamicMethod)
{
    WalkState state = {skip > 0 ? skip : 0, methods, nativeOffsets, ilOffsets, capacity > 0 ? capacity : 0, 0, false};
    ScriptingRuntimeEntry entry;
    if (ilOffsets != nullptr)
        mono_stack_walk(&CollectFrame, &state);
    else
        mono_stack_walk_no_il(&CollectFrame, &state);
    if (sawDynamicMethod != nullptr)
        *sawDynamicMethod = state.sawDynamicMethod;
    return state.count;
}

ScriptingObject* scripting_stack_frame_method(void* method)
{
    if (method == nullptr)
        return nullptr;
    ScriptingRuntimeEntry entry;
    return S(reinterpret_cast<MonoObject*>(mono_method_get_object(mono_domain_get(), static_cast<MonoMethod*>(method), nullptr)));
}

bool scripting_stack_frame_location(void* method, int32_t nativeOffset, int32_t ilOffset, std::string& file, int& line)
{
    file.clear();
    line = 0;
    if (method == nullptr)
        return false;
    ScriptingRuntimeEntry entry;
    MonoMethod* runtimeMethod = static_cast<MonoMethod*>(method);
    // The native offset is looked up in the code the method was compiled to. A method of a
    // generic class over reference types runs shared code registered under another method, so
    // that lookup finds nothing; its IL offset (from the walk's line tables) finds the line in
    // the method's own debug information.
    MonoDebugSourceLocation* location =
        mono_debug_lookup_source_location(runtimeMethod, static_cast<uint32_t>(nativeOffset), mono_domain_get());
    if (location == nullptr && ilOffset >= 0)
    {
        MonoDebugMethodInfo* info = mono_debug_lookup_method(runtimeMethod);
        if (info != nullptr)
            location = mono_debug_method_lookup_location(info, ilOffset);
    }
    if (location == nullptr)
        return false;
    if (location->source_file != nullptr)
        file = location->source_file;
    line = static_cast<int>(location->row);
    mono_debug_free_source_location(location);
    return true;
}
