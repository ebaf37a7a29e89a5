/*
 * Bends a pose towards its look-at point and its hand and foot goals, and shares out limb twist.
 * FullBodySolve runs the look-at first, then goal positions, then goal rotations, as each stage
 * moves bones that the next one starts from. The stages share a Solver, which edits the local pose
 * and refreshes only the stretch of global transforms a step needs, so the order of its Global and
 * Turn calls matters. Both poses must describe the same state on entry, because the look-at reads
 * globals before recomputing them. TwistSolve is separate and needs only local rotations and a
 * scratch pose.
 */
#include "Runtime/dizozud/human/HumanIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/Float4Trig.h"
#include "Runtime/dizozud/human/HumanDoFFix.h"
#include "Runtime/dizozud/skeleton/SkeletonIK.h"

namespace dizozud
{
namespace human
{
namespace
{
using math::float4;
using skeleton::SkeletonPose;

constexpr float kHalfPi = 1.57079633f;
// GetLookAtDeltaQ subtracts the gaze axis, so (0, 1, 0) means that the head looks along -y of its
// axis frame.
const float4 kLookAxis(0, 1, 0, 0);

float Clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

float Length(const float4& v)
{
    return std::sqrt(math::dot(v, v));
}

// The shortest arc turning a onto b (x, y, z), normalised over four components.
float4 Arc(const float4& a, const float4& b)
{
    const float4 axis = math::cross3(a, b);
    // For a = (1, 0, 0) and b = (0, 1, 0) this is (0, 0, 1, 0 + 1), normalised to (0, 0, 0.707,
    // 0.707), a quarter turn about z. The inputs need not be unit vectors.
    return math::quatNormalize(float4(axis.x, axis.y, axis.z, math::dot(a, b) + std::sqrt(math::dot(a, a) * math::dot(b, b))));
}

struct Solver
{
    const Human& human;
    const skeleton::Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;

    // The node's axis frame in the skeleton's space.
    float4 Frame(int32_t node) const
    {
        const int32_t axes = skeleton.m_Node[node].m_AxesId;
        const float4 postQ = axes >= 0 && (uint32_t)axes < skeleton.m_AxesCount ? skeleton.m_AxesArray[axes].m_PostQ : float4(0, 0, 0, 1);
        return math::quatNormalize(math::quatMul(global.m_X[node].q, postQ));
    }

    void Global(int32_t from, int32_t to) { skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, to, from); }

    // Turns node's global rotation by q and refreshes its local rotation.
    void Turn(int32_t node, const float4& q)
    {
        // Only this node's global rotation changes; the nodes below it keep their old globals
        // until Global is run over them.
        global.m_X[node].q = math::quatNormalize(math::quatMul(q, global.m_X[node].q));
        skeleton::SkeletonPoseComputeLocalQ(skeleton, global, local, node, node);
    }

