/*
 * Checks the lookup tables between bones with axes and muscle numbers, for the body and for the
 * hand. Fixed samples pin single entries, and a loop over the muscle numbers proves that each
 * muscle's bone leads back to that muscle.
 */
#include <gtest/gtest.h>

#include "Runtime/dizozud/human/HandNames.h"
#include "Runtime/dizozud/human/HumanNames.h"

using namespace dizozud;

TEST(HumanTablesTest, BonesAndMusclesMapBothWays)
{
    struct Case
    {
        int bone, axis, muscle;
    };
    // Covers axes without a muscle as well as real ones; bone 24 and axis 3 are expected to give
    // −1 too.
    const Case cases[] = {{human::kLeftLowerLeg, 1, -1}, {human::kSpine, 2, 0},  {human::kHips, 2, -1},
                          {human::kHead, 0, 11},         {human::kJaw, 1, 17},   {24, 0, -1},
                          {human::kSpine, 3, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.muscle, human::MuscleFromBone(c.bone, c.axis)) << c.bone << " " << c.axis;
    EXPECT_EQ(human::kLeftToes, human::BoneFromMuscle(25));
    EXPECT_EQ(-1, human::BoneFromMuscle(52));
    EXPECT_EQ(human::kLeftUpperLeg, human::BoneFromTDoF(3));
    for (int m = 0; m < human::kLastDoF; ++m)
    {
        const int bone = human::BoneFromMuscle(m);
        bool found = false;
        // BoneFromMuscle gives no axis, so the three axes are searched for the one that returns m.
        for (int axis = 0; axis < 3; ++axis)
            found = found || human::MuscleFromBone(bone, axis) == m;
        EXPECT_TRUE(found) << m;
    }
    EXPECT_TRUE(human::RequiredBone(human::kHips));
    EXPECT_TRUE(human::RequiredBone(human::kRightHand));
    EXPECT_FALSE(human::RequiredBone(human::kChest));
    EXPECT_FALSE(human::RequiredBone(human::kJaw));
    EXPECT_FALSE(human::RequiredBone(24));
}

TEST(HumanTablesTest, FingerMusclesFollowThePhalanges)
{
    // Hand bones are numbered finger by finger: finger × kLastPhalange + phalange.
    const int indexIntermediate = 1 * hand::kLastPhalange + 1;
    EXPECT_EQ(6, hand::MuscleFromBone(indexIntermediate, 2));
    EXPECT_EQ(-1, hand::MuscleFromBone(indexIntermediate, 1));
    EXPECT_EQ(3, hand::BoneFromMuscle(5));
    for (int m = 0; m < hand::kLastDoF; ++m)
    {
        const int bone = hand::BoneFromMuscle(m);
        // Finger muscles may sit on axis 2 or 1 only; one on axis 0 fails here.
        EXPECT_TRUE(hand::MuscleFromBone(bone, 2) == m || hand::MuscleFromBone(bone, 1) == m) << m;
    }
}
