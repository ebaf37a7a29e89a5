#include <gtest/gtest.h>

#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// The archive goes through the engine's file system, as in the player.
class FileSystemEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { FileSystem::Start(); }
    void TearDown() override { FileSystem::Shutdown(); }
};

const ::testing::Environment* const gFileSystem = ::testing::AddGlobalTestEnvironment(new FileSystemEnvironment);
}
