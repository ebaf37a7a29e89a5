#pragma once

#include "Runtime/Misc/GlobalCallbacks.h"

// The registry through which the statically linked engine modules plug in their initialise and
// clean-up functions.
//
// A module registers itself at static construction with a StaticModuleRegistration naming one
// of the modules of kStaticallyLinkedModules and its RegisterModule_<Name> function; that
// function adds the module's internal-call, initialise and clean-up functions to the three lists,
// in that order (a module without work in a phase adds an empty function). Load calls the
// registration functions in the fixed order of kStaticallyLinkedModules, whatever the link order.
//
// One global instance (Get), created on first use under the Manager label and freed by the
// run-time clean-up. Main thread only.
class ModuleManager
{
public:
    typedef CallbackArrayBase<void()> ModuleCallbackArray;
    typedef CallbackArrayBase<void(ModuleManager&)> LoadCallbackArray;

    static ModuleManager& Get();

    // Once: registers the statically linked modules, runs the run-time initialisers registered
    // since (ExecuteInitializations), calls the load list, marks the manager loaded.
    void Load();
    // Load, then every initialise function in order.
    void InvokeSetup();
    // Load, then every clean-up function in order.
    void InvokeCleanupAllModules();

    bool IsLoaded() const { return m_Loaded; }

    ModuleCallbackArray m_InitializeCallbacks;
    ModuleCallbackArray m_RegisterICallsCallbacks;  // never called by the player
    ModuleCallbackArray m_CleanupCallbacks;
    LoadCallbackArray m_LoadCallbacks;             // nothing fills it in the player

private:
    bool m_Loaded = false;
};

// The statically linked modules, in registration order.
extern const char* const kStaticallyLinkedModules[];
constexpr int kStaticallyLinkedModuleCount = 20;

// Calls the registration functions of the linked modules in the order above.
void RegisterStaticallyLinkedModules();

// Usage, at namespace scope in a module's .cpp:
//     static StaticModuleRegistration s_Physics("Physics", &RegisterModule_Physics);
// A name outside the list is reported at Load and its module is not registered.
class StaticModuleRegistration
{
public:
    StaticModuleRegistration(const char* name, void (*registerModule)());
};
