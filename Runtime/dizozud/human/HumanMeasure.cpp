/*
 * Turns the local pose of a skeleton into muscle values, limb goals and a root. RetargetFrom
 * drives the passes, and its scratch poses carry the state between them: pose1 holds the source's
 * global pose and stays the target, pose3 is the local pose being bent towards it, pose2 holds
 * working globals and pose4 serves the DoF fixes. Limb bones are matched before hands, feet and
 * head, because each pass builds on the chain above. The final muscles are read from pose3, the
 * root is derived from those muscles, and the goals are measured against that root.
 */
#include "Runtime/dizozud/human/HumanMeasure.h"

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/HumanDoFFix.h"
#include "Runtime/dizozud/human/HumanNames.h"
#include "Runtime/dizozud/human/HumanSetup.h"
#include "Runtime/dizozud/skeleton/SkeletonIK.h"

namespace dizozud
{
namespace human
{
namespace
{
using math::float4;
using math::trsX;

// The node's global rotation followed by the post rotation of the bone's axes. The node index is
// used unchecked, so the bone must be mapped; callers test for a negative index first.
float4 AxisFrame(const Human& human, const skeleton::SkeletonPose& pose, int bone)
{
    return math::quatNormalize(math::quatMul(pose.m_X[HumanBoneNode(human, bone)].q, GetAxes(human, bone).m_PostQ));
}

float4 Divide(const float4& a, const float4& b)
{
    return float4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w);
}
}

// Measures how far each translation bone sits from its reference offset, in its parent's axis
// frame and in units of the human's scale. Spine, chest and neck come in that order, so a parent
// that is itself such a bone is already at its reference transform when its child is measured.
void RetargetFromTDoF(const Human& human, const skeleton::SkeletonPose& referenceGlobal, const float4* referenceOffsets, HumanPose& pose,
                      skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& globalPose)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    for (int i = 0; i < kLastTDoF; ++i)
    {
        // Cleared before the mapping test, so a bone that is missing, or whose parent is, reports
        // no offset instead of an old value.
        pose.m_TDoFArray[i] = float4(0, 0, 0, 0);
        const int32_t b = HumanBoneNode(human, BoneFromTDoF(i));
        const int32_t p = HumanBoneNode(human, BoneParentFromTDoF(i));
        if (b < 0 || p < 0)
            continue;
        // The globals are recomputed from the locals, the bone is overwritten with its reference
        // transform, and the local is derived back. Without that last step the next bone's
        // recomputation would lose this placement.
        skeleton::SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, b, -1);
        globalPose.m_X[b] = referenceGlobal.m_X[b];
        skeleton::SkeletonPoseComputeLocal(skeleton, globalPose, localPose, b, -1);
        const trsX& parent = globalPose.m_X[p];
        const float4 frame = math::quatNormalize(math::quatMul(parent.q, GetAxes(human, BoneParentFromTDoF(i)).m_PostQ));
        const float4 delta = referenceGlobal.m_X[b].t - parent.t;
        // Undoes the parent's rotation, then its scale, then takes the reference offset away. If
        // 0.15 is left along x, the offset is 0.10 and m_Scale is 0.5, the stored value is 0.05 /
        // 0.5 = 0.1.
        const float4 local = Divide(math::quatMulVec(math::quatConj(frame), delta), parent.s) - referenceOffsets[i];
        float4 value = local * (1.0f / human.m_Scale);
        // The fourth component takes no part in the rotation, so it is worked out from the plain
        // difference and replaces what the vector arithmetic left there.
        value.w = ((referenceGlobal.m_X[b].t.w - parent.t.w) / parent.s.w - referenceOffsets[i].w) / human.m_Scale;
        pose.m_TDoFArray[i] = value;
    }
}

