/*
 * Computes how far a clip moves its root between two times, and the start, stop, previous and
 * current transforms this needs. Step times become clip times and cycle counts, seven channels are
 * read into each transform, and the step is taken across loop boundaries and then reduced by the
 * loop-blend settings. Motion channels win over root channels, and only the root family goes
 * through the heading and offset adjustment. Start, stop, previous and current must share one
 * adjustment derived from the start, or the deltas between them would mix different frames. Clip
 * evaluation works through the caller's ClipMemory, and results go into the caller's MotionOutput.
 */
#include "Runtime/dizozud/animation/RootMotion.h"

#include <cmath>
#include <climits>
#include <cstdlib>
#include <utility>

#include "Runtime/dizozud/Float4Trig.h"
#include "Runtime/dizozud/TrsXMath.h"
#include "Runtime/dizozud/animation/ClipTime.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"

namespace dizozud
{
namespace animation
{
namespace
{
using math::float4;
using math::trsX;

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// Just below π/2: the half angle of the orientation offset never reaches a half turn.
constexpr float kHalfAngleLimit = 1.5707954f;
// Replaces a w of exactly 0 in ReduceDelta, so that the division stays finite.
constexpr float kTinyW = 0.000001f;

bool HasCurvesIn(const ClipMuscleConstant& constant, int first)
{
    // One mapped channel is enough for the family to count as present; the others take their
    // defaults in TransformFromChannels.
    for (int i = first; i < first + 7; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

// The seven channels starting at `first`: translation x, y, z, rotation x, y, z, w.
template<class ChannelValue>
trsX TransformFromChannels(const ClipMuscleConstant& constant, int first, ChannelValue value)
{
    // The w of 1 makes a family without rotation curves an identity rotation; with seven zeros
    // there would be nothing to normalise.
    float c[7] = {0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 7; ++i)
    {
        const int32_t index = constant.m_IndexArray[first + i];
        if (index >= 0)
            c[i] = value(index);
    }
    return trsX(float4(c[0], c[1], c[2], 0.0f), math::quatNormalize(float4(c[3], c[4], c[5], c[6])), float4(1, 1, 1, 1));
}

trsX EvaluateChannels(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime, int first)
{
    const Clip* clip = constant.m_Clip.Get();
    return TransformFromChannels(constant, first, [&](int32_t index) {
        return clip != nullptr ? EvaluateClipAtIndex(*clip, ClipInput{clipTime}, memory, (uint32_t)index) : 0.0f;
    });
}

trsX DeltaChannels(const ClipMuscleConstant& constant, int first, bool stop)
{
    return TransformFromChannels(constant, first, [&](int32_t index) {
        // With no deltas, or an index past them, the channel reads as 0.
        if (constant.m_ValueArrayDelta.IsNull() || (uint32_t)index >= constant.m_ValueArrayDeltaCount)
            return 0.0f;
        const ValueDelta& delta = constant.m_ValueArrayDelta[index];
        return stop ? delta.m_Stop : delta.m_Start;
    });
}


// The angle wrapped into [−π, π] keeping its sign: 270° acts as −90°.
float WrapAngle(float radians)
{
    // fmod takes the sign of its first argument, so the wrap runs on the absolute value and the
    // sign goes back on afterwards. For 270°: 4.712 + π = 7.854, less 2π is 1.571, less π is
    // -1.571, which is -90°.
    const float wrapped = std::fmod(std::fabs(radians) + kPi, kTwoPi) - kPi;
    return radians < 0.0f ? -wrapped : wrapped;
}

float4 OrientationOffset(const ClipMuscleConstant& constant, const trsX& start)
{
    // A turn by a about y is the quaternion (0, sin(a/2), 0, cos(a/2)), hence the halving: 90°
    // gives a half angle of 0.785.
    float half = WrapAngle(constant.m_OrientationOffsetY * kDegreesToRadians) * 0.5f;
    half = std::fmin(std::fmax(half, -kHalfAngleLimit), kHalfAngleLimit);
    float4 offset(0.0f, math::sinPoly(half), 0.0f, math::cosPoly(half));
    // With the start heading taken out here, ApplyOffset on the start gives offset * start⁻¹ *
    // start = offset. The adjusted clip then begins facing the offset direction, whatever heading
    // its start had.
    if (constant.m_KeepOriginalOrientation)
        offset = math::quatNormalize(math::quatMul(offset, math::quatConj(start.q)));
    return offset;
}

float4 PositionOffset(const ClipMuscleConstant& constant, const trsX& start)
{
    float4 offset(0.0f, constant.m_Level, 0.0f, 0.0f);
    // Puts the adjusted start at m_Level: with a level of 0.5 and a start height of 2 the offset
    // is -1.5, and 2 - 1.5 = 0.5.
    if (constant.m_KeepOriginalPositionY)
        offset.y = constant.m_Level - start.t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        // Moves the start to x = z = 0; without the flag the horizontal position is left as it is.
        offset.x = -start.t.x;
        offset.z = -start.t.z;
    }
    return offset;
}

void ApplyOffset(trsX& x, const float4& rotation, const float4& translation)
{
    // The translation is added as it stands. The rotation turns only x.q and does not swing the
    // position about the origin.
    x.t = x.t + translation;
    x.q = math::quatNormalize(math::quatMul(rotation, x.q));
}

void BlendLoop(const ClipMuscleConstant& constant, const trsX& start, trsX& x)
{
    // A flagged part is pinned to the start's value, so it is equal in all transforms blended
    // against that start and adds nothing to the deltas between them. The start passed in must
    // already carry the offsets.
    if (constant.m_LoopBlendOrientation)
        x.q = start.q;
    if (constant.m_LoopBlendPositionY)
        x.t.y = start.t.y;
    if (constant.m_LoopBlendPositionXZ)
    {
        x.t.x = start.t.x;
        x.t.z = start.t.z;
    }
}

trsX ReduceDelta(const ClipMuscleConstant& constant, trsX delta)
{
    // Dividing by w gives q and -q the same result, and lets single axes be cleared before the
    // length is restored. For (0, 0.6, 0, 0.8), y becomes 0.75, and normalising (0, 0.75, 0, 1)
    // gives back 0.6 and 0.8.
    const float w = delta.q.w != 0.0f ? delta.q.w : kTinyW;
    float4 q(delta.q.x / w, delta.q.y / w, delta.q.z / w, 1.0f);
    // Tests for root curves, not for the family that gave the delta: a clip with both families is
    // reduced too, while one with motion curves alone keeps its tilt and its full translation.
    if (HasRootCurves(constant))
    {
        q.x = 0.0f;
        q.z = 0.0f;
        if (constant.m_LoopBlendPositionY)
            delta.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
        {
            delta.t.x = 0.0f;
            delta.t.z = 0.0f;
        }
        if (constant.m_LoopBlendOrientation)
            q.y = 0.0f;
    }
    delta.q = math::quatNormalize(q);
    return delta;
}

trsX StepDelta(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipStepTimes& times, const trsX& cur,
               const trsX& prev, trsX start, trsX stop)
{
    // Without looping there is no boundary to cross. Equal times return a default transform
    // directly, which keeps rounding from the inverse product out of a step that does not move.
    if (!constant.m_LoopTime)
        return input.m_Time == input.m_PreviousTime ? trsX() : math::invMul(prev, cur);
    const int cycles = CycleDifference(times.currentCycle, times.previousCycle);
    // A step that runs backwards through the clip leaves at the start and comes in again at the
    // stop, so the two trade places. Cycles of -1 at positive speed swap, as do +1 at negative
    // speed; -1 at negative speed does not. With 0 cycles GetDeltaX uses neither, so a swap there
    // changes nothing.
    if ((cycles < 0) != std::signbit(input.m_Speed))
        std::swap(start, stop);
    return GetDeltaX(cur, prev, start, stop, std::abs(cycles));
}

// The root adjustment's rotation, translation and reference start (already reduced to heading).
struct RootAdjustment
{
    float4 rotation;
    float4 translation;
    trsX start;
};

RootAdjustment MakeRootAdjustment(const ClipMuscleConstant& constant, const trsX& headingStart)
{
    return RootAdjustment{OrientationOffset(constant, headingStart), PositionOffset(constant, headingStart), headingStart};
}
}

trsX HeadingOnly(const trsX& x)
{
    trsX r = x;
    // Clearing x and z and normalising leaves the turn about y: (0.5, 0.5, 0.5, 0.5) becomes (0,
    // 0.707, 0, 0.707), a 90° heading. Translation and scale pass through unchanged.
    r.q = math::quatNormalize(float4(0.0f, x.q.y, 0.0f, x.q.w));
    return r;
}

ClipStepTimes ComputeClipStepTimes(const ClipMuscleConstant& constant, const ClipMuscleInput& input)
{
    ClipStepTimes times;
    const float cycleOffset = constant.m_CycleOffset + input.m_CycleOffset;
    // Decided once, from the current time, and used for both conversions, so that the two cycle
    // counts are measured the same way and StepDelta can take their difference.
    const bool reverse = CountsFromLoopEnd(input.m_Time, cycleOffset);
    // Receives the previous time's fraction, which is dropped; only the current one is returned.
    float fraction = 0.0f;
    times.previousClipTime = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                             constant.m_LoopTime, input.m_Speed, fraction, times.previousCycle, reverse);
    times.currentClipTime = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                            constant.m_LoopTime, input.m_Speed, times.currentFraction, times.currentCycle, reverse);
    return times;
}

trsX PostProcessDelta(const ClipMuscleConstant& constant, trsX delta)
{
    // The reduction that EvaluateClipRootMotionDeltaX applies itself, offered for a delta computed
    // elsewhere.
    return ReduceDelta(constant, delta);
}

float ComputeStepDeltaTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input)
{
    // Guards the division below.
    if (input.m_Speed == 0.0f)
        return 0.0f;
    // Times are in clip lengths, so the length turns them into seconds: a step of 0.25 in a 2
    // second clip at speed -2 gives 0.25 * 2 / 2 = 0.25. The sign follows the time step, not the
    // speed.
    return (input.m_Time - input.m_PreviousTime) * (constant.m_StopTime - constant.m_StartTime) / std::fabs(input.m_Speed);
}

