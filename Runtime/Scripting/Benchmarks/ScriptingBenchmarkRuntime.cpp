#include "Runtime/Scripting/Benchmarks/ScriptingBenchmarkRuntime.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

MonoManager* ScriptingBenchmarkManagerWith(const char* testAssemblyFileName)
{
    static MonoManager* manager = [] {
        InitializeScriptingRuntimeFromMain(DERUD_MANAGED_DIR, DERUD_MANAGED_DIR, 0, nullptr);
        static ScopedObjectModel model;
        MonoManager* m = CreateObjectFromCode<MonoManager>();
        m->SetAssemblyNames({"VuzerAroved.dll"});
        return m;
    }();
    std::vector<std::string> names = manager->GetAssemblyNames();
    const std::string path = std::string(DERUD_TEST_ASSEMBLY_DIR) + "/" + testAssemblyFileName;
    if (std::find(names.begin(), names.end(), path) == names.end())
    {
        names.push_back(path);
        manager->SetAssemblyNames(names);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    return manager;
}
