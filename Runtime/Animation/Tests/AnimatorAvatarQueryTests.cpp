#include "Runtime/Animation/Tests/HumanRigBuilding.h"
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
