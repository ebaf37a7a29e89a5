#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "bindings/Tests/BindingsTestAssemblies.h"

void EnsureBindingsBenchmarkRuntime()
{
    static const bool started = [] {
        if (IsScriptingRuntimeInitialized())
            return false;
        InitializeScriptingRuntimeFromMain(DERUD_MANAGED_DIR, DERUD_MANAGED_DIR, 0, nullptr);
        static ScopedObjectModel model;
        MonoManager* manager = CreateObjectFromCode<MonoManager>();
        manager->SetAssemblyNames(bindings_test::ProbeAssemblyPaths());
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        return true;
    }();
    (void)started;
}
