/*
 * Turns sampled curve values into a human pose, a root-motion delta, a match target and foot
 * speeds for one step. EvaluateClipMuscle takes start, stop, previous and current motion
 * transforms from the motion curves or else from the root, and derives the delta from them across
 * loops. It then re-expresses goals, previous feet and target relative to the motion, mirrors them
 * if asked, and measures the feet last. The previous feet in MotionOutput are read and then
 * overwritten, so they must be filled again before each call.
 */
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Runtime/dizozud/TrsXMath.h"
#include "Runtime/dizozud/animation/ClipTime.h"
#include "Runtime/dizozud/animation/HumanPoseFromClip.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"

namespace dizozud
{
namespace animation
{
namespace
{
using math::float4;
using math::trsX;

constexpr float kTinyW = 0.000001f;

// The motion transforms of one step: start, stop, previous and current.
struct MotionFrames
{
    trsX start, stop, prev, cur;
};

// y lowered to the lower of its two feet (the root composed with each foot goal), if lower.
trsX LowerToFeet(const trsX& root, const trsX& leftFoot, const trsX& rightFoot)
{
    trsX r = root;
    const float left = math::mul(root, leftFoot).t.y;
    const float right = math::mul(root, rightFoot).t.y;
    // Only ever lowers: a root at 1.0 with feet at 0.1 and -0.05 becomes -0.05, while feet above
    // the root leave it alone.
    r.t.y = std::min(root.t.y, std::min(left, right));
    return r;
}

// The start a root-family clip's motion is adjusted against: its start root, with the height
// from the feet lowered to its lower foot.
trsX RootFamilyStart(const ClipMuscleConstant& constant)
{
    return constant.m_HeightFromFeet ? LowerToFeet(constant.m_StartX, constant.m_LeftFootStartX, constant.m_RightFootStartX)
                                     : constant.m_StartX;
}

MotionFrames RootFamilyFrames(const ClipMuscleConstant& constant, const MotionOutput& out, const human::HumanPose& pose)
{
    const trsX& deltaRoot = constant.m_DeltaPose.m_RootX;
    // The delta pose is taken as stop⁻¹ ∘ start, so the stop follows as start ∘ delta⁻¹; the stop
    // feet below use the same relation.
    MotionFrames f{RootFamilyStart(constant), math::mul(constant.m_StartX, math::inverse(deltaRoot)), out.m_PrevRootX, pose.m_RootX};
    if (constant.m_HeightFromFeet)
    {
        const trsX stopLeft = math::mul(constant.m_LeftFootStartX, math::inverse(constant.m_DeltaPose.m_GoalArray[0].m_X));
        const trsX stopRight = math::mul(constant.m_RightFootStartX, math::inverse(constant.m_DeltaPose.m_GoalArray[1].m_X));
        f.stop = LowerToFeet(f.stop, stopLeft, stopRight);
        f.prev = LowerToFeet(f.prev, out.m_PrevLeftFootX, out.m_PrevRightFootX);
        f.cur = LowerToFeet(f.cur, pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    }
    AdjustRoot(constant, f.start, f.stop, f.prev, f.cur);
    return f;
}

// The match target relative to nothing yet (the caller re-expresses it).
trsX MatchTarget(const ClipMuscleConstant& constant, const ClipMuscleInput& input, ClipMemory& memory, bool motionFamily, bool mirror)
{
    if (input.m_TargetTime == 1.0f)
        return constant.m_StartX;
    float fraction = 0.0f, cycle = 0.0f;
    const float cycleOffset = constant.m_CycleOffset + input.m_CycleOffset;
    const float time = ComputeClipTime(input.m_TargetTime, constant.m_StartTime, constant.m_StopTime, cycleOffset, constant.m_LoopTime,
                                       input.m_Speed, fraction, cycle, CountsFromLoopEnd(input.m_Time, cycleOffset));
    trsX root = EvaluateRoot(constant, memory, time);
    if (!motionFamily && constant.m_HeightFromFeet)
    {
        const float left = math::mul(root, EvaluateGoal(constant, memory, time, 0)).t.y;
        const float right = math::mul(root, EvaluateGoal(constant, memory, time, 1)).t.y;
        root.t.y = std::min(root.t.y, std::max(left, right));
    }
    // Targets 0 and 1 both mean the root, and 2 to 5 mean goals 0 to 3; values outside are
    // clamped.
    const int index = std::min(std::max(input.m_TargetIndex, 0), 5);
    if (index <= 1)
        return motionFamily ? HeadingOnly(root) : AdjustRootTransform(constant, RootFamilyStart(constant), root);
    int goal = index - 2;
    // Flipping the low bit swaps goals 0 with 1 and 2 with 3. The caller mirrors the result
    // afterwards, so the opposite goal is sampled here: target 3 is goal 1, or goal 0 when
    // mirrored.
    if (mirror)
        goal ^= 1;
    return math::mul(root, EvaluateGoal(constant, memory, time, goal));
}

// prev to cur across the step's loop cycles: M'⁻¹ ∘ Cⁿ ∘ M, C inverted when playing the other way.
trsX CycleDelta(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipStepTimes& times, const MotionFrames& f)
{
    if (!constant.m_LoopTime)
        return math::invMul(f.prev, f.cur);
    const int cycles = CycleDifference(times.currentCycle, times.previousCycle);
    trsX cycle = math::mul(f.stop, math::inverse(f.start));
    // xformPow gets only the magnitude of the cycle count, so the direction must already be in the
    // cycle transform.
    if ((cycles < 0) != std::signbit(input.m_Speed))
        cycle = math::inverse(cycle);
    // Moving along one axis from 9 to 1 over one forward loop of length 10 gives -9 + 10 + 1 = 2
    // instead of a jump back by 8.
    return math::mul(math::mul(math::inverse(f.prev), math::xformPow(cycle, std::abs(cycles))), f.cur);
}

// Reflects across the plane x = 0: turns about x stay, turns about y and z reverse, and applying
// it twice restores the input.
trsX MirrorDelta(trsX x)
{
    x.t.x = -x.t.x;
    x.q.y = -x.q.y;
    x.q.z = -x.q.z;
    return x;
}

// The angle turned through over the step: the rotation vector of the relative turn, exact as the
// feet's other rotation vectors are (a foot's speed decides how firmly its stabilisation holds).
float RotationSpeed(const float4& previous, const float4& current, float deltaTime)
{
    float4 r = math::quatMul(math::quatConj(previous), current);
    // Dividing by w gives q and -q the same result. A quarter turn about y has y = w = 0.7071, so
    // 2 * atan(1) = 1.5708 radians, and over 0.5 seconds the speed is 3.14.
    const float w = r.w != 0.0f ? r.w : kTinyW;
    const float4 v(2.0f * std::atan(r.x / w), 2.0f * std::atan(r.y / w), 2.0f * std::atan(r.z / w), 0.0f);
    return std::sqrt(math::dot3(v, v)) / deltaTime;
}
}

void MotionOutputSetFootSpeeds(MotionOutput& out, const trsX& delta, const human::HumanPose& pose)
{
    if (out.m_DeltaTime == 0.0f)
    {
        out.m_LeftFootSpeedT = out.m_LeftFootSpeedQ = out.m_RightFootSpeedT = out.m_RightFootSpeedQ = 0.0f;
        return;
    }
    const trsX* previous[2] = {&out.m_PrevLeftFootX, &out.m_PrevRightFootX};
    float* speeds[2][2] = {{&out.m_LeftFootSpeedT, &out.m_LeftFootSpeedQ}, {&out.m_RightFootSpeedT, &out.m_RightFootSpeedQ}};
    for (int foot = 0; foot < 2; ++foot)
    {
        // Brings the foot into the previous motion's space, where the stored foot lies. A planted
        // foot thus shows no speed: if the motion goes 1 forward, the foot goes from 0 to -1
        // relative to it, and 1 - 1 - 0 = 0.
        const trsX carried = math::mul(delta, pose.m_GoalArray[foot].m_X);
        const float4 moved = carried.t - previous[foot]->t;
        *speeds[foot][0] = std::sqrt(math::dot3(moved, moved)) / out.m_DeltaTime;
        *speeds[foot][1] = RotationSpeed(previous[foot]->q, carried.q, out.m_DeltaTime);
    }
}

void GetRootFamilyLoopX(const ClipMuscleConstant& constant, trsX& start, trsX& stop)
{
    // The previous and current frames are not read back: any will do.
    const MotionOutput out;
    const human::HumanPose pose;
    const MotionFrames f = RootFamilyFrames(constant, out, pose);
    start = f.start;
    stop = f.stop;
}

void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values, MotionOutput& out,
                        human::HumanPose& pose, ClipMemory& memory)
{
    const ClipStepTimes times = ComputeClipStepTimes(constant, input);
    // Mirroring in both the clip and the input cancels out.
    const bool mirror = constant.m_Mirror != input.m_Mirror;
    GetHumanPose(constant, values, pose);
    // Copied before the loop blend and before m_RootX is overwritten, because the step that places
    // the pose in the motion needs the unblended root.
    const trsX root = pose.m_RootX;
    const trsX previousRoot = out.m_PrevRootX;

    const bool motionFamily = HasMotionCurves(constant);
    MotionFrames f;
    if (motionFamily)
        f = MotionFrames{GetMotionStartX(constant), GetMotionStopX(constant), out.m_PrevMotionX,
                         EvaluateMotion(constant, memory, times.currentClipTime)};
    else
    {
        // Has to run before the previous feet are rewritten below, since it needs them relative to
        // the previous root.
        f = RootFamilyFrames(constant, out, pose);
        out.m_XZMotionWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }
    const trsX target = MatchTarget(constant, input, memory, motionFamily, mirror);

    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        human::HumanPose loop;
        // Weighted by how far the cycle has run. It comes after `f` is set, so the blend does not
        // alter the motion transforms.
        human::HumanPoseWeight(loop, constant.m_DeltaPose, times.currentFraction);
        human::HumanPoseAdd(pose, pose, loop);
    }
    trsX delta = PostProcessDelta(constant, CycleDelta(constant, input, times, f));

