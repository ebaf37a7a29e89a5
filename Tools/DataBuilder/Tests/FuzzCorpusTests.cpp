// Every input the description and player-road fuzz harnesses keep goes through the same entry
// the harness calls.
#include <gtest/gtest.h>

#include <cstdio>

#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Tools/DataBuilder/Fuzz/DataDescriptionFuzzEntries.h"
#include "Tools/DataBuilder/Fuzz/PlayerRoadFuzzEntries.h"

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

namespace
{
// In a child of its own: the player starts once per process. Exits 0 when every input ran its
// road with what must hold holding, naming each one that did not.
// The count of inputs whose road broke what must hold, or -1 when the player did not start.
int ReplayPlayerRoad(const std::vector<fuzzcorpus::Input>& inputs)
{
    playerroadfuzz::PlayerRoadEnvironment environment(DERUD_PLAYER_DATA_DIR);
    if (!environment.Started())
        return -1;
    int broken = 0;
    for (const fuzzcorpus::Input& input : inputs)
    {
        if (const char* failure = playerroadfuzz::FuzzPlayerRoad(environment, input.bytes.data(), input.bytes.size()))
        {
            std::fprintf(stderr, "%s: %s\n", input.name.c_str(), failure);
            ++broken;
        }
    }
    return broken;
}

void ReplayPlayerRoadAndExit(const std::vector<fuzzcorpus::Input>& inputs)
{
    const int broken = ReplayPlayerRoad(inputs);
    if (broken < 0)
        std::fprintf(stderr, "the player did not start on %s\n", DERUD_PLAYER_DATA_DIR);
    else
        std::fprintf(stderr, "player road: %d inputs, %d broken\n", (int)inputs.size(), broken);
    std::_Exit(broken == 0 ? 0 : 1);
}
}

TEST(FuzzCorpusDeathTest, ThePlayersRoadSurvivesEveryKeptChangeToTheBuiltData)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/PlayerRoadFuzzer");
    ASSERT_FALSE(inputs.empty());
    // Judged by the exit code alone: the script runtime's own console lines make the child's
    // output long enough that a pattern over all of it stops matching. A failure shows the
    // output, with each broken input named.
    EXPECT_EXIT(ReplayPlayerRoadAndExit(inputs), ::testing::ExitedWithCode(0), "");
}
