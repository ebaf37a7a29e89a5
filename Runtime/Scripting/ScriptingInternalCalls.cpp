/*
 * Keeps a table from internal-call names to native bodies and passes it to the runtime once that
 * can take it. InternalCallRegistration objects only queue functions; RegisterAllInternalCalls
 * runs the queue, which fills the table through the two add functions, then replays the table and
 * turns on direct forwarding. The self-check at the end walks the runtime's metadata and compares
 * each extern method against the same table. Nothing here locks, so registration and lookup must
 * not overlap on different threads.
 */
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <algorithm>
#include <map>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"

using namespace mono_cast;

namespace
{
// Static-initialisation-safe containers (registrations run from static constructors).
std::vector<InternalCallRegistrationFunction>& RegistrationFunctions()
{
    static std::vector<InternalCallRegistrationFunction> functions;
    return functions;
}

bool gForwardToRuntime = false;
// Separate from gForwardToRuntime: a second RegisterAllInternalCalls replays the table but does
// not run the functions again.
bool gRegistrationFunctionsRun = false;

struct RegisteredCall
{
    // Null only in an entry just created by the lookup in AddInternalCall, which is how a first
    // registration is told from a repeat.
    const void* function = nullptr;
    bool raw = false;
};

std::map<std::string, RegisteredCall>& RegisteredCalls()
{
    static std::map<std::string, RegisteredCall> calls;
    return calls;
}

std::vector<std::string>& NamesRegisteredTwice()
{
    static std::vector<std::string> names;
    return names;
}

void ForwardToRuntime(const char* name, const RegisteredCall& call)
{
    if (call.raw)
        mono_dangerous_add_raw_internal_call(name, call.function);
    else
        mono_add_internal_call(name, call.function);
}

void AddInternalCall(const char* name, const void* function, bool raw)
{
    if (name == nullptr || function == nullptr)
        return;
    RegisteredCall& call = RegisteredCalls()[name];
    std::vector<std::string>& twice = NamesRegisteredTwice();
    // Repeating the same body is no conflict. With bodies A, B and C under one name, B adds the
    // name and C finds it already listed, so it appears once.
    if (call.function != nullptr && call.function != function && std::find(twice.begin(), twice.end(), name) == twice.end())
        twice.push_back(name);
    call.function = function;
    call.raw = raw;
    if (gForwardToRuntime)
        ForwardToRuntime(name, call);
}
}

InternalCallRegistration::InternalCallRegistration(InternalCallRegistrationFunction function)
{
    // Only queued here, since static constructors run before the runtime is up. A function queued
    // after RegisterAllInternalCalls has run the list is not called.
    RegistrationFunctions().push_back(function);
}

void scripting_add_internal_call(const char* name, const void* function)
{
    AddInternalCall(name, function, false);
}

void scripting_add_raw_internal_call(const char* name, const void* function)
{
    AddInternalCall(name, function, true);
}

// m_StackData is declared before m_Cookie, so it is already null when the runtime receives its
// address. Leaving needs that same address, which is why the object cannot be copied.
ScriptingGCSafeRegion::ScriptingGCSafeRegion() : m_Cookie(mono_threads_enter_gc_safe_region_unbalanced(&m_StackData))
{
}

ScriptingGCSafeRegion::~ScriptingGCSafeRegion()
{
    mono_threads_exit_gc_safe_region_unbalanced(m_Cookie, &m_StackData);
}

void RegisterAllInternalCalls()
{
    if (!gRegistrationFunctionsRun)
    {
        gRegistrationFunctionsRun = true;
        for (InternalCallRegistrationFunction function : RegistrationFunctions())
            function();
    }
    // On the first run forwarding is still off while the functions above register, so each name
    // reaches the runtime once here, with its last body. Turning the flag on earlier would hand
    // those calls over twice.
    for (const auto& entry : RegisteredCalls())
        ForwardToRuntime(entry.first.c_str(), entry.second);
    gForwardToRuntime = true;
}

bool AreInternalCallsRegistered()
{
    return gForwardToRuntime;
}

bool IsInternalCallRegistered(const char* name)
{
    return name != nullptr && RegisteredCalls().count(name) != 0;
}

std::vector<std::string> InternalCallsRegisteredTwice()
{
    return NamesRegisteredTwice();
}

namespace
{
void CollectMissingInClass(MonoClass* klass, const char* assemblyName, std::vector<MissingInternalCall>& out)
{
    // The runtime keeps its position in the iterator, which must start as null; a null method ends
    // the walk.
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        uint32_t implementationFlags = 0;
        mono_method_get_flags(method, &implementationFlags);
        if ((implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0)
            continue;
        const std::string withSignature = scripting_method_get_full_name(S(method), true);
        const std::string bare = scripting_method_get_full_name(S(method), false);
        // A body under the bare name covers all overloads of the method. A miss is reported with
        // its signature, so that overloads can be told apart.
        if (IsInternalCallRegistered(withSignature.c_str()) || IsInternalCallRegistered(bare.c_str()))
            continue;
        MissingInternalCall missing;
        missing.assemblyName = assemblyName;
        missing.methodName = withSignature;
        out.push_back(missing);
    }
}
}

std::vector<MissingInternalCall> FindInternalCallsWithoutNativeBody(const std::vector<ScriptingImage*>& images)
{
    std::vector<MissingInternalCall> missing;
    ScriptingRuntimeEntry entry; // class loads and method walks
    for (ScriptingImage* image : images)
    {
        if (image == nullptr)
            continue;
        MonoImage* monoImage = M(image);
        const int typeCount = mono_image_get_table_rows(monoImage, MONO_TABLE_TYPEDEF);
        // Row 1 is the pseudo class <Module>; it may still hold methods, so it is walked too.
        for (int row = 1; row <= typeCount; ++row)
        {
            // Metadata rows count from 1, and a token is the table's tag combined with the row:
            // row 5 gives 0x02000005.
            MonoClass* klass = mono_class_get(monoImage, MONO_TOKEN_TYPE_DEF | (uint32_t)row);
            if (klass != nullptr)
                CollectMissingInClass(klass, mono_image_get_name(monoImage), missing);
        }
    }
    return missing;
}

int ReportInternalCallsWithoutNativeBody()
{
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager nothing is checked, so 0 does not by itself mean that every method has a
    // body.
    if (manager == nullptr)
        return 0;
    std::vector<MissingInternalCall> missing = FindInternalCallsWithoutNativeBody(manager->GetAssemblyImages());
    for (const MissingInternalCall& entry : missing)
    {
        std::string message = "Internal call without native body: " + entry.methodName + " in " + entry.assemblyName;
        DebugStringToFile(message.c_str(), 0, "", 0, kLogModeError);
    }
    return (int)missing.size();
}
