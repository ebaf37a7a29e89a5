/*
 * Translates between flat muscle clip channels and the fields of a human pose. Both GetHumanPose
 * overloads wrap their values in a small reader and share FillPose, which finds each channel's
 * curve through the constant's index array. GetHumanPoseChannel goes the other way, from a channel
 * number to the pose component FillPose stores it in, so a change of the channel layout has to be
 * made in both.
 */
#include "Runtime/dizozud/animation/HumanPoseFromClip.h"

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"

namespace dizozud
{
namespace animation
{
namespace
{
// One template serves both value forms: `read` gives a curve's value by its index.
template<class Read>
struct Channels
{
    const ClipMuscleConstant& constant;
    Read read;

    float operator()(int channel, float fallback) const
    {
        // A negative index marks a channel without a curve, so `read` is never called with one.
        const int32_t index = constant.m_IndexArray[channel];
        return index >= 0 ? read(index) : fallback;
    }
    math::float4 Position(int first) const { return math::float4((*this)(first, 0), (*this)(first + 1, 0), (*this)(first + 2, 0), 0.0f); }
    math::float4 Rotation(int first) const
    {
        // The fallbacks (0, 0, 0, 1) make a rotation without curves the identity. Normalizing is
        // needed because the four components come from separate curves and need not form a unit
        // quaternion.
        return math::quatNormalize(math::float4((*this)(first, 0), (*this)(first + 1, 0), (*this)(first + 2, 0), (*this)(first + 3, 1)));
    }
};

template<class Read>
void FillPose(const Channels<Read>& c, human::HumanPose& pose)
{
    pose.m_RootX.t = c.Position(kRootCurveStart);
    pose.m_RootX.q = c.Rotation(kRootCurveStart + 3);
    pose.m_RootX.s = math::float4(1, 1, 1, 1);
    for (int g = 0; g < human::kLastGoal; ++g)
    {
        // A goal takes seven channels, three of translation and then four of rotation. Its scale
        // is not written.
        const int first = kGoalCurveStart + 7 * g;
        pose.m_GoalArray[g].m_X.t = c.Position(first);
        pose.m_GoalArray[g].m_X.q = c.Rotation(first + 3);
    }
    for (int m = 0; m < human::kLastDoF; ++m)
        pose.m_DoFArray[m] = c(kMuscleCurveStart + m, 0.0f);
    for (int d = 0; d < hand::kLastDoF; ++d)
    {
        pose.m_LeftHandPose.m_DoFArray[d] = c(kLeftFingerCurveStart + d, 0.0f);
        pose.m_RightHandPose.m_DoFArray[d] = c(kRightFingerCurveStart + d, 0.0f);
    }
    for (int t = 0; t < human::kLastTDoF; ++t)
        pose.m_TDoFArray[t] = c.Position(kTDoFCurveStart + 3 * t);
}
}

float GetHumanPoseChannel(const human::HumanPose& pose, int channel)
{
    const auto component = [](const math::float4& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : k == 2 ? v.z : v.w; };
    const auto ofTransform = [&](const math::trsX& x, int k) { return k < 3 ? component(x.t, k) : component(x.q, k - 3); };
    if (channel >= kRootCurveStart && channel < kGoalCurveStart)
        return ofTransform(pose.m_RootX, channel - kRootCurveStart);
    // Offset 9 from the goal start, for example, is goal 9 / 7 = 1, component 9 % 7 = 2, its
    // translation z.
    if (channel >= kGoalCurveStart && channel < kMuscleCurveStart)
        return ofTransform(pose.m_GoalArray[(channel - kGoalCurveStart) / 7].m_X, (channel - kGoalCurveStart) % 7);
    if (channel >= kMuscleCurveStart && channel < kLeftFingerCurveStart)
        return pose.m_DoFArray[channel - kMuscleCurveStart];
    if (channel >= kLeftFingerCurveStart && channel < kRightFingerCurveStart)
        return pose.m_LeftHandPose.m_DoFArray[channel - kLeftFingerCurveStart];
    if (channel >= kRightFingerCurveStart && channel < kTDoFCurveStart)
        return pose.m_RightHandPose.m_DoFArray[channel - kRightFingerCurveStart];
    // Three channels per translation DoF: offset 5 is entry 1, component 2, its z.
    if (channel >= kTDoFCurveStart && channel < kTDoFCurveStart + 3 * human::kLastTDoF)
        return component(pose.m_TDoFArray[(channel - kTDoFCurveStart) / 3], (channel - kTDoFCurveStart) % 3);
    return 0.0f;
}

void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose)
{
    const auto read = [values](int32_t index) { return values[index]; };
    FillPose(Channels<decltype(read)>{constant, read}, pose);
}

void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* values, human::HumanPose& pose)
{
    // Only the constant's own deltas have a known length; another array is trusted like `values`.
    const bool own = values == constant.m_ValueArrayDelta.Get();
    const uint32_t count = constant.m_ValueArrayDeltaCount;
    const auto read = [values, own, count](int32_t index) {
        // A null array reads as 0 throughout. The bound applies when the caller passes the
        // constant's own deltas; the index is already non-negative here, so the unsigned cast
        // keeps its value.
        return values != nullptr && (!own || (uint32_t)index < count) ? values[index].m_Start : 0.0f;
    };
    FillPose(Channels<decltype(read)>{constant, read}, pose);
}
}
}