trsX AdjustRootTransform(const ClipMuscleConstant& constant, const trsX& start, const trsX& x)
{
    // The start must come in unadjusted, since the offsets are derived from it here; one that had
    // been through AdjustRoot would be shifted twice.
    const RootAdjustment adjustment = MakeRootAdjustment(constant, HeadingOnly(start));
    trsX adjustedStart = adjustment.start;
    ApplyOffset(adjustedStart, adjustment.rotation, adjustment.translation);
    trsX r = HeadingOnly(x);
    ApplyOffset(r, adjustment.rotation, adjustment.translation);
    // Blends against the adjusted start, as AdjustRoot does, so that r is in the same frame as its
    // results.
    BlendLoop(constant, adjustedStart, r);
    return r;
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    return HasCurvesIn(constant, kMotionCurveStart);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return HasCurvesIn(constant, kRootCurveStart);
}

trsX EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime)
{
    return EvaluateChannels(constant, memory, clipTime, kMotionCurveStart);
}

trsX EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime)
{
    return EvaluateChannels(constant, memory, clipTime, kRootCurveStart);
}

trsX EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime, int goal)
{
    // The goal must be 0 to 3: goal 3 covers channels 35 to 41, and the body muscles begin at 42.
    return EvaluateChannels(constant, memory, clipTime, kGoalCurveStart + 7 * goal);
}

