/*
 * Checks which clips an override controller hands out in place of its base's, and how it behaves
 * when its base or its pairs change. The fixture builds a plain controller listing Walk, Run and
 * Walk again; each test lays one or more override controllers over it with Over, swaps clips by
 * name with SetClip and compares the resulting lists as plain pointers. Later tests stack override
 * controllers, try bases that would close a loop, build over a base that has no blob, and count
 * the change messages that reach a user of the override controller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
typedef PPtr<AnimationClip> ClipRef;

// A base controller playing Walk, Run and Walk again, and override controllers over it.
class AnimatorOverrideControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The model is set up before the first clip or controller is created. The fixture keeps
        // plain pointers and deletes none of the objects itself.
        m_Model = std::make_unique<ScopedObjectModel>(controllertest::ModelOptions());
        walk = Clip("Walk");
        run = Clip("Run");
        jump = Clip("Jump");
        base = CreateObjectFromCode<AnimatorController>();
        // Walk stands at places 0 and 2 so that a single pair has to change two places of the
        // list.
        base->GetAnimationClipsForEditing() = {ClipRef(walk), ClipRef(run), ClipRef(walk)};
    }
    void TearDown() override { m_Model.reset(); }

    AnimationClip* Clip(const char* name)
    {
        AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
        clip->SetName(name);
        return clip;
    }
    // A refused base is reported with EXPECT_TRUE, since a fatal ASSERT needs a void function; the
    // controller is returned either way.
    AnimatorOverrideController* Over(RuntimeAnimatorController* on, const char* name = "Over")
    {
        AnimatorOverrideController* over = CreateObjectFromCode<AnimatorOverrideController>();
        over->SetName(name);
        EXPECT_TRUE(over->SetAnimatorController(PPtr<RuntimeAnimatorController>(on)));
        return over;
    }
    // Keeps order, length and duplicates. A reference to no clip becomes nullptr, so an expected
    // list can name an empty place.
    static std::vector<AnimationClip*> Resolved(const RuntimeAnimatorController::ClipArray& clips)
    {
        std::vector<AnimationClip*> out;
        for (const ClipRef& clip : clips)
            out.push_back(clip);
        return out;
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    AnimationClip* jump = nullptr;
    AnimatorController* base = nullptr;
};

TEST_F(AnimatorOverrideControllerTest, WithoutPairsEveryClipQueryIsTheBasesList)
{
    AnimatorOverrideController* over = Over(base);
    const std::vector<AnimationClip*> expected{walk, run, walk};
    EXPECT_EQ(expected, Resolved(over->GetAnimationClips()));
    EXPECT_EQ(expected, Resolved(over->GetOriginalClips()));
    EXPECT_EQ(expected, Resolved(over->GetOverrideClips()));
}

// Asked as any controller: an override controller hands out its pairs, a plain controller has
// none to hand out.
TEST_F(AnimatorOverrideControllerTest, AnyControllerAnswersWithTheClipPairsItPlaysIfItHasThem)
{
    AnimatorOverrideController* over = Over(base);
    over->SetClip("Run", ClipRef(jump));
    struct Case
    {
        const char* what;
        const RuntimeAnimatorController* controller;
        AnimationClip* replacement;   // of the one pair; null: no list at all
    } cases[] = {{"a plain controller", base, nullptr}, {"an override controller", over, jump}};
    for (const Case& c : cases)
    {
        const std::vector<AnimationClipOverride>* pairs = c.controller->GetAnimationClipOverrideVector();
        if (c.replacement == nullptr)
        {
            // No list at all is a null pointer, which differs from a list without pairs.
            EXPECT_EQ(nullptr, pairs) << c.what;
            continue;
        }
        ASSERT_NE(nullptr, pairs) << c.what;
        ASSERT_EQ(1u, pairs->size()) << c.what;
        EXPECT_EQ(run, static_cast<AnimationClip*>((*pairs)[0].m_OriginalClip)) << c.what;
        EXPECT_EQ(c.replacement, static_cast<AnimationClip*>((*pairs)[0].m_OverrideClip)) << c.what;
    }
}

TEST_F(AnimatorOverrideControllerTest, OverridesReplaceEveryPlaceOfTheirClipAndEmptyOnesPlayTheOriginal)
{
    AnimatorOverrideController* over = Over(base);
    over->SetClip("Walk", ClipRef(jump));
    // The one pair turns {walk, run, walk} into {jump, run, jump}; Run has no pair and stays
    // itself.
    EXPECT_EQ((std::vector<AnimationClip*>{jump, run, jump}), Resolved(over->GetAnimationClips()));
    EXPECT_EQ(jump, static_cast<AnimationClip*>(over->GetClip("Walk", false)));
    EXPECT_EQ(jump, static_cast<AnimationClip*>(over->GetClip(ClipRef(walk), true)));

    // An empty replacement keeps the pair. The flag of GetClip then decides: true falls back to
    // the original, false gives null. GetOverrideClips also shows null for Walk, yet still run for
    // the clip without a pair.
    over->SetClip("Walk", ClipRef());
    EXPECT_EQ(1u, over->GetAnimationClipOverrideVector()->size()) << "the pair stays";
    EXPECT_EQ(walk, static_cast<AnimationClip*>(over->GetClip("Walk", true)));
    EXPECT_EQ(nullptr, static_cast<AnimationClip*>(over->GetClip("Walk", false)));
    EXPECT_EQ((std::vector<AnimationClip*>{nullptr, run, nullptr}), Resolved(over->GetOverrideClips()));

    // A name the base does not list adds no pair, and with no original to fall back to the lookup
    // gives null even with the flag true.
    over->SetClip("Missing", ClipRef(jump));
    EXPECT_EQ(1u, over->GetAnimationClipOverrideVector()->size());
    EXPECT_EQ(nullptr, static_cast<AnimationClip*>(over->GetClip("Missing", true)));
}

TEST_F(AnimatorOverrideControllerTest, ChainsResolveToTheInnermostControllerAndPassClipsThrough)
{
    AnimatorOverrideController* inner = Over(base, "Inner");
    inner->SetClip("Run", ClipRef(jump));
    AnimatorOverrideController* outer = Over(inner, "Outer");
    EXPECT_EQ(base, AnimatorOverrideController::GetEffectiveController(outer));
    EXPECT_EQ(base, AnimatorOverrideController::GetEffectiveController(base));
    EXPECT_EQ(nullptr, AnimatorOverrideController::GetEffectiveController(nullptr));
    // The outer controller has no pairs of its own, so it shows the inner one's list, where Run is
    // already jump.
    EXPECT_EQ((std::vector<AnimationClip*>{walk, jump, walk}), Resolved(outer->GetAnimationClips()));
}

TEST_F(AnimatorOverrideControllerTest, BasesWhoseChainLeadsBackAreRefusedWithAnError)
{
    AnimatorOverrideController* first = Over(base, "First");
    AnimatorOverrideController* second = Over(first, "Second");
    struct Case
    {
        AnimatorOverrideController* controller;
        RuntimeAnimatorController* proposed;
        const char* name;
    } cases[] = {{first, second, "First"}, {first, first, "First"}, {second, second, "Second"}};
    for (const Case& c : cases)
    {
        const PPtr<RuntimeAnimatorController> before = c.controller->GetAnimatorController();
        // A capture per case counts that case's error alone: "First" is refused twice, so one
        // capture around the loop would count 2.
        ScopedLogCapture capture;
        EXPECT_FALSE(c.controller->SetAnimatorController(PPtr<RuntimeAnimatorController>(c.proposed))) << c.name;
        EXPECT_EQ(1, capture.Count(std::string("The animator override controller '") + c.name +
                                   "' cannot be based on a controller that is based on it"));
        EXPECT_TRUE(before == c.controller->GetAnimatorController()) << "unchanged";
    }
    // After three refusals the chain is still second, first, base.
    EXPECT_EQ(base, AnimatorOverrideController::GetEffectiveController(second));
}

TEST_F(AnimatorOverrideControllerTest, BuildingOverABaseWithoutABlobDropsThePairs)
{
    AnimatorOverrideController* over = Over(base);
    over->SetClip("Walk", ClipRef(jump));
    over->BuildAsset();
    // The list itself is still there after the build, only without its Walk pair.
    EXPECT_TRUE(over->GetAnimationClipOverrideVector()->empty()) << "the base has no blob";
    EXPECT_EQ(nullptr, over->GetAsset());
    EXPECT_EQ("", over->StringFromID(1));
}

// Changes travel base -> override -> its players; setting the same base again tells nobody.
TEST_F(AnimatorOverrideControllerTest, BaseChangesReachTheOverridesPlayers)
{
    // Static because the handler's lambda captures nothing; it is set back to 0 because it
    // outlives a single run of the test.
    static int s_Heard = 0;
    s_Heard = 0;
    Derud::GameObject::RegisterMessageHandler(CLASS_TestDerivedA, kDidModifyAnimatorController,
                                              [](void*, int, MessageData&) { ++s_Heard; }, kMessageParameterNone);
    Derud::GameObject::InitializeMessageHandlers();
    AnimatorOverrideController* over = Over(base);
    TestDerivedA* player = CreateObjectFromCode<TestDerivedA>();
    UserListNode link(*player);
    // The player is a user of the override controller, not of the base, so a message sent from the
    // base counts only if the override controller passes it on.
    over->GetUsers().AddUser(link);

    base->NotifyObjectUsers(kDidModifyAnimatorController);
    EXPECT_EQ(1, s_Heard);
    EXPECT_TRUE(over->SetAnimatorController(PPtr<RuntimeAnimatorController>(base)));
    EXPECT_EQ(1, s_Heard);
    over->SetClip("Run", ClipRef(jump));
    EXPECT_EQ(2, s_Heard);
}
}
