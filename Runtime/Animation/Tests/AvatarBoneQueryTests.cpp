/*
 * Builds humanoid and generic avatars from a test rig and checks what they answer about single
 * bones. The first case overwrites the stored axes of one bone with simple values and then calls
 * the avatar, so a query has to read the axes as they are at that moment. Others ask for bones the
 * avatar lacks, or write tuning values and muscle limits and look for them in the same asset. The
 * last test needs no rig and compares the name functions with the full tables.
 */
#include <cmath>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Tests/HumanRigBuilding.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanNames.h"

namespace
{
using namespace dizozud;
using avatartest::AvatarBuilderTest;

class AvatarBoneQueryTest : public AvatarBuilderTest
{
public:
    // The axes of a bone's node, rewritten by the cases below to the plain frames they name.
    static math::Axes& AxesOf(Avatar& avatar, int bone)
    {
        // The path runs from bone number to human skeleton node to axes record. The bone must be
        // mapped, since GetBoneId gives -1 for an unmapped one and that is no node index. The
        // result refers into the asset itself, so writing through it changes what the avatar
        // answers next.
        const skeleton::Skeleton& s = *avatar.GetAsset()->m_Human->m_Skeleton;
        return s.m_AxesArray[s.m_Node[humantrait::GetBoneId(avatar, bone)].m_AxesId];
    }
    // Identity rotations and signs of +1 leave just the limits and the type to shape a result. The
    // limits are radians, equal on both sides of zero.
    static void Plain(math::Axes& axes, float limit, uint32_t type)
    {
        axes.m_PreQ = axes.m_PostQ = math::float4(0, 0, 0, 1);
        axes.m_Sgn = math::float4(1, 1, 1, 1);
        axes.m_Limit.m_Min = math::float4(-limit, -limit, -limit, 0);
        axes.m_Limit.m_Max = math::float4(limit, limit, limit, 0);
        axes.m_Type = type;
    }
    // Compares component by component, so the negated quaternion would fail although it is the
    // same rotation.
    static void ExpectNear(const Quaternionf& q, float x, float y, float z, float w)
    {
        EXPECT_NEAR(q.x, x, 1e-3f);
        EXPECT_NEAR(q.y, y, 1e-3f);
        EXPECT_NEAR(q.z, z, 1e-3f);
        EXPECT_NEAR(q.w, w, 1e-3f);
    }
};

TEST_F(AvatarBoneQueryTest, RollAndSwingFollowTheLimitsAndTheAxisType)
{
    Derud::GameObject& top = Rig();
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(Build(avatar, top, kHumanoid, true, true), "");
    math::Axes& axes = AxesOf(avatar, human::kLeftLowerArm);

    Plain(axes, 1.0f, 1);
    // With a limit of 1 the input 0.5 is a turn of 0.5 radian about x: sin 0.25 = 0.2474 and cos
    // 0.25 = 0.9689.
    ExpectNear(avatar.GetZYRoll(human::kLeftLowerArm, Vector3f(0.5f, 0, 0)), 0.2475f, 0, 0, 0.9689f);
    axes.m_Sgn.x = -1.0f;
    ExpectNear(avatar.GetZYRoll(human::kLeftLowerArm, Vector3f(0.5f, 0, 0)), -0.2475f, 0, 0, 0.9689f);

    const float n = std::sqrt(0.1f * 0.1f + 0.2f * 0.2f + 0.3f * 0.3f + 0.927f * 0.927f);
    const Quaternionf q(0.1f / n, 0.2f / n, 0.3f / n, 0.927f / n);
    struct Case
    {
        uint32_t type;
        float y, z, w;
    };
    // Each type removes the x turn in its own way. Type 0 drops x and normalises: 0.2 / 0.9947 =
    // 0.2011 for y. Types 1 and 2 divide out the twist (0.1, 0, 0, 0.927), of length 0.9324, on
    // the right or on the left: y is (0.2 * 0.927 - 0.3 * 0.1) / 0.9324 = 0.1667 for type 1, and
    // with a plus sign 0.2310 for type 2.
    for (const Case c : {Case{1, 0.1668f, 0.3199f, 0.9326f}, Case{2, 0.2312f, 0.2770f, 0.9326f}, Case{0, 0.2012f, 0.3017f, 0.9319f}})
    {
        SCOPED_TRACE(c.type);
        // Also undoes the x sign of -1 set above. Limits of 3 radians are too wide to cut this
        // swing.
        Plain(axes, 3.0f, c.type);
        ExpectNear(avatar.GetZYPostQ(human::kLeftLowerArm, Quaternionf(0, 0, 0, 1), q), 0, c.y, c.z, c.w);
    }
    // Type 3 reads the rotation as Z after Y after X: the X part goes, the others stay.
    auto axis = [](float angle, int i) {
        math::float4 q(0, 0, 0, std::cos(angle * 0.5f));
        (i == 0 ? q.x : i == 1 ? q.y : q.z) = std::sin(angle * 0.5f);
        return q;
    };
    const math::float4 swing = math::quatMul(axis(0.3f, 2), axis(0.2f, 1));
    const math::float4 euler = math::quatMul(swing, axis(0.5f, 0));
    Plain(axes, 3.0f, 3);
    ExpectNear(avatar.GetZYPostQ(human::kLeftLowerArm, Quaternionf(0, 0, 0, 1), Quaternionf(euler.x, euler.y, euler.z, euler.w)), swing.x,
               swing.y, swing.z, swing.w);

    // A side whose limit is 0 loses its part of the swing.
    Plain(axes, 3.0f, 0);
    // q turns positively about z, so the maximum is the side that applies; the minimum stays at
    // -3.
    axes.m_Limit.m_Max.z = 0.0f;
    const Quaternionf flat = avatar.GetZYPostQ(human::kLeftLowerArm, Quaternionf(0, 0, 0, 1), q);
    EXPECT_NEAR(flat.z, 0.0f, 1e-5f);
    EXPECT_GT(flat.y, 0.1f);
}

TEST_F(AvatarBoneQueryTest, UnmappedBonesAndMissingHandsGiveNeutralAnswers)
{
    Derud::GameObject& top = Rig({human::kChest}, false, true);
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(Build(avatar, top, kHumanoid, true, true), "");
    // Finger bones are numbered after the body: 15 for the left hand, then 15 for the right. The
    // rig has right fingers but no left ones.
    const int leftThumb = human::kLastBone, rightThumb = human::kLastBone + 15;
    EXPECT_GE(humantrait::GetBoneId(avatar, rightThumb), 0);
    EXPECT_GE(humantrait::GetBoneId(avatar, human::kLeftUpperArm), 0);
    EXPECT_GT(avatar.GetAxisLength(human::kLeftUpperArm), 0.0f);
    // One unmapped body bone, one finger of the absent hand, and the numbers just outside the
    // range at both ends.
    for (int bone : {(int)human::kChest, leftThumb, -1, humantrait::kBoneCount})
    {
        SCOPED_TRACE(bone);
        EXPECT_EQ(humantrait::GetBoneId(avatar, bone), -1);
        EXPECT_EQ(avatar.GetAxisLength(bone), 0.0f);
        EXPECT_EQ(avatar.GetPreRotation(bone), Quaternionf(0, 0, 0, 1));
        EXPECT_EQ(avatar.GetPostRotation(bone), Quaternionf(0, 0, 0, 1));
        EXPECT_EQ(avatar.GetLimitSign(bone), Vector3f(1, 1, 1));
        EXPECT_EQ(avatar.GetZYRoll(bone, Vector3f(0.5f, 0.5f, 0.5f)), Quaternionf(0, 0, 0, 1));
        // The given rotation is a real turn about y, so an identity answer cannot be the input
        // handed back.
        EXPECT_EQ(avatar.GetZYPostQ(bone, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0.6f, 0, 0.8f)), Quaternionf(0, 0, 0, 1));
    }

