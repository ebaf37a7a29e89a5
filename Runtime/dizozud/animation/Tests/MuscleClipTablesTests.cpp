/*
 * Checks the tables that tie the clip's 155 channels to their names and to the CRC32 ids of those
 * names. The expected name list is the reference for two of the tests: names must come back by
 * index, and the sorted id table must hold the id of the name at each entry's index. The lookup
 * from id to index is tried with a handful of names. The fixture fills the tables once, before the
 * first test of the suite runs.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"

using namespace dizozud;
using namespace dizozud::animation;

namespace
{
// The channel names in index order, as the clip asset's stored curves name them.
const char* const kExpectedNames[s_ClipMuscleCurveCount] = {
    "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w", "RootT.x", "RootT.y",
    "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w", "LeftFootT.x", "LeftFootT.y", "LeftFootT.z", "LeftFootQ.x",
    "LeftFootQ.y", "LeftFootQ.z", "LeftFootQ.w", "RightFootT.x", "RightFootT.y", "RightFootT.z", "RightFootQ.x",
    "RightFootQ.y", "RightFootQ.z", "RightFootQ.w", "LeftHandT.x", "LeftHandT.y", "LeftHandT.z", "LeftHandQ.x",
    "LeftHandQ.y", "LeftHandQ.z", "LeftHandQ.w", "RightHandT.x", "RightHandT.y", "RightHandT.z", "RightHandQ.x",
    "RightHandQ.y", "RightHandQ.z", "RightHandQ.w", "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right",
    "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right",
    "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up",
    "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back",
    "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up",
    "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
    "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out", "LeftHand.Thumb.1 Stretched", "LeftHand.Thumb.Spread",
    "LeftHand.Thumb.2 Stretched", "LeftHand.Thumb.3 Stretched", "LeftHand.Index.1 Stretched", "LeftHand.Index.Spread",
    "LeftHand.Index.2 Stretched", "LeftHand.Index.3 Stretched", "LeftHand.Middle.1 Stretched",
    "LeftHand.Middle.Spread", "LeftHand.Middle.2 Stretched", "LeftHand.Middle.3 Stretched", "LeftHand.Ring.1 Stretched",
    "LeftHand.Ring.Spread", "LeftHand.Ring.2 Stretched", "LeftHand.Ring.3 Stretched", "LeftHand.Little.1 Stretched",
    "LeftHand.Little.Spread", "LeftHand.Little.2 Stretched", "LeftHand.Little.3 Stretched",
    "RightHand.Thumb.1 Stretched", "RightHand.Thumb.Spread", "RightHand.Thumb.2 Stretched",
    "RightHand.Thumb.3 Stretched", "RightHand.Index.1 Stretched", "RightHand.Index.Spread",
    "RightHand.Index.2 Stretched", "RightHand.Index.3 Stretched", "RightHand.Middle.1 Stretched",
    "RightHand.Middle.Spread", "RightHand.Middle.2 Stretched", "RightHand.Middle.3 Stretched",
    "RightHand.Ring.1 Stretched", "RightHand.Ring.Spread", "RightHand.Ring.2 Stretched", "RightHand.Ring.3 Stretched",
    "RightHand.Little.1 Stretched", "RightHand.Little.Spread", "RightHand.Little.2 Stretched",
    "RightHand.Little.3 Stretched", "SpineTDOF.x", "SpineTDOF.y", "SpineTDOF.z", "ChestTDOF.x", "ChestTDOF.y",
    "ChestTDOF.z", "NeckTDOF.x", "NeckTDOF.y", "NeckTDOF.z", "LeftUpperLegTDOF.x", "LeftUpperLegTDOF.y",
    "LeftUpperLegTDOF.z", "RightUpperLegTDOF.x", "RightUpperLegTDOF.y", "RightUpperLegTDOF.z", "LeftShoulderTDOF.x",
    "LeftShoulderTDOF.y", "LeftShoulderTDOF.z", "RightShoulderTDOF.x", "RightShoulderTDOF.y",
    "RightShoulderTDOF.z"};

class MuscleClipTablesTest : public ::testing::Test
{
protected:
    // Static, so it runs once for the suite; the tests only read the tables afterwards and can run
    // in any order.
    static void SetUpTestSuite()
    {
        // Comes first because the ids in the muscle tables are CRC32 values of the names, and the
        // tests below call CRC32 themselves.
        crc32_table_t<79764919u>::init_table();
        InitializeMuscleClipTables();
    }
};
}

// The index order is part of the stored format, so a name that moves changes what a clip animates.
// Channels 0 to 6 are the motion, 7 to 13 the root, 14 to 41 the four goals with seven channels
// each, 42 to 93 the body muscles, 94 to 133 the fingers with twenty for each hand, and 134 to 154
// the seven translation DoFs.
TEST_F(MuscleClipTablesTest, TheHumanAndHandNameTablesGiveEveryChannelName)
{
    for (int i = 0; i < s_ClipMuscleCurveCount; ++i)
        EXPECT_STREQ(kExpectedNames[i], GetMuscleCurveName(i)) << i;
    // The first index past the end and the one below zero try both sides of the range. The
    // function has to return a string even there, since EXPECT_STREQ fails when one side is null
    // and the other is not.
    EXPECT_STREQ("", GetMuscleCurveName(155));
    EXPECT_STREQ("", GetMuscleCurveName(-1));
}

// The cases take in the first and the last channel and some between. A name that is no channel
// must give -1 and not the nearest entry.
TEST_F(MuscleClipTablesTest, FindsChannelsByTheIdsOfTheirNames)
{
    struct Case
    {
        const char* name;
        int index;
    };
    // "Spine" begins several channel names but is none itself. The id covers the whole string, so
    // a prefix finds nothing.
    const Case cases[] = {
        {"MotionT.x", 0},         {"RightShoulderTDOF.z", 154}, {"LeftHand.Thumb.1 Stretched", 94},
        {"Spine Front-Back", 42}, {"LeftFootT.x", 14},          {"Spine", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, FindMuscleIndex(CRC32(c.name))) << c.name;
}

// Strict order is what a binary search by id relies on. It also rules out two names with the same
// id, which such a search could not tell apart.
TEST_F(MuscleClipTablesTest, TheIdTableIsStrictlyAscendingAndHoldsEveryIndexOnce)
{
    std::set<int> indices;
    for (int i = 0; i < s_ClipMuscleCurveCount; ++i)
    {
        indices.insert(s_ClipMuscleIndexIDArray[i].m_Index);
        // The entry's own index picks the name, not its position in the table, as sorting by id
        // scatters the channels. The entry with m_Index 42 must hold the id of "Spine Front-Back".
        EXPECT_EQ(CRC32(kExpectedNames[s_ClipMuscleIndexIDArray[i].m_Index]), s_ClipMuscleIndexIDArray[i].m_Id);
        if (i > 0)
        {
            EXPECT_LT(s_ClipMuscleIndexIDArray[i - 1].m_Id, s_ClipMuscleIndexIDArray[i].m_Id) << i;
            // The comparison function must agree with the order of the ids, or sorting and
            // searching with it would not match the table.
            EXPECT_TRUE(MuscleIndexIdSortFunction(s_ClipMuscleIndexIDArray[i - 1], s_ClipMuscleIndexIDArray[i]));
        }
    }
    // 155 different integers with 0 as the smallest and 154 as the largest can only be the full
    // range, so no index is missing or doubled.
    EXPECT_EQ(155u, indices.size());
    EXPECT_EQ(0, *indices.begin());
    EXPECT_EQ(154, *indices.rbegin());
}
