// Every input the scene-loading fuzz harness keeps (builder-written levels, hand-made
// reproducers) goes through the same entry the harness calls.
#include <gtest/gtest.h>

#include "Runtime/SceneManager/Fuzz/SceneLoadFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

TEST(FuzzCorpus, LevelsLoadIntoConsistentScenes)
{
    scenefuzz::SceneLoadEnvironment environment;
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/SceneLoadFuzzer");
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = scenefuzz::FuzzSceneLoad(environment, input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}