    const trsX rootInMotion = math::invMul(f.cur, root);
    pose.m_RootX = rootInMotion;
    // Goals arrive relative to the root and leave relative to the current motion.
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = math::mul(rootInMotion, goal.m_X);
    const trsX previousRootInMotion = math::invMul(f.prev, previousRoot);
    out.m_PrevLeftFootX = math::mul(previousRootInMotion, out.m_PrevLeftFootX);
    out.m_PrevRightFootX = math::mul(previousRootInMotion, out.m_PrevRightFootX);
    out.m_TargetX = math::invMul(f.cur, target);

    if (mirror)
    {
        human::HumanPoseMirror(pose);
        delta = MirrorDelta(delta);
        out.m_TargetX = MirrorDelta(out.m_TargetX);
        // Copied because the left foot is overwritten before the right one is derived from it.
        const trsX left = out.m_PrevLeftFootX;
        out.m_PrevLeftFootX = human::MirrorGoal(out.m_PrevRightFootX, 0);
        out.m_PrevRightFootX = human::MirrorGoal(left, 1);
    }

    out.m_MotionX = f.cur;
    // Must be set before MotionOutputSetFootSpeeds, which divides by it; that call also needs
    // pose, delta and previous feet to be mirrored alike by now.
    out.m_DeltaTime = ComputeStepDeltaTime(constant, input);
    MotionOutputSetDeltaPosition(out, float4(delta.t.x, delta.t.y, delta.t.z, 0.0f));
    MotionOutputSetDeltaRotation(out, delta.q);
    MotionOutputSetFootSpeeds(out, delta, pose);
}
}
}