    float4 EyesPoint(int32_t head) const
    {
        const int32_t left = HumanBoneNode(human, kLeftEye), right = HumanBoneNode(human, kRightEye);
        const math::trsX& h = global.m_X[head];
        if (left < 0 || right < 0)
            return h.t;
        // The eye positions of the human's stored pose serve as offsets in the head's space,
        // carried through the head's current scale, rotation and position.
        const float4 mean = (human.m_SkeletonPose->m_X[left].t + human.m_SkeletonPose->m_X[right].t) * 0.5f;
        const float4 moved = h.t + math::quatMulVec(h.q, h.s * mean);
        return float4(moved.x, moved.y, moved.z, h.t.w + h.s.w * mean.w);
    }
};

float4 ClampTarget(const Solver& s, int32_t head, const float4& target, float clamp)
{
    const float4 eyes = s.EyesPoint(head);
    const float4 d = target - eyes;
    const float4 u = math::quatMulVec(s.Frame(head), float4(0, -Length(d), 0, 0));
    float4 r = Arc(u, d);
    if (r.w < 0.0f)
        r = -r;
    // The limit applies to the cosine of the half angle. Clamp 0.5 gives h = cos 45°, about 0.707,
    // so turns up to 90° pass unchanged; a 120° turn has r.w = 0.5, so k is about 0.293, the
    // vector part shrinks by 0.707 and w rises to about 0.793. Clamp 0 gives h near 0 and lets
    // practically every turn through.
    const float h = math::cosPoly((1.0f - clamp) * kHalfPi);
    if (h > r.w)
    {
        const float k = (h - r.w) / h;
        r = float4(r.x * (1.0f - k), r.y * (1.0f - k), r.z * (1.0f - k), h + (1.0f - h) * k);
    }
    return eyes + math::quatMulVec(r, u);
}

void LookAt(Solver& s, const HumanPose& pose)
{
    const int32_t spine = HumanBoneNode(s.human, kSpine), head = HumanBoneNode(s.human, kHead);
    if (spine < 0 || head < 0)
        return;
    // x limits how far the target may lie from the gaze, y drives spine and chest, z neck and
    // head, w the eyes. Each is held to 0..1, and a weight of 0 skips its part.
    const float4 W(Clamp01(pose.m_LookAtWeight.x), Clamp01(pose.m_LookAtWeight.y), Clamp01(pose.m_LookAtWeight.z),
                   Clamp01(pose.m_LookAtWeight.w));
    float4 target = pose.m_LookAtPosition;
    if (W.x > 0.0f)
        target = ClampTarget(s, head, target, W.x);
    const int32_t chest = HumanBoneNode(s.human, kChest), neck = HumanBoneNode(s.human, kNeck);
    if (W.y > 0.0f)
    {
        // With a chest present the spine takes half the weight, and the chest then corrects what
        // is left at full weight from refreshed globals.
        const float ws = chest >= 0 ? W.y * 0.5f : W.y;
        s.Turn(spine, GetLookAtDeltaQ(s.global.m_X[spine].t, s.global.m_X[head].t, s.Frame(head), kLookAxis, target, ws));
        if (chest >= 0)
        {
            s.Global(spine, head);
            s.Turn(chest, GetLookAtDeltaQ(s.global.m_X[chest].t, s.global.m_X[head].t, s.Frame(head), kLookAxis, target, W.y));
        }
    }
    if (W.z > 0.0f)
    {
        // The turns above left the nodes below them with old globals, which the neck and head
        // steps would otherwise aim from.
        s.Global(spine, head);
        if (neck >= 0)
            s.Turn(neck, GetLookAtDeltaQ(s.global.m_X[neck].t, s.EyesPoint(head), s.Frame(head), kLookAxis, target, W.z * 0.5f));
        for (int step = 0; step < 3; ++step)
        {
            // The squared weight is applied three times, each step starting from the gaze the last
            // one reached: a weight of 0.5 gives 0.25 a step.
            s.Turn(head, GetLookAtDeltaQ(s.global.m_X[head].t, s.EyesPoint(head), s.Frame(head), kLookAxis, target, W.z * W.z));
            s.Global(head, head);
        }
    }
    if (W.w > 0.0f)
    {
        for (int bone : {kLeftEye, kRightEye})
        {
            const int32_t eye = HumanBoneNode(s.human, bone);
            if (eye < 0)
                continue;
            s.Global(spine, eye);
            const float4 at = s.global.m_X[eye].t;
            // Pivot and position coincide for an eye, so only the direction of its gaze counts;
            // with the axis subtracted, it looks along +x of its frame.
            s.Turn(eye, GetLookAtDeltaQ(at, at, s.Frame(eye), float4(-1, 0, 0, 0), target, W.w));
        }
    }
}

void GoalPositions(Solver& s, const HumanPose& pose, int32_t hips)
{
    for (int g = 0; g < kLastGoal; ++g)
    {
        const HumanGoalInfo& info = s_HumanGoalInfo[g];
        const int32_t top = HumanBoneNode(s.human, info.m_TopIndex), mid = HumanBoneNode(s.human, info.m_MidIndex), end = HumanBoneNode(s.human, info.m_EndIndex);
        if (top < 0 || mid < 0 || end < 0)
            continue;
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (goal.m_WeightT > 0.0f)
        {
            const float w = Clamp01(goal.m_WeightT);
            s.Global(hips, end);
            const float4 reached = s.global.m_X[end].t;
            // The length step aims at the blended point, while the IK below takes the full goal
            // and the weight separately. At weight 0.5 this point lies halfway between the reached
            // position and the goal.
            const float4 target = reached + (goal.m_X.t - reached) * w;
            const float stretch = w * (g < 2 ? s.human.m_LegStretch : s.human.m_ArmStretch);
            skeleton::Skeleton2BoneAdjustLength(s.skeleton, top, mid, end, target, stretch, s.local, s.global);
            // The length step works on the local pose, so the limb's globals are rebuilt before
            // the IK reads them.
            s.Global(top, end);
            skeleton::Skeleton2BoneIK(s.skeleton, top, mid, end, goal.m_X.t, w, s.local, s.global);
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            s.Global(top, end);
            skeleton::Skeleton2BoneAdjustHint(s.skeleton, top, mid, end, goal.m_HintT, Clamp01(goal.m_HintWeightT), s.local, s.global, 0.05f);
        }
    }
}

void GoalRotations(Solver& s, const HumanPose& pose, int32_t hips, SkeletonPose& scratch)
{
    for (int g = 0; g < kLastGoal; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const int32_t end = HumanBoneNode(s.human, s_HumanGoalInfo[g].m_EndIndex);
        // The negated comparison also skips a NaN weight.
        if (!(goal.m_WeightR > 0.0f) || end < 0)
            continue;
        const float w = Clamp01(goal.m_WeightR);
        s.Global(hips, end);
        const float4 current = s.Frame(end);
        const float4 wanted = math::quatAlign(current, goal.m_X.q);
        const float4 blended = math::quatNormalize(current + (wanted - current) * w);
        const float4 postQ = GetAxes(s.human, s_HumanGoalInfo[g].m_EndIndex).m_PostQ;
        // Taking PostQ off again turns the blended axis frame back into a node rotation, the
        // reverse of Frame.
        ReachGoalRotation(s.human, math::quatNormalize(math::quatMul(blended, math::quatConj(postQ))), g, s.local, s.global, scratch);
    }
}
}

float4 GetLookAtDeltaQ(const float4& pivot, const float4& position, const float4& rotation, const float4& axis, const float4& target,
                       float weight)
{
    const float len = Length(target - position);
    const float4 looked = position - math::quatMulVec(rotation, axis * len);
    const float4 r = Arc(looked - pivot, target - pivot);
    // Scaling only the vector part draws the turn towards identity, though not in proportion: a
    // quarter turn at weight 0.5 becomes about 53°, not 45°. Weight 0 gives identity and 1 the
    // full arc.
    return math::quatNormalize(float4(r.x * weight, r.y * weight, r.z * weight, r.w));
}

void FullBodySolve(const Human& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose, SkeletonPose& scratchPose)
{
    const int32_t hips = HumanBoneNode(human, kHips);
    if (hips < 0)
        return;
    Solver s{human, *human.m_Skeleton, localPose, globalPose};
    LookAt(s, pose);
    GoalPositions(s, pose, hips);
    GoalRotations(s, pose, hips, scratchPose);
}

void ReachGoalRotation(const Human& human, const float4& goalRotation, int goal, SkeletonPose& localPose, const SkeletonPose& globalPose,
                       SkeletonPose& scratchPose)
{
    const HumanGoalInfo& info = s_HumanGoalInfo[goal];
    const int32_t end = HumanBoneNode(human, info.m_Index);
    if (end < 0)
        return;
    const int32_t parent = human.m_Skeleton->m_Node[end].m_ParentId;
    const float4 parentQ = parent >= 0 ? globalPose.m_X[parent].q : float4(0, 0, 0, 1);
    // Depends on the parent's global rotation being current; GoalRotations rebuilds the chain from
    // the hips just before calling.
    localPose.m_X[end].q = math::quatNormalize(math::quatMul(math::quatConj(parentQ), goalRotation));
    // A single iteration runs only the pass that restarts from rest, and only if the twist is at
    // least 0.05 degrees. The scratch pose is overwritten, so it must not be the global pose.
    HumanFixEndDoF(human, localPose, scratchPose, info.m_MidIndex, info.m_EndIndex, 0.05f, 1);
}

void TwistSolve(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose)
{
    struct Share
    {
        int bone, child;
        float Human::*weight;
    };
    // In each limb the lower bone comes before the upper one. The lower bone first hands its
    // excess twist to the hand or foot, then receives the upper bone's excess and keeps it; in the
    // reverse order part of that would run on into the hand or foot.
    static const Share kShares[] = {
        {kLeftLowerArm, kLeftHand, &Human::m_ForeArmTwist},     {kLeftUpperArm, kLeftLowerArm, &Human::m_ArmTwist},
        {kRightLowerArm, kRightHand, &Human::m_ForeArmTwist},   {kRightUpperArm, kRightLowerArm, &Human::m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, &Human::m_LegTwist},         {kLeftUpperLeg, kLeftLowerLeg, &Human::m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, &Human::m_LegTwist},       {kRightUpperLeg, kRightLowerLeg, &Human::m_UpperLegTwist},
    };
    for (const Share& share : kShares)
        HumanFixTwist(human, localPose, scratchPose, share.bone, share.child, human.*share.weight);
}
}
}