// Brings one bone towards its reference rotation. `globalPose` must already be right above
// `topBone`, since the refresh covers the chain between `topBone` and `bone`; parents therefore
// have to be aligned before children. If either bone is unmapped, nothing changes.
void HumanAlignSkeletonPose(const Human& human, const skeleton::SkeletonPose& referenceGlobal, HumanPose& pose,
                            skeleton::SkeletonPose& globalPose, skeleton::SkeletonPose& localPose, int bone, int topBone)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    const int32_t n = HumanBoneNode(human, bone);
    const int32_t m = HumanBoneNode(human, topBone);
    if (n < 0 || m < 0)
        return;
    // The round trip through the muscle values drops what they cannot hold, so the alignment
    // starts from a rotation the muscles can express.
    Skeleton2HumanPose(human, localPose, pose, bone);
    Human2SkeletonPose(human, pose, localPose, bone);
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, localPose, globalPose, n, m);
    skeleton::SkeletonAlign(skeleton, referenceGlobal.m_X[n].q, globalPose.m_X[n].q, n);
    skeleton::SkeletonPoseComputeLocalQ(skeleton, globalPose, localPose, n, m);
}

// Swings the whole limb about its top bone until the end bone lies in the reference's direction.
// Bone lengths and the bend of the middle joint stay, so the end need not land on the reference
// point itself.
void Human2LimbAlign(const Human& human, const skeleton::SkeletonPose& referenceGlobal, skeleton::SkeletonPose& globalPose,
                     skeleton::SkeletonPose& localPose, int endBone, int topBone)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    const int32_t t = HumanBoneNode(human, topBone);
    const int32_t e = HumanBoneNode(human, endBone);
    if (t < 0 || e < 0)
        return;
    const float4 a = globalPose.m_X[e].t - globalPose.m_X[t].t;
    const float4 b = referenceGlobal.m_X[e].t - globalPose.m_X[t].t;
    // Directions only: the fourth component of a translation carries no direction, and a pose
    // made global from a flat root scale holds no number there.
    const float ab = math::dot3(a, a) * math::dot3(b, b);
    // The cross product, with dot + |a||b| as its w, is the shortest turn from a to b once
    // normalised. For a = (1, 0, 0) and b = (0, 1, 0) it is (0, 0, 1, 1), a quarter turn about z.
    const float4 c = math::cross3(a, b);
    const float4 r(c.x, c.y, c.z, math::dot3(a, b) + (ab > 0.0f ? std::sqrt(ab) : 0.0f));
    globalPose.m_X[t].q = math::quatNormalize(math::quatMul(r, globalPose.m_X[t].q));
    // Just the top bone turned, so its local alone is derived again; the bones below keep their
    // locals and are carried along when the globals are rebuilt down to the end bone.
    skeleton::SkeletonPoseComputeLocal(skeleton, globalPose, localPose, t, t);
    skeleton::SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, e, t);
}

namespace
{
// How close the fix of a sideways or twist angle must come, and how often it may turn for it.
constexpr float kDoFToleranceDegrees = 0.1f;
constexpr int kMidDoFIterations = 10;
constexpr int kEndDoFIterations = 5;
const float4 kUnitScale(1, 1, 1, 1);
// The goals come feet first, left before right.
constexpr int kLeftFootGoal = 0;
constexpr int kRightFootGoal = 1;

// The source's global pose in `global`; in `local`, the source's local pose with the bones no
// human bone maps (and no axes describe) turned as the reference pose holds them. `scratch`
// ends as the global pose of that.
void PrepareSourcePose(const Human& human, const skeleton::SkeletonPose& sourceLocal, skeleton::SkeletonPose& global,
                       skeleton::SkeletonPose& scratch, skeleton::SkeletonPose& local)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    skeleton::SkeletonPoseComputeGlobal(skeleton, sourceLocal, global);
    skeleton::SkeletonPoseCopy(global, scratch);
    skeleton::SkeletonPoseCopy(sourceLocal, local);
    // Starts at 1, leaving node 0 as the source has it. Parents must be stored before their
    // children, so that in a chain of unmapped bones each one builds on its parent's new rotation.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        if (skeleton.m_Node[i].m_AxesId != -1)
            continue;
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        if (parent >= 0)
            scratch.m_X[i].q = math::quatMul(scratch.m_X[parent].q, human.m_SkeletonPose->m_X[i].q);
    }
    // Mapped bones kept their global rotation in `scratch`, so whatever turn an unmapped parent
    // gave up moves into the local rotation of its mapped child, where muscles can measure it.
    skeleton::SkeletonPoseComputeLocalQ(skeleton, scratch, local);
}

