/*
 * Registers two known modules and one unknown name during static initialisation, then follows them
 * through set-up and clean-up. Each module's registration function adds callbacks to the lists of
 * the ModuleManager, and these write to the shared Journal when their phase runs. The order in the
 * journal comes from kStaticallyLinkedModules, not from the order of registration.
 */
#include <gtest/gtest.h>

#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

using namespace playertest;

namespace
{
// Two modules registered in the reverse of their fixed order (link order does not matter), each
// adding its internal calls, initialise and clean-up functions as the registrations do.
void RegisterModule_Physics()
{
    Note("register Physics");
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(+[] { Note("icalls Physics"); });
    manager.m_InitializeCallbacks.Register(+[] { Note("init Physics"); });
    manager.m_CleanupCallbacks.Register(+[] { Note("cleanup Physics"); });
}

void RegisterModule_AI()
{
    Note("register AI");
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(+[] { Note("icalls AI"); });
    manager.m_InitializeCallbacks.Register(+[] { Note("init AI"); });
    manager.m_CleanupCallbacks.Register(+[] { Note("cleanup AI"); });
}

StaticModuleRegistration s_Physics("Physics", &RegisterModule_Physics);
StaticModuleRegistration s_AI("AI", &RegisterModule_AI);
// This name is not in the module table, so its function must not run: the journal has no such
// entry and the log has one error.
StaticModuleRegistration s_Unknown("NotAModule", +[] { Note("register NotAModule"); });
}

TEST(ModuleManager, LoadsOnceInTheFixedModuleOrderAndRunsThePhases)
{
    Journal().clear();
    LogCapture log;
    ScopedRuntimeInitializeAndCleanupTable table;
    RegisterRuntimeInitializeAndCleanup::Register(+[](void*) { Note("run-time init"); }, nullptr);

    ModuleManager& manager = ModuleManager::Get();
    manager.InvokeSetup();
    manager.InvokeCleanupAllModules();
    EXPECT_TRUE(manager.IsLoaded());
    // All modules register before the run-time initialisation, and that comes before the first
    // module's init. The icalls notes are absent because neither call above raises that list.
    EXPECT_EQ((std::vector<std::string>{"register AI", "register Physics", "run-time init", "init AI", "init Physics",
                                        "cleanup AI", "cleanup Physics"}),
              Journal());
    EXPECT_EQ(1, log.Count("Module 'NotAModule' is not one of the statically linked modules"));

    // The run-time clean-up frees the manager; the next Get starts again.
    table.GetTable().ExecuteCleanup();
    EXPECT_FALSE(ModuleManager::Get().IsLoaded());
    // The Get above made a new manager, so the clean-up runs once more to free that one too.
    table.GetTable().ExecuteCleanup();
    Journal().clear();
}

TEST(ModuleManager, KnowsTheTwentyStaticallyLinkedModulesInOrder)
{
    // AI at index 0 and Physics at index 5 explain why AI comes first in the journal although
    // Physics was registered first.
    EXPECT_STREQ("AI", kStaticallyLinkedModules[0]);
    EXPECT_STREQ("Physics", kStaticallyLinkedModules[5]);
    EXPECT_STREQ("VR", kStaticallyLinkedModules[kStaticallyLinkedModuleCount - 1]);
}