trsX GetMotionStartX(const ClipMuscleConstant& constant)
{
    return DeltaChannels(constant, kMotionCurveStart, false);
}

trsX GetMotionStopX(const ClipMuscleConstant& constant)
{
    return DeltaChannels(constant, kMotionCurveStart, true);
}

trsX GetRootStartX(const ClipMuscleConstant& constant)
{
    return DeltaChannels(constant, kRootCurveStart, false);
}

trsX GetRootStopX(const ClipMuscleConstant& constant)
{
    return DeltaChannels(constant, kRootCurveStart, true);
}

trsX GetDeltaX(const trsX& cur, const trsX& prev, const trsX& start, const trsX& stop, int cycles)
{
    // No boundary was crossed, so start and stop are not needed.
    if (cycles <= 0)
        return math::invMul(prev, cur);
    // Goes from prev to the stop, adds the whole cycles in between, then goes from the start to
    // cur. Along one axis with start 0, stop 10, prev 8, cur 3 and 2 cycles, that is 2 + 10 + 3 =
    // 15.
    trsX delta = math::invMul(prev, stop);
    // The first and last cycle are only partly covered and are handled by the other two factors,
    // so cycles - 1 full passes remain.
    if (cycles >= 2)
        delta = math::mul(delta, math::xformPow(math::invMul(start, stop), cycles - 1));
    return math::mul(delta, math::invMul(start, cur));
}

