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
const char* const kShownWrappers[] = {"(wrapper managed-to-native)", "(wrapper dynamic-method)"};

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

// Whether a method's frames are shown, decided once per method (its full name is the only
// public sign of a wrapper's kind). Methods live as long as the process: the engine never unloads
// its domain. Any thread that logs walks.
std::mutex gShownLock;
std::unordered_map<MonoMethod*, bool> gShownByMethod;

bool IsShownFrame(MonoMethod* method)
{
    {
        std::lock_guard<std::mutex> lock(gShownLock);
        auto found = gShownByMethod.find(method);
        if (found != gShownByMethod.end())
            return found->second;
    }
    char* fullName = mono_method_full_name(method, false);
    const bool shown = NameShowsFrame(fullName);
    mono_free(fullName);
    std::lock_guard<std::mutex> lock(gShownLock);
    gShownByMethod.emplace(method, shown);
    return shown;
}

struct WalkState
{
    int skip;
    void** methods;
    int32_t* nativeOffsets;
    int32_t* ilOffsets;
    int capacity;
    int count;
};

mono_bool CollectFrame(MonoMethod* method, int32_t nativeOffset, int32_t ilOffset, mono_bool, void* data)
{
    WalkState& state = *static_cast<WalkState*>(data);
    if (method == nullptr || !IsShownFrame(method))
        return false;
    if (state.skip > 0)
    {
        --state.skip;
        return false;
    }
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

int scripting_stack_walk(int skip, void** methods, int32_t* nativeOffsets, int32_t* ilOffsets, int capacity)
{
    WalkState state = {skip > 0 ? skip : 0, methods, nativeOffsets, ilOffsets, capacity > 0 ? capacity : 0, 0};
    ScriptingRuntimeEntry entry;
    if (ilOffsets != nullptr)
        mono_stack_walk(&CollectFrame, &state);
    else
        mono_stack_walk_no_il(&CollectFrame, &state);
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
