#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// A client that records every update as "name@time" into a shared journal and may run a hook
// (a script callback's side effects) while it is updated.
class RecordingClient final : public AnimationManagerClient
{
public:
    RecordingClient(std::string name, std::vector<std::string>& journal) : m_Name(std::move(name)), m_Journal(journal) {}

    void UpdateAnimation(double time) override
    {
        m_Journal.push_back(m_Name + "@" + std::to_string((int)(time * 1000)));
        if (onUpdate)
            onUpdate();
    }
    int GetNetworkStateCount() override { return 0; }
    AnimationStateForNetwork GetNetworkState(int) override { return {}; }
    void SetNetworkState(int, const AnimationStateForNetwork&) override {}

    std::function<void()> onUpdate;

private:
    std::string m_Name;
    std::vector<std::string>& m_Journal;
};

class AnimationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { AnimationManager::InitializeClass(); }
    void TearDown() override { AnimationManager::CleanupClass(); }

    AnimationManager& Manager() { return *GetAnimationManager(); }
    std::vector<std::string> journal;
};

TEST_F(AnimationManagerTest, WithNoClientsEitherWalkDoesNothing)
{
    Manager().Update(1.0, false);
    Manager().Update(1.0, true);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(Manager().GetFrameList().empty());
    EXPECT_TRUE(Manager().GetPhysicsList().empty());
}

// One frame of the player loop: `fixedSteps` fixed steps (each with its own fixed time), then
// the frame's own call. Physics clients advance once per fixed step, frame clients once.
TEST_F(AnimationManagerTest, PhysicsClientsAdvanceOncePerFixedStepFrameClientsOncePerFrame)
{
    struct Case
    {
        int fixedSteps;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"frame@1000"}},
        {1, {"physics@20", "frame@1000"}},
        {2, {"physics@20", "physics@40", "frame@1000"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixedSteps);
        journal.clear();
        RecordingClient physics("physics", journal), frame("frame", journal);
        Manager().AddToPhysicsList(physics);
        Manager().AddToFrameList(frame);
        for (int step = 1; step <= c.fixedSteps; ++step)
            Manager().Update(0.02 * step, true);
        Manager().Update(1.0, false);
        EXPECT_EQ(c.expected, journal);
    }
}

TEST_F(AnimationManagerTest, ClientsAreVisitedInTheOrderTheyWereLastAdded)
{
    RecordingClient a("a", journal), b("b", journal), c("c", journal);
    Manager().AddToFrameList(a);
    Manager().AddToFrameList(b);
    Manager().AddToFrameList(c);
    Manager().AddToFrameList(a);  // re-adding moves it to the end
    Manager().Update(0, false);
    EXPECT_EQ((std::vector<std::string>{"b@0", "c@0", "a@0"}), journal);
}

TEST_F(AnimationManagerTest, AClientIsInAtMostOneList)
{
    RecordingClient a("a", journal);
    Manager().AddToFrameList(a);
    Manager().AddToPhysicsList(a);  // animate-physics turned on while linked
    EXPECT_TRUE(Manager().GetFrameList().empty());
    EXPECT_TRUE(Manager().GetPhysicsList().contains(a.GetAnimationManagerNode()));
    AnimationManager::Remove(a);
    EXPECT_FALSE(a.IsInAnimationManager());
    AnimationManager::Remove(a);  // removing twice is harmless
}

// Changes that an update (an animation event, a script callback) makes to the lists while the
// walk runs: who is updated in this walk, and what the list holds afterwards.
TEST_F(AnimationManagerTest, ChangesDuringTheWalk)
{
    enum Change
    {
        kRemoveLater,     // b removes c before c's turn
        kDestroyLater,    // b destroys c before c's turn
        kReAddLater,      // b re-adds c: c is moved behind the visited ones
        kAddNew,          // b adds d
        kRemoveItself,    // b removes itself
        kRemoveEarlier,   // b removes a, already visited
    };
    struct Case
    {
        Change change;
        const char* name;
        std::vector<std::string> visited;
        std::vector<std::string> secondWalk;
    };
    const Case cases[] = {
        {kRemoveLater, "remove later", {"a@0", "b@0"}, {"a@0", "b@0"}},
        {kDestroyLater, "destroy later", {"a@0", "b@0"}, {"a@0", "b@0"}},
        {kReAddLater, "re-add later", {"a@0", "b@0"}, {"a@0", "b@0", "c@0"}},
                // d joins the list while c still waits for its turn, so c is handed back behind it.
        {kAddNew, "add new", {"a@0", "b@0", "c@0"}, {"a@0", "b@0", "d@0", "c@0"}},
        {kRemoveItself, "remove itself", {"a@0", "b@0", "c@0"}, {"a@0", "c@0"}},
        {kRemoveEarlier, "remove earlier", {"a@0", "b@0", "c@0"}, {"b@0", "c@0"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        journal.clear();
        RecordingClient a("a", journal), b("b", journal), d("d", journal);
        auto* c = new RecordingClient("c", journal);
        for (RecordingClient* client : {&a, &b, c})
            Manager().AddToFrameList(*client);
        bool once = true;
        b.onUpdate = [&] {
            if (!once)
                return;
            once = false;
            switch (test.change)
            {
                case kRemoveLater: AnimationManager::Remove(*c); break;
                case kDestroyLater: delete c; c = nullptr; break;
                case kReAddLater: Manager().AddToFrameList(*c); break;
                case kAddNew: Manager().AddToFrameList(d); break;
                case kRemoveItself: AnimationManager::Remove(b); break;
                case kRemoveEarlier: AnimationManager::Remove(a); break;
            }
        };
        Manager().Update(0, false);
        EXPECT_EQ(test.visited, journal);
        journal.clear();
        Manager().Update(0, false);
        EXPECT_EQ(test.secondWalk, journal);
        delete c;
        AnimationManager::Remove(d);
    }
}

TEST_F(AnimationManagerTest, CleanupEmptiesTheListsAndLeavesClientsUnlinked)
{
    RecordingClient a("a", journal), b("b", journal);
    Manager().AddToFrameList(a);
    Manager().AddToPhysicsList(b);
    AnimationManager::CleanupClass();
    EXPECT_EQ(nullptr, GetAnimationManager());
    EXPECT_FALSE(a.IsInAnimationManager());
    EXPECT_FALSE(b.IsInAnimationManager());
    AnimationManager::InitializeClass();  // for TearDown
}

TEST(AnimationModuleTest, InitialiseFillsTheSlotsAndCleanupClearsThem)
{
    InitializeModule_Animation();
    EXPECT_NE(nullptr, GetIAnimation());
    EXPECT_NE(nullptr, GetIAnimationStateNetworkProvider());
    EXPECT_NE(nullptr, GetAnimationManager());
    ASSERT_NE(nullptr, gPlayerLoopCallbacks.LegacyAnimationUpdate);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.LegacyFixedAnimationUpdate);
    // Without a time manager the player-loop entry has no clock and advances nothing.
    std::vector<std::string> journal;
    RecordingClient a("a", journal);
    GetAnimationManager()->AddToFrameList(a);
    gPlayerLoopCallbacks.LegacyAnimationUpdate();
    EXPECT_TRUE(journal.empty());

    CleanupModule_Animation();
    EXPECT_EQ(nullptr, GetIAnimation());
    EXPECT_EQ(nullptr, GetIAnimationStateNetworkProvider());
    EXPECT_EQ(nullptr, GetAnimationManager());
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.LegacyAnimationUpdate);
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.LegacyFixedAnimationUpdate);
}
}  // namespace
