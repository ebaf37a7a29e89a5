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

int32_t NodeOf(const Human& human, int bone)
{
    const int32_t node = bone >= 0 ? human.m_HumanBoneIndex[bone] : -1;
    return node >= 0 && (uint32_t)node < human.m_Skeleton->m_Count ? node : -1;
}

float4 AxisFrame(const Human& human, const skeleton::SkeletonPose& pose, int bone)
{
    return math::quatNormalize(math::quatMul(pose.m_X[NodeOf(human, bone)].q, GetAxes(human, bone).m_PostQ));
}

float4 Divide(const float4& a, const float4& b)
{
    return float4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w);
}
}

void RetargetFromTDoF(const Human& human, const skeleton::SkeletonPose& referenceGlobal, const float4* referenceOffsets, HumanPose& pose,
                      skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& globalPose)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    for (int i = 0; i < kLastTDoF; ++i)
    {
        pose.m_TDoFArray[i] = float4(0, 0, 0, 0);
        const int32_t b = NodeOf(human, BoneFromTDoF(i));
        const int32_t p = NodeOf(human, BoneParentFromTDoF(i));
        if (b < 0 || p < 0)
            continue;
        skeleton::SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, b, -1);
        globalPose.m_X[b] = referenceGlobal.m_X[b];
        skeleton::SkeletonPoseComputeLocal(skeleton, globalPose, localPose, b, -1);
        const trsX& parent = globalPose.m_X[p];
        const float4 frame = math::quatNormalize(math::quatMul(parent.q, GetAxes(human, BoneParentFromTDoF(i)).m_PostQ));
        const float4 delta = referenceGlobal.m_X[b].t - parent.t;
        const float4 local = Divide(math::quatMulVec(math::quatConj(frame), delta), parent.s) - referenceOffsets[i];
        float4 value = local * (1.0f / human.m_Scale);
        value.w = ((referenceGlobal.m_X[b].t.w - parent.t.w) / parent.s.w - referenceOffsets[i].w) / human.m_Scale;
        pose.m_TDoFArray[i] = value;
    }
}

void HumanAlignSkeletonPose(const Human& human, const skeleton::SkeletonPose& referenceGlobal, HumanPose& pose,
                            skeleton::SkeletonPose& globalPose, skeleton::SkeletonPose& localPose, int bone, int topBone)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    const int32_t n = NodeOf(human, bone);
    const int32_t m = NodeOf(human, topBone);
    if (n < 0 || m < 0)
        return;
    Skeleton2HumanPose(human, localPose, pose, bone);
    Human2SkeletonPose(human, pose, localPose, bone);
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, localPose, globalPose, n, m);
    skeleton::SkeletonAlign(skeleton, referenceGlobal.m_X[n].q, globalPose.m_X[n].q, n);
    skeleton::SkeletonPoseComputeLocalQ(skeleton, globalPose, localPose, n, m);
}

void Human2LimbAlign(const Human& human, const skeleton::SkeletonPose& referenceGlobal, skeleton::SkeletonPose& globalPose,
                     skeleton::SkeletonPose& localPose, int endBone, int topBone)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    const int32_t t = NodeOf(human, topBone);
    const int32_t e = NodeOf(human, endBone);
    if (t < 0 || e < 0)
        return;
    const float4 a = globalPose.m_X[e].t - globalPose.m_X[t].t;
    const float4 b = referenceGlobal.m_X[e].t - globalPose.m_X[t].t;
    // Directions only: the fourth component of a translation carries no direction, and a pose
    // made global from a flat root scale holds no number there.
    const float ab = math::dot3(a, a) * math::dot3(b, b);
    const float4 c = math::cross3(a, b);
    const float4 r(c.x, c.y, c.z, math::dot3(a, b) + (ab > 0.0f ? std::sqrt(ab) : 0.0f));
    globalPose.m_X[t].q = math::quatNormalize(math::quatMul(r, globalPose.m_X[t].q));
    skeleton::SkeletonPoseComputeLocal(skeleton, globalPose, localPose, t, t);
    skeleton::SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, e, t);
}

