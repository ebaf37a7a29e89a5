// Every input the description fuzz harness keeps goes through the same entry the harness calls.
#include <gtest/gtest.h>

#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Tools/DataBuilder/Fuzz/DataDescriptionFuzzEntries.h"

TEST(FuzzCorpus, SceneDescriptionsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs =
        fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/DataDescriptionFuzzer");
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = descriptionfuzz::FuzzSceneDescription(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}