    Avatar& generic = NewAvatar();
    ASSERT_EQ(Build(generic, top, kGeneric), "");
    EXPECT_EQ(humantrait::GetBoneId(generic, human::kHips), -1);
    generic.SetParameter(0, 0.3f);       // no human: nothing to write
    generic.SetMuscleMinMax(36, -10, 20);
}

TEST_F(AvatarBoneQueryTest, TuningValuesAndMuscleLimitsAreWrittenInPlace)
{
    Derud::GameObject& top = Rig();
    Avatar& avatar = NewAvatar();
    ASSERT_EQ(Build(avatar, top, kHumanoid, true, true), "");
    const human::Human& h = *avatar.GetAsset()->m_Human;
    avatar.SetParameter(0, 0.3f);
    avatar.SetParameter(6, 0.125f);
    // Read after the two accepted writes, so the comparison below covers just the indices 7 and
    // -1, which must be ignored.
    const float stretch = h.m_LegStretch;
    avatar.SetParameter(7, 9.0f);
    avatar.SetParameter(-1, 9.0f);
    EXPECT_EQ(h.m_ArmTwist, 0.3f);
    EXPECT_EQ(h.m_FeetSpacing, 0.125f);
    EXPECT_EQ(h.m_LegStretch, stretch);

    // Left Arm Down-Up, one axis of the upper arm: only that axis takes the new limits.
    const int muscle = 36;
    const int bone = humantrait::BoneFromMuscle(muscle);
    int dof = 0;
    // Ends because BoneFromMuscle and MuscleFromBone are inverse to each other; otherwise dof
    // would run on past the bone's axes.
    while (humantrait::MuscleFromBone(bone, dof) != muscle)
        ++dof;
    const math::Axes& axes = AxesOf(avatar, bone);
    // A copy, because axes refers to the record that the next call rewrites.
    const math::Limit before = axes.m_Limit;
    avatar.SetMuscleMinMax(muscle, -10.0f, 20.0f);
    const float* min = &axes.m_Limit.m_Min.x;
    const float* max = &axes.m_Limit.m_Max.x;
    for (int i = 0; i < 3; ++i)
    {
        // Compared exactly: the setter takes degrees and stores radians, so -10 becomes about
        // -0.1745, and the factor here has to match the setter's to the last bit.
        EXPECT_EQ(min[i], i == dof ? -10.0f * 0.017453292f : (&before.m_Min.x)[i]) << i;
        EXPECT_EQ(max[i], i == dof ? 20.0f * 0.017453292f : (&before.m_Max.x)[i]) << i;
    }
}
}

