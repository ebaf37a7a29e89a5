/*
 * Places a humanoid pose on one avatar: it poses the skeleton, measures where the mass centre and
 * orientation ended up, and re-expresses the hips relative to that body frame. The placed root
 * then goes into node 0, so the measured body lands on it. Muscles are applied once for this
 * measurement and, when a base pose is given, again with the base pose's degrees of freedom.
 * Translation offsets come after the muscles.
 */
#include "Runtime/dizozud/human/HumanRetarget.h"

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/human/HumanSetup.h"

namespace dizozud
{
namespace human
{
namespace
{
using math::float4;
using math::trsX;

trsX Scaled(trsX x, float scale)
{
    // Rotation and scale carry no length, so they stay as they are.
    x.t = x.t * scale;
    return x;
}

void ApplyMuscles(const Human& human, HumanPose& pose, skeleton::SkeletonPose& localPose)
{
    HumanPoseAdjustForMissingBones(human, pose);
    Human2SkeletonPose(human, pose, localPose);
}
}

void RetargetTo(const Human& human, const HumanPose& pose, const HumanPose* basePose, const trsX& rootX, HumanPose& outPose,
                skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& globalPose)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    // Nothing is written for an empty skeleton, outPose included.
    if (skeleton.m_Count == 0)
        return;
    const HumanPose& goals = basePose != nullptr ? *basePose : pose;
    // Read before outPose is written, so the goals survive when outPose is the object they come
    // from.
    trsX goalX[kLastGoal];
    for (int g = 0; g < kLastGoal; ++g)
        goalX[g] = goals.m_GoalArray[g].m_X;
    HumanPoseCopy(outPose, pose, false);
    outPose.m_RootX = skeleton::GlobalFromLocal(rootX, Scaled(outPose.m_RootX, human.m_Scale));
    for (int g = 0; g < kLastGoal; ++g)
    {
        trsX& x = outPose.m_GoalArray[g].m_X;
        x = skeleton::GlobalFromLocal(rootX, Scaled(goalX[g], human.m_Scale));
        // A foot height of 0.1 at unit scale moves the goal 0.1 along its own negative X axis.
        if (g < 2)
            x.t = x.t + math::quatMulVec(x.q, float4(-x.s.x * HumanGetFootHeight(human, g == 0), 0, 0, 0));
    }

    skeleton::SkeletonPoseCopy(*human.m_SkeletonPose, localPose);
    ApplyMuscles(human, outPose, localPose);
    skeleton::SkeletonPoseComputeGlobal(skeleton, localPose, globalPose);

    const trsX body = HumanComputeRootXform(human, globalPose);
    const int32_t hips = HumanBoneNode(human, kHips);
    if (hips >= 0)
    {
        const trsX& g = globalPose.m_X[hips];
        // Undoing the body's rotation and position here lets node 0 carry the placed root alone.
        const float4 back = math::quatMulVec(math::quatConj(body.q), g.t - body.t);
        localPose.m_X[hips].t = float4(back.x, back.y, back.z, g.t.w - body.t.w);
        localPose.m_X[hips].q = math::quatNormalize(math::quatMul(math::quatConj(body.q), g.q));
        localPose.m_X[hips].s = g.s;
    }
    if (basePose != nullptr)
    {
        HumanPoseCopy(outPose, *basePose, true);
        ApplyMuscles(human, outPose, localPose);
    }
    if (human.m_HasTDoF)
        RetargetToTDoF(human, outPose, localPose, globalPose);
    localPose.m_X[0] = outPose.m_RootX;
}

void RetargetToTDoF(const Human& human, const HumanPose& pose, skeleton::SkeletonPose& localPose, skeleton::SkeletonPose& globalPose)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    for (int i = 0; i < kLastTDoF; ++i)
    {
        const int32_t bone = HumanBoneNode(human, BoneFromTDoF(i)), parent = HumanBoneNode(human, BoneParentFromTDoF(i));
        if (bone < 0 || parent < 0)
            continue;
        // The frame above the parent cancels out when the bone is turned back into a local
        // transform, so identity will do.
        const int32_t above = skeleton.m_Node[parent].m_ParentId;
        if (above >= 0 && above < parent)
            globalPose.m_X[above] = trsX();
        skeleton::SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, bone, parent);
        const trsX& p = globalPose.m_X[parent];
        const float4 frame = math::quatNormalize(math::quatMul(p.q, GetAxes(human, BoneParentFromTDoF(i)).m_PostQ));
        // Offsets are in units of the avatar's scale: 0.1 at scale 0.9 moves 0.09.
        const float4 offset = pose.m_TDoFArray[i] * human.m_Scale;
        const float4 moved = math::quatMulVec(frame, p.s * offset);
        float4& t = globalPose.m_X[bone].t;
        t = float4(t.x + moved.x, t.y + moved.y, t.z + moved.z, t.w + p.s.w * offset.w);
        skeleton::SkeletonPoseComputeLocal(skeleton, globalPose, localPose, bone, bone);
    }
}
}
}
