#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/Types/ScriptingWrapperServices.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <dlfcn.h>
#include <unistd.h>

#include <mono/jit/jit.h>
#include <mono/metadata/environment.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/profiler.h>

const char* const kScriptingRootDomainName = "Derud Root Domain";
// The script domain's configuration file beside the assemblies (read when present).
const char* const kScriptingConfigFileName = "derud.exe.config";

namespace
{
enum RuntimeState
{
    kNotStarted,
    kRunning,
    kStopped,
};
RuntimeState gState = kNotStarted;
MonoDomain* gRootDomain = nullptr;
std::string gDataFolder;
// The .NET 4.x profile of the installed runtime.
const char kRuntimeVersion[] = "v4.0.30319";

// The runtime calls this after the script side's catcher (UnhandledExceptionHandler) has logged
// an exception that no script code caught, on the thread where that happened; it must not
// return. A thread the runtime started for script code (a script thread, a thread-pool worker)
// ends on its own and the process goes on, as it did before unhandled exceptions became fatal.
// The main thread and native threads attached to the runtime cannot be unwound from here: the
// process stops, as the runtime itself would stop it.
void EndThreadOfUnhandledException(MonoObject* exception, void*)
{
    MonoThread* current = mono_thread_current();
    const bool mainThread = current == mono_thread_get_main();
    if (!mainThread && !mono_thread_is_foreign(current))
    {
        // The runtime set a failing exit code for a process it meant to stop.
        mono_environment_exitcode_set(0);
        mono_thread_exit();
    }
    mono_print_unhandled_exception(exception);
    std::abort();
}
}

// The runtime's profiler interface leaves the profiler's own state type to the embedder.
struct _MonoProfiler
{
};

namespace
{
// With DERUD_PERF_MAP set, every method the runtime compiles is written to perf's map of
// just-in-time code (/tmp/perf-<pid>.map: start, size, name), so that perf names script frames.
// For profiling only; the file stays behind for perf report to read.
MonoProfiler gPerfMapProfiler;
FILE* gPerfMap = nullptr;
std::mutex gPerfMapLock;

void WritePerfMapEntry(MonoProfiler*, MonoMethod* method, MonoJitInfo* info)
{
    char* name = mono_method_full_name(method, true);
    std::lock_guard<std::mutex> lock(gPerfMapLock);
    std::fprintf(gPerfMap, "%lx %x %s\n", reinterpret_cast<unsigned long>(mono_jit_info_get_code_start(info)),
                 static_cast<unsigned>(mono_jit_info_get_code_size(info)), name != nullptr ? name : "?");
    std::fflush(gPerfMap);
    mono_free(name);
}

// The runtime's report of a crash in native code (a native stack trace written by a debugger it
// forks, then an abort) runs inside the signal handler. When the crashed thread holds malloc's
// lock the fork never returns and the process sleeps for ever instead of ending. Two settings
// keep a crash short: with signal chaining the runtime hands every fault outside script code to
// the handlers installed before it (the crash collector's, which writes its report and lets the
// signal end the process); and, for a process without such handlers, "no-gdb-backtrace" in
// MONO_DEBUG (read at the runtime's start, added to what the user set there) stops the fork.
void KeepNativeCrashesShort()
{
    mono_set_signal_chaining(true);
    const char* const kNoDebugger = "no-gdb-backtrace";
    const char* current = std::getenv("MONO_DEBUG");
    std::string options = current != nullptr ? current : "";
    if (options.find(kNoDebugger) == std::string::npos)
    {
        if (!options.empty())
            options += ",";
        options += kNoDebugger;
        ::setenv("MONO_DEBUG", options.c_str(), 1);
    }
}

// A borrowed script string: pinned first, so the address read next stays where it is.
ScriptingGCHandle PinStringCharacters(ScriptingString* string, const UTF16** characters, int32_t* length)
{
    const ScriptingGCHandle handle = scripting_gchandle_new(string);
    *characters = handle != 0 ? reinterpret_cast<const UTF16*>(scripting_string_chars(string)) : nullptr;
    *length = handle != 0 ? scripting_string_length(string) : 0;
    return handle;
}

ScriptingString* NewScriptingString(const char* utf8, unsigned byteCount) { return scripting_string_new(utf8, byteCount); }

void StartPerfMapIfAsked()
{
    if (std::getenv("DERUD_PERF_MAP") == nullptr)
        return;
    char path[64];
    std::snprintf(path, sizeof(path), "/tmp/perf-%ld.map", static_cast<long>(getpid()));
    gPerfMap = std::fopen(path, "w");
    if (gPerfMap == nullptr)
        return;
    MonoProfilerHandle handle = mono_profiler_create(&gPerfMapProfiler);
    mono_profiler_set_jit_done_callback(handle, &WritePerfMapEntry);
}
}

