/*
 * Copies, blends and layers the motion part of a clip evaluation, and converts between velocities
 * and the deltas of one step. A weighted blend has a fixed order: MotionOutputBlendBegin zeroes
 * the sums, MotionOutputBlendNode adds each input, and MotionOutputBlendEnd finishes them with the
 * total weight. The root-motion and humanoid flags and the pose mask select the groups of fields
 * that copying, adding and layering touch; other fields keep their values. The delta getters and
 * setters scale by m_DeltaTime, so it must be set before they are called.
 */
#include "Runtime/dizozud/animation/MotionOutput.h"

#include <algorithm>
#include <cmath>

#include "Runtime/dizozud/Float4Trig.h"
#include "Runtime/dizozud/TrsXMath.h"

namespace dizozud
{
namespace animation
{
namespace
{
using math::float4;
using math::trsX;

// Which groups of fields an operation touches.
struct Groups
{
    bool rootDelta;
    bool motion;
    bool humanRoot;
    bool leftFoot;
    bool rightFoot;
    bool humanScalars;
};

Groups GroupsOf(bool rootMotion, bool humanoid, const human::HumanPoseMask& mask)
{
    const bool root = mask.test(human::kMaskRootIndex);
    // The values are matched to the fields by position, so their order must follow the
    // declaration. The root delta is shared: root motion alone or an unmasked human root is enough
    // to select it.
    return Groups{rootMotion || (humanoid && root), rootMotion, humanoid && root,
                  humanoid && human::MaskHasLeftFootGoal(mask), humanoid && human::MaskHasRightFootGoal(mask), humanoid};
}

// The transforms of each group, by member pointer, so every operation walks them one way.
template<class Fn>
void ForEachTransform(const Groups& groups, Fn fn)
{
    // m_PrevMotionX is in no group, so copying, blending and layering leave it alone.
    if (groups.motion)
    {
        fn(&MotionOutput::m_MotionX);
        fn(&MotionOutput::m_MotionStartX);
        fn(&MotionOutput::m_MotionStopX);
    }
    if (groups.humanRoot)
    {
        fn(&MotionOutput::m_PrevRootX);
        fn(&MotionOutput::m_TargetX);
    }
    if (groups.leftFoot)
        fn(&MotionOutput::m_PrevLeftFootX);
    if (groups.rightFoot)
        fn(&MotionOutput::m_PrevRightFootX);
}

float4 FootSpeeds(const MotionOutput& out)
{
    return float4(out.m_LeftFootSpeedT, out.m_LeftFootSpeedQ, out.m_RightFootSpeedT, out.m_RightFootSpeedQ);
}

void SetFootSpeeds(MotionOutput& out, const float4& speeds)
{
    out.m_LeftFootSpeedT = speeds.x;
    out.m_LeftFootSpeedQ = speeds.y;
    out.m_RightFootSpeedT = speeds.z;
    out.m_RightFootSpeedQ = speeds.w;
}

float4 Max(const float4& a, const float4& b)
{
    return math::Store(_mm_max_ps(math::Load(a), math::Load(b)));
}

// Foot speeds combine by the larger value per component, not by weight, which is why
// MotionOutputBlendEnd does not divide them.
void MaxFootSpeeds(MotionOutput& out, const MotionOutput& in)
{
    SetFootSpeeds(out, Max(FootSpeeds(out), FootSpeeds(in)));
}

// Adds weight × in to the accumulator; a rotation in the other hemisphere is added negated.
void Accumulate(trsX& sum, const trsX& in, float weight)
{
    sum.t = sum.t + in.t * weight;
    // q and -q are the same rotation; summed without aligning, two similar rotations could cancel
    // out. Scale is not summed and stays as MotionOutputBlendBegin set it.
    sum.q = sum.q + math::quatAlign(sum.q, in.q) * weight;
}

float Lerp(float a, float b, float w)
{
    return a + w * (b - a);
}

void OverrideTransform(trsX& out, const trsX& layer, float w)
{
    out.t = out.t + (layer.t - out.t) * w;
    out.s = out.s + (layer.s - out.s) * w;
    // A normalized linear blend: the aligned components are interpolated, which shortens the
    // quaternion, and normalizing restores unit length.
    out.q = math::quatNormalize(out.q + (math::quatAlign(out.q, layer.q) - out.q) * w);
}
}

void MotionOutputClear(MotionOutput& out)
{
    out.m_DeltaTime = 0.0f;
    out.m_Velocity = float4();
    out.m_AngularVelocity = float4();
    out.m_MotionX = out.m_MotionStartX = out.m_MotionStopX = trsX();
    out.m_PrevRootX = out.m_PrevLeftFootX = out.m_PrevRightFootX = out.m_TargetX = trsX();
    out.m_GravityWeight = 0.0f;
    out.m_XZMotionWeight = 0.0f;
}

void MotionOutputCopy(MotionOutput& out, const MotionOutput& in, bool rootMotion, bool humanoid, const human::HumanPoseMask& mask)
{
    const Groups groups = GroupsOf(rootMotion, humanoid, mask);
    if (groups.rootDelta)
    {
        // m_DeltaTime is not copied; the output keeps its own step length.
        out.m_Velocity = in.m_Velocity;
        out.m_AngularVelocity = in.m_AngularVelocity;
        out.m_GravityWeight = in.m_GravityWeight;
    }
    ForEachTransform(groups, [&](trsX MotionOutput::*member) { out.*member = in.*member; });
    if (groups.humanScalars)
    {
        out.m_XZMotionWeight = in.m_XZMotionWeight;
        SetFootSpeeds(out, FootSpeeds(in));
    }
}

// Both flags are ignored: the sums of all groups are reset, whichever the nodes later add to.
void MotionOutputBlendBegin(MotionOutput& out, bool, bool)
{
    out.m_Velocity = float4();
    out.m_AngularVelocity = float4();
    // Rotations start at zero rather than identity, because an identity would enter the sum as an
    // extra input of weight 1. Scale starts at its final value, 1.
    const trsX empty(float4(0, 0, 0, 0), float4(0, 0, 0, 0), float4(1, 1, 1, 1));
    out.m_MotionX = out.m_MotionStartX = out.m_MotionStopX = empty;
    out.m_PrevRootX = out.m_PrevLeftFootX = out.m_PrevRightFootX = out.m_TargetX = empty;
    out.m_GravityWeight = 0.0f;
    out.m_XZMotionWeight = 0.0f;
    SetFootSpeeds(out, float4());
}

void MotionOutputBlendNode(MotionOutput& out, const MotionOutput& in, float weight, bool rootMotion, bool humanoid,
                           const human::HumanPoseMask& mask)
{
    const Groups groups = GroupsOf(rootMotion, humanoid, mask);
    if (groups.rootDelta)
    {
        out.m_Velocity = out.m_Velocity + in.m_Velocity * weight;
        out.m_AngularVelocity = out.m_AngularVelocity + in.m_AngularVelocity * weight;
        out.m_GravityWeight = out.m_GravityWeight + weight * in.m_GravityWeight;
    }
    ForEachTransform(groups, [&](trsX MotionOutput::*member) { Accumulate(out.*member, in.*member, weight); });
    if (groups.humanScalars)
    {
        out.m_XZMotionWeight = out.m_XZMotionWeight + weight * in.m_XZMotionWeight;
        MaxFootSpeeds(out, in);
    }
}

void MotionOutputBlendEnd(MotionOutput& out, bool rootMotion, bool humanoid, const human::HumanPoseMask& mask, const float& weightSum)
{
    const Groups groups = GroupsOf(rootMotion, humanoid, mask);
    // Gravity weight becomes a true average: two inputs of 1 at weight 0.25 sum to 0.5, and 0.5 /
    // 0.5 gives 1. Velocities are not divided, so a total weight below 1 leaves them reduced. The
    // test also avoids dividing by zero.
    if (groups.rootDelta && weightSum > 0.0f)
        out.m_GravityWeight = out.m_GravityWeight / weightSum;
    // The missing weight is filled with the identity rotation.
    const float missing = 1.0f - std::min(std::max(weightSum, 0.0f), 1.0f);
    ForEachTransform(groups, [&](trsX MotionOutput::*member) {
        trsX& x = out.*member;
        // With a weight sum of 0.75, w gains 0.25, pulling the rotation towards identity. With a
        // sum of 0 the accumulator is all zero and becomes exactly the identity, so there is
        // something to normalize. Translations stay as summed.
        x.q = math::quatNormalize(x.q + float4(0.0f, 0.0f, 0.0f, missing));
    });
    if (groups.humanScalars && weightSum > 0.0f)
        out.m_XZMotionWeight = out.m_XZMotionWeight / weightSum;
}

void MotionAddOverrideLayer(MotionOutput& out, const MotionOutput& layer, float weight, bool rootMotion, bool humanoid,
                            const human::HumanPoseMask& mask)
{
    // At full weight the layer replaces the selected fields outright, foot speeds included; below
    // it, foot speeds take the maximum of both.
    if (weight >= 1.0f)
    {
        MotionOutputCopy(out, layer, rootMotion, humanoid, mask);
        return;
    }
    const Groups groups = GroupsOf(rootMotion, humanoid, mask);
    if (groups.rootDelta)
    {
        out.m_Velocity = out.m_Velocity + (layer.m_Velocity - out.m_Velocity) * weight;
        out.m_AngularVelocity = out.m_AngularVelocity + (layer.m_AngularVelocity - out.m_AngularVelocity) * weight;
        out.m_GravityWeight = Lerp(out.m_GravityWeight, layer.m_GravityWeight, weight);
    }
    ForEachTransform(groups, [&](trsX MotionOutput::*member) { OverrideTransform(out.*member, layer.*member, weight); });
    if (groups.humanScalars)
    {
        out.m_XZMotionWeight = Lerp(out.m_XZMotionWeight, layer.m_XZMotionWeight, weight);
        MaxFootSpeeds(out, layer);
    }
}

float4 MotionOutputGetDeltaPosition(const MotionOutput& out)
{
    return out.m_Velocity * out.m_DeltaTime;
}

float4 MotionOutputGetDeltaRotation(const MotionOutput& out)
{
    const float4 v = out.m_AngularVelocity * out.m_DeltaTime;
    const float angle2 = math::dot3(v, v);
    // No turn means no axis, and dividing by the angle would fail. Written as a negation, the test
    // also sends NaN to the identity.
    if (!(angle2 > 0.0f))
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    // Exact sine and cosine: a step's turn is small, where the polynomials' error is a share of
    // the turn itself, and the avatar turns by this every step.
    const float angle = std::sqrt(angle2);
    // v is the axis times the angle in radians, so dividing by the angle leaves a unit axis. For v
    // = (0, pi, 0), s is 1 / pi and the result is (0, 1, 0, 0), a half turn about y.
    const float s = std::sin(angle * 0.5f) / angle;
    return float4(v.x * s, v.y * s, v.z * s, std::cos(angle * 0.5f));
}

trsX MotionOutputGetDeltaTransform(const MotionOutput& out)
{
    return trsX(MotionOutputGetDeltaPosition(out), MotionOutputGetDeltaRotation(out), float4(1.0f, 1.0f, 1.0f, 1.0f));
}

void MotionOutputSetDeltaPosition(MotionOutput& out, const float4& delta)
{
    // With a zero step no velocity can reproduce the delta, so zero is stored instead of an
    // infinity or NaN.
    if (out.m_DeltaTime == 0.0f)
    {
        out.m_Velocity = float4();
        return;
    }
    out.m_Velocity = float4(delta.x / out.m_DeltaTime, delta.y / out.m_DeltaTime, delta.z / out.m_DeltaTime, delta.w / out.m_DeltaTime);
}

void MotionOutputSetDeltaRotation(MotionOutput& out, const float4& delta)
{
    const float4 q = math::quatNormalize(delta);
    const float length2 = math::dot3(q, q);
    if (out.m_DeltaTime == 0.0f || !(length2 > 0.0f))
    {
        out.m_AngularVelocity = float4();
        return;
    }
    const float length = std::sqrt(length2);
    // The vector part's length is the sine of half the angle. A quarter turn about y has length
    // 0.7071, asin gives pi / 4 and doubling gives pi / 2; over a step of 0.5 the y velocity is
    // pi. The min matters because rounding can lift the length just above 1, where asin returns
    // NaN.
    const float scale = 2.0f * std::asin(std::min(length, 1.0f)) / length / out.m_DeltaTime;
    out.m_AngularVelocity = float4(q.x * scale, q.y * scale, q.z * scale, 0.0f);
}

void MotionOutputSetDeltaTransform(MotionOutput& out, const trsX& delta)
{
    // Both setters read the same m_DeltaTime; the delta's scale is ignored.
    MotionOutputSetDeltaPosition(out, delta.t);
    MotionOutputSetDeltaRotation(out, delta.q);
}
}
}
