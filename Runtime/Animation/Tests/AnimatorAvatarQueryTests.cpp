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

// The root walks 2 units and turns 90 degrees about y in a second, linearly: between 0.25 s and
// 0.5 s its velocity is 2 along x and its angular velocity pi/2 radians a second about y.
TEST_F(AnimatorTest, VelocityAndAngularVelocityAreTheRootsChangePerSecond)
{
    Derud::GameObject& root = NewObject("Puppet");
    AnimationClip& clip = PositionClip("Turn", "", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationClip::Vector3Curve turn;
    turn.path = "";
    turn.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    turn.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 90.0f, 0.0f)));
    LinearTangents(turn.curve);
    clip.GetEulerCurves().push_back(turn);
    clip.ClipWasModified();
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
    EXPECT_NEAR(0.0f, animator.GetAngularVelocity().x, 1e-4f);
    EXPECT_NEAR(1.5707963f, animator.GetAngularVelocity().y, 1e-4f);
    EXPECT_NEAR(0.0f, animator.GetAngularVelocity().z, 1e-4f);
}
}