TEST(HumanTraitNames, TheBodyAndEachHandNameTheirBonesAndMuscles)
{
    EXPECT_EQ(humantrait::Body::GetBoneCount(), 24);
    EXPECT_EQ(humantrait::LeftFinger::GetBoneCount(), 15);
    EXPECT_EQ(humantrait::RightFinger::GetBoneCount(), 15);
    EXPECT_EQ(humantrait::Body::GetBoneCount() + humantrait::LeftFinger::GetBoneCount() + humantrait::RightFinger::GetBoneCount(),
              humantrait::kBoneCount);
    struct Case
    {
        // Strings rather than char pointers, so that EXPECT_EQ compares the text.
        std::string got, expected;
    };
    // A finger has three bones and four muscles. Bone 4 is finger 1, joint 1: the index
    // intermediate. Muscle 14 is finger 3, muscle 2: the ring finger's "2 Stretched". Spread is
    // muscle 1 of a finger. Out of range, body names are empty while finger names keep the hand
    // prefix.
    const Case cases[] = {
        {humantrait::Body::GetBoneName(0), "Hips"},
        {humantrait::Body::GetBoneName(human::kLeftUpperArm), "LeftUpperArm"},
        {humantrait::Body::GetBoneName(24), ""},
        {humantrait::Body::GetBoneName(-1), ""},
        {humantrait::LeftFinger::GetBoneName(0), "Left Thumb Proximal"},
        {humantrait::RightFinger::GetBoneName(14), "Right Little Distal"},
        {humantrait::GetFingerName(4, true), "Left Index Intermediate"},
        {humantrait::GetFingerName(15, true), "Left "},
        {humantrait::GetFingerName(-1, false), "Right "},
        {humantrait::GetFingerMuscleName(0, true), "Left Thumb 1 Stretched"},
        {humantrait::GetFingerMuscleName(5, false), "Right Index Spread"},
        {humantrait::GetFingerMuscleName(19, false), "Right Little 3 Stretched"},
        {humantrait::GetFingerMuscleName(14, true), "Left Ring 2 Stretched"},
        {humantrait::GetFingerMuscleName(20, true), "Left "},
        {humantrait::GetFingerMuscleName(-3, false), "Right "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
    // The full tables are the same names in human bone and muscle order.
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ(humantrait::BoneNames()[24 + i], humantrait::LeftFinger::GetBoneName(i));
        EXPECT_EQ(humantrait::BoneNames()[39 + i], humantrait::RightFinger::GetBoneName(i));
    }
    for (int i = 0; i < 20; ++i)
    {
        // Left finger muscles start at 52, and 20 of them put the right hand at 72.
        EXPECT_EQ(humantrait::MuscleNames()[52 + i], humantrait::GetFingerMuscleName(i, true));
        EXPECT_EQ(humantrait::MuscleNames()[72 + i], humantrait::GetFingerMuscleName(i, false));
    }
}
