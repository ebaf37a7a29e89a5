// Every input the description and player-road fuzz harnesses keep goes through the same entry
// the harness calls.
#include <gtest/gtest.h>

#include <cstdio>

#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Tools/DataBuilder/Fuzz/DataDescriptionFuzzEntries.h"
#include "Tools/DataBuilder/Fuzz/PlayerRoadFuzzEntries.h"
#include "Tools/DataBuilder/Fuzz/PlayerStartupFuzzEntries.h"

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
// The count of inputs that `run` (an input's bytes to null or what broke) did not pass, each
// named.
template<class Run>
int CountBroken(const std::vector<fuzzcorpus::Input>& inputs, Run run)
{
    int broken = 0;
    for (const fuzzcorpus::Input& input : inputs)
    {
        if (const char* failure = run(input.bytes))
        {
            std::fprintf(stderr, "%s: %s\n", input.name.c_str(), failure);
            ++broken;
        }
    }
    return broken;
}

// Ends the replay's child: 0 when no input broke; `broken` -1 means the replay could not begin.
[[noreturn]] void ExitWithCount(const char* replay, size_t inputs, int broken)
{
    if (broken < 0)
        std::fprintf(stderr, "%s: could not begin over %s\n", replay, DERUD_PLAYER_DATA_DIR);
    else
        std::fprintf(stderr, "%s: %d inputs, %d broken\n", replay, (int)inputs, broken);
    std::_Exit(broken == 0 ? 0 : 1);
}

// In a child of its own: the player starts once per process.
int ReplayPlayerRoad(const std::vector<fuzzcorpus::Input>& inputs)
{
    playerroadfuzz::PlayerRoadEnvironment environment(DERUD_PLAYER_DATA_DIR);
    if (!environment.Started())
        return -1;
    return CountBroken(inputs, [&](const std::vector<uint8_t>& bytes) {
        return playerroadfuzz::FuzzPlayerRoad(environment, bytes.data(), bytes.size());
    });
}

// Forks a child per input, from a process that has started no engine: the test's own child.
int ReplayPlayerStartup(const std::vector<fuzzcorpus::Input>& inputs)
{
    playerroadfuzz::PlayerDataCopy copy(DERUD_PLAYER_DATA_DIR, playerroadfuzz::StartupTargetFiles());
    if (!copy.Copied())
        return -1;
    return CountBroken(inputs, [&](const std::vector<uint8_t>& bytes) {
        return playerroadfuzz::FuzzPlayerStartup(copy, bytes.data(), bytes.size());
    });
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
    EXPECT_EXIT(ExitWithCount("player road", inputs.size(), ReplayPlayerRoad(inputs)), ::testing::ExitedWithCode(0), "");
}

TEST(FuzzCorpusDeathTest, ThePlayerStartsOrRefusesOnEveryKeptChangeToItsStartUpFiles)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/PlayerStartupFuzzer");
    ASSERT_FALSE(inputs.empty());
    // Judged by the exit code alone, as the road's replay is.
    EXPECT_EXIT(ExitWithCount("player start-up", inputs.size(), ReplayPlayerStartup(inputs)), ::testing::ExitedWithCode(0), "");
}
