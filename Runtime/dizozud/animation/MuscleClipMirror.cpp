#include "Runtime/dizozud/animation/MuscleClipMirror.h"

#include <array>
#include <cmath>

#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/human/HumanNames.h"
#include "Runtime/dizozud/human/HumanPose.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"

namespace dizozud
{
namespace animation
{
namespace
{
using Table = std::array<ChannelMirror, s_ClipMuscleCurveCount>;

// A transform's seven channels (T.x, T.y, T.z, Q.x, Q.y, Q.z, Q.w) reflected across the x = 0
// plane: x of the translation, y and z of the rotation change sign.
void Reflect(Table& table, int first)
{
    const float signs[7] = {-1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    for (int k = 0; k < 7; ++k)
        table[(size_t)(first + k)] = {first + k, signs[k]};
}

// The degrees of freedom move as the pose's mirror moves them: each probe value names the
// channel it came from.
void MapProbe(Table& table, int channel, float mirrored)
{
    const int source = (int)std::lround(std::fabs(mirrored)) - 1;
    table[(size_t)channel] = {source, mirrored < 0.0f ? -1.0f : 1.0f};
}

Table BuildTable()
{
    Table table;
    for (int c = 0; c < s_ClipMuscleCurveCount; ++c)
        table[(size_t)c] = {c, 1.0f};
    Reflect(table, kMotionCurveStart);
    Reflect(table, kRootCurveStart);
    // A goal takes the other side's goal reflected and turned half about y (feet) or z (hands),
    // as the pose's mirror does: q' = (x, -y, -z, w) * turn, whose components are the source's
    // in another order.
    for (int goal = 0; goal < human::kLastGoal; ++goal)
    {
        const int first = kGoalCurveStart + 7 * goal;
        const int other = kGoalCurveStart + 7 * (goal ^ 1);
        table[(size_t)first + 0] = {other + 0, -1.0f};
        table[(size_t)first + 1] = {other + 1, 1.0f};
        table[(size_t)first + 2] = {other + 2, 1.0f};
        const int qx = other + 3, qy = other + 4, qz = other + 5, qw = other + 6;
        if (goal < 2)
        {
            // (x, -y, -z, w) * (0, 1, 0, 0) = (z, w, x, y)
            table[(size_t)first + 3] = {qz, 1.0f};
            table[(size_t)first + 4] = {qw, 1.0f};
            table[(size_t)first + 5] = {qx, 1.0f};
            table[(size_t)first + 6] = {qy, 1.0f};
        }
        else
        {
            // (x, -y, -z, w) * (0, 0, 1, 0) = (-y, -x, w, z)
            table[(size_t)first + 3] = {qy, -1.0f};
            table[(size_t)first + 4] = {qx, -1.0f};
            table[(size_t)first + 5] = {qw, 1.0f};
            table[(size_t)first + 6] = {qz, 1.0f};
        }
    }
    human::HumanPose probe;
    for (int i = 0; i < human::kLastDoF; ++i)
        probe.m_DoFArray[i] = (float)(kMuscleCurveStart + i + 1);
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        probe.m_LeftHandPose.m_DoFArray[i] = (float)(kLeftFingerCurveStart + i + 1);
        probe.m_RightHandPose.m_DoFArray[i] = (float)(kRightFingerCurveStart + i + 1);
    }
    for (int t = 0; t < human::kLastTDoF; ++t)
        probe.m_TDoFArray[t] = math::float4((float)(kTDoFCurveStart + 3 * t + 1), (float)(kTDoFCurveStart + 3 * t + 2),
                                            (float)(kTDoFCurveStart + 3 * t + 3), 0.0f);
    human::HumanPoseMirror(probe);
    for (int i = 0; i < human::kLastDoF; ++i)
        MapProbe(table, kMuscleCurveStart + i, probe.m_DoFArray[i]);
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        MapProbe(table, kLeftFingerCurveStart + i, probe.m_LeftHandPose.m_DoFArray[i]);
        MapProbe(table, kRightFingerCurveStart + i, probe.m_RightHandPose.m_DoFArray[i]);
    }
    for (int t = 0; t < human::kLastTDoF; ++t)
    {
        MapProbe(table, kTDoFCurveStart + 3 * t + 0, probe.m_TDoFArray[t].x);
        MapProbe(table, kTDoFCurveStart + 3 * t + 1, probe.m_TDoFArray[t].y);
        MapProbe(table, kTDoFCurveStart + 3 * t + 2, probe.m_TDoFArray[t].z);
    }
    return table;
}
}

const ChannelMirror& GetChannelMirror(int channel)
{
    static const Table table = BuildTable();
    return table[(size_t)channel];
}
}
}
