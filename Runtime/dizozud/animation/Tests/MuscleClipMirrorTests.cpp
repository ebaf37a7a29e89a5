/*
 * Fills the clip's channels with pseudo-random values, builds a second set through
 * GetChannelMirror, and reads a human pose from both. The pose from the original values is then
 * reflected by HumanPoseMirror and must match the pose from the mirrored channels. The channel
 * table and the pose operation thus check each other, without hand-written expected poses. A last
 * pass applies the table twice and expects the starting values back, apart from the sign of goal
 * rotations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/HumanPoseFromClip.h"
#include "Runtime/dizozud/animation/MuscleClipMirror.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"

using namespace dizozud;
using namespace dizozud::animation;

namespace
{
void ExpectNear(const math::float4& a, const math::float4& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what << " x";
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what << " y";
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what << " z";
    EXPECT_NEAR(a.w, b.w, 1e-5f) << what << " w";
}

// Same rotation: q and -q alike.
void ExpectSameTurn(const math::float4& a, const math::float4& b, const char* what)
{
    // For unit quaternions this dot product is the cosine of half the angle between the two turns,
    // so 1 and -1 both mean no difference. Lengths count too: two equal quaternions that are not
    // of unit length fail here.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(1.0f, std::fabs(dot), 1e-5f) << what;
}

void ExpectSamePose(const human::HumanPose& a, const human::HumanPose& b)
{
    ExpectNear(a.m_RootX.t, b.m_RootX.t, "root position");
    ExpectSameTurn(a.m_RootX.q, b.m_RootX.q, "root rotation");
    for (int g = 0; g < human::kLastGoal; ++g)
    {
        SCOPED_TRACE(testing::Message() << "goal " << g);
        ExpectNear(a.m_GoalArray[g].m_X.t, b.m_GoalArray[g].m_X.t, "goal position");
        ExpectSameTurn(a.m_GoalArray[g].m_X.q, b.m_GoalArray[g].m_X.q, "goal rotation");
    }
    for (int i = 0; i < human::kLastDoF; ++i)
        EXPECT_NEAR(a.m_DoFArray[i], b.m_DoFArray[i], 1e-6f) << "muscle " << i;
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], 1e-6f) << "left finger " << i;
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], 1e-6f) << "right finger " << i;
    }
    for (int t = 0; t < human::kLastTDoF; ++t)
        ExpectNear(a.m_TDoFArray[t], b.m_TDoFArray[t], "translation DoF");
}
}

// The mirrored channels give the mirror of the pose, whatever the values, and mirroring twice
// gives the values back.
TEST(MuscleClipMirrorTest, MirroredChannelsGiveTheMirroredPose)
{
    ClipMuscleConstant channels;
    // Binds each channel to the curve of the same number, so values[c] is what channel c reads.
    for (int c = 0; c < s_ClipMuscleCurveCount; ++c)
        channels.m_IndexArray[c] = c;
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "values " << seed);
        std::vector<float> values(s_ClipMuscleCurveCount);
        // Unsigned arithmetic wraps, so the sequence is well defined and the same in each run; a
        // failure can be repeated from its seed.
        unsigned state = seed * 2654435761u;
        for (float& v : values)
        {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly, which gives values from -1 up to but not
            // including 1. A shifted state of 2^23 becomes 0.5 and then 0.
            v = (float)(state >> 8) / (float)(1u << 24) * 2.0f - 1.0f;
        }
        std::vector<float> mirrored(values.size());
        for (int c = 0; c < s_ClipMuscleCurveCount; ++c)
        {
            const ChannelMirror& m = GetChannelMirror(c);
            // Assertions that end the test, because source is used as an index into values just
            // below.
            ASSERT_GE(m.source, 0);
            ASSERT_LT(m.source, s_ClipMuscleCurveCount);
            mirrored[(size_t)c] = m.sign * values[(size_t)m.source];
        }
        human::HumanPose expected;
        GetHumanPose(channels, values.data(), expected);
        human::HumanPoseMirror(expected);
        human::HumanPose pose;
        GetHumanPose(channels, mirrored.data(), pose);
        ExpectSamePose(expected, pose);

        // Motion channels reflect like the root.
        const float motion[7] = {-values[0], values[1], values[2], values[3], -values[4], -values[5], values[6]};
        // ExpectSamePose does not look at the motion channels, so they are compared here. A
        // reflection that negates x keeps x and w of a quaternion and negates y and z. Sign
        // changes lose no precision, hence the exact comparison.
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(motion[c], mirrored[(size_t)c]) << "motion channel " << c;

        for (int c = 0; c < s_ClipMuscleCurveCount; ++c)
        {
            const ChannelMirror& m = GetChannelMirror(c);
            // Gives the original value back when the source of c's source is c and the two signs
            // multiply to 1. The exception is a goal's rotation: of its seven channels the first
            // three are the position, so a remainder of 3 or more picks the quaternion. Offset 10
            // from kGoalCurveStart leaves 3, the second goal's Q.x.
            const float twice = m.sign * mirrored[(size_t)m.source];
            // The goals' half turns twice are a full turn: q becomes -q, the same rotation.
            if (c >= kGoalCurveStart + 3 && c < kMuscleCurveStart && (c - kGoalCurveStart) % 7 >= 3)
                EXPECT_EQ(std::fabs(values[(size_t)c]), std::fabs(twice)) << "channel " << c;
            else
                EXPECT_EQ(values[(size_t)c], twice) << "channel " << c;
        }
    }
}
