#include <cmath>

#include "Runtime/Animation/Tests/HumanRigBuilding.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/dizozud/human/Human.h"

namespace
{
class AnimatorAvatarQueryTest : public avatartest::AvatarBuilderTest
{
};

// A human avatar answers through the animator: human, its scale, no root motion node.
TEST_F(AnimatorAvatarQueryTest, AnAnimatorAnswersForItsHumanAvatar)
{
    Derud::GameObject& top = Rig();
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(Build(avatar, top, kHumanoid, true, true), "");
    ASSERT_TRUE(avatar.IsHuman());
    Animator& animator = AnimatorOf(NewObject("Holder"));
    EXPECT_FALSE(animator.IsHuman());
    EXPECT_EQ(1.0f, animator.GetHumanScale());
    animator.SetAvatar(&avatar);
    EXPECT_TRUE(animator.IsHuman());
    EXPECT_TRUE(animator.IsOptimizable());
    EXPECT_FALSE(animator.HasRootMotion());
    const float scale = avatar.GetAsset()->m_Human->m_Scale;
    EXPECT_EQ(scale, animator.GetHumanScale());
    EXPECT_GT(scale, 0.0f);
}
}

namespace
{
using namespace animatortest;

// The root walks 2 units along x and turns 90 degrees about x in a second, evenly (the turn keyed
// each quarter second): between 0.25 s and 0.5 s its velocity is 2 along x and its angular
// velocity pi/2 radians a second about x. The walk is along the turn's axis, the same in every
// frame the turn leaves the root in.
TEST_F(AnimatorTest, VelocityAndAngularVelocityAreTheRootsChangePerSecond)
{
    Derud::GameObject& root = NewObject("Puppet");
    AnimationClip& clip = PositionClip("Turn", "", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationClip::QuaternionCurve turn;
    turn.path = "";
    for (int k = 0; k <= 4; ++k)
    {
        const float half = 0.25f * (float)k * 0.7853982f;
        turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.25f * (float)k, Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half))));
    }
    LinearTangents(turn.curve);
    clip.GetRotationCurves().push_back(turn);
    clip.ClipWasModified();
    WalkingClip(clip);
    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(MakeController("Turner", {}, {{"Base Layer", {{"Turn", 0}}, {}}}, {&clip}));
    ASSERT_TRUE(animator.Prepare());
    animator.UpdateWithDelta(0.0f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), animator.GetVelocity()) << "the first evaluation moves nothing";
    animator.UpdateWithDelta(0.25f);
    animator.UpdateWithDelta(0.25f);
    EXPECT_NEAR(2.0f, animator.GetVelocity().x, 1e-4f);
    EXPECT_NEAR(0.0f, animator.GetVelocity().y, 1e-5f);
    EXPECT_NEAR(0.5f, animator.GetDeltaPosition().x, 1e-5f);
    EXPECT_NEAR(1.5707963f, animator.GetAngularVelocity().x, 1e-4f);
    EXPECT_NEAR(0.0f, animator.GetAngularVelocity().y, 1e-4f);
    EXPECT_NEAR(0.0f, animator.GetAngularVelocity().z, 1e-4f);
}
}