void RetargetFrom(const Human& human, const skeleton::SkeletonPose& sourceLocal, HumanPose& outPose, skeleton::SkeletonPose& pose1,
                  skeleton::SkeletonPose& pose2, skeleton::SkeletonPose& pose3, skeleton::SkeletonPose& pose4,
                  const float4* referenceOffsets)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    if (skeleton.m_Count == 0)
        return;
    skeleton::SkeletonPoseComputeGlobal(skeleton, sourceLocal, pose1);
    skeleton::SkeletonPoseCopy(pose1, pose2);
    skeleton::SkeletonPoseCopy(sourceLocal, pose3);
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        if (skeleton.m_Node[i].m_AxesId != -1)
            continue;
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        if (parent >= 0)
            pose2.m_X[i].q = math::quatMul(pose2.m_X[parent].q, human.m_SkeletonPose->m_X[i].q);
    }
    skeleton::SkeletonPoseComputeLocalQ(skeleton, pose2, pose3);

    if (human.m_HasTDoF)
    {
        pose3.m_X[0] = trsX();
        const int32_t hips = NodeOf(human, kHips);
        if (hips >= 0)
            pose3.m_X[hips] = pose1.m_X[hips];
        RetargetFromTDoF(human, pose1, referenceOffsets, outPose, pose3, pose2);
    }

    const bool leftShoulder = NodeOf(human, kLeftShoulder) >= 0;
    const bool rightShoulder = NodeOf(human, kRightShoulder) >= 0;
    if (leftShoulder)
        HumanAlignSkeletonPose(human, pose1, outPose, pose2, pose3, kLeftShoulder, kLeftShoulder);
    if (rightShoulder)
        HumanAlignSkeletonPose(human, pose1, outPose, pose2, pose3, kRightShoulder, kRightShoulder);
    const int aligns[][2] = {{kLeftUpperArm, leftShoulder ? kLeftShoulder : kLeftUpperArm},
                             {kRightUpperArm, rightShoulder ? kRightShoulder : kRightUpperArm},
                             {kLeftUpperLeg, kLeftUpperLeg},
                             {kRightUpperLeg, kRightUpperLeg},
                             {kLeftLowerArm, kLeftUpperArm},
                             {kRightLowerArm, kRightUpperArm},
                             {kLeftLowerLeg, kLeftUpperLeg},
                             {kRightLowerLeg, kRightUpperLeg}};
    for (const auto& a : aligns)
        HumanAlignSkeletonPose(human, pose1, outPose, pose2, pose3, a[0], a[1]);

    const int mids[][2] = {{kLeftUpperArm, kLeftLowerArm}, {kRightUpperArm, kRightLowerArm}, {kLeftUpperLeg, kLeftLowerLeg},
                           {kRightUpperLeg, kRightLowerLeg}};
    for (const auto& m : mids)
        HumanFixMidDoF(human, pose3, pose4, m[0], m[1], 0.1f, 10);

    Skeleton2HumanPose(human, pose3, outPose);
    Human2SkeletonPose(human, outPose, pose3);
    skeleton::SkeletonPoseComputeGlobal(skeleton, pose3, pose2);

    const int limbs[][2] = {{kLeftFoot, kLeftUpperLeg}, {kRightFoot, kRightUpperLeg}, {kLeftHand, kLeftUpperArm}, {kRightHand, kRightUpperArm}};
    for (const auto& l : limbs)
        Human2LimbAlign(human, pose1, pose2, pose3, l[0], l[1]);

    for (int bone : {kLeftHand, kRightHand, kLeftFoot, kRightFoot, kHead})
    {
        const int32_t n = NodeOf(human, bone);
        if (n < 0)
            continue;
        pose2.m_X[n].q = pose1.m_X[n].q;
        skeleton::SkeletonPoseComputeLocalQ(skeleton, pose2, pose3, n, n);
    }

    const int ends[][2] = {{kLeftLowerArm, kLeftHand}, {kRightLowerArm, kRightHand}, {kLeftLowerLeg, kLeftFoot}, {kRightLowerLeg, kRightFoot}};
    for (const auto& e : ends)
        HumanFixEndDoF(human, pose3, pose4, e[0], e[1], 0.1f, 5);

    Skeleton2HumanPose(human, pose3, outPose);

    skeleton::SkeletonPoseCopy(*human.m_SkeletonPose, pose3);
    Human2SkeletonPose(human, outPose, pose3);
    skeleton::SkeletonPoseComputeGlobal(skeleton, pose3, pose2);
    const trsX root = HumanComputeRootXform(human, pose2);
    const int32_t hips = NodeOf(human, kHips);
    if (hips >= 0)
    {
        const trsX x = skeleton::LocalFromGlobal(pose2.m_X[hips], root);
        outPose.m_RootX = skeleton::GlobalFromLocal(pose1.m_X[hips], x);
    }
    else
        outPose.m_RootX = root;
    outPose.m_RootX.s = float4(1, 1, 1, 1);

    const float inverseScale = 1.0f / human.m_Scale;
    for (int g = 0; g < kLastGoal; ++g)
    {
        const int bone = s_HumanGoalInfo[g].m_Index;
        const int32_t n = NodeOf(human, bone);
        if (n < 0)
            continue;
        float4 t = pose1.m_X[n].t;
        const float4 q = AxisFrame(human, pose1, bone);
        if (g < 2)
            t = t + math::quatMulVec(q, float4(HumanGetFootHeight(human, g == 0), 0, 0, 0));
        trsX& goal = outPose.m_GoalArray[g].m_X;
        goal.t = math::quatMulVec(math::quatConj(outPose.m_RootX.q), t - outPose.m_RootX.t) * inverseScale;
        goal.q = math::quatNormalize(math::quatMul(math::quatConj(outPose.m_RootX.q), q));
        goal.s = float4(1, 1, 1, 1);
    }
    outPose.m_RootX.t = outPose.m_RootX.t * inverseScale;
}
}
}