bool InitializeScriptingRuntimeFromMain(const char*, const char* dataFolder, int argc, const char** argv)
{
    if (gState != kNotStarted)
    {
        ErrorString("The script runtime can be started only once per process");
        return false;
    }
    gDataFolder = dataFolder != nullptr ? dataFolder : "";
    if (!gDataFolder.empty())
        mono_set_assemblies_path(gDataFolder.c_str());
    mono_config_parse(nullptr);
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);

    StartPerfMapIfAsked();
    KeepNativeCrashesShort();
    gRootDomain = mono_jit_init_version(kScriptingRootDomainName, kRuntimeVersion);
    if (gRootDomain == nullptr)
        return false;
    // An embedded domain has no configuration file, and the class library's configuration
    // system refuses to start without one: every web request (WebClient, WebRequest.Create)
    // then fails. The file need not exist; the runtime's machine configuration still applies.
    {
        const std::string base = gDataFolder.empty() ? std::string(".") : gDataFolder;
        mono_domain_set_config(gRootDomain, base.c_str(), (base + "/" + kScriptingConfigFileName).c_str());
    }
    // Before any wrapper exists: engine objects keep their wrappers through these.
    gScriptingWrapperServices.newHandle = &scripting_gchandle_new;
    gScriptingWrapperServices.freeHandle = &scripting_gchandle_free;
    gScriptingWrapperServices.setInstanceID = &Scripting::SetInstanceIDOnScriptingWrapper;
    gScriptingWrapperServices.setCachedPtr = &Scripting::SetCachedPtrOnScriptingWrapper;
    gUTF16StringScriptingServices.pinCharacters = &PinStringCharacters;
    gUTF16StringScriptingServices.releasePin = &scripting_gchandle_free;
    gUTF16StringScriptingServices.newString = &NewScriptingString;
    gState = kRunning;
    {
        // The runtime leaves this thread GC safe after its start, and setting the main thread
        // registers a root under a lock: a collection on another thread at that moment aborts
        // the process unless the thread is running.
        ScriptingRuntimeEntry entry;
        mono_thread_set_main(mono_thread_current());
        mono_install_unhandled_exception_hook(&EndThreadOfUnhandledException, nullptr);
        if (argc > 0 && argv != nullptr)
            mono_runtime_set_main_args(argc, const_cast<char**>(argv));
    }

    RegisterAllInternalCalls();
    return true;
}

#if defined(__SANITIZE_ADDRESS__)
#define DERUD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DERUD_ADDRESS_SANITIZER 1
#endif
#endif

namespace
{
// The runtime unloads the native libraries it opened for the class library as it shuts down,
// while the tables their one-time set-up made (the TLS library's, behind pthread_once) stay
// allocated, held by the libraries' own globals. An address build's leak check runs at exit,
// after the unloading: with those globals gone it reported the tables as leaked, from an
// unknown module no suppression can name. Kept mapped until exit, they are seen still held.
void KeepRuntimeHelperLibrariesMapped()
{
#if defined(DERUD_ADDRESS_SANITIZER)
    for (const char* name : {"libmono-btls-shared.so", "libmono-native.so.0", "libMonoPosixHelper.so"})
        if (void* library = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(library);
#endif
}
}

void CleanupScriptingRuntime()
{
    RegisterLogPreprocessor(nullptr);
    if (gState != kRunning)
        return;
    // Borrowed strings let their characters go without a call once the runtime is gone.
    gUTF16StringScriptingServices = UTF16StringScriptingServices{};
    KeepRuntimeHelperLibrariesMapped();
    mono_jit_cleanup(gRootDomain);
    gRootDomain = nullptr;
    gState = kStopped;
    Coroutine::ReleaseScriptHeldRecords();
}

bool IsScriptingRuntimeInitialized()
{
    return gState == kRunning;
}

const std::string& GetScriptingRuntimeDataFolder()
{
    return gDataFolder;
}
