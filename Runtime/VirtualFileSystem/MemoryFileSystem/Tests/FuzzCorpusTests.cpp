// Every input the path fuzz harness keeps goes through the same entry the harness calls.
#include <gtest/gtest.h>

#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/Fuzz/PathFuzzEntries.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
class FuzzCorpusTest : public vfstest::FileSystemTest
{
};
}

TEST_F(FuzzCorpusTest, PathsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/PathFuzzer");
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = pathfuzz::FuzzPaths(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}