// Shoulders first, then the upper limbs (from the shoulder where there is one), then the lower.
void AlignLimbBones(const Human& human, const skeleton::SkeletonPose& global, HumanPose& outPose, skeleton::SkeletonPose& scratch,
                    skeleton::SkeletonPose& local)
{
    const bool leftShoulder = HumanBoneNode(human, kLeftShoulder) >= 0;
    const bool rightShoulder = HumanBoneNode(human, kRightShoulder) >= 0;
    if (leftShoulder)
        HumanAlignSkeletonPose(human, global, outPose, scratch, local, kLeftShoulder, kLeftShoulder);
    if (rightShoulder)
        HumanAlignSkeletonPose(human, global, outPose, scratch, local, kRightShoulder, kRightShoulder);
    // Each row is a bone and the top of the chain to refresh. An upper arm starts at its shoulder
    // because the shoulder has just been turned, and a lower bone starts at its upper one for the
    // same reason.
    const int aligns[][2] = {{kLeftUpperArm, leftShoulder ? kLeftShoulder : kLeftUpperArm},
                             {kRightUpperArm, rightShoulder ? kRightShoulder : kRightUpperArm},
                             {kLeftUpperLeg, kLeftUpperLeg},
                             {kRightUpperLeg, kRightUpperLeg},
                             {kLeftLowerArm, kLeftUpperArm},
                             {kRightLowerArm, kRightUpperArm},
                             {kLeftLowerLeg, kLeftUpperLeg},
                             {kRightLowerLeg, kRightUpperLeg}};
    for (const auto& a : aligns)
        HumanAlignSkeletonPose(human, global, outPose, scratch, local, a[0], a[1]);
}

// The hands and feet reach the source's, then hands, feet and head take its rotations.
void AlignLimbEnds(const Human& human, const skeleton::SkeletonPose& global, skeleton::SkeletonPose& scratch, skeleton::SkeletonPose& local)
{
    // The swing turns everything below the top bone, hands and feet included, so it must come
    // before their rotations are copied from the source.
    const int limbs[][2] = {{kLeftFoot, kLeftUpperLeg}, {kRightFoot, kRightUpperLeg}, {kLeftHand, kLeftUpperArm}, {kRightHand, kRightUpperArm}};
    for (const auto& l : limbs)
        Human2LimbAlign(human, global, scratch, local, l[0], l[1]);

    for (int bone : {kLeftHand, kRightHand, kLeftFoot, kRightFoot, kHead})
    {
        const int32_t n = HumanBoneNode(human, bone);
        if (n < 0)
            continue;
        scratch.m_X[n].q = global.m_X[n].q;
        skeleton::SkeletonPoseComputeLocalQ(*human.m_Skeleton, scratch, local, n, n);
    }
}

// The root of the muscle pose, placed where the source's hips put it (unscaled).
void ComputeRoot(const Human& human, const skeleton::SkeletonPose& global, HumanPose& outPose, skeleton::SkeletonPose& scratch,
                 skeleton::SkeletonPose& local)
{
    // Starts again from the human's reference pose, so that the root follows from what the muscle
    // pose reproduces and not from source rotations left in `local`.
    skeleton::SkeletonPoseCopy(*human.m_SkeletonPose, local);
    Human2SkeletonPose(human, outPose, local);
    skeleton::SkeletonPoseComputeGlobal(*human.m_Skeleton, local, scratch);
    const trsX root = HumanComputeRootXform(human, scratch);
    const int32_t hips = HumanBoneNode(human, kHips);
    if (hips >= 0)
    {
        // The root is taken relative to the hips of the muscle pose and then attached to the
        // source's hips. Without mapped hips it stays where the muscle pose has it.
        const trsX x = skeleton::LocalFromGlobal(scratch.m_X[hips], root);
        outPose.m_RootX = skeleton::GlobalFromLocal(global.m_X[hips], x);
    }
    else
        outPose.m_RootX = root;
    outPose.m_RootX.s = kUnitScale;
}

