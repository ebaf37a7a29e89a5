/*
 * Checks that the network provider copies animation states between a component and a caller's
 * array within the component's state count, whatever count is passed in. A stub client keeps its
 * states in a vector and counts how often their number is asked for. The tests cover get and set
 * over a table of counts, the count query, and the global provider slot from initialisation to
 * cleanup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/AnimationManagerClient.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

namespace
{
// A component with a fixed number of states whose build is counted.
class StatesClient final : public AnimationManagerClient
{
public:
    explicit StatesClient(int stateCount) : states(stateCount) {}

    void UpdateAnimation(double) override {}
    int GetNetworkStateCount() override
    {
        ++builds;
        return (int)states.size();
    }
    // at() throws on an index past the vector, so a missing clamp fails the test here instead of
    // reading stray memory.
    AnimationStateForNetwork GetNetworkState(int index) override { return states.at(index); }
    void SetNetworkState(int index, const AnimationStateForNetwork& state) override { states.at(index) = state; }

    std::vector<AnimationStateForNetwork> states;
    int builds = 0;
};

// The count comes with a peer's message: whatever it says, only the component's states are
// read or written, and the records past them are left alone.
TEST(AnimationStateNetworkProviderTest, CountsAreClampedToTheStateCount)
{
    struct Case
    {
        int states;
        int count;
        int used;
    };
    const Case cases[] = {
        {3, 3, 3}, {3, 2, 2}, {3, 1, 1}, {3, 0, 0}, {3, -5, 0}, {3, 4, 3}, {3, 1000000, 3}, {0, 2, 0},
    };
    AnimationStateNetworkProvider provider;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.states << " states, count " << c.count);
        StatesClient client(c.states);
        for (int i = 0; i < c.states; ++i)
            client.states[i] = {true, 0.5f + i, 2.0f * i};

        const AnimationStateForNetwork untouched{false, -7.0f, -7.0f};
        // Eight records exceed the largest state count of 3, so a write past the used ones shows
        // up as a lost -7. A count of 1000000 must be cut to 3 for the call to stay inside this
        // buffer at all.
        std::vector<AnimationStateForNetwork> out(8, untouched);
        EXPECT_EQ(c.used, provider.GetNetworkAnimationState(client, out.data(), c.count));
        for (int i = 0; i < 8; ++i)
        {
            const AnimationStateForNetwork& expected = i < c.used ? client.states[i] : untouched;
            EXPECT_EQ(expected.weight, out[i].weight) << i;
            EXPECT_EQ(expected.time, out[i].time) << i;
        }

        // No state starts with weight 9 (they start at 0.5, 1.5 and 2.5), so the weight tells
        // which were written: with count 2, states 0 and 1 become 9 and state 2 keeps 2.5.
        std::vector<AnimationStateForNetwork> in(8, AnimationStateForNetwork{false, 9.0f, 4.0f});
        EXPECT_EQ(c.used, provider.SetNetworkAnimationState(client, in.data(), c.count));
        ASSERT_EQ((size_t)c.states, client.states.size());
        for (int i = 0; i < c.states; ++i)
            EXPECT_EQ(i < c.used ? 9.0f : 0.5f + i, client.states[i].weight) << i;
    }
}

TEST(AnimationStateNetworkProviderTest, TheCountComesFromTheComponent)
{
    AnimationStateNetworkProvider provider;
    StatesClient client(5);
    EXPECT_EQ(5, provider.GetNetworkAnimationStateCount(client));
    EXPECT_EQ(1, client.builds);
}

TEST(AnimationStateNetworkProviderTest, TheSlotHoldsTheProviderBetweenInitialiseAndCleanup)
{
    InitializeAnimationStateNetworkProvider();
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(nullptr, provider);
    StatesClient client(2);
    AnimationStateForNetwork out[2];
    EXPECT_EQ(2, provider->GetNetworkAnimationState(client, out, 2));
    CleanupAnimationStateNetworkProvider();
    EXPECT_EQ(nullptr, GetIAnimationStateNetworkProvider());
}
}  // namespace
