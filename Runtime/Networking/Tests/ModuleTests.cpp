#include <gtest/gtest.h>

#include "Runtime/Networking/ZUVEModule.h"
#include "Runtime/Player/ModuleManager.h"

namespace
{
// The player loads its modules through the manager; the transport's module is among them with
// one function in each phase.
TEST(NetworkingModule, ThePlayersModuleLoadRegistersTheTransport)
{
    ModuleManager& manager = ModuleManager::Get();
    manager.Load();
    ASSERT_TRUE(manager.IsLoaded());
    EXPECT_TRUE(manager.m_RegisterICallsCallbacks.Contains(&RegisterICallsModule_ZUVE));
    EXPECT_TRUE(manager.m_InitializeCallbacks.Contains(&InitializeModule_ZUVE));
    EXPECT_TRUE(manager.m_CleanupCallbacks.Contains(&CleanupModule_ZUVE));
}
} // namespace