// The goals relative to the root, in the human's scale (the feet's at their soles), then the
// root itself scaled.
void ComputeGoals(const Human& human, const skeleton::SkeletonPose& global, HumanPose& outPose)
{
    // Dividing by m_Scale makes goals independent of size: with an unturned root and a scale of
    // 0.5, a hand 1 unit above the root is stored at 2.
    const float inverseScale = 1.0f / human.m_Scale;
    for (int g = 0; g < kLastGoal; ++g)
    {
        const int bone = s_HumanGoalInfo[g].m_Index;
        const int32_t n = HumanBoneNode(human, bone);
        if (n < 0)
            continue;
        float4 t = global.m_X[n].t;
        const float4 q = AxisFrame(human, global, bone);
        // The foot height runs along the x axis of the foot's own axis frame, so the measured
        // point follows the foot as it turns.
        if (g == kLeftFootGoal || g == kRightFootGoal)
            t = t + math::quatMulVec(q, float4(HumanGetFootHeight(human, g == kLeftFootGoal), 0, 0, 0));
        trsX& goal = outPose.m_GoalArray[g].m_X;
        goal.t = math::quatMulVec(math::quatConj(outPose.m_RootX.q), t - outPose.m_RootX.t) * inverseScale;
        goal.q = math::quatNormalize(math::quatMul(math::quatConj(outPose.m_RootX.q), q));
        goal.s = kUnitScale;
    }
    // Must come after the loop, which subtracts the root from unscaled positions; scaling it
    // earlier would mix two units.
    outPose.m_RootX.t = outPose.m_RootX.t * inverseScale;
}
}

// An empty skeleton returns early and leaves `outPose` as it was. The four scratch poses must be
// distinct objects, because their contents are needed side by side.
void RetargetFrom(const Human& human, const skeleton::SkeletonPose& sourceLocal, HumanPose& outPose, skeleton::SkeletonPose& pose1,
                  skeleton::SkeletonPose& pose2, skeleton::SkeletonPose& pose3, skeleton::SkeletonPose& pose4,
                  const float4* referenceOffsets)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    if (skeleton.m_Count == 0)
        return;
    PrepareSourcePose(human, sourceLocal, pose1, pose2, pose3);

    if (human.m_HasTDoF)
    {
        // The hips take their source global transform as their local one, which holds when they
        // sit directly below a node 0 at identity. Node 0 is reset first, so hips that are node 0
        // themselves still get their transform.
        pose3.m_X[0] = trsX();
        const int32_t hips = HumanBoneNode(human, kHips);
        if (hips >= 0)
            pose3.m_X[hips] = pose1.m_X[hips];
        RetargetFromTDoF(human, pose1, referenceOffsets, outPose, pose3, pose2);
    }

    AlignLimbBones(human, pose1, outPose, pose2, pose3);
    const int mids[][2] = {{kLeftUpperArm, kLeftLowerArm}, {kRightUpperArm, kRightLowerArm}, {kLeftUpperLeg, kLeftLowerLeg},
                           {kRightUpperLeg, kRightLowerLeg}};
    for (const auto& m : mids)
        HumanFixMidDoF(human, pose3, pose4, m[0], m[1], kDoFToleranceDegrees, kMidDoFIterations);

    // Writing the measured muscles back limits pose3 to what they can express, so the remaining
    // error shows in the new globals and AlignLimbEnds can correct the limbs for it.
    Skeleton2HumanPose(human, pose3, outPose);
    Human2SkeletonPose(human, outPose, pose3);
    skeleton::SkeletonPoseComputeGlobal(skeleton, pose3, pose2);
    AlignLimbEnds(human, pose1, pose2, pose3);

    const int ends[][2] = {{kLeftLowerArm, kLeftHand}, {kRightLowerArm, kRightHand}, {kLeftLowerLeg, kLeftFoot}, {kRightLowerLeg, kRightFoot}};
    for (const auto& e : ends)
        HumanFixEndDoF(human, pose3, pose4, e[0], e[1], kDoFToleranceDegrees, kEndDoFIterations);

    // This last reading has to precede ComputeRoot, which overwrites pose2 and pose3.
    Skeleton2HumanPose(human, pose3, outPose);
    ComputeRoot(human, pose1, outPose, pose2, pose3);
    ComputeGoals(human, pose1, outPose);
}
}
}
