#include <gtest/gtest.h>

#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// The archive goes through the engine's file system, as in the player.
const ::testing::Environment* const gFileSystem = ::testing::AddGlobalTestEnvironment(new vfstest::FileSystemEnvironment);
}
