/*
 * Checks the arithmetic on whole human poses: difference and sum, mirroring, weighted blending,
 * layering and masked copying. The tests feed one sample pose, whose parts hold mostly distinct
 * values, through an operation and look at a few representative fields of the result. A blend is a
 * sequence of Begin, one Node call for each pose, and End with the total weight. Rotations may
 * come back with the opposite sign and still be right, so some checks align signs first, while
 * others require a particular sign.
 */
#include <gtest/gtest.h>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"

using namespace dizozud::human;
using math::float4;
using math::trsX;

namespace
{
// Quaternions are compared component by component, so q and -q count as different unless the
// caller aligns them first. A tolerance of zero asks for equal values.
void ExpectNear(const float4& expected, const float4& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// Goals differ by index and the two hands hold different values, so a swap of left and right that
// is left out or done twice shows up. The DoFs rise by 0.01 from -0.2, which makes number 30 about
// 0.1 and number 40 about 0.2.
HumanPose SamplePose()
{
    HumanPose pose;
    pose.m_RootX = trsX(float4(1, 2, 3, 0), math::quatNormalize(float4(0.1f, 0.3f, 0.2f, 0.9f)), float4(1, 1, 1, 1));
    for (int g = 0; g < kLastGoal; ++g)
        pose.m_GoalArray[g].m_X = trsX(float4(0.5f * g - 0.7f, 1, -0.25f * g, 0), math::quatNormalize(float4(0.2f * g, 0.1f, -0.3f, 1)),
                                       float4(1, 1, 1, 1));
    for (int i = 0; i < kLastDoF; ++i)
        pose.m_DoFArray[i] = 0.01f * (float)i - 0.2f;
    pose.m_LeftHandPose.m_DoFArray[3] = 0.4f;
    pose.m_RightHandPose.m_DoFArray[3] = -0.6f;
    pose.m_TDoFArray[3] = float4(0.1f, 0.2f, 0.3f, 0);
    return pose;
}
}

TEST(HumanPoseOpsTest, SubtractingAPoseFromItselfAndAddingAClearedPoseAreNeutral)
{
    const HumanPose a = SamplePose();
    HumanPose difference;
    HumanPoseSub(difference, a, a);
    ExpectNear(float4(0, 0, 0, 0), difference.m_RootX.t);
    // For a rotation the neutral difference is the identity quaternion and not four zeros.
    ExpectNear(float4(0, 0, 0, 1), difference.m_GoalArray[2].m_X.q);
    EXPECT_EQ(0.0f, difference.m_DoFArray[40]);
    // Starts from the filled sample so that HumanPoseClear really has values to reset.
    HumanPose cleared = SamplePose();
    HumanPoseClear(cleared);
    HumanPose sum;
    HumanPoseAdd(sum, a, cleared);
    ExpectNear(a.m_RootX.t, sum.m_RootX.t);
    ExpectNear(a.m_GoalArray[3].m_X.q, sum.m_GoalArray[3].m_X.q);
    EXPECT_FLOAT_EQ(a.m_DoFArray[7], sum.m_DoFArray[7]);
}

TEST(HumanPoseOpsTest, MirroringTwiceReturnsThePose)
{
    const HumanPose a = SamplePose();
    HumanPose mirrored = a;
    HumanPoseMirror(mirrored);
    // Mirroring negates some DoFs in place and swaps others between the sides. The pairs checked
    // here are 8 apart for the legs (18 and 26) and 9 apart for the arms (34 and 43).
    EXPECT_EQ(-a.m_DoFArray[1], mirrored.m_DoFArray[1]);
    EXPECT_EQ(a.m_DoFArray[18], mirrored.m_DoFArray[26]);
    EXPECT_EQ(a.m_DoFArray[43], mirrored.m_DoFArray[34]);
    EXPECT_EQ(-0.6f, mirrored.m_LeftHandPose.m_DoFArray[3]);
    // The sample sets entry 3 only; its x of 0.1 has to arrive negated in entry 4.
    EXPECT_EQ(-0.1f, mirrored.m_TDoFArray[4].x);
    EXPECT_EQ(-a.m_GoalArray[1].m_X.t.x, mirrored.m_GoalArray[0].m_X.t.x);
    HumanPoseMirror(mirrored);
    ExpectNear(a.m_RootX.q, mirrored.m_RootX.q);
    for (int g = 0; g < kLastGoal; ++g)
    {
        ExpectNear(a.m_GoalArray[g].m_X.t, mirrored.m_GoalArray[g].m_X.t);
        // Two mirrorings may return a goal rotation with its sign flipped, so the expected
        // quaternion is first brought to the sign of the actual one.
        ExpectNear(math::quatAlign(mirrored.m_GoalArray[g].m_X.q, a.m_GoalArray[g].m_X.q), mirrored.m_GoalArray[g].m_X.q);
    }
    // Negating and swapping floats loses nothing, so exact equality is right here.
    for (int i = 0; i < kLastDoF; ++i)
        EXPECT_EQ(a.m_DoFArray[i], mirrored.m_DoFArray[i]) << i;
}

TEST(HumanPoseOpsTest, BlendsSumOppositeRotationsWithOneSignAndFillMissingWeight)
{
    HumanPose a = SamplePose();
    HumanPose b = SamplePose();
    // Without aligning signs the two halves would cancel: 0.5 * q + 0.5 * (-q) is zero and cannot
    // be normalized.
    b.m_RootX.q = -a.m_RootX.q;
    HumanPose out;
    HumanPoseBlendBegin(out);
    HumanPoseBlendNode(out, a, 0.5f);
    HumanPoseBlendNode(out, b, 0.5f);
    HumanPoseBlendEnd(out, 1.0f);
    ExpectNear(a.m_RootX.q, out.m_RootX.q);

    // The pose is used again, so Begin must drop what the first blend left in it.
    HumanPoseBlendBegin(out);
    HumanPoseBlendNode(out, a, 0.25f);
    HumanPoseBlendEnd(out, 0.25f);
    // The missing 0.75 of the weight is filled with the identity rotation, which pulls the result
    // towards no turn instead of scaling the lone contribution up to full weight.
    ExpectNear(math::quatNormalize(a.m_RootX.q * 0.25f + float4(0, 0, 0, 0.75f)), out.m_RootX.q);
}

TEST(HumanPoseOpsTest, LayersOverrideByWeightAndAddScaledContributions)
{
    HumanPose layer = SamplePose();
    // With 1 in the layer and 0 in the cleared base, the result can be read directly as the
    // effective weight.
    layer.m_DoFArray[5] = 1.0f;
    const HumanPoseMask full = FullBodyMask();
    struct Case
    {
        float w;
        float expectedOverride, expectedAdditive;
    };
    // The weight of 2 tells the two kinds apart: an override stops at the layer's own value, 1,
    // while an additive layer is scaled on to 2.
    for (const Case& c : {Case{0.25f, 0.25f, 0.25f}, Case{1.0f, 1.0f, 1.0f}, Case{2.0f, 1.0f, 2.0f}, Case{0.0f, 0.0f, 0.0f}})
    {
        HumanPose overridden;
        HumanPoseClear(overridden);
        HumanPoseAddOverrideLayer(overridden, layer, c.w, full);
        EXPECT_FLOAT_EQ(c.expectedOverride, overridden.m_DoFArray[5]) << c.w;
        HumanPose added;
        HumanPoseClear(added);
        HumanPoseAddAdditiveLayer(added, layer, c.w, full);
        EXPECT_FLOAT_EQ(c.expectedAdditive, added.m_DoFArray[5]) << c.w;
    }
}

TEST(HumanPoseOpsTest, AMaskedCopyCopiesItsPartsAndResetsTheOthers)
{
    const HumanPose source = SamplePose();
    // Begins with values that are not neutral, so the zeros and the identity expected below have
    // to be written by the copy.
    HumanPose destination = SamplePose();
    destination.m_LookAtWeight = float4(0.3f, 0, 0, 0);
    HumanPoseMask leftFoot;
    // The goal bits follow the order of the goals, so the first one selects goal 0 alone.
    leftFoot.set(kMaskGoalStartIndex);
    HumanPoseCopy(destination, source, leftFoot);
    ExpectNear(source.m_GoalArray[0].m_X.t, destination.m_GoalArray[0].m_X.t, 0.0f);
    ExpectNear(float4(0, 0, 0, 0), destination.m_RootX.t, 0.0f);
    ExpectNear(float4(0, 0, 0, 1), destination.m_GoalArray[1].m_X.q, 0.0f);
    EXPECT_EQ(0.0f, destination.m_DoFArray[30]);
    // The look-at weight is neither copied nor reset under this mask.
    EXPECT_EQ(0.3f, destination.m_LookAtWeight.x);
    HumanPoseCopy(destination, source, FullBodyMask());
    EXPECT_EQ(source.m_DoFArray[30], destination.m_DoFArray[30]);
}