void AdjustRoot(const ClipMuscleConstant& constant, trsX& start, trsX& stop, trsX& prev, trsX& cur)
{
    // The heading reduction comes first because the offsets below are built from the reduced
    // start.
    start = HeadingOnly(start);
    stop = HeadingOnly(stop);
    prev = HeadingOnly(prev);
    cur = HeadingOnly(cur);
    const RootAdjustment adjustment = MakeRootAdjustment(constant, start);
    for (trsX* x : {&start, &stop, &prev, &cur})
        ApplyOffset(*x, adjustment.rotation, adjustment.translation);
    // Runs after the start has its offsets, since BlendLoop copies from it. The start itself is
    // the reference and is left out.
    for (trsX* x : {&stop, &prev, &cur})
        BlendLoop(constant, start, *x);
}

void EvaluateClipRootMotionDeltaX(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& out,
                                  ClipMemory& memory)
{
    // Cleared before the early return, so a clip with neither family reports no movement. On that
    // path the delta time and the start and stop transforms in out are not written.
    out.m_Velocity = float4();
    out.m_AngularVelocity = float4();
    out.m_MotionX = trsX();
    const bool motion = HasMotionCurves(constant);
    if (!motion && !HasRootCurves(constant))
        return;
    const ClipStepTimes times = ComputeClipStepTimes(constant, input);
    trsX start = motion ? GetMotionStartX(constant) : GetRootStartX(constant);
    trsX stop = motion ? GetMotionStopX(constant) : GetRootStopX(constant);
    trsX prev = motion ? EvaluateMotion(constant, memory, times.previousClipTime) : EvaluateRoot(constant, memory, times.previousClipTime);
    trsX cur = motion ? EvaluateMotion(constant, memory, times.currentClipTime) : EvaluateRoot(constant, memory, times.currentClipTime);
    // Motion channels are used as they were read; only the root family is adjusted.
    if (!motion)
        AdjustRoot(constant, start, stop, prev, cur);
    out.m_MotionX = cur;
    out.m_MotionStartX = start;
    out.m_MotionStopX = stop;
    const trsX delta = ReduceDelta(constant, StepDelta(constant, input, times, cur, prev, start, stop));
    // Written before the two setters below, which are handed the same out and can read it there.
    out.m_DeltaTime = ComputeStepDeltaTime(constant, input);
    MotionOutputSetDeltaPosition(out, float4(delta.t.x, delta.t.y, delta.t.z, 0.0f));
    MotionOutputSetDeltaRotation(out, delta.q);
}

void EvaluateClipMusclePrevTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& out,
                                ClipMemory& memory)
{
    // Uses the same conversion as the delta, so the previous pose belongs to the same clip time.
    // The transforms stored below are raw channel values, without AdjustRoot or loop blending.
    const ClipStepTimes times = ComputeClipStepTimes(constant, input);
    out.m_PrevMotionX = EvaluateMotion(constant, memory, times.previousClipTime);
    out.m_PrevRootX = EvaluateRoot(constant, memory, times.previousClipTime);
    out.m_PrevLeftFootX = EvaluateGoal(constant, memory, times.previousClipTime, 0);
    out.m_PrevRightFootX = EvaluateGoal(constant, memory, times.previousClipTime, 1);
}
}
}
