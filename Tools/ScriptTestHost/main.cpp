// script-test-host [--summary <file>] [--assembly <file>]... [--goldens <folder>] [--bench] <test assembly>
//
// Runs the NUnit tests of one C# assembly inside the engine: starts the managed runtime the way
// the player does (engine assemblies from the Data/Managed folder of the build), builds the object
// model and the assembly manager with VuzerAroved, the test runner assembly, the test assembly and
// every --assembly (the script assemblies the tests use: their components must be script classes
// the engine knows), then calls DerudTesting.TestRunner.Run on the main thread. With --bench the
// assembly holds benchmarks instead: DerudTesting.BenchRunner.Run measures and prints them.
// Exit code 0 when every test passed (or the benchmarks ran), 1 when a test failed, 2 for a
// usage error, 3 when the run itself could not happen. A suite that renders starts the graphics
// device itself (Engine.StartGraphics); its reference images are named relative to --goldens.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "External/CrashReporter/CrashReporter.h"
#include "PlatformDependent/iPhonePlayer/CrashReports.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Tools/ScriptTestHost/GraphicsHostCalls.h"
#include "Tools/ScriptTestHost/ScriptTestHostCalls.h"
#include "bindings/GUIStyleBindings.h"

namespace
{
// Index of each assembly in the manager's list; the --assembly files follow, in command order.
enum
{
    kEngineAssembly,
    kRunnerAssembly,
    kTestAssembly,
    kFirstExtraAssembly
};

int Usage()
{
    std::fprintf(stderr, "usage: script-test-host [--summary <file>] [--assembly <file>]... [--goldens <folder>] [--bench] <test assembly>\n");
    return 2;
}

int RunTests(const std::string& testAssembly, const std::vector<std::string>& extraAssemblies, const std::string& summary, bool bench)
{
    std::vector<std::string> names = {"VuzerAroved.dll", DERUD_TEST_RUNNER_ASSEMBLY, testAssembly};
    names.insert(names.end(), extraAssemblies.begin(), extraAssemblies.end());
    MonoManager* manager = CreateObjectFromCode<MonoManager>();
    manager->SetAssemblyNames(names);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    for (size_t index = 0; index < names.size(); ++index)
    {
        if (manager->GetImageFromAssemblyIndex(static_cast<int>(index)) == nullptr)
        {
            std::fprintf(stderr, "script-test-host: could not open %s\n", names[index].c_str());
            return 3;
        }
    }

    ScriptingClass* runner = scripting_class_from_name(manager->GetImageFromAssemblyIndex(kRunnerAssembly), "DerudTesting",
                                                       bench ? "BenchRunner" : "TestRunner");
    ScriptingInvocation invocation(runner, "Run");
    invocation.arguments.AddString(testAssembly);
    if (!bench)
        invocation.arguments.AddString(summary);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = invocation.Invoke(&exception);
    if (exception != nullptr || result == nullptr)
    {
        if (exception != nullptr)
            Scripting::LogException(exception, 0, "script-test-host: the test runner threw: ");
        else
            std::fprintf(stderr, "script-test-host: the runner's Run could not be called\n");
        return 3;
    }
    const int failures = *static_cast<int32_t*>(scripting_object_unbox(result));
    if (failures < 0)
        return 3;
    return failures == 0 ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    std::string summary;
    std::string testAssembly;
    std::vector<std::string> extraAssemblies;
    bool bench = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--bench") == 0)
        {
            bench = true;
            continue;
        }
        if (std::strcmp(argv[i], "--summary") == 0 && i + 1 < argc)
            summary = argv[++i];
        else if (std::strcmp(argv[i], "--assembly") == 0 && i + 1 < argc)
            extraAssemblies.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--goldens") == 0 && i + 1 < argc)
            script_test_host::SetGoldenFolder(argv[++i]);
        else if (argv[i][0] != '-' && testAssembly.empty())
            testAssembly = argv[i];
        else
            return Usage();
    }
    if (testAssembly.empty())
        return Usage();
    // The manager opens relative names from the data folder and NUnit loads by path: both must
    // agree on the one file, so it is made absolute here.
    std::error_code error;
    testAssembly = std::filesystem::absolute(testAssembly, error).lexically_normal().string();
    for (std::string& assembly : extraAssemblies)
        assembly = std::filesystem::absolute(assembly, error).lexically_normal().string();
    if (!summary.empty())
    {
        summary = std::filesystem::absolute(summary, error).lexically_normal().string();
        std::filesystem::remove(summary, error);
    }

    // Before the runtime: it keeps these handlers and hands them every fault outside script code,
    // so a crashed host writes its report into the suite's caches folder and ends at once, never
    // hanging a suite in the runtime's own crash dump.
    if (!crashreporter::InstallCrashHandlers(GetCrashReportsPath()))
        std::fprintf(stderr, "script-test-host: no crash reports: %s cannot be made\n", GetCrashReportsPath().c_str());
    std::vector<const char*> runtimeArguments(argv, argv + argc);
    if (!InitializeScriptingRuntimeFromMain(DERUD_MANAGED_DIR, DERUD_MANAGED_DIR, argc, runtimeArguments.data()))
    {
        std::fprintf(stderr, "script-test-host: the managed runtime did not start\n");
        return 3;
    }
    // The runtime statics the player makes at start-up (the shared shader pass context that
    // camera renders draw with, among them), before the first engine object.
    ExecuteInitializations();
    int status;
    {
        // Handlers are registered by message id: the ids come first, as at engine start-up.
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        // The scope destroys the manager and every object the tests left behind.
        ScopedObjectModel objectModel(options);
        // The handler table the classes registered into, as the player builds it after class
        // set-up: a component added beside others hears of it (a mesh renderer added after its
        // filter takes the filter's mesh) whether or not a suite runs frames.
        Derud::GameObject::InitializeMessageHandlers();
        status = RunTests(testAssembly, extraAssemblies, summary, bench);
    }
    // After the object model: its teardown destroys textures and meshes, which free their GL
    // objects through the device.
    script_test_host::StopGraphics();
    // The player's module clean-up empties the text mesh cache; this host runs no module set-up
    // or clean-up, and the cache's entries would outlive it unreachable.
    TextRenderingPrivate::TextMeshGenerator::Flush();
    ExecuteCleanup();
    CleanupScriptingRuntime();
    // The runtime stopped without running finalisers: the styles script objects still owned go now.
    ReleaseScriptHeldGUIStyles();
    return status;
}
